#!/usr/bin/env python3
"""Interrupts an endless headless run of the bot with SIGINT and with SIGTERM: each must end
the run promptly with its summary line."""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

ringfall = sys.argv[1]
problems = []
for sig in (signal.SIGINT, signal.SIGTERM):
    with tempfile.TemporaryDirectory() as work:
        trace = os.path.join(work, "trace.jsonl")
        run = subprocess.Popen(
            [ringfall, "--headless", "--autoplay", "--seed", "3", "--trace", trace,
             "--data-dir", os.path.join(work, "data")],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        # The trace fills its first buffer once the bot is playing.
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline and run.poll() is None:
            if os.path.exists(trace) and os.path.getsize(trace) > 0:
                break
            time.sleep(0.05)
        run.send_signal(sig)
        try:
            out, err = run.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            run.kill()
            run.communicate()
            problems.append(f"{sig.name}: the run did not end")
            continue
        lines = out.strip().splitlines()
        if run.returncode != 0 or not lines:
            problems.append(f"{sig.name}: exit {run.returncode}, stderr {err!r}")
            continue
        summary = json.loads(lines[-1])
        if summary.get("frames", 0) <= 0:
            problems.append(f"{sig.name}: summary {summary}")

for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
