#!/usr/bin/env bash
# The search tool as a new user meets it: started in a directory of KOI8-R texts, a Russian phrase typed,
# "Koi8-r" chosen, Enter pressed. The result list must hold the two KOI8-R files with the phrase (not the
# Windows-1251 one, not the one without it), and closing must keep the choices in TARVIK16.INI.
set -euo pipefail
source "$SYSTEM_LIB"

data="$WORK/texts"
mkdir -p "$data/sub"
koi8() { iconv -f UTF-8 -t KOI8-R; }
printf 'Привет, мир!\r\nВторая строка\r\n' | koi8 > "$data/письмо.txt"
printf 'Первая строка\r\nВесь мир как на ладони\r\n' | koi8 > "$data/sub/дом.txt"
printf 'Ничего похожего\r\n' | koi8 > "$data/другое.txt"
printf 'мир в Windows-1251\r\n' | iconv -f UTF-8 -t CP1251 > "$data/win.txt"

cd "$data"
"$BIN/tarvik16" >"$WORK/tarvik16.log" 2>&1 &
app=$!
win=$(wait_for_window "Поиск слов и фраз для работы с Velmora16" 20) || fail "the search window did not appear"
sleep 1

# The client area lies under the menu bar: the window is 545 x 420 of it plus the bar.
read -r left top height < <(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                                  /Height:/ {h=$NF} END {print x, y, h}')
client_top=$((top + height - 420))
click() { xdotool mousemove $((left + $1)) $((client_top + $2)) click 1; sleep 0.5; }

# The phrase field, everything in it replaced by the typed phrase.
click 260 212
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 80 "мир"
sleep 0.5
# "Koi8-r", the first button of the character-set group.
click 340 27
xdotool key --clearmodifiers Return
sleep 2
screenshot koi8_search

# Fraction of the pixels in a client rectangle that are (near) the given colour.
colour_share() {
  convert "$WORK/koi8_search.png" -crop "$3x$4+$((left + $1))+$((client_top + $2))" +repage \
    -fuzz 25% -fill white -opaque "$5" -fill black +opaque white -format '%[fx:mean]' info:
}
# Result rows are 16 pixels high from the top of the list (8, 8): the first is selected, the second
# shows its path in yellow on black, the third is empty.
row_top() { echo $((8 + 2 + 16 * $1)); }
second=$(colour_share 12 "$(row_top 1)" 280 12 yellow)
third=$(colour_share 12 "$(row_top 2)" 280 12 yellow)
first_dark=$(colour_share 12 "$(row_top 0)" 280 12 black)
echo "row 1 yellow $second, row 2 yellow $third, row 0 black $first_dark"
awk -v v="$second" 'BEGIN {exit !(v > 0.02)}' || fail "no second result in the list"
awk -v v="$third" 'BEGIN {exit !(v < 0.001)}' || fail "a third result in the list"
awk -v v="$first_dark" 'BEGIN {exit !(v < 0.5)}' || fail "the first result is not selected"
# The totals in the status line: dark text on the panel.
status=$(colour_share 100 400 345 16 black)
awk -v v="$status" 'BEGIN {exit !(v > 0.02)}' || fail "no totals in the status line"

xdotool key --clearmodifiers Escape
ini="$VELMORA16_WINDIR/TARVIK16.INI"
# The keys are written one by one; the last of them closes the section.
wait_until 10 grep -q "^CaseEnter=" "$ini" || fail "TARVIK16.INI was not written on close"
settings=$(iconv -f CP1251 -t UTF-8 "$ini" | tr -d '\r')
echo "$settings"
grep -qx '\[Поиск в текстовых файлах\]' <<<"$settings" || fail "no settings section"
grep -qx 'Expression=мир' <<<"$settings" || fail "the typed phrase was not kept"
grep -qx 'Codir=0' <<<"$settings" || fail "Koi8-r was not kept"
grep -qx 'CaseSensitive=1' <<<"$settings" || fail "letter case setting lost"
wait_until 10 bash -c "! kill -0 $app 2>/dev/null" || fail "tarvik16 did not end on Esc"
echo "PASS"
