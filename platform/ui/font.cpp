// Font loading and glyph rendering with stb_truetype (the library's implementation comes
// from Debian's libstb, so no implementation macro is defined here).
#include "platform/ui/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/utf8_text.h"
#include "platform/storage/atomic_file.h"

namespace eng {

// The stbtt_fontinfo points into data instead of copying it, so the bytes must stay alive and
// unmoved for as long as info is used.
struct FontLibrary::FontFile {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

// The list is built once, on the first call. Its order matters: Bake packs glyphs in this order
// and later matches packed entry i to codepoint i. U+00D7 already lies in the 160..255 run, so the
// search drops it and it gets no second slot.
const std::vector<uint32_t>& BakedCodepoints() {
  static const std::vector<uint32_t> cps = [] {
    std::vector<uint32_t> v;
    for (uint32_t c = 32; c < 127; ++c) v.push_back(c);
    for (uint32_t c = 160; c < 256; ++c) v.push_back(c);
    // Dashes, quotes, bullet, ellipsis, euro, arrows, star, heart, check and cross marks,
    // play triangles and a filled circle: what labels and log lines use.
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu,
                       0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2605u, 0x2606u, 0x2665u, 0x2713u, 0x2715u,
                       0x25B6u, 0x25C0u, 0x25CFu, 0x00D7u})
      if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
    return v;
  }();
  return cps;
}

// --- FontAtlas ---

const Glyph& FontAtlas::Find(FontStyle style, uint32_t codepoint) const {
  const int s = int(style);
  auto& map = glyphs_[s];
  auto it = map.find(codepoint);
  if (it != map.end()) return it->second;
  const auto* info = static_cast<const stbtt_fontinfo*>(fonts_[s]);
  if (!info || boxed_[s].count(codepoint) || !library_->InSet(codepoint)) return box_;
  const int gi = stbtt_FindGlyphIndex(info, int(codepoint));
  if (gi == 0) {
    boxed_[s].insert(codepoint);  // the font lacks it: for good
    return box_;
  }
  // The same box, offsets and advance stb_truetype's packer gives at one sample per pixel, so a
  // glyph looks the same whichever order glyphs arrive in.
  const float scale = scale_[s];
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0, advance = 0, lsb = 0;
  stbtt_GetGlyphBitmapBox(info, gi, scale, scale, &x0, &y0, &x1, &y1);
  stbtt_GetGlyphHMetrics(info, gi, &advance, &lsb);
  Glyph& g = map[codepoint];
  g.x0 = float(x0);
  g.y0 = float(y0);
  g.x1 = float(x1);
  g.y1 = float(y1);
  g.advance = scale * float(advance);
  g.fontGlyph = gi;
  const int w = x1 - x0, h = y1 - y0;
  int tx = 0, ty = 0;
  if (w > 0 && h > 0) {
    Allocate(w, h, tx, ty);
    Texture& tex = *texture_;
    std::vector<unsigned char> cov(size_t(w) * h, 0);
    stbtt_MakeGlyphBitmapSubpixel(info, cov.data(), w, h, w, scale, scale, 0.f, 0.f, gi);
    for (int row = 0; row < h; ++row) {
      uint8_t* dst = &tex.rgba[(size_t(ty + row) * tex.width + tx) * 4];
      for (int col = 0; col < w; ++col, dst += 4) dst[0] = dst[1] = dst[2] = dst[3] = cov[size_t(row) * w + col];
    }
    tex.MarkChanged();
  }
  origin_[&g] = {tx, ty};
  SetUV(g, tx, ty);
  return g;
}

bool FontAtlas::Has(FontStyle style, uint32_t codepoint) const {
  return &Find(style, codepoint) != &box_;
}

