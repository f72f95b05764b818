// The GLES 3.0 backend: draws a RenderFrame in passes (opaque, alpha-tested, outlines,
// translucent back to front with sprites, particles), the optional pixelation, then the UI.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>

#include "platform/render/embedded_shaders.h"  // generated from shaders/ at build time
#include "platform/core/log.h"
#include "platform/render/backend.h"
#include "platform/render/gles3_fragment_counter.h"
#include "platform/render/gles3_gpu.h"

namespace eng {
namespace {

using gles3::GpuCache;
using gles3::GpuMesh;
using gles3::MeshVertex;
using gles3::Program;

// SetFrameUniforms sizes its two light arrays by this, so the uploaded count cannot pass it.
constexpr int kMaxPointLights = 8;  // matches lit.frag

// Gives the stride and attribute offsets for Stream::Create, while the bytes uploaded are UIVertex
// itself: 2 + 2 floats and 4 colour bytes make 20, with uv at 8 and colour at 16. The assert below
// compares the total size alone, so a change of field order in UIVertex has to be repeated here.
struct UIVertexGL {
  float pos[2];
  float uv[2];
  uint8_t color[4];
};
static_assert(sizeof(UIVertex) == sizeof(UIVertexGL), "UIVertex is uploaded as is");

// A streamed vertex/index buffer pair, refilled every frame (sprites, particles, UI).
struct Stream {
  GLuint vao = 0, vbo = 0, ibo = 0;
  // Records the attribute layout once in the vertex array, so a later draw needs just that one
  // bind. The locations (0 to 2 for UI, 0 to 3 for mesh vertices) have to agree with the inputs of
  // the shaders that draw from the stream.
  void Create(bool ui) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    if (ui) {
      const GLsizei s = sizeof(UIVertexGL);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, s, (void*)offsetof(UIVertexGL, pos));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, s, (void*)offsetof(UIVertexGL, uv));
      glEnableVertexAttribArray(2);
      // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
      glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, s, (void*)offsetof(UIVertexGL, color));
    } else {
      const GLsizei s = sizeof(MeshVertex);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s, (void*)offsetof(MeshVertex, pos));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, s, (void*)offsetof(MeshVertex, normal));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, s, (void*)offsetof(MeshVertex, uv));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, s, (void*)offsetof(MeshVertex, color));
    }
    // The vertex array is unbound with its index buffer still bound, because the index buffer
    // binding is part of its state; Fill relies on that.
    glBindVertexArray(0);
  }
  // Replaces both buffers' contents and leaves the vertex array bound, which FillStream records.
  // The array buffer is bound by hand since that binding is not part of the vertex array; the
  // index buffer comes along with it.
  void Fill(const void* v, size_t vbytes, const uint32_t* idx, size_t icount) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, vbytes, v, GL_STREAM_DRAW);  // orphaning: no stall on the last frame
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, icount * 4, idx, GL_STREAM_DRAW);
  }
  void Destroy() {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
  }
};

Vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }
Vec4 Rgba(Color c) { return {c.r, c.g, c.b, c.a}; }
// Writes one quad corner. Colours are clamped before the conversion, as a value above 1 would not
// fit a byte, and the added 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, and 1 stays 255.
void Put(MeshVertex& v, Vec3 p, Vec2 uv, Color c) {
  std::memcpy(v.pos, &p, sizeof v.pos);
  v.normal[0] = 0, v.normal[1] = 0, v.normal[2] = -1;
  std::memcpy(v.uv, &uv, sizeof v.uv);
  auto b = [](float f) { return uint8_t(Clamp01(f) * 255.f + 0.5f); };
  v.color[0] = b(c.r), v.color[1] = b(c.g), v.color[2] = b(c.b), v.color[3] = b(c.a);
}

// Keeps a shadow of the bound program, texture and vertex array, so a GL bind made without the
// Bind helpers must update the matching field or set it to kUnknown. Per-frame uniforms are set
// lazily: each program carries the number of the frame it was last prepared for. Until Initialize
// succeeds, ready_ keeps the public drawing and reading calls from touching GL.
class Gles3Backend final : public IRenderBackend {
 public:
  ~Gles3Backend() override;
  const char* Name() const override { return "gles3"; }
  bool Initialize() override;
  void Render(const RenderFrame& frame) override;
  bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;
  RenderStats Stats() const override;
  void Finish() override {
    if (ready_) glFinish();
  }
  bool CountFrame(const RenderFrame& frame, FrameCounts& out) override;

 private:
  // One entry of the far-to-near list. Exactly one of item and sprite is an index, the other is
  // -1.
  struct Translucent {
    float depth;    // squared distance to the camera
    int item;       // index into frame.items, or -1 for a sprite
    int sprite;
  };

