#!/usr/bin/env bash
# Times every per-frame kernel (the preview conversions, the auxiliary filters' kernels, avgrabds'
# packing, the still converters, the RGB-IR split, the Bayer core) at 1080p on one thread, at each
# instruction-set level this processor runs, beside its references in the same run (OpenCV's and
# swscale's same conversion from Debian's packages, memcpy of the output), and prints the ratios
# and "met" / "NOT met" against each kernel's goal. Builds a native Release tree in build/bench.
# Arguments, if any, keep the kernels whose names contain one of them (bench.sh Deinterlace Stereo).
# The Bayer and H.264 benchmarks of their own stay in bench-bayer.sh and bench-h264.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

. scripts/lib/bench-build.sh
ostrel_bench_build kernels_benchmark
echo "load: $(cat /proc/loadavg)"
build/bench/bin/kernels_benchmark "$@"
echo "load: $(cat /proc/loadavg)"
