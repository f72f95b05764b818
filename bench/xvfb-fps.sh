#!/usr/bin/env bash
# Frames per second of the windowed game at 1280x720 under Xvfb (Mesa's software GL), a
# reference executable and this build interleaved so both see the same machine load.
#
#   bash bench/xvfb-fps.sh REFERENCE_EXE [EXE] [ROUNDS]
#
# Each run: `--scene Game --fps 0 --seconds 12` in a fresh data folder, the objective closed and
# the player running (bench/scripts/steady_walk.json); fps = frame_count / 12 from the run report,
# and the process's CPU time per frame (start-up included).
# llvmpipe draws with LP_NUM_THREADS threads (4 unless set), so runs on machines with other core
# counts, or pinned to fewer cores (`taskset -c 0-11 bash bench/xvfb-fps.sh ...`), compare.
# Prints each run and the medians, and the load average at the start and the end. Needs xvfb-run
# (package xvfb).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
ref="${1:?reference executable}"
exe="${2:-$here/../build/app/brikora}"
rounds="${3:-3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
export LP_NUM_THREADS="${LP_NUM_THREADS:-4}"
echo "LP_NUM_THREADS=$LP_NUM_THREADS, load $(cut -d' ' -f1-3 /proc/loadavg)"

# Prints "fps cpu_ms_per_frame": frames a second of wall time, and the CPU milliseconds (every
# thread of the game's process, llvmpipe's included) per frame, which a loaded machine moves far
# less than the wall time.
fps() {
  rm -rf "$work/data"
  xvfb-run -a -s "-screen 0 1280x720x24" python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
r = resource.getrusage(resource.RUSAGE_CHILDREN)
open(sys.argv[1], "w").write(str(r.ru_utime + r.ru_stime))
' "$work/cpu" "$1" --scene Game --fps 0 --seconds 12 --size 1280x720 \
    --script "$here/scripts/steady_walk.json" --data-dir "$work/data" --report "$work/report.json" >/dev/null 2>&1 || true
  python3 -c "
import json, sys
frames = json.load(open(sys.argv[1]))['frame_count']
print('%.1f %.2f' % (frames / 12.0, float(open(sys.argv[2]).read()) * 1000.0 / max(frames, 1)))" "$work/report.json" "$work/cpu"
}

a=(); b=(); ca=(); cb=()
for ((i = 0; i < rounds; i++)); do
  read -r f c <<<"$(fps "$ref")"; a+=("$f"); ca+=("$c")
  read -r f c <<<"$(fps "$exe")"; b+=("$f"); cb+=("$c")
  echo "round $i: reference ${a[-1]} fps ${ca[-1]} cpu ms/frame, this ${b[-1]} fps ${cb[-1]} cpu ms/frame"
done
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "median: reference $(median "${a[@]}") fps, this $(median "${b[@]}") fps"
echo "median cpu ms/frame: reference $(median "${ca[@]}"), this $(median "${cb[@]}")"
