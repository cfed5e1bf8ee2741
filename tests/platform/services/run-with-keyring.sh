#!/usr/bin/env bash
# Runs a command with a Secret Service of its own: a private D-Bus session bus and
# gnome-keyring-daemon with an unlocked login keyring, both in a temporary home that goes away
# afterwards. Usage: run-with-keyring.sh COMMAND [ARGUMENTS...]
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config
export XDG_RUNTIME_DIR=$home/run XDG_CACHE_HOME=$home/cache
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY
exec dbus-run-session -- bash -c '
  printf "keyring-test-password" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec "$@"' run-with-keyring "$@"