// The kern advance comes in font units, so the style's scale turns it into pixels. Glyph index 0
// marks the box, which has no kerning, and a null info means the atlas was baked without a font.
// Both glyphs must come from the given style, because their indices belong to that face.
float FontAtlas::Kerning(FontStyle style, const Glyph& a, const Glyph& b) const {
  const auto* info = static_cast<const stbtt_fontinfo*>(fonts_[int(style)]);
  if (!info || a.fontGlyph == 0 || b.fontGlyph == 0) return 0.f;
  return float(stbtt_GetGlyphKernAdvance(info, a.fontGlyph, b.fontGlyph)) * scale_[int(style)];
}

void FontAtlas::SetUV(Glyph& g, int x, int y) const {
  const float w = float(texture_->width), h = float(texture_->height);
  g.u0 = float(x) / w;
  g.v0 = float(y) / h;
  g.u1 = float(x) + (g.x1 - g.x0);
  g.v1 = float(y) + (g.y1 - g.y0);
  g.u1 /= w;
  g.v1 /= h;
}

void FontAtlas::Allocate(int w, int h, int& x, int& y) const {
  // Each rect keeps one empty texel on its left and top; its right and bottom neighbours bring
  // theirs, so linear filtering never reaches another glyph's ink.
  const int rw = w + 1, rh = h + 1;
  for (;;) {
    const int texW = texture_->width;
    for (Shelf& sh : shelves_) {
      if (sh.height >= rh && sh.height <= rh + rh / 4 + 1 && sh.x + rw <= texW) {
        x = sh.x + 1;
        y = sh.y + 1;
        sh.x += rw;
        return;
      }
    }
    if (rw <= texW && packBottom_ + rh <= texture_->height) {
      shelves_.push_back({packBottom_, rh, rw});
      x = 1;
      y = packBottom_ + 1;
      packBottom_ += rh;
      return;
    }
    Grow();
  }
}

void FontAtlas::Grow() const {
  Texture& tex = *texture_;
  const int rows = tex.height;
  tex.height = rows * 2;
  tex.rgba.resize(size_t(tex.width) * tex.height * 4, 0);  // rows stay where they are
  tex.MarkChanged();
  for (auto& [glyph, at] : origin_) SetUV(*const_cast<Glyph*>(glyph), at.first, at.second);
  box_.v0 = 1.5f / float(tex.height);
  box_.v1 = 2.5f / float(tex.height);
  ++library_->generation_;  // every layout's v coordinates moved
}

// --- FontLibrary ---

FontLibrary::FontLibrary() : FontLibrary(kRegularPath, kBoldPath) {}

FontLibrary::FontLibrary(const std::string& regularPath, const std::string& boldPath) {
  Load(0, regularPath);
  Load(1, boldPath);
  if (!loaded_[1] && loaded_[0]) Log::Warning("Bold font missing: bold text uses the regular face");
}

FontLibrary::~FontLibrary() = default;

// On failure the slot stays null and its loaded flag false, which Bake reads as a missing face.
void FontLibrary::Load(int style, const std::string& path) {
  auto file = std::make_unique<FontFile>();
  const FileRead read = ReadWholeFile(path);
  if (read.outcome == ReadOutcome::Ok) file->data.assign(read.bytes.begin(), read.bytes.end());
  if (file->data.empty()) {
    Log::Error("Font file not found: " + path + " (text draws as boxes)");
    return;
  }
  int offset = stbtt_GetFontOffsetForIndex(file->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&file->info, file->data.data(), offset)) {
    Log::Error("Font file is not a TrueType font: " + path + " (text draws as boxes)");
    return;
  }
  // Only the pointer moves; the FontFile stays where it is on the heap, so info still points at
  // valid bytes.
  files_[style] = std::move(file);
  loaded_[style] = true;
}

bool FontLibrary::Require(std::string_view utf8) {
  if (!loaded_[0]) return false;
  if (known_.empty())
    for (uint32_t c : BakedCodepoints()) known_.insert(c);
  bool grew = false;
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ++i;
      continue;
    }
    const uint32_t cp = DecodeUtf8(utf8, i);
    if (!known_.insert(cp).second) continue;
    if (stbtt_FindGlyphIndex(&files_[0]->info, int(cp)) == 0) continue;  // stays a box
    if (extra_.size() >= kMaxExtraGlyphs) {
      if (!fullLogged_) Log::Warning("Font: more than " + std::to_string(kMaxExtraGlyphs) +
                                     " extra characters shown; further ones draw as boxes");
      fullLogged_ = true;
      continue;
    }
    extra_.push_back(cp);
    extraSet_.insert(cp);
    grew = true;
  }
  if (grew) ++generation_;
  return grew;
}

