#!/usr/bin/env bash
# Builds Ostrel (x86_64: 32-bit code cannot run on these machines) and runs it under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
ff64=$(bash scripts/build-ffmpeg-mingw.sh x86_64 | tail -n 1)
mkdir -p build
cmake -S . -B build/win64 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake -DOSTREL_FFMPEG_ROOT="$ff64" >build/win64.configure.log
cmake --build build/win64 >build/win64.build.log
exe=build/win64/bin/Ostrel.exe
if [ ! -f "$exe" ]; then
  echo "Ostrel.exe is not built yet: the application shell has not landed. The libraries are in build/win64/bin."
  exit 0
fi
# Use the caller's display when there is one; otherwise the tests' virtual one.
[ -n "${DISPLAY:-}" ] && export OSTREL_TEST_DISPLAY=$DISPLAY
. testing/wine/wine-env.sh
ostrel_wine_ensure
exec "$OSTREL_WINE64" "$exe"
