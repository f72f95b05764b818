#!/usr/bin/env bash
# Builds and runs the whole test suite: a Release build with assertions (every CTest test,
# GL tests on SDL's offscreen driver), then an AddressSanitizer + UndefinedBehaviorSanitizer build
# running the whole suite again but the real-window runs, then a bounded run of the save-file fuzzer.
# `--fast` skips the sanitizer build and the fuzzer (for quick local runs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fast=0
[ "${1:-}" = "--fast" ] && fast=1
jobs=${BRIKORA_JOBS:-$(nproc)}  # BRIKORA_JOBS caps the build and test jobs on a shared machine

bash "$root/scripts/install-deps.sh"

# No display and no sound card needed: GL through EGL on Mesa, audio on SDL's dummy driver.
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Mesa's software rasteriser starts a thread per core in every GL process; with a test per core
# running at once that is cores x cores threads, so each keeps to two.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}

# Builds a configured folder. Without ccache the build compiles files in batches (BRIKORA_UNITY);
# when a batch fails, the targets whose batches failed are rebuilt file by file
# (BRIKORA_UNITY_SKIP), then, if that is not enough, the whole folder: a failure there is a real
# compile error, a success means two files' file-local names clash in a batch (rename one, or
# list it with SKIP_UNITY_BUILD_INCLUSION), which is said and does not fail the run.
build() {
  local log
  log=$(mktemp)
  if ! cmake --build "$1" -j "$jobs" 2>&1 | tee "$log"; then
    local targets
    targets=$(sed -n 's|^FAILED: .*CMakeFiles/\([^/]*\)\.dir/Unity/.*|\1|p' "$log" | sort -u | paste -sd ';' -)
    if [ -n "$targets" ]; then
      echo "test.sh: batches of $targets failed in $1; building those file by file" >&2
      cmake -S "$root" -B "$1" "-DBRIKORA_UNITY_SKIP=$targets" >/dev/null
    fi
    if [ -z "$targets" ] || ! cmake --build "$1" -j "$jobs"; then
      echo "test.sh: the batched build of $1 failed; building it file by file" >&2
      cmake -S "$root" -B "$1" -DBRIKORA_UNITY=OFF >/dev/null
      cmake --build "$1" -j "$jobs"
    fi
    echo "test.sh: WARNING: $1 builds file by file but not in batches: see the clash above" >&2
  fi
  rm -f "$log"
}

echo "== Release build (assertions on) =="
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
build "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" --timeout 600

if [ "$fast" -eq 0 ]; then
  # Every test again (unit, integration, e2e and long) but the real-window runs, with assertions
  # on as in the Release build; BRIKORA_SANITIZE keeps line tables only (-g1), which is all the sanitizers' stack traces read.
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer build of the whole suite =="
  cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBRIKORA_SANITIZE=ON -DBRIKORA_BENCH=OFF
  build "$root/build-asan"
  # The Release run's test times, so this run starts its longest tests first rather than last.
  mkdir -p "$root/build-asan/Testing/Temporary"
  cp -f "$root/build/Testing/Temporary/CTestCostData.txt" "$root/build-asan/Testing/Temporary/" 2>/dev/null || true
  # The real-window runs (Window*: Xvfb, xdotool, the game drawn on the CPU) are the Release
  # stage's: under the sanitizers they cost over four minutes of test time for code this stage
  # already runs instrumented (the same game through the headless e2e runs and the offscreen
  # screenshots, the SDL pump through the real events the unit and integration tests push); what
  # they add is the X server's window and input path inside SDL, checked by the Release run.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" --timeout 900 \
    -E '^Window(Menus|Play|World|Record|Settings)\.'

  if [ -x "$root/scripts/fuzz-save.sh" ] || [ -f "$root/scripts/fuzz-save.sh" ]; then
    echo "== Save-file fuzzer (bounded) =="
    bash "$root/scripts/fuzz-save.sh" 60
  fi
fi