bool FontLibrary::InSet(uint32_t cp) const {
  if ((cp >= 32 && cp < 127) || (cp >= 160 && cp < 256)) return true;
  return baseSet_.count(cp) != 0 || extraSet_.count(cp) != 0;
}

const FontAtlas& FontLibrary::Atlas(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 4, 256);
  auto it = atlases_.find(pixelSize);
  if (it != atlases_.end()) return *it->second;
  auto atlas = MakeAtlas(pixelSize);
  const FontAtlas& ref = *atlas;
  atlases_.emplace(pixelSize, std::move(atlas));
  return ref;
}

namespace {
// Doubles from 64 until v fits: 10 gives 64, 65 gives 128.
int NextPow2(int v) {
  int p = 64;
  while (p < v) p *= 2;
  return p;
}
}  // namespace

std::unique_ptr<FontAtlas> FontLibrary::MakeAtlas(int px) {
  if (baseSet_.empty())
    for (uint32_t c : BakedCodepoints())
      if (!InSet(c)) baseSet_.insert(c);
  auto atlas = std::make_unique<FontAtlas>();
  atlas->pixelSize_ = px;
  atlas->library_ = this;
  const FontFile* faces[2] = {files_[0].get(), files_[1] ? files_[1].get() : files_[0].get()};

  // Eight ems wide holds a line of a dozen glyphs; a quarter as tall to begin with, doubled as
  // glyphs arrive. Menus use a few dozen characters per size, far fewer than the set.
  const int w = std::min(NextPow2(px * 8), 2048);
  const int h = std::max(16, w / 4);
  auto tex = std::make_shared<Texture>();
  tex->width = w;
  tex->height = h;
  tex->rgba.assign(size_t(w) * h * 4, 0);
  tex->name = "font" + std::to_string(px);
  tex->wrapU = tex->wrapV = TextureWrap::Clamp;
  tex->filter = TextureFilter::Linear;
  tex->MarkChanged();
  atlas->texture_ = tex;

  // The box: a bar of solid ink about the size of a lower-case letter, sampled from the middle
  // of a 4 x 4 solid square in the top-left corner.
  atlas->shelves_.push_back({0, 4, 4});
  atlas->packBottom_ = 4;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) std::fill_n(&tex->rgba[(size_t(y) * w + x) * 4], 4, uint8_t(255));
  Glyph& box = atlas->box_;
  box.x0 = px * 0.08f;
  box.x1 = px * 0.5f;
  box.y0 = -px * 0.7f;
  box.y1 = 0.f;
  box.advance = px * 0.6f;
  box.u0 = 1.5f / w;
  box.u1 = 2.5f / w;
  box.v0 = 1.5f / h;
  box.v1 = 2.5f / h;

  if (!faces[0]) {
    atlas->ascent_ = px * 0.93f;
    atlas->descent_ = px * 0.24f;
    atlas->lineHeight_ = std::ceil(px * 1.17f);
    return atlas;
  }
  for (int s = 0; s < 2; ++s) {
    const stbtt_fontinfo* info = &faces[s]->info;
    atlas->fonts_[s] = info;
    atlas->scale_[s] = stbtt_ScaleForMappingEmToPixels(info, float(px));
  }
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&faces[0]->info, &asc, &desc, &gap);
  const float sc = atlas->scale_[0];
  atlas->ascent_ = asc * sc;
  atlas->descent_ = -desc * sc;
  atlas->lineHeight_ = std::ceil((asc - desc + gap) * sc);
  return atlas;
}

}  // namespace eng
