#!/usr/bin/env bash
# Builds the Release game and measures what a paused window costs: the processor time of the
# windowed game (under Xvfb with Mesa's software GL) paused a moment after it starts, over two
# run lengths, so that the start-up drops out of the difference; a run at the menu, unpaused,
# for comparison. Usage: bench/pause/idle-cpu.sh [SECONDS]   (the longer run; default 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/release"
seconds=${1:-20}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target ringfall >&2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '30 pause\n' >"$work/pause.txt"
cat >"$work/measure.sh" <<SH
cpu() {  # processor seconds of a run of \$1 seconds, the rest its arguments
  local length=\$1
  shift
  rm -rf "$work/data"
  /usr/bin/time -f '%U %S' -o "$work/time" timeout -s TERM "\$length" \
    "$build/bin/ringfall" --data-dir "$work/data" --seed 1 "\$@" >/dev/null 2>&1 || true
  # The last line: a killed run's status line comes first.
  tail -n 1 "$work/time" | awk '{ printf "%.2f", \$1 + \$2 }'
}
short=\$(cpu 5 --input "$work/pause.txt")
long=\$(cpu $seconds --input "$work/pause.txt")
playing=\$(cpu $seconds)
awk -v s="\$short" -v l="\$long" -v p="\$playing" -v n=$seconds 'BEGIN {
  printf "paused: %.2f s of processor time in 5 s, %.2f s in %d s: %.1f %% of a core while paused\n", s, l, n, 100 * (l - s) / (n - 5)
  printf "at the menu, unpaused: %.2f s in %d s: %.1f %% of a core\n", p, n, 100 * p / n
}'
SH
"$root/tests/platform/window/run-with-display.sh" bash "$work/measure.sh"
