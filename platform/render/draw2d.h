// 2D draw data handed from the UI layer to the renderer: one indexed triangle list in window
// pixels (origin top-left, y down), cut into commands that share a texture, a kind and a clip.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace eng {

struct UIVertex {
  Vec2 pos;  // pixels, origin top-left
  Vec2 uv;   // texture coordinates; v = 0 is the texture's row 0
  Color32 color;
};

enum UIDrawKind : int {
  kUIDrawImage = 0,  // texture RGBA times vertex colour
  kUIDrawText = 1,   // alpha from the texture's red channel (a glyph atlas), colour from the vertex
};

struct UIDrawCmd {
  TexturePtr texture;  // null = white
  uint32_t firstIndex = 0, indexCount = 0;
  int kind = kUIDrawImage;
  glm::ivec4 clip{0, 0, -1, -1};  // scissor x, y, w, h in pixels from the top-left; w < 0 = none
};

struct UIDrawList {
  std::vector<UIVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UIDrawCmd> cmds;

  void Clear() {
    vertices.clear();
    indices.clear();
    cmds.clear();
  }
};

}  // namespace eng
