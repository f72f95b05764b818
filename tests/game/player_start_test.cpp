// Where a new game puts the player: on plain ground with room to stand and walk, never under a
// tree's canopy or facing its trunk, and exactly at the usual start wherever that spot is fine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/core/random.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/settings.h"
#include "platform/ui/selectable.h"
#include "scenes/game/game_scene.h"
#include "tests/storage/temp_dir.h"
#include "world/voxels/chunk.h"
#include "world/voxels/place_on_ground.h"
#include "world/voxels/world.h"

namespace {
using namespace game_test;

using PlayerStartTest = GameSceneFixture;

std::string BlockName(eng::Vec3i cell) {
  World* w = World::currentWorld();
  Chunk* c = w ? w->TryGetChunk(cell) : nullptr;
  if (!c) return "";
  const int32_t b = c->GetBlockAt(cell - c->origin());
  return b > 0 && b < int32_t(w->blockDefs.size()) ? w->blockDefs[size_t(b)].name : "";
}
bool Tree(const std::string& n) { return n == "OakBark" || n == "OakLeaves"; }

// What stands in the way of someone at `feet` facing +z, as a list of "what at where" lines.
std::vector<std::string> Crowding(eng::Vec3 feet) {
  std::vector<std::string> out;
  const eng::Vec3i base = eng::FloorToCell(feet + eng::Vec3(0.f, 0.01f, 0.f));
  auto note = [&](const std::string& n, eng::Vec3i d) {
    out.push_back(n + " at " + std::to_string(d.x) + "," + std::to_string(d.y) + "," + std::to_string(d.z));
  };
  for (int dy = 0; dy <= 1; ++dy)
    if (std::string n = BlockName(base + eng::Vec3i(0, dy, 0)); !n.empty()) note(n, {0, dy, 0});
  for (int dy = 0; dy <= 6; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz)
        if (std::string n = BlockName(base + eng::Vec3i(dx, dy, dz)); Tree(n)) note(n, {dx, dy, dz});
  for (int dz = 2; dz <= 3; ++dz)
    for (int dy = 0; dy <= 1; ++dy)
      if (BlockName(base + eng::Vec3i(0, dy, dz)) == "OakBark") note("OakBark", {0, dy, dz});
  return out;
}

// Seeds in turn, until four whose usual start (column 8.5, 8.5) is fine and four where it lies
// in or beside a tree's crown have been checked (with today's terrain: seeds 1 to 20, the
// latter 8, 12, 17 and 20), so the cases follow the terrain when its generation changes.
TEST_F(PlayerStartTest, TheStartLeavesRoomUnderAndAroundTreesAndStaysPutWhereItWasFine) {
  int kept = 0, moved = 0;
  for (unsigned long long seed = 1; seed <= 40 && (kept < 4 || moved < 4); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Each seed is a new game in a data folder of its own: a new world, not the one the last
    // seed's game keeps (and writes once more as its scene closes).
    eng::SetDataDir(dir / ("seed" + std::to_string(seed)));
    eng::Random::Seed(seed);
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Game"));
    eng::GameObject* player = eng::Find("Player");
    eng::GameObject* spawn = eng::Find("PlayerSpawnPoint");
    ASSERT_TRUE(player && spawn);
    auto* ground = player->GetComponent<PlaceOnGround>();
    ASSERT_NE(RunUntil([&] { return ground->placed() && spawn->GetComponent<PlaceOnGround>()->placed(); }, 5.f), -1.f);
    const eng::Vec3 feet = player->transform().position();
    // With time running (the objective's OK) the player stands there, neither falling nor pushed.
    eng::GameObject* ok = eng::Find("ObjectiveOkButton");
    ASSERT_TRUE(ok && ok->GetComponent<eng::Button>());
    ok->GetComponent<eng::Button>()->Press();
    RunFor(0.5f);
    EXPECT_TRUE(player->GetComponent<eng::CharacterController>()->isGrounded());
    EXPECT_LT(glm::length(player->transform().position() - feet), 0.05f);
    const std::vector<std::string> crowd = Crowding(feet);
    EXPECT_TRUE(crowd.empty()) << "in the way at " << feet.x << "," << feet.y << "," << feet.z << ": "
                               << (crowd.empty() ? "" : crowd.front());
    // The spot below is plain ground, not a tree top or water.
    const std::string below = BlockName(eng::FloorToCell(feet - eng::Vec3(0.f, 0.5f, 0.f)));
    EXPECT_FALSE(below.empty());
    EXPECT_FALSE(Tree(below) || below == "Water") << below;
    // A respawn brings the player back to the same spot.
    EXPECT_FLOAT_EQ(spawn->transform().position().x, feet.x);
    EXPECT_FLOAT_EQ(spawn->transform().position().z, feet.z);

    // Where the usual column itself is plain and roomy, the player stands on it.
    eng::RaycastHit hit;
    ASSERT_TRUE(eng::Physics::Raycast({8.5f, 80.f, 8.5f}, -eng::kUp, 160.f, hit));
    const std::string top = BlockName(eng::FloorToCell(hit.point - hit.normal * 0.5f));
    if (!Tree(top) && top != "Water" && Crowding(hit.point).empty()) {
      ++kept;
      EXPECT_FLOAT_EQ(feet.x, 8.5f);
      EXPECT_FLOAT_EQ(feet.z, 8.5f);
      EXPECT_NEAR(feet.y, hit.point.y + 0.05f, 0.05f);
    } else {
      ++moved;
      EXPECT_LE(std::abs(feet.x - 8.5f), 6.5f);
      EXPECT_LE(std::abs(feet.z - 8.5f), 6.5f);
    }
  }
  EXPECT_GE(kept, 4);
  EXPECT_GE(moved, 4) << "fewer than four of seeds 1 to 40 start near a tree";
}

}  // namespace
