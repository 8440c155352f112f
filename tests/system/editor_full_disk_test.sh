#!/usr/bin/env bash
# A user saves onto a disk that is full: the error box comes, the document and its .BAK keep every byte,
# no scratch file is left, and the editor goes on with the text still modified. Needs a small tmpfs of
# its own, so it is skipped where the run may not mount one.
set -euo pipefail
source "$SYSTEM_LIB"
disk="$WORK/disk"
mkdir -p "$disk"
if ! mount -t tmpfs -o size=64k,mode=0755 tmpfs "$disk" 2>/dev/null; then
  echo "skipped: no tmpfs can be mounted here"
  exit 0
fi
editor=""
cleanup() {
  if [ -n "$editor" ]; then kill "$editor" 2>/dev/null || true; wait "$editor" 2>/dev/null || true; fi
  umount "$disk" 2>/dev/null || umount -l "$disk" 2>/dev/null || true
}
trap cleanup EXIT

# 5 pages of text, a backup of 2 and a filler of 6 leave 3 of the 16 pages free: the new text cannot fit.
head -c 20000 /dev/zero | tr '\0' 'a' | fold -w 78 | sed 's/$/\r/' > "$disk/doc.txt"
head -c 8000 /dev/zero | tr '\0' 'b' > "$disk/doc.BAK"
head -c $((6 * 4096)) /dev/zero > "$disk/filler"
cp "$disk/doc.txt" "$WORK/doc.orig"
cp "$disk/doc.BAK" "$WORK/bak.orig"

"$BIN/velmo16" "$disk/doc.txt" >"$WORK/velmo16.log" 2>&1 &
editor=$!
win=$(wait_for_window "Velmora16" 30) || fail "the editor's window did not appear"
sleep 1
keys "$win" ctrl+End
xdotool type --delay 50 "more"
sleep 0.3
keys "$win" F2
sleep 1.5
screenshot editor_disk_full
cmp -s "$disk/doc.txt" "$WORK/doc.orig" || fail "doc.txt changed by a save that could not be written"
cmp -s "$disk/doc.BAK" "$WORK/bak.orig" || fail "doc.BAK changed by a save that could not be written"
left=$(ls -A "$disk" | sort | tr '\n' ' ')
[ "$left" = "doc.BAK doc.txt filler " ] || fail "files left on the disk: $left"
kill -0 "$editor" 2>/dev/null || fail "the editor ended"

# Room made, the error box closed and F2 again: the text is saved and the old one becomes the .BAK.
rm "$disk/filler"
xdotool key --clearmodifiers Return
sleep 0.5
keys "$win" F2
wait_until 10 sh -c "tail -c 4 '$disk/doc.txt' | grep -q more" || fail "the second save did not write the text"
screenshot editor_saved_after_room
cmp -s "$disk/doc.BAK" "$WORK/doc.orig" || fail "doc.BAK does not hold the previous text"
echo "ok"
