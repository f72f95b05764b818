// Image and Text drawing.
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

namespace eng {

Color32 Graphic::DrawColor(float alpha) const {
  return ToColor32({color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha});
}

void Graphic::PutContext(DrawKey& k, const UIDrawContext& ctx) {
  k.Put({ctx.rect.x, ctx.rect.y, ctx.rect.w, ctx.rect.h, ctx.toPx.scale.x, ctx.toPx.scale.y,
                         ctx.toPx.offset.x, ctx.toPx.offset.y, ctx.canvasToPx.scale.x, ctx.canvasToPx.scale.y,
                         ctx.canvasToPx.offset.x, ctx.canvasToPx.offset.y, ctx.alpha});
}

bool Graphic::ReplayIfSame(UIDrawContext& ctx, DrawKey& k) {
  if (drawnValid_ && k == drawKey_) {
    ctx.builder->Replay(drawn_);
    return true;
  }
  drawKey_ = k;
  drawnValid_ = false;
  return false;
}

void Graphic::EndCapture(UIDrawContext& ctx, UIDrawListBuilder::Mark from) {
  ctx.builder->Capture(from, drawn_);
  drawnValid_ = true;
}

// --- Image ---

void Image::Populate(UIDrawContext& ctx) {
  DrawKey k;
  PutContext(k, ctx);
  k.Put({color.r, color.g, color.b, color.a, tint.r, tint.g, tint.b, tint.a, uv.u, uv.v, uv.w, uv.h,
                         float(type), border.x, border.y, border.z, border.w, pixelsPerUnit, float(fillMethod),
                         float(fillOrigin), fillAmount, float(fillClockwise), float(preserveAspect),
                         sprite ? float(sprite->width) : 0.f, sprite ? float(sprite->height) : 0.f});
  k.texture = sprite.get();
  if (ReplayIfSame(ctx, k)) return;
  const UIDrawListBuilder::Mark from = ctx.builder->Here();
  PopulateFresh(ctx);
  EndCapture(ctx, from);
}

void Image::PopulateFresh(UIDrawContext& ctx) {
  const Color32 c = DrawColor(ctx.alpha);
  if (c.a == 0) return;
  UIRect r = ctx.Px();
  UIDrawListBuilder& b = *ctx.builder;
  if (type == ImageType::Filled) {
    FillSpec f{fillMethod, fillOrigin, Clamp01(fillAmount), fillClockwise};
    b.AddImage(r, c, sprite, uv, &f);
    return;
  }
  if (type == ImageType::Sliced && sprite && sprite->width > 0 && sprite->height > 0) {
    const float tw = float(sprite->width), th = float(sprite->height);
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1.f;
    // Border widths on screen, shrunk evenly when the rect is smaller than both borders.
    float l = border.x / ppu * ctx.toPx.scale.x, t = border.y / ppu * ctx.toPx.scale.y;
    float rr = border.z / ppu * ctx.toPx.scale.x, bt = border.w / ppu * ctx.toPx.scale.y;
    if (l + rr > r.w && l + rr > 0) { float k = r.w / (l + rr); l *= k; rr *= k; }
    if (t + bt > r.h && t + bt > 0) { float k = r.h / (t + bt); t *= k; bt *= k; }
    const float xs[4] = {r.x, r.x + l, r.x + r.w - rr, r.x + r.w};
    const float ys[4] = {r.y, r.y + t, r.y + r.h - bt, r.y + r.h};
    const float us[4] = {uv.u, uv.u + border.x / tw, uv.u + uv.w - border.z / tw, uv.u + uv.w};
    // v grows upwards in the texture: the top of the picture is uv.v + uv.h.
    const float vs[4] = {uv.v + uv.h, uv.v + uv.h - border.y / th, uv.v + border.w / th, uv.v};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        UIRect q{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
        UVRect quv{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
        b.AddRect(q, c, sprite, quv);
      }
    return;
  }
  if (preserveAspect && sprite && sprite->height > 0 && uv.h > 0) {
    const float aspect = (sprite->width * uv.w) / (sprite->height * uv.h);
    if (r.w / std::max(r.h, 1e-6f) > aspect) {
      float w = r.h * aspect;
      r.x += (r.w - w) * 0.5f;
      r.w = w;
    } else {
      float h = r.w / aspect;
      r.y += (r.h - h) * 0.5f;
      r.h = h;
    }
  }
  b.AddRect(r, c, sprite, uv);
}

// --- Text ---

void Text::Populate(UIDrawContext& ctx) {
  if (text.empty() || !ctx.fonts) {
    layout_.glyphs.clear();
    drawnValid_ = false;
    return;
  }
  const float canvasScale = ctx.canvasToPx.scale.x;
  const int px = std::max(4, int(std::lround(fontSize * canvasScale)));
  const float w = ctx.rect.w * canvasScale, h = ctx.rect.h * canvasScale;
  // Colour in the key keeps rich-text colours right when the base colour changes; the alpha of
  // fades is applied per frame instead, so fading text is not laid out again every frame.
  Color32 base = ToColor32({color.r * tint.r, color.g * tint.g, color.b * tint.b, 1.f});
  const int minPx = std::max(4, int(std::lround(std::min(minFontSize, fontSize) * canvasScale)));
  // New text may need glyphs no atlas has yet; when the set grows every text lays out again.
  if (text != key_.text) ctx.fonts->Require(text);
  Key k{text, px, w, h, alignment, wrap, richText, fontStyle, lineSpacing, bestFit, bestFit ? minPx : 0, base,
        ctx.fonts->generation()};
  const bool relaid = !(k == key_) || !atlas_;
  if (relaid) {
    TextSettings st;
    st.alignment = alignment;
    st.wrap = wrap;
    st.richText = richText;
    st.lineSpacing = lineSpacing;
    st.color = base;
    st.style = fontStyle;
    atlas_ = &ctx.fonts->Atlas(bestFit ? FitPixelSize(*ctx.fonts, st, px, minPx, w, h) : px);
    local_ = LayoutText(*atlas_, text, st, {0, 0, w, h});
    // Glyphs met for the first time may have grown the atlas and moved the coordinates of those
    // laid out before them: lay out once more on the grown texture.
    if (ctx.fonts->generation() != k.fontGeneration) {
      local_ = LayoutText(*atlas_, text, st, {0, 0, w, h});
      k.fontGeneration = ctx.fonts->generation();
    }
    key_ = std::move(k);
  }
  // Whole-pixel origin in the canvas's own pixels keeps glyphs on the texel grid; element
  // scales (pulsing buttons) then map those pixels on.
  const Vec2 origin = glm::round(ctx.canvasToPx.Apply(Vec2{ctx.rect.x, ctx.rect.y}));
  const bool scaled = !(ctx.toPx.scale == ctx.canvasToPx.scale && ctx.toPx.offset == ctx.canvasToPx.offset);
  const float alpha = color.a * tint.a * ctx.alpha;
  // The same layout placed the same way: the glyph quads of the last frame stand.
  DrawKey dk;
  dk.Put({origin.x, origin.y, ctx.toPx.scale.x, ctx.toPx.scale.y, ctx.toPx.offset.x, ctx.toPx.offset.y,
          ctx.canvasToPx.scale.x, ctx.canvasToPx.scale.y, ctx.canvasToPx.offset.x, ctx.canvasToPx.offset.y,
          alpha, float(shadow), shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a, shadowOffset.x,
          shadowOffset.y});
  dk.texture = atlas_->texture().get();
  if (relaid) drawnValid_ = false;
  if (ReplayIfSame(ctx, dk)) return;
  const UIDrawListBuilder::Mark from = ctx.builder->Here();
  layout_ = local_;
  for (LaidGlyph& g : layout_.glyphs) {
    UIRect q{g.quad.x + origin.x, g.quad.y + origin.y, g.quad.w, g.quad.h};
    if (scaled) {
      Vec2 a = ctx.toPx.Apply(ctx.canvasToPx.Inverse(Vec2{q.x, q.y}));
      Vec2 bb = ctx.toPx.Apply(ctx.canvasToPx.Inverse(Vec2{q.x + q.w, q.y + q.h}));
      q = {a.x, a.y, bb.x - a.x, bb.y - a.y};
    }
    g.quad = q;
  }
  if (shadow) {
    const Color32 sc = ToColor32(shadowColor);
    const Vec2 off = glm::round(shadowOffset * ctx.toPx.scale);
    ctx.builder->AddText(layout_, atlas_->texture(), alpha, off, &sc);
  }
  ctx.builder->AddText(layout_, atlas_->texture(), alpha);
  EndCapture(ctx, from);
}

int Text::FitPixelSize(FontLibrary& fonts, const TextSettings& st, int px, int minPx, float w, float h) const {
  auto fits = [&](const FontAtlas& a, float scale) {
    const Vec2 s = LayoutText(a, text, st, {0, 0, w / scale, h / scale}).size * scale;
    return s.y <= h + 0.5f && s.x <= w + 0.5f;
  };
  const FontAtlas& full = fonts.Atlas(px);
  if (fits(full, 1.f)) return px;
  // Glyph metrics scale with the size, so smaller sizes are tried on the full-size atlas (one
  // bake, not one per size); the chosen size is then checked on its own atlas, whose rounding
  // can differ by a pixel.
  int p = px - 1;
  while (p > minPx && !fits(full, float(p) / float(px))) --p;
  while (p > minPx && !fits(fonts.Atlas(p), 1.f)) --p;
  return std::max(p, minPx);
}

Vec2 Text::PreferredSize(FontLibrary& fonts, float width) const {
  const int px = std::max(4, int(std::lround(fontSize)));
  fonts.Require(text);
  const FontAtlas& a = fonts.Atlas(px);
  Vec2 s = MeasureText(a, text, richText, width);
  return s * (fontSize / float(px));
}

}  // namespace eng
