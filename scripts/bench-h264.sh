#!/usr/bin/env bash
# Benchmark of mfgrab's H.264 parser against FFmpeg's own H.264 parser (av_parser_parse2 of
# Debian's libavcodec), native, on one core, in one run; prints the ratios (above 1: faster
# than FFmpeg's). Not part of the test run.
#
# The long 1080p stream is made here once with Debian's ffmpeg and libx264 (set-up installs
# them), into build/bench; the camera-layout test stream
# is measured too, repeated. OSTREL_BENCH_CPU picks the core (default 0).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh >/dev/null

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_BENCHMARKS=ON >build/bench.configure.log 2>&1 ||
  { cat build/bench.configure.log; exit 1; }
cmake --build build/bench --target mfgrab_h264_bench >build/bench.build.log 2>&1 ||
  { tail -n 40 build/bench.build.log; exit 1; }

# 20 s of 1080p30 High profile at 8 Mbit/s, a key frame every second, one slice per picture and
# no SEI, as a camera sends it.
stream=build/bench/h264-1080p-600.h264
if [ ! -s "$stream" ]; then
  ffmpeg -y -hide_banner -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=30 -frames:v 600 \
    -c:v libx264 -profile:v high -preset veryfast -b:v 8M -g 30 -bf 0 -x264-params slices=1 \
    -bsf:v filter_units=remove_types=6 -f h264 "$stream"
fi

pin=()
command -v taskset >/dev/null && pin=(taskset -c "${OSTREL_BENCH_CPU:-0}")
"${pin[@]}" build/bench/bin/mfgrab_h264_bench "$stream"
"${pin[@]}" build/bench/bin/mfgrab_h264_bench mfgrab/h264/tests/fixtures/camera_main_1080p.h264 200
