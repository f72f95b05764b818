// Built-in cube and quad meshes.
#include "platform/render/primitives.h"

namespace eng {

void AppendFace(Mesh& mesh, Vec3 s, Vec3 e1, Vec3 e2, int submesh, Vec2 uv0, Vec2 uvSize, Color32 color) {
  const uint32_t base = uint32_t(mesh.vertices.size());
  const Vec3 p0 = s + Vec3(0, 0, 1);
  mesh.vertices.insert(mesh.vertices.end(), {p0, p0 + e1, p0 + e2, p0 + e1 + e2});
  mesh.uv.insert(mesh.uv.end(), {uv0, uv0 + Vec2(uvSize.x, 0), uv0 + Vec2(0, uvSize.y), uv0 + uvSize});
  mesh.colors.insert(mesh.colors.end(), 4, color);
  if (mesh.submeshes.size() <= size_t(submesh)) mesh.submeshes.resize(submesh + 1);
  mesh.submeshes[submesh].insert(mesh.submeshes[submesh].end(),
                                 {base, base + 1, base + 2, base + 3, base + 2, base + 1});
}

MeshPtr CreateCubeMesh(float size) {
  auto m = std::make_shared<Mesh>();
  // The face table of a block in cell (0, 0, 0), so the cube spans [0, 1]^3 before centring.
  AppendFace(*m, {1, 0, 0}, {-1, 0, 0}, {0, 0, -1});   // bottom
  AppendFace(*m, {0, 1, 0}, {1, 0, 0}, {0, 0, -1});    // top
  AppendFace(*m, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});    // +x
  AppendFace(*m, {0, 0, -1}, {0, 0, 1}, {0, 1, 0});    // -x
  AppendFace(*m, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});     // +z
  AppendFace(*m, {1, 0, -1}, {-1, 0, 0}, {0, 1, 0});   // -z
  for (auto& v : m->vertices) v = (v - Vec3(0.5f)) * size;
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

MeshPtr CreateQuadMesh(Vec2 size) {
  auto m = std::make_shared<Mesh>();
  // The -z side face of a cell, flattened onto z = 0 and centred.
  AppendFace(*m, {1, 0, -1}, {-1, 0, 0}, {0, 1, 0});
  for (auto& v : m->vertices) v = Vec3((v.x - 0.5f) * size.x, (v.y - 0.5f) * size.y, 0.f);
  // Texture u should grow to the right as seen from the front.
  for (auto& t : m->uv) t.x = 1.f - t.x;
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

}  // namespace eng
