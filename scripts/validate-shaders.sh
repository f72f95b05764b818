#!/bin/sh
# Validates every shader under platform/render/shaders as GLSL ES 3.00 (the GLES 3.0 contract,
# even though Mesa would accept newer features at run time). Exit 0 when all pass.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/platform/render/shaders"
validator=${GLSLANG_VALIDATOR:-glslangValidator}
if ! command -v "$validator" >/dev/null 2>&1; then
  echo "validate-shaders: $validator not found (apt-get install glslang-tools)" >&2
  exit 2
fi
status=0
count=0
for f in "$dir"/*.vert "$dir"/*.frag; do
  [ -e "$f" ] || continue
  count=$((count + 1))
  first=$(head -n 1 "$f" | tr -d '\r')
  if [ "$first" != "#version 300 es" ]; then
    echo "FAIL $f: first line must be '#version 300 es' (found '$first')"
    status=1
    continue
  fi
  if out=$("$validator" "$f" 2>&1); then
    echo "ok   $(basename "$f")"
  else
    echo "FAIL $f"
    echo "$out"
    status=1
  fi
done
if [ "$count" -eq 0 ]; then
  echo "validate-shaders: no shaders found in $dir" >&2
  exit 1
fi
exit $status
