// The renderer boundary: a backend draws RenderFrames. Gles3Backend needs a current GLES 3.0
// context (see window.h); NullBackend draws nothing and only counts, for headless runs and tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/render_frame.h"

namespace eng {

struct RenderStats {
  uint64_t frames = 0;
  int drawCalls = 0;         // last frame
  size_t triangles = 0;      // last frame, world meshes only
  int items = 0;             // last frame: draw items submitted
  int meshUploads = 0;       // last frame
  int textureUploads = 0;    // last frame
  size_t cachedMeshes = 0, cachedTextures = 0;
  int programs = 0;          // shader programs built so far (each when first drawn with)
  // Last frame: GL binds issued (glUseProgram, glBindTexture, glBindVertexArray).
  int programBinds = 0, textureBinds = 0, vertexArrayBinds = 0;
};

// Fragments one pass of a frame wrote: those that passed the depth test and were not discarded,
// colour written or not.
struct PassFragments {
  const char* pass;  // "opaque", "sky", "outlines", "translucent", "particles", "view model", "ui"
  uint64_t fragments;
};

struct FrameCounts {
  std::vector<PassFragments> passes;  // in drawing order
  uint64_t fragments = 0;             // all passes
  RenderStats stats;                  // of the counted frame
};

class IRenderBackend {
 public:
  virtual ~IRenderBackend() = default;
  virtual const char* Name() const = 0;
  // Creates GPU state; false (with a log line) when the context lacks what we need.
  virtual bool Initialize() = 0;
  // Draws the frame into the current default framebuffer (the caller presents it).
  virtual void Render(const RenderFrame& frame) = 0;
  // Reads the last rendered image, RGBA rows top first, alpha forced to 255. False when the
  // backend has no pixels (null backend).
  virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
  virtual RenderStats Stats() const = 0;
  // Blocks until everything submitted has been drawn (benchmarks time whole frames with it).
  virtual void Finish() {}
  // Draws `frame` once more into an offscreen target of its own (the window's picture is left
  // alone) and counts the fragments of each pass (benchmarks; slow). False when the backend
  // cannot count.
  virtual bool CountFrame(const RenderFrame& frame, FrameCounts& out) { return (void)frame, (void)out, false; }
};

class NullBackend final : public IRenderBackend {
 public:
  const char* Name() const override { return "null"; }
  bool Initialize() override { return true; }
  void Render(const RenderFrame& frame) override;
  bool ReadPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
  RenderStats Stats() const override { return stats_; }

 private:
  RenderStats stats_;
};

// The GLES 3.0 backend (the GL context must be current for its whole life).
std::unique_ptr<IRenderBackend> CreateGles3Backend();

// Writes RGBA rows (top row first) as a PNG; alpha is forced to 255.
bool WritePNG(const std::string& path, int width, int height, std::vector<uint8_t> rgba);

}  // namespace eng
