#!/usr/bin/env bash
# One walk of Ostrel.exe as its user takes it (test only), out of process under wine64 and Xvfb:
#   walk.sh BIN_DIR WORK_DIR WALK CAMERA_TYPE "FORMATS" [colour|grey]
# BIN_DIR holds Ostrel.exe, its DLLs, vcam_setup.exe and userdrive.exe; WORK_DIR is the walk's
# own, where its Wine prefix (a copy of the tests' base prefix), screenshots and log go. The
# virtual camera poses as the camera type with the formats; the program is driven only through
# what a person has: menu commands, keys, clicks, the window's size, and read back through what a
# person sees: window texts, the status bar, screenshots and the files written.
#
# Walks: preview, still, every_item, bayer_page, unplug, exit_wine_tee, record, record_exit, record_devices,
# unplug_record (the functions walk_<name> below).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
work=$2
walk=$3
camera=$4
formats=$5
look=${6:-colour}
root=$(cd "$here/../../.." && pwd)

mkdir -p "$work"
work=$(cd "$work" && pwd)
rm -rf "$work/shots"
mkdir -p "$work/shots"
# A display of the walk's own (the first free one from OSTREL_USER_DISPLAY_BASE, 300 unless set),
# so walks run side by side without one's windows in another's screenshots or focus. A display
# that answers is taken too: a run in a chroot has a /tmp of its own but shares the abstract
# sockets that X clients try first, so its lock files say nothing of the host's displays.
xvfb_pid=
(
  flock 8
  n=${OSTREL_USER_DISPLAY_BASE:-300}
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || xdpyinfo -display ":$n" >/dev/null 2>&1; do
    n=$((n + 1))
  done
  setsid Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 8>&- &
  echo "$n $!" >"$work/display"
  for _ in $(seq 1 50); do xdpyinfo -display ":$n" >/dev/null 2>&1 && break; sleep 0.1; done
) 8>/tmp/.ostrel-user-display.lock
read -r display_number xvfb_pid <"$work/display"
export OSTREL_TEST_DISPLAY=:$display_number
export OSTREL_WINEPREFIX=$work/prefix
. "$root/testing/wine/wine-env.sh"

fail() {
  echo "FAIL: $*"
  echo "-- popups:"; drive popups 2>/dev/null
  echo "-- status bar:"; drive status 2>/dev/null
  import -display "$DISPLAY" -window root "$work/shots/failure.png" 2>/dev/null && echo "screenshot: $work/shots/failure.png"
  exit 1
}
note() { echo "[$(date +%T.%N | cut -c1-12)] $*"; }

