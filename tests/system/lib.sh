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

# screenshot NAME: the whole screen into $WORK/NAME.png
screenshot() {
  xwd -root -silent | convert xwd:- "$WORK/$1.png"
}

# keys WINDOW KEY...: activates the window and types the keys.
keys() {
  local win=$1; shift
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.2
  xdotool key --clearmodifiers --delay 80 "$@"
}