  void SetFrameUniforms(const Program& p, const RenderFrame& f, const Mat4& viewProj);
  // Makes `p` current with this frame's uniforms set (built on first use); false when it cannot
  // be built, and the draw is skipped.
  bool Use(Program& p, const RenderFrame& f);
  bool UseOutline();
  void SetMaterial(const Program& p, const Material& m, bool cutout);
  // `culling` mirrors whether GL_CULL_FACE is on. The caller sets it to the real state before its
  // loop, and each draw updates both together.
  void DrawItem(const RenderFrame& f, const eng::DrawItem& item, bool& culling);
  // The item's depth only, for a translucent layer's prepass (colour writes masked by the
  // caller): a program that shades nothing, with lit.vert for the same depths as the item's own.
  void DrawDepth(const RenderFrame& f, const eng::DrawItem& item, bool& culling);
  void DrawOutlines(const RenderFrame& f);
  void DrawTranslucent(const RenderFrame& f);
  void DrawSprites(const RenderFrame& f, const std::vector<int>& sprites);
  void DrawParticles(const RenderFrame& f);
  // The opaque view-model items, over everything drawn so far: the depth buffer is cleared
  // first, so they are tested against one another only.
  void DrawViewModels(const RenderFrame& f);
  void DrawUI(const RenderFrame& f);
  // The sky gradient, sun, moon and stars, behind the opaque world.
  void DrawSky(const RenderFrame& f);
  bool EnsureSceneTarget(Vec2i size);
  // Draws the frame into the window, or into the counting target while counting_.
  void Draw(const RenderFrame& f);
  // The end of a pass: its fragments are tallied when counting.
  void Mark(const char* pass) {
    if (counting_) counter_.Tally(pass);
  }
  // Binds skip what is bound already. kUnknown after anything else may have bound (an upload,
  // a program's first build, a new frame).
  static constexpr GLuint kUnknown = ~0u;
  // 0 cannot stand for "unknown" in these helpers, since it is a real binding: Draw ends with
  // BindVertexArray(0).
  void BindProgram(GLuint id) {
    if (id == boundProgram_) return;
    glUseProgram(id);
    boundProgram_ = id;
    ++stats_.programBinds;
  }
  // Relies on unit 0 being the active one, which Draw selects at the start of each frame.
  void BindTexture(GLuint id) {  // unit 0, the only one drawn with
    if (id == boundTexture_) return;
    glBindTexture(GL_TEXTURE_2D, id);
    boundTexture_ = id;
    ++stats_.textureBinds;
  }
  void BindVertexArray(GLuint id) {
    if (id == boundVao_) return;
    glBindVertexArray(id);
    boundVao_ = id;
    ++stats_.vertexArrayBinds;
  }
  // Ready(), noting that building a program unbinds the current one.
  bool Ready(Program& p) {
    // A built program has a non-zero id and leaves the shadow alone. Otherwise the shadow is
    // dropped before the build, so it is right whether or not the build succeeds.
    if (p.id) return true;
    boundProgram_ = kUnknown;
    return p.Ready();
  }
  // The GPU copy of a mesh; an upload unbinds the vertex array.
  GpuMesh* MeshOf(const MeshPtr& mesh) {
    // An upload is noticed by comparing the cache's counter before and after the call. The result
    // may be null, which callers check.
    const int uploads = cache_.meshUploads;
    GpuMesh* gpu = cache_.Mesh(mesh);
    if (cache_.meshUploads != uploads) boundVao_ = kUnknown;
    return gpu;
  }
  // Fill binds the vertex array directly, so the shadow is brought up to date here; callers can
  // then draw without another bind.
  void FillStream(Stream& s, const void* v, size_t vbytes, const uint32_t* idx, size_t icount) {
    s.Fill(v, vbytes, idx, icount);
    boundVao_ = s.vao;
  }
  void SetCulling(bool on, bool& state) {
    if (on == state) return;
    state = on;
    on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
  }
  // The index range of an item's sub-mesh on the GPU, or none when it has nothing to draw.
  struct ItemRange {
    // The range is counted in indices, not bytes.
    GpuMesh* gpu = nullptr;
    uint32_t first = 0, count = 0;
  };
  // False for a missing mesh, a sub-mesh index out of range or an empty range. It may upload the
  // mesh, so it runs before the vertex array is bound.
  bool RangeOf(const eng::DrawItem& item, ItemRange& r) {
    if (!item.mesh || item.submesh < 0) return false;
    r.gpu = MeshOf(item.mesh);
    if (!r.gpu || size_t(item.submesh) >= r.gpu->ranges.size()) return false;
    std::tie(r.first, r.count) = r.gpu->ranges[item.submesh];
    return r.count != 0;
  }
  // Draws a range with the current program and uniforms; a mirrored model matrix turns the
  // winding inside out.
  void DrawRange(const ItemRange& r, const glm::mat4& model, bool doubleSided, bool& culling) {
    // Front faces are normally clockwise. A scale of (-1, 1, 1) has determinant -1 and flips the
    // winding, so counter-clockwise becomes the front; without this, mirrored items would show
    // their insides. The 3x3 part is enough, as translation has no effect on winding.
    glFrontFace(glm::determinant(glm::mat3(model)) < 0.f ? GL_CCW : GL_CW);
    SetCulling(!doubleSided, culling);
    BindVertexArray(r.gpu->vao);
    // With an index buffer bound the last argument is a byte offset: a range starting at index 36
    // begins at byte 144.
    glDrawElements(GL_TRIANGLES, r.count, GL_UNSIGNED_INT, (void*)(uintptr_t(r.first) * 4));
    ++stats_.drawCalls;
    // Outlines, sprites, particles and UI draw by other paths and add no triangles. An item with a
    // depth prepass passes here twice and is counted twice.
    stats_.triangles += r.count / 3;
  }

