#!/usr/bin/env bash
# Builds the Release tree and measures the windowed game's frame time under Xvfb with
# Mesa's software GL, on a virtual screen that fits the window. Arguments go to the benchmark
# (for example --size 1080x1920 or --benchmark_repetitions=3).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_render >&2
# The game shrinks a window taller than 92 % of the display, so the display is made taller.
width=540
height=960
args=("$@")
for ((i = 0; i + 1 < ${#args[@]}; i++)); do
  if [ "${args[i]}" = --size ]; then
    IFS=x read -r width height <<<"${args[i + 1]}"
  fi
done
tall=$(((height * 100 + 91) / 92))
screen="$((width > 1280 ? width : 1280))x$((tall > 1024 ? tall : 1024))"
exec "$root/tests/platform/window/run-with-display.sh" --screen "$screen" "$build/bin/bench_render" "$@"
