// Small built-in meshes (cube, quad) built with the world's face rules: clockwise-front
// triangles in the left-handed frame, so (P1 - P0) x (P2 - P0) points out of the surface.
#pragma once
#include "platform/render/mesh.h"

namespace eng {

// Unit cube centred on the origin, 24 vertices (4 per face, faces in the order bottom, top,
// +x, -x, +z, -z), one sub-mesh, each face mapped to the whole texture, face normals.
MeshPtr CreateCubeMesh(float size = 1.f);
// Quad of `size` in the xy plane centred on the origin, facing -z (towards a camera that looks
// along +z), texture coordinates 0..1.
MeshPtr CreateQuadMesh(Vec2 size = {1.f, 1.f});

// Appends one face of the world's kind: corners P0 = S + (0, 0, 1), P1 = P0 + E1, P2 = P0 + E2,
// P3 = P0 + E1 + E2, triangles (0, 1, 2) and (3, 2, 1), into sub-mesh `submesh`.
void AppendFace(Mesh& mesh, Vec3 s, Vec3 e1, Vec3 e2, int submesh = 0, Vec2 uv0 = {0, 0}, Vec2 uvSize = {1, 1},
                Color32 color = {});

}  // namespace eng