  bool ready_ = false;
  Program lit_, unlit_, outline_, ui_, post_, depth_;
  // The sky with stars, and without them (for skies that show none: the same pixels, less work).
  struct SkyProgram {
    Program program;
    // -1 is the location GL gives for a uniform the program does not have, and setting it is
    // silently ignored, so both variants can share DrawSky's code.
    GLint invViewProj = -1, cameraPos = -1, zenith = -1, horizon = -1, sunDir = -1, sunColor = -1, moonDir = -1,
          moonColor = -1, stars = -1;
    bool looked = false;  // locations read from the built program
  } sky_, skyNoStars_;
  // A member, so that the pointer handed to Prepare stays valid for a program that is built later.
  // Its text must not change after Initialize.
  std::string skyNoStarsSource_;
  GpuCache cache_;
  Stream sprites_, particles_, uiStream_;
  // Has no attributes or buffers. The sky and the pixelation bind it for a plain three-vertex
  // draw.
  GLuint postVao_ = 0;
  // Stay 0 until the first frame that is pixelated.
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  Vec2i sceneSize_{0, 0};
  // The size ReadPixels reports, taken from the last Draw.
  Vec2i lastViewport_{0, 0};
  Material defaultMaterial_{ShaderKind::Lit};
  RenderStats stats_;
  Mat4 viewProj_{1.f};  // this frame's camera
  // This and the four lists below are scratch space, kept between frames so their memory is
  // reused.
  std::vector<Translucent> translucent_;
  std::vector<MeshVertex> quadVerts_;
  std::vector<uint32_t> quadIdx_;
  // Shared by SetFrameUniforms (lights), Draw (opaque items) and DrawParticles. SetFrameUniforms
  // can run inside any Use, so nothing in here survives a call that may reach it.
  std::vector<std::pair<float, size_t>> order_;
  std::vector<size_t> opaqueOrder_;
  gles3::FragmentCounter counter_;
  bool counting_ = false;
  GLuint boundProgram_ = kUnknown, boundTexture_ = kUnknown, boundVao_ = kUnknown;
};

// Deletes GL objects, so the context must still be current.
Gles3Backend::~Gles3Backend() {
  if (!ready_) return;
  cache_.ReleaseAll();
  for (Program* p : {&lit_, &unlit_, &outline_, &ui_, &post_, &sky_.program, &skyNoStars_.program, &depth_})
    p->Destroy();
  sprites_.Destroy();
  particles_.Destroy();
  uiStream_.Destroy();
  glDeleteVertexArrays(1, &postVao_);
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (sceneColor_) glDeleteTextures(1, &sceneColor_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
}

bool Gles3Backend::Initialize() {
  // glGetString returns null when no context is current, which makes it a cheap check before any
  // other GL call.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version) {
    Log::Error("render: no current GL context");
    return false;
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  Log::Info(std::string("render: ") + version + " on " + (renderer ? renderer : "?"));
  // Only the UI program, which every scene draws, is built now (a driver that cannot build it
  // fails here, as before); the others when a frame first needs them.
  lit_.Prepare("lit", shaders::lit_vert, shaders::lit_frag);
  unlit_.Prepare("unlit", shaders::unlit_vert, shaders::unlit_frag);
  outline_.Prepare("outline", shaders::outline_vert, shaders::outline_frag);
  post_.Prepare("post", shaders::post_vert, shaders::post_frag);
  sky_.program.Prepare("sky", shaders::sky_vert, shaders::sky_frag);
  skyNoStarsSource_ = shaders::sky_frag;  // "#version" stays the first line
  skyNoStarsSource_.insert(skyNoStarsSource_.find('\n') + 1, "#define BK_NO_STARS\n");
  skyNoStars_.program.Prepare("sky without stars", shaders::sky_vert, skyNoStarsSource_.c_str());
  depth_.Prepare("depth", shaders::lit_vert, shaders::depth_frag);
  // On failure ready_ stays false, and later Render calls do nothing.
  if (!ui_.Build("ui", shaders::ui_vert, shaders::ui_frag)) return false;
  sprites_.Create(false);
  particles_.Create(false);
  uiStream_.Create(true);
  glGenVertexArrays(1, &postVao_);
  ready_ = true;
  return true;
}

// Fills in the cache sizes and the number of built programs on a copy. stats_ itself never holds
// them, so the program count starts from 0 on each call.
RenderStats Gles3Backend::Stats() const {
  RenderStats s = stats_;
  s.cachedMeshes = cache_.meshCount();
  s.cachedTextures = cache_.textureCount();
  for (const Program* p : {&lit_, &unlit_, &outline_, &ui_, &post_, &sky_.program, &skyNoStars_.program, &depth_})
    s.programs += p->id != 0;
  return s;
}

// Reads the window's framebuffer, so it belongs before the caller presents the image: the contents
// after a buffer swap are generally undefined. It leaves framebuffer 0 bound.
bool Gles3Backend::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
  if (!ready_) return false;
  width = lastViewport_.x;
  height = lastViewport_.y;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return gles3::ReadFramebufferRGBA(width, height, rgba);
}

// Sets what is the same for each draw of a frame: camera, fog, sun, ambient and point lights. Use
// calls it the first time a program is needed in a frame. It overwrites order_.
void Gles3Backend::SetFrameUniforms(const Program& p, const RenderFrame& f, const Mat4& viewProj) {
  BindProgram(p.id);
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniform3fv(p.cameraPos, 1, &f.camera.position[0]);
  Vec4 fog = Rgba(f.fogColor);
  glUniform4fv(p.fogColor, 1, &fog[0]);
  // The third component is the fog switch.
  glUniform3f(p.fogParams, f.fogStart, f.fogEnd, f.fog ? 1.f : 0.f);
  Vec3 sunDir = glm::normalize(Forward(f.sun.rotation));
  // A disabled sun is sent as black, so it adds no light without needing a switch of its own.
  Vec3 sun = f.sun.enabled ? Rgb(f.sun.color) * std::max(f.sun.intensity, 0.f) : Vec3(0.f);
  Vec3 ambient = Rgb(f.ambientColor) * std::max(f.ambientIntensity, 0.f);
  glUniform3fv(p.sunDir, 1, &sunDir[0]);
  glUniform3fv(p.sunColor, 1, &sun[0]);
  glUniform3fv(p.ambient, 1, &ambient[0]);

  // The nearest lights to the camera win when there are more than the shader takes.
  order_.clear();
  for (size_t i = 0; i < f.pointLights.size(); ++i) {
    const auto& l = f.pointLights[i];
    if (l.range <= 0.f || l.intensity <= 0.f) continue;
    Vec3 d = l.position - f.camera.position;
    // Squared distance gives the same order as distance and saves the root. Pairs compare by
    // distance and then by index, so equally distant lights keep their frame order and do not swap
    // places between frames. With 11 usable lights, the 8 nearest are sent.
    order_.push_back({glm::dot(d, d), i});
  }
  std::sort(order_.begin(), order_.end());
  int count = std::min<int>(kMaxPointLights, int(order_.size()));
  Vec4 posRange[kMaxPointLights];
  Vec3 colors[kMaxPointLights];
  for (int i = 0; i < count; ++i) {
    const auto& l = f.pointLights[order_[i].second];
    posRange[i] = Vec4(l.position, l.range);
    colors[i] = Rgb(l.color) * l.intensity;
  }
  glUniform1i(p.pointCount, count);
  // Without lights the arrays above are unset, so nothing but the zero count is sent.
  if (count) {
    glUniform4fv(p.pointPosRange, count, &posRange[0][0]);
    glUniform3fv(p.pointColor, count, &colors[0][0]);
  }
}

