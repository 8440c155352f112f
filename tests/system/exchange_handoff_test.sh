#!/usr/bin/env bash
# A found file handed over between the real programs. The search tool runs alone: a double click starts
# the editor with the path (the key absent, so the editor holds the tool for running). With the editor
# running, the next double click opens exactly one new document window and leaves the key empty. The
# editor closes; the next double click starts a new one, which (the key now empty) learns of the tool
# through its probe. The tool closes: the editor's "Поиск в файлах" is enabled again.
set -euo pipefail
source "$SYSTEM_LIB"

# ---- helpers shared by the exchange runs
# This run's programs: their executable is ours and they see this run's registration directory (a
# program started by the other one is named by its DOS name, so its command line does not show it).
my_pids() {
  local exe p
  exe=$(readlink -f "$BIN/$1")
  for p in $(pgrep -x "$1" || true); do
    [ "$(readlink -f /proc/$p/exe 2>/dev/null)" = "$exe" ] || continue
    tr '\0' '\n' </proc/$p/environ 2>/dev/null | grep -qxF "VELMORA16_RUNDIR=$VELMORA16_RUNDIR" && echo "$p"
  done
  return 0
}
count_of() { my_pids "$1" | wc -l; }
args_of() { tr '\0' '\n' </proc/$1/cmdline; }
stop_all() {
  local p
  for p in $(my_pids velmo16) $(my_pids tarvik16); do kill "$p" 2>/dev/null || true; done
  rm -rf "${scratch:-}"
}
trap stop_all EXIT
# The value of Load/FileName, or <absent>.
handoff_key() {
  local ini="$VELMORA16_WINDIR/TARVIK16.INI"
  [ -f "$ini" ] || { echo "<absent>"; return; }
  tr -d '\r' <"$ini" | awk '/^\[/ {s = ($0 == "[Load]")} s && /^FileName=/ {sub(/^FileName=/, ""); print; f = 1} END {if (!f) print "<absent>"}'
}
title_of() { xdotool getwindowname "$1" 2>/dev/null || true; }
title_is() { [ "$(title_of "$1")" = "$2" ]; }
editor_title() { echo "Текстовый редактор Velmora16${1:+ - [$1]}"; }
# The pointer rests on the editor's empty client area: no hint, so nothing is probed by it.
park_pointer() { xdotool mousemove 640 700; sleep 0.3; }
# A hint change in the editor (the pointer onto the "new" tool button and back): one probe each way.
hint_change() {
  local top
  top=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $NF}')
  xdotool mousemove 12 $((top + 34)); sleep 0.7
  park_pointer
}
# enabled / disabled: the state of "&4 Поиск в файлах", the last item of the editor's "&6 Поиск" menu,
# read from the open menu's own picture (an enabled item is dark or highlighted, a disabled one grey).
# No item of that menu carries a hint, so with the pointer parked opening it sends no probe.
n28_state() {
  local editor=$1 name=$2 id="" c info share
  keys "$editor" alt+6
  for _ in $(seq 1 50); do
    for c in $(xwininfo -root -children | awk '/"Velmora16": \(/ && $0 !~ / 1x1\+/ {print $1}'); do
      info=$(xwininfo -id "$c" 2>/dev/null) || continue
      grep -q IsViewable <<<"$info" && id=$c
    done
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || fail "the search menu did not open"
  sleep 0.3
  xwd -id "$id" -silent | convert xwd:- "$WORK/$name.png"
  xdotool key --clearmodifiers Escape
  wait_until 5 sh -c "! xwininfo -id $id 2>/dev/null | grep -q IsViewable" || true
  share=$(convert "$WORK/$name.png" -gravity south -crop 94%x23%+0+2 +repage -colorspace sRGB \
            -fx '(luma<0.4 || (b-r)>0.3) ? 1 : 0' -format '%[fx:mean]' info:)
  awk -v v="$share" 'BEGIN {exit !(v > 0.02)}' && echo enabled || echo disabled
}
expect_n28() {
  local got
  got=$(n28_state "$1" "$3")
  [ "$got" = "$2" ] || fail "$3: \"Поиск в файлах\" is $got, expected $2"
  echo "$3: N28 $got"
}
# The search tool's client area lies under its menu bar (545 x 420 of client).
tool_click() {
  local win=$1 left top height
  read -r left top height < <(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                                    /Height:/ {h=$NF} END {print x, y, h}')
  xdotool mousemove $((left + $2)) $((top + height - 420 + $3)) click ${4:-1}
  sleep 0.4
}
# Rows of the tool's result list that show something (the list is black, 16 pixels a row from 8, 8; the
# last visible row lies under the scroll bar).
tool_rows() {
  local win=$1 height n=0 r share
  height=$(xwininfo -id "$win" | awk '/Height:/ {print $NF}')
  xwd -id "$win" -silent | convert xwd:- "$WORK/tool_now.png"
  for r in 0 1 2 3; do
    share=$(convert "$WORK/tool_now.png" -crop "270x12+12+$((height - 420 + 10 + 16 * r))" +repage \
              -colorspace sRGB -fx 'luma > 0.2 ? 1 : 0' -format '%[fx:mean]' info:)
    awk -v v="$share" 'BEGIN {exit !(v > 0.02)}' && n=$((n + 1))
  done
  echo "$n"
}
# Searches DIR for PHRASE as a user does: the directory typed into the combo box of searched
# directories, the phrase into its field, Enter; waits for the one result the runs expect.
tool_search() {
  local win=$1
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  tool_click "$win" 420 348
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 30 "$2"
  tool_click "$win" 260 212
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 60 "$3"
  xdotool key --clearmodifiers Return
  wait_until 20 test "$(tool_rows "$win")" = 1 || fail "searching $2 for $3 did not list one file"
}
# A double click on the first result.
tool_open_first() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  tool_click "$1" 100 18
  tool_click "$1" 100 18 "--repeat 2 --delay 80 1"
}
# ---- end of helpers

