// Draws a frame with OpenGL into an off-screen buffer and then copies it to the window. BeginFrame
// sizes and clears that buffer, DrawView runs for each camera rect, UpscaleViews may stretch a
// reduced-size result, DrawUi adds the 2D layer at full size, and EndFrame copies to the window,
// after which ReadFrame can fetch the pixels. Meshes go to the GPU on first use and again when
// their version changes, and the cached buffers live on the mesh itself. A context generation
// counter tells whether such buffers still belong to the living context. GL state carries over
// between calls, so each step sets what it depends on.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/render/gl/gl_backend.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/text/font_atlas.h"
#include "platform/render/window.h"

namespace engine {

namespace {

// Bumped for every backend made: GPU objects of an older context are not deleted (that
// context is gone) and are rebuilt in the new one.
std::uint32_t g_contextGeneration = 0;
// True from the start of Init until the backend's destructor ends. MeshGpu reads it because a mesh
// can be destroyed when there is no context left to delete its buffers in.
bool g_contextAlive = false;

// ---- shaders -------------------------------------------------------------------------

constexpr const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_m3;
layout(location = 8) in vec3 i_n0;
layout(location = 9) in vec3 i_n1;
layout(location = 10) in vec3 i_n2;
uniform mat4 u_viewProj;
out vec3 v_normal;
out vec4 v_color;
out vec3 v_world;
void main() {
  vec4 w = mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0);
  v_world = w.xyz;
  v_normal = mat3(i_n0, i_n1, i_n2) * a_normal;
  v_color = a_color;
  gl_Position = u_viewProj * w;
}
)";

// The order of the steps sets what wins: lighting, then charring, then the damage flash, then fog
// over all of them. Unlit materials skip both lighting and fog. A zero normal, which Upload writes
// for meshes without normals, is replaced by straight up so that nothing is divided by zero. At
// full burn 0.1352 of the colour survives (0.06 + 0.94 * 0.08). Linear fog with start 10 and end
// 50 at distance 20 gives f = 30 / 40, so 75% of the surface colour remains.
constexpr const char* kMeshFs = R"(#version 330 core
in vec3 v_normal;
in vec4 v_color;
in vec3 v_world;
uniform vec4 u_color;
uniform vec4 u_damage;
uniform float u_burn;
uniform float u_visibility;
uniform int u_lit;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
uniform int u_fogMode;   // -1 off, 0 linear, 1 exp, 2 exp2
uniform vec3 u_fogColor;
uniform vec3 u_fog;      // density, start, end
out vec4 o_color;
void main() {
  vec4 base = u_color * v_color;
  vec3 c = base.rgb;
  if (u_lit == 1) {
    float len = length(v_normal);
    vec3 n = len > 1e-5 ? v_normal / len : vec3(0.0, 1.0, 0.0);
    float ndl = max(dot(n, -u_lightDir), 0.0);
    c *= u_ambient + u_lightColor * ndl;
  }
  // Charring: towards a dark brown-black, keeping a trace of the shading.
  float burn = clamp(u_burn, 0.0, 1.0);
  c = mix(c, vec3(0.06, 0.05, 0.045) + c * 0.08, burn * 0.94);
  // The damage flash goes over the lit colour so it reads in shadow too.
  c = mix(c, u_damage.rgb, clamp(u_damage.a, 0.0, 1.0));
  if (u_fogMode >= 0 && u_lit == 1) {
    float d = distance(v_world, u_cameraPos);
    float f;
    if (u_fogMode == 0) f = (u_fog.z - d) / max(u_fog.z - u_fog.y, 1e-4);
    else if (u_fogMode == 1) f = exp(-u_fog.x * d);
    else f = exp(-(u_fog.x * d) * (u_fog.x * d));
    c = mix(u_fogColor, c, clamp(f, 0.0, 1.0));
  }
  o_color = vec4(c, base.a * clamp(u_visibility, 0.0, 1.0));
}
)";

// Shared by the 2D layer and the particles. Dividing by u_texSize lets text give its uv in atlas
// pixels, while a size of 1 by 1 passes uv through unchanged, as particles need.
constexpr const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
uniform vec2 u_texSize;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv / u_texSize;
  v_color = a_color;
  gl_Position = u_viewProj * vec4(a_pos, 1.0);
}
)";