# The first format of the list: its fourcc and size, as the status bar and the stills show them.
first=${formats%%;*}
read -r fourcc size _ <<<"$first"
width=${size%x*}
height=${size#*x}
device_path=$(printf '\\\\?\\usb#vid_2e7c&pid_%04x#7&1a2b3c4d&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global' $((0xC000 + camera)))

drive() { "$OSTREL_WINE64" "$bin/userdrive.exe" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
value() { sed -n "s/^$1=//p"; }

# Polls `condition` (a command) every 0.2 s for at most `seconds`.
within() {
  local seconds=$1; shift
  local end=$((SECONDS + seconds))
  while :; do
    "$@" && return 0
    [ $SECONDS -ge $end ] && return 1
    sleep 0.2
  done
}

app_pid=
watchdog_pid=
cleanup() {
  [ -n "$watchdog_pid" ] && kill "$watchdog_pid" 2>/dev/null
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null
  "$WINESERVER" -k >/dev/null 2>&1
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
# The walk ends itself before CTest would kill it, so nothing it started outlives it.
budget=${OSTREL_USER_WALK_SECONDS:-420}
trap 'trap - TERM; echo "FAIL: the walk took longer than $budget s"; exit 1' TERM
(sleep "$budget"; kill -TERM $$) >/dev/null 2>&1 &
watchdog_pid=$!

prepare_prefix() {
  ostrel_wine_stop
  rm -rf "$OSTREL_WINEPREFIX"
  # A copy of the booted prefix (ostrel_copy_prefix: the system folders hard-linked).
  if [ -f "$OSTREL_BASE_PREFIX/$ostrel_prefix_ready" ]; then
    ostrel_copy_prefix "$OSTREL_BASE_PREFIX" "$OSTREL_WINEPREFIX" || rm -rf "$OSTREL_WINEPREFIX"
  fi
  ostrel_wine_ensure
  # The cameras' users run Windows 10 (on Wine's Windows 7 the program offers no recording).
  "$OSTREL_WINE64" winecfg /v win10 </dev/null >/dev/null 2>&1
  "$OSTREL_WINE64" "$bin/vcam_setup.exe" servers </dev/null >"$work/setup.log" 2>&1 || fail "registering the filters: $(cat "$work/setup.log")"
  if [ "$walk" = exit_wine_tee ] || [ -n "${OSTREL_USER_WINE_SMART_TEE:-}" ]; then
    # Wine's own Smart Tee back in place of the stand-in: it waits for a preview buffer inside its
    # lock, so a stalled preview can wedge the graph's stop.
    "$OSTREL_WINE64" regsvr32 /s qcap.dll </dev/null >/dev/null 2>&1
  fi
  case $walk in
    record|record_devices|every_item)
      # One camera and microphones: the Devices menu holds both kinds of items.
      local microphones=5
      [ "$walk" = every_item ] && microphones=1
      "$OSTREL_WINE64" "$bin/vcam_setup.exe" microphones $microphones </dev/null >>"$work/setup.log" 2>&1 ||
        fail "listing the virtual microphones: $(cat "$work/setup.log")" ;;
  esac
  make_fixtures
  camera_on
  # Wine links the desktop folder (the still folder) to the home folder: the walk's stills go to a
  # folder of its own. Only the link goes, never what it points to.
  desktop=$OSTREL_WINEPREFIX/drive_c/users/$(id -un)/Desktop
  if [ -L "$desktop" ]; then rm -f "$desktop"; fi
  mkdir -p "$desktop"
}

# An H.264 camera streams a moving picture: a stream made here, as the camera sends it.
fixtures=()
make_fixtures() {
  case $formats in *H264*) ;; *) return 0 ;; esac
  bash "$root/testing/vcam_setup/camera-h264.sh" "$width" "$height" "$work/camera.h264" ||
    fail "could not make the camera's H.264 stream"
  fixtures=("H264=Z:$work/camera.h264")
}

camera_on() {
  "$OSTREL_WINE64" "$bin/vcam_setup.exe" camera on "$camera" "$formats" "${fixtures[@]}" </dev/null >>"$work/setup.log" 2>&1 ||
    fail "registering the virtual camera as type $camera ($formats): $(cat "$work/setup.log")"
}
camera_off() { "$OSTREL_WINE64" "$bin/vcam_setup.exe" camera off </dev/null >>"$work/setup.log" 2>&1; }

# The program's log holds its own trace lines (OutputDebugString, Wine's seh channel), each with
# Wine's time stamp: seconds of the system's uptime, as /proc/uptime gives them.
start_program() {
  (cd "$bin" && WINEDEBUG=${OSTREL_WINEDEBUG:-+timestamp,warn+seh} exec "$OSTREL_WINE64" "$bin/Ostrel.exe" </dev/null \
     >"$work/program.log" 2>&1) &
  app_pid=$!
  note "Ostrel.exe started"
  within 30 window_up || fail "no main window within 30 s"
  note "main window: $(drive window | value title)"
}
window_up() { drive window >/dev/null; }
alive() { kill -0 "$app_pid" 2>/dev/null; }

status_part() { drive status | value "part$1"; }

# The status bar shows the camera's format and size and a frame rate above zero.
last_status=
previewing() {
  local status
  status=$(drive status)
  last_status=$(value part0 <<<"$status")" / "$(value part1 <<<"$status")
  [ "$(value part0 <<<"$status")" = "Format : $fourcc Resolution : ${width}x$height" ] || return 1
  local rate
  rate=$(value part1 <<<"$status" | sed -n 's/^FrameRate: \([0-9.]*\) fps$/\1/p')
  [ -n "$rate" ] && awk -v r="$rate" 'BEGIN { exit !(r > 0) }'
}

