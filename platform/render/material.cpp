// Material properties and copies.
#include "platform/render/material.h"

namespace eng {

// Maps shader kinds to draw passes and stores a material's named properties. The pass is worked
// out from the shader on each call, so changing the shader moves the material to its new pass.
// Colours and floats live in separate maps, except "_Color", which SetColor and GetColor route to
// the color member.
RenderPass PassOf(ShaderKind kind) {
  switch (kind) {
    case ShaderKind::Lit:
    case ShaderKind::Unlit:
      return RenderPass::Opaque;
    case ShaderKind::LitCutout:
      return RenderPass::AlphaTest;
    case ShaderKind::LitTranslucent:
    case ShaderKind::Sprite:
    case ShaderKind::Particle:
      return RenderPass::Translucent;
  }
  return RenderPass::Opaque;
}

const char* ShaderKindName(ShaderKind kind) {
  switch (kind) {
    case ShaderKind::Lit: return "Lit";
    case ShaderKind::LitCutout: return "LitCutout";
    case ShaderKind::LitTranslucent: return "LitTranslucent";
    case ShaderKind::Unlit: return "Unlit";
    case ShaderKind::Sprite: return "Sprite";
    case ShaderKind::Particle: return "Particle";
  }
  return "?";
}

Material::Material(ShaderKind kind, TexturePtr texture, Color c)
    : shader(kind), mainTexture(std::move(texture)), color(c) {
  // Decided once, at construction; assigning shader later does not update it.
  doubleSided = kind == ShaderKind::Sprite || kind == ShaderKind::Particle;
}

MaterialPtr Material::Create(ShaderKind kind, TexturePtr texture, Color c) {
  return std::make_shared<Material>(kind, std::move(texture), c);
}

void Material::SetColor(const std::string& property, Color c) {
  // Returning here keeps "_Color" out of colors_, so colors() does not list it.
  if (property == "_Color") {
    color = c;
    return;
  }
  colors_[property] = c;
}

Color Material::GetColor(const std::string& property, Color fallback) const {
  if (property == "_Color") return color;
  auto it = colors_.find(property);
  return it == colors_.end() ? fallback : it->second;
}

// "_Color" has no special meaning here: a float of that name is stored without touching color.
void Material::SetFloat(const std::string& property, float v) { floats_[property] = v; }

float Material::GetFloat(const std::string& property, float fallback) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

bool Material::HasProperty(const std::string& property) const {
  return property == "_Color" || colors_.count(property) || floats_.count(property);
}

// Copies both property maps but shares the texture. Cloning a clone adds the suffix again.
MaterialPtr Material::Clone() const {
  auto m = std::make_shared<Material>(*this);
  m->name = name + " (Instance)";
  return m;
}

}  // namespace eng
