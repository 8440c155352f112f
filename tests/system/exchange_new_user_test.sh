#!/usr/bin/env bash
# As a new user: start the editor, Ctrl+F8 for the search tool, search a directory for a phrase, double
# click the result, and find the file in a new document window of the editor.
# There is no settings file: the new document shows black text on white.
set -euo pipefail
source "$SYSTEM_LIB"
source <(sed -n '/^# ---- helpers/,/^# ---- end of helpers/p' "$(dirname "$0")/exchange_handoff_test.sh")

scratch=$(mktemp -d /tmp/v16x.XXXXXX)
data="$scratch/letters"
mkdir -p "$data/old"
printf 'Dear friend,\r\nthe meeting is on Monday at noon.\r\nRegards\r\n' > "$data/old/meeting.txt"
printf 'Nothing to see here.\r\n' > "$data/shopping.txt"
cd "$scratch"
park_pointer

"$BIN/velmo16" >"$WORK/velmo16.log" 2>&1 &
editor=$(wait_for_window "^Текстовый редактор Velmora16" 30) || fail "the editor's window did not appear"
sleep 1
keys "$editor" ctrl+F8
tool=$(wait_for_window "Поиск слов и фраз для работы с Velmora16" 20) || fail "Ctrl+F8 showed no search window"
xdotool windowactivate --sync "$tool" 2>/dev/null || true
sleep 1
tool_search "$tool" "$data" meeting
xwd -id "$tool" -silent | convert xwd:- "$WORK/new_user_found.png"
tool_open_first "$tool"
wait_until 20 title_is "$editor" "$(editor_title "$data/old/meeting.txt")" \
  || fail "the found file did not open in the editor: $(title_of "$editor")"
[ "$(count_of velmo16)" = 1 ] || fail "a second editor was started"
[ "$(handoff_key)" = "" ] || fail "the key after the hand-off: $(handoff_key)"
xdotool windowactivate --sync "$editor" 2>/dev/null || true
park_pointer
sleep 1
screenshot new_user_opened
# The document area of the new window: white, with the three lines of dark text at its top left.
read -r top < <(xwininfo -id "$editor" | awk '/Absolute upper-left Y/ {print $NF}')
text_share() {
  convert "$WORK/new_user_opened.png" -crop "$1x$2+4+$((top + $3))" +repage -colorspace sRGB \
    -fx 'luma < 0.5 ? 1 : 0' -format '%[fx:mean]' info:
}
lines=$(text_share 300 50 50)
below=$(text_share 600 300 200)
white=$(convert "$WORK/new_user_opened.png" -crop "600x300+4+$((top + 200))" +repage -colorspace sRGB \
          -fx 'luma > 0.9 ? 1 : 0' -format '%[fx:mean]' info:)
echo "text $lines, below the text $below, white $white"
awk -v v="$lines" 'BEGIN {exit !(v > 0.02)}' || fail "no text in the new document window"
awk -v v="$below" -v w="$white" 'BEGIN {exit !(v < 0.001 && w > 0.99)}' || fail "the document area is not white"

keys "$editor" Escape
wait_until 15 test "$(count_of velmo16)" = 0 || fail "the editor did not end on Esc"
# The tool's window gets the focus back only once the editor's are gone; on a busy machine the first Esc
# can reach it before that, so it is pressed again while the tool still runs.
for _ in 1 2 3; do
  keys "$tool" Escape 2>/dev/null || true
  wait_until 5 test "$(count_of tarvik16)" = 0 && break
done
test "$(count_of tarvik16)" = 0 || fail "the search tool did not end on Esc"
echo "ok"