# A screenshot of the main window's client area above the status bar, as a PPM.
shot() {
  local name=$1 info x y w h bar
  info=$(drive window)
  read -r x y w h <<<"$(value client <<<"$info")"
  bar=$(value statusbar <<<"$info")
  h=$((h - bar))
  import -display "$DISPLAY" -window root -crop "${w}x${h}+${x}+${y}" +repage "$work/shots/$name.png" 2>/dev/null &&
    convert "$work/shots/$name.png" -scale 25% "$work/shots/$name.ppm"
}

check_preview() {
  within 30 previewing || fail "the status bar does not show \"Format : $fourcc Resolution : ${width}x$height\" and a frame rate"
  note "status bar: $last_status"
  # The first frames may take a moment to be drawn on a busy machine: a few looks, a second apart.
  local tries
  for tries in 1 2 3 4 5 6; do
    shot preview1 || fail "no screenshot"
    python3 "$here/pixels.py" picture "$work/shots/preview1.ppm" "$look" && break
    [ "$tries" = 6 ] && fail "the preview does not show the camera's picture ($work/shots/preview1.png)"
    sleep 1
  done
  # The moving block may sit where a filled window crops the picture: a few looks before giving up.
  # A look of another size than the first means the window was still taking its new size (a
  # maximise on a busy machine): that look becomes the one the next are compared with.
  local look_again resized=0 status
  for look_again in 2 3 4 5 6; do
    sleep 0.5
    shot "preview$look_again" || fail "no screenshot"
    status=0
    python3 "$here/pixels.py" moves "$work/shots/preview1.ppm" "$work/shots/preview$look_again.ppm" || status=$?
    [ "$status" = 0 ] && return 0
    if [ "$status" = 3 ] && [ "$resized" -lt 2 ]; then
      resized=$((resized + 1))
      cp "$work/shots/preview$look_again.ppm" "$work/shots/preview1.ppm"
      cp "$work/shots/preview$look_again.png" "$work/shots/preview1.png"
    elif [ "$look_again" -ge $((4 + resized)) ]; then
      break
    fi
  done
  fail "the preview does not move ($work/shots/preview1.png to preview$look_again.png)"
}

no_popups() { [ -z "$(drive popups)" ]; }
has_popups() { [ -n "$(drive popups)" ]; }

# File > Exit ends the process within a few seconds.
exit_program() {
  local sent
  sent=$(cut -d' ' -f1 /proc/uptime)
  drive command 105 >/dev/null  # IDM_EXIT
  local end=$((SECONDS + 8))
  while alive; do
    [ $SECONDS -ge $end ] && fail "the process did not end within 8 s of File > Exit (sent at uptime $sent s); the program's last lines:
$(grep -E '^[0-9]+\.[0-9]{3}:' "$work/program.log" | grep -v ':dispatch_exception ' | tail -n 20)"
    sleep 0.2
  done
  app_pid=
  note "the process ended"
}

# --- the walks ---

# Start, the camera previews, the Extension Unit opens and closes, the window is resized and
# maximised with the picture following, exit.
walk_preview() {
  check_preview
  drive command 10151 >/dev/null  # ID_XU_EXTENSIONUNIT
  within 15 has_popups
  local popups
  popups=$(drive popups)
  note "Extension Unit: ${popups:-(no window)}"
  [ -n "$popups" ] || fail "the Extension Unit command opened no window"
  drive close-popups || fail "the Extension Unit's windows do not close"
  within 5 no_popups || fail "a window stays open after closing the Extension Unit"
  alive || fail "the program died closing the Extension Unit"
  drive resize 800 640 >/dev/null
  sleep 1
  check_preview
  drive maximize >/dev/null
  sleep 1
  [ "$(drive window | value zoomed)" = 1 ] || fail "the window is not maximised"
  check_preview
  exit_program
}

still_count() { find "$desktop" -maxdepth 2 -type f | wc -l; }
still_shown() { status_part 2 | grep -q '^Still Captured in [0-9.]* s$'; }

