#!/usr/bin/env bash
# A long headless run with ads at every chance: the bot plays LEVELS levels (default 200),
# with a faster fall than the game's (7.5 for 6) so that it dies now and then and continues,
# on both simulated networks, which fill six loads in ten, fail one show in five and whose
# viewer watches, closes and skips in turn, so every network path comes up again and again.
# Prints the ads shown and their endings, then the peak memory; run it for several LEVELS to
# see that the memory does not grow with the number of ads.
# Usage: [SEED=S] bench/ads/long-run.sh [LEVELS] [BUILD_DIR]   (a Release build: build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
levels=${1:-200}
game=${2:-$root/build/release}/bin/ringfall
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r "$root/assets" "$work/assets"
python3 - "$work/assets/levels.json" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
data["ball"]["velocity"] = 7.5
json.dump(data, open(sys.argv[1], "w"))
PY
echo '{"AdsPriority": 1, "RatePriority": 1}' >"$work/remote.json"
format='{"loadDelay": 0.3, "fillRate": 0.6, "failureRate": 0.2, "duration": 1, "viewer": "cycle"}'
echo "{\"OrbitMonetization\": {\"interstitial\": $format, \"rewarded\": $format},
       \"Reach\": {\"interstitial\": $format, \"rewarded\": $format}}" >"$work/ads.json"

/usr/bin/time -f "%M" -o "$work/peak" "$game" --headless --autoplay --level 1 --seed "${SEED:-5}" \
  --levels "$levels" --assets "$work/assets" --data-dir "$work/data" --remote-settings "$work/remote.json" \
  --ad-networks "$work/ads.json" --trace "$work/trace" 2>/dev/null | tail -1
python3 - "$work/trace" <<'PY'
import collections, json, sys
ends = collections.Counter()
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e["ev"] == "ad" and e["outcome"] not in ("load",):
        ends[(e["network"], e["format"], e["outcome"])] += 1
    elif e["ev"] == "continue":
        ends[("game", "continue", "revived")] += 1
for key in sorted(ends):
    print(" ".join(key), ends[key])
PY
echo "peak resident memory: $(cat "$work/peak") KiB"
