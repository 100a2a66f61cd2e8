#!/usr/bin/env bash
# Times the Bayer image-processing cores at 1080p on one thread beside OpenCV's demosaics, the
# OpenCV chain of the same stages, LibRaw's AHD and memcpy, and prints the ratios. Installs the
# two reference libraries it needs (they stay out of the product and of the test run), builds a
# native Release tree in build/bench with the benchmarks on, and runs the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh
PACKAGES=(libopencv-dev libraw-dev)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" = 0 ] || SUDO="sudo"
  echo "bench: installing ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

mkdir -p build
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_BENCHMARKS=ON >build/bench.configure.log 2>&1 ||
  { cat build/bench.configure.log; exit 1; }
cmake --build build/bench -j "${OSTREL_JOBS:-4}" --target bayer_core_benchmark
exec build/bench/bin/bayer_core_benchmark
