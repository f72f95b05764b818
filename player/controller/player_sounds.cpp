// Footsteps from the distance actually covered (walking into a wall is silent), the jump from the
// vertical speed's jump up, the landing from the fall speed carried into the ground.
#include "player/controller/player_sounds.h"

#include "meta/audio/audio_manager_new.h"
#include "platform/core/time.h"
#include "platform/physics/character_controller.h"
#include "player/controller/sc_fps_controller.h"
#include "world/voxels/block_family.h"
#include "world/voxels/chunk.h"
#include "world/voxels/world.h"

using namespace eng;

// Each Update compares the body's position, ground contact and vertical speed with the values kept
// from the frame before, and sounds at most one jump, one landing and one footstep. Start records
// the position first, so the first frame's distance isn't measured from the world origin. The jump
// and landing checks must run before the kept values are overwritten.
void PlayerSounds::Start() {
  if (!controller) controller = gameObject()->GetComponent<SC_FPSController>();
  lastPosition_ = transform().position();
}

void PlayerSounds::Play(const std::string& name) {
  if (AudioManagerNew* audio = AudioManagerNew::Instance) audio->Play(name);
}

std::string PlayerSounds::StepSoundAt(Vec3 feet) {
  World* world = World::currentWorld();
  // Looks just below the soles: feet at y 10.0 give 9.8, so cell 9, the block stood on.
  const Vec3i cell = FloorToCell(feet - Vec3(0.f, 0.2f, 0.f));
  Chunk* chunk = world ? world->TryGetChunk(cell) : nullptr;
  if (!chunk) return "StepStone";
  const int32_t def = chunk->GetBlockAt(cell - FloorToCell(chunk->transform().position()));
  if (def <= 0 || def >= int32_t(world->blockDefs.size())) return "StepStone";
  return std::string("Step") + block_family::Of(world->blockDefs[size_t(def)].name);
}

void PlayerSounds::Update() {
  SC_FPSController* c = controller.get();
  const CharacterController* cc = c ? c->characterController.get() : nullptr;
  if (!c || !cc) return;
  const float dt = Time::deltaTime();
  const Vec3 position = transform().position();
  const Vec3 moved = position - lastPosition_;
  lastPosition_ = position;
  const bool grounded = cc->isGrounded();
  const float vertical = c->moveDirection.y;

  // Requiring the last speed to be zero or below counts a take-off once, even if the speed stays
  // high for several frames.
  if (vertical > 0.5f * c->jumpSpeed && lastVertical_ <= 0.f) {
    Play("Jump");
    ++jumps;
  }
  if (grounded && !wasGrounded_ && lastVertical_ < -landingSpeed) {
    Play("Land");
    ++landings;
  }
  wasGrounded_ = grounded;
  lastVertical_ = vertical;

  // A paused game has zero dt; it counts as standing and avoids the division.
  const float speed = dt > 0.f ? glm::length(Vec2(moved.x, moved.z)) / dt : 0.f;
  if (!grounded || speed < minStepSpeed) {
    stepTimer_ = 0.5f * walkStepSeconds;  // the first step comes soon after setting off
    return;
  }
  // With the default speeds, the running pace starts above 9.5.
  const float interval = speed > 0.5f * (c->walkingSpeed + c->runningSpeed) ? runStepSeconds : walkStepSeconds;
  stepTimer_ += dt;
  if (stepTimer_ < interval) return;
  // Keeps the remainder: 0.46 leaves 0.01 towards the next step, so frame length doesn't slow the
  // rhythm.
  stepTimer_ -= interval;
  lastStep = StepSoundAt(position);
  Play(lastStep);
  ++steps;
}
