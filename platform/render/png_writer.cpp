// PNG output through Debian's libstb (which already carries the stb_image_write implementation).
#include <stb_image_write.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/backend.h"

namespace eng {

bool WritePNG(const std::string& path, int width, int height, std::vector<uint8_t> rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) {
    Log::Error("screenshot: no pixels to write to \"" + path + "\"");
    return false;
  }
  // Offscreen surfaces keep the alpha the shaders wrote; an image viewer would show it as holes.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Error("screenshot: could not write \"" + path + "\"");
    return false;
  }
  Log::Info("screenshot: wrote \"" + path + "\" (" + std::to_string(width) + "x" + std::to_string(height) + ")");
  return true;
}

}  // namespace eng
