# Helpers for the whole-program runs (sourced by the *_test.sh scripts).

fail() { echo "FAIL: $*" >&2; exit 1; }

# wait_for_window NAME_REGEX [TIMEOUT_S]: prints the window id once a visible window's title matches.
wait_for_window() {
  local pattern=$1 timeout=${2:-20} id
  for _ in $(seq 1 $((timeout * 10))); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

# wait_until TIMEOUT_S COMMAND...: retries the command until it succeeds.
wait_until() {
  local timeout=$1; shift
  for _ in $(seq 1 $((timeout * 10))); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# screenshot NAME: the whole screen into $WORK/NAME.png. Qt's dialogs read back black from the root
# window here, so every window is grabbed on its own and laid over the picture at its place, bottom to top
# in the window manager's stacking order.
screenshot() {
  local out="$WORK/$1.png" id info x y
  xwd -root -silent | convert xwd:- "$out"
  for id in $(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | sed 's/^[^#]*# //; s/,/ /g'); do
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    grep -q "IsViewable" <<<"$info" || continue
    x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    xwd -id "$id" -silent 2>/dev/null | convert "$out" xwd:- -geometry "+$x+$y" -composite "$out" 2>/dev/null || true
  done
}

# keys WINDOW KEY...: activates the window and types the keys.
keys() {
  local win=$1; shift
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.2
  xdotool key --clearmodifiers --delay 80 "$@"
}
