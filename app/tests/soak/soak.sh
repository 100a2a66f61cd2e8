#!/usr/bin/env bash
# Hours of use in minutes (test only): Ostrel.exe under wine64 and Xvfb with the virtual camera,
# driven round after round as a user who leaves it running all day, and checked for what would
# pile up or get lost:
#   soak.sh BIN_DIR WORK_DIR WALK CAMERA_TYPE "FORMATS" [colour|grey]
# Walks:
#   soak        stills during the preview, the camera deselected and selected again (its removal
#               broadcast while it stays plugged in), unplugged and plugged in (camera gone, removal,
#               camera back, arrival), the capture pin's page road (graph torn down and rebuilt; with
#               a camera of two formats, a change to the second and back),
#               and, with an H.264 camera, short AVI recordings stopped with the stop button;
#               after a warm-up round the program's handles, GDI and USER objects, windows and
#               private bytes must stay flat, and every unplug must leave no camera filter alive.
#               OSTREL_SOAK_SCALE=N runs N times the rounds (1 by default, a minute or two).
#   full_still  the still folder on a file system of a few megabytes: stills until it is full,
#               one clear box for each still that does not fit, every earlier still whole.
#   full_record the video folder on a file system of one megabyte and an H.264 camera: the AVI
#               recording runs until the disk is full and ends with the recording's failure box,
#               the preview goes on, and the cut file is finished (header and index) with every
#               frame written; with room again the next recording is whole. (Raw recordings go
#               through Media Foundation's source reader, which lists no camera under Wine: they
#               cannot run here.)
#   unplug_still  the camera pulled right after each of a few still requests: no crash, no camera
#               filter left, no still cut short, and plugged in again it previews and takes stills.
#
# The walks run inside the user walks' driver (../user/walk.sh), which prepares the prefix and
# display, starts the program and calls walk_<name>: the functions below are exported to it.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scale=${OSTREL_SOAK_SCALE:-1}
export OSTREL_SOAK_SCALE=$scale

# --- what the program holds ---

# "handles windows private keys" of the running program: the handles the system's handle list
# names for it other than registry keys, its windows (top-level and child), its private memory
# (the anonymous memory of the Wine process, in bytes), and its registry keys. Wine 8 answers 0
# to GetGuiResources and to another process's handle count and private bytes, so these stand for
# them; the GDI objects have no measure here (a GDI object that leaks per round shows only as
# memory). The registry keys are counted apart and not held flat: Wine 8's system device
# enumerator leaves two keys open for every listing of a category, however carefully its caller
# releases the enumerator, monikers and property bags, and the program lists the cameras a few
# times for every arrival and removal.
soak_figures() {
  local r anonymous
  r=$(drive resources)
  anonymous=$(awk '$1 == "Anonymous:" { print $2 * 1024 }' "/proc/$app_pid/smaps_rollup" 2>/dev/null)
  echo "$(($(value listed <<<"$r") - $(value keys <<<"$r"))) $(value windows <<<"$r") ${anonymous:--1} $(value keys <<<"$r")"
}
soak_live() { drive live-cameras | value live; }
soak_no_live_camera() { [ "$(soak_live)" = 0 ]; }
soak_unplugged() { [ -z "$(status_part 0)" ]; }

# Whether `now` stays within `margin` of `base`: the larger of a fixed count and a share (in
# percent) of the base.
soak_within() {
  local base=$1 now=$2 fixed=$3 percent=$4
  awk -v b="$base" -v n="$now" -v f="$fixed" -v p="$percent" \
    'BEGIN { m = b * p / 100; if (m < f) m = f; exit !(n <= b + m) }'
}

# The stills in the still folder (the recordings share it: the Desktop is both folders).
soak_still_files() { find "$desktop" -maxdepth 1 -type f ! -name '*.avi' "$@"; }
soak_still_count() { soak_still_files | wc -l; }
soak_more_stills() { [ "$(soak_still_count)" -gt "$1" ]; }
soak_still() {
  local before
  before=$(soak_still_count)
  drive command 32777 >/dev/null  # ID_CAPTURE_GETSTILL
  within 15 soak_more_stills "$before" || fail "still $stills: no file within 15 s"
  stills=$((stills + 1))
}

