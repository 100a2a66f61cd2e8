#!/usr/bin/env bash
# Tries the README's two commands as a new user would, on a machine that has never seen the
# project: a minimal Debian 12 root made with debootstrap (from the mirror the machine's own apt
# sources name), a clone of HEAD in it, an empty environment as a new login has it (no LANG), and
# then the run command (it must show the "Ostrel" window with a moving picture) and the test
# command. Prints each phase's time; the last line says PASS or FAIL.
#
# Usage: bash scripts/clean-room.sh [--keep]
#   --keep   keep the debootstrapped root for the next run (each run still works in a fresh copy
#            of it, so the project's packages are never there when a run starts)
# Needs root (debootstrap, chroot, mounts). Works in $OSTREL_CACHE/clean-room, outside the clone;
# the logs and the run command's screenshots stay there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
keep=0
for arg in "$@"; do
  case "$arg" in
    --keep) keep=1 ;;
    *) echo "usage: bash scripts/clean-room.sh [--keep]" >&2; exit 2 ;;
  esac
done
[ "$(id -u)" = 0 ] || { echo "clean-room: needs root (debootstrap, chroot and mounts)" >&2; exit 2; }

cache=${OSTREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ostrel}
work=$cache/clean-room
base=$work/base   # what debootstrap made, kept with --keep
root=$work/root   # this run's copy
logs=$work/logs
suite=bookworm
result="FAIL"
started=$SECONDS
phase_started=$SECONDS
phase() { echo "== clean-room: $* (${SECONDS}s)"; phase_started=$SECONDS; }
took() { echo "   $1 took $(( SECONDS - phase_started ))s"; }
fail() { echo "clean-room: $*" >&2; exit 1; }

mounted_below() { awk -v r="$1" '$2 == r || index($2, r "/") == 1 { print $2 }' /proc/mounts | sort -r; }