# One still from the Capture menu and one from the Enter key: each a file in the still folder at the
# camera's size, each announced in the status bar.
walk_still() {
  check_preview
  local before=$(still_count) how
  for how in menu key; do
    if [ $how = menu ]; then drive command 32777 >/dev/null; else drive key 13 >/dev/null; fi  # ID_CAPTURE_GETSTILL, VK_RETURN
    within 10 still_shown || fail "no \"Still Captured in ... s\" in the status bar after a still by $how"
    within 5 test "$(still_count)" -gt "$before" || fail "no still file after a still by $how"
    local file
    file=$(find "$desktop" -maxdepth 2 -type f -newer "$work/setup.log" -printf '%T@ %p\n' | sort -n | tail -n 1 | cut -d' ' -f2-)
    local dims
    if [ "${file##*.}" = raw ]; then
      # The sensor's own bytes: one frame of the format at the camera's size.
      local bytes per_pixel=2
      case $fourcc in BY8|Y8) per_pixel=1 ;; esac
      bytes=$(stat -c %s "$file")
      note "still by $how: $(basename "$file") ($bytes bytes)"
      [ "$bytes" = $((width * height * per_pixel)) ] || fail "the raw still $file holds $bytes bytes, not one $fourcc frame of $width x $height"
    else
      dims=$(identify -format '%w %h' "$file" 2>/dev/null)
      note "still by $how: $(basename "$file") ($dims)"
      [ "$dims" = "$width $height" ] || fail "the still $file reads as '$dims', not $width x $height"
    fi
    before=$(still_count)
    touch "$work/setup.log"
    sleep 3.5  # the status text of one still goes before the next is looked for
  done
  exit_program
}

# The menus as the opened menu bar shows them: "MENU|POSITION|ID|FLAGS|TEXT" each, separators apart.
menu_items() { drive menus | value item | awk -F'|' '$3 != 0'; }
flags_of() { awk -F'|' -v id="$1" '$3 == id { print $4; exit }' <<<"$2"; }
checked() { case $1 in *checked*) return 0 ;; esac; return 1; }

# One click on a menu item as `userdrive try` makes it: what it opened is closed again, and the
# program neither dies nor hangs. Its text and what opened go to the log; the menus as they are
# afterwards to $work/menus.log.
clicked_ids=" "
click_item() {
  local id=$1 text=$2
  drive try "$id" 600 menus >"$work/try.log"
  local tried=$?
  clicked_ids+="$id "
  alive || fail "the program died on the menu item \"$text\" ($id)"
  grep -aq '^hung=1' "$work/try.log" && fail "the program hangs after the menu item \"$text\" ($id)"
  local opened
  opened=$(grep -a '^popup=' "$work/try.log" | sed 's/^popup=//' | tr '\n' ' ')
  note "\"$text\" ($id): ${opened:-nothing opened}"
  [ $tried = 0 ] || fail "the menu item \"$text\" ($id): $(tr '\n' ' ' <"$work/try.log")"
  value item <"$work/try.log" | awk -F'|' '$3 != 0' >"$work/menus.log"
}

# Recording > Record: the recording runs (Recording > Stop ends it) or the program says why it
# cannot; either way the recording's state ends (the walk's last look sees the preview back).
recording_on() { [ "$(flags_of 32820 "$(menu_items)")" = enabled ]; }
record_item() {
  drive command 32815 >/dev/null  # ID_RECORDING_START
  clicked_ids+="32815 "
  local end=$((SECONDS + 40)) ran=
  while :; do
    alive || fail "the program died on Recording > Record"
    has_popups && break
    if recording_on; then
      sleep 2
      has_popups && break
      ran=1
      break
    fi
    [ $SECONDS -ge $end ] && fail "Recording > Record: no recording and no message within 40 s"
    sleep 0.5
  done
  if [ -n "$ran" ]; then
    note "\"Record\": recording; Recording > Stop"
    click_item 32820 Stop
  else
    note "\"Record\": $(drive popups | sed 's/^popup=//' | tr '\n' ' ')"
    drive close-popups >/dev/null || fail "the message after Recording > Record does not close: $(drive popups)"
  fi
  within 10 no_popups || fail "a window stays open after the recording: $(drive popups)"
  within 15 eval '! recording_on' || fail "Recording > Stop stays enabled after the recording"
}

