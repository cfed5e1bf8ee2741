"""Prints the frame-time goals from the JSON results bench/render/run.sh --goals leaves in a
folder: per case and context the median, 95th percentile and worst frame, playing and with the
small promotion, what the goal asks and whether it is met."""
import json
import sys
from pathlib import Path

CASES = [
    ("1080-default", "1080x1920, default threads, scale 1", {"playing": 8.0, "promotion": 12.0}),
    ("540-two", "540x960, two cores, scale 1", {"playing": 16.7, "promotion": 16.7}),
    ("1080-two-auto", "1080x1920, two cores, scale auto", {"playing": 16.7, "promotion": 16.7}),
]
# The ES context's 95th percentile may be this much above the GL one's.
ES_MARGIN = 1.10


def read(folder, context, case):
    runs = {}
    for run in json.loads((folder / f"{context}-{case}.json").read_text())["benchmarks"]:
        kind = "promotion" if run["name"].startswith("WindowedFrameWithSmallPromotion") else "playing"
        runs[kind] = run
    return runs


def main():
    folder = Path(sys.argv[1])
    met_all = True
    for case, title, targets in CASES:
        results = {context: read(folder, context, case) for context in ("gl", "gles")}
        for context in ("gl", "gles"):
            for kind, target in targets.items():
                run = results[context].get(kind)
                if run is None or "p95_ms" not in run:
                    print(f"{title:38} {context:4} {kind:9} no result: {run and run.get('error_message')}")
                    met_all = False
                    continue
                median, p95, worst = run["median_ms"], run["p95_ms"], run["max_ms"]
                goals = [p95 <= target, worst <= 2 * p95]
                wanted = f"p95 <= {target:g}, max <= 2 x p95"
                if context == "gles":
                    gl = results["gl"].get(kind, {}).get("p95_ms")
                    goals.append(gl is not None and p95 <= ES_MARGIN * gl)
                    wanted += ", p95 within 10 % of GL"
                met = all(goals)
                met_all = met_all and met
                scale = run.get("scale", 1)
                low, high = run.get("scale_min", scale), run.get("scale_max", scale)
                scales = f"scale {scale:.2f}" + ("" if low == high else f" ({low:.2f}..{high:.2f})")
                print(f"{title:38} {context:4} {kind:9} {median:6.2f} / {p95:6.2f} / {worst:6.2f} ms"
                      f"  {scales:22} {wanted:48} {'met' if met else 'NOT MET'}")
    print("all goals met" if met_all else "some goals not met")


if __name__ == "__main__":
    main()
