// Voxel model building and the tool and animal designs.
#include "assets/models/voxel_models.h"

#include <map>
#include <tuple>

#include "platform/render/primitives.h"

using eng::Color32;
using eng::Vec3;
using eng::Vec3i;

namespace models {

namespace {

// Turns lists of coloured cells into meshes, and holds the designs that fill those lists. A design
// function calls Box and Picture, which only append voxels, so painting order matters: a later
// voxel recolours an earlier one in the same cell. BuildVoxelMesh settles those overlaps in a map
// sorted by cell, drops faces hidden between filled cells, and applies pivot and scale last, so
// designs work in whole cells throughout. The colours end up in the vertices, which is why the
// mesh needs a material that reads vertex colour, as VoxelMaterial does.
constexpr Color32 C(int r, int g, int b) { return Color32{uint8_t(r), uint8_t(g), uint8_t(b), 255}; }

// A little per-cell brightness jitter so flat colour areas read as blocky material.
Color32 Jitter(Color32 c, Vec3i p) {
  // The hash depends only on the cell, so rebuilding a model gives the same colours. Negative
  // coordinates wrap when cast to unsigned, which is well defined. The remainder 0, 1 or 2 gives a
  // factor of 0.92, 1.0 or 1.08; the clamp below matters for bright channels, as 246 * 1.08 would
  // pass 255.
  uint32_t h = uint32_t(p.x) * 73856093u ^ uint32_t(p.y) * 19349663u ^ uint32_t(p.z) * 83492791u;
  const float f = 0.92f + 0.08f * float(h % 3u);
  auto s = [f](uint8_t v) { return uint8_t(std::min(255.f, float(v) * f)); };
  return Color32{s(c.r), s(c.g), s(c.b), c.a};
}

// Orders cells by x, then y, then z, as std::map needs a strict ordering for its keys. Two cells
// count as the same key when neither is less, which is what merges duplicate voxels.
struct CellLess {
  bool operator()(const Vec3i& a, const Vec3i& b) const {
    return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
  }
};

}  // namespace

// Adds one voxel per cell with no check for cells already filled. If hi is below lo on any axis,
// nothing is added.
void VoxelModel::Box(Vec3i lo, Vec3i hi, Color32 color) {
  for (int x = lo.x; x <= hi.x; ++x)
    for (int y = lo.y; y <= hi.y; ++y)
      for (int z = lo.z; z <= hi.z; ++z) voxels.push_back({{x, y, z}, color});
}

// The last row lands on y = 0 and row r on y = top - r, so in a 14-row picture row 0 becomes y =
// 13. Rows may differ in length, and an empty list draws nothing because top is then -1.
void VoxelModel::Picture(const std::vector<std::string>& rows, const std::string& keys,
                         const std::vector<Color32>& palette, int z) {
  const int top = int(rows.size()) - 1;
  for (int r = 0; r <= top; ++r)
    for (int x = 0; x < int(rows[r].size()); ++x) {
      const size_t k = keys.find(rows[r][x]);
      // A character is empty simply because it is not in `keys`; a key with no matching palette
      // entry is skipped too.
      if (k == std::string::npos || k >= palette.size()) continue;
      voxels.push_back({{x, top - r, z}, palette[k]});
    }
}

eng::MeshPtr BuildVoxelMesh(const VoxelModel& model) {
  std::map<Vec3i, Color32, CellLess> cells;
  // Assignment through the map index overwrites, so the last voxel pushed for a cell decides its
  // colour.
  for (const Voxel& v : model.voxels) cells[v.cell] = v.color;

  // The cube's faces of a cell at the origin (bottom, top, +x, -x, +z, -z) and their neighbours.
  struct Face {
    Vec3 s, e1, e2;
    Vec3i next;
  };
  // Each entry has a start corner, two edges and the step to the neighbour behind that face. A
  // cell fills x to x + 1 and y to y + 1, but z - 1 to z. On all six faces e1 x e2 points the same
  // way as `next`, out of the cube; swapping two edges would reverse the winding.
  static const Face kFaces[6] = {
      {{1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},   {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},    {{1, 0, -1}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
  };
  auto mesh = std::make_shared<eng::Mesh>();
  for (const auto& [cell, color] : cells) {
    const Color32 c = Jitter(color, cell);
    for (const Face& f : kFaces) {
      // A face that touches a filled cell can't be seen. Two cells side by side therefore give 10
      // faces instead of 12.
      if (cells.count(cell + f.next)) continue;
      eng::AppendFace(*mesh, f.s + Vec3(cell), f.e1, f.e2, 0, {0, 0}, {1, 1}, c);
    }
  }
  // The pivot is in cells, so it has to be subtracted before scaling. With pivot (7, 0, 0.5) and
  // cell size 0.045, the corner (7, 14, 0) becomes (0, 0.63, -0.0225).
  for (Vec3& v : mesh->vertices) v = (v - model.pivot) * model.cellSize;
  // A model without voxels, such as ToolModel gives for an unknown index, adds no faces, so its
  // sub-mesh is made here.
  if (mesh->submeshes.empty()) mesh->submeshes.emplace_back();
  mesh->RecalculateNormals();
  // Bounds are taken after the pivot and scale, so they are in final units.
  mesh->RecalculateBounds();
  return mesh;
}

eng::MaterialPtr VoxelMaterial() {
  // Built on the first call and then shared, so a change made through the returned pointer affects
  // all models drawn with it.
  static eng::MaterialPtr m = [] {
    auto mat = eng::Material::Create(eng::ShaderKind::Lit);
    mat->name = "VoxelModel";
    mat->useVertexColor = true;
    return mat;
  }();
  return m;
}

namespace {

const Color32 kWood = C(146, 102, 58), kDarkWood = C(104, 70, 38), kStone = C(130, 130, 134),
              kIron = C(205, 208, 214), kGold = C(246, 200, 58), kDiamond = C(80, 226, 220),
              kOutline = C(60, 44, 30);

// A pickaxe head of `head` on a wooden handle, 16 cells tall, drawn in the picture plane.
VoxelModel Pickaxe(const char* name, Color32 head) {
  VoxelModel m;
  m.name = name;
  m.Picture({"..hhhhhhhhhh..",
             ".hhhhhhhhhhhh.",
             "hh....ww....hh",
             "h.....ww.....h",
             "......ww......",
             "......ww......",
             "......ww......",
             "......ww......",
             "......ww......",
             "......ww......",
             "......ww......",
             "......dd......",
             "......dd......",
             "......ww......"},
            "hwd", {head, kWood, kDarkWood});
  m.cellSize = 0.045f;
  // The handle fills columns 6 and 7, that is x from 6 to 8, so x = 7 is its middle line.
  m.pivot = Vec3(7.f, 0.f, 0.5f);
  return m;
}

VoxelModel Shovel() {
  VoxelModel m;
  m.name = "Stone Shovel";
  m.Picture({".....ss.....",
             "....ssss....",
             "....ssss....",
             "....ssss....",
             ".....ww.....",
             ".....ww.....",
             ".....ww.....",
             ".....ww.....",
             ".....ww.....",
             ".....ww.....",
             ".....dd.....",
             "....dddd....",
             "....d..d...."},
            "swd", {kStone, kWood, kDarkWood});
  m.cellSize = 0.048f;
  m.pivot = Vec3(6.f, 0.f, 0.5f);
  return m;
}

VoxelModel Axe() {
  VoxelModel m;
  m.name = "Iron Axe";
  m.Picture({"....wwiii...",
             "....wwiiii..",
             "....wwiiiii.",
             "....wwiiii..",
             "....wwiii...",
             "....ww......",
             "....ww......",
             "....ww......",
             "....ww......",
             "....ww......",
             "....dd......",
             "....ww......"},
            "wid", {kWood, kIron, kDarkWood});
  m.cellSize = 0.05f;
  // The pivot follows the handle in columns 4 and 5, not the middle of the picture, because the
  // blade sticks out to one side only.
  m.pivot = Vec3(5.f, 0.f, 0.5f);
  return m;
}

VoxelModel Hammer() {
  VoxelModel m;
  m.name = "Golden Hammer";
  m.Picture({"ggggggggg",
             "ggggggggg",
             "ggggggggg",
             "....w....",
             "....w....",
             "....w....",
             "....w....",
             "....w....",
             "....w....",
             "....o....",
             "....o....",
             "....w...."},
            "gwo", {kGold, kWood, kOutline});
  // A hammer head is a block, not a plate: three cells deep.
  m.Box({0, 9, -1}, {8, 11, 1}, kGold);
  m.cellSize = 0.05f;
  m.pivot = Vec3(4.5f, 0.f, 0.5f);
  return m;
}

}  // namespace

// Keep this order in step with the switch in ToolModel: the same index must give the name and the
// shape. The strings are literals, so callers never free them.
const char* ToolName(int index) {
  static const char* kNames[kToolCount] = {"Wooden Pickaxe", "Stone Shovel", "Iron Axe", "Golden Hammer",
                                           "Diamond Pickaxe"};
  return index >= 0 && index < kToolCount ? kNames[index] : "";
}

VoxelModel ToolModel(int index) {
  switch (index) {
    case 0: return Pickaxe("Wooden Pickaxe", kWood);
    case 1: return Shovel();
    case 2: return Axe();
    case 3: return Hammer();
    case 4: return Pickaxe("Diamond Pickaxe", kDiamond);
    default: return VoxelModel{};
  }
}

const char* AnimalName(Animal a) {
  switch (a) {
    case Animal::Chicken: return "Chicken";
    case Animal::Pig: return "Pig";
    case Animal::Sheep: return "Sheep";
    case Animal::Cow: return "Cow";
  }
  return "";
}

VoxelModel AnimalModel(Animal a) {
  VoxelModel m;
  m.name = AnimalName(a);
  // Four legs under a body box and a head box at the front (+z). Cells of 1/12 unit.
  auto quadruped = [&m](Color32 body, Color32 leg, Color32 head, Vec3i bodyHi, int legH, Vec3i headSize) {
    const int w = bodyHi.x, len = bodyHi.z;
    for (int lx : {0, w - 2})
      for (int lz : {0, len - 2}) m.Box({lx, 0, lz}, {lx + 1, legH - 1, lz + 1}, leg);
    m.Box({0, legH, 0}, {w - 1, legH + bodyHi.y - 1, len - 1}, body);
    const int hx = (w - headSize.x) / 2;
    const int hy = legH + bodyHi.y - headSize.y / 2 - 1;
    m.Box({hx, hy, len}, {hx + headSize.x - 1, hy + headSize.y - 1, len + headSize.z - 1}, head);
    // Eyes on the front of the head.
    const int ez = len + headSize.z - 1, ey = hy + headSize.y - 3;
    // Eyes recolour cells of the head's front layer, so they must be pushed after the head box.
    // For the pig they are at x 2 and 7, y 9, z 18.
    m.voxels.push_back({{hx + 1, ey, ez}, C(20, 20, 24)});
    m.voxels.push_back({{hx + headSize.x - 2, ey, ez}, C(20, 20, 24)});
    m.pivot = Vec3(w * 0.5f, 0.f, (len + headSize.z) * 0.5f);
    return hx;
  };
  switch (a) {
    case Animal::Chicken: {
      m.Box({1, 0, 2}, {1, 2, 2}, C(236, 170, 40));  // legs
      m.Box({4, 0, 2}, {4, 2, 2}, C(236, 170, 40));
      m.Box({0, 3, 0}, {5, 7, 5}, C(245, 245, 240));  // body
      // Overlaps the body at z = 5 in the same colour, which joins the two without a gap.
      m.Box({1, 6, 5}, {4, 10, 7}, C(245, 245, 240));  // head
      m.Box({2, 7, 8}, {3, 8, 8}, C(236, 170, 40));   // beak
      m.Box({2, 5, 8}, {3, 6, 8}, C(210, 40, 40));    // wattle
      m.voxels.push_back({{1, 9, 7}, C(20, 20, 24)});
      m.voxels.push_back({{4, 9, 7}, C(20, 20, 24)});
      m.pivot = Vec3(3.f, 0.f, 4.5f);
      break;
    }
    case Animal::Pig: {
      const int hx = quadruped(C(240, 160, 170), C(225, 140, 150), C(240, 160, 170), {10, 6, 14}, 3, {8, 7, 5});
      // The pig's head ends at z = 18, so z = 19 makes the snout stand out by one cell. Changing
      // the head depth means moving this too.
      m.Box({hx + 2, 5, 19}, {hx + 5, 6, 19}, C(215, 120, 135));  // snout
      break;
    }
    case Animal::Sheep: {
      quadruped(C(235, 235, 228), C(90, 80, 74), C(120, 105, 95), {10, 7, 14}, 4, {6, 6, 4});
      break;
    }
    case Animal::Cow: {
      const int hx = quadruped(C(70, 52, 40), C(60, 44, 34), C(70, 52, 40), {10, 8, 16}, 5, {8, 7, 5});
      m.Box({2, 7, 3}, {6, 10, 7}, C(240, 240, 235));  // patches
      m.Box({3, 8, 10}, {9, 12, 13}, C(240, 240, 235));
      m.Box({hx + 1, 9, 21}, {hx + 6, 10, 21}, C(220, 170, 160));  // muzzle
      // With hx = 1 the head covers x 1 to 8, so the horns at x 0 and 9 sit just outside it and
      // rise one cell above its top at y = 15.
      m.Box({hx - 1, 15, 17}, {hx - 1, 16, 17}, C(230, 226, 200));  // horns
      m.Box({hx + 8, 15, 17}, {hx + 8, 16, 17}, C(230, 226, 200));
      break;
    }
  }
  m.cellSize = 1.f / 12.f;
  return m;
}

}  // namespace models
