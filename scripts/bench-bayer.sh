#!/usr/bin/env bash
# Times the Bayer image-processing cores at 1080p on one thread beside OpenCV's demosaics, the
# OpenCV chain of the same stages, LibRaw's AHD and memcpy, and prints the ratios. Installs the
# reference libraries it needs (they stay out of the product and of the test run), builds a
# native Release tree in build/bench with the benchmarks on, and runs the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh --bench

mkdir -p build
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_BENCHMARKS=ON >build/bench.configure.log 2>&1 ||
  { cat build/bench.configure.log; exit 1; }
cmake --build build/bench -j "${OSTREL_JOBS:-4}" --target bayer_core_benchmark
exec build/bench/bin/bayer_core_benchmark
