#!/usr/bin/env bash
# An H.264 stream for the virtual camera to send (test and run prefixes), made with Debian's ffmpeg
# and libx264: two seconds of a moving test picture, a key frame each second, laid out as the
# camera sends it: the parameter sets before each IDR picture, no delimiters or SEI, and the other
# pictures' slices marked as referenced at the highest level (NAL header byte 0x61; the encoder
# here writes 0x41). The camera sends it one access unit a frame.
#   camera-h264.sh WIDTH HEIGHT OUT
set -euo pipefail
width=$1 height=$2 out=$3
ffmpeg -y -hide_banner -loglevel error -f lavfi -i "testsrc2=size=${width}x$height:rate=30" -frames:v 60 \
  -pix_fmt yuv420p -c:v libx264 -profile:v main -preset veryfast \
  -x264-params "bframes=0:keyint=30:min-keyint=30:scenecut=0" -bsf:v filter_units=remove_types=6 \
  -f h264 "$out.encoded"
python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); open(sys.argv[2], "wb").write(d.replace(b"\0\0\1\x41", b"\0\0\1\x61"))' \
  "$out.encoded" "$out"
rm -f "$out.encoded"
