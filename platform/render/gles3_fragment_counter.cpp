// Fragment counting through the stencil buffer: each pass's per-pixel counts are turned into a
// colour by eight full-screen draws, one per stencil bit, each adding 2^bit / 255 where its bit
// is set (additive blending), and the red channel is summed on the CPU.
#include "platform/render/gles3_fragment_counter.h"

#include <string>

#include "platform/core/log.h"
#include "platform/render/gles3_gpu.h"

namespace eng::gles3 {
namespace {

// Needs no vertex buffer: IDs 0, 1 and 2 give p = (0,0), (2,0) and (0,2), hence clip corners
// (-1,-1), (3,-1) and (-1,3), one triangle that covers the whole viewport.
const char* kVertex = R"(#version 300 es
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision highp float;
uniform float uValue;
out vec4 fragColor;
void main() { fragColor = vec4(uValue, 0.0, 0.0, 1.0); }
)";

}  // namespace

// The GL context that owns these objects must be current here.
FragmentCounter::~FragmentCounter() {
  Release();
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Zeroing the names makes repeated calls harmless. The program and vertex array stay, since they
// don't depend on the size.
void FragmentCounter::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
  if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
  fbo_ = resolveFbo_ = color_ = resolveColor_ = depthStencil_ = 0;
  size_ = {0, 0};
}

bool FragmentCounter::Create(Vec2i size) {
  Release();
  auto storage = [&](GLuint& rb, GLenum format) {
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
  };
  storage(color_, GL_RGBA8);
  storage(resolveColor_, GL_RGBA8);
  storage(depthStencil_, GL_DEPTH24_STENCIL8);
  bool ok = true;
  // Both framebuffers share one depth-stencil buffer, so counts written through fbo_ can be
  // stencil-tested while drawing into resolveFbo_, whose separate colour buffer keeps the pass's
  // image intact.
  for (auto [fbo, color] : {std::pair{&fbo_, color_}, std::pair{&resolveFbo_, resolveColor_}}) {
    glGenFramebuffers(1, fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  size_ = size;
  // Built once, then reused across size changes.
  if (!program_) {
    Program p;
    if (p.Build("fragment count", kVertex, kFragment)) {
      program_ = p.id;
      valueLoc_ = glGetUniformLocation(program_, "uValue");
    }
    glGenVertexArrays(1, &vao_);
  }
  return ok && program_ != 0;
}

bool FragmentCounter::Begin(Vec2i size) {
  passes.clear();
  // A failure is final: later calls return false with passes empty and don't try to create the
  // target again.
  if (failed_) return false;
  if (size != size_ && !Create(size)) {
    Log::Error("render: fragment counting target incomplete; nothing counted");
    failed_ = true;
    Release();
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // The write mask and clear value set here also govern the stencil clear in Tally.
  glStencilMask(0xFF);
  glClearStencil(0);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, 0xFF);
  // A fragment rejected by the depth test keeps the old count, so only those that pass it are
  // counted.
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);  // saturates at 255 fragments a pixel in one pass
  return true;
}

// Call between Begin and End, after a pass's draws. The resolve uses the current viewport and
// blend equation, so it needs a viewport covering the target and additive blending.
void FragmentCounter::Tally(const char* pass) {
  GLint program = 0, vao = 0, blendSrc = 0, blendDst = 0, blendSrcA = 0, blendDstA = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
  glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrc);
  glGetIntegerv(GL_BLEND_DST_RGB, &blendDst);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcA);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstA);
  GLboolean colorMask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST), blend = glIsEnabled(GL_BLEND),
                  cull = glIsEnabled(GL_CULL_FACE), scissor = glIsEnabled(GL_SCISSOR_TEST);

  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  // The pass's depth values could reject the triangle; disabling the test also stops depth writes,
  // so the next pass finds its depth unchanged.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glUseProgram(program_);
  glBindVertexArray(vao_);
  // The counts must hold still while the eight draws read them; GL_INCR would alter them after the
  // first.
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  for (int bit = 0; bit < 8; ++bit) {
    // A count of 5 (binary 101) passes for bits 0 and 2, giving 1/255 + 4/255, which reads back as
    // byte 5. All eight bits add up to exactly 1.0, so nothing clamps.
    glStencilFunc(GL_EQUAL, 1 << bit, 1u << bit);
    glUniform1f(valueLoc_, float(1 << bit) / 255.f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  pixels_.resize(size_t(size_.x) * size_.y * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Reads from resolveFbo_, still bound, and waits for the GPU to finish the draws.
  glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  uint64_t sum = 0;
  for (size_t i = 0; i < pixels_.size(); i += 4) sum += pixels_[i];
  passes.push_back({pass, sum});
  // Resets the shared stencil, so the next pass counts from zero; it has to follow the draws that
  // read it.
  glClear(GL_STENCIL_BUFFER_BIT);

  // Resumes counting with Begin's stencil setup, then puts back the caller's saved state.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glStencilFunc(GL_ALWAYS, 0, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  glUseProgram(GLuint(program));
  glBindVertexArray(GLuint(vao));
  glBlendFuncSeparate(GLenum(blendSrc), GLenum(blendDst), GLenum(blendSrcA), GLenum(blendDstA));
  glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
  blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
  cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
  scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
}

// The results in passes stay readable until the next Begin clears them.
void FragmentCounter::End() {
  glDisable(GL_STENCIL_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace eng::gles3
