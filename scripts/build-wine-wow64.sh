#!/usr/bin/env bash
# Builds Wine 10.0 for 32- and 64-bit Windows programs in one 64-bit process ("new WoW64", the only
# way to run the shipped i686 build on a kernel that refuses 32-bit Linux programs) from Debian's
# source package, and caches the build tree outside the clone, keyed by version and configuration.
# Wine runs from that tree without being installed. A second run returns at once.
# Usage: build-wine-wow64.sh            Progress goes to stderr; the build tree is the last line printed.
#        build-wine-wow64.sh --cached   Prints the build tree if it is built, else fails; builds nothing.
# Jobs: OSTREL_WINE_JOBS, else OSTREL_JOBS, else every core. The build takes two to four CPU-hours.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${OSTREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ostrel}
jobs=${OSTREL_WINE_JOBS:-${OSTREL_JOBS:-$(nproc)}}

# Pinned: trixie's 10.0 source; sid's 10.0 revision if trixie no longer offers it. The data the
# generators read is pinned too (Debian 12's is too old for Wine 10).
sources=("trixie 10.0~repack-6" "sid 10.0~repack-12")
data_debs=(unicode-data=15.1.0-1 unicode-idna=16.0.0-1 unicode-cldr-core=46-0.1 libvulkan-dev=1.4.309.0-1)
# The configuration is part of the key: a change of it builds anew instead of reusing.
config=wow64-i386-x86_64-O2
tree="$cache/wine-10.0-$config"
src="$tree/src"  # built in place: Wine runs from here ($src/wine, $src/server/wineserver)
if [ -f "$tree/.complete" ]; then
  echo "$src"
  exit 0
fi
[ "${1:-}" != --cached ] || exit 1

started=$SECONDS
step() { echo "== build-wine-wow64: $* ($(( SECONDS - started ))s)" >&2; }
mkdir -p "$cache"
exec 9>"$cache/wine-wow64-build.lock"
flock 9
if [ -f "$tree/.complete" ]; then  # another run built it while this one waited
  echo "$src"
  exit 0
fi
mkdir -p "$tree/logs"
logs="$tree/logs"
run_logged() {  # log name, command...: the command's output goes to the log, its tail on failure
  local name=$1; shift
  "$@" >"$logs/$name.log" 2>&1 || { tail -n 40 "$logs/$name.log" >&2; echo "build-wine-wow64: $name failed (log: $logs/$name.log)" >&2; exit 1; }
}

step "build dependencies (Debian 12)"
run_logged packages env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  -o DPkg::Lock::Timeout=600 \
  flex bison autoconf autotools-dev icoutils librsvg2-bin fontforge-nox khronos-api libxml-libxml-perl \
  libgettextpo-dev libvulkan-dev libxi-dev libxrandr-dev libxcursor-dev libxinerama-dev libxxf86vm-dev \
  libxkbfile-dev libdbus-1-dev libunwind-dev libx11-dev libxext-dev libxrender-dev libxcomposite-dev \
  libfreetype-dev libfontconfig-dev libgnutls28-dev libgl-dev libegl-dev libavcodec-dev libavformat-dev \
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev \
  unzip bzip2 gcc-mingw-w64-i686 gcc-mingw-w64-x86-64 dpkg-dev

