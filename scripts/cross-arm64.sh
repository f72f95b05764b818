#!/usr/bin/env bash
# Cross build for Debian arm64, the CPU family of phones: builds the core, world and save unit
# tests and the portable-paths fingerprint with Debian's aarch64 cross compilers against the arm64
# libraries (multiarch), runs them under qemu-user, and checks that the fingerprint (terrain and
# tree cells, chunk and cloud meshes, save-file bytes) is identical to the native x86 build's. On
# arm64 the world's SSE2 paths are not compiled, so this is where their portable twins are proved.
#
#   bash scripts/cross-arm64.sh [TESTS...]   TESTS: any of core world save (default: all three)
#
# Packages: `scripts/install-deps.sh --arm64` (called here) adds the arm64 architecture and
# installs the cross toolchain, qemu-user-static and the arm64 -dev packages. Build directories:
# build-arm64/ (the cross build) and, for the x86 fingerprint, build/ when it is configured
# (only its fingerprint target is built), else build-arm64-host/.
# Environment: BK_JOBS (parallel jobs, default nproc), CMAKE_CXX_COMPILER_LAUNCHER etc. as usual.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${BK_JOBS:-$(nproc)}
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(core world save)

bash "$root/scripts/install-deps.sh" --arm64

launcher=()
if [ -z "${CI:-}" ] && command -v ccache >/dev/null; then  # CI measures a clean build: no cache
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

targets=(bk_portable_fingerprint)
for s in "${suites[@]}"; do
  case "$s" in
    core) targets+=(bk_core_tests) ;;
    world) targets+=(bk_world_tests) ;;
    save) targets+=(save_tests) ;;
    *) echo "cross-arm64: unknown test suite '$s' (core, world or save)" >&2; exit 2 ;;
  esac
done

echo "== arm64 cross build: ${targets[*]} =="
cmake -S "$root" -B "$root/build-arm64" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIKORA_BENCH=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/aarch64-linux-gnu.cmake" "${launcher[@]}" >/dev/null
if ! cmake --build "$root/build-arm64" -j "$jobs" --target "${targets[@]}"; then
  # As in scripts/test.sh: a batched (unity) build can fail on a clash of file-local names alone.
  echo "cross-arm64: the batched build failed; building file by file" >&2
  cmake -S "$root" -B "$root/build-arm64" -DBRIKORA_UNITY=OFF >/dev/null
  cmake --build "$root/build-arm64" -j "$jobs" --target "${targets[@]}"
fi

# The build is really arm64, and the SSE2 paths are really out of it.
readelf -h "$root/build-arm64/tests/portable/bk_portable_fingerprint" | grep -q 'Machine: *AArch64' || {
  echo "cross-arm64: the fingerprint program is not an arm64 executable" >&2; exit 1; }
if aarch64-linux-gnu-g++ -dM -E -x c++ /dev/null | grep -q __SSE2__; then
  echo "cross-arm64: the cross compiler defines __SSE2__" >&2; exit 1
fi

qemu=$(command -v qemu-aarch64-static || command -v qemu-aarch64)
status=0
for t in "${targets[@]}"; do
  [ "$t" = bk_portable_fingerprint ] && continue
  exe=$(find "$root/build-arm64/tests" -type f -name "$t" | head -1)
  echo "== $t under $(basename "$qemu") =="
  if ! (cd "$root/build-arm64" && "$qemu" "$exe" --gtest_brief=1); then
    echo "cross-arm64: $t failed on arm64" >&2
    status=1
  fi
done

echo "== portable paths against the x86 build =="
host="$root/build"
if [ ! -f "$host/CMakeCache.txt" ]; then
  host="$root/build-arm64-host"
  cmake -S "$root" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIKORA_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$host" -j "$jobs" --target bk_portable_fingerprint
out="$root/build-arm64/fingerprint"
mkdir -p "$out"
"$host/tests/portable/bk_portable_fingerprint" >"$out/x86_64.txt"
"$qemu" "$root/build-arm64/tests/portable/bk_portable_fingerprint" >"$out/arm64.txt"
if diff -u "$out/x86_64.txt" "$out/arm64.txt"; then
  echo "cross-arm64: $(wc -l <"$out/x86_64.txt") fingerprints agree (cells, meshes, save bytes)"
else
  "$host/tests/portable/bk_portable_fingerprint" --full >"$out/x86_64.full.txt"
  "$qemu" "$root/build-arm64/tests/portable/bk_portable_fingerprint" --full >"$out/arm64.full.txt"
  echo "cross-arm64: the arm64 build computes different data; full dumps in $out/*.full.txt" >&2
  status=1
fi
exit $status
