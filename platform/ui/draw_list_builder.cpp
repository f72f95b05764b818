// UI draw list batching and image fill geometry.
#include "platform/ui/draw_list_builder.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Turns rectangles, filled images, convex polygons and laid-out glyphs into vertices and indices
// appended to the shared output list. The drawing calls go through Reserve, which extends the last
// command or opens a new one according to texture, kind and the innermost clip, so call order
// decides both batching and paint order. Partial image fills pass through FillPolygon, whose
// points AddPolygon triangulates. Capture copies the list's tail since a Mark with indices made
// relative, and Replay appends that copy at a new base.
Color32 WithAlpha(Color32 c, float s) {
  c.a = uint8_t(std::lround(Clamp01(s) * c.a));
  return c;
}

Color32 ToColor32(const Color& c) {
  // Clamping comes before the narrowing cast, so an over-bright channel stays at 255 instead of
  // wrapping; 0.5 gives 127.5, which rounds to 128.
  auto q = [](float v) { return uint8_t(std::lround(Clamp01(v) * 255.f)); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

// Shoelace sum over the edges, the modulo closing the last one back to the first point. The
// absolute value makes the winding irrelevant, and an empty list yields 0.
float PolygonArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2& u = p[i];
    const Vec2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return std::fabs(a) * 0.5f;
}

std::vector<Vec2> FillPolygon(const UIRect& r, const FillSpec& fill) {
  const float amount = Clamp01(fill.amount);
  if (amount <= 0.f || r.w <= 0 || r.h <= 0) return {};
  if (fill.method == FillMethod::Horizontal) {
    float w = r.w * amount;
    float x0 = fill.origin == 1 ? r.x + r.w - w : r.x;
    return {{x0, r.y}, {x0 + w, r.y}, {x0 + w, r.y + r.h}, {x0, r.y + r.h}};
  }
  if (fill.method == FillMethod::Vertical) {
    float h = r.h * amount;
    float y0 = fill.origin == 1 ? r.y : r.y + r.h - h;  // 0 grows up from the bottom
    return {{r.x, y0}, {r.x + r.w, y0}, {r.x + r.w, y0 + h}, {r.x, y0 + h}};
  }
  // Radial: angles in radians measured clockwise on screen from straight up.
  constexpr float kPi = 3.14159265358979f, kTau = 2.f * kPi;
  const Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  const float hw = r.w * 0.5f, hh = r.h * 0.5f;
  static constexpr float kOriginAngle[4] = {kPi, kPi * 0.5f, 0.f, kPi * 1.5f};  // bottom, right, top, left
  const float start = kOriginAngle[std::clamp(fill.origin, 0, 3)];
  const float sweep = kTau * amount * (fill.clockwise ? 1.f : -1.f);
  // Ordering the two ends lets a counter-clockwise sweep be walked by rising angle too, so the
  // outline comes out clockwise on screen either way.
  const float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
  std::vector<float> angles{lo};
  const float corner = std::atan2(hw, hh);
  // The sweep may run below zero or past a full turn, so the corner angles are repeated at
  // whole-turn shifts. A square filled a quarter clockwise from the top spans 0 to pi/2 and picks
  // up the corner at pi/4; without it the outline would cut straight across that corner.
  for (float k : {-1.f, 0.f, 1.f, 2.f})
    for (float a : {corner, kPi - corner, kPi + corner, kTau - corner}) {
      float x = a + k * kTau;
      if (x > lo && x < hi) angles.push_back(x);
    }
  angles.push_back(hi);
  std::sort(angles.begin(), angles.end());
  std::vector<Vec2> pts{c};
  for (float a : angles) {
    Vec2 d{std::sin(a), -std::cos(a)};
    // Distance along the ray to whichever side it meets first; a nearly axis-parallel ray gets a
    // huge value for the side it never reaches, avoiding a division by zero.
    float t = std::min(std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f, std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f);
    pts.push_back(c + d * t);
  }
  return pts;
}

void UIDrawListBuilder::PushClip(const UIRect& px) {
  // Kept as left, top, right, bottom and rounded outwards so partly covered pixels stay visible:
  // 10.2 to 20.5 becomes 10 to 21.
  glm::ivec4 r{int(std::floor(px.x)), int(std::floor(px.y)), int(std::ceil(px.x + px.w)), int(std::ceil(px.y + px.h))};
  if (!clips_.empty()) {
    const glm::ivec4& o = clips_.back();
    r = {std::max(r.x, o.x), std::max(r.y, o.y), std::min(r.z, o.z), std::min(r.w, o.w)};
  }
  // Disjoint clips would give a negative size: 0..10 against 20..30 leaves left 20 and right 10,
  // so right is raised to 20 and the width is 0.
  r.z = std::max(r.z, r.x);
  r.w = std::max(r.w, r.y);
  clips_.push_back(r);
}

void UIDrawListBuilder::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void UIDrawListBuilder::Reserve(const TexturePtr& tex, int kind, size_t vertices, size_t indices) {
  // A size of -1 stands for no clip, distinct from the zero size of an empty one.
  glm::ivec4 clip{0, 0, -1, -1};
  if (!clips_.empty()) {
    const glm::ivec4& c = clips_.back();
    clip = {c.x, c.y, c.z - c.x, c.w - c.y};
  }
  if (out_.cmds.empty() || out_.cmds.back().texture != tex || out_.cmds.back().kind != kind || out_.cmds.back().clip != clip) {
    UIDrawCmd cmd;
    cmd.texture = tex;
    cmd.kind = kind;
    cmd.clip = clip;
    // The new command starts at the current end of the indices, so callers must reserve before
    // appending theirs.
    cmd.firstIndex = uint32_t(out_.indices.size());
    out_.cmds.push_back(cmd);
  }
  out_.cmds.back().indexCount += uint32_t(indices);
  out_.vertices.reserve(out_.vertices.size() + vertices);
  out_.indices.reserve(out_.indices.size() + indices);
}

void UIDrawListBuilder::AddRect(const UIRect& r, Color32 color, const TexturePtr& tex, UVRect uv) {
  if (color.a == 0 || r.w <= 0 || r.h <= 0) return;
  Reserve(tex, kUIDrawImage, 4, 6);
  const auto base = uint32_t(out_.vertices.size());
  out_.vertices.push_back({{r.x, r.y}, {uv.u, uv.v + uv.h}, color});
  out_.vertices.push_back({{r.x + r.w, r.y}, {uv.u + uv.w, uv.v + uv.h}, color});
  out_.vertices.push_back({{r.x + r.w, r.y + r.h}, {uv.u + uv.w, uv.v}, color});
  out_.vertices.push_back({{r.x, r.y + r.h}, {uv.u, uv.v}, color});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out_.indices.push_back(base + i);
}

void UIDrawListBuilder::AddPolygon(const std::vector<Vec2>& pts, const UIRect& frame, Color32 color,
                                   const TexturePtr& tex, UVRect uv) {
  // An empty result from FillPolygon stops here, before Reserve could open a command with nothing
  // in it.
  if (pts.size() < 3 || color.a == 0) return;
  Reserve(tex, kUIDrawImage, pts.size(), (pts.size() - 2) * 3);
  const auto base = uint32_t(out_.vertices.size());
  for (const Vec2& p : pts) {
    float fx = frame.w != 0 ? (p.x - frame.x) / frame.w : 0.f;
    float fy = frame.h != 0 ? (p.y - frame.y) / frame.h : 0.f;
    out_.vertices.push_back({p, {uv.u + uv.w * fx, uv.v + uv.h * (1.f - fy)}, color});
  }
  // A convex polygon and a fan around points[0] triangulate the same way.
  for (uint32_t i = 1; i + 1 < pts.size(); ++i) {
    out_.indices.push_back(base);
    out_.indices.push_back(base + i);
    out_.indices.push_back(base + i + 1);
  }
}

void UIDrawListBuilder::AddImage(const UIRect& r, Color32 color, const TexturePtr& tex, UVRect uv, const FillSpec* fill) {
  // A full linear fill equals the plain rectangle, while a radial one still goes through the fan
  // even when full.
  if (!fill || (fill->amount >= 1.f && fill->method != FillMethod::Radial360)) {
    AddRect(r, color, tex, uv);
    return;
  }
  std::vector<Vec2> pts = FillPolygon(r, *fill);
  AddPolygon(pts, r, color, tex, uv);
}

void UIDrawListBuilder::AddText(const TextLayout& layout, const TexturePtr& atlas, float alpha, Vec2 offset,
                                const Color32* colorOverride) {
  if (layout.glyphs.empty()) return;
  Reserve(atlas, kUIDrawText, layout.glyphs.size() * 4, layout.glyphs.size() * 6);
  size_t written = 0;
  for (const LaidGlyph& g : layout.glyphs) {
    Color32 c = WithAlpha(colorOverride ? *colorOverride : g.color, alpha);
    if (c.a == 0) continue;
    const auto base = uint32_t(out_.vertices.size());
    const UIRect q{g.quad.x + offset.x, g.quad.y + offset.y, g.quad.w, g.quad.h};
    out_.vertices.push_back({{q.x, q.y}, {g.uv0.x, g.uv0.y}, c});
    out_.vertices.push_back({{q.x + q.w, q.y}, {g.uv1.x, g.uv0.y}, c});
    out_.vertices.push_back({{q.x + q.w, q.y + q.h}, {g.uv1.x, g.uv1.y}, c});
    out_.vertices.push_back({{q.x, q.y + q.h}, {g.uv0.x, g.uv1.y}, c});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out_.indices.push_back(base + i);
    ++written;
  }
  // Reserve counted every glyph, so the invisible ones are taken off again: 10 glyphs with 3
  // skipped leave 60 - 18 = 42 indices.
  out_.cmds.back().indexCount -= uint32_t((layout.glyphs.size() - written) * 6);
  // Only a command opened by this call can drop to zero; one merged with earlier text keeps its
  // count.
  if (out_.cmds.back().indexCount == 0) out_.cmds.pop_back();
}

void UIDrawListBuilder::Capture(Mark from, UIDrawCapture& c) const {
  c.vertices.assign(out_.vertices.begin() + std::ptrdiff_t(from.vertices), out_.vertices.end());
  c.indices.resize(out_.indices.size() - from.indices);
  for (size_t i = from.indices; i < out_.indices.size(); ++i)
    c.indices[i - from.indices] = out_.indices[i] - uint32_t(from.vertices);
  c.runs.clear();
  // The element's indices are the tail of the list: walk the commands back over them (the
  // first may have begun before the element, merged with what came before).
  for (auto it = out_.cmds.rbegin(); it != out_.cmds.rend(); ++it) {
    const size_t end = size_t(it->firstIndex) + it->indexCount;
    if (end <= from.indices) break;
    // Trims a command shared with earlier drawing: one covering indices 6 to 18 with the mark at
    // 12 yields a run of 6.
    const size_t begin = std::max<size_t>(it->firstIndex, from.indices);
    c.runs.push_back({it->texture, it->kind, uint32_t(end - begin)});
  }
  std::reverse(c.runs.begin(), c.runs.end());
}

void UIDrawListBuilder::Replay(const UIDrawCapture& c) {
  const auto base = uint32_t(out_.vertices.size());
  out_.vertices.insert(out_.vertices.end(), c.vertices.begin(), c.vertices.end());
  const uint32_t* src = c.indices.data();
  for (const UIDrawCapture::Run& r : c.runs) {
    // The clip comes from the current stack, since a run stores none, and the vertex count is 0
    // because the vertices are already in.
    Reserve(r.texture, r.kind, 0, r.indexCount);  // a new command starts at the list's end
    const size_t at = out_.indices.size();
    out_.indices.resize(at + r.indexCount);
    uint32_t* dst = out_.indices.data() + at;
    for (uint32_t k = 0; k < r.indexCount; ++k) dst[k] = base + src[k];
    src += r.indexCount;
  }
}

}  // namespace eng
