#!/usr/bin/env bash
# CTest's emulator for the Windows builds: runs one Windows program under Debian's wine64 (x86_64),
# or under the WoW64 Wine that OSTREL_WOW64_WINE names (i686).
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
ostrel_wine_ensure
# The program writes to a file of its own, which is passed on to CTest while it runs, and the test
# ends when the program does. Were CTest's pipe its output, the test would last as long as every
# process holding that pipe: when the prefix's server has just ended, the program starts a new one
# itself, and that server and its services (explorer, winedevice, ...) inherit the pipe and stay
# as long as any other test of the prefix runs, so a passed test ran into its time-out.
# The file is unlinked at once, so nothing is left behind whatever ends this script.
out=$(mktemp "${TMPDIR:-/tmp}/ostrel-wine-run.XXXXXX") || exit 1
exec 3>"$out" 4<"$out"
rm -f "$out"
"$OSTREL_WINE64" "$@" </dev/null >&3 2>&3 3>&- 4<&- &
program=$!
# A stop of this script (TERM) stops the program too, as when the script was the program.
trap 'kill "$program" 2>/dev/null; exit 143' TERM
exec 3>&-
# tail reads on from where it is after the program has ended, so the end of the output is kept.
tail -c +1 -s 0.1 --pid="$program" -f /dev/fd/4 &
reader=$!
wait "$program"
status=$?
wait "$reader"
exit "$status"