# The selected camera's removal broadcast while it stays plugged in: the program lets it go,
# lists the devices again and selects the one camera again.
soak_reselect() {
  drive device removal "$device_path" >/dev/null || fail "the removal broadcast was not delivered"
  within 30 previewing || fail "no preview after the camera was deselected and selected again ($last_status)"
  reselects=$((reselects + 1))
}

# Unplugged, with nothing of the camera left in the program, and plugged in again.
soak_unplug() {
  camera_off
  drive device removal "$device_path" >/dev/null || fail "the removal broadcast was not delivered"
  within 15 soak_unplugged || fail "the status bar keeps '$(status_part 0)' with the camera unplugged"
  within 10 soak_no_live_camera || fail "$(soak_live) camera filters alive after the camera was unplugged"
  [ -z "$(drive popups)" ] || fail "unplugging the previewing camera opened: $(drive popups)"
  camera_on
  drive device arrival "$device_path" >/dev/null || fail "the arrival broadcast was not delivered"
  within 30 previewing || fail "no preview after the camera was plugged in again ($last_status)"
  unplugs=$((unplugs + 1))
}

# The capture pin's page road: the graph is stopped and torn down for the page, then built and
# started again with the pin's format. A camera of two formats changes format there: its page
# offers the other one, OK takes it, and the preview runs in it; a second trip comes back. A
# camera of one format has its page left with Cancel.
soak_shows_format() {
  local status rate
  status=$(drive status)
  last_status=$(value part0 <<<"$status")" / "$(value part1 <<<"$status")
  [ "$(value part0 <<<"$status")" = "Format : $1 Resolution : $2" ] || return 1
  rate=$(value part1 <<<"$status" | sed -n 's/^FrameRate: \([0-9.]*\) fps$/\1/p')
  [ -n "$rate" ] && awk -v r="$rate" 'BEGIN { exit !(r > 0) }'
}
soak_change_format() {
  local fourcc_to size_to
  read -r fourcc_to size_to _ <<<"$1"
  drive command 32774 >/dev/null  # ID_OPTIONS_VIDEOCAPTUREPIN
  within 15 has_popups || fail "the capture pin's page did not open"
  drive press OK >/dev/null || fail "no OK button on the capture pin's page: $(drive popups)"
  within 10 no_popups || fail "the capture pin's page stays open after OK: $(drive popups)"
  within 30 soak_shows_format "$fourcc_to" "$size_to" ||
    fail "no preview in $fourcc_to $size_to after the capture pin's page ($last_status)"
  pages=$((pages + 1))
}
soak_pin_page() {
  local second=${formats#*;}
  if [ "$second" != "$formats" ] && [ -n "$second" ]; then
    soak_change_format "${second%%;*}"
    soak_change_format "$first"
    return
  fi
  drive command 32774 >/dev/null  # ID_OPTIONS_VIDEOCAPTUREPIN
  sleep 0.5
  drive close-popups >/dev/null
  within 30 previewing || fail "no preview after the capture pin's page ($last_status)"
  pages=$((pages + 1))
}

# A short AVI recording, started from the Recording menu and stopped with a click on the stop
# button: the preview comes back and the file is whole. The program builds two graphs for it (the
# recording's, and the preview's after the stop).
soak_click_stop() {
  local x y w h
  read -r x y w h <<<"$(stop_button)"
  [ -n "$h" ] || return 1
  drive click $((x + w / 2)) $((y + h / 2)) >/dev/null
}
soak_record() {
  start_recording
  sleep 1.5
  soak_click_stop || fail "recording $recordings: no stop button to click"
  within 15 recording_gone || fail "recording $recordings did not stop on a click on the stop button"
  within 30 previewing || fail "no preview after recording $recordings ($last_status)"
  local file
  file=$(newest_avi)
  python3 "$here/../user/avi.py" "$file" >/dev/null || fail "recording $recordings: $file is not a finished AVI file"
  recordings=$((recordings + 1))
  graphs=$((graphs + 2))
}

# One round: four stills, the camera deselected and selected twice, unplugged and plugged in
# once, the capture pin's page road once; with an H.264 camera a recording, and in longer soaks a
# second one every other round (thirty in the twenty rounds of OSTREL_SOAK_SCALE=10; three with
# the warm-up's at the test run's size). Each step's seconds go into `steps`.
soak_round() {
  local step at record=
  steps=
  case $formats in *H264*)
    record=soak_record
    if [ "$OSTREL_SOAK_SCALE" -gt 1 ] && [ $((round % 2)) = 0 ] && [ "$round" -gt 0 ]; then
      record="soak_record soak_record"
    fi ;;
  esac
  for step in soak_still soak_still soak_reselect soak_still soak_still soak_reselect soak_unplug soak_pin_page $record; do
    at=$SECONDS
    $step
    steps="$steps ${step#soak_}:$((SECONDS - at))"
  done
  alive || fail "the program died in round $round"
  [ -z "$(drive popups)" ] || fail "round $round left open: $(drive popups)"
}