# Every item of every menu, as the opened menu bar shows it with the camera selected, clicked once:
# the program never dies or hangs, every window an item opens closes, and the preview runs on
# afterwards. An item that sets or clears its check mark is clicked a second time to leave it as
# it was; while it is set, the items it enabled are clicked too. Greyed items take no click (a
# person cannot click them). File > Exit ends the program: it comes last.
walk_every_item() {
  check_preview
  local items
  items=$(menu_items)
  [ -n "$items" ] || fail "no menu items read"
  note "menus: $(awk -F'|' '{ printf "%s[%s] ", $5, $4 }' <<<"$items")"
  local menu position id flags text greyed=()
  while IFS='|' read -r -u 3 menu position id flags text; do
    case $flags in grayed*) greyed+=("$text"); continue ;; esac
    case $id in
      105) continue ;;  # IDM_EXIT, last
      32815) record_item; continue ;;  # ID_RECORDING_START
    esac
    [[ $clicked_ids == *" $id "* ]] && continue
    click_item "$id" "$text"
    local now
    now=$(cat "$work/menus.log")
    checked "$flags" && checked "$(flags_of "$id" "$now")" && continue
    ! checked "$flags" && ! checked "$(flags_of "$id" "$now")" && continue
    # A check mark set or cleared: first what that enabled, then the item again.
    local other_id other_flags other_text
    while IFS='|' read -r -u 4 _ _ other_id other_flags other_text; do
      [ "$other_flags" = enabled ] || continue
      case $(flags_of "$other_id" "$items") in grayed*) ;; *) continue ;; esac
      [ "$other_id" = 32820 ] && continue  # Recording > Stop belongs to a recording
      click_item "$other_id" "$other_text (enabled by \"$text\")"
    done 4<<<"$now"
    click_item "$id" "$text (again)"
    [ "$(flags_of "$id" "$(cat "$work/menus.log")")" = "$flags" ] || fail "\"$text\" is not as before after a second click"
  done 3<<<"$items"
  note "greyed, not clicked: ${greyed[*]:-none}"
  within 10 no_popups || fail "a window stays open after the menu items: $(drive popups)"
  check_preview
  [ "$(flags_of 105 "$items")" = enabled ] || fail "File > Exit is not offered"
  exit_program
}

# The Bayer camera's page reads the picture as the person sets it: its pixel order changed from the
# camera's GR to GB (which exchanges red and blue) shows in the preview at once, and Cancel puts the
# filter back as it was. (Wine's property frame applies no page on OK, so OK here leaves the page
# as Cancel does: the applied values' way is the in-process tests'.)
turned() { python3 "$here/pixels.py" swapped "$work/shots/page_before.ppm" "$work/shots/$1.ppm" >"$work/pixels.log"; }
turned_in() { shot "$1" && turned "$1"; }
walk_bayer_page() {
  check_preview
  shot page_before || fail "no screenshot"
  drive command 10150 >/dev/null  # ID_OPTIONS_BY8PROPPAGE
  within 10 has_popups || fail "Options > Bayer Property Page opened no window"
  note "page: $(drive popups | sed 's/^popup=//' | tr '\n' ' ')"
  drive press GB >/dev/null || fail "the page has no \"GB\" pixel order"
  within 8 turned_in page_gb || fail "the preview does not follow the page's pixel order GB: $(cat "$work/pixels.log")"
  note "pixel order GB: $(cat "$work/pixels.log")"
  drive press Cancel >/dev/null || fail "the page's frame has no Cancel button"
  within 10 no_popups || fail "the page stays open after Cancel: $(drive popups)"
  alive || fail "the program died closing the Bayer page"
  within 8 eval '! turned_in page_cancel' || fail "the preview keeps the page's pixel order after Cancel: $(cat "$work/pixels.log")"
  note "after Cancel: $(cat "$work/pixels.log")"
  check_preview
  exit_program
}

