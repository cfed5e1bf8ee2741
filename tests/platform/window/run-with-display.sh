#!/usr/bin/env bash
# Runs a command on a virtual X display of its own with Mesa's software GL, so that GL
# tests and benchmarks run alike on a desktop, in CI and beside each other: Xvfb picks a
# free display number and reports it (-displayfd), and goes when the command ends.
# Usage: run-with-display.sh [--screen WxH] COMMAND [ARGS...]  (the screen is 1280x1024 by
# default; a larger window needs a larger one)
set -euo pipefail
screen=1280x1024
if [ "${1:-}" = --screen ]; then
  screen=$2
  shift 2
fi
command -v Xvfb >/dev/null || { echo "run-with-display: Xvfb is not installed" >&2; exit 1; }
work=$(mktemp -d)
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
if ! read -r -t 20 number <"$work/display"; then
  echo "run-with-display: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"
export LIBGL_ALWAYS_SOFTWARE=1
unset WAYLAND_DISPLAY
"$@"
