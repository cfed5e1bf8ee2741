#!/usr/bin/env bash
# Builds the sync client's benchmarks optimised (build/bench) and runs them in one go: the
# content hash against `openssl dgst -sha256` on the same files and its peak memory on 1 GiB,
# and the JSON reader and writer against simdjson, RapidJSON and nlohmann::json on generated
# listings of 1 MB and 50 MB, with the peak memory of reading and writing back the larger one.
# Repetitions run interleaved; the ratios of the medians are printed at the end. Needs about
# 1.4 GiB free in the temp folder.
# Arguments go to the benchmark program (for example --benchmark_filter=Json).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/bench"
"$root/scripts/setup" "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
exec "$build/bin/sync_bench" "$@"
