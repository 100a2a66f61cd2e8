#!/usr/bin/env bash
# CTest's emulator for the Windows builds: runs one Windows program under Debian's wine64 (x86_64),
# or under the WoW64 Wine that OSTREL_WOW64_WINE names (i686).
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
ostrel_wine_ensure
exec "$OSTREL_WINE64" "$@" </dev/null
