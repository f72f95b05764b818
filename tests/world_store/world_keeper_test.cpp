// The game scene's world kept between runs, on a real world.db: every kind of change (dug,
// placed with a chosen material, a switched cooker, grown grass, fallen sand, a hidden and
// trimmed chunk's edit) comes back cell for cell in every chunk, with the player's pose and the
// time of day; a New world begins afresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "creatures/actors/advanced_day_night_system.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/ui/selectable.h"
#include "player/controller/sc_fps_controller.h"
#include "tests/game/game_fixture.h"
#include "world/voxels/chunk.h"
#include "world/interaction/world_interactor.h"
#include "world/voxels/place_on_ground.h"
#include "world/store/world_db.h"
#include "world/store/world_keeper.h"
#include "world/voxels/world.h"

namespace {
using namespace game_test;

struct Snapshot {
  std::vector<int32_t> cells;
  std::map<int32_t, std::string> overrides;  // by material name: indexes differ between runs
  bool changed = false;
};
using WorldCells = std::map<std::pair<int, int>, Snapshot>;

WorldCells CellsOf(World& w) {
  WorldCells out;
  for (auto& ref : w.chunkMap)
    if (Chunk* c = ref.get()) {
      Snapshot& s = out[{c->origin().x, c->origin().z}];
      c->cells.CopyCells(s.cells);
      for (auto [cell, mat] : c->cells.materialOverrides)
        s.overrides[cell] = mat >= 0 && size_t(mat) < w.materials.size() ? w.materials[size_t(mat)]->name : "?";
      s.changed = c->kept;
    }
  return out;
}

class WorldKeeperTest : public GameSceneFixture {
 protected:
  eng::GameObject* player = nullptr;