data="$tree/data"
if [ ! -f "$tree/.fetched" ]; then
  step "fetch the source and the generators' data"
  # The newer suites are read through a private apt state: the system's sources and package lists
  # are never touched, so another apt run on this machine never sees these suites, and nothing
  # is left to restore when this run fails.
  apt_dir=$(mktemp -d)
  trap 'rm -rf "$apt_dir"' EXIT
  trap 'exit 1' INT TERM HUP
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  . "$here/lib/debian-mirror.sh"
  mirror=$(ostrel_debian_mirror)
  printf '%s\n' "deb-src $mirror trixie main" "deb-src $mirror sid main" "deb $mirror trixie main" >"$apt_dir/sources.list"
  apt_private=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/nonexistent
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o APT::Sandbox::User=root)
  run_logged apt-update apt-get "${apt_private[@]}" update
  offered=$(apt-cache "${apt_private[@]}" showsrc wine 2>/dev/null | sed -n 's/^Version: //p')
  version=
  for s in "${sources[@]}"; do
    v=${s#* }
    if grep -qxF "$v" <<<"$offered"; then version=$v; break; fi
  done
  [ -n "$version" ] || { echo "build-wine-wow64: none of the pinned Wine sources (${sources[*]}) is offered; apt offers: $(echo $offered)" >&2; exit 1; }
  rm -rf "$src" "$data" "$tree/download"; mkdir -p "$tree/download" "$data"
  (cd "$tree/download" && run_logged source apt-get "${apt_private[@]}" source -q --download-only wine="$version" &&
    run_logged data-debs apt-get "${apt_private[@]}" download "${data_debs[@]}")
  for deb in "$tree"/download/*.deb; do dpkg-deb -x "$deb" "$data"; done
  run_logged unpack dpkg-source -x "$tree"/download/wine_*.dsc "$src"
  echo "$version" >"$tree/source-version"
  rm -rf "$tree/download" "$apt_dir"
  trap - EXIT
  touch "$tree/.fetched"
fi

cd "$src"
if [ ! -f "$tree/.generated" ]; then
  step "regenerate the files the repacked source lacks"
  # Debian links user32 against the system zlib, which a PE DLL cannot load: keep Wine's own.
  if patch -R -p1 --dry-run -s <debian/patches/system/zlib.patch >/dev/null 2>&1; then
    run_logged zlib-patch patch -R -p1 <debian/patches/system/zlib.patch
  elif ! patch -p1 --dry-run -s <debian/patches/system/zlib.patch >/dev/null 2>&1; then
    echo "build-wine-wow64: Debian's system zlib patch neither reverses nor is reversed already" >&2; exit 1
  fi
  # The generators read the unpacked newer data, not Debian 12's.
  sed -i "s|/usr/share/doc/unicode-data|$data/usr/share/doc/unicode-data|; s|\"/usr/share/unicode|\"$data/usr/share/unicode|" tools/make_unicode
  run_logged make_unicode ./tools/make_unicode
  run_logged make_requests ./tools/make_requests
  run_logged make_specfiles ./tools/make_specfiles
  (cd dlls/dsound && run_logged make_fir ./make_fir)
  (cd dlls/opengl32 && run_logged make_opengl ./make_opengl)
  (cd dlls/winevulkan && run_logged make_vulkan ./make_vulkan -x "$data/usr/share/vulkan/registry/vk.xml" -X "$data/usr/share/vulkan/registry/video.xml")
  ln -sf /usr/share/misc/config.sub tools
  ln -sf /usr/share/misc/config.guess tools
  # The icon sources the repack dropped are links to other icons, listed in Debian's build rules.
  sed -n 's/^\tln -sf \(\.\.\/\.\.\/[^ ]*\) \([^ ]*\)$/\1 \2/p' debian/rules | while read -r target link; do ln -sf "$target" "$link"; done
  run_logged autoconf autoconf -f
  run_logged autoheader autoheader -f
  touch "$tree/.generated"
fi

if [ ! -f "$tree/.configured" ]; then
  step "configure"
  # Maintainer mode rebuilds icons and fonts. The per-architecture flags are set because a Debian
  # patch adds a linker flag that fails every PE flag probe otherwise. FFmpeg 5.1 deprecates what
  # winedmo uses, and maintainer mode turns warnings into errors.
  run_logged configure ./configure --enable-archs=i386,x86_64 --enable-maintainer-mode --disable-tests \
    --without-oss --without-gphoto --without-sane \
    i386_CFLAGS="-O2" x86_64_CFLAGS="-O2" i386_LDFLAGS= x86_64_LDFLAGS= \
    CFLAGS="-O2 -Wno-error=deprecated-declarations"
  touch "$tree/.configured"
fi

step "build with $jobs jobs (two to four CPU-hours)"
# Wine's own headers first, or a parallel build may pick mingw's version of one of them.
run_logged make-include make -C include -j"$jobs"
run_logged make make -j"$jobs"
touch "$tree/.complete"
# `times` in a pipe or a substitution runs in a child process, which has waited for no one.
times >"$logs/times.log"
cpu=$(tail -n 1 "$logs/times.log")
step "done in $(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s (CPU time of the steps, user and system: $cpu)"
echo "$src"