# The camera is unplugged during the preview (its device broadcast, the camera gone from the
# system), then plugged in again: the program says so, keeps running and previews again.
walk_unplug() {
  check_preview
  unplug
  no_camera_shown
  drive close-popups >/dev/null
  replug
  exit_program
}

# The camera leaves the system and its removal is broadcast: the program keeps running and shows
# no format of a camera that is gone.
unplug() {
  camera_off
  drive device removal "$device_path" >/dev/null || fail "the removal broadcast was not delivered"
  sleep 1.5
  alive || fail "the program died when the camera was unplugged"
}
no_camera_shown() {
  local status0
  status0=$(status_part 0)
  note "after unplugging: popups '$(drive popups)' status '${status0}'"
  [ -z "$status0" ] || fail "the status bar still shows '$status0' with the camera unplugged"
}

# The camera comes back and its arrival is broadcast: it previews again.
replug() {
  camera_on
  drive device arrival "$device_path" >/dev/null || fail "the arrival broadcast was not delivered"
  check_preview
}

# The program closes within a few seconds whatever its graph does (here with Wine's Smart Tee).
walk_exit_wine_tee() {
  sleep 4
  alive || fail "the program died"
  exit_program
}

# --- recording ---

# The recording's overlays on the main window ("X Y W H" each); the stop button is the one that
# is not the 200 x 60 elapsed time.
overlays() { drive overlays | value overlay; }
stop_button() { overlays | awk '$3 != 200 || $4 != 60' | head -n 1; }
recording_shown() { [ -n "$(stop_button)" ]; }
recording_gone() { [ -z "$(overlays)" ]; }
newest_avi() { find "$desktop" -maxdepth 1 -name '*.avi' -printf '%T@ %p\n' | sort -n | tail -n 1 | cut -d' ' -f2-; }

# The Devices menu's items as the menu bar shows them: "POSITION|ID|STATE|TEXT" each.
devices_menu() { drive menus | value item | sed -n 's/^1|//p'; }

start_recording() {
  drive command 32815 >/dev/null  # ID_RECORDING_START
  within 20 recording_shown || fail "no stop button on the window within 20 s of Recording > Record"
  note "recording; overlays: $(overlays | tr '\n' ',')"
}

# The AVI as another program reads it back: finished (its index names every frame it holds, its
# header has the file's size), one H.264 stream of at least so many packets, the first a key
# frame, and every packet decodes.
check_avi() {
  local file=$1 at_least=$2
  [ -s "$file" ] || fail "no AVI file in the video folder"
  local whole streams read first errors
  whole=$(python3 "$here/avi.py" "$file") || fail "$file is not a finished AVI file: $whole"
  streams=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$file" 2>&1)
  [ "$streams" = h264 ] || fail "$file: streams '$streams' (want one h264 stream)"
  read=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$file" 2>&1)
  first=$(ffprobe -v error -select_streams v:0 -read_intervals '%+#1' -show_entries packet=flags -of csv=p=0 "$file" 2>&1)
  errors=$(ffmpeg -v error -i "$file" -f null - 2>&1 | head -n 3)
  note "AVI $(basename "$file"): $whole, $read packets read, first packet '$first'"
  [ "$read" -ge "$at_least" ] 2>/dev/null || fail "$file: $read packets (want at least $at_least)"
  case $first in K*) ;; *) fail "$file: the first packet is not a key frame ('$first')" ;; esac
  [ -z "$errors" ] || fail "$file does not decode: $errors"
}

