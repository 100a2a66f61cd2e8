#!/usr/bin/env bash
# CTest's emulator for the win64 build: runs one Windows program under 64-bit Wine.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
ostrel_wine_ensure
exec "$OSTREL_WINE64" "$@" </dev/null
