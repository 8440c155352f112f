#!/usr/bin/env bash
# A Russian user on a fresh machine: a Russian-only keyboard layout and no settings file. The first
# document is readable; Ctrl+N, Ctrl+A, Ctrl+B, Ctrl+S, Ctrl+P and the F keys work by their keys; the
# dialogs speak Russian; Ctrl+F4 closes a modified window through its question; tiling stacks the windows;
# the calculator's display is black and one division by zero shows one box; the search tool and its about
# box stand in the middle of the screen.
set -euo pipefail
source "$SYSTEM_LIB"
cd "$WORK"
setxkbmap ru || fail "setxkbmap ru"

# "Привет, мир!" in Windows-1251.
printf '\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!\r\n' > NOTE.TXT
ini="$VELMORA16_WINDIR/VELMO16.INI"

# share IMAGE GEOMETRY FX: the share of the region's pixels for which FX holds.
share() { convert "$1" -crop "$2" +repage -colorspace sRGB -fx "$3 ? 1 : 0" -format '%[fx:mean]' info:; }
above() { awk -v v="$1" -v t="$2" 'BEGIN {exit !(v > t)}'; }
# dialog TITLE_REGEX NAME: waits for a dialog and takes its picture.
dialog() {
  local id
  id=$(wait_for_window "$1" 15) || fail "no window \"$1\""
  sleep 0.7
  xwd -id "$id" -silent | convert xwd:- "$WORK/$2.png"
  echo "$id"
}
title_is() { [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]; }
gone() { wait_until 10 sh -c "! xdotool search --onlyvisible --name '$1' >/dev/null 2>&1"; }
# The centre of a window's client area, against the screen's (1280 x 1024).
off_centre() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF}
                           /Height:/ {h=$NF} END {dx = x + w/2 - 640; dy = y + h/2 - 512;
                           print (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy)}'
}

"$BIN/velmo16" "$WORK/NOTE.TXT" >"$WORK/velmo16.log" 2>&1 &
ed=$(wait_for_window "NOTE.TXT" 30) || fail "the editor did not open NOTE.TXT"
sleep 1
xdotool mousemove 640 900
screenshot ru_first_document
# Dark letters on white in the document's top left corner, white below them.
top=$(xwininfo -id "$ed" | awk '/Absolute upper-left Y/ {print $NF}')
text=$(share "$WORK/ru_first_document.png" "200x20+2+$((top + 44))" 'luma < 0.4')
white=$(share "$WORK/ru_first_document.png" "600x300+40+$((top + 200))" 'luma > 0.95')
echo "first document: text $text, white $white"
above "$text" 0.03 || fail "no dark text in the first document"
above "$white" 0.99 || fail "the first document's background is not white"

