#!/usr/bin/env python3
"""Runs the headless game on a scripted input and checks the trace it writes: one JSON object
a line with frame, time and event, and the events a first press and a crash must give."""
import json
import os
import subprocess
import sys
import tempfile

ringfall = sys.argv[1]
with tempfile.TemporaryDirectory() as work:
    script = os.path.join(work, "input.txt")
    trace = os.path.join(work, "trace.jsonl")
    with open(script, "w") as f:
        f.write("# hold from the first frame until the run ends\n1 press\n")
    result = subprocess.run(
        [ringfall, "--headless", "--level", "3", "--seed", "7", "--frames", "900",
         "--input", script, "--trace", trace, "--data-dir", os.path.join(work, "data")],
        capture_output=True, text=True, check=True)
    summary = json.loads(result.stdout.strip().splitlines()[-1])
    events = [json.loads(line) for line in open(trace)]

problems = []
for e in events:
    if not {"frame", "t", "ev"} <= e.keys():
        problems.append(f"line without frame, t or ev: {e}")
names = [e["ev"] for e in events]
first = {name: names.index(name) for name in set(names)}
for needed in ["prefs", "level_start", "press", "ring_broken", "sound", "wall_hit", "ball_dead",
               "level_end", "show"]:
    if needed not in first:
        problems.append(f"no {needed} event")
if not problems:
    start = events[first["level_start"]]
    if start["level"] != 3:
        problems.append(f"level_start of level {start['level']}, not 3")
    if first["press"] > first["ring_broken"]:
        problems.append("a ring broke before the press")
    menu = [e for e in events if e["ev"] == "show" and e["screen"] == "main_menu"]
    if [e["visible"] for e in menu[:2]] != [True, False]:
        problems.append(f"the menu did not show then hide: {menu[:2]}")
    over = [e for e in events if e["ev"] == "show" and e["screen"] == "game_over"]
    if not over or over[0]["continue_offered"] is not False:
        problems.append(f"game over without continue_offered false: {over[:1]}")
    end = events[first["level_end"]]
    if end["outcome"] != "crashed" or end["level"] != 3:
        problems.append(f"unexpected level_end {end}")
    if summary != {"played": 1, "finished": 0, "crashed": 1, "frames": 900}:
        problems.append(f"unexpected summary {summary}")
if problems:
    print("\n".join(problems))
    sys.exit(1)
print("trace ok:", len(events), "events")