walk_soak() {
  check_preview
  stills=0 reselects=0 unplugs=0 pages=0 recordings=0 graphs=0
  local rounds=$((2 * OSTREL_SOAK_SCALE)) round start_figures end_figures steps
  # The warm-up: every road once, so what the program and Wine create on first use (COM
  # apartments, worker threads, font and class caches) is there before the first count.
  round=0
  soak_round
  note "warm-up round (seconds a step):$steps"
  sleep 2
  start_figures=$(soak_figures)
  local start_graphs=$((reselects + unplugs + graphs))
  echo "round handles windows private keys seconds" >"$work/figures.txt"
  echo "0 $start_figures" >>"$work/figures.txt"
  note "after the warm-up: handles windows private keys = $start_figures"
  local started=$SECONDS at
  for round in $(seq 1 $rounds); do
    at=$SECONDS
    soak_round
    echo "$round $(soak_figures) $((SECONDS - at))" >>"$work/figures.txt"
  done
  sleep 2
  end_figures=$(soak_figures)
  note "after $rounds rounds ($((SECONDS - started)) s; $stills stills, $reselects reselections, $unplugs unplugs," \
       "$pages capture-pin page roads (format changes with two formats), $recordings recordings): handles windows private keys = $end_figures"
  # Every still is a whole picture at the camera's size.
  local file dims bad=0
  while IFS= read -r -d '' file; do
    dims=$(identify -format '%w %h' "$file" 2>/dev/null)
    [ "$dims" = "$width $height" ] || { echo "unreadable still: $file ($dims)"; bad=$((bad + 1)); }
  done < <(soak_still_files -print0)
  [ "$bad" = 0 ] || fail "$bad of $(soak_still_count) stills are not whole $width x $height pictures"
  [ "$(soak_still_count)" = "$stills" ] || fail "$(soak_still_count) still files for $stills stills"
  local avis
  avis=$(find "$desktop" -maxdepth 1 -name '*.avi' | wc -l)
  [ "$avis" = "$recordings" ] || fail "$avis AVI files for $recordings recordings"
  # Flat: what a round takes it gives back. The margins hold what Wine creates and frees on its own
  # schedule (thread-pool and graph worker threads with their events, the wineserver's lazily
  # opened objects; a few handles and a few megabytes of heap), and are below what one object for
  # every still, selection or unplug adds up to over the rounds. Wine 8's filter graph keeps one
  # event open after its last release, so every selection (a new graph) may leave one handle more.
  graphs=$((reselects + unplugs + graphs - start_graphs))
  local names=(handles windows private) fixed=($((8 + graphs)) 4 12000000) i
  read -r -a a <<<"$start_figures"
  read -r -a b <<<"$end_figures"
  note "allowed: handles +${fixed[0]} ($graphs new graphs), windows +${fixed[1]}, private +${fixed[2]} bytes (or 5%);" \
       "registry keys (not held) $((b[3] - a[3])) more"
  for i in 0 1 2; do
    [ "${a[$i]}" -gt 0 ] || fail "no count of the program's ${names[$i]} (${a[$i]})"
    soak_within "${a[$i]}" "${b[$i]}" "${fixed[$i]}" 5 ||
      fail "${names[$i]} grew from ${a[$i]} to ${b[$i]} over $rounds rounds (figures: $work/figures.txt)"
  done
  exit_program
}

# --- the still folder on a small file system ---

full_still_unmount() { if mountpoint -q "$desktop"; then umount "$desktop"; fi; }
whole_stills() { find "$desktop" -maxdepth 1 -type f -size "$1"c | wc -l; }
# A still request has its answer: one more whole still, or a box.
full_still_settled() { [ "$(whole_stills "$1")" -gt "$2" ] || has_popups; }

