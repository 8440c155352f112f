#!/usr/bin/env bash
# start_to_idle.sh BIN_DIR [ROUNDS]: the editor and Debian's scite, a peer editor, each started with the
# same 100 MB document under Xvfb with openbox, in alternating rounds. A run ends when the program's window
# is shown and its CPU time has not grown for 300 ms; the figure is the time to its last growth, and the
# program's peak resident memory then.
# Run it through tests/system/run_under_xvfb.sh, which gives DISPLAY, WORK and a Windows directory:
#   bash tests/system/run_under_xvfb.sh bench/memo/start_to_idle.sh build-rel/bin /tmp/start-idle
set -euo pipefail
rounds=${ROUNDS:-5}
doc="$WORK/doc100.txt"
python3 - "$doc" <<'PY'
import random, sys
random.seed(1251)
latin = "etaoinshrdlucmfwypvbgkqjxz"
out = bytearray()
while len(out) < 1000 * 1000:
    start = len(out)
    size = 20 + random.randrange(81)
    while len(out) - start < size:
        for _ in range(1 + random.randrange(9)):
            out.append(0xE0 + random.randrange(32) if random.randrange(3) == 0 else ord(random.choice(latin)))
        out.append(32)
    out += b"\r\n"
with open(sys.argv[1], "wb") as f:
    for _ in range(100):
        f.write(out)
PY
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo -1; }
now() { date +%s.%N; }

# run NAME WINDOW_REGEX COMMAND...: prints seconds from start to idle.
run() {
  local name=$1 pattern=$2; shift 2
  local t0 pid last t_last shown=0 idle_since
  t0=$(now)
  "$@" >/dev/null 2>&1 &
  pid=$!
  last=$(ticks "$pid"); t_last=$(now); idle_since=$t_last
  while :; do
    sleep 0.02
    local t c
    t=$(now); c=$(ticks "$pid")
    if [ "$c" != "$last" ]; then last=$c; t_last=$t; fi
    if [ "$shown" = 0 ] && xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1; then shown=1; fi
    if [ "$shown" = 1 ] && awk -v a="$t" -v b="$t_last" 'BEGIN{exit !(a - b > 0.3)}'; then break; fi
    if awk -v a="$t" -v b="$t0" 'BEGIN{exit !(a - b > 60)}'; then break; fi
  done
  local peak
  peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v a="$t_last" -v b="$t0" -v n="$name" -v k="$peak" 'BEGIN{printf "%s %.3f %d\n", n, a - b, k}'
}

for r in $(seq 1 "$rounds"); do
  run velmo16 "Velmora16" "$BIN/velmo16" "$doc"
  run scite "doc100" scite "$doc"
done | tee "$WORK/figures.txt"
# Seconds to idle of every round, then the peak resident memory (kB) of each program.
awk '{s[$1] = s[$1] " " $2; k[$1] = k[$1] " " $3} END {for (n in s) print n ":" s[n] "; peak kB:" k[n]}' "$WORK/figures.txt"