  World& StartGame() {
    EXPECT_TRUE(eng::SceneManager::LoadSceneNow("Game"));
    player = eng::Find("Player");
    EXPECT_NE(RunUntil(
                  [&] {
                    World* w = World::currentWorld();
                    return w && w->started() && !w->chunkMap.empty() && WorldSettled() &&
                           player->GetComponent<PlaceOnGround>()->placed();
                  },
                  8.f),
              -1.f);
    return *World::currentWorld();
  }
  void PressOk() {
    if (eng::GameObject* ok = eng::Find("ObjectiveOkButton"); ok && ok->activeInHierarchy())
      ok->GetComponent<eng::Button>()->Press();
  }
  // The first cell from the top of column (x, z) of chunk c whose block is `what` (-1: any block).
  static eng::Vec3i TopCell(Chunk& c, int x, int z) {
    for (int y = c.cells.size.y - 1; y >= 0; --y)
      if (c.GetBlockAt(x, y, z) > 0) return {x, y, z};
    return {x, 0, z};
  }
};

TEST_F(WorldKeeperTest, EveryKindOfChangeComesBackCellForCellWithThePoseAndTheTime) {
  eng::Random::Seed(7);
  World& w = StartGame();
  PressOk();
  RunFor(1.f);
  const WellKnownBlocks ids = w.blockIds();
  Chunk* here = w.TryGetChunk(eng::FloorToCell(player->transform().position()));
  ASSERT_TRUE(here);
  // Dug, placed with a chosen material, a cooker switched on.
  const eng::Vec3i dug = TopCell(*here, 3, 3);
  here->RemoveBlockAt(dug, true);
  const eng::Vec3i placed = TopCell(*here, 12, 4) + eng::Vec3i(0, 1, 0);
  here->InsertBlockAt(placed, ids.stoneDef, true, 0);
  // And one with a material picked in the block bar (it joins World.materials when picked).
  auto* interactor = eng::FindObjectOfType<WorldInteractor>();
  ASSERT_TRUE(interactor);
  interactor->newBlockMatIndex = 11;
  const int32_t picked = interactor->GetGlobalMaterialIndex();
  ASSERT_GE(picked, 0);
  here->InsertBlockAt(TopCell(*here, 13, 6) + eng::Vec3i(0, 1, 0), ids.stoneDef, true, picked);
  const int32_t cooker = w.FindBlockDefByName("Cooker");
  ASSERT_GT(cooker, 0);
  here->SetBlockAt(TopCell(*here, 8, 12), cooker, true);
  // Grass grows in a changed chunk: bare dirt beside grass under open sky, every refresh.
  w.grassGrowProb = 1;
  const eng::Vec3i g = TopCell(*here, 6, 9);
  here->SetBlockAt(g, ids.dirtWithGrassDef, true);
  here->SetBlockAt(g + eng::Vec3i(0, 0, 1), ids.dirtDef, true);
  if (g.y + 1 < 16) here->SetBlockAt(g + eng::Vec3i(0, 1, 1), 0, true);
  // Sand over a hole in a neighbouring chunk falls on its next refresh and lands.
  Chunk* next = w.TryGetChunk(here->origin() + eng::Vec3i(16, 0, 0));
  ASSERT_TRUE(next);
  const eng::Vec3i top = TopCell(*next, 5, 5);
  ASSERT_GT(top.y, 2);
  next->SetBlockAt(top + eng::Vec3i(0, 1, 0), ids.sandDef, true);
  next->RemoveBlockAt(top, true);
  RunFor(3.f);  // refreshes: grass spreads, the sand falls and lands
  EXPECT_EQ(here->GetBlockAt(g + eng::Vec3i(0, 0, 1)), ids.dirtWithGrassDef) << "the grass grew";
  EXPECT_EQ(next->GetBlockAt(top), ids.sandDef) << "the sand fell one cell and landed";
  // A far chunk edited while hidden, then trimmed to its packed cells before any flush.
  Chunk* far = nullptr;
  for (auto& ref : w.chunkMap)
    if (Chunk* c = ref.get(); c && glm::length(glm::vec2(c->origin().x - here->origin().x, c->origin().z - here->origin().z)) > 50.f)
      far = c;
  ASSERT_TRUE(far);
  far->gameObject()->SetActive(false);
  far->RemoveBlockAt(TopCell(*far, 1, 1), true);
  w.ProcessRebuildQueue(true);
  w.BuildQueuedColliders(true);
  ASSERT_TRUE(far->Trim());
  // The player turned and looking down a little; the day well on.
  player->transform().SetEulerAngles({0.f, 123.f, 0.f});
  player->GetComponent<SC_FPSController>()->rotationX = 17.f;
  RunFor(0.5f);
  const eng::Vec3 feet = player->transform().position();
  auto* day = eng::FindObjectOfType<AdvancedDayNightSystem>();
  ASSERT_TRUE(day && day->started());
  const float timeOfDay = day->timeOfDay;
  const WorldCells before = CellsOf(w);
  const size_t changed = eng::FindObjectOfType<WorldKeeper>()->changedChunks();
  EXPECT_GE(changed, 3u) << "here, next and far at least";

  // Home and Play again: the scene closes (the keeper writes what waits) and starts anew.
  eng::Random::Seed(99);  // another seed: nothing of the kept world may come from the draws
  World& again = StartGame();
  auto* keeper = eng::FindObjectOfType<WorldKeeper>();
  ASSERT_TRUE(keeper && keeper->continued());
  EXPECT_EQ(keeper->changedChunks(), changed);
  const WorldCells after = CellsOf(again);
  size_t compared = 0;
  for (const auto& [origin, s] : before) {
    auto it = after.find(origin);
    if (it == after.end()) continue;  // beyond the new start-up square
    ++compared;
    SCOPED_TRACE("chunk " + std::to_string(origin.first) + "," + std::to_string(origin.second));
    EXPECT_EQ(it->second.changed, s.changed);
    EXPECT_EQ(it->second.overrides, s.overrides);
    if (s.changed) {
      EXPECT_EQ(it->second.cells, s.cells);
    } else {
      // A chunk nobody changed is kept as generated; the grass rule's later turns in it are not.
      auto plain = [&](std::vector<int32_t> v) {
        for (int32_t& b : v)
          if (b == ids.dirtWithGrassDef) b = ids.dirtDef;
        return v;
      };
      EXPECT_EQ(plain(it->second.cells), plain(s.cells));
    }
  }
  EXPECT_GE(compared, 64u) << "the whole start-up square";
  const eng::Vec3 now = player->transform().position();
  EXPECT_LT(glm::length(now - feet), 0.05f) << "where the player stood";
  EXPECT_NEAR(player->transform().eulerAngles().y, 123.f, 0.01f);
  EXPECT_FLOAT_EQ(player->GetComponent<SC_FPSController>()->rotationX, 17.f);
  PressOk();
  RunFor(0.2f);
  EXPECT_NEAR(eng::FindObjectOfType<AdvancedDayNightSystem>()->timeOfDay, timeOfDay, 0.01f);
}

// A window's first frames after a scene load are long: the player must not fall from the kept
// spot meanwhile (nor be seen anywhere else), up on a pillar of their own too.
TEST_F(WorldKeeperTest, TheKeptSpotHoldsThroughLongFirstFramesUntilTheGroundStands) {
  eng::Random::Seed(5);
  World& w = StartGame();
  PressOk();
  RunFor(0.5f);
  const WellKnownBlocks ids = w.blockIds();
  // A pillar of four blocks under the player, who stands on it.
  eng::Vec3 feet = player->transform().position();
  const eng::Vec3i base = eng::FloorToCell(feet + eng::kUp * 0.01f);
  for (int dy = 0; dy < 4; ++dy) {
    const eng::Vec3i cell = base + eng::Vec3i(0, dy, 0);
    Chunk* c = w.TryGetChunk(cell);
    ASSERT_TRUE(c);
    c->InsertBlockAt(cell - c->origin(), ids.stoneDef, true, 0);
  }
  RunFor(0.5f);  // its mesh and collider
  player->transform().SetPosition(feet + eng::kUp * 4.02f);
  RunFor(1.f);
  feet = player->transform().position();
  ASSERT_NEAR(feet.y, float(base.y) + 4.02f, 0.1f) << "standing on the pillar";

  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Game"));
  player = eng::Find("Player");
  auto* ground = player->GetComponent<PlaceOnGround>();
  float lowest = 1e9f, highest = -1e9f;
  for (int frame = 0; frame < 600 && !(ground->placed() && WorldSettled()); ++frame) {
    Frame(frame < 20 ? 0.25f : kDt);  // the loading frames of a window, then its pace
    lowest = std::min(lowest, player->transform().position().y);
    highest = std::max(highest, player->transform().position().y);
  }
  ASSERT_TRUE(ground->placed());
  EXPECT_GT(lowest, feet.y - 0.05f) << "the player never fell below the kept spot";
  EXPECT_LT(highest, feet.y + 0.05f);
  PressOk();
  RunFor(1.f);
  EXPECT_LT(glm::length(player->transform().position() - feet), 0.05f) << "back on the pillar";
}

TEST_F(WorldKeeperTest, ANewWorldBeginsAfreshAndTheFirstPlayIsAsWithoutKeeping) {
  eng::Random::Seed(3);
  World& w = StartGame();
  const eng::Vec3 firstFeet = player->transform().position();
  const WorldCells first = CellsOf(w);
  Chunk* here = w.TryGetChunk(eng::FloorToCell(firstFeet));
  here->RemoveBlockAt(TopCell(*here, 2, 2), true);
  RunFor(1.f);
  // New world (the main menu's Yes): the same seed gives the same first world as before.
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("MainMenu"));
  std::string message;
  ASSERT_TRUE(worldstore::ClearWorldFile(dir / "world.db", &message)) << message;
  eng::Random::Seed(3);
  World& fresh = StartGame();
  EXPECT_FALSE(eng::FindObjectOfType<WorldKeeper>()->continued());
  EXPECT_EQ(player->transform().position(), firstFeet);
  const WorldCells second = CellsOf(fresh);
  ASSERT_EQ(second.size(), first.size());
  for (const auto& [origin, s] : first) EXPECT_EQ(second.at(origin).cells, s.cells) << origin.first << "," << origin.second;
}

}  // namespace
