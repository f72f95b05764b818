// Digging and placing through the two on-screen buttons on a fixture world: the 2-second hold,
// the 0.3-second tap, both distance limits, the material override, the cooker switch, the crack
// overlay and the selection buttons.
#include <gtest/gtest.h>

#include "meta/audio/audio_manager_new.h"
#include "platform/audio/audio_source.h"
#include "platform/core/report.h"
#include "player/controller/player_report.h"
#include "tests/player/interaction_fixture.h"

namespace player_test {
namespace {

TEST_F(InteractionTest, DigNeedsTheFullHoldAndRemovesExactlyTheLookedAtBlockOnce) {
  LookDownAt(3, 5, 3.f);
  const std::vector<int32_t> before = chunk->cells.map;
  const uint64_t meshVersion = chunk->t_mesh->version;

  Hold(dig, 114);  // 1.9 s
  EXPECT_TRUE(Changed(before).empty());
  EXPECT_EQ(filler->fillAmount, 0.f) << "an early release clears the filler";
  EXPECT_FALSE(crack->gameObject()->activeSelf());

  // Held 2.0 s and then on: one block, and the press stays inert until release.
  dig->PointerDown();
  Frames(120);
  EXPECT_EQ(Changed(before), (std::vector<Vec3i>{{3, kSurface - 1, 5}}));
  EXPECT_EQ(breakEffects, 1);
  Frames(150);
  dig->PointerUp();
  Frames(1);
  EXPECT_EQ(Changed(before).size(), 1u);
  EXPECT_GT(chunk->t_mesh->version, meshVersion) << "the chunk was rebuilt";

  // The rebuilt collider lets the look ray through the hole onto the block below.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(camObj->transform().position(), {0, -1, 0}, 10.f, hit));
  EXPECT_NEAR(hit.point.y, kSurface - 1.f, 1e-3f);
}

TEST_F(InteractionTest, DigSoundsAtEachFifthOfTheHoldOncePerHold) {
  auto* audio = CreateGameObject("Audio")->AddComponent<AudioManagerNew>();
  ASSERT_EQ(AudioManagerNew::Instance, audio);
  audio->sounds.clear();
  audio->sounds.push_back({"Dig", std::make_shared<AudioClip>("Dig", 1, 8000, std::vector<float>(8000, 0.f))});
  audio->Awake();  // builds the players for the table just set
  AudioSource* src = audio->Find("Dig")->source;
  // Counts the frames in which "Dig" was started (and silences it again for the next one).
  auto framesSounding = [&](int frames) {
    int n = 0;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      if (src->isPlaying()) {
        ++n;
        src->Stop();
      }
    }
    return n;
  };
  LookDownAt(3, 5, 3.f);
  for (int hold = 0; hold < 2; ++hold) {
    SCOPED_TRACE(hold);
    dig->PointerDown();
    EXPECT_EQ(framesSounding(90), 3) << "0.2, 0.4 and 0.6 of the way by 1.5 s";
    EXPECT_EQ(framesSounding(90), 1) << "0.8; nothing more once dug";
    dig->PointerUp();
    EXPECT_EQ(framesSounding(1), 0) << "releasing the dig button is not a tap";
  }
}

TEST_F(InteractionTest, AimOnACellEdgeStillDigsTheBlocksThere) {
  // The eye on the boundary between columns x = 2 and 3, and on the chunk's far edge x = 16.
  struct Case {
    float x;
    std::vector<int> columns;  // x of the blocks that successive digs must remove
  };
  for (const Case& c : {Case{3.f, {2, 3}}, Case{16.f, {15}}}) {
    SCOPED_TRACE(c.x);
    Look({c.x, kSurface + 3.f, 5.5f}, {0, -1, 0});
    const std::vector<int32_t> before = chunk->cells.map;
    for (size_t n = 1; n <= c.columns.size(); ++n) {
      Hold(dig, 121);
      EXPECT_EQ(Changed(before).size(), n) << "dig " << n << " removed a block";
    }
    std::vector<Vec3i> expected;
    for (int x : c.columns) expected.push_back({x, kSurface - 1, 5});
    EXPECT_EQ(Changed(before), expected);
  }
}

TEST_F(InteractionTest, TheDugBlockIsTheOneAimedAtWhenTheHoldCompletes) {
  LookDownAt(3, 5, 3.f);
  dig->PointerDown();
  Frames(60);  // 1 s: the crack is half faded in on the aimed face
  EXPECT_TRUE(crack->gameObject()->activeSelf());
  EXPECT_NEAR(crack->color.a, 0.5f, 0.02f);
  EXPECT_NEAR(filler->fillAmount, 0.5f, 0.02f);
  EXPECT_NEAR(crack->transform().position().y, kSurface + 0.01f, 1e-3f);
  EXPECT_NEAR(crack->transform().forward().y, 1.f, 1e-3f) << "faces along the hit normal";

  LookDownAt(9, 2, 3.f);
  Frames(1);
  EXPECT_NEAR(crack->transform().position().x, 9.5f, 1e-3f) << "the crack follows the aim";
  Frames(60);
  EXPECT_EQ(Cell(3, kSurface - 1, 5), stone);
  EXPECT_EQ(Cell(9, kSurface - 1, 2), 0);
  EXPECT_FALSE(crack->gameObject()->activeSelf()) << "hidden once the dig is done";
  dig->PointerUp();
}

TEST_F(InteractionTest, TapPlacesIntoTheNewCellWithTheChosenMaterial) {
  LookDownAt(3, 5, 3.6f);  // 3.1 from the new cell's centre, 4.1 from the looked-at one
  wi->SelectBlockMaterial(1);
  const size_t materialsBefore = world->materials.size();

  Hold(place, 19);  // 0.32 s: not a tap
  EXPECT_EQ(Cell(3, kSurface, 5), 0);
  EXPECT_EQ(placeEffects, 0);

  Hold(place, 12);  // 0.2 s
  ASSERT_EQ(Cell(3, kSurface, 5), wi->placeBlock);
  ASSERT_EQ(world->materials.size(), materialsBefore + 1) << "the chosen material joined World.materials";
  EXPECT_EQ(world->materials.back(), wi->newBlockMat[1]);
  const int32_t flat = chunk->GetFlattenedIndex(3, kSurface, 5);
  EXPECT_EQ(chunk->cells.materialOverrides.at(flat), int32_t(materialsBefore));
  EXPECT_EQ(placeEffects, 1);

  // The same material again is not appended twice.
  LookDownAt(6, 5, 3.6f);
  Hold(place, 12);
  EXPECT_EQ(chunk->cells.materialOverrides.at(chunk->GetFlattenedIndex(6, kSurface, 5)), int32_t(materialsBefore));
  EXPECT_EQ(world->materials.size(), materialsBefore + 1);
}

TEST_F(InteractionTest, PlacingWithoutMaterialsOrBeyondTheHitChunk) {
  // No selectable materials: the block goes in with the catalogue's own material.
  wi->newBlockMat.clear();
  LookDownAt(3, 5, 3.6f);
  Hold(place, 6);
  EXPECT_EQ(Cell(3, kSurface, 5), wi->placeBlock);
  EXPECT_TRUE(chunk->cells.materialOverrides.empty());

  // The +x side face at x = 16: the new cell lies in the next chunk, so nothing is inserted,
  // but the place effect is spawned all the same.
  const std::vector<int32_t> before = chunk->cells.map;
  Look({19.5f, kSurface - 0.5f, 5.5f}, {-1, 0, 0});
  Hold(place, 6);
  EXPECT_TRUE(Changed(before).empty());
  EXPECT_EQ(wi->d_worldHitPoint, Vec3(16, kSurface - 1, 5));
  EXPECT_EQ(placeEffects, 2);
}

TEST_F(InteractionTest, PlacingCloserThanTheLimitsIsRefused) {
  struct Case {
    const char* name;
    float height;  // eye above the surface, looking straight down
  };
  // New cell centre 0.5 above the surface, looked-at centre 0.5 below it.
  for (Case c : {Case{"new cell at 2.1", 2.6f}, Case{"new cell at 2.6", 3.1f}}) {
    SCOPED_TRACE(c.name);
    LookDownAt(3, 5, c.height);
    Hold(place, 6);
    EXPECT_EQ(Cell(3, kSurface, 5), 0);
    EXPECT_EQ(placeEffects, 0) << "no effect either";
    EXPECT_NEAR(wi->d_targetNewBlockDistance, c.height - 0.5f, 1e-3f);
  }
  // The looked-at limit alone: an eye level with the new cell, looking at a side face.
  wi->minNewBlockDistance = 0.f;
  Look({0.5f, kSurface - 0.5f + 1.f, -2.f + 0.5f}, glm::normalize(Vec3(0, -1.f, 2.f)));
  Hold(place, 6);
  EXPECT_LT(wi->d_targetExistingBlockDistance, 2.7f);
  EXPECT_EQ(placeEffects, 0);
}

TEST_F(InteractionTest, TapSwitchesTheCookerBothWays) {
  chunk->SetBlockAt(3, kSurface - 1, 5, cooker, true);
  Frames(1);
  LookDownAt(3, 5, 1.f);  // close: switching has no distance limit
  Hold(place, 6);
  EXPECT_EQ(Cell(3, kSurface - 1, 5), cookerActive);
  EXPECT_EQ(Cell(3, kSurface, 5), 0) << "nothing placed on it";
  Hold(place, 6);
  EXPECT_EQ(Cell(3, kSurface - 1, 5), cooker);
  EXPECT_EQ(cookerEffects, 2);
  EXPECT_EQ(placeEffects, 0);
}

TEST_F(InteractionTest, SelectionButtonsShowTheChoiceAndTheLocks) {
  auto selected = [&](int i) { return slots[i]->transform().GetChild(0)->gameObject()->activeSelf(); };
  auto locked = [&](int i) { return slots[i]->transform().GetChild(1)->gameObject()->activeSelf(); };
  // At start: button 0 chosen; the first two materials unlocked by default.
  for (int i = 0; i < WorldInteractor::kSelectableCount; ++i) {
    EXPECT_EQ(selected(i), i == 0) << i;
    EXPECT_EQ(locked(i), i >= 2) << i;
  }
  wi->SelectBlockMaterial(1);
  EXPECT_EQ(wi->newBlockMatIndex, 1);
  EXPECT_TRUE(selected(1));
  EXPECT_FALSE(selected(0));

  // A locked material without an advertisement: the choice and its mark stay where Place takes them.
  wi->SelectBlockMaterial(7);
  EXPECT_EQ(wi->newBlockMatIndex, 1);
  EXPECT_TRUE(selected(1));
  EXPECT_FALSE(selected(7));
  EXPECT_TRUE(locked(7));

  data->SetArrayValue(data->LevelsArray, 7, 1);
  wi->SelectBlockMaterial(7);
  EXPECT_EQ(wi->newBlockMatIndex, 7);
  EXPECT_FALSE(locked(7));
}

TEST_F(InteractionTest, PlaceBlockIsPulledBackIntoTheCatalogue) {
  struct Case {
    int32_t set, expected;
  };
  for (Case c : {Case{0, 1}, Case{-3, 1}, Case{4, 3}, Case{2, 2}}) {
    wi->placeBlock = c.set;
    Frames(1);
    EXPECT_EQ(wi->placeBlock, c.expected) << c.set;
  }
}

TEST_F(InteractionTest, ReportNamesTheLookedAtCellAndCountsEdits) {
  LookDownAt(3, 5, 3.f);
  Json p = PlayerReportSection(camObj->transform(), nullptr);
  EXPECT_EQ(p["looked_at_cell"], Json::array({3, kSurface - 1, 5}));
  EXPECT_EQ(p["coins"], 0);
  EXPECT_EQ(p["blocks_dug"], 0);
  Hold(dig, 130);
  Hold(place, 2);
  LookDownAt(3, 5, 0.5f);
  Hold(place, 2);  // refused: too near
  p = PlayerReportSection(camObj->transform(), nullptr);
  EXPECT_EQ(p["blocks_dug"], 1);
  EXPECT_EQ(p["blocks_placed"], 1);
  Look({3.5f, 10.f, 5.5f}, {0, 1, 0});  // at the sky
  p = PlayerReportSection(camObj->transform(), nullptr);
  EXPECT_TRUE(p["looked_at_cell"].is_null());
}

}  // namespace
}  // namespace player_test
