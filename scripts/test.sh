#!/usr/bin/env bash
# Installs what is missing, builds the three builds (native with sanitizers, win64, win32) and the
# fuzz smoke build, and runs every test in one CTest run whose summary ends the output.
# The i686 build's own tests run only under a Wine built for 32-bit programs: when that Wine is
# cached (scripts/build-wine-wow64.sh), they are built and run too; OSTREL_I686=1 builds it first
# (two to four CPU-hours, once per machine). Without it, or on a kernel that runs no 32-bit code,
# the i686 build stays static checks only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${OSTREL_JOBS:-$(nproc)}
log() { echo "== $* (${SECONDS}s)"; }

log "packages"
bash scripts/setup.sh
. scripts/lib/programs.sh
ostrel_check_programs || exit 1

log "FFmpeg for mingw (cached outside the clone)"
half=$(( jobs > 1 ? jobs / 2 : 1 ))
OSTREL_JOBS=$half bash scripts/build-ffmpeg-mingw.sh i686 >build-ffmpeg-i686.log 2>&1 &
p32=$!
OSTREL_JOBS=$half bash scripts/build-ffmpeg-mingw.sh x86_64 >build-ffmpeg-x86_64.log 2>&1 &
p64=$!
wait $p32 || { cat build-ffmpeg-i686.log; exit 1; }
wait $p64 || { cat build-ffmpeg-x86_64.log; exit 1; }
ff32=$(tail -n 1 build-ffmpeg-i686.log); ff64=$(tail -n 1 build-ffmpeg-x86_64.log)
rm -f build-ffmpeg-i686.log build-ffmpeg-x86_64.log

mkdir -p build
# That Wine runs 32-bit code in a 64-bit process, which some virtual machines' kernels refuse: then
# every 32-bit program dies at once, and neither building the Wine nor running the leg helps.
cc -O2 -o build/probe32 testing/wine/probe32.c
if { build/probe32; } >/dev/null 2>&1; then  # braces: the shell says nothing of the fault
  if [ -n "${OSTREL_I686:-}" ]; then
    log "WoW64 Wine for the i686 tests (cached outside the clone; long the first time)"
    wow64=$(OSTREL_JOBS=$jobs bash scripts/build-wine-wow64.sh | tail -n 1)
  else
    wow64=$(bash scripts/build-wine-wow64.sh --cached) || wow64=
  fi
  i686_skipped="i686 tests SKIPPED: no Wine for 32-bit programs is cached, so build/win32 ran its static checks only.
  To run them: OSTREL_I686=1 bash scripts/test.sh (builds that Wine once, two to four CPU-hours)."
else
  wow64=
  i686_skipped="i686 tests SKIPPED: this machine's kernel runs no 32-bit code in a 64-bit process (testing/wine/probe32.c
  faults), and Wine needs that to run 32-bit programs, so build/win32 ran its static checks only.
  On a machine whose kernel allows it: OSTREL_I686=1 bash scripts/test.sh."
fi

configure() {  # dir, cmake arguments...
  local dir=$1; shift
  cmake -S . -B "build/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_TEST_JOBS="$jobs" "$@" >"build/$dir.configure.log" 2>&1 ||
    { cat "build/$dir.configure.log"; exit 1; }
}
log "configure"
configure native -DOSTREL_SANITIZE=ON
configure win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake -DOSTREL_FFMPEG_ROOT="$ff64"
configure win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake -DOSTREL_FFMPEG_ROOT="$ff32" \
  -DOSTREL_WOW64_WINE="$wow64"
configure fuzz -DOSTREL_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
for dir in native win64 win32 fuzz; do
  log "build $dir"
  cmake --build "build/$dir" -j "$jobs" >"build/$dir.build.log" 2>&1 || { tail -n 60 "build/$dir.build.log"; exit 1; }
done

log "Wine prefix and server"
. testing/wine/wine-env.sh
ostrel_wine_ensure
if [ -n "$wow64" ]; then
  (OSTREL_WOW64_WINE=$wow64; . testing/wine/wine-env.sh; ostrel_wine_ensure)
else
  echo "$i686_skipped"
fi

# One CTest run over every build, so one summary closes the output.
cat > build/CTestTestfile.cmake <<'CT'
subdirs("native" "win64" "win32" "fuzz")
CT
log "tests"
cd build
status=0
# A test that fails is run once more before it counts: the Wine walks of the whole program are
# sensitive to a machine busy with the other tests.
ctest -j "$jobs" --output-on-failure --timeout 600 --no-label-summary --repeat until-pass:2 || status=$?
[ -n "$wow64" ] || echo "$i686_skipped"
exit $status