# Ends whatever still runs inside the root (Xvfb, the wineserver, the program), then unmounts.
# Nothing is deleted while anything is still mounted below the root.
cleanup() {
  local status=$? pid dir
  set +e
  if [ -d "$root" ]; then
    for dir in $(find /proc -mindepth 2 -maxdepth 2 -name root \( -lname "$root" -o -lname "$root/*" \) 2>/dev/null); do
      pid=${dir#/proc/}; kill -9 "${pid%/root}" 2>/dev/null
    done
    sleep 1
    for dir in $(mounted_below "$root"); do umount "$dir" 2>/dev/null || umount -l "$dir"; done
    if [ -z "$(mounted_below "$root")" ]; then
      rm -rf "$root"
    else
      echo "clean-room: still mounted below $root, left in place:" $(mounted_below "$root") >&2
    fi
  fi
  if [ "$keep" != 1 ] && [ -z "$(mounted_below "$base")" ]; then rm -rf "$base"; fi
  echo "clean-room: total $(( SECONDS - started ))s"
  [ "$status" = 0 ] || result="FAIL"
  echo "clean-room: $result"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

mkdir -p "$work" "$logs"
[ -z "$(mounted_below "$root")" ] || fail "something is still mounted below $root from an earlier run"
rm -rf "$root"

phase "Debian 12 root"
if [ ! -f "$base/.ostrel-base" ]; then
  command -v debootstrap >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
  . "$here/lib/debian-mirror.sh"
  mirror=$(ostrel_debian_mirror)
  rm -rf "$base"
  debootstrap --variant=minbase "$suite" "$base" "$mirror" >"$logs/debootstrap.log" 2>&1 ||
    { tail -n 20 "$logs/debootstrap.log"; fail "debootstrap failed (log: $logs/debootstrap.log)"; }
  touch "$base/.ostrel-base"
  took "debootstrap"
else
  echo "   reusing the root kept by --keep"
fi
cp -a "$base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"

# What Wine and Xvfb need: /proc, /sys, a /dev of its own (never the machine's, so nothing done
# inside can reach it), pseudo-terminals, and tmpfs on /dev/shm and /tmp.
mount -t proc proc "$root/proc"
mount -t sysfs -o ro sysfs "$root/sys"
mount -t tmpfs -o mode=755 dev "$root/dev"
for node in "null c 1 3" "zero c 1 5" "full c 1 7" "random c 1 8" "urandom c 1 9" "tty c 5 0"; do
  set -- $node
  mknod -m 666 "$root/dev/$1" "$2" "$3" "$4"
done
mkdir -p "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
ln -s /proc/self/fd "$root/dev/fd"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
mount -t tmpfs -o mode=1777 tmp "$root/tmp"

git -C "$top" clone -q "$top" "$root/root/ostrel"
echo "   clone of $(git -C "$top" rev-parse --short HEAD)$( [ -z "$(git -C "$top" status --porcelain)" ] || echo ' (uncommitted changes are not in it)')"

# An X server of the root's own: the machine's network namespace (and so its abstract X sockets)
# is shared, so the root must not take a display number that answers already.
display=
for n in $(seq 150 199); do
  if ! xdpyinfo -display ":$n" >/dev/null 2>&1 && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=:$n; break; fi
done
[ -n "$display" ] || fail "no free X display number"
# A new login: no LANG, nothing of this session's environment.
inside() {
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    OSTREL_TEST_DISPLAY="$display" /bin/bash -c "$1"
}

phase "run command (bash scripts/run.sh)"
inside 'cd /root/ostrel && exec setsid bash scripts/run.sh' </dev/null >"$logs/run.log" 2>&1 &
run_pid=$!
# A cold build on a busy machine can take long: wait as long as the run command keeps going.
for _ in $(seq 1 "${OSTREL_CLEAN_ROOM_BUILD_LIMIT:-14400}"); do
  grep -q "^Ostrel runs in the Wine prefix" "$logs/run.log" && break
  kill -0 "$run_pid" 2>/dev/null || { tail -n 40 "$logs/run.log"; fail "the run command ended before starting Ostrel (log: $logs/run.log)"; }
  sleep 1
done
grep -q "^Ostrel runs in the Wine prefix" "$logs/run.log" || fail "the run command did not start Ostrel within ${OSTREL_CLEAN_ROOM_BUILD_LIMIT:-14400} s"
took "installing and building"
phase "the Ostrel window"
# The window is up when a window named "Ostrel" shows; the picture moves when two screenshots a
# second apart differ and neither is one flat colour.
shot() { inside "import -display $display -window root /tmp/$1.png" && cp "$root/tmp/$1.png" "$work/$1.png"; }
moving=0
for _ in $(seq 1 90); do
  sleep 1
  kill -0 "$run_pid" 2>/dev/null || { tail -n 40 "$logs/run.log"; fail "Ostrel ended by itself (log: $logs/run.log)"; }
  inside "DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q '\"Ostrel\"'" || continue
  shot run-window-1 || continue
  sleep 1
  shot run-window-2 || continue
  differing=$(inside "compare -metric AE /tmp/run-window-1.png /tmp/run-window-2.png null: 2>&1" || true)
  spread=$(inside "convert /tmp/run-window-2.png -colorspace Gray -format '%[fx:standard_deviation]' info:" || echo 0)
  echo "   pixels changed in a second: $differing; grey spread: $spread"
  if [ "${differing%%.*}" -gt 500 ] 2>/dev/null && awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }'; then
    moving=1
    break
  fi
done
[ "$moving" = 1 ] || fail "no window named \"Ostrel\" with a moving picture within 90 s (screenshots: $work/run-window-*.png)"
echo "   the Ostrel window shows a moving picture (screenshots: $work/run-window-1.png, $work/run-window-2.png)"
took "the window check"
inside 'WINEPREFIX=/root/.cache/ostrel/wine64-run /usr/lib/wine/wineserver -k' || true
wait "$run_pid" 2>/dev/null || true

phase "test command (bash scripts/test.sh)"
if inside 'cd /root/ostrel && bash scripts/test.sh' </dev/null >"$logs/test.log" 2>&1; then
  tail -n 12 "$logs/test.log"
  took "the test command"
  result="PASS"
else
  tail -n 60 "$logs/test.log"
  took "the test command"
  fail "the test command failed (log: $logs/test.log)"
fi
