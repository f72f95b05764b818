#!/usr/bin/env bash
# Screenshots of the same moments from two executables (a reference and this build), compared
# pixel for pixel with ImageMagick (`compare -metric AE`, package imagemagick): the Game scene at
# its start and at frame 650 of the steady walk, the sky at noon, dusk and midnight, the pause
# panel, a half dig, and the menu and demo scenes. Prints the differing pixels of each; the
# images and their diffs stay in OUTDIR.
#
#   bash bench/compare-screens.sh REFERENCE_EXE EXE OUTDIR
set -u
ref="$1"; new="$2"; out="$3"; src="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
cases=(
  "game_start|--scene Game --seed 2 --frames 60|@59"
  "game_650|--scene Game --seed 2 --frames 700 --script $src/bench/scripts/steady_walk.json|@650"
  "sky_noon|--size 640x360 --seed 1 --scene Game --script $src/tests/e2e/scripts/enter_game.json|"
  "sky_dusk|--size 640x360 --seed 21 --scene Game --script $src/tests/e2e/scripts/sky_dusk.json|"
  "sky_midnight|--size 640x360 --seed 2 --scene Game --script $src/tests/e2e/scripts/sky_midnight.json|"
  "pause|--size 640x360 --seed 1 --scene Game --script $src/tests/e2e/scripts/pause.json --ads $src/tests/e2e/ads/no_fill.json|"
  "dig_half|--size 640x360 --seed 1 --scene Game --touch --script $src/tests/e2e/scripts/dig_half.json|"
  "main_menu|--scene MainMenu --frames 30|"
  "tool_selection|--scene ToolSelection --frames 30|"
  "character_selection|--scene CharacterSelection --frames 30|"
  "ui_showcase|--scene UIShowcase --frames 30|"
  "showcase|--scene Showcase --frames 30|"
  "world_viewer|--scene WorldViewer --seed 2 --frames 60|"
  "portal_demo|--scene PortalDemo --seed 2 --frames 60|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name opts at <<<"$c"
  for side in ref new; do
    exe=$ref; [ $side = new ] && exe=$new
    d=$(mktemp -d)
    eval setarch -R "$exe" --offscreen $opts --data-dir "$d" --screenshot "$out/$name.$side.png$at" >"$out/$name.$side.log" 2>&1
    rm -rf "$d"
  done
  ae=$(compare -metric AE "$out/$name.ref.png" "$out/$name.new.png" "$out/$name.diff.png" 2>&1)
  echo "$name: $ae differing pixels"
done
