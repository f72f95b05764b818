// Materials: which shader draws a surface, its main texture (with offset and scale), its colour
// and named colour/float properties that game code animates ("_EmissionColor", "_PortalFade", ...).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace eng {

enum class ShaderKind {
  Lit,             // opaque, sun + ambient + point lights, fog
  LitCutout,       // as Lit, texels with alpha below `cutoff` are discarded (leaves)
  LitTranslucent,  // as Lit, alpha-blended and sorted back to front (water)
  Unlit,           // texture x colour, fog, no lighting
  Sprite,          // unlit, alpha-blended, double-sided (world-space sprites)
  Particle,        // unlit, alpha-blended camera-facing billboards
};

// Draw order groups; the backend draws them in this order, then the UI.
enum class RenderPass : uint8_t { Opaque = 0, AlphaTest = 1, Translucent = 2 };

RenderPass PassOf(ShaderKind kind);
const char* ShaderKindName(ShaderKind kind);

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
 public:
  std::string name;
  ShaderKind shader = ShaderKind::Lit;
  TexturePtr mainTexture;  // null = white
  Vec2 mainTextureOffset{0.f, 0.f};
  Vec2 mainTextureScale{1.f, 1.f};
  Color color = Color::White();  // "_Color"
  float cutoff = 0.5f;           // alpha threshold of LitCutout
  // World meshes carry a data colour in their vertices that is not meant to tint them, so the
  // lit shaders ignore vertex colours unless asked.
  bool useVertexColor = false;
  bool doubleSided = false;
  // Translucent surfaces that read as one layer (a cloud deck cut into meshes): the depth of
  // every such surface is laid down before any of them blends, so each pixel shows only the
  // nearest face of the group once, never the inner walls or overlaps seen through each other.
  bool depthPrepass = false;

  Material() = default;
  explicit Material(ShaderKind kind, TexturePtr texture = nullptr, Color c = Color::White());
  static MaterialPtr Create(ShaderKind kind, TexturePtr texture = nullptr, Color c = Color::White());

  // Named properties. "_Color" and "_MainTex_ST"-style names are not special except "_Color",
  // which is the same value as `color`.
  void SetColor(const std::string& property, Color c);
  Color GetColor(const std::string& property, Color fallback = Color::Black()) const;
  void SetFloat(const std::string& property, float v);
  float GetFloat(const std::string& property, float fallback = 0.f) const;
  bool HasProperty(const std::string& property) const;

  const std::map<std::string, Color>& colors() const { return colors_; }
  const std::map<std::string, float>& floats() const { return floats_; }

  // A private copy (same texture object, independent properties).
  MaterialPtr Clone() const;

  RenderPass pass() const { return PassOf(shader); }

 private:
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
};

}  // namespace eng
