#!/usr/bin/env bash
# Cross-builds a minimal FFmpeg (Debian's source package, the 5.1 line) for one mingw architecture
# and caches it outside the clone, keyed by version and architecture, so later runs reuse it.
# Usage: build-ffmpeg-mingw.sh i686|x86_64      Prints the install prefix on its last line.
# With OSTREL_FFMPEG_DRY_RUN set it only prints the source version it would build, and exits.
set -euo pipefail
arch=${1:?usage: build-ffmpeg-mingw.sh i686|x86_64}
case "$arch" in i686|x86_64) ;; *) echo "unknown architecture $arch" >&2; exit 2 ;; esac
cache=${OSTREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ostrel}
jobs=${OSTREL_JOBS:-$(nproc)}

# The code and the native build use Debian 12's FFmpeg 5.1: take the newest source of that line,
# never a newer line that another configured suite may offer.
line=5.1
offered=$(apt-cache showsrc ffmpeg 2>/dev/null | sed -n 's/^Version: //p' | sort -uV)
[ -n "$offered" ] || { echo "build-ffmpeg-mingw: no ffmpeg source package known to apt (deb-src missing?)" >&2; exit 1; }
# A Debian version is [epoch:]upstream-revision; the line is the upstream's first two numbers.
# The list is in ascending order, so the last match is the newest.
version=
for v in $offered; do
  case "${v#*:}" in "$line".* | "$line"-*) version=$v ;; esac
done
if [ -z "$version" ]; then
  echo "build-ffmpeg-mingw: apt offers no FFmpeg $line source (it offers: $(echo $offered))." >&2
  echo "The code and the native build use Debian 12's FFmpeg $line: add a Debian 12 (bookworm) deb-src entry and run apt-get update." >&2
  exit 1
fi
if [ -n "${OSTREL_FFMPEG_DRY_RUN:-}" ]; then
  echo "$version"
  exit 0
fi
tag=${version//:/_}
# The configuration is part of the key: a change of it builds anew instead of reusing.
config=w32threads-static
prefix="$cache/ffmpeg-$tag-$config-$arch"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 8>"$cache/ffmpeg-source.lock"
flock 8
src_root="$cache/ffmpeg-src-$tag"
if [ ! -f "$src_root/.unpacked" ]; then
  rm -rf "$src_root"; mkdir -p "$src_root"
  (cd "$src_root" && apt-get source -qq --download-only ffmpeg="$version" >/dev/null && dpkg-source -x --skip-patches ffmpeg_*.dsc src >/dev/null)
  touch "$src_root/.unpacked"
fi
flock -u 8

work="$cache/ffmpeg-build-$tag-$config-$arch"
rm -rf "$work" "$prefix"; mkdir -p "$work"
cd "$work"
"$src_root/src/configure" \
  --prefix="$prefix" --enable-cross-compile --target-os=mingw32 --arch="$arch" \
  --cross-prefix="$arch-w64-mingw32-" --cc="$arch-w64-mingw32-gcc-posix" --cxx="$arch-w64-mingw32-g++-posix" \
  --enable-shared --disable-static --disable-programs --disable-doc --disable-debug \
  --disable-everything --disable-autodetect --disable-network \
  --disable-avdevice --disable-swresample --disable-swscale --disable-postproc --disable-avfilter \
  --enable-decoder=h264,mjpeg --enable-parser=h264 --enable-muxer=avi --enable-protocol=file \
  --disable-pthreads --enable-w32threads \
  --extra-libs="-Wl,-Bstatic -lwinpthread -Wl,-Bdynamic" \
  --extra-ldflags="-static-libgcc" >configure.log 2>&1 || { tail -n 30 configure.log >&2; exit 1; }
make -j"$jobs" >make.log 2>&1 || { tail -n 40 make.log >&2; exit 1; }
make install >install.log 2>&1
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
