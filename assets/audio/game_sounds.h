// The game's sound effects, synthesised: UI clicks and chimes, the dig thud, the warning loop,
// creature and portal sounds, and the player's own: placing, blocks breaking and footsteps by
// material, jump and landing, being hurt and the low-health heartbeat. Each call below builds a
// fresh clip at once (a few milliseconds); the game takes DeferredEffect clips instead, made on
// first play on a worker thread and never on a silent device.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/clip.h"

namespace sounds {

// UI and interaction.
eng::AudioClipPtr Button();        // short soft click
eng::AudioClipPtr Dig();           // earthy thud with a little gravel
eng::AudioClipPtr Notification();  // two-note glass chime
eng::AudioClipPtr Task();          // rising three-note chime
eng::AudioClipPtr WarningLoop();   // gentle two-tone alert, loops seamlessly (1 s)

// Creatures.
eng::AudioClipPtr CreatureJump();   // springy hop
eng::AudioClipPtr CreatureClick();  // squeak when tapped
eng::AudioClipPtr CreatureShoot();  // soft "pew" of a projectile
eng::AudioClipPtr CreatureHurt();   // short growl

// Portals and rifts. The loops close seamlessly.
eng::AudioClipPtr PortalHum();    // low beating drone (loop)
eng::AudioClipPtr PortalOrb();    // high shimmer (loop)
eng::AudioClipPtr Crackling();    // electric crackle (loop)
eng::AudioClipPtr PortalFlash();  // rising whoosh
eng::AudioClipPtr Implode();      // swell sucked into a thump
eng::AudioClipPtr RuneBlast();    // deep boom with a burst of grit

struct NamedSound {
  std::string name;
  eng::AudioClipPtr clip;
  bool loop = false;
};

// Every effect under its sound-table name ("Button", "Dig", "Notification", "Task",
// "WarningLoop", then creatures, portals and the player's), in that order, made now.
std::vector<NamedSound> GameEffects();
// One effect by its sound-table name; an unknown name logs a warning and gives null.
eng::AudioClipPtr EffectByName(std::string_view name);
// The same effect as a deferred clip: its samples are made when a player first plays it. An
// unknown name logs a warning and gives null.
eng::AudioClipPtr DeferredEffect(std::string_view name);

// The player's effects by block family ("Stone", "Wood", "Earth", "Glass"): "Break" or "Step"
// followed by the family.
inline constexpr const char* kFamilies[] = {"Stone", "Wood", "Earth", "Glass"};

}  // namespace sounds
