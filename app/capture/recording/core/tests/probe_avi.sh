#!/usr/bin/env bash
# Reads an AVI file written by the Windows build back with Debian's ffprobe: one stream, H.264,
# the expected number of video packets with data, strictly increasing timestamps.
set -euo pipefail
file=$1 frames=$2
command -v ffprobe >/dev/null || { echo "ffprobe is not installed (Debian package ffmpeg): cannot read $file back"; exit 1; }
[ -s "$file" ] || { echo "no file at $file"; exit 1; }
streams=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$file")
[ "$streams" = h264 ] || { echo "streams: '$streams' (want one h264 stream)"; exit 1; }
ffprobe -v error -select_streams v:0 -show_entries packet=dts,size -of csv=p=0 "$file" |
  awk -F, -v want="$frames" '
    $2 > 0 { n++; if (n > 1 && $1 <= last) { print "dts " $1 " after " last; bad = 1 } last = $1 }
    END { if (n != want) { print n " packets (want " want ")"; bad = 1 } exit bad }'
echo "one h264 stream, $frames packets, increasing timestamps"