// Mode 2 needs no texture: uv 0..1 becomes -1..1 and alpha falls off as (1 - d²)². At the centre
// that is 1, halfway to the edge 0.5625, and from the edge of the circle to the quad's corners 0.
constexpr const char* kUiFs = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
uniform int u_mode;  // 0 solid, 1 coverage atlas (text), 2 soft round sprite
out vec4 o_color;
void main() {
  if (u_mode == 1) {
    o_color = vec4(v_color.rgb, v_color.a * texture(u_tex, v_uv).r);
  } else if (u_mode == 2) {
    vec2 d = v_uv * 2.0 - 1.0;
    float a = clamp(1.0 - dot(d, d), 0.0, 1.0);
    o_color = vec4(v_color.rgb, v_color.a * a * a);
  } else {
    o_color = v_color;
  }
}
)";

// Builds one triangle larger than the screen from the vertex number alone: 0, 1 and 2 give
// (-1,-1), (3,-1) and (-1,3). v_t is 0 at the bottom edge and 1 at the top edge of the viewport;
// the part above 1 is clipped away. No vertex buffer is read, but a core profile still wants a
// vertex array bound, hence emptyVao_.
constexpr const char* kSkyVs = R"(#version 330 core
out float v_t;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  v_t = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFs = R"(#version 330 core
in float v_t;
uniform vec3 u_top;
uniform vec3 u_horizon;
out vec4 o_color;
void main() { o_color = vec4(mix(u_horizon, u_top, clamp(v_t, 0.0, 1.0)), 1.0); }
)";

// Returns 0 on failure with the driver's message in log, cut to 2047 characters; on success log is
// left untouched. The caller owns the returned shader.
GLuint Compile(GLenum type, const char* src, std::string& log) {
  const GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log = buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Returns 0 after logging when either stage or the link fails, so callers need only test the id.
// The fragment shader is not tried once the vertex shader has failed, which keeps the first
// message in log.
GLuint Link(const char* vs, const char* fs, const char* what) {
  std::string log;
  const GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
  const GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, log) : 0;
  if (!v || !f) {
    Debug::Logf("render: the %s shader does not compile: %s", what, log.c_str());
    if (v) glDeleteShader(v);
    return 0;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it: GL frees it together with the program, so from here
  // on the program is the single thing to release.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    Debug::Logf("render: the %s shader does not link: %s", what, buf);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// ---- meshes on the GPU ---------------------------------------------------------------

struct GpuVertex {
  // Upload fills this with a positional initializer and describes it to GL by offsetof, so a
  // changed field order must be carried into both. Colours are bytes that GL scales back to 0..1.
  float px, py, pz;
  float nx, ny, nz;
  std::uint8_t r, g, b, a;
  float u, v;
};

// The GPU half of a mesh, owned through mesh.gpu and therefore able to outlive the backend that
// filled it. The names mean something only in the context of the same generation; in a newer
// context the same numbers may belong to other objects, so deleting them there would destroy live
// data.
struct MeshGpu final : GpuResource {
  GLuint vao = 0, vbo = 0, ebo = 0;
  std::uint32_t generation = 0;
  ~MeshGpu() override {
    if (g_contextAlive && generation == g_contextGeneration) {
      glDeleteVertexArrays(1, &vao);
      glDeleteBuffers(1, &vbo);
      glDeleteBuffers(1, &ebo);
    }
  }
};

// Rounds to nearest after clamping: 0.5 becomes 128, and 1 becomes 255 because 255.5 is cut down.
// Without the clamp, colours brighter than 1 would not fit the byte.
std::uint8_t Byte(float c) { return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); }

class GlBackend final : public RenderBackend {
 public:
  // Makes no GL calls; Init must succeed before any drawing method is used. The window is held by
  // reference and has to outlive the backend.
  explicit GlBackend(Window& w) : window_(w) {}
  ~GlBackend() override;
  bool Init();

  bool draws() const override { return true; }
  void BeginFrame(int width, int height) override;
  void DrawView(const ViewState& view, const LightState& light, const FrameLists& lists) override;
  void UpscaleViews(float scale) override;
  void DrawUi(const UiDrawList& list, const FontAtlas* font) override;
  void EndFrame() override;
  bool ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) override;

 private:
  // The locations have no defaults and are filled by Init once the program has linked. A uniform
  // the driver has optimised away gets -1, which the glUniform calls ignore.
  struct MeshProgram {
    GLuint id = 0;
    GLint viewProj, color, damage, burn, visibility, lit, lightDir, lightColor, ambient, cameraPos, fogMode, fogColor, fog;
  };
  struct UiProgram {
    GLuint id = 0;
    GLint viewProj, texSize, tex, mode;
  };

  MeshGpu* Upload(const Mesh& mesh);
  void EnsureTarget(int w, int h);
  void SetMaterial(const Material& m);
  void DrawRun(const std::vector<DrawItem>& items, std::size_t begin, std::size_t end, const MeshGpu& gpu, GLintptr instanceOffset);
  void BindInstanceAttribs(GLintptr offset);
  void UploadFont(const FontAtlas& font);
  void DrawParticles(const ViewState& view, const FrameLists& lists);

  Window& window_;
  // The value of the global counter when Init ran. Upload compares it with the generation of a
  // mesh's buffers to find those made in an earlier context.
  std::uint32_t generation_ = 0;
  MeshProgram mesh_;
  UiProgram ui_;
  GLuint sky_ = 0;
  GLint skyTop_ = -1, skyHorizon_ = -1;
  GLuint emptyVao_ = 0;
  GLuint instanceVbo_ = 0;
  // Size in bytes of the storage behind instanceVbo_. It never shrinks, so a busy view does not
  // cause a new growth step every time it returns.
  GLsizeiptr instanceCapacity_ = 0;
  GLuint uiVao_ = 0, uiVbo_ = 0, uiEbo_ = 0;
  GLuint fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
  GLuint scaleFbo_ = 0, scaleRb_ = 0;  // the stretched views of a reduced render scale
  // The size scaleRb_ was last allocated for, kept apart from fbW_ and fbH_ because the scratch
  // buffer is resized only when UpscaleViews next needs it.
  int scaleW_ = 0, scaleH_ = 0;
  int fbW_ = 0, fbH_ = 0;
  GLuint fontTex_ = 0, whiteTex_ = 0;
  int fontTexH_ = 0;
  std::uint32_t fontVersion_ = 0;
  // False between BeginFrame and EndFrame, so that ReadFrame refuses to hand out a half-drawn
  // picture.
  bool frameDone_ = false;
  // The scratch vectors are kept between calls to reuse their memory. quadIndices_ also keeps its
  // contents: the pattern for quad n is the same in every frame, so it is only ever extended.
  std::vector<InstanceData> scratch_;
  std::vector<ParticleVertex> uiScratch_;
  std::vector<std::uint32_t> quadIndices_;
};

