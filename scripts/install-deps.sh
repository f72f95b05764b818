#!/usr/bin/env bash
# Installs every Debian package Brikora needs to build, test and run. The one place that names
# them; idempotent, so the README, CI and developers all call it freely.
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build g++ pkg-config clang
  # window, input, audio, GLES 3 / EGL through SDL2 (Mesa's software renderer when no GPU)
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  # physics, maths, JSON, PNG writing and font baking
  libbullet-dev libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # real-window screenshots and shader validation
  xvfb xauth glslang-tools
  # a real .NET binary formatter, the reference reader and writer of save files in tests
  mono-mcs mono-runtime
)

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
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
