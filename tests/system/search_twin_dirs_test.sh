#!/usr/bin/env bash
# As a new user: the search tool started in a directory "abc" that has a twin "ABC" beside it, a phrase
# typed, Enter, a double click on the result. The editor it starts must open the file of "abc" under the
# path the disk spells, and so must the running editor on the next double click.
set -euo pipefail
source "$SYSTEM_LIB"
source <(sed -n '/^# ---- helpers/,/^# ---- end of helpers/p' "$(dirname "$0")/exchange_handoff_test.sh")

scratch=$(mktemp -d /tmp/v16t.XXXXXX)   # short paths: the editor cuts a handed path at 79 characters
mkdir -p "$scratch/coll/abc" "$scratch/coll/ABC"
printf 'a twin needle\r\n' > "$scratch/coll/abc/lower_only.txt"
printf 'a twin needle\r\n' > "$scratch/coll/ABC/upper_only.txt"
want="$scratch/coll/abc/lower_only.txt"
cd "$scratch/coll/abc"
park_pointer

"$BIN/tarvik16" >"$WORK/tarvik16.log" 2>&1 &
tool=$(wait_for_window "Поиск слов и фраз для работы с Velmora16" 20) || fail "the search window did not appear"
sleep 1
xdotool windowactivate --sync "$tool" 2>/dev/null || true
# The phrase field, everything in it replaced; Enter searches the start directory.
tool_click "$tool" 260 212
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 60 "needle"
xdotool key --clearmodifiers Return
wait_until 20 test "$(tool_rows "$tool")" = 1 || fail "the search did not list one file"
screenshot twins_found

# No editor yet: the double click starts one with the path as the disk spells it.
tool_open_first "$tool"
wait_until 20 test "$(count_of velmo16)" = 1 || fail "the double click started no editor"
mapfile -t argv < <(args_of "$(my_pids velmo16)")
[ "${#argv[@]}" = 2 ] && [ "${argv[1]}" = "$want" ] || fail "the editor was started as: ${argv[*]}"
editor=$(wait_for_window "^Текстовый редактор Velmora16" 30) || fail "the editor's window did not appear"
wait_until 20 title_is "$editor" "$(editor_title "$want")" || fail "editor title: $(title_of "$editor")"
park_pointer
screenshot twins_started_editor

# The running editor: the hand-off key carries the same path, and the new document window shows it.
sleep 1
tool_open_first "$tool"
wait_until 20 test "$(handoff_key)" = "" || fail "the editor left the key as: $(handoff_key)"
[ "$(count_of velmo16)" = 1 ] || fail "a second editor was started"
wait_until 20 title_is "$editor" "$(editor_title "$want")" || fail "editor title after the hand-off: $(title_of "$editor")"
xdotool windowactivate --sync "$editor" 2>/dev/null || true
park_pointer
sleep 1
screenshot twins_handed_off

keys "$editor" Escape
wait_until 15 test "$(count_of velmo16)" = 0 || fail "the editor did not end on Esc"
xdotool windowactivate --sync "$tool" 2>/dev/null || true
xdotool key --clearmodifiers Escape
wait_until 15 test "$(count_of tarvik16)" = 0 || fail "the search tool did not end on Esc"
echo "ok"
