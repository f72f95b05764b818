// Font loading and atlas baking with stb_truetype's packer (the library's implementation comes
// from Debian's libstb, so no implementation macro is defined here).
#include "platform/ui/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/utf8_text.h"
#include "platform/storage/atomic_file.h"

namespace eng {

struct FontLibrary::FontFile {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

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
  const auto& map = glyphs_[int(style)];
  auto it = map.find(codepoint);
  if (it != map.end()) return it->second;
  return box_;
}

bool FontAtlas::Has(FontStyle style, uint32_t codepoint) const {
  return glyphs_[int(style)].count(codepoint) != 0;
}

float FontAtlas::Kerning(FontStyle style, const Glyph& a, const Glyph& b) const {
  const auto* info = static_cast<const stbtt_fontinfo*>(fonts_[int(style)]);
  if (!info || a.fontGlyph == 0 || b.fontGlyph == 0) return 0.f;
  return float(stbtt_GetGlyphKernAdvance(info, a.fontGlyph, b.fontGlyph)) * scale_[int(style)];
}

// --- FontLibrary ---

FontLibrary::FontLibrary() : FontLibrary(kRegularPath, kBoldPath) {}

FontLibrary::FontLibrary(const std::string& regularPath, const std::string& boldPath) {
  Load(0, regularPath);
  Load(1, boldPath);
  if (!loaded_[1] && loaded_[0]) Log::Warning("Bold font missing: bold text uses the regular face");
}

FontLibrary::~FontLibrary() = default;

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
    grew = true;
  }
  if (grew) ++generation_;
  return grew;
}

const FontAtlas& FontLibrary::Atlas(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 4, 256);
  auto it = atlases_.find(pixelSize);
  if (it != atlases_.end()) {
    if (it->second->generation_ != generation_) *it->second = std::move(*Bake(pixelSize));
    return *it->second;
  }
  auto atlas = Bake(pixelSize);
  const FontAtlas& ref = *atlas;
  atlases_.emplace(pixelSize, std::move(atlas));
  return ref;
}

namespace {
int NextPow2(int v) {
  int p = 64;
  while (p < v) p *= 2;
  return p;
}
}  // namespace

std::unique_ptr<FontAtlas> FontLibrary::Bake(int px) const {
  auto atlas = std::make_unique<FontAtlas>();
  atlas->pixelSize_ = px;
  atlas->generation_ = generation_;
  std::vector<uint32_t> cps = BakedCodepoints();
  cps.insert(cps.end(), extra_.begin(), extra_.end());
  const FontFile* faces[2] = {files_[0].get(), files_[1] ? files_[1].get() : files_[0].get()};
  const int styles = faces[0] ? 2 : 0;

  // Rows below the packed area are solid: they give the fallback box its ink.
  constexpr int kSolidRows = 4;
  // Size the atlas from the glyphs' own boxes (plus the packer's one-pixel gap) with a quarter
  // to spare for the packer's slack: a guess per glyph cell made large sizes bake (and upload)
  // atlases several times bigger than their ink.
  double area = 0;
  for (int s = 0; s < styles; ++s) {
    const stbtt_fontinfo* info = &faces[s]->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(info, float(px));
    for (uint32_t c : cps) {
      int x0, y0, x1, y1;
      stbtt_GetCodepointBitmapBox(info, int(c), scale, scale, &x0, &y0, &x1, &y1);
      area += double(x1 - x0 + 2) * double(y1 - y0 + 2);
    }
  }
  area = std::max(area * 1.25, 64.0 * 16.0);
  int w = NextPow2(int(std::sqrt(area)));
  int packH = std::max(16, (int(area / w) + 15) / 16 * 16);
  std::vector<unsigned char> pixels;
  std::vector<stbtt_packedchar> packed[2];
  std::vector<int> cpsInt(cps.begin(), cps.end());
  for (int attempt = 0; attempt < 8; ++attempt) {
    pixels.assign(size_t(w) * (packH + kSolidRows), 0);
    if (styles == 0) break;
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, pixels.data(), w, packH, w, 1, nullptr)) break;
    stbtt_PackSetOversampling(&pc, 1, 1);  // one sample per pixel: glyphs land on whole pixels
    stbtt_PackSetSkipMissingCodepoints(&pc, 1);
    bool ok = true;
    for (int s = 0; s < styles; ++s) {
      packed[s].assign(cps.size(), stbtt_packedchar{});
      stbtt_pack_range range{};
      range.font_size = STBTT_POINT_SIZE(float(px));
      range.array_of_unicode_codepoints = cpsInt.data();
      range.num_chars = int(cps.size());
      range.chardata_for_range = packed[s].data();
      ok = stbtt_PackFontRanges(&pc, faces[s]->data.data(), 0, &range, 1) && ok;
    }
    stbtt_PackEnd(&pc);
    if (ok) break;
    if (packH < w) packH = w; else { w *= 2; packH = w / 2; }
  }
  const int h = packH + kSolidRows;
  std::fill(pixels.begin() + size_t(w) * packH, pixels.end(), 255);

  auto tex = std::make_shared<Texture>(w, h);
  tex->name = "font" + std::to_string(px);
  tex->wrapU = tex->wrapV = TextureWrap::Clamp;
  tex->filter = TextureFilter::Linear;
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint8_t c = pixels[i];
    tex->rgba[i * 4 + 0] = tex->rgba[i * 4 + 1] = tex->rgba[i * 4 + 2] = tex->rgba[i * 4 + 3] = c;
  }
  tex->MarkChanged();
  atlas->texture_ = tex;

  // The box: a bar of solid ink about the size of a lower-case letter.
  Glyph& box = atlas->box_;
  box.x0 = px * 0.08f;
  box.x1 = px * 0.5f;
  box.y0 = -px * 0.7f;
  box.y1 = 0.f;
  box.advance = px * 0.6f;
  box.u0 = 1.f / w;
  box.u1 = 2.f / w;
  box.v0 = (packH + 1.f) / h;
  box.v1 = (packH + 2.f) / h;

  if (styles == 0) {
    atlas->ascent_ = px * 0.93f;
    atlas->descent_ = px * 0.24f;
    atlas->lineHeight_ = std::ceil(px * 1.17f);
    return atlas;
  }
  for (int s = 0; s < 2; ++s) {
    const stbtt_fontinfo* info = &faces[s]->info;
    atlas->fonts_[s] = info;
    atlas->scale_[s] = stbtt_ScaleForMappingEmToPixels(info, float(px));
    for (size_t i = 0; i < cps.size(); ++i) {
      int gi = stbtt_FindGlyphIndex(info, int(cps[i]));
      if (gi == 0) continue;
      const stbtt_packedchar& p = packed[s][i];
      Glyph g;
      g.x0 = p.xoff;
      g.y0 = p.yoff;
      g.x1 = p.xoff2;
      g.y1 = p.yoff2;
      g.u0 = float(p.x0) / w;
      g.v0 = float(p.y0) / h;
      g.u1 = float(p.x1) / w;
      g.v1 = float(p.y1) / h;
      g.advance = p.xadvance;
      g.fontGlyph = gi;
      atlas->glyphs_[s].emplace(cps[i], g);
    }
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