scratch=$(mktemp -d /tmp/v16x.XXXXXX)   # short paths: the editor cuts a handed path at 79 characters
data="$scratch/texts"
mkdir -p "$data"
printf 'a needle in here\r\n' > "$data/found one.txt"
printf 'just a pin\r\n' > "$data/second.txt"
printf 'nothing\r\n' > "$data/other.txt"
cd "$scratch"
park_pointer

# B: the tool alone; its announcement reaches nobody. A double click starts the editor with the path.
"$BIN/tarvik16" >"$WORK/tarvik16.log" 2>&1 &
tool=$(wait_for_window "Поиск слов и фраз для работы с Velmora16" 20) || fail "the search window did not appear"
sleep 1
tool_search "$tool" "$data" needle
[ "$(handoff_key)" = "<absent>" ] || fail "the key exists before any hand-off"
tool_open_first "$tool"
wait_until 20 test "$(count_of velmo16)" = 1 || fail "the double click started no editor"
editor_pid=$(my_pids velmo16)
mapfile -t argv < <(args_of "$editor_pid")
[ "${#argv[@]}" = 2 ] && [ "${argv[0]}" = "VELMO16.EXE" ] && [ "${argv[1]}" = "$data/found one.txt" ] \
  || fail "the editor was started as: ${argv[*]}"
editor=$(wait_for_window "^Текстовый редактор Velmora16" 30) || fail "the editor's window did not appear"
wait_until 20 title_is "$editor" "$(editor_title "$data/found one.txt")" || fail "editor title: $(title_of "$editor")"
wait_until 10 test "$(handoff_key)" = "" || fail "the editor left the key as: $(handoff_key)"
park_pointer
screenshot handoff_started_editor
# The key was absent: the editor took the tool for running at once.
expect_n28 "$editor" disabled handoff_started_n28

# A: both run. The next double click opens the file in the running editor, in exactly one new window.
tool_search "$tool" "$data" pin
tool_open_first "$tool"
wait_until 20 title_is "$editor" "$(editor_title "$data/second.txt")" || fail "the hand-off was not opened: $(title_of "$editor")"
[ "$(handoff_key)" = "" ] || fail "the key after the hand-off: $(handoff_key)"
[ "$(count_of velmo16)" = 1 ] || fail "a second editor was started"
park_pointer
screenshot handoff_opened
# Closing document windows one by one (Ctrl+F3) shows what was open: the handed file, then the first.
keys "$editor" ctrl+F3
wait_until 10 title_is "$editor" "$(editor_title "$data/found one.txt")" || fail "after one close: $(title_of "$editor")"
keys "$editor" ctrl+F3
wait_until 10 title_is "$editor" "$(editor_title)" || fail "after two closes: $(title_of "$editor")"

# F: the editor closes, sending nothing; the next double click starts a new editor.
keys "$editor" Escape
wait_until 15 test "$(count_of velmo16)" = 0 || fail "the editor did not end on Esc"
tool_open_first "$tool"
wait_until 20 test "$(count_of velmo16)" = 1 || fail "the double click after the editor closed started no editor"
mapfile -t argv < <(args_of "$(my_pids velmo16)")
[ "${argv[1]:-}" = "$data/second.txt" ] || fail "the new editor was started as: ${argv[*]}"
editor=$(wait_for_window "^Текстовый редактор Velmora16" 30) || fail "the new editor's window did not appear"
wait_until 20 title_is "$editor" "$(editor_title "$data/second.txt")" || fail "new editor title: $(title_of "$editor")"
park_pointer
# The key held "" this time: the editor still takes the tool for absent, until its first hint change,
# whose probe the tool answers.
expect_n28 "$editor" enabled restarted_before_probe
hint_change "$editor"
expect_n28 "$editor" disabled restarted_after_probe

# E: the tool closes; it writes its settings and tells the editor.
xdotool windowactivate --sync "$tool" 2>/dev/null || true
xdotool key --clearmodifiers Escape
wait_until 15 test "$(count_of tarvik16)" = 0 || fail "the search tool did not end on Esc"
tr -d '\r' <"$VELMORA16_WINDIR/TARVIK16.INI" | grep -qx 'Expression=pin' || fail "the tool's settings were not written"
expect_n28 "$editor" enabled after_tool_closed
[ "$(handoff_key)" = "" ] || fail "the key at the end: $(handoff_key)"
keys "$editor" Escape
wait_until 15 test "$(count_of velmo16)" = 0 || fail "the editor did not end on Esc"
echo "ok"