// The generation is raised first so that everything created from here on carries the new number.
// On failure the object can still be destroyed: names not yet created are 0, which the GL delete
// calls ignore.
bool GlBackend::Init() {
  generation_ = ++g_contextGeneration;
  g_contextAlive = true;
  mesh_.id = Link(kMeshVs, kMeshFs, "mesh");
  ui_.id = Link(kUiVs, kUiFs, "2D");
  sky_ = Link(kSkyVs, kSkyFs, "sky");
  if (!mesh_.id || !ui_.id || !sky_) return false;
  auto loc = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  mesh_.viewProj = loc(mesh_.id, "u_viewProj");
  mesh_.color = loc(mesh_.id, "u_color");
  mesh_.damage = loc(mesh_.id, "u_damage");
  mesh_.burn = loc(mesh_.id, "u_burn");
  mesh_.visibility = loc(mesh_.id, "u_visibility");
  mesh_.lit = loc(mesh_.id, "u_lit");
  mesh_.lightDir = loc(mesh_.id, "u_lightDir");
  mesh_.lightColor = loc(mesh_.id, "u_lightColor");
  mesh_.ambient = loc(mesh_.id, "u_ambient");
  mesh_.cameraPos = loc(mesh_.id, "u_cameraPos");
  mesh_.fogMode = loc(mesh_.id, "u_fogMode");
  mesh_.fogColor = loc(mesh_.id, "u_fogColor");
  mesh_.fog = loc(mesh_.id, "u_fog");
  ui_.viewProj = loc(ui_.id, "u_viewProj");
  ui_.texSize = loc(ui_.id, "u_texSize");
  ui_.tex = loc(ui_.id, "u_tex");
  ui_.mode = loc(ui_.id, "u_mode");
  skyTop_ = loc(sky_, "u_top");
  skyHorizon_ = loc(sky_, "u_horizon");

  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiEbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  // The element buffer binding is stored in the vertex array, so it has to be made while uiVao_ is
  // bound. The array buffer binding is not stored; each attribute pointer captures the one current
  // when it is set.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo_);
  // 2D and particle vertices share one layout: position (z 0 for 2D), uv, colour.
  const GLsizei stride = sizeof(ParticleVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, r)));
  glBindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTex_);
  glBindTexture(GL_TEXTURE_2D, whiteTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenTextures(1, &fontTex_);
  glBindTexture(GL_TEXTURE_2D, fontTex_);
  // The minifying filter must be set because GL's default expects mipmaps, and without them the
  // texture would be incomplete. The atlas gets its pixels later, in UploadFont.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);

  // Clockwise front faces: the engine's left-handed convention survives the projection.
  glFrontFace(GL_CW);
  // Only the side is chosen here; SetMaterial switches culling on and off per material.
  glCullFace(GL_BACK);
  return glGetError() == GL_NO_ERROR;
}

