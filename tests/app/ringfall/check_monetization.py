#!/usr/bin/env python3
"""Runs the headless game with remote settings and ad networks of the test's own and checks
what the trace, the data folder and the log show of ads, analytics, the rate prompt and the
access token."""
import json
import os
import stat
import subprocess
import sys
import tempfile

ringfall = sys.argv[1]
TOKEN = "sl.check-token-4f9c2a7e1b"
problems = []


def run(work, name, args, networks):
    data = os.path.join(work, name)
    remote = os.path.join(work, name + "-remote.json")
    ads = os.path.join(work, name + "-ads.json")
    trace = os.path.join(work, name + "-trace.jsonl")
    with open(remote, "w") as f:
        json.dump({"AdsPriority": 1, "RatePriority": 1, "DropboxAccessToken": TOKEN}, f)
    with open(ads, "w") as f:
        json.dump(networks, f)
    result = subprocess.run(
        [ringfall, "--headless", "--seed", "3", "--data-dir", data, "--remote-settings", remote,
         "--ad-networks", ads, "--trace", trace] + args,
        capture_output=True, text=True, check=True)
    events = [json.loads(line) for line in open(trace)]
    return data, events, result.stdout + result.stderr, open(trace).read()


def fast(viewer):
    return {"loadDelay": 0.2, "duration": 1, "viewer": viewer}


with tempfile.TemporaryDirectory() as work:
    # The bot plays three levels: interstitials on next, the rate prompt, analytics.
    networks = {"OrbitMonetization": {"interstitial": fast("watch"), "rewarded": fast("watch")},
                "Reach": {"interstitial": fast("watch"), "rewarded": fast("watch")}}
    data, events, output, text = run(work, "bot", ["--autoplay", "--level", "1", "--levels", "3"],
                                     networks)
    ads = [e for e in events if e["ev"] == "ad"]
    if not ads or not all({"format", "network", "outcome"} <= e.keys() for e in ads):
        problems.append(f"ad events without format, network or outcome: {ads[:2]}")
    shows = [(e["network"], e["format"]) for e in ads if e["outcome"] == "show"]
    if shows[:2] != [("OrbitMonetization", "interstitial"), ("Reach", "interstitial")]:
        problems.append(f"interstitials did not start with the engine maker's and alternate: {shows}")
    names = [e["name"] for e in events if e["ev"] == "analytics"]
    if names[:2] != ["LevelComplete Android: 1", "LevelComplete Android: 2"]:
        problems.append(f"unexpected analytics events {names}")
    if not any(e["ev"] == "rate_prompt" and e["title"] == "Rate Us" for e in events):
        problems.append("no rate_prompt with RatePriority 1")
    analytics = open(os.path.join(data, "analytics.jsonl")).read()
    if "LevelComplete Android: 2" not in analytics:
        problems.append("the analytics file misses the events: " + analytics)
    credentials = os.path.join(data, "credentials")
    if TOKEN not in open(credentials).read():
        problems.append("the token is not in the credential store")
    if stat.S_IMODE(os.stat(credentials).st_mode) != 0o600:
        problems.append("the credential store is not owner-only")
    for where, content in [("the trace", text), ("the log", output), ("the analytics", analytics),
                           ("the preferences", open(os.path.join(data, "preferences")).read())]:
        if TOKEN in content:
            problems.append(f"the token appears in {where}")

    # A held finger dies on level 3; retry brings an interstitial that waits for ad_close.
    script = os.path.join(work, "input.txt")
    with open(script, "w") as f:
        f.write("1 press\n")
    waiting = {"OrbitMonetization": {"interstitial": fast("wait")}}
    _, events, _, _ = run(work, "death", ["--level", "3", "--frames", "600", "--input", script],
                          waiting)
    dead = next((e["frame"] for e in events if e["ev"] == "ball_dead"), None)
    if dead is None:
        problems.append("the held finger did not die on level 3")
    else:
        with open(script, "w") as f:
            f.write(f"1 press\n{dead + 1} release\n{dead + 5} click retry\n"
                    f"{dead + 200} click ad_close\n")
        _, events, _, _ = run(work, "close", ["--level", "3", "--frames", str(dead + 210),
                                              "--input", script], waiting)
        outcomes = [e["outcome"] for e in events
                    if e["ev"] == "ad" and e["format"] == "interstitial"
                    and e["network"] == "OrbitMonetization"]
        if "show" not in outcomes or outcomes[outcomes.index("show") + 1] != "finished":
            problems.append(f"ad_close did not end the waiting interstitial: {outcomes}")
        closed = [e for e in events if e["ev"] == "button" and e["name"] == "ad_close"]
        if not closed:
            problems.append("no button event for ad_close")

if problems:
    print("\n".join(problems))
    sys.exit(1)
print("monetization run ok")
