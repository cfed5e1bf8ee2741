#!/usr/bin/env bash
# Fails when a program links a GL, SDL, OpenAL or Bullet library, or one of our libraries
# that stand on them: first on its link line, which shows what the build gives the program
# whatever the linker then drops, then among the shared libraries it loads.
# Usage: check-links.sh PROGRAM [NINJA BUILD_DIR TARGET]
set -euo pipefail
program=$1
engine='(-l|[/[]lib)(GL[A-Za-z]*|EGL|OpenGL|epoxy|SDL2[A-Za-z_]*|openal|Bullet[A-Za-z]*|LinearMath)\b'
engine+='|libringfall_platform_(gl|image|widgets|window|audio|physics)\.a'
status=0
if [ $# -ge 4 ]; then
  link=$("$2" -C "$3" -t commands "$4" | tail -n 1)
  if found=$(grep -oE "$engine" <<<"$link" | sort -u) && [ -n "$found" ]; then
    echo "$4 is linked with:" $found >&2
    status=1
  fi
fi
if found=$(readelf -d "$program" | grep NEEDED | grep -oE "$engine" | sort -u) && [ -n "$found" ]; then
  echo "$program loads:" $found >&2
  status=1
fi
exit $status
