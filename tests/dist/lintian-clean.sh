#!/usr/bin/env bash
# Makes the Debian package of the build tree and runs Debian's checker on it: no error and no
# warning may remain. Skipped (exit 77) where lintian is not installed; scripts/packages has it.
# Usage: lintian-clean.sh BUILD_DIR
set -euo pipefail
build=$1
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed: the package is not checked (scripts/setup installs it)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
deb=$(ls "$work"/out/ringfall_*.deb)
# lintian warns that it runs as root, which CI does; that line is no finding.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2> >(grep -v 'root privileges' >&2)
echo "lintian finds no error and no warning in $(basename "$deb")"