// The frame uniforms are uploaded once per program and frame: of 200 lit items the first sets them
// and the other 199 just bind. Draw must have raised stats_.frames and set viewProj_ before this
// is called, or a program would keep last frame's values.
bool Gles3Backend::Use(Program& p, const RenderFrame& f) {
  if (!Ready(p)) return false;
  if (p.frameStamp != stats_.frames) {
    p.frameStamp = stats_.frames;
    // Binds the program itself, hence the bind in the other branch alone.
    SetFrameUniforms(p, f, viewProj_);
  } else {
    BindProgram(p.id);
  }
  return true;
}

// Same stamp scheme as Use, but the view-projection matrix is the one frame uniform it sets, so it
// does not disturb order_.
bool Gles3Backend::UseOutline() {
  if (!Ready(outline_)) return false;
  BindProgram(outline_.id);
  if (outline_.frameStamp != stats_.frames) {
    outline_.frameStamp = stats_.frames;
    glUniformMatrix4fv(outline_.viewProj, 1, GL_FALSE, &viewProj_[0][0]);
  }
  return true;
}

// Uploads the material's uniforms to the program that is current, so Use(p) has to come first.
// Missing properties fall back to values that change nothing: white, a fade of 1 and black
// emission.
void Gles3Backend::SetMaterial(const Program& p, const Material& m, bool cutout) {
  Color main = m.GetColor("_ColorMain", Color::White());
  Vec4 c(m.color.r * main.r, m.color.g * main.g, m.color.b * main.b, m.color.a * main.a);
  // The fade multiplies alpha on top of both colours: 0.8 * 0.5 with a fade of 0.5 gives 0.2.
  c.a *= Clamp01(m.GetFloat("_PortalFade", 1.f));
  glUniform4fv(p.color, 1, &c[0]);
  glUniform1f(p.useVertexColor, m.useVertexColor ? 1.f : 0.f);
  // Materials that are not cutouts get -1, a threshold no alpha from 0 to 1 falls below.
  glUniform1f(p.cutoff, cutout ? m.cutoff : -1.f);
  Color e = m.GetColor("_EmissionColor", Color::Black());
  Vec3 emission = Rgb(e) * std::max(m.GetFloat("_EmissionStrength", 1.f), 0.f);
  glUniform3fv(p.emission, 1, &emission[0]);
  glUniform4f(p.uvTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
              m.mainTextureOffset.y);
  BindTexture(cache_.Texture(m.mainTexture));
}

// The range is checked first, so an item with nothing to draw neither builds nor binds a program.
void Gles3Backend::DrawItem(const RenderFrame& f, const eng::DrawItem& item, bool& culling) {
  ItemRange r;
  if (!RangeOf(item, r)) return;
  const Material& m = item.material ? *item.material : defaultMaterial_;
  // The remaining shader kinds are drawn unlit.
  const bool lit = m.shader == ShaderKind::Lit || m.shader == ShaderKind::LitCutout ||
                   m.shader == ShaderKind::LitTranslucent;
  Program& p = lit ? lit_ : unlit_;
  if (!Use(p, f)) return;
  SetMaterial(p, m, m.shader == ShaderKind::LitCutout);
  glUniformMatrix4fv(p.model, 1, GL_FALSE, &item.model[0][0]);
  if (lit) {
    // The inverse transpose keeps normals perpendicular under uneven scale: a surface stretched by
    // 2 along x has the x of its normals halved. The result is not unit length.
    glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, &normal[0][0]);
  }
  DrawRange(r, item.model, m.doubleSided, culling);
}

void Gles3Backend::DrawDepth(const RenderFrame& f, const eng::DrawItem& item, bool& culling) {
  // If the depth program cannot be built, the item's own program fills the depth buffer instead.
  // The caller has masked colour, so nothing extra shows.
  if (!Ready(depth_)) return DrawItem(f, item, culling);
  ItemRange r;
  if (!RangeOf(item, r)) return;
  const Material& m = item.material ? *item.material : defaultMaterial_;
  BindProgram(depth_.id);
  if (depth_.frameStamp != stats_.frames) {
    depth_.frameStamp = stats_.frames;
    glUniformMatrix4fv(depth_.viewProj, 1, GL_FALSE, &viewProj_[0][0]);
  }
  glUniformMatrix4fv(depth_.model, 1, GL_FALSE, &item.model[0][0]);
  DrawRange(r, item.model, m.doubleSided, culling);
}

