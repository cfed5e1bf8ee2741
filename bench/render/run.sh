#!/usr/bin/env bash
# Builds the Release tree and measures the windowed game's frame time under Xvfb with
# Mesa's software GL. Arguments go to the benchmark (for example --benchmark_repetitions=3).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_render >&2
exec "$root/tests/platform/window/run-with-display.sh" "$build/bin/bench_render" "$@"
