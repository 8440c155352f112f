#!/usr/bin/env bash
# A user starts the editor with a file: it shows in a maximised document window in the stored font and
# colours; bold, italic, underline and a highlight run are drawn.
set -euo pipefail
source "$SYSTEM_LIB"
cd "$WORK"
# VELMO16.INI in the Windows directory, Windows-1251 as the editor stores it: navy on white, 14 points.
printf '[COLORS]\r\n\xd6\xe2\xe5\xf2 \xf4\xee\xed\xe0=16777215\r\n\xd6\xe2\xe5\xf2 \xf8\xf0\xe8\xf4\xf2\xe0=8388608\r\n[FONT]\r\n\xc8\xec\xff \xf8\xf0\xe8\xf4\xf2\xe0=System\r\n\xd0\xe0\xe7\xec\xe5\xf0 \xf8\xf0\xe8\xf4\xf2\xe0=14\r\n' \
  > "$VELMORA16_WINDIR/VELMO16.INI"
# "Привет, мир!" then a bold, an italic, an underlined word and a highlight run, in Windows-1251.
printf '\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!\r\n\x02\xc6\xe8\xf0\xed\xfb\xe9\x02 \x01\xcd\xe0\xea\xeb\xee\xed\x01 \x15\xcf\xee\xe4\xf7\xe5\xf0\xea\x15 \x03\xc2\xfb\xe4\xe5\xeb\xe5\xed\xee\x03\r\n' > "$WORK/STYLES.TXT"

"$BIN/velmo16" "$WORK/STYLES.TXT" >"$WORK/velmo16.log" 2>&1 &
win=$(wait_for_window "STYLES.TXT" 30) || fail "the document did not open in the frame"
sleep 1
screenshot editor_styles
title=$(xdotool getwindowname "$win")
case "$title" in
  *"[$WORK/STYLES.TXT]"*) ;;  # a maximised document window shows its caption in the frame's title
  *) fail "frame title: $title" ;;
esac
# Red pixels of the highlight run and white background of the stored colour are on the screen.
red=$(convert "$WORK/editor_styles.png" -fx 'r>0.9&&g<0.1&&b<0.1' -format '%[fx:mean*w*h]' info:)
white=$(convert "$WORK/editor_styles.png" -crop 600x300+100+200 -fx 'r>0.95&&g>0.95&&b>0.95' -format '%[fx:mean]' info:)
awk -v r="$red" 'BEGIN { exit !(r > 20) }' || fail "no highlight pixels ($red)"
awk -v w="$white" 'BEGIN { exit !(w > 0.5) }' || fail "background is not the stored white ($white)"
keys "$win" Escape
wait_until 10 sh -c "! pgrep -f '^$BIN/velmo16' >/dev/null" || fail "the editor did not end on Esc"
echo ok
