#!/usr/bin/env bash
# The editor's "&4 Поиск в файлах" (N28) follows what the editor knows of the search tool. Started by the
# user with a file while the hand-off key is absent, the editor takes the tool for running: N28 disabled.
# A tool started another way and closed enables it; a hint change then probes nobody. A tool started
# from the shell announces itself; Ctrl+F8 starts one and disables N28 at once; its close enables N28.
# A tool that runs before the editor starts is found by the editor's probe.
set -euo pipefail
source "$SYSTEM_LIB"
# The exchange helpers (this run's processes, the hand-off key, N28's state, the tool's controls).
source <(sed -n '/^# ---- helpers/,/^# ---- end of helpers/p' "$(dirname "$0")/exchange_handoff_test.sh")

scratch=$(mktemp -d /tmp/v16x.XXXXXX)
printf 'hello\r\n' > "$scratch/note.txt"
cd "$scratch"
park_pointer
tool_title="Поиск слов и фраз для работы с Velmora16"
# On a busy machine an Esc can come before the tool's window has the focus, so it is pressed again while
# the tool still runs.
close_tool() {
  for _ in 1 2 3; do
    keys "$1" Escape 2>/dev/null || true
    wait_until 5 test "$(count_of tarvik16)" = 0 && return 0
  done
  fail "the search tool did not end on Esc"
}

# The user opens a file from the command line; no tool runs and the key is absent.
"$BIN/velmo16" "$scratch/note.txt" >"$WORK/velmo16.log" 2>&1 &
editor=$(wait_for_window "^Текстовый редактор Velmora16" 30) || fail "the editor's window did not appear"
wait_until 20 title_is "$editor" "$(editor_title "$scratch/note.txt")" || fail "editor title: $(title_of "$editor")"
wait_until 10 test "$(handoff_key)" = "" || fail "the editor left the key as: $(handoff_key)"
park_pointer
expect_n28 "$editor" disabled cmdline_file_key_absent
hint_change "$editor"
expect_n28 "$editor" disabled cmdline_file_after_hint

# A tool started another way, then closed: the editor hears its closing notice.
"$BIN/tarvik16" >"$WORK/tarvik16.log" 2>&1 &
tool=$(wait_for_window "$tool_title" 20) || fail "the search window did not appear"
xdotool windowactivate --sync "$tool" 2>/dev/null || true
sleep 1
expect_n28 "$editor" disabled tool_running
close_tool "$tool"
park_pointer
expect_n28 "$editor" enabled tool_closed
# Its hint changes probe again and find nobody.
hint_change "$editor"
expect_n28 "$editor" enabled probe_finds_nobody

# A tool started from the shell announces itself at its first activation.
"$BIN/tarvik16" >>"$WORK/tarvik16.log" 2>&1 &
tool=$(wait_for_window "$tool_title" 20) || fail "the search window did not appear"
xdotool windowactivate --sync "$tool" 2>/dev/null || true
sleep 1
park_pointer
expect_n28 "$editor" disabled announced
close_tool "$tool"
park_pointer
expect_n28 "$editor" enabled announced_tool_closed

# Ctrl+F8 starts the tool by its bare name and disables N28 at once; the tool's announcement keeps it so.
keys "$editor" ctrl+F8
wait_until 20 test "$(count_of tarvik16)" = 1 || fail "Ctrl+F8 started no search tool"
mapfile -t argv < <(args_of "$(my_pids tarvik16)")
[ "${#argv[@]}" = 1 ] && [ "${argv[0]}" = "TARVIK16.EXE" ] || fail "the search tool was started as: ${argv[*]}"
expect_n28 "$editor" disabled ctrl_f8
tool=$(wait_for_window "$tool_title" 20) || fail "the search window did not appear after Ctrl+F8"
xdotool windowactivate --sync "$tool" 2>/dev/null || true
sleep 1
park_pointer
expect_n28 "$editor" disabled ctrl_f8_announced
# With N28 disabled, Ctrl+F8 starts nothing more.
keys "$editor" ctrl+F8
sleep 2
[ "$(count_of tarvik16)" = 1 ] || fail "a disabled N28 started a second search tool"
close_tool "$tool"
park_pointer
expect_n28 "$editor" enabled ctrl_f8_tool_closed
hint_change "$editor"
expect_n28 "$editor" enabled ctrl_f8_probe_finds_nobody
keys "$editor" Escape
wait_until 15 test "$(count_of velmo16)" = 0 || fail "the editor did not end on Esc"

# The tool first: its announcement reaches nobody. The editor, started without a file, takes it for
# absent until its first hint change, whose probe the tool answers.
"$BIN/tarvik16" >>"$WORK/tarvik16.log" 2>&1 &
tool=$(wait_for_window "$tool_title" 20) || fail "the search window did not appear"
xdotool windowactivate --sync "$tool" 2>/dev/null || true
sleep 1
park_pointer
"$BIN/velmo16" >>"$WORK/velmo16.log" 2>&1 &
editor=$(wait_for_window "^Текстовый редактор Velmora16" 30) || fail "the editor's window did not appear"
sleep 1
park_pointer
expect_n28 "$editor" enabled tool_first_before_probe
hint_change "$editor"
expect_n28 "$editor" disabled tool_first_after_probe
close_tool "$tool"
park_pointer
expect_n28 "$editor" enabled tool_first_closed
keys "$editor" Escape
wait_until 15 test "$(count_of velmo16)" = 0 || fail "the editor did not end on Esc"
echo "ok"
