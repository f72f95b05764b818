#!/usr/bin/env bash
# Instructions per generated and meshed default chunk (callgrind), split by stage, for a
# reference build's world benchmark beside this build's, in the same run:
#
#   bash bench/world/callgrind-split.sh REFERENCE_BENCH [BENCH]
#
# BENCH defaults to build/bench/world/bk_world_bench. Runs the 64 chunks of
# BM_GenerateAndMeshChunk/iterations:64 under callgrind and prints, per chunk: the whole
# pipeline, the noise octaves, the rest of the map (deciding and classifying cells and their
# random draws), the trees and the mesher (mesh data and the hand-over to the mesh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
ref="${1:?reference bk_world_bench}"
new="${2:-$here/../../build/bench/world/bk_world_bench}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

split() {
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" --toggle-collect='*BM_GenerateAndMeshChunk*' \
    "$1" --benchmark_filter='BM_GenerateAndMeshChunk/iterations:64' >/dev/null 2>"$work/vg.log"
  callgrind_annotate --inclusive=yes --show-percs=no --threshold=100 --auto=no "$work/cg.out" >"$work/ann.txt"
  # Inclusive count of the first line naming a function (several lines may, one per inlined copy).
  inc() { grep -m1 -E "[: ]$1\(" "$work/ann.txt" | awk '{gsub(",", "", $1); print $1}' || true; }
  local total noise map trees mesh hand
  total=$(grep -o 'Collected : [0-9]*' "$work/vg.log" | awk '{print $3}')
  noise=$(inc AccumulateNoiseOctave); map=$(inc GenerateMapInternal); trees=$(inc GenerateTreesInternal)
  mesh=$(inc 'ChunkMesher::GenerateMeshDataInternal'); hand=$(inc MoveToMesh)
  awk -v t="$total" -v n="${noise:-0}" -v m="${map:-0}" -v tr="${trees:-0}" -v me="${mesh:-0}" -v h="${hand:-0}" \
    'BEGIN { printf "%9.0f %9.0f %9.0f %9.0f %9.0f\n", t/64, n/64, (m-n)/64, tr/64, (me+h)/64 }'
}

printf '%-10s %9s %9s %9s %9s %9s\n' build total noise cells trees mesh
printf '%-10s %s\n' reference "$(split "$ref")"
printf '%-10s %s\n' this "$(split "$new")"
