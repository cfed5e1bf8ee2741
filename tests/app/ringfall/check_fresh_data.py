#!/usr/bin/env python3
"""A headless run without --data-dir starts from no stored progress and leaves no data behind,
neither in the player's data folder nor in the temporary folder: two runs give the same
result line, and the same as a run given a fresh folder of its own."""
import os
import subprocess
import sys
import tempfile

ringfall = sys.argv[1]
args = ["--headless", "--autoplay", "--levels", "2", "--seed", "1"]
with tempfile.TemporaryDirectory() as work:
    home, tmp, fresh = (os.path.join(work, name) for name in ("home", "tmp", "fresh"))
    for folder in (home, tmp):
        os.makedirs(folder)
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), TMPDIR=tmp)

    def result(*extra):
        run = subprocess.run([ringfall, *args, *extra], env=env, capture_output=True, text=True,
                             check=True)
        return run.stdout.strip().splitlines()[-1]

    lines = [result(), result(), result("--data-dir", fresh)]
    left = [os.path.relpath(os.path.join(d, name), work)
            for d, dirs, files in os.walk(work) if not d.startswith(fresh)
            for name in dirs + files if os.path.join(d, name) not in (home, tmp, fresh)]

problems = []
if len(set(lines)) != 1:
    problems.append(f"the runs differ: {lines}")
if left:
    problems.append(f"files left behind: {left}")
for problem in problems:
    print(problem, file=sys.stderr)
sys.exit(1 if problems else 0)
