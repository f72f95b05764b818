// GLES3 programs and the mesh/texture upload cache.
#include "platform/render/gles3_gpu.h"

#include <cstring>

#include "platform/core/log.h"

namespace eng::gles3 {
namespace {

// Builds shader programs from source and keeps GPU copies of meshes and textures. A program either
// links at once through Build or is named by Prepare and compiled when Ready first needs it. Cache
// lookups go by the CPU object's id: a miss creates the GL objects, and a version mismatch sends
// the data through Upload. Entries hold only weak references, so Sweep can find those whose CPU
// object has died. All of it issues GL calls, so a current context is needed, including when the
// cache is destroyed.
GLuint Compile(const char* name, GLenum stage, const char* source) {
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetShaderInfoLog(s, sizeof info, nullptr, info);
    Log::Error(std::string("render: shader \"") + name + (stage == GL_VERTEX_SHADER ? ".vert" : ".frag") +
               "\" failed to compile: " + info);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLenum WrapOf(TextureWrap w) { return w == TextureWrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT; }

}  // namespace

bool Program::Build(const char* name, const char* vertexSource, const char* fragmentSource) {
  GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  // Both stages are compiled before this test, so one run logs the errors of both. The stage that
  // did compile must be deleted here, as no program owns it yet.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  glLinkProgram(id);
  // An attached shader is only flagged for deletion, so the linked program keeps working and the
  // shaders go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetProgramInfoLog(id, sizeof info, nullptr, info);
    Log::Error(std::string("render: program \"") + name + "\" failed to link: " + info);
    glDeleteProgram(id);
    // Ready takes a nonzero id to mean a usable program, so a failed link must not leave the
    // deleted name behind.
    id = 0;
    return false;
  }
  auto loc = [&](const char* u) { return glGetUniformLocation(id, u); };
  model = loc("uModel");
  viewProj = loc("uViewProj");
  normalMatrix = loc("uNormalMatrix");
  uvTransform = loc("uUVTransform");
  mainTex = loc("uMainTex");
  color = loc("uColor");
  useVertexColor = loc("uUseVertexColor");
  cutoff = loc("uCutoff");
  emission = loc("uEmission");
  sunDir = loc("uSunDir");
  sunColor = loc("uSunColor");
  ambient = loc("uAmbient");
  pointCount = loc("uPointCount");
  pointPosRange = loc("uPointPosRange");
  pointColor = loc("uPointColor");
  cameraPos = loc("uCameraPos");
  fogColor = loc("uFogColor");
  fogParams = loc("uFogParams");
  screenSize = loc("uScreenSize");
  tex = loc("uTex");
  kind = loc("uKind");
  scene = loc("uScene");
  size = loc("uSize");
  block = loc("uBlock");
  // Every sampler reads texture unit 0.
  glUseProgram(id);
  // glUniform1i writes to the program in use, hence the glUseProgram around this loop. Afterwards
  // no program is bound, so a caller has to bind its own again before drawing.
  for (GLint s : {mainTex, tex, scene})
    if (s >= 0) glUniform1i(s, 0);
  glUseProgram(0);
  return true;
}

// Keeps the pointers, not copies of the text: the three strings must stay alive until Ready has
// built the program.
void Program::Prepare(const char* name, const char* vertexSource, const char* fragmentSource) {
  name_ = name;
  vertexSource_ = vertexSource;
  fragmentSource_ = fragmentSource;
}

bool Program::Ready() {
  if (id) return true;
  if (tried_ || !name_) return false;
  // Set before building, so a shader that fails is not compiled and logged again on each later
  // call.
  tried_ = true;
  return Build(name_, vertexSource_, fragmentSource_);
}

void Program::Destroy() {
  if (id) glDeleteProgram(id);
  id = 0;
}

GpuCache::~GpuCache() { ReleaseAll(); }

void GpuCache::ReleaseAll() {
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  meshes_.clear();
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
  textures_.clear();
  if (white_) glDeleteTextures(1, &white_);
  // With the name zeroed, the next Texture call that needs the white fallback creates it afresh.
  white_ = 0;
}

// Erasing an entry ends the life of its GpuMesh, so a pointer obtained from Mesh must not be kept
// across this call.
void GpuCache::Sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// The returned pointer survives later insertions, because unordered_map does not move its elements
// on a rehash; it ends when Sweep or ReleaseAll removes the entry.
GpuMesh* GpuCache::Mesh(const std::shared_ptr<eng::Mesh>& mesh) {
  if (!mesh) return nullptr;
  auto [it, fresh] = meshes_.try_emplace(mesh->id);
  GpuMesh& gpu = it->second;
  if (fresh) {
    gpu.owner = mesh;
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
    // The vertex array records the index buffer binding and, for each attribute, the vertex buffer
    // bound at that moment. Upload refills the same buffer names, so this setup runs once per
    // mesh.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(MeshVertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(MeshVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(MeshVertex, uv));
    glEnableVertexAttribArray(3);
    // Normalised, so colour bytes 0 to 255 reach the shader as 0.0 to 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(MeshVertex, color));
    glBindVertexArray(0);
  }
  // A fresh entry's version is ~0, so it differs from a new mesh's 0 and the first call uploads.
  if (gpu.version != mesh->version) Upload(gpu, *mesh);
  return &gpu;
}

void GpuCache::Upload(GpuMesh& gpu, const eng::Mesh& mesh) {
  ++meshUploads;
  gpu.version = mesh.version;
  const size_t n = mesh.vertices.size();
  // A stream counts only if it has exactly one element per vertex; otherwise the whole stream is
  // replaced by a default, such as an up normal or zero uv.
  const bool hasN = mesh.normals.size() == n, hasUV = mesh.uv.size() == n, hasC = mesh.colors.size() == n;
  scratch_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    MeshVertex& v = scratch_[i];
    std::memcpy(v.pos, &mesh.vertices[i], sizeof v.pos);
    Vec3 nn = hasN ? mesh.normals[i] : Vec3(0, 1, 0);
    std::memcpy(v.normal, &nn, sizeof v.normal);
    Vec2 t = hasUV ? mesh.uv[i] : Vec2(0.f);
    std::memcpy(v.uv, &t, sizeof v.uv);
    Color32 c = hasC ? mesh.colors[i] : Color32{};
    v.color[0] = c.r, v.color[1] = c.g, v.color[2] = c.b, v.color[3] = c.a;
  }
  scratchIndices_.clear();
  gpu.ranges.clear();
  bool warned = false;
  for (auto& sub : mesh.submeshes) {
    // An index past the vertex list would make the GPU read outside the buffer: drop the whole
    // sub-mesh rather than draw garbage.
    bool valid = sub.size() % 3 == 0;
    for (uint32_t idx : sub)
      if (idx >= n) valid = false;
    if (!valid) {
      if (!warned)
        Log::Warning("render: mesh " + std::to_string(mesh.id) +
                     " has a sub-mesh with an index out of range or a partial triangle; it is not drawn");
      warned = true;
      // The empty range keeps ranges[i] matched to sub-mesh i. Sub-meshes of 6, 4 and 3 valid
      // indices give {0,6}, {0,0} and {6,3}: the 4 is not whole triangles and adds nothing to the
      // index buffer.
      gpu.ranges.push_back({0, 0});
      continue;
    }
    gpu.ranges.push_back({uint32_t(scratchIndices_.size()), uint32_t(sub.size())});
    scratchIndices_.insert(scratchIndices_.end(), sub.begin(), sub.end());
  }
  const GLenum usage = mesh.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  const size_t vbytes = scratch_.size() * sizeof(MeshVertex), ibytes = scratchIndices_.size() * 4;
  // The index buffer binding belongs to the bound vertex array. Without this, the binds below
  // would change that array's index buffer, and the final unbind would strip it.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  // Overwrites in place while the data fits. For example, 100 vertices of 36 bytes take 3600 bytes
  // and get 4500, so the mesh can grow to 125 vertices before it reallocates. Static or empty data
  // takes the other branch.
  if (mesh.dynamic && vbytes <= gpu.vboCapacity && vbytes > 0) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, scratch_.data());
  } else {
    // Dynamic meshes get head-room so a chunk that grows a little does not reallocate.
    size_t cap = mesh.dynamic ? vbytes + vbytes / 4 : vbytes;
    glBufferData(GL_ARRAY_BUFFER, cap, nullptr, usage);
    if (vbytes) glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, scratch_.data());
    gpu.vboCapacity = cap;
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  if (mesh.dynamic && ibytes <= gpu.iboCapacity && ibytes > 0) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, scratchIndices_.data());
  } else {
    size_t cap = mesh.dynamic ? ibytes + ibytes / 4 : ibytes;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, cap, nullptr, usage);
    if (ibytes) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, scratchIndices_.data());
    gpu.iboCapacity = cap;
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