// Needs the context to be still current, since it deletes GL objects directly. The flag is cleared
// last, and from then on mesh destructors make no GL calls.
GlBackend::~GlBackend() {
  glDeleteProgram(mesh_.id);
  glDeleteProgram(ui_.id);
  glDeleteProgram(sky_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteBuffers(1, &uiVbo_);
  glDeleteBuffers(1, &uiEbo_);
  glDeleteTextures(1, &whiteTex_);
  glDeleteTextures(1, &fontTex_);
  if (scaleFbo_) {
    glDeleteFramebuffers(1, &scaleFbo_);
    glDeleteRenderbuffers(1, &scaleRb_);
  }
  if (fbo_) {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &colorTex_);
    glDeleteRenderbuffers(1, &depthRb_);
  }
  // Meshes may outlive this backend; their buffers die with the context.
  g_contextAlive = false;
}

// Keeps the attachments when the size is unchanged; otherwise their storage is allocated anew
// under the same names, and the old picture is lost. Sizes must be at least 1, which BeginFrame
// ensures.
void GlBackend::EnsureTarget(int w, int h) {
  if (fbo_ && w == fbW_ && h == fbH_) return;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &colorTex_);
    glGenRenderbuffers(1, &depthRb_);
  }
  fbW_ = w;
  fbH_ = h;
  glBindTexture(GL_TEXTURE_2D, colorTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Debug::Logf("render: the %dx%d frame buffer is incomplete", w, h);
}

// A minimised window may report a size of 0, so both sides are raised to 1 to keep the target
// valid.
void GlBackend::BeginFrame(int width, int height) {
  EnsureTarget(std::max(1, width), std::max(1, height));
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, fbW_, fbH_);
  // glClear obeys both the scissor box and the depth mask. The last view of the previous frame can
  // leave the scissor on, which would limit the clear to that view's rect.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  frameDone_ = false;
}

// Returns the mesh's buffers, ready for this context and the current mesh version. New buffers are
// made only for a first use or a newer context; a changed version refills the existing ones. It
// leaves no vertex array bound and changes the array buffer binding, so DrawRun binds both again
// after it.
MeshGpu* GlBackend::Upload(const Mesh& mesh) {
  auto* gpu = static_cast<MeshGpu*>(mesh.gpu.get());
  if (gpu && gpu->generation == generation_ && mesh.gpuVersion == mesh.version()) return gpu;
  if (!gpu || gpu->generation != generation_) {
    // Init counts from 1, so generation 0 matches no backend and the destructor of the replaced
    // object will leave GL alone.
    if (gpu) gpu->generation = 0;  // from a dead context: drop without GL calls
    auto fresh = std::make_unique<MeshGpu>();
    fresh->generation = generation_;
    glGenVertexArrays(1, &fresh->vao);
    glGenBuffers(1, &fresh->vbo);
    glGenBuffers(1, &fresh->ebo);
    glBindVertexArray(fresh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, px)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, u)));
    // Locations 4 to 10 advance once per instance instead of once per vertex. Their pointers are
    // not set here because they depend on where a run starts in the instance buffer;
    // BindInstanceAttribs sets them before each draw.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint a = 4; a <= 10; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ebo);
    glBindVertexArray(0);
    gpu = fresh.get();
    mesh.gpu = std::move(fresh);
  }
  // A mesh that fails validation gets empty buffers and is still marked as up to date below. The
  // message is therefore logged once per mesh version and not in every frame.
  const std::string problem = mesh.Validate();
  std::vector<GpuVertex> verts(problem.empty() ? mesh.vertices.size() : 0);
  for (std::size_t i = 0; i < verts.size(); ++i) {
    GpuVertex& v = verts[i];
    const Vector3 p = mesh.vertices[i];
    // Normals, colours and uv may be missing or shorter than the positions. The gaps are filled
    // with a zero normal, which the shader turns into up, with white, which leaves the material
    // colour as it is, and with uv 0.
    const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::zero;
    const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white;
    const Vector2 t = i < mesh.uv.size() ? mesh.uv[i] : Vector2{};
    v = {p.x, p.y, p.z, n.x, n.y, n.z, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a), t.x, t.y};
  }
  if (!problem.empty()) Debug::Logf("render: mesh \"%s\" is not drawn: %s", mesh.name.c_str(), problem.c_str());
  // Binding the vertex array also brings back its element buffer, so the index upload below
  // reaches this mesh's ebo and not that of another.
  glBindVertexArray(gpu->vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex)), verts.data(), GL_STATIC_DRAW);
  const std::size_t indexCount = problem.empty() ? mesh.indices.size() : 0;
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  mesh.gpuVersion = mesh.version();
  return gpu;
}