walk_full_still() {
  check_preview
  # A file system of its own for the still folder: a few stills fit, the next one does not.
  if ! mount -t tmpfs -o size=3m ostrel-stills "$desktop" 2>"$work/mount.log"; then
    note "SKIP: no file system of its own for the still folder: $(cat "$work/mount.log")"
    exit_program
    exit 77
  fi
  trap 'full_still_unmount; cleanup' EXIT
  local bytes=$((54 + width * height * 3)) whole=0 tries failed=0 boxes=0
  for tries in $(seq 1 12); do
    local popups
    drive command 32777 >/dev/null  # ID_CAPTURE_GETSTILL
    within 15 full_still_settled "$bytes" "$whole" || fail "still $tries: neither a whole file nor a box within 15 s"
    sleep 1
    popups=$(drive popups)
    if [ -n "$popups" ]; then
      note "still $tries: $popups"
      grep -q '^popup=#32770|Image Capture|Sorry image cannot be captured$' <<<"$popups" ||
        fail "still $tries: not the still's failure box: $popups"
      [ "$(wc -l <<<"$popups")" = 1 ] || fail "still $tries: more than one box: $popups"
      drive close-popups >/dev/null
      sleep 3
      [ -z "$(drive popups)" ] || fail "still $tries: another box after the first was closed: $(drive popups)"
      boxes=$((boxes + 1))
      failed=1
      break
    fi
    whole=$((whole + 1))
    note "still $tries written ($(df -k --output=avail "$desktop" | tail -n 1) kB left)"
  done
  [ "$failed" = 1 ] || fail "12 stills of $bytes bytes fit a 3 MB file system"
  [ "$whole" -ge 1 ] || fail "no still fit before the file system was full"
  # Every still written before the disk filled is whole and readable.
  local file dims intact=0
  while IFS= read -r -d '' file; do
    [ "$(stat -c %s "$file")" = "$bytes" ] || continue
    dims=$(identify -format '%w %h' "$file" 2>/dev/null)
    [ "$dims" = "$width $height" ] || fail "the still $file written before the disk filled reads as '$dims'"
    intact=$((intact + 1))
  done < <(find "$desktop" -maxdepth 1 -type f -print0)
  [ "$intact" = "$whole" ] || fail "$intact whole stills on disk, $whole were written"
  # The program goes on: space again, and the next still is written.
  find "$desktop" -maxdepth 1 -type f -size -${bytes}c -delete
  find "$desktop" -maxdepth 1 -type f -print0 | head -z -n 1 | xargs -0 rm -f
  local before
  before=$(whole_stills "$bytes")
  drive command 32777 >/dev/null
  within 15 full_still_settled "$bytes" "$before" || fail "no answer to a still once there was space again"
  [ -z "$(drive popups)" ] || fail "a box for the still with space again: $(drive popups)"
  check_preview
  note "$whole stills fit, the next one gave $boxes box; with space again a still is written"
  exit_program
  full_still_unmount
}

# --- recording until the disk is full ---

full_record_box() { drive popups | grep -q '^popup='; }
# The preview moves on screen (the box may cover part of it: a few looks).
full_record_moving() {
  local tries
  shot moving1 || return 1
  for tries in 2 3 4 5; do
    sleep 0.5
    shot "moving$tries" || return 1
    python3 "$here/../user/pixels.py" moves "$work/shots/moving1.ppm" "$work/shots/moving$tries.ppm" >/dev/null && return 0
  done
  return 1
}

