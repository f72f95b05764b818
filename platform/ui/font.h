// Fonts for the UI: DejaVu Sans (regular and bold) baked with stb_truetype into one glyph atlas
// per pixel size, so text stays crisp at any canvas scale. All metrics are in pixels of the
// baked size; y grows downwards from the baseline's top (screen convention).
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

// One baked size: both styles share one single-channel atlas (coverage in every channel).
class FontAtlas {
 public:
  int pixelSize() const { return pixelSize_; }
  float ascent() const { return ascent_; }     // pixels above the baseline, positive
  float descent() const { return descent_; }   // pixels below the baseline, positive
  float lineHeight() const { return lineHeight_; }
  const TexturePtr& texture() const { return texture_; }

  // The glyph of a codepoint; characters the atlas lacks show as a box.
  const Glyph& Find(FontStyle style, uint32_t codepoint) const;
  bool Has(FontStyle style, uint32_t codepoint) const;
  // Extra advance between two glyphs of one style, pixels (usually <= 0).
  float Kerning(FontStyle style, const Glyph& a, const Glyph& b) const;

 private:
  friend class FontLibrary;
  int pixelSize_ = 0;
  float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  TexturePtr texture_;
  std::unordered_map<uint32_t, Glyph> glyphs_[2];
  Glyph box_;
  const void* fonts_[2] = {nullptr, nullptr};  // stbtt_fontinfo of each style, owned by the library
  float scale_[2] = {0, 0};
  uint32_t generation_ = 0;  // the library's glyph set this atlas was baked with
};

// Loads the font files once and bakes atlases on demand, keeping every size that was used.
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
  // The atlas for a pixel size (clamped to 4..256). Bakes it on first use, and again (in place:
  // references stay valid) after Require added glyphs.
  const FontAtlas& Atlas(int pixelSize);
  int bakedSizes() const { return int(atlases_.size()); }

  // Makes every codepoint of `utf8` that the font has but the atlases lack part of the glyph set
  // (Greek, Cyrillic, more Latin... as a name needs them), so atlases are baked only with what
  // text has shown. Printable ASCII returns at once. Returns whether the set grew.
  bool Require(std::string_view utf8);
  // Changes whenever Require grows the set: layouts made before it hold stale atlas coordinates.
  uint32_t generation() const { return generation_; }
  static constexpr std::size_t kMaxExtraGlyphs = 1024;

 private:
  struct FontFile;
  void Load(int style, const std::string& path);
  std::unique_ptr<FontAtlas> Bake(int pixelSize) const;

  std::unique_ptr<FontFile> files_[2];
  bool loaded_[2] = {false, false};
  std::map<int, std::unique_ptr<FontAtlas>> atlases_;
  std::vector<uint32_t> extra_;              // codepoints beyond BakedCodepoints, in the order met
  std::unordered_set<uint32_t> known_;       // baked, extra, or looked up and missing from the font
  uint32_t generation_ = 0;
  bool fullLogged_ = false;
};

// The codepoints every atlas holds: printable ASCII, Latin-1 and a few symbols the game uses.
const std::vector<uint32_t>& BakedCodepoints();

}  // namespace eng