// Points the instance attributes at the slice beginning at offset, in bytes. Moving the pointers
// stands in for a base instance, which GL 3.3 lacks. The mesh's vertex array must be bound, as it
// stores the pointers. Both matrices are read as columns 16 bytes apart; for the normal matrix
// only the first three floats of each column are used.
void GlBackend::BindInstanceAttribs(GLintptr offset) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const GLsizei stride = sizeof(InstanceData);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset + static_cast<GLintptr>(offsetof(InstanceData, model) + c * 16)));
  for (GLuint c = 0; c < 3; ++c)
    glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset + static_cast<GLintptr>(offsetof(InstanceData, normal) + c * 16)));
}

// The mesh program must be in use, because glUniform writes to the current program. Blending is
// not set here: DrawView chooses it for the transparent items.
void GlBackend::SetMaterial(const Material& m) {
  glUniform4f(mesh_.color, m.color.r, m.color.g, m.color.b, m.color.a);
  const Color d = m.damageColor();
  glUniform4f(mesh_.damage, d.r, d.g, d.b, d.a);
  glUniform1f(mesh_.burn, m.burnLevel());
  glUniform1f(mesh_.visibility, m.visibility());
  glUniform1i(mesh_.lit, m.lit ? 1 : 0);
  if (m.cullBack) glEnable(GL_CULL_FACE);
  else glDisable(GL_CULL_FACE);
}

// Draws items[begin, end) as instances in a single call. Mesh and submesh are taken from the first
// item alone, so the whole range must share them, and the instance data must lie in the same order
// from instanceOffset on.
void GlBackend::DrawRun(const std::vector<DrawItem>& items, std::size_t begin, std::size_t end, const MeshGpu& gpu,
                        GLintptr instanceOffset) {
  const DrawItem& first = items[begin];
  const SubMesh sub = first.mesh->GetSubMesh(static_cast<int>(first.subMesh));
  if (sub.indexCount == 0) return;
  glBindVertexArray(gpu.vao);
  BindInstanceAttribs(instanceOffset);
  // With an index buffer bound, the pointer argument is a byte offset: a submesh starting at index
  // 30 begins at byte 120.
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(static_cast<std::uintptr_t>(sub.indexStart) * sizeof(std::uint32_t)),
                          static_cast<GLsizei>(end - begin));
}

