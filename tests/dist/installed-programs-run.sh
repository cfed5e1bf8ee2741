#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and runs the installed programs from another
# folder: the game must find its assets beside itself, never in the source tree.
# Usage: installed-programs-run.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1 app_id=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for file in bin/ringfall bin/ringfall-sync bin/ringfall-store share/ringfall/levels.json \
    share/ringfall/sounds/brick.wav "share/applications/$app_id.desktop" \
    "share/metainfo/$app_id.metainfo.xml" share/icons/hicolor/256x256/apps/ringfall.png \
    share/icons/hicolor/scalable/apps/ringfall.svg share/man/man6/ringfall.6 \
    share/man/man1/ringfall-sync.1 share/man/man1/ringfall-store.1; do
  [[ -e "$prefix/$file" ]] || fail "$file is not installed"
done
file "$prefix/share/icons/hicolor/256x256/apps/ringfall.png" | grep -q "PNG image data, 256 x 256" ||
  fail "the icon is not a 256 px PNG"
for page in share/man/man6/ringfall.6 share/man/man1/ringfall-sync.1 share/man/man1/ringfall-store.1; do
  warnings=$(groff -man -ww -z "$prefix/$page" 2>&1)
  [[ -z "$warnings" ]] || fail "$page: $warnings"
done

mkdir "$work/elsewhere"
cd "$work/elsewhere"
for program in ringfall ringfall-sync ringfall-store; do
  [[ $("$prefix/bin/$program" --version) == "$program $version" ]] || fail "$program --version"
done
summary=$("$prefix/bin/ringfall" --headless --autoplay --level 1 --levels 1 --seed 1 \
  --data-dir "$work/data" | tail -n 1)
[[ $summary == *'"played":1,"finished":1,'* ]] || fail "the installed game did not finish level 1: $summary"

# Without its assets the installed game names the one place it looked, and stops with 2.
mv "$prefix/share/ringfall" "$work/assets-away"
status=0
message=$("$prefix/bin/ringfall" --headless --frames 1 --data-dir "$work/data" 2>&1) || status=$?
[[ $status == 2 ]] || fail "exit status $status without assets"
[[ $message == "ringfall: no assets folder: looked in $prefix/share/ringfall; give one with --assets DIR" ]] ||
  fail "without assets: $message"
echo "installed programs run"
