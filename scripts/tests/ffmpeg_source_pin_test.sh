#!/usr/bin/env bash
# The FFmpeg cross-build takes the newest 5.1 source that apt offers and refuses other lines,
# checked with a stand-in apt-cache in front of the real one (a dry run: nothing is fetched).
set -euo pipefail
script=$(cd "$(dirname "$0")/.." && pwd)/build-ffmpeg-mingw.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect <expected status> <expected output text> <offered versions...>
expect() {
  local status=$1 text=$2; shift 2
  { echo '#!/bin/sh'; for v in "$@"; do echo "echo 'Package: ffmpeg'; echo 'Version: $v'; echo"; done; } >"$work/apt-cache"
  chmod +x "$work/apt-cache"
  local out got=0
  out=$(PATH="$work:$PATH" OSTREL_FFMPEG_DRY_RUN=1 OSTREL_CACHE="$work/cache" bash "$script" x86_64 2>&1) || got=$?
  if [ "$got" != "$status" ] || [[ "$out" != *"$text"* ]]; then
    echo "FAIL offered [$*]: status $got (want $status), output: $out (want: $text)"
    failures=$((failures + 1))
  fi
}

expect 0 "7:5.1.9-0+deb12u1" "7:5.1.6-0+deb12u1" "7:9.0.1-1" "7:5.1.9-0+deb12u1" "7:6.1.1-3"
expect 0 "7:5.1.9-0+deb12u1" "7:5.1.9-0+deb12u1" "7:5.1.9-0+deb12u1"
expect 0 "5.1-1" "5.1-1" "5.10.2-1"
expect 1 "no FFmpeg 5.1 source" "7:9.0.1-1" "7:6.1.1-3" "7:5.10.2-1"
expect 1 "no ffmpeg source package known to apt"

[ "$failures" = 0 ] && echo "all cases passed"
exit "$failures"