// Draws one camera into its rect: background, then opaque items in instanced runs, then
// transparent items and particles. Nothing is sorted here. The lists are drawn as they come, so
// their order decides how well items batch and how transparent layers cover each other.
void GlBackend::DrawView(const ViewState& view, const LightState& light, const FrameLists& lists) {
  const Rect& r = view.pixelRect;
  const GLint x = static_cast<GLint>(std::lround(r.x)), y = static_cast<GLint>(std::lround(r.y));
  const GLsizei w = static_cast<GLsizei>(std::lround(r.width)), h = static_cast<GLsizei>(std::lround(r.height));
  // A rect that rounds to nothing, such as one 0.4 pixels wide, is skipped before any state
  // changes.
  if (w <= 0 || h <= 0) return;
  glViewport(x, y, w, h);
  glScissor(x, y, w, h);
  // The viewport does not limit glClear, only the scissor does. Without it, clearing for one view
  // would wipe the others already drawn.
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  const Color bg = view.background;
  switch (view.clear) {
    case CameraClearFlags::Skybox: {
      glClear(GL_DEPTH_BUFFER_BIT);
      // The sky triangle lies on the far plane and is wound counter-clockwise, which counts as a
      // back face here. With culling left on from an earlier material it would vanish.
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_BLEND);
      glDisable(GL_CULL_FACE);
      glUseProgram(sky_);
      glUniform3f(skyTop_, bg.r, bg.g, bg.b);
      glUniform3f(skyHorizon_, view.horizon.r, view.horizon.g, view.horizon.b);
      glBindVertexArray(emptyVao_);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      break;
    }
    case CameraClearFlags::SolidColor:
      glClearColor(bg.r, bg.g, bg.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }

  // One upload of the instance data in draw order, so that each run is a contiguous slice.
  const std::size_t total = lists.opaque.size() + lists.transparent.size();
  // Opaque items fill slots 0 to opaque.size() - 1 and transparent ones follow, which is why the
  // transparent loop adds base to its offsets. With 5 opaque items, transparent item 2 reads slot
  // 7.
  scratch_.resize(total);
  std::size_t k = 0;
  for (const DrawItem& it : lists.opaque) scratch_[k++] = lists.instances[it.instance];
  for (const DrawItem& it : lists.transparent) scratch_[k++] = lists.instances[it.instance];
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const auto bytes = static_cast<GLsizeiptr>(total * sizeof(InstanceData));
  if (bytes > instanceCapacity_) {
    // Growing at least twofold keeps the number of enlargements low: from 1000 bytes, a need of
    // 1200 gives 2000, while a need of 5000 gives 5000.
    instanceCapacity_ = std::max<GLsizeiptr>(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
  } else {
    glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);  // orphan: no wait on the last frame
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, scratch_.data());

  glEnable(GL_DEPTH_TEST);
  // Equal depth passes, so of two surfaces at exactly the same depth the one drawn later shows.
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glUseProgram(mesh_.id);
  glUniformMatrix4fv(mesh_.viewProj, 1, GL_FALSE, view.viewProjection.data());
  glUniform3f(mesh_.cameraPos, view.position.x, view.position.y, view.position.z);
  // Without a light the colour is black and only ambient remains; the direction is just a valid
  // placeholder for the shader.
  const Vector3 ld = light.hasLight ? light.direction : Vector3{0, -1, 0};
  const Color lc = light.hasLight ? light.color : Color::black;
  glUniform3f(mesh_.lightDir, ld.x, ld.y, ld.z);
  glUniform3f(mesh_.lightColor, lc.r, lc.g, lc.b);
  glUniform3f(mesh_.ambient, light.ambient.r, light.ambient.g, light.ambient.b);
  glUniform1i(mesh_.fogMode, light.fog ? light.fogMode : -1);
  glUniform3f(mesh_.fogColor, light.fogColor.r, light.fogColor.g, light.fogColor.b);
  glUniform3f(mesh_.fog, light.fogDensity, light.fogStart, light.fogEnd);

  const Material* current = nullptr;
  for (std::size_t i = 0; i < lists.opaque.size();) {
    const DrawItem& it = lists.opaque[i];
    // Extends the run while material, mesh and submesh stay the same. Items A A A B give one draw
    // of three instances and one of a single instance, but A B A gives three draws, as only
    // neighbours are joined.
    std::size_t j = i + 1;
    while (j < lists.opaque.size() && lists.opaque[j].material == it.material && lists.opaque[j].mesh == it.mesh &&
           lists.opaque[j].subMesh == it.subMesh)
      ++j;
    if (it.material != current) {
      SetMaterial(*it.material);
      current = it.material;
    }
    const MeshGpu* gpu = Upload(*it.mesh);
    DrawRun(lists.opaque, i, j, *gpu, static_cast<GLintptr>(i * sizeof(InstanceData)));
    i = j;
  }

  glEnable(GL_BLEND);
  // Transparent surfaces are still tested against the opaque depth but do not write their own, so
  // one of them cannot hide another drawn after it.
  glDepthMask(GL_FALSE);
  const std::size_t base = lists.opaque.size();
  for (std::size_t i = 0; i < lists.transparent.size(); ++i) {
    const DrawItem& it = lists.transparent[i];
    if (it.material->blend == Material::Blend::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SetMaterial(*it.material);
    const MeshGpu* gpu = Upload(*it.mesh);
    // One item per call, even when neighbours match, because the blend mode and material are set
    // for each item in turn.
    DrawRun(lists.transparent, i, i + 1, *gpu, static_cast<GLintptr>((base + i) * sizeof(InstanceData)));
  }
  DrawParticles(view, lists);
  // Must be back on before the next clear: with the mask off, glClear would leave the old depth
  // values in place.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Draws all particle batches from one vertex upload. It relies on DrawView for the viewport,
// scissor and depth test, so particles stay inside the view and behind opaque surfaces.
void GlBackend::DrawParticles(const ViewState& view, const FrameLists& lists) {
  if (lists.particles.empty()) return;
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glUseProgram(ui_.id);
  glUniformMatrix4fv(ui_.viewProj, 1, GL_FALSE, view.viewProjection.data());
  glUniform2f(ui_.texSize, 1, 1);
  glUniform1i(ui_.mode, 2);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lists.particleVertices.size() * sizeof(ParticleVertex)),
               lists.particleVertices.data(), GL_STREAM_DRAW);
  // Quads as indexed pairs of triangles: one shared index pattern covers every batch.
  const std::size_t quads = lists.particleVertices.size() / 4;
  // Adds only the quads that the pattern does not yet cover. Quad 1 uses vertices 4 to 7 and gives
  // 4, 5, 6, 4, 6, 7.
  for (auto q = static_cast<std::uint32_t>(quadIndices_.size() / 6); q < quads; ++q) {
    const std::uint32_t v = q * 4;
    quadIndices_.insert(quadIndices_.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
  }
  // DrawUi writes its own indices into the same buffer, so the pattern has to be uploaded again
  // each time, even if it has not grown.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * 6 * sizeof(std::uint32_t)), quadIndices_.data(),
               GL_STREAM_DRAW);
  for (const ParticleBatch& b : lists.particles) {
    const bool additive = !b.material || b.material->blend == Material::Blend::Additive;
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    // Four vertices become six indices, so positions are scaled by 6/4: a batch starting at vertex
    // 8 begins at index 12, which is byte 48. Batches must start and end on whole quads. A batch
    // without a material is drawn additively.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.vertexCount / 4 * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.firstVertex / 4 * 6) * sizeof(std::uint32_t)));
  }
}

