#!/usr/bin/env bash
# Builds the sync client's benchmarks optimised (build/bench) and runs them in one go: the
# content hash against `openssl dgst -sha256` on the same 256 MiB file, the peak memory of
# hashing a 1 GiB file, and the JSON reader against nlohmann::json on a 2,000-entry listing.
# The ratios are printed at the end. Needs about 1.3 GiB free in the temp folder.
# Arguments go to the benchmark program (for example --benchmark_filter=Listing).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/bench"
"$root/scripts/setup" "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
exec "$build/bin/sync_bench" "$@"
