# Sourced by the Wine test scripts: one prefix of the project's own (never ~/.wine), one
# persistent wineserver for a whole test run, and an Xvfb display for windows.
OSTREL_CACHE=${OSTREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ostrel}
# Tests that change the prefix (registered filters, a virtual camera) set OSTREL_WINEPREFIX to a
# throwaway prefix of their own; it starts as a copy of the base prefix.
# Debian's wine64 runs the x86_64 build. OSTREL_WOW64_WINE names the build tree of the Wine that
# scripts/build-wine-wow64.sh builds for the i686 build: 32-bit programs in a 64-bit process. Its
# prefixes are its own (a newer Wine would upgrade a wine64 prefix in place).
if [ -n "${OSTREL_WOW64_WINE:-}" ]; then
  OSTREL_BASE_PREFIX=$OSTREL_CACHE/wow64-prefix
  export WINESERVER=$OSTREL_WOW64_WINE/server/wineserver
  OSTREL_WINE64=$OSTREL_WOW64_WINE/wine
  ostrel_wine_lock=$OSTREL_CACHE/wow64.lock
else
  OSTREL_BASE_PREFIX=$OSTREL_CACHE/wine64-prefix
  export WINESERVER=/usr/lib/wine/wineserver
  OSTREL_WINE64=/usr/lib/wine/wine64
  ostrel_wine_lock=$OSTREL_CACHE/wine.lock
fi
export WINEPREFIX=${OSTREL_WINEPREFIX:-$OSTREL_BASE_PREFIX}
# Wine names files on the Unix side in the locale's character set: under a locale that is not
# UTF-8 (a new login has no LANG at all) it cannot create a path holding "ü" or "日本".
case "$(locale charmap 2>/dev/null)" in
  UTF-8) ;;
  *) export LC_ALL=C.UTF-8 ;;
esac
export WINEARCH=win64
export WINEDEBUG=${OSTREL_WINEDEBUG:--all}
# A crashing test exits at once instead of waiting in the crash debugger.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winedbg.exe=d;mscoree=d;mshtml=d}
export DISPLAY=${OSTREL_TEST_DISPLAY:-:87}
# What a prefix holds once it is made (below). The name changes when what is put in it changes, so
# a prefix made by an earlier checkout is made again.
ostrel_prefix_ready=.ostrel-ready-2

ostrel_display_up() { xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; }

# Copies the booted prefix `from` to `to`. Hard links keep it cheap for the system folders' DLLs,
# which nothing writes (about 600 MB of a 700 MB prefix): the wineserver writes a registry file
# that has other links in place, and a file opened to be rewritten is truncated in place, so
# everything else is a real copy (a hard-linked registry carried one test's registrations into the
# base prefix, and so into every other test's devices).
ostrel_copy_prefix() {
  local from=$1 to=$2 file
  cp -al "$from" "$to" 2>/dev/null || return 1
  (cd "$from" && find . -type f ! -path './drive_c/windows/system32/*' ! -path './drive_c/windows/syswow64/*' -print0) |
    while IFS= read -r -d '' file; do
      cp -p --remove-destination "$from/$file" "$to/$file" || exit 1
    done
}

# Brings up Xvfb, the prefix and the server when they are not there yet. Idempotent and safe to
# call from parallel tests (one flock). Every process it starts gets /dev/null as stdio: Wine's
# helpers inherit the first Wine process's pipes and would keep CTest waiting for ever.
ostrel_wine_ensure() {
  mkdir -p "$OSTREL_CACHE"
  (
    flock 9
    if ! ostrel_display_up; then
      setsid Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 9>&- &
      for _ in $(seq 1 50); do ostrel_display_up && break; sleep 0.1; done
    fi
    if [ ! -f "$WINEPREFIX/$ostrel_prefix_ready" ] && [ "$WINEPREFIX" != "$OSTREL_BASE_PREFIX" ] &&
       [ -f "$OSTREL_BASE_PREFIX/$ostrel_prefix_ready" ]; then
      # A throwaway prefix (a test that registers filters of its own): copying the booted base
      # prefix takes a few seconds where a new boot takes a quarter of a minute.
      rm -rf "$WINEPREFIX"
      ostrel_copy_prefix "$OSTREL_BASE_PREFIX" "$WINEPREFIX" || { rm -rf "$WINEPREFIX"; cp -a "$OSTREL_BASE_PREFIX" "$WINEPREFIX"; }
    fi
    if [ ! -f "$WINEPREFIX/$ostrel_prefix_ready" ]; then
      "$WINESERVER" -k >/dev/null 2>&1 || true
      rm -rf "$WINEPREFIX"
      "$OSTREL_WINE64" wineboot -i </dev/null >/dev/null 2>&1 9>&-
      # A virtual desktop spares every window close the 2 s stall it has without a window manager.
      "$OSTREL_WINE64" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1 9>&-
      "$OSTREL_WINE64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f </dev/null >/dev/null 2>&1 9>&-
      # The HID bus driver's SDL joystick backend, with no joystick and no video, waits for events
      # by sleeping a millisecond at a time: about a tenth of a core for as long as the prefix's
      # server lives, taken from the tests. The tests' HID devices are fakes of their own.
      "$OSTREL_WINE64" reg add 'HKLM\System\CurrentControlSet\Services\winebus' /v "Enable SDL" /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1 9>&-
      "$WINESERVER" -w </dev/null >/dev/null 2>&1
      touch "$WINEPREFIX/$ostrel_prefix_ready"
    fi
    # Debian's Wine looks for its own fonts beside its data folder, where fonts-wine does not put
    # them, so without a copy in the prefix it has no TrueType Marlett and draws the caption
    # buttons and scroll arrows as the letters that stand for them ("0", "1", "r").
    if [ -z "${OSTREL_WOW64_WINE:-}" ] && [ -f /usr/share/wine/fonts/marlett.ttf ] &&
       [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ]; then
      cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
    # wineserver -p daemonises and answers 0 when it started, 2 when one already serves the prefix.
    # It stays a minute after its last program, so the tests of one prefix share it, and then ends
    # with its services: a server kept for good per prefix (every walk has its own) would leave
    # dozens of idle device services taking the CPU from the tests that come later.
    if "$WINESERVER" -p60 </dev/null >/dev/null 2>&1 9>&-; then
      "$OSTREL_WINE64" wineboot </dev/null >/dev/null 2>&1 9>&-
    fi
  ) 9>"$ostrel_wine_lock"
}

ostrel_wine_stop() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
}
