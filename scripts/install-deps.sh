#!/usr/bin/env bash
# Installs every Debian package Brikora needs to build, test and run. The one place that names
# them; idempotent, so the README, CI and developers all call it freely.
set -euo pipefail

packages=(
  # toolchain (clang's runtime package carries the sanitizer and fuzzer libraries it links)
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev
  # window, input, audio, GLES 3 / EGL through SDL2 (Mesa's software renderer when no GPU)
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  # physics, maths, JSON, PNG writing and font baking
  libbullet-dev libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
  # the kept world (world.db); strace injects faults (a full disk) into its writes in tests
  libsqlite3-dev strace
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # real-window screenshots and end-to-end play (real X input), shader validation
  xvfb xauth xdotool glslang-tools
  # a real .NET binary formatter, the reference reader and writer of save files in tests
  mono-mcs mono-runtime
  # the long robustness runs (scripts/kill-during-load.py and its neighbours; strace kills and
  # fails the money flows' calls in scripts/kill-money-flows.py)
  python3 strace
)

# `--arm64`: also what scripts/cross-arm64.sh needs: the arm64 architecture next to the native one,
# Debian's cross toolchain, user-mode emulation and the arm64 -dev packages of the libraries the
# core, world and save code link (the headers-only ones serve both architectures). Co-installing
# them upgrades a few native base packages (libc6, perl, ...) to the same point release.
arm64=0
[ "${1:-}" = "--arm64" ] && arm64=1
if [ "$arm64" -eq 1 ]; then
  packages+=(
    crossbuild-essential-arm64 qemu-user-static
    libsdl2-dev:arm64 libgles-dev:arm64 libegl-dev:arm64 libbullet-dev:arm64 libstb-dev:arm64
    libgtest-dev:arm64 libgmock-dev:arm64 libsqlite3-dev:arm64
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if [ "$arm64" -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $SUDO dpkg --add-architecture arm64
fi
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