void Gles3Backend::DrawOutlines(const RenderFrame& f) {
  if (f.outlines.empty() || !UseOutline()) return;
  // Inverted hull: the back faces of a slightly larger copy show only around the silhouette.
  glEnable(GL_CULL_FACE);
  // This has to be undone at the end, because the passes that follow expect back faces to be
  // culled.
  glCullFace(GL_FRONT);
  for (const auto& o : f.outlines) {
    if (!o.mesh) continue;
    GpuMesh* gpu = MeshOf(o.mesh);
    if (!gpu) continue;
    // A flat mesh has zero size along one axis; the lower limit here, and the one on the scale
    // below, keep the division for `grow` finite.
    Vec3 size = glm::max(o.mesh->bounds.Size(), Vec3(1e-3f));
    Vec3 centre = o.mesh->bounds.Center();
    // Grow by `width` world units on each side, whatever the object's own scale.
    Vec3 worldScale(glm::length(Vec3(o.model[0])), glm::length(Vec3(o.model[1])), glm::length(Vec3(o.model[2])));
    worldScale = glm::max(worldScale, Vec3(1e-4f));
    // Mesh size 2 at scale 0.5 is 1 unit in the world. With a width of 0.05 the factor is 1 + 0.1
    // / (2 * 0.5) = 1.1, so the hull is 1.1 units across, 0.05 more on each side.
    Vec3 grow = Vec3(1.f) + 2.f * o.width / (size * worldScale);
    // Scaling happens about the centre of the bounds. About the mesh's origin, a model whose
    // origin is at its feet would grow upwards and not below.
    Mat4 hull = o.model * glm::translate(Mat4(1.f), centre) * glm::scale(Mat4(1.f), grow) *
                glm::translate(Mat4(1.f), -centre);
    glUniformMatrix4fv(outline_.model, 1, GL_FALSE, &hull[0][0]);
    Vec4 c = Rgba(o.color);
    glUniform4fv(outline_.color, 1, &c[0]);
    glFrontFace(glm::determinant(glm::mat3(o.model)) < 0.f ? GL_CCW : GL_CW);
    BindVertexArray(gpu->vao);
    for (auto [first, count] : gpu->ranges) {
      if (!count) continue;
      glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, (void*)(uintptr_t(first) * 4));
      ++stats_.drawCalls;
    }
  }
  // Draw sets the culled side just once, at the start of the camera passes, so it is put back
  // here.
  glCullFace(GL_BACK);
}

// Draws the sprite ids[0] and no other; DrawTranslucent passes a list of one. The quad is built
// around the local origin and the sprite's model matrix places it.
void Gles3Backend::DrawSprites(const RenderFrame& f, const std::vector<int>& ids) {
  if (ids.empty()) return;
  // One sprite at a time: each may have its own texture, and they interleave with items.
  const SpriteItem& s = f.sprites[ids[0]];
  quadVerts_.resize(4);
  const Vec2 h = s.size * 0.5f;
  const Vec3 corners[4] = {{-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}, {h.x, -h.y, 0}};
  const Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) Put(quadVerts_[i], corners[i], uvs[i], Color::White());
  // Two triangles sharing the diagonal from corner 0 to corner 2.
  static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  if (!Use(unlit_, f)) return;
  FillStream(sprites_, quadVerts_.data(), 4 * sizeof(MeshVertex), idx, 6);
  Vec4 c = Rgba(s.color);
  // unlit_ is shared with unlit items and particles, and uniforms keep their last values, so each
  // one those draws may have changed is set again here.
  glUniform4fv(unlit_.color, 1, &c[0]);
  glUniform1f(unlit_.useVertexColor, 0.f);
  glUniform1f(unlit_.cutoff, -1.f);
  glUniform3f(unlit_.emission, 0, 0, 0);
  glUniform4f(unlit_.uvTransform, s.uvScale.x, s.uvScale.y, s.uvOffset.x, s.uvOffset.y);
  glUniformMatrix4fv(unlit_.model, 1, GL_FALSE, &s.model[0][0]);
  BindTexture(cache_.Texture(s.texture));
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
}