walk_full_record() {
  check_preview
  # A file system of its own for the video folder (the Desktop): the camera's stream, about
  # 130 kB a second, fills it within seconds.
  local megabytes=1
  if ! mount -t tmpfs -o size=${megabytes}m ostrel-videos "$desktop" 2>"$work/mount.log"; then
    note "SKIP: no file system of its own for the video folder: $(cat "$work/mount.log")"
    exit_program
    exit 77
  fi
  trap 'full_still_unmount; cleanup' EXIT
  start_recording
  local started=$SECONDS
  within 60 full_record_box || fail "no message within 60 s of recording onto a $megabytes MB disk" \
    "($(df -k --output=avail "$desktop" | tail -n 1) kB left)"
  local popups file size
  popups=$(drive popups)
  note "after $((SECONDS - started)) s: $popups"
  [ "$popups" = "popup=#32770|VideoRecording Error|Something went wrong while recording this video" ] ||
    fail "not the recording's failure box: $popups"
  # The preview goes on behind the box.
  full_record_moving || fail "the preview stands still while the box is open ($work/shots/moving1.png)"
  drive close-popups >/dev/null || fail "the box does not close"
  within 5 no_popups || fail "a window stays open after closing the box: $(drive popups)"
  sleep 2
  [ -z "$(drive popups)" ] || fail "another box after the first was closed: $(drive popups)"
  within 10 recording_gone || fail "the recording's overlays stay after the disk filled"
  within 30 previewing || fail "no preview after the recording's end ($last_status)"
  # The cut recording: finished (its header's sizes and its index), one H.264 stream that decodes
  # whole, and it went on until the disk was nearly full (room is kept only for its end).
  file=$(newest_avi)
  size=$(stat -c %s "$file" 2>/dev/null)
  note "the cut recording: $(basename "$file"), $size bytes; $(df -k --output=avail "$desktop" | tail -n 1) kB left"
  check_avi "$file" 30
  [ "$size" -ge $((megabytes * 1024 * 1024 * 3 / 4)) ] || fail "the recording ended at $size bytes of a $megabytes MB disk"
  # With room again (the cut file kept elsewhere) the next recording is whole.
  cp "$file" "$work/cut.avi" && rm -f "$file"
  start_recording
  sleep 2
  soak_click_stop || fail "no stop button to click"
  within 10 recording_gone || fail "the recording with room again did not stop on a click on the stop button"
  [ -z "$(drive popups)" ] || fail "a box for the recording with room again: $(drive popups)"
  within 30 previewing || fail "no preview after the recording with room again ($last_status)"
  python3 "$here/../user/avi.py" "$(newest_avi)" >/dev/null || fail "the recording with room again is not a finished AVI file"
  exit_program
  full_still_unmount
}

# --- unplugged while a still is on its way ---

walk_unplug_still() {
  check_preview
  local bytes=$((54 + width * height * 3)) i file
  for i in 1 2 3; do
    # The still is asked for and the camera pulled at once: its sample comes before or while the
    # graph is taken down, or never.
    drive command 32777 >/dev/null  # ID_CAPTURE_GETSTILL
    camera_off
    drive device removal "$device_path" >/dev/null || fail "the removal broadcast was not delivered"
    within 15 soak_unplugged || fail "unplug $i: the status bar keeps '$(status_part 0)'"
    within 10 soak_no_live_camera || fail "unplug $i: $(soak_live) camera filters alive after the camera was unplugged"
    alive || fail "the program died when the camera was unplugged during still $i"
    local popups
    popups=$(drive popups)
    [ -z "$popups" ] || note "unplug $i: $popups"
    drive close-popups >/dev/null
    camera_on
    drive device arrival "$device_path" >/dev/null || fail "the arrival broadcast was not delivered"
    within 30 previewing || fail "no preview after plugging in again ($last_status)"
  done
  # Each still that reached the disk is whole; none is left cut.
  while IFS= read -r -d '' file; do
    [ "$(stat -c %s "$file")" = "$bytes" ] && [ "$(identify -format '%w %h' "$file" 2>/dev/null)" = "$width $height" ] ||
      fail "a still cut by the unplugging: $file ($(stat -c %s "$file") bytes)"
  done < <(find "$desktop" -maxdepth 1 -type f -print0)
  note "$(still_count) of 3 stills reached the disk whole before their camera was pulled"
  # And the camera, plugged in again, takes stills as before.
  local before
  before=$(still_count)
  drive command 32777 >/dev/null
  within 15 soak_more_stills "$before" || fail "no still after the camera was plugged in again"
  exit_program
}

export -f soak_shows_format soak_change_format walk_full_record full_record_box full_record_moving soak_click_stop soak_record soak_still_files soak_still_count \
  walk_unplug_still soak_more_stills soak_figures soak_live soak_no_live_camera soak_unplugged soak_within soak_still soak_reselect soak_unplug \
  soak_pin_page soak_round walk_soak full_still_unmount whole_stills full_still_settled walk_full_still
# The walk driver's own time limit, for the rounds asked for.
export OSTREL_USER_WALK_SECONDS=$((300 + 240 * scale))
exec bash "$here/../user/walk.sh" "$@"
