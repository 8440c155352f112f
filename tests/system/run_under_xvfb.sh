#!/usr/bin/env bash
# run_under_xvfb.sh SCRIPT BIN_DIR WORK_DIR
# Starts a private X server with a window manager (without one no window is ever activated), then runs
# SCRIPT with BIN (the built programs), WORK (a fresh scratch directory), DISPLAY and a Windows directory
# of its own. The script may call the helpers of lib.sh. Screenshots stay in WORK.
set -euo pipefail
script=$1
export BIN=$2
# The real programs draw on the X server here, whatever the tests around them use.
export QT_QPA_PLATFORM=xcb
export WORK=$3
rm -rf "$WORK"
mkdir -p "$WORK/win"
export VELMORA16_WINDIR="$WORK/win"
export VELMORA16_RUNDIR="$WORK/run"
export HOME="$WORK/home"
mkdir -p "$HOME"

# Xvfb takes its display's lock atomically: when another run took the same number first, this one exits
# and the next number is tried.
xvfb=""
for n in $(seq 90 200); do
  [ -e "/tmp/.X${n}-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$pid" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then xvfb=$pid; display=":$n"; break; fi
  wait "$pid" 2>/dev/null || true
done
[ -n "$xvfb" ] || { echo "no X display could be started" >&2; exit 1; }
export DISPLAY=$display
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null || true
openbox >"$WORK/openbox.log" 2>&1 &
wm=$!
sleep 0.5
# Every program of this run, however it was started (the programs start each other by DOS names such as
# VELMO16.EXE): its executable lies in BIN and its Windows directory is this run's.
cleanup() {
  local p exe
  for p in /proc/[0-9]*; do
    exe=$(readlink "$p/exe" 2>/dev/null) || continue
    case "$exe" in "$BIN"/*) ;; *) continue ;; esac
    tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qx "VELMORA16_WINDIR=$WORK/win" || continue
    kill "${p#/proc/}" 2>/dev/null || true
  done
  kill "$wm" "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
export SYSTEM_LIB="$(dirname "$0")/lib.sh"
bash "$script"
