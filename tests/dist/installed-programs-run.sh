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
for file in games/ringfall bin/ringfall-sync bin/ringfall-store share/ringfall/levels.json \
    share/ringfall/sounds/brick.wav "share/applications/$app_id.desktop" \
    "share/metainfo/$app_id.metainfo.xml" share/icons/hicolor/256x256/apps/ringfall.png \
    share/icons/hicolor/scalable/apps/ringfall.svg share/man/man6/ringfall.6.gz \
    share/man/man1/ringfall-sync.1.gz share/man/man1/ringfall-store.1.gz \
    share/doc/ringfall/copyright share/doc/ringfall/changelog.gz; do
  [[ -e "$prefix/$file" ]] || fail "$file is not installed"
done
file "$prefix/share/icons/hicolor/256x256/apps/ringfall.png" | grep -q "PNG image data, 256 x 256" ||
  fail "the icon is not a 256 px PNG"
for page in share/man/man6/ringfall.6.gz share/man/man1/ringfall-sync.1.gz \
    share/man/man1/ringfall-store.1.gz; do
  warnings=$(zcat "$prefix/$page" | groff -man -ww -z 2>&1)
  [[ -z "$warnings" ]] || fail "$page: $warnings"
done

mkdir "$work/elsewhere"
cd "$work/elsewhere"
for program in games/ringfall bin/ringfall-sync bin/ringfall-store; do
  [[ $("$prefix/$program" --version) == "${program#*/} $version" ]] || fail "$program --version"
done
summary=$("$prefix/games/ringfall" --headless --autoplay --level 1 --levels 1 --seed 1 \
  --data-dir "$work/data" | tail -n 1)
[[ $summary == *'"played":1,"finished":1,'* ]] || fail "the installed game did not finish level 1: $summary"
# The installed game finds the store program of --demo-store in bin/.
"$prefix/games/ringfall" --headless --demo-store --frames 1 --data-dir "$work/demo" >/dev/null ||
  fail "the installed game cannot start its demo store"

# Without its assets the installed game names the one place it looked, and stops with 2.
mv "$prefix/share/ringfall" "$work/assets-away"
status=0
message=$("$prefix/games/ringfall" --headless --frames 1 --data-dir "$work/data" 2>&1) || status=$?
[[ $status == 2 ]] || fail "exit status $status without assets"
[[ $message == "ringfall: no assets folder: looked in $prefix/share/ringfall; give one with --assets DIR" ]] ||
  fail "without assets: $message"
echo "installed programs run"
