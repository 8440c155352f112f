#!/usr/bin/env bash
# A user opens a DOS text from the command line, switches the DOS view on, types, saves: the file holds
# code page 866 bytes and the .BAK copy the old version.
set -euo pipefail
source "$SYSTEM_LIB"
cd "$WORK"
printf '\x8f\xe0\xa8\xa2\xa5\xe2, \xac\xa8\xe0!\r\n' > "$WORK/DOSTEXT.TXT"   # "Привет, мир!" in 866
cp "$WORK/DOSTEXT.TXT" "$WORK/original.txt"

"$BIN/velmo16" "$WORK/DOSTEXT.TXT" >"$WORK/velmo16.log" 2>&1 &
win=$(wait_for_window "Velmora16" 30) || fail "the editor's window did not appear"
sleep 1
screenshot editor_opened
keys "$win" ctrl+d
sleep 0.5
screenshot editor_dos_view
keys "$win" ctrl+End
xdotool type --delay 50 "ok"
sleep 0.3
keys "$win" F2
wait_until 10 test -f "$WORK/DOSTEXT.BAK" || fail "no .BAK copy after F2"
sleep 0.5
screenshot editor_saved
cmp -s "$WORK/DOSTEXT.BAK" "$WORK/original.txt" || fail ".BAK does not hold the old version"
expected=$(printf '\x8f\xe0\xa8\xa2\xa5\xe2, \xac\xa8\xe0!\r\nok' | od -An -tx1)
actual=$(od -An -tx1 < "$WORK/DOSTEXT.TXT")
[ "$expected" = "$actual" ] || fail "saved bytes: $actual"
keys "$win" Escape
wait_until 10 sh -c "! pgrep -f '^$BIN/velmo16' >/dev/null" || fail "the editor did not end on Esc"
echo "ok"
