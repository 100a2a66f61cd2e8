#!/usr/bin/env bash
# Installs every Debian package the builds, their tests and the run command need (with --bench,
# the benchmarks' reference libraries too). Safe to run again:
# packages already present are left alone and apt is only consulted when something is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/programs.sh"

PACKAGES=(
  build-essential cmake ninja-build pkg-config python3 git file binutils
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  gcc-mingw-w64-i686-posix gcc-mingw-w64-x86-64-posix
  mingw-w64-tools binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  wine64 wine xvfb xauth x11-utils imagemagick
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libavcodec-dev libavformat-dev libavutil-dev
  clang libclang-rt-14-dev
  nasm dpkg-dev ccache
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
  # Wine recommends these rather than needing them, and apt here installs no recommendations: its
  # own fonts (the TrueType Marlett draws the caption buttons and scroll arrows), OpenGL for
  # Direct3D 9 under Xvfb, and the X extensions its display driver loads when they are there.
  fonts-wine libgl1 libgl1-mesa-dri libglx-mesa0 libxrender1 libxrandr2 libxcursor1 libxi6
  libxinerama1 libxcomposite1 libxfixes3 libxxf86vm1
)
# The benchmarks' reference libraries (OpenCV, swscale, LibRaw) are large and nothing else needs
# them: the benchmark scripts ask for them with --bench.
if [ "${1:-}" = --bench ]; then
  PACKAGES+=(libswscale-dev libopencv-dev libraw-dev)
fi
# Every outside program the builds, tests, benchmarks and run command call.
for entry in "${OSTREL_PROGRAMS[@]}"; do PACKAGES+=("${entry#* }"); done
mapfile -t PACKAGES < <(printf '%s\n' "${PACKAGES[@]}" | sort -u)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

SUDO=""
[ "$(id -u)" = 0 ] || SUDO="sudo"

# Source packages are needed for the FFmpeg cross-build.
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ /etc/apt/sources.list 2>/dev/null; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    $SUDO sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
    NEED_UPDATE=1
  elif [ -f /etc/apt/sources.list ]; then
    $SUDO sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee -a /etc/apt/sources.list >/dev/null
    NEED_UPDATE=1
  fi
fi

if [ ${#missing[@]} -gt 0 ] || [ -n "${NEED_UPDATE:-}" ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
echo "setup: packages ready"
