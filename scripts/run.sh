#!/usr/bin/env bash
# Builds Ostrel (x86_64: 32-bit code cannot run on these machines) and runs it under Wine as a
# person would see it. The program runs in a Wine prefix of its own (beside the tests' prefix in
# the cache), where this script registers what an installer would: every filter DLL of the
# product, the sample grabber, and the stand-ins for the platform filters Wine lacks.
#
# A machine without the maker's cameras has no camera Ostrel can show, so the script also
# registers the project's virtual camera there (it poses as one of the maker's barcode cameras and
# shows a moving test picture). It can pose as any camera type of the product-ID table, with the
# formats given (FOURCC WIDTHxHEIGHT FPS, ';' between them; the family's formats when none):
#   bash scripts/run.sh --camera 3 --formats "BY8 1280x720 30"
# To run without it:
#   bash scripts/run.sh --no-virtual-camera      (or OSTREL_NO_VIRTUAL_CAMERA=1)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
virtual_camera=on
[ "${OSTREL_NO_VIRTUAL_CAMERA:-0}" != 0 ] && virtual_camera=off
camera=()
usage="usage: bash scripts/run.sh [--no-virtual-camera | --camera TYPE [--formats \"FOURCC WxH FPS;...\"]]"
while [ $# -gt 0 ]; do
  case "$1" in
    --no-virtual-camera) virtual_camera=off ;;
    --camera) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; camera=("$2" "${camera[1]:-}"); shift ;;
    --formats) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; camera=("${camera[0]:-46}" "$2"); shift ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/setup.sh
. scripts/lib/programs.sh
ostrel_check_programs || exit 1
ff64=$(bash scripts/build-ffmpeg-mingw.sh x86_64 | tail -n 1)
mkdir -p build
cmake -S . -B build/win64 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake -DOSTREL_FFMPEG_ROOT="$ff64" >build/win64.configure.log 2>&1 ||
  { tail -n 40 build/win64.configure.log >&2; exit 1; }
# The program and what it runs with; the test programs are the test command's.
cmake --build build/win64 --target run_program -j "${OSTREL_JOBS:-$(nproc)}" >build/win64.build.log 2>&1 ||
  { tail -n 40 build/win64.build.log >&2; exit 1; }
bin=build/win64/bin
exe=$bin/Ostrel.exe
if [ ! -f "$exe" ]; then
  echo "Ostrel.exe was not built; see build/win64.build.log." >&2
  exit 1
fi

# Use the caller's display when there is one; otherwise the tests' virtual one.
[ -n "${DISPLAY:-}" ] && export OSTREL_TEST_DISPLAY=$DISPLAY
. testing/wine/wine-env.sh
export OSTREL_WINEPREFIX=${OSTREL_RUN_PREFIX:-$OSTREL_CACHE/wine64-run}
export WINEPREFIX=$OSTREL_WINEPREFIX
ostrel_wine_ensure
# Wine's prefix names itself Windows 7, where the program (as on a real Windows 7) offers no
# recording. The cameras' users run Windows 10, so the program's prefix says so.
"$OSTREL_WINE64" winecfg /v win10 </dev/null

"$OSTREL_WINE64" "$bin/vcam_setup.exe" servers </dev/null
# An H.264 format streams a moving picture made here (the first H.264 format's size).
fixture=()
case ${camera[1]:-} in
  *H264*)
    read -r _ size _ <<<"$(tr ';' '\n' <<<"${camera[1]}" | grep -m 1 H264)"
    bash testing/vcam_setup/camera-h264.sh "${size%x*}" "${size#*x}" "$OSTREL_WINEPREFIX/camera.h264"
    fixture=("H264=Z:$OSTREL_WINEPREFIX/camera.h264") ;;
esac
"$OSTREL_WINE64" "$bin/vcam_setup.exe" camera "$virtual_camera" "${camera[@]}" "${fixture[@]}" </dev/null
echo "Ostrel runs in the Wine prefix $WINEPREFIX on display $DISPLAY (virtual camera: $virtual_camera${camera:+, camera type ${camera[0]}})."
exec "$OSTREL_WINE64" "$exe"
