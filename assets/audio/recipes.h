// The effect recipes behind game_sounds.h: each fills a buffer made to its channel count and
// length, so a clip can be announced (name, format, length) before its samples exist.
#pragma once
#include <span>
#include <string_view>

#include "assets/audio/synth.h"

namespace sounds {

struct Recipe {
  std::string_view name;  // the sound-table name
  int channels;
  double seconds;  // the made buffer's length
  void (*fill)(Buffer&);
  bool loop;
  float overlap = 0.f;  // seconds a seamless loop's fill cross-fades into its head and cuts off
};

// game_sounds.cpp: menus, creatures and portals.
void FillButton(Buffer& b);
void FillDig(Buffer& b);
void FillNotification(Buffer& b);
void FillTask(Buffer& b);
void FillWarningLoop(Buffer& b);
void FillCreatureJump(Buffer& b);
void FillCreatureClick(Buffer& b);
void FillCreatureShoot(Buffer& b);
void FillCreatureHurt(Buffer& b);
void FillPortalHum(Buffer& b);
void FillPortalOrb(Buffer& b);
void FillCrackling(Buffer& b);
void FillPortalFlash(Buffer& b);
void FillImplode(Buffer& b);
void FillRuneBlast(Buffer& b);

// player_sounds.cpp: what the player does and what happens to them.
void FillPlace(Buffer& b);
void FillBreakStone(Buffer& b);
void FillBreakWood(Buffer& b);
void FillBreakEarth(Buffer& b);
void FillBreakGlass(Buffer& b);
void FillStepStone(Buffer& b);
void FillStepWood(Buffer& b);
void FillStepEarth(Buffer& b);
void FillStepGlass(Buffer& b);
void FillJump(Buffer& b);
void FillLand(Buffer& b);
void FillHurt(Buffer& b);
void FillLowHealth(Buffer& b);

// Every recipe, in sound-table order.
std::span<const Recipe> Recipes();

}  // namespace sounds
