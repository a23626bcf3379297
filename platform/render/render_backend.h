// What the render system hands a backend each frame. The null backend draws nothing; the
// GL backend (platform/render/gl) turns these lists into draw calls.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/rect.h"
#include "platform/math/vector3.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace engine {

// Per drawn object: its model matrix and the normal matrix (inverse transpose of the
// upper 3x3), as three padded columns.
struct InstanceData {
  float model[16];
  float normal[12];
};

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  std::uint32_t subMesh = 0;
  std::uint32_t instance = 0;  // into FrameLists::instances
  std::uint64_t key = 0;       // groups equal material / mesh / sub-mesh runs
  float distance = 0;          // from the camera, for blending order
};

struct ViewState {
  Matrix4x4 view, projection, viewProjection;
  Vector3 position, right, up, forward;
  Rect pixelRect;
  CameraClearFlags clear = CameraClearFlags::SolidColor;
  Color background;
  Color horizon;  // the sky gradient's lower colour (Skybox)
  float nearClip = 0.3f, farClip = 1000;
};

struct LightState {
  bool hasLight = false;
  Vector3 direction{0, -1, 0};  // where the light travels
  Color color = Color::white;   // times intensity
  Color ambient;
  bool fog = false;
  int fogMode = 0;  // FogMode
  Color fogColor;
  float fogDensity = 0, fogStart = 0, fogEnd = 1;
};

// Camera-facing particle quads, already expanded on the CPU.
struct ParticleVertex {
  float x, y, z;
  float u, v;
  std::uint8_t r, g, b, a;
};
struct ParticleBatch {
  const Material* material = nullptr;  // its blend mode; null is additive white
  std::uint32_t firstVertex = 0, vertexCount = 0;  // multiples of 4 (quads)
  float distance = 0;
};

struct FrameLists {
  std::vector<InstanceData> instances;
  std::vector<DrawItem> opaque;       // sorted by key
  std::vector<DrawItem> transparent;  // far to near
  std::vector<ParticleVertex> particleVertices;
  std::vector<ParticleBatch> particles;  // far to near
  void Clear() {
    instances.clear();
    opaque.clear();
    transparent.clear();
    particleVertices.clear();
    particles.clear();
  }
};

// Screen-space 2D geometry (UI, text, overlays): pixels from the bottom-left.
struct UiVertex {
  float x, y;
  float u, v;
  std::uint8_t r, g, b, a;
};
enum class UiTexture : std::uint8_t { White, Font };
struct UiBatch {
  UiTexture texture = UiTexture::White;
  std::uint32_t firstIndex = 0, indexCount = 0;
};
struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UiBatch> batches;
  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
  // A quad from (x0, y0) to (x1, y1) with texture coordinates (u0, v0)..(u1, v1).
  void Quad(UiTexture tex, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c);
  // A solid polygon fan around vertex 0 (convex shapes: radial fills).
  void Fan(std::span<const Vector2> points, Color c);
};

class FontAtlas;
struct TextLayout;

// Quads for laid-out text, sampling the font atlas (texture coordinates in atlas pixels).
void AppendText(UiDrawList& list, const TextLayout& layout, Color color);

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // False for the null backend: the system then only computes visibility.
  virtual bool draws() const = 0;
  virtual void BeginFrame(int /*width*/, int /*height*/) {}
  virtual void DrawView(const ViewState& /*view*/, const LightState& /*light*/, const FrameLists& /*lists*/) {}
  // The views were drawn into the lower-left `scale` of the frame (a reduced render scale):
  // stretch that part over the whole frame before the UI is drawn at full size.
  virtual void UpscaleViews(float /*scale*/) {}
  // Screen-space geometry over everything drawn so far.
  virtual void DrawUi(const UiDrawList& /*list*/, const FontAtlas* /*font*/) {}
  virtual void EndFrame() {}
  // The last finished frame as RGBA rows from the top; false when there is none.
  virtual bool ReadFrame(std::vector<std::uint8_t>& /*rgba*/, int& /*width*/, int& /*height*/) { return false; }
};

}  // namespace engine
