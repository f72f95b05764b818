#!/usr/bin/env bash
# Instruction counts (callgrind) of the `brikora` executable, each figure beside a reference
# executable's in the same run, so the machine's load never enters the comparison.
#
#   bash bench/callgrind.sh REFERENCE_EXE [EXE] [ROW...]
#
# EXE defaults to build/app/brikora. Rows (all by default):
#   menu       exec -> first frame, --headless --scene MainMenu --frames 1
#   game       exec -> first frame, --headless --scene Game --frames 1
#   offscreen  exec -> first frame with GL, --offscreen --frames 1 (the Splash scene)
#   steady     instructions per steady game frame: (1200-frame run - 600-frame run) / 600, headless,
#              bench/scripts/steady_walk.json (objective closed, then running and turning), seeds 2 and 11
# Each run gets a fresh data folder. Prints one line per row: reference, this build, ratio.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
ref="${1:?reference executable}"
exe="${2:-$here/../build/app/brikora}"
shift $(( $# >= 2 ? 2 : 1 ))
rows=("$@")
[ ${#rows[@]} -eq 0 ] && rows=(menu game offscreen steady)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# Instructions of one run: count BIN ARGS...
count() {
  local bin="$1"; shift
  rm -rf "$work/data"
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$bin" "$@" --data-dir "$work/data" \
    >/dev/null 2>"$work/vg.log" || true
  grep -o 'Collected : [0-9]*' "$work/vg.log" | awk '{print $3}'
}

row() {
  local bin="$1" name="$2"
  case "$name" in
    menu) count "$bin" --headless --scene MainMenu --frames 1 ;;
    game) count "$bin" --headless --scene Game --frames 1 ;;
    offscreen) count "$bin" --offscreen --frames 1 ;;
    steady)
      local total=0
      for seed in 2 11; do
        local long short
        long=$(count "$bin" --headless --scene Game --seed $seed --frames 1200 --script "$here/scripts/steady_walk.json")
        short=$(count "$bin" --headless --scene Game --seed $seed --frames 600 --script "$here/scripts/steady_walk.json")
        echo "  seed $seed: $(( (long - short) / 600 )) per frame" >&2
        total=$(( total + (long - short) / 600 ))
      done
      echo $(( total / 2 )) ;;
    *) echo "unknown row $name" >&2; exit 2 ;;
  esac
}

printf '%-10s %15s %15s %7s\n' row reference this ratio
for r in "${rows[@]}"; do
  a=$(row "$ref" "$r")
  b=$(row "$exe" "$r")
  awk -v r="$r" -v a="$a" -v b="$b" 'BEGIN { printf "%-10s %15d %15d %7.3f\n", r, a, b, b / a }'
done
