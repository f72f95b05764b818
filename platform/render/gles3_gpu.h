// Internal to the GLES3 backend: shader programs and the GPU copies of meshes and textures,
// keyed by the CPU object's id and refreshed when its version moves. GL ids never leave here.
#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace eng::gles3 {

// Uniform locations of every program; a name a program lacks stays -1 (glUniform ignores it).
struct Program {
  GLuint id = 0;
  GLint model = -1, viewProj = -1, normalMatrix = -1, uvTransform = -1, mainTex = -1;
  GLint color = -1, useVertexColor = -1, cutoff = -1, emission = -1;
  GLint sunDir = -1, sunColor = -1, ambient = -1, pointCount = -1, pointPosRange = -1, pointColor = -1;
  GLint cameraPos = -1, fogColor = -1, fogParams = -1;
  GLint screenSize = -1, tex = -1, kind = -1, scene = -1, size = -1, block = -1;

  // Compiles and links; logs the driver's message and returns false on failure.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
  // Names the sources for Ready, which builds the program the first time it is needed: a scene
  // that never draws a lit mesh never waits for the driver to compile the lit shader.
  void Prepare(const char* name, const char* vertexSource, const char* fragmentSource);
  // Built (now, if this is the first call); false, once logged, when it failed.
  bool Ready();
  void Destroy();

  uint64_t frameStamp = 0;  // the backend's frame whose frame uniforms the program holds

 private:
  const char* name_ = nullptr;
  const char* vertexSource_ = nullptr;
  const char* fragmentSource_ = nullptr;
  bool tried_ = false;
};

struct GpuMesh {
  std::weak_ptr<Mesh> owner;
  uint64_t version = ~0ull;
  GLuint vao = 0, vbo = 0, ibo = 0;
  size_t vboCapacity = 0, iboCapacity = 0;  // bytes
  // Per sub-mesh: first index and index count in the shared index buffer (count 0 = skipped).
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
};

struct GpuTexture {
  std::weak_ptr<Texture> owner;
  uint64_t version = ~0ull;
  GLuint id = 0;
};

// Interleaved vertex of world meshes: 36 bytes.
struct MeshVertex {
  float pos[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
};

class GpuCache {
 public:
  ~GpuCache();
  // The GPU copy of `mesh`, uploaded if new or changed. Never null for a non-null mesh.
  GpuMesh* Mesh(const std::shared_ptr<eng::Mesh>& mesh);
  // The GL texture of `texture`, or the 1x1 white texture for null.
  GLuint Texture(const std::shared_ptr<eng::Texture>& texture);
  // Frees GPU copies whose CPU object is gone.
  void Sweep();
  void ReleaseAll();

  int meshUploads = 0, textureUploads = 0;  // since the counters were last reset
  size_t meshCount() const { return meshes_.size(); }
  size_t textureCount() const { return textures_.size(); }

 private:
  void Upload(GpuMesh& gpu, const eng::Mesh& mesh);
  void Upload(GpuTexture& gpu, const eng::Texture& texture);
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<uint64_t, GpuTexture> textures_;
  GLuint white_ = 0;
  std::vector<MeshVertex> scratch_;
  std::vector<uint32_t> scratchIndices_;
};

// Reads the bound framebuffer's pixels, top row first, alpha forced to 255.
bool ReadFramebufferRGBA(int width, int height, std::vector<uint8_t>& rgba);

}  // namespace eng::gles3
