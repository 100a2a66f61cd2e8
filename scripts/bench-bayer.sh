#!/usr/bin/env bash
# Times the Bayer image-processing cores at 1080p on one thread beside OpenCV's demosaics, the
# OpenCV chain of the same stages, LibRaw's AHD and memcpy, and prints the ratios. Installs the
# reference libraries it needs (they stay out of the product and of the test run), builds a
# native Release tree in build/bench with the benchmarks on, and runs the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

. scripts/lib/bench-build.sh
ostrel_bench_build bayer_core_benchmark
exec build/bench/bin/bayer_core_benchmark
