#!/usr/bin/env bash
# Builds the save-file fuzzer with clang (libFuzzer, AddressSanitizer, UBSan) in its own build
# folder and runs it over the committed corpus for a bounded time.
#   scripts/fuzz-save.sh [SECONDS]     (default 60; BK_FUZZ_BUILD_DIR overrides the build folder)
# Exits non-zero when the build fails or the fuzzer finds a crash, leak, hang or huge allocation;
# the failing input is left in the build folder as crash-*/timeout-*/oom-*.
set -euo pipefail

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: $0 [SECONDS]" >&2
  exit 2
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BK_FUZZ_BUILD_DIR:-$root/build-fuzz}"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DBRIKORA_FUZZ=ON -DBRIKORA_BENCH=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
# In batches of files, as the other builds without ccache; file by file when a batch fails
# (a clash of file-local names, said and not fatal, as in scripts/test.sh).
if ! cmake --build "$build" --target save_fuzzer; then
  echo "fuzz-save: the batched build failed; building file by file" >&2
  cmake -S "$root" -B "$build" -DBRIKORA_UNITY=OFF >/dev/null
  cmake --build "$build" --target save_fuzzer
  echo "fuzz-save: WARNING: the fuzzer builds file by file but not in batches: see the clash above" >&2
fi

# New inputs go to a scratch copy so the committed corpus stays small and reviewed.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root"/tests/fuzz/corpus/* "$work"/

"$build/tests/fuzz/save_fuzzer" "$work" \
  -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=256 \
  -print_final_stats=1 -artifact_prefix="$build/"
