#!/usr/bin/env bash
# Installs the dependencies, builds Brikora (Release) and starts the game. Extra arguments go to
# the game, e.g. `bash scripts/play.sh --touch`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIKORA_BENCH=OFF
cmake --build "$root/build" --target brikora
exec "$root/build/app/brikora" "$@"
