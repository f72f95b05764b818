// Which sound family a block belongs to, from its catalogue name: the break and step sounds are
// "Break" or "Step" followed by the family. Unknown names sound like stone.
#pragma once
#include <string>
#include <string_view>

namespace block_family {

inline const char* Of(std::string_view blockName) {
  auto has = [blockName](std::string_view part) { return blockName.find(part) != std::string_view::npos; };
  if (has("Leaves") || has("Glass") || has("Ice")) return "Glass";
  if (has("Bark") || has("Planks") || has("Wood") || has("Log")) return "Wood";
  if (has("Dirt") || has("Grass") || has("Sand") || has("Gravel") || has("Clay") || has("Snow")) return "Earth";
  return "Stone";
}

}  // namespace block_family
