// Fonts for the UI: DejaVu Sans (regular and bold) rendered with stb_truetype into one glyph
// atlas per pixel size, so text stays crisp at any canvas scale. A glyph is rendered the first
// time text asks for it, so start-up pays only for the characters and sizes its scenes show. All
// metrics are in pixels of the atlas's size; y grows downwards from the baseline's top (screen
// convention).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/texture.h"

namespace eng {

enum class FontStyle : uint8_t { Regular = 0, Bold = 1 };

struct Glyph {
  // Quad relative to the pen on the baseline, pixels, y down.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Atlas coordinates; v = 0 is the texture's row 0 (see draw2d.h).
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  float advance = 0;   // pixels
  int fontGlyph = 0;   // the font's glyph index (for kerning), 0 for the fallback box
};

class FontLibrary;

// One pixel size: both styles share one single-channel atlas (coverage in every channel),
// filled shelf by shelf as glyphs are first asked for. When a new glyph does not fit the texture
// grows downwards, which moves every v coordinate: the library's generation then changes so
// layouts made before are made again.
class FontAtlas {
 public:
  int pixelSize() const { return pixelSize_; }
  float ascent() const { return ascent_; }     // pixels above the baseline, positive
  float descent() const { return descent_; }   // pixels below the baseline, positive
  float lineHeight() const { return lineHeight_; }
  const TexturePtr& texture() const { return texture_; }

  // The glyph of a codepoint, rendered into the atlas on first use; characters outside the
  // library's glyph set or missing from the font show as a box. References stay valid.
  const Glyph& Find(FontStyle style, uint32_t codepoint) const;
  bool Has(FontStyle style, uint32_t codepoint) const;
  // Extra advance between two glyphs of one style, pixels (usually <= 0).
  float Kerning(FontStyle style, const Glyph& a, const Glyph& b) const;
  // Glyphs rendered so far, both styles (the fallback box not counted).
  int renderedGlyphs() const { return int(glyphs_[0].size() + glyphs_[1].size()); }

 private:
  friend class FontLibrary;
  struct Shelf {
    int y = 0, height = 0, x = 0;  // texels: top row, rows, first free column
  };
  // Finds room for a w x h rect plus a one-texel gap, growing the texture when needed.
  void Allocate(int w, int h, int& x, int& y) const;
  void Grow() const;
  void SetUV(Glyph& g, int x, int y) const;

  int pixelSize_ = 0;
  float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  TexturePtr texture_;
  // Glyphs rendered so far and codepoints known to draw as the box, per style. Filled lazily by
  // the const look-ups: the atlas is a cache of the font.
  mutable std::unordered_map<uint32_t, Glyph> glyphs_[2];
  mutable std::unordered_set<uint32_t> boxed_[2];
  // Texel origin of each rendered glyph, for the uv of a grown texture.
  mutable std::unordered_map<const Glyph*, std::pair<int, int>> origin_;
  mutable std::vector<Shelf> shelves_;
  mutable int packBottom_ = 0;  // first row below every shelf
  mutable Glyph box_;
  FontLibrary* library_ = nullptr;
  const void* fonts_[2] = {nullptr, nullptr};  // stbtt_fontinfo of each style, owned by the library
  float scale_[2] = {0, 0};
};

// Loads the font files once and makes atlases on demand, keeping every size that was used.
class FontLibrary {
 public:
  static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  FontLibrary();  // loads the default paths
  FontLibrary(const std::string& regularPath, const std::string& boldPath);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // False when no font file could be read: text then draws as boxes (the atlas still works).
  bool loaded() const { return loaded_[0]; }
  // The atlas for a pixel size (clamped to 4..256), made empty on first use; its glyphs are
  // rendered as text asks for them. References stay valid for the library's life.
  const FontAtlas& Atlas(int pixelSize);
  int bakedSizes() const { return int(atlases_.size()); }

  // Makes every codepoint of `utf8` that the font has but the glyph set lacks part of the set
  // (Greek, Cyrillic, more Latin... as a name needs them). Printable ASCII returns at once.
  // Returns whether the set grew.
  bool Require(std::string_view utf8);
  // Changes whenever Require grows the set or an atlas texture grows: layouts made before it
  // may hold boxes or stale atlas coordinates.
  uint32_t generation() const { return generation_; }
  static constexpr std::size_t kMaxExtraGlyphs = 1024;

 private:
  friend class FontAtlas;
  struct FontFile;
  void Load(int style, const std::string& path);
  std::unique_ptr<FontAtlas> MakeAtlas(int pixelSize);
  bool InSet(uint32_t codepoint) const;

  std::unique_ptr<FontFile> files_[2];
  bool loaded_[2] = {false, false};
  std::map<int, std::unique_ptr<FontAtlas>> atlases_;
  std::unordered_set<uint32_t> baseSet_;     // BakedCodepoints beyond printable ASCII
  std::vector<uint32_t> extra_;              // codepoints beyond BakedCodepoints, in the order met
  std::unordered_set<uint32_t> extraSet_;
  std::unordered_set<uint32_t> known_;       // baked, extra, or looked up and missing from the font
  uint32_t generation_ = 0;
  bool fullLogged_ = false;
};

// The codepoints every atlas can draw without Require: printable ASCII, Latin-1 and a few
// symbols the game uses.
const std::vector<uint32_t>& BakedCodepoints();

}  // namespace eng