GLuint GpuCache::Texture(const std::shared_ptr<eng::Texture>& texture) {
  // Too few bytes for the stated size also selects the white texture, since glTexImage2D would
  // read past the end: a 4x4 image needs 64.
  if (!texture || texture->width <= 0 || texture->height <= 0 ||
      texture->rgba.size() < size_t(texture->width) * texture->height * 4) {
    if (!white_) {
      const uint8_t px[4] = {255, 255, 255, 255};
      glGenTextures(1, &white_);
      glBindTexture(GL_TEXTURE_2D, white_);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
      // The default minifying filter expects mipmaps; with the single level here the texture would
      // be incomplete and not sample as white.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_;
  }
  auto [it, fresh] = textures_.try_emplace(texture->id);
  GpuTexture& gpu = it->second;
  if (fresh) {
    gpu.owner = texture;
    glGenTextures(1, &gpu.id);
  }
  // Only an upload binds the texture, so the caller cannot count on the returned name being bound.
  if (gpu.version != texture->version) Upload(gpu, *texture);
  return gpu.id;
}

void GpuCache::Upload(GpuTexture& gpu, const eng::Texture& t) {
  ++textureUploads;
  gpu.version = t.version;
  glBindTexture(GL_TEXTURE_2D, gpu.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Storage is specified anew each time, so a texture may change its dimensions between versions.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
  const bool nearest = t.filter == TextureFilter::Nearest;
  GLenum minF = nearest ? GL_NEAREST : GL_LINEAR;
  if (t.mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    // Mipmap filters are chosen only when the levels have just been generated. The nearest variant
    // still blends between two levels, but takes a single texel from each.
    minF = nearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapOf(t.wrapU));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapOf(t.wrapV));
}

bool ReadFramebufferRGBA(int width, int height, std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0) return false;
  std::vector<uint8_t> raw(size_t(width) * height * 4);
  // Clears errors left by earlier calls, so the check after glReadPixels reports on the read
  // alone.
  while (glGetError() != GL_NO_ERROR) {
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // Reached only after a successful read; on failure the caller's vector keeps its old contents.
  rgba.resize(raw.size());
  const size_t row = size_t(width) * 4;
  for (int y = 0; y < height; ++y)  // GL's row 0 is the bottom one
    std::memcpy(&rgba[size_t(y) * row], &raw[size_t(height - 1 - y) * row], row);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace eng::gles3
