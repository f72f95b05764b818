// Internal to the GLES3 backend: counts the fragments each pass of a frame writes, for the
// benchmarks. The frame is drawn into an offscreen target whose stencil buffer adds one at every
// fragment that passes the depth test and is not discarded (whatever the colour and depth masks
// say); after each pass the per-pixel counts are summed and the stencil cleared.
#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/backend.h"

namespace eng::gles3 {

class FragmentCounter {
 public:
  ~FragmentCounter();
  // Makes (or resizes) the target and binds it with the counting stencil state; false (logged)
  // when the driver cannot, and nothing is counted.
  bool Begin(Vec2i size);
  GLuint framebuffer() const { return fbo_; }
  // Sums the stencil counts of the fragments drawn since the last tally as `pass`, then zeroes
  // them. Leaves the GL state of the pass as it found it, the counting target bound.
  void Tally(const char* pass);
  // Stencil test off, the window's framebuffer bound.
  void End();

  std::vector<PassFragments> passes;

 private:
  bool Create(Vec2i size);
  void Release();

  GLuint fbo_ = 0, color_ = 0, depthStencil_ = 0;  // the frame's target
  GLuint resolveFbo_ = 0, resolveColor_ = 0;       // the same stencil, a colour of its own
  GLuint program_ = 0, vao_ = 0;
  GLint valueLoc_ = -1;
  Vec2i size_{0, 0};
  bool failed_ = false;
  std::vector<uint8_t> pixels_;
};

}  // namespace eng::gles3