// Merges translucent items and sprites into one list, so that they can blend over each other in
// the right order. Depth writes are off while blending, so a surface does not hide others that are
// drawn after it.
void Gles3Backend::DrawTranslucent(const RenderFrame& f) {
  translucent_.clear();
  for (size_t i = 0; i < f.items.size(); ++i) {
    const auto& it = f.items[i];
    if (it.pass != RenderPass::Translucent || !it.mesh) continue;
    // Items are sorted by the centre of their bounds, not per triangle; sprites by the position in
    // their model matrix.
    Vec3 centre = Vec3(it.model * Vec4(it.mesh->bounds.Center(), 1.f)) - f.camera.position;
    translucent_.push_back({glm::dot(centre, centre), int(i), -1});
  }
  for (size_t i = 0; i < f.sprites.size(); ++i) {
    Vec3 d = Vec3(f.sprites[i].model[3]) - f.camera.position;
    translucent_.push_back({glm::dot(d, d), -1, int(i)});
  }
  if (translucent_.empty()) return;
  // At equal depth the order of insertion holds, items before sprites, so ties do not flicker from
  // frame to frame.
  std::stable_sort(translucent_.begin(), translucent_.end(),
                   [](const Translucent& a, const Translucent& b) { return a.depth > b.depth; });
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: alpha 0.5 over 1 gives 0.5 +
  // 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  bool culling = true;
  glEnable(GL_CULL_FACE);
  std::vector<int> one(1);
  auto prepass = [&](const eng::DrawItem& it) { return it.material && it.material->depthPrepass; };
  // The prepass runs once, for the whole group, when the first of its items comes up. After it,
  // faces of the group that lie behind its nearest surface fail the depth test, so overlapping
  // parts do not blend through each other. What was farther away has already been blended.
  bool prepassDone = false;
  for (const auto& t : translucent_) {
    if (t.item >= 0) {
      if (!prepassDone && prepass(f.items[t.item])) {
        // At the farthest surface of the group: the depth of all of them, then blending resumes
        // (LEQUAL lets each face through where it is the nearest one).
        prepassDone = true;
        // Depth alone is written here. Both masks are restored before the item itself is drawn, or
        // blending would show nothing.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_TRUE);
        for (const auto& u : translucent_)
          if (u.item >= 0 && prepass(f.items[u.item])) DrawDepth(f, f.items[u.item], culling);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_FALSE);
      }
      DrawItem(f, f.items[t.item], culling);
    } else {
      // Sprites show from both sides. Going through SetCulling lets the next item know it may have
      // to turn culling on again.
      SetCulling(false, culling);
      one[0] = t.sprite;
      DrawSprites(f, one);
    }
  }
  // The depth mask also governs glClear, so leaving it off would stop the next depth clear.
  // Culling may remain off here; the later passes set it themselves.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Gles3Backend::DrawViewModels(const RenderFrame& f) {
  bool any = false;
  // Looks before clearing, so a frame without view models keeps its depth buffer. Translucent
  // view-model items are left out, as DrawTranslucent has drawn them already.
  for (const auto& it : f.items) any = any || (it.viewModel && it.mesh && it.pass != RenderPass::Translucent);
  if (!any) return;
  // glClear leaves depth untouched while the mask is off, so this must come first. Afterwards the
  // world's depth is gone, so this pass comes after those that test against it.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  bool culling = true;
  for (const auto& it : f.items)
    if (it.viewModel && it.mesh && it.pass != RenderPass::Translucent) DrawItem(f, it, culling);
  // A double-sided item may have turned culling off.
  glEnable(GL_CULL_FACE);
}

