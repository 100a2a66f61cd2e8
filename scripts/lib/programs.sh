# The outside programs that the builds, the tests, the benchmarks and the run command call, each
# with the Debian package that brings it. scripts/setup.sh installs these packages;
# scripts/test.sh checks every program before it builds, so a missing one is named at once
# instead of surfacing as a test that reads nothing back half an hour later.
OSTREL_PROGRAMS=(
  "cmake cmake"
  "ninja ninja-build"
  "pkg-config pkg-config"
  "python3 python3"
  "cc build-essential"
  "c++ build-essential"
  "clang clang"
  "clang++ clang"
  "x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix"
  "i686-w64-mingw32-g++-posix g++-mingw-w64-i686-posix"
  "x86_64-w64-mingw32-windres binutils-mingw-w64-x86-64"
  "i686-w64-mingw32-windres binutils-mingw-w64-i686"
  "x86_64-w64-mingw32-objdump binutils-mingw-w64-x86-64"
  "i686-w64-mingw32-objdump binutils-mingw-w64-i686"
  "nasm nasm"
  "dpkg-source dpkg-dev"
  "/usr/lib/wine/wine64 wine64"
  "/usr/lib/wine/wineserver wine64"
  "Xvfb xvfb"
  "xdpyinfo x11-utils"
  "import imagemagick"
  "identify imagemagick"
  "convert imagemagick"
  "ffprobe ffmpeg"
  "ffmpeg ffmpeg"
  "flock util-linux"
  "setsid util-linux"
)

# Prints one line per missing program ("PROGRAM is missing: Debian package PACKAGE brings it") and
# fails when any is missing.
ostrel_check_programs() {
  local entry program package missing=0
  for entry in "${OSTREL_PROGRAMS[@]}"; do
    program=${entry%% *}; package=${entry#* }
    if ! command -v "$program" >/dev/null 2>&1; then
      echo "$program is missing: Debian package $package brings it (bash scripts/setup.sh installs it)" >&2
      missing=1
    fi
  done
  return $missing
}
