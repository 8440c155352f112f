#!/usr/bin/env bash
# A user assembles with F4: first with the assembler named in VELMO16.INI, then with one typed into the
# build settings dialog (F10). Each time the configured program runs with the document's file.
set -euo pipefail
source "$SYSTEM_LIB"
cd "$WORK"
mkdir -p "$WORK/src"
printf '; hello\r\n  mov ax, 4C00h\r\n  int 21h\r\n' > "$WORK/src/PROG.ASM"

# Two recording assemblers: each writes its arguments, one a line, to its own log.
for tool in asm1 asm2; do
  cat > "$WORK/$tool.sh" <<SCRIPT
#!/bin/sh
for a in "\$@"; do printf '%s\n' "\$a"; done > "$WORK/$tool.log"
SCRIPT
  chmod +x "$WORK/$tool.sh"
done

# Section "ASSEMBLER": the assembler and the assembler extension (keys in Windows-1251).
{
  printf '[ASSEMBLER]\r\n'
  printf 'Ассемблер=%s\r\n' "$WORK/asm1.sh" | iconv -f UTF-8 -t CP1251
  printf 'Расширение ассемблерного файла=.ASM\r\n' | iconv -f UTF-8 -t CP1251
} > "$VELMORA16_WINDIR/VELMO16.INI"

"$BIN/velmo16" "$WORK/src/PROG.ASM" >"$WORK/velmo16.log" 2>&1 &
win=$(wait_for_window "Velmora16" 30) || fail "the editor's window did not appear"
sleep 1
keys "$win" F4
wait_until 10 test -s "$WORK/asm1.log" || fail "F4 did not start the assembler"
[ "$(cat "$WORK/asm1.log")" = "$WORK/src/PROG.ASM" ] || fail "assembler arguments: $(cat "$WORK/asm1.log")"
screenshot build_f4_assembled

# F10: the build settings dialog; replace the assembler, confirm with Enter.
keys "$win" F10
dlg=$(wait_for_window "Редактор рабочих установок" 10) || fail "F10 did not show the build settings"
sleep 0.5
# The root picture leaves the dialog's own surface out: take the dialog by its window.
xwd -id "$dlg" -silent | convert xwd:- "$WORK/build_f4_settings.png"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$WORK/asm2.sh"
sleep 0.3
xwd -id "$dlg" -silent | convert xwd:- "$WORK/build_f4_settings_typed.png"
xdotool key --clearmodifiers Return
wait_until 10 sh -c "! xdotool search --onlyvisible --name 'Редактор рабочих установок' >/dev/null 2>&1" \
  || fail "Enter did not close the build settings"
iconv -f CP1251 -t UTF-8 "$VELMORA16_WINDIR/VELMO16.INI" | grep -qF "Ассемблер=$WORK/asm2.sh" \
  || fail "the typed assembler was not stored: $(iconv -f CP1251 -t UTF-8 "$VELMORA16_WINDIR/VELMO16.INI")"
sleep 0.5
keys "$win" F4
wait_until 10 test -s "$WORK/asm2.log" || fail "F4 did not start the newly set assembler"
[ "$(cat "$WORK/asm2.log")" = "$WORK/src/PROG.ASM" ] || fail "assembler arguments: $(cat "$WORK/asm2.log")"

keys "$win" Escape
# Anchored: the waiting shell's own command line holds the program's name too.
wait_until 10 sh -c "! pgrep -f '^$BIN/velmo16' >/dev/null" || fail "the editor did not end on Esc"
echo "ok"
