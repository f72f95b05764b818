// Shared by the GL tests: an offscreen window with the GLES3 backend and a few pixel helpers.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/backend.h"
#include "platform/render/window.h"

namespace eng::test {

// Gives each GL test a fresh offscreen window and backend, and turns a frame description into
// pixels it can check. A test takes a frame from FrameLookingForward, adds what it wants drawn and
// passes it to Draw, which also fills in the w and h that At and Centre index with, so Draw must
// come first.
class GlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowConfig cfg;
    cfg.mode = WindowMode::Offscreen;
    cfg.width = 320;
    cfg.height = 240;
    window = Window::Create(cfg);
    ASSERT_TRUE(window) << "no offscreen GLES context";
    backend = CreateGles3Backend();
    ASSERT_TRUE(backend->Initialize());
  }
  void TearDown() override {
    // The backend goes first, while the window's GL context still exists for releasing its GL
    // objects.
    backend.reset();
    window.reset();
  }

  // A camera at `pos` looking along +z (the engine's forward), 60 degrees vertical.
  RenderFrame FrameLookingForward(Vec3 pos = {0, 0, -3}, Quat rot = Identity()) {
    RenderFrame f;
    f.viewport = window->DrawableSize();
    f.hasCamera = true;
    f.camera.position = pos;
    f.camera.rotation = rot;
    f.camera.view = ViewMatrix(pos, rot);
    // The cast avoids integer division, which would turn 320 / 240 into 1.
    f.camera.projection = ProjectionMatrix(60.f, float(f.viewport.x) / f.viewport.y, 0.1f, 100.f);
    f.camera.clearColor = Color(0, 0, 1, 1);
    f.ambientIntensity = 1.f;
    f.ambientColor = Color(1, 1, 1, 1);
    return f;
  }

  std::vector<uint8_t> Draw(const RenderFrame& f) {
    backend->Render(f);
    std::vector<uint8_t> px;
    EXPECT_TRUE(backend->ReadPixels(w, h, px));
    return px;
  }
  Color32 At(const std::vector<uint8_t>& px, int x, int y) const {  // y from the top
    const uint8_t* p = &px[(size_t(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  Color32 Centre(const std::vector<uint8_t>& px) const { return At(px, w / 2, h / 2); }

  std::unique_ptr<Window> window;
  std::unique_ptr<IRenderBackend> backend;
  int w = 0, h = 0;
};

// Alpha is not compared. With the default tolerance 249 matches 255 and 248 does not.
inline bool Near(Color32 a, Color32 b, int tol = 6) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

}  // namespace eng::test