# The maximised document's system menu, at the left end of the menu bar: Russian, closing with Ctrl+F4.
read -r left top < <(xwininfo -id "$ed" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
xdotool mousemove $((left + 10)) $((top + 9)) click 1
menu=""
for _ in $(seq 1 30); do
  for c in $(xwininfo -root -children | awk '/"Velmora16": \(/ && $0 !~ / 1x1\+/ {print $1}'); do
    xwininfo -id "$c" 2>/dev/null | grep -q IsViewable && menu=$c
  done
  [ -n "$menu" ] && break
  sleep 0.1
done
[ -n "$menu" ] || fail "the document's system menu did not open"
sleep 0.5
xwd -id "$menu" -silent | convert xwd:- "$WORK/ru_system_menu.png"
xdotool key --clearmodifiers Escape
sleep 0.5
xdotool mousemove 640 900

# Ctrl+N: the ".BAK" switch, stored at once.
keys "$ed" ctrl+Cyrillic_te
wait_until 10 sh -c "iconv -f CP1251 -t UTF-8 '$ini' 2>/dev/null | tr -d '\r' | grep -qx 'Не создавать .BAK файл=1'" \
  || fail "Ctrl+N did not switch the .BAK copies off"

# Ctrl+A, Ctrl+B: the whole text bold; the text is modified.
keys "$ed" ctrl+Cyrillic_ef ctrl+Cyrillic_i
sleep 0.5
# Ctrl+F2 offers the document's own name; taking it asks before replacing the file.
keys "$ed" ctrl+F2
save=$(dialog "Сохранить|Записать|Save" ru_save_dialog)
xdotool key --clearmodifiers Return
# The question carries the save dialog's title: the second window of that title.
wait_until 10 sh -c "[ \$(xdotool search --onlyvisible --name '$(xdotool getwindowname "$save")' | wc -l) -ge 2 ]" \
  || fail "no question before replacing the file"
question=$(xdotool search --onlyvisible --name "$(xdotool getwindowname "$save")" | grep -vx "$save" | tail -1)
sleep 0.7
xwd -id "$question" -silent | convert xwd:- "$WORK/ru_overwrite_question.png"
screenshot ru_overwrite_screen
xdotool key --clearmodifiers Escape
sleep 0.5
xdotool key --clearmodifiers Escape
gone "Сохранить|Записать|Save" || true
cmp -s NOTE.TXT <(printf '\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!\r\n') || fail "the refused Save As wrote the file"

# Ctrl+F4: the window's own question; Yes saves the bold text and closes the window.
keys "$ed" ctrl+F4
dialog "^Внимание !$" ru_close_question >/dev/null
xdotool key --clearmodifiers Return
gone "^Внимание !$" || fail "the close question stayed"
wait_until 10 title_is "$ed" "Текстовый редактор Velmora16" || fail "Ctrl+F4 left the window: $(xdotool getwindowname "$ed")"
grep -q $'\x02' NOTE.TXT || fail "Ctrl+B did not make the text bold (or Yes did not save): $(od -c NOTE.TXT | head -2)"

# F3 takes a name that does not exist and fails in the load; the empty window stays.
keys "$ed" F3
dialog "^Открыть файл$" ru_open_dialog >/dev/null
xdotool type --delay 120 "новый"
xdotool key --clearmodifiers Return
err=$(dialog "^Velmora16$" ru_open_error)
xdotool key --clearmodifiers Return
gone "^Velmora16$" || fail "the error box stayed"

# Shift+F3 twice, then Shift+F5 tiles the three windows one above the other.
keys "$ed" shift+F3
keys "$ed" shift+F3
keys "$ed" shift+F5
sleep 1
xdotool mousemove 640 1000
screenshot ru_tiled
title_is "$ed" "Текстовый редактор Velmora16" || fail "after tiling a window is still maximised"

# Ctrl+S: printer setup with the choice of printer; Ctrl+P: the print dialog; the background colour.
keys "$ed" ctrl+Cyrillic_yeru
dialog "^Настройка печати$" ru_printer_setup >/dev/null
# Its page button: Qt's page setup of the chosen printer.
xdotool key --clearmodifiers alt+Cyrillic_es
dialog "траниц" ru_page_setup >/dev/null
xdotool key --clearmodifiers Escape
sleep 0.5
xdotool key --clearmodifiers Escape
gone "^Настройка печати$" || fail "printer setup stayed"
keys "$ed" ctrl+Cyrillic_ze
dialog "^Печать" ru_print_dialog >/dev/null
xdotool key --clearmodifiers Escape
sleep 0.5
keys "$ed" alt+5 Cyrillic_tse
dialog "цвет" ru_colour_dialog >/dev/null
xdotool key --clearmodifiers Escape
sleep 0.5

# F6: the calculator; its display black; 8888 / 0 = shows one box.
keys "$ed" F6
calc=$(dialog "^Калькулятор" ru_calculator_open)
xdotool key --clearmodifiers --delay 100 8 8 8 8
sleep 0.5
xwd -id "$calc" -silent | convert xwd:- "$WORK/ru_calculator.png"
dark=$(share "$WORK/ru_calculator.png" "40x14+12+13" 'luma < 0.25')
echo "calculator display: dark $dark"
above "$dark" 0.03 || fail "the calculator's display is not black"
xdotool key --clearmodifiers --delay 100 slash 0 equal
dialog "^Ошибка$" ru_division_by_zero >/dev/null
xdotool key --clearmodifiers Return
sleep 1.5
! xdotool search --onlyvisible --name "^Ошибка$" >/dev/null 2>&1 || fail "a second division box"
xdotool key --clearmodifiers Escape
gone "^Калькулятор" || fail "the calculator stayed"

# The search tool by itself: its window and about box in the middle of the screen.
"$BIN/tarvik16" >"$WORK/tarvik16.log" 2>&1 &
tool=$(wait_for_window "Поиск слов и фраз для работы с Velmora16" 20) || fail "the search tool did not start"
sleep 1
d=$(off_centre "$tool"); echo "search tool off centre by $d"
[ "$d" -le 2 ] || fail "the search tool stands $d pixels off the centre"
keys "$tool" F1
about=$(dialog "^Информация$" ru_tool_about)
d=$(off_centre "$about"); echo "about box off centre by $d"
[ "$d" -le 2 ] || fail "the about box stands $d pixels off the centre"
xdotool key --clearmodifiers Return
sleep 0.5
keys "$tool" Escape
keys "$ed" Escape
wait_until 10 sh -c "! pgrep -f '^$BIN/velmo16' >/dev/null" || fail "the editor did not end on Esc"
echo ok