// Builds quads that face the camera, in world space, from the camera's right and up axes; that is
// why the model matrix is the identity. Each batch becomes one draw call.
void Gles3Backend::DrawParticles(const RenderFrame& f) {
  // Use has to run before order_ is filled below, since it may call SetFrameUniforms, which reuses
  // that list.
  if (f.particles.empty() || !Use(unlit_, f)) return;
  const Vec3 right = Right(f.camera.rotation), up = Up(f.camera.rotation);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  BindProgram(unlit_.id);  // made ready above
  const Mat4 identity(1.f);
  glUniformMatrix4fv(unlit_.model, 1, GL_FALSE, &identity[0][0]);
  // Each particle's colour is in its vertices, so the uniform colour stays white.
  glUniform1f(unlit_.useVertexColor, 1.f);
  glUniform1f(unlit_.cutoff, 0.01f);
  glUniform3f(unlit_.emission, 0, 0, 0);
  glUniform4f(unlit_.color, 1, 1, 1, 1);
  for (const auto& batch : f.particles) {
    if (batch.particles.empty()) continue;
    // Sorting is within a batch; the batches themselves follow in the frame's order.
    order_.clear();
    for (size_t i = 0; i < batch.particles.size(); ++i) {
      Vec3 d = batch.particles[i].position - f.camera.position;
      order_.push_back({-glm::dot(d, d), i});  // far first
    }
    // The keys are negated squared distances, so particles 3 and 5 units away have -9 and -25, and
    // the farther one sorts first.
    std::sort(order_.begin(), order_.end());
    // Ten particles need 40 vertices and 60 indices.
    quadVerts_.resize(order_.size() * 4);
    quadIdx_.resize(order_.size() * 6);
    for (size_t k = 0; k < order_.size(); ++k) {
      const auto& p = batch.particles[order_[k].second];
      Vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
      MeshVertex* v = &quadVerts_[k * 4];
      Put(v[0], p.position - r - u, {0, 0}, p.color);
      Put(v[1], p.position - r + u, {0, 1}, p.color);
      Put(v[2], p.position + r + u, {1, 1}, p.color);
      Put(v[3], p.position + r - u, {1, 0}, p.color);
      // The third particle (k = 2) starts at vertex 8 and gets the indices 8, 9, 10, 8, 10, 11.
      uint32_t b = uint32_t(k * 4);
      uint32_t* i = &quadIdx_[k * 6];
      i[0] = b, i[1] = b + 1, i[2] = b + 2, i[3] = b, i[4] = b + 2, i[5] = b + 3;
    }
    FillStream(particles_, quadVerts_.data(), quadVerts_.size() * sizeof(MeshVertex), quadIdx_.data(), quadIdx_.size());
    glUniform4f(unlit_.uvTransform, batch.uvScale.x, batch.uvScale.y, batch.uvOffset.x, batch.uvOffset.y);
      BindTexture(cache_.Texture(batch.texture));
    glDrawElements(GL_TRIANGLES, GLsizei(quadIdx_.size()), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

// Draws the UI list in command order over the finished picture. It binds ui_ without Ready because
// Initialize has already built it.
void Gles3Backend::DrawUI(const RenderFrame& f) {
  const UIDrawList& ui = f.ui;
  if (ui.cmds.empty() || ui.vertices.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  BindProgram(ui_.id);
  glUniform2f(ui_.screenSize, float(f.viewport.x), float(f.viewport.y));
  FillStream(uiStream_, ui.vertices.data(), ui.vertices.size() * sizeof(UIVertex), ui.indices.data(), ui.indices.size());
  bool scissor = false;
  const uint32_t vcount = uint32_t(ui.vertices.size());
  auto valid = [&](const UIDrawCmd& cmd) {
    // The sum is taken as size_t: in 32 bits, a first index near the top of the range plus a count
    // could wrap to a small number and pass the test.
    if (cmd.indexCount == 0 || size_t(cmd.firstIndex) + cmd.indexCount > ui.indices.size()) return false;
    // An index past the vertex list would read outside the buffer.
    for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i)
      if (ui.indices[i] >= vcount) return false;
    return true;
  };
  // Matches neither kind, so the first command sets the uniform.
  int kind = -1;
  for (size_t c = 0; c < ui.cmds.size(); ++c) {
    const UIDrawCmd& cmd = ui.cmds[c];
    if (!valid(cmd)) continue;
    // Commands that follow on in the index list with the same texture, kind and clip are one
    // draw: the same triangles in the same order.
    uint32_t count = cmd.indexCount;
    // Commands covering indices 0-5, 6-17 and 18-23 with equal state become one draw of 24. Each
    // is validated before it joins; an invalid one ends the run, and the outer loop then skips it.
    while (c + 1 < ui.cmds.size()) {
      const UIDrawCmd& next = ui.cmds[c + 1];
      if (next.firstIndex != cmd.firstIndex + count || next.texture != cmd.texture || next.kind != cmd.kind ||
          next.clip != cmd.clip || !valid(next))
        break;
      count += next.indexCount;
      // Steps past the merged command so that the outer loop does not draw it again.
      ++c;
    }
    // clip.z is the width, and a negative one means no clip; a width of 0 still clips, hiding the
    // whole command. In a 720-pixel-high window a clip at y = 100 with height 50 starts at GL row
    // 720 - 150 = 570.
    if (cmd.clip.z >= 0) {
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      scissor = true;
      // GL counts scissor rows from the bottom.
      glScissor(cmd.clip.x, f.viewport.y - (cmd.clip.y + cmd.clip.w), std::max(cmd.clip.z, 0), std::max(cmd.clip.w, 0));
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    if (cmd.kind != kind) glUniform1i(ui_.kind, kind = cmd.kind);
    BindTexture(cache_.Texture(cmd.texture));
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, (void*)(uintptr_t(cmd.firstIndex) * 4));
    ++stats_.drawCalls;
  }
  // The scissor would also limit later clears and draws.
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

// Keeps the target while the size is unchanged. For a new size the same GL names get new storage,
// so the destructor has a single set to delete.
bool Gles3Backend::EnsureSceneTarget(Vec2i size) {
  if (sceneFbo_ && sceneSize_ == size) return true;
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenTextures(1, &sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
  }
  sceneSize_ = size;
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  // The texture was bound directly above, so the shadow has to be told.
  boundTexture_ = sceneColor_;
  // A null pointer allocates without filling; Draw clears the target before it draws into it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The texture has no mipmaps, and GL's default minifying filter needs them, so without this line
  // it would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) Log::Error("render: pixelation target incomplete; drawing without the effect");
  return ok;
}

void Gles3Backend::DrawSky(const RenderFrame& f) {
  const float stars = Clamp01(f.sky.stars);
  SkyProgram& sky = stars > 0.001f ? sky_ : skyNoStars_;  // the shader's own test
  if (!Ready(sky.program)) return;
  // The sky has uniforms of its own, set on each call, so it bypasses Use and its frame stamp.
  BindProgram(sky.program.id);
  // The locations exist once the program is built, which happens on first use and not in
  // Initialize, so they are read here and then kept.
  if (!sky.looked) {
    sky.looked = true;
    auto at = [&](const char* n) { return glGetUniformLocation(sky.program.id, n); };
    sky.invViewProj = at("uInvViewProj"), sky.cameraPos = at("uCameraPos"), sky.zenith = at("uZenith");
    sky.horizon = at("uHorizon"), sky.sunDir = at("uSunDir"), sky.sunColor = at("uSunColor");
    sky.moonDir = at("uMoonDir"), sky.moonColor = at("uMoonColor"), sky.stars = at("uStars");
  }
  const Mat4 inv = glm::inverse(f.camera.projection * f.camera.view);
  const SkyData& k = f.sky;
  // Normalising a zero vector would give NaN, so a direction that is not set becomes straight up.
  auto dir = [](Vec3 v) { return glm::length(v) > 1e-6f ? glm::normalize(v) : Vec3(0.f, 1.f, 0.f); };
  const Vec3 sun = dir(k.sunDirection), moon = dir(k.moonDirection);
  glUniformMatrix4fv(sky.invViewProj, 1, GL_FALSE, &inv[0][0]);
  glUniform3fv(sky.cameraPos, 1, &f.camera.position[0]);
  glUniform3f(sky.zenith, k.zenith.r, k.zenith.g, k.zenith.b);
  glUniform3f(sky.horizon, k.horizon.r, k.horizon.g, k.horizon.b);
  glUniform3fv(sky.sunDir, 1, &sun[0]);
  glUniform3f(sky.sunColor, k.sunColor.r, k.sunColor.g, k.sunColor.b);
  glUniform3fv(sky.moonDir, 1, &moon[0]);
  glUniform3f(sky.moonColor, k.moonColor.r, k.moonColor.g, k.moonColor.b);
  glUniform1f(sky.stars, stars);
  // At the far plane (depth 1, the cleared value): drawn where nothing opaque is, no depth
  // written, so what follows blends over it as over the clear colour.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  BindVertexArray(postVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  // The depth mask goes back on for the passes that follow, and for the next frame's clear.
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void Gles3Backend::Render(const RenderFrame& f) {
  if (ready_) Draw(f);
}

// Runs a whole Draw into the counter's framebuffer. That Draw also advances the frame number and
// replaces the last-frame figures in stats_, so Stats() describes the counted frame afterwards.
// When it returns false, `out` is empty.
bool Gles3Backend::CountFrame(const RenderFrame& f, FrameCounts& out) {
  out = {};
  if (!ready_ || !counter_.Begin(glm::max(f.viewport, Vec2i(1)))) return false;
  counting_ = true;
  Draw(f);
  counting_ = false;
  out.passes = counter_.passes;
  for (const auto& p : out.passes) out.fragments += p.fragments;
  out.stats = Stats();
  return true;
}

// Sets all the state it needs itself, since other code may have used the context since the last
// frame. The order of passes matters: opaque depth first, then what is tested against it, then
// view models on a cleared depth buffer, and the UI last.
void Gles3Backend::Draw(const RenderFrame& f) {
  ++stats_.frames;
  // Must precede the first bind, or a stale shadow could skip a bind that is needed.
  boundProgram_ = boundTexture_ = boundVao_ = kUnknown;
  glActiveTexture(GL_TEXTURE0);
  stats_.programBinds = stats_.textureBinds = stats_.vertexArrayBinds = 0;
  stats_.drawCalls = 0;
  stats_.triangles = 0;
  stats_.items = int(f.items.size());
  cache_.meshUploads = cache_.textureUploads = 0;
  if (stats_.frames % 120 == 0) cache_.Sweep();

  // A minimised window may report 0 by 0; at least one pixel keeps the render target's size valid.
  const Vec2i vp = glm::max(f.viewport, Vec2i(1));
  lastViewport_ = vp;
  // Counting draws without the pixelation (its target has no stencil to count with).
  const bool pixelate = !counting_ && f.pixelation > 0.001f && f.hasCamera && Ready(post_) && EnsureSceneTarget(vp);
  glBindFramebuffer(GL_FRAMEBUFFER, counting_ ? counter_.framebuffer() : pixelate ? sceneFbo_ : 0);
  glViewport(0, 0, vp.x, vp.y);
  // Clears obey the scissor and the depth mask, so both are reset before glClear.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  const Color clear = f.hasCamera ? f.camera.clearColor : Color::Black();
  glClearColor(clear.r, clear.g, clear.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (counting_ ? GL_STENCIL_BUFFER_BIT : 0));

  if (f.hasCamera) {
    viewProj_ = f.camera.projection * f.camera.view;  // set on each program as it is first used

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Matches the glEnable above.
    bool culling = true;
    // Opaque surfaces near to far, so hidden fragments fail the depth test before shading.
    order_.clear();
    for (size_t i = 0; i < f.items.size(); ++i) {
      const auto& it = f.items[i];
      if (it.pass == RenderPass::Translucent || !it.mesh || it.viewModel) continue;
      Vec3 d = Vec3(it.model * Vec4(it.mesh->bounds.Center(), 1.f)) - f.camera.position;
      order_.push_back({glm::dot(d, d), i});
    }
    std::sort(order_.begin(), order_.end(), [&](const auto& a, const auto& b) {
      // Passes sort by their enum value, so the order in which RenderPass lists them is the order
      // they are drawn in.
      RenderPass pa = f.items[a.second].pass, pb = f.items[b.second].pass;
      return pa != pb ? pa < pb : a.first < b.first;  // opaque before alpha-tested
    });
    // The order is copied out because the first DrawItem for each program reaches
    // SetFrameUniforms, which clears order_ in the middle of the loop.
    opaqueOrder_.clear();
    for (auto& [key, i] : order_) opaqueOrder_.push_back(i);
    for (size_t i : opaqueOrder_) DrawItem(f, f.items[i], culling);
    Mark("opaque");
    // The sky after the opaque world, at the far plane: only the pixels the world left at the
    // cleared depth run its shader.
    if (f.sky.enabled) DrawSky(f);
    Mark("sky");
    glEnable(GL_CULL_FACE);
    DrawOutlines(f);
    Mark("outlines");
    DrawTranslucent(f);
    Mark("translucent");
    DrawParticles(f);
    Mark("particles");
    DrawViewModels(f);
    Mark("view model");
    // The last item drawn may have been a mirrored one, which leaves the opposite winding set.
    glFrontFace(GL_CW);
  }

  // Copies the scene to the window in blocks. The UI is drawn after this, so it stays sharp.
  if (pixelate) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, vp.x, vp.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    BindProgram(post_.id);
    glUniform2f(post_.size, float(vp.x), float(vp.y));
    // Strength 1 turns the short side of the screen into about a dozen blocks.
    float maxBlock = std::max(2.f, std::min(vp.x, vp.y) / 12.f);
    // At 1280x720 the largest block is 720 / 12 = 60 pixels, so a strength of 0.5 gives 1 + 0.5 *
    // 59 = 30.5. A strength near 0 tends to blocks of one pixel, which is no visible effect.
    glUniform1f(post_.block, 1.f + Clamp01(f.pixelation) * (maxBlock - 1.f));
      BindTexture(sceneColor_);
    BindVertexArray(postVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
  }

  DrawUI(f);
  Mark("ui");
  if (counting_) counter_.End();
  // With no vertex array bound, code that binds an index buffer between frames cannot change one
  // of ours.
  BindVertexArray(0);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  // Uploads happen while drawing, so the counts are final only here.
  stats_.meshUploads = cache_.meshUploads;
  stats_.textureUploads = cache_.textureUploads;
}

}  // namespace

// The backend returned has touched no GL yet: Initialize must succeed, with the context current,
// before Render draws.
std::unique_ptr<IRenderBackend> CreateGles3Backend() { return std::make_unique<Gles3Backend>(); }

}  // namespace eng
