// The interactive props' designs.
#include "assets/models/prop_models.h"

#include <cmath>

using eng::Color32;
using eng::Vec3;
using eng::Vec3i;

namespace models {
namespace {
// Each prop is painted from coloured boxes on an integer grid, then given a cell size and a pivot
// in cells that becomes its origin. Box corners are inclusive, so 0 to 15 spans 16 cells, or 1
// unit at 1/16. Where boxes share cells the designs count on the later colour showing, so base
// colours come first and details last.
constexpr Color32 C(int r, int g, int b) { return Color32{uint8_t(r), uint8_t(g), uint8_t(b), 255}; }
const Color32 kPlank = C(150, 104, 58), kDarkPlank = C(104, 70, 38), kIron = C(120, 120, 128),
              kGold = C(240, 196, 60), kStone = C(128, 128, 132);
}  // namespace

VoxelModel ChestBase() {
  VoxelModel m;
  m.name = "Chest";
  m.Box({0, 0, 0}, {15, 8, 10}, kPlank);
  m.Box({1, 1, 1}, {14, 8, 9}, C(60, 40, 20));  // the hollow shows dark when the lid is up
  m.Box({0, 0, 0}, {15, 0, 10}, kDarkPlank);
  for (int x : {0, 15}) m.Box({x, 0, 0}, {x, 8, 10}, kDarkPlank);
  m.Box({7, 5, 11}, {8, 7, 11}, kGold);  // the lock
  m.cellSize = 1.f / 16.f;
  m.pivot = Vec3(8.f, 0.f, 5.5f);
  return m;
}

VoxelModel ChestLid() {
  VoxelModel m;
  m.name = "ChestLid";
  m.Box({0, 0, 0}, {15, 3, 10}, kPlank);
  m.Box({0, 3, 0}, {15, 3, 10}, kDarkPlank);
  m.Box({7, 0, 10}, {8, 1, 11}, kGold);
  m.cellSize = 1.f / 16.f;
  // The pivot is on the back edge, not the middle as in ChestBase, so turning about x swings the
  // lid on its hinge. Closed, its origin belongs 9/16 above and 5.5/16 behind the base's.
  m.pivot = Vec3(8.f, 0.f, 0.f);
  return m;
}

VoxelModel LeverBase() {
  VoxelModel m;
  m.name = "LeverBase";
  m.Box({0, 0, 0}, {7, 4, 7}, kStone);
  m.Box({2, 5, 2}, {5, 5, 5}, C(90, 90, 96));
  m.cellSize = 1.f / 16.f;
  m.pivot = Vec3(4.f, 0.f, 4.f);
  return m;
}

VoxelModel LeverHandle() {
  VoxelModel m;
  m.name = "LeverHandle";
  m.Box({0, 0, 0}, {1, 9, 1}, kDarkPlank);
  m.Box({-1, 10, -1}, {2, 12, 2}, C(200, 40, 40));
  m.cellSize = 1.f / 16.f;
  // The shaft spans x 0 to 2 and the knob -1 to 3, so 1 is the centre of both.
  m.pivot = Vec3(1.f, 0.f, 1.f);
  return m;
}

VoxelModel GatePanel() {
  VoxelModel m;
  m.name = "Gate";
  // Planks are two cells wide; x = 0 and 4 are dark, 2 and 6 light.
  for (int x = 0; x < 8; x += 2) m.Box({x, 0, 0}, {x + 1, 7, 0}, x % 4 ? kPlank : kDarkPlank);
  m.Box({0, 1, 0}, {7, 1, 0}, kIron);
  m.Box({0, 6, 0}, {7, 6, 0}, kIron);
  m.cellSize = 0.25f;
  m.pivot = Vec3(4.f, 0.f, 0.5f);
  return m;
}

VoxelModel AdBoard() {
  VoxelModel m;
  m.name = "AdBoard";
  for (int x : {1, 10}) m.Box({x, 0, 0}, {x, 4, 0}, kDarkPlank);
  m.Box({0, 4, 0}, {11, 9, 0}, C(250, 250, 245));
  m.Box({0, 4, 0}, {11, 4, 0}, kDarkPlank);
  m.Box({0, 9, 0}, {11, 9, 0}, kDarkPlank);
  m.Box({0, 4, 0}, {0, 9, 0}, kDarkPlank);
  m.Box({11, 4, 0}, {11, 9, 0}, kDarkPlank);
  m.Box({3, 6, 1}, {8, 7, 1}, C(230, 80, 60));  // the poster's motif
  m.cellSize = 0.2f;
  // z = 0.5 centres the board's own layer; the motif stands one cell in front.
  m.pivot = Vec3(6.f, 0.f, 0.5f);
  return m;
}

VoxelModel SpawnPad() {
  VoxelModel m;
  m.name = "SpawnPad";
  m.Box({0, 0, 0}, {7, 0, 7}, C(70, 70, 80));
  m.Box({1, 0, 1}, {6, 0, 6}, C(90, 220, 255));
  m.Box({3, 0, 3}, {4, 0, 4}, C(230, 255, 255));
  m.cellSize = 0.25f;
  m.pivot = Vec3(4.f, 0.f, 4.f);
  return m;
}

VoxelModel BlackHoleModel() {
  // A black core inside a glowing disc of infalling matter (white-hot
  // at the core's edge, orange, then violet at the rim) in the local xy plane, which faces the
  // player when placed. About 3.4 units across: plain at any distance the ray of a look reaches.
  VoxelModel m;
  m.name = "BlackHole";
  const int core = 7, disc = 17;
  for (int x = -disc; x <= disc; ++x)
    for (int y = -disc; y <= disc; ++y)
      for (int z = -core; z <= core; ++z) {
        const int d2 = x * x + y * y + z * z;
        if (d2 <= core * core) {
          m.voxels.push_back({{x, y, z}, C(4, 2, 8)});
          continue;
        }
        const int r2 = x * x + y * y;
        if (z != 0 || r2 > disc * disc) continue;
        const float t = (std::sqrt(float(r2)) - core) / float(disc - core);  // 0 at the core .. 1 at the rim
        if ((x * 7 + y * 13) % 5 == 0 && t > 0.55f) continue;  // a ragged outer edge
        const Color32 c = t < 0.2f ? C(255, 240, 200) : t < 0.45f ? C(255, 150, 40) : t < 0.75f ? C(230, 70, 120)
                                                                                       : C(140, 60, 240);
        m.voxels.push_back({{x, y, z}, c});
      }
  m.cellSize = 0.1f;
  m.pivot = Vec3(0.5f);
  return m;
}

}  // namespace models