// Cheap to call for each text batch, since it returns at once while the atlas version is
// unchanged. A new height calls for new texture storage; otherwise the pixels are replaced in
// place.
void GlBackend::UploadFont(const FontAtlas& font) {
  if (font.version() == fontVersion_) return;
  glBindTexture(GL_TEXTURE_2D, fontTex_);
  // Atlas rows have one byte per pixel and no padding. GL's default alignment of 4 would misread
  // any width that is not a multiple of 4, so it is lowered for the upload and then restored.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (font.height() != fontTexH_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED, GL_UNSIGNED_BYTE, font.pixels().data());
    fontTexH_ = font.height();
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, font.width(), font.height(), GL_RED, GL_UNSIGNED_BYTE, font.pixels().data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  fontVersion_ = font.version();
}

// Expects the views in the lower-left part of the frame, at scale times its size, and stretches
// that part over the whole. At 0.5, a 1920x1080 frame is read from 960x540. It must run after the
// last DrawView and before DrawUi, or the 2D layer would be stretched too. Only colour is copied;
// depth keeps its old layout.
void GlBackend::UpscaleViews(float scale) {
  const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(fbW_) * scale)));
  const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(fbH_) * scale)));
  // At full scale or above there is nothing to stretch, and the scratch buffer is not even
  // created.
  if (sw >= fbW_ && sh >= fbH_) return;
  if (!scaleFbo_) {
    glGenFramebuffers(1, &scaleFbo_);
    glGenRenderbuffers(1, &scaleRb_);
  }
  if (scaleW_ != fbW_ || scaleH_ != fbH_) {
    scaleW_ = fbW_;
    scaleH_ = fbH_;
    glBindRenderbuffer(GL_RENDERBUFFER, scaleRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, fbW_, fbH_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, scaleFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaleRb_);
  }
  // A frame buffer cannot be blitted onto itself: out through the scratch one and back.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaleFbo_);
  // Scaling happens in this first copy, with smoothing; the way back is pixel for pixel, so
  // nearest filtering loses nothing. Blits obey the scissor, which is why it is switched off
  // above.
  glBlitFramebuffer(0, 0, sw, sh, 0, 0, fbW_, fbH_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, scaleFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  glBlitFramebuffer(0, 0, fbW_, fbH_, 0, 0, fbW_, fbH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

// Draws the 2D batches in list order over the finished views, without a depth test, so later
// batches cover earlier ones. All vertices and indices are uploaded once, and each batch picks its
// range and texture.
void GlBackend::DrawUi(const UiDrawList& list, const FontAtlas* font) {
  if (list.indices.empty()) return;
  glViewport(0, 0, fbW_, fbH_);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(ui_.id);
  // Pixels from the bottom-left to clip space.
  const Matrix4x4 ortho = Matrix4x4::Ortho(0, static_cast<float>(fbW_), 0, static_cast<float>(fbH_), -1, 1);
  glUniformMatrix4fv(ui_.viewProj, 1, GL_FALSE, ortho.data());
  glUniform1i(ui_.tex, 0);
  // The 2D vertices gain a z of 0 to share the particle layout.
  uiScratch_.resize(list.vertices.size());
  ParticleVertex* pv = uiScratch_.data();
  for (std::size_t i = 0; i < list.vertices.size(); ++i) {
    const UiVertex& v = list.vertices[i];
    pv[i] = {v.x, v.y, 0, v.u, v.v, v.r, v.g, v.b, v.a};
  }
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(ParticleVertex)), pv, GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
               list.indices.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  for (const UiBatch& b : list.batches) {
    if (b.texture == UiTexture::Font) {
      // Without a usable font only the text batches are dropped; the solid shapes around them
      // still appear.
      if (!font || !font->loaded()) continue;
      UploadFont(*font);
      glBindTexture(GL_TEXTURE_2D, fontTex_);
      glUniform1i(ui_.mode, 1);
      // Set for each batch because the atlas size can change, and the shader divides the pixel uv
      // by it.
      glUniform2f(ui_.texSize, static_cast<float>(font->width()), static_cast<float>(font->height()));
    } else {
      glBindTexture(GL_TEXTURE_2D, whiteTex_);
      glUniform1i(ui_.mode, 0);
      glUniform2f(ui_.texSize, 1, 1);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.firstIndex) * sizeof(std::uint32_t)));
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

void GlBackend::EndFrame() {
  // Copy the finished frame to the window; it stays in fbo_ for read-back.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  // Framebuffer 0 is the window's own. Its drawable size can differ from the frame's, in which
  // case the blit scales without smoothing. Showing the result is not done here.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  const int ww = std::max(1, window_.drawableWidth()), wh = std::max(1, window_.drawableHeight());
  glBlitFramebuffer(0, 0, fbW_, fbH_, 0, 0, ww, wh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  frameDone_ = true;
  if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
    static int reported = 0;
    // The counter is static, so at most five errors are logged in the whole run and a fault that
    // repeats in every frame does not flood the log.
    if (reported++ < 5) Debug::Logf("render: GL error 0x%04x in the frame", err);
  }
}

// Returns the last finished frame as tightly packed RGBA with the top row first. Before the first
// EndFrame, or while a frame is being drawn, it returns false and leaves the outputs untouched.
// glReadPixels waits for the GPU to finish, so calling this every frame is slow.
bool GlBackend::ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  if (!fbo_ || !frameDone_) return false;
  width = fbW_;
  height = fbH_;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows run from the bottom; images from the top.
  rgba.resize(raw.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // In a picture 3 rows high, output row 0 comes from raw row 2 and output row 2 from raw row 0.
  for (int y = 0; y < height; ++y)
    std::memcpy(&rgba[static_cast<std::size_t>(y) * row], &raw[static_cast<std::size_t>(height - 1 - y) * row], row);
  // Blending also changes the alpha stored in the frame, so it is set to opaque here; otherwise
  // saved images could show see-through patches.
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace

// Needs a current GL context, as Init starts with GL calls. Returns null on failure, after the
// half-built backend has released what it had created, so the caller must check the result.
std::unique_ptr<RenderBackend> MakeGlBackend(Window& window) {
  auto b = std::make_unique<GlBackend>(window);
  if (!b->Init()) {
    Debug::Log("render: the GL backend could not start; drawing nothing");
    return nullptr;
  }
  return b;
}

}  // namespace engine