# Record to AVI, resize the window during the recording (the picture and the overlays follow),
# stop with a click on the stop button, and the file holds the recording; the preview comes back.
walk_record() {
  check_preview
  local devices
  devices=$(devices_menu)
  note "Devices menu: $(tr '\n' ';' <<<"$devices")"
  grep -q '|enabled' <<<"$devices" || fail "no enabled item in the Devices menu: $devices"
  drive resize 1000 760 >/dev/null
  sleep 1
  start_recording
  local x y w h
  read -r x y w h <<<"$(stop_button)"
  sleep 2
  # A smaller window: the overlays move with the picture and stay on it.
  drive resize 820 640 >/dev/null
  local moved=
  for _ in $(seq 1 20); do
    sleep 0.3
    [ "$(stop_button)" != "$x $y $w $h" ] && moved=1 && break
  done
  local cx cy cw ch bar
  read -r _ _ cw ch <<<"$(drive window | value client)"
  bar=$(drive window | value statusbar)
  read -r x y w h <<<"$(stop_button)"
  note "after the resize: client ${cw}x$ch, stop button at $x,$y"
  [ -n "$moved" ] || fail "the stop button did not follow the resized window (still at $x,$y)"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$cw" ] && [ $((y + h)) -le $((ch - bar)) ] ||
    fail "the stop button ($x,$y ${w}x$h) lies outside the picture area ${cw}x$((ch - bar))"
  # The recording's picture fills the resized window and moves.
  shot recording1 || fail "no screenshot"
  python3 "$here/pixels.py" picture "$work/shots/recording1.ppm" "$look" || fail "no picture during the recording ($work/shots/recording1.png)"
  sleep 2
  cx=$((x + w / 2)); cy=$((y + h / 2))
  drive click "$cx" "$cy" >/dev/null
  note "clicked the stop button at $cx,$cy"
  within 10 recording_gone || fail "the recording did not stop on a click on the stop button"
  check_preview
  check_avi "$(newest_avi)" 45
  same_devices "$devices"
  exit_program
}

# After a recording every Devices item is as it was before (enabled or greyed, checked or not).
same_devices() {
  local after
  after=$(devices_menu)
  [ "$after" = "$1" ] || fail "the Devices menu differs after the recording: before '$(tr '\n' ';' <<<"$1")', after '$(tr '\n' ';' <<<"$after")'"
}

# A recording that cannot run here (a camera that streams no H.264: Wine has no recorder for it)
# fails with a message; closed, the preview comes back and the Devices menu is as before.
walk_record_devices() {
  check_preview
  local devices
  devices=$(devices_menu)
  note "Devices menu: $(tr '\n' ';' <<<"$devices")"
  grep -q '|enabled' <<<"$devices" || fail "no enabled item in the Devices menu: $devices"
  drive command 32815 >/dev/null  # ID_RECORDING_START
  within 30 has_popups || fail "no message within 30 s of Recording > Record"
  note "message: $(drive popups)"
  drive close-popups >/dev/null || fail "the message does not close"
  within 10 no_popups || fail "a window stays open after closing the message: $(drive popups)"
  check_preview
  local after
  for _ in $(seq 1 10); do
    after=$(devices_menu)
    [ "$after" = "$devices" ] && break
    sleep 0.5
  done
  same_devices "$devices"
  exit_program
}

# Closing the program during a recording finishes the AVI.
walk_record_exit() {
  check_preview
  start_recording
  sleep 4
  exit_program
  check_avi "$(newest_avi)" 45
}

# The camera is unplugged during a recording: the program says the recording failed, keeps
# running, and the AVI holds what was recorded; plugged in again, it previews.
walk_unplug_record() {
  check_preview
  start_recording
  sleep 3
  unplug
  within 10 has_popups || fail "no message after the camera was unplugged during a recording"
  local message
  message=$(drive popups)
  note "message: $message"
  grep -q 'VideoRecording Error' <<<"$message" || fail "the message is not the recording's error: '$message'"
  drive close-popups >/dev/null || fail "the message does not close"
  within 5 no_popups || fail "a window stays open after closing the message: $(drive popups)"
  within 5 recording_gone || fail "the recording's overlays stay after the camera was unplugged"
  no_camera_shown
  check_avi "$(newest_avi)" 20
  replug
  exit_program
}

note "walk $walk: camera type $camera, formats '$formats'"
start=$SECONDS
prepare_prefix
note "prefix ready"
start_program
"walk_$walk"
note "walk $walk passed in $((SECONDS - start)) s"
# The server first: once its prefix is gone it can no longer be asked to end, and it would go on
# running, its services with it, beside every later test.
ostrel_wine_stop
rm -rf "$OSTREL_WINEPREFIX"
exit 0
