#!/usr/bin/env bash
# Builds the sync client's libFuzzer programs with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each one for SECONDS (default 600), the two at once.
# New inputs gather in build/fuzz/corpus/; the committed corpus under corpus/ seeds them and
# is replayed by the normal test run (sync_fuzz_corpus_test).
# Usage: tests/sync/fuzz/run-fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build="$root/build/fuzz"
seconds=${1:-600}

# The fuzzing tool chain is not part of the normal build's packages.
for pkg in clang libclang-rt-14-dev; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
    break
  fi
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DRINGFALL_SANITIZE=ON -DRINGFALL_FUZZ=ON -DRINGFALL_BENCH=OFF >/dev/null
cmake --build "$build" --target sync_fuzz_json sync_fuzz_text

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
pids=()
for target in json text; do
  work="$build/corpus/$target"
  mkdir -p "$work" "$build/artifacts/$target"
  "$build/bin/sync_fuzz_$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target/" \
    "$work" "$root/tests/sync/fuzz/corpus/$target" >"$build/$target.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for target in json text; do
  echo "== $target"
  grep -E "^stat::|Done|ERROR|invariant" "$build/$target.log" || true
done
exit $status
