#!/usr/bin/env bash
# Builds the Release tree and measures the windowed game's frame time under Xvfb with
# Mesa's software GL, on a virtual screen that fits the window. Arguments go to the benchmark
# (for example --size 1080x1920, --gles, --render-scale auto or --benchmark_repetitions=3).
#
# --goals [--frames N] instead measures the frame-time goals on both contexts and prints them
# with what they ask and whether they are met: 1080x1920 with Mesa's default threads, and
# 540x960 and 1080x1920 (the latter at --render-scale auto) on two cores, the game and its
# virtual display pinned to cores 0 and 1 (taskset) with LP_NUM_THREADS=2.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_render >&2

# The game shrinks a window taller than 92 % of the display, so the display is made taller.
screen_for() {
  local width=540 height=960 args=("$@") i
  for ((i = 0; i + 1 < ${#args[@]}; i++)); do
    if [ "${args[i]}" = --size ]; then
      IFS=x read -r width height <<<"${args[i + 1]}"
    fi
  done
  local tall=$(((height * 100 + 91) / 92))
  echo "$((width > 1280 ? width : 1280))x$((tall > 1024 ? tall : 1024))"
}

bench() {
  "$root/tests/platform/window/run-with-display.sh" --screen "$(screen_for "$@")" \
    "$build/bin/bench_render" "$@"
}

if [ "${1:-}" != --goals ]; then
  bench "$@"
  exit
fi
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "cores: $(nproc), load before: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
for context in gl gles; do
  flag=()
  [ $context = gles ] && flag=(--gles)
  env -u LP_NUM_THREADS "$0" --size 1080x1920 "${flag[@]}" "$@" \
    --benchmark_out="$work/$context-1080-default.json" --benchmark_out_format=json >&2
  LP_NUM_THREADS=2 taskset -c 0,1 "$0" --size 540x960 "${flag[@]}" "$@" \
    --benchmark_out="$work/$context-540-two.json" --benchmark_out_format=json >&2
  LP_NUM_THREADS=2 taskset -c 0,1 "$0" --size 1080x1920 --render-scale auto "${flag[@]}" "$@" \
    --benchmark_out="$work/$context-1080-two-auto.json" --benchmark_out_format=json >&2
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
python3 "$root/bench/render/goals.py" "$work"
