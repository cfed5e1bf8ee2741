#!/usr/bin/env bash
# Makes the Debian package of the build tree, checks its control data, unpacks it into a
# temporary folder and runs the unpacked game headless for one level and ringfall-sync on a file.
# Usage: debian-package-runs.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/ringfall_"$version"_*.deb)

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2 libcurl libbullet libsecret fonts-dejavu-core; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
description=$(dpkg-deb -f "$deb" Description | tr -s ' \n' ' ')
[[ $description == *"hold the screen to drive a ball down through a spinning tower"* ]] ||
  fail "the description is not the README's: $description"

dpkg-deb -x "$deb" "$work/root"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
summary=$("$work/root/usr/games/ringfall" --headless --autoplay --level 1 --levels 1 --seed 1 \
  --data-dir "$work/data" | tail -n 1)
[[ $summary == *'"played":1,"finished":1,'* ]] || fail "the unpacked game did not finish level 1: $summary"
printf abc >"$work/abc"
[[ $("$work/root/usr/bin/ringfall-sync" hash "$work/abc") == \
   "4f8b42c22dd3729b519ba6f68d2da7cc5b2d606d05daed5ad5128cc03e6c6358  $work/abc" ]] ||
  fail "the unpacked ringfall-sync hash"
echo "the Debian package runs unpacked"
