#include "frontend/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/world.h"
#include "frontend/effects.h"
#include "frontend/material_look.h"
#include "frontend/mesh_builder.h"
#include "frontend/render_common.h"
#include "frontend/shaders.h"
#include "frontend/ui_renderer.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace lr::gfx {

namespace {

constexpr std::int64_t kMeshIdleFrames = 900;  // a mesh unused this long is freed
constexpr float kShadowAlpha = 0.55f;
constexpr float kMaxShadowSize = 8;                    // units: larger renderers cast no blob
constexpr float kGroundHeight = 1, kGroundWidth = 30;  // units: a mesh flatter and wider is ground
constexpr int kSkyWidth = 1024, kSkyHeight = 512;      // the sky panorama, texels
constexpr int kDomeSegments = 64, kDomeRows = 64;
// The dome's rows below this one (about 12.7 degrees below the horizon) are not drawn: the
// panorama is one flat colour there (the land's, or the ground's), which the camera's clear
// puts down instead, a pass that costs a fraction of a depth-tested one.
constexpr int kDomeFirstRow = 20;

// Per copy of a mesh: model matrix (16 floats), normal matrix (9), ground height (1); vertex
// attributes 3 to 10 of the mesh program.
constexpr int kInstanceFloats = 26;
constexpr GLuint kFirstInstanceAttribute = 3;

// The mesh programs, by what their fragment shader does (shaders.h).
enum MeshProgram { kPlainMesh, kPictureMesh, kSurfaceMesh, kCutOutMesh, kMeshPrograms };

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  std::vector<SubMesh> subMeshes;
  Bounds bounds;
  std::int64_t lastUsed = 0;
  int vertexCount = 0;
};

struct MeshUniforms {
  GLint viewProj, texture, color, texOffset, emissive, glow, gloss, lightDir, lightColor, ambient, skyTop,
      skyGround, cameraPos, viewForward, fogColor, fog;
};

struct SkyBakeUniforms {
  GLint top, horizon, ground, fogColor, hillColor, style, sunDir, sunColor;
};

// What one sub-mesh is drawn with: copies of a mesh whose sub-meshes all look the same are drawn
// together.
struct SubLook {
  GLuint texture = 0;
  bool surface = false;
  Color color;
  Vec2 offset;
  bool unlit = false;
  bool transparent = false;
  bool cutOut = false;   // drawn by the mesh program that may discard (its texture has cut-outs)
  bool textured = true;  // false: plain white, drawn by the program that reads no texture
  float glow = 0, gloss = 0;
  bool operator==(const SubLook& o) const {
    return texture == o.texture && surface == o.surface && color.r == o.color.r && color.g == o.color.g &&
           color.b == o.color.b && color.a == o.color.a && offset.x == o.offset.x && offset.y == o.offset.y &&
           unlit == o.unlit && transparent == o.transparent && cutOut == o.cutOut && textured == o.textured &&
           glow == o.glow && gloss == o.gloss;
  }
};

// The bytes of a value, a pointer's among them (a mesh is keyed by its address).
template <typename T>
void appendBytes(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);  // NOLINT(bugprone-sizeof-expression)
}

struct EffectUniforms {
  GLint viewProj, texture, cameraPos, fogColor, fog, fogAmount;
};

// The look of the scene this frame: light, sky and fog.
struct SceneLook {
  Vec3 toSun{0.3f, 0.8f, -0.5f};
  Color lightColor{1, 0.97f, 0.9f, 1};
  SkySettings sky;
};

struct Frustum {
  float planes[6][4];
  void from(const Mat4& m) {
    auto row = [&](int r, int i) { return m.at(r, i); };
    for (int p = 0; p < 6; ++p) {
      const int axis = p / 2;
      const float sign = (p % 2 == 0) ? 1.0f : -1.0f;
      float len = 0;
      for (int i = 0; i < 4; ++i) {
        planes[p][i] = row(3, i) + sign * row(axis, i);
      }
      len =
          std::sqrt(planes[p][0] * planes[p][0] + planes[p][1] * planes[p][1] + planes[p][2] * planes[p][2]);
      if (len > 0)
        for (float& v : planes[p]) v /= len;
    }
  }
  bool sphereVisible(Vec3 c, float r) const {
    for (const auto& p : planes)
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
    return true;
  }
  // False when the box lies wholly outside one of the planes by more than `margin`: the corner
  // furthest along the plane's normal is outside it. Much tighter than the sphere round a long,
  // flat box: a road tile ahead, beyond where a view pitched down at the road ends, or behind.
  bool boxVisible(Vec3 lo, Vec3 hi, float margin) const {
    for (const auto& p : planes) {
      const float x = p[0] >= 0 ? hi.x : lo.x, y = p[1] >= 0 ? hi.y : lo.y, z = p[2] >= 0 ? hi.z : lo.z;
      if (p[0] * x + p[1] * y + p[2] * z + p[3] < -margin) return false;
    }
    return true;
  }
};

}  // namespace

struct FrameRenderer::Impl {
  // GL objects, all made by createGpu() and dropped by releaseGpu().
  // The mesh programs (MeshProgram): plain colour, picture, surface, picture that may be cut out.
  GLuint meshPrograms[kMeshPrograms] = {};
  GLuint skyBakeProgram = 0, skyDomeProgram = 0, blitProgram = 0;
  GLuint effectPrograms[shaders::kEffectModes] = {};  // by mode (shaders.h)
  MeshUniforms meshUniforms[kMeshPrograms]{};
  int meshInUse = -1;             // the mesh program in use, -1 for any other
  bool drawingOffscreen = false;  // the scene goes into its picture, not the screen
  SkyBakeUniforms su{};
  EffectUniforms effectUniforms[shaders::kEffectModes]{};
  GLint domeViewProj = -1, domeSky = -1, blitScene = -1;
  GLuint emptyVao = 0;
  GLuint instanceVbo = 0;
  GLuint domeVao = 0, domeVbo = 0, domeIbo = 0;
  GLsizei domeIndexCount = 0;
  GLuint skyTexture = 0, skyFbo = 0;
  std::array<GLubyte, 4> skyBelow{0, 0, 0, 255};  // the panorama's colour below the dome's rows
  std::string skyKey;                             // the look the panorama was painted for
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  int sceneWidth = 0, sceneHeight = 0;
  GLint sceneFilter = GL_LINEAR;  // how the picture is stretched over the screen
  bool sceneTargetBroken = false;
  DynamicBuffer effects;
  TextureCache textures;
  FontSet fonts;
  UiRenderer ui;
  std::unordered_map<std::string, GpuMesh> meshes;
  bool contextLost = true;  // until createGpu() has run

  Quality quality = Quality::Auto;
  AutoScale autoScale;
  PageDensity pageDensity;  // a browser page's pixels per CSS pixel under Auto

  Placements placements;
  TrailTracker trails;
  ParticleTracker particles;
  CrashBurst crashBurst;
  RenderStats stats;
  std::int64_t frame = 0;
  bool fontsTried = false;
  std::string fontProblem;
  bool fontProblemReported = false;
  bool targetProblemReported = false;
  const World* lastWorld = nullptr;
  std::string lastScene;

  // Per frame.
  struct Item {
    Renderer* renderer;
    GpuMesh* mesh;
    Mat4 model;
    float distance;
    float groundY;
    Bounds world;                // world-space box round the mesh
    bool rides;                  // carried by a rigid body (a car on the road)
    std::vector<SubLook> looks;  // one per sub-mesh
    bool anyTransparent = false;
    int slot = 0;  // its instance in this camera's instance buffer
  };
  struct Batch {
    GpuMesh* mesh;
    bool mirrored;
    std::vector<std::size_t> items;
    int first = 0;  // instance slot of the first item
  };
  std::vector<Renderer*> shownRenderers;
  std::vector<TrailRenderer*> shownTrails;
  std::vector<ParticleSystem*> shownParticles;
  std::vector<TextMesh*> shownTexts;
  std::vector<Camera*> cameras;
  SceneLook look;
  std::vector<float> instanceData;
  SubLook boundLook;
  bool lookBound = false;

  ~Impl() { releaseGpu(!contextLost); }

  void releaseGpu(bool deleteObjects) {
    if (deleteObjects) {
      for (auto& [key, m] : meshes) freeMesh(m);
      for (GLuint p : meshPrograms)
        if (p) glDeleteProgram(p);
      for (GLuint p : effectPrograms)
        if (p) glDeleteProgram(p);
      for (GLuint p : {skyBakeProgram, skyDomeProgram, blitProgram})
        if (p) glDeleteProgram(p);
      for (GLuint a : {emptyVao, domeVao})
        if (a) glDeleteVertexArrays(1, &a);
      for (GLuint b : {instanceVbo, domeVbo, domeIbo})
        if (b) glDeleteBuffers(1, &b);
      for (GLuint t : {skyTexture, sceneColor})
        if (t) glDeleteTextures(1, &t);
      for (GLuint f : {skyFbo, sceneFbo})
        if (f) glDeleteFramebuffers(1, &f);
      if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    }
    meshes.clear();
    for (GLuint& p : meshPrograms) p = 0;
    for (GLuint& p : effectPrograms) p = 0;
    skyBakeProgram = skyDomeProgram = blitProgram = 0;
    meshInUse = -1;
    emptyVao = domeVao = instanceVbo = domeVbo = domeIbo = 0;
    skyTexture = sceneColor = skyFbo = sceneFbo = sceneDepth = 0;
    domeIndexCount = 0;
    skyKey.clear();
    sceneWidth = sceneHeight = 0;
    sceneTargetBroken = false;
    lookBound = false;
    textures.release(deleteObjects);
    fonts.release(deleteObjects);
    ui.release(deleteObjects);
    effects.release(deleteObjects);
    contextLost = true;
  }

  static void freeMesh(GpuMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
  }

  bool init(std::string& error) { return rebuild(error); }

  bool rebuild(std::string& error) {
    releaseGpu(!contextLost);
    if (!createGpu(error)) {
      releaseGpu(true);
      return false;
    }
    contextLost = false;
    return true;
  }

  // The one place every GL resource is made. Meshes and textures follow when they are drawn.
  bool createGpu(std::string& error) {
    std::vector<GLuint> programs;
    // Each MeshProgram in order: its name and what its fragment shader does (shaders.h).
    struct MeshVariant {
      const char* name;
      bool textured, surface, cutOut;
    };
    constexpr MeshVariant kVariants[kMeshPrograms] = {{"plain mesh", false, false, false},
                                                      {"picture mesh", true, false, false},
                                                      {"surface mesh", true, true, false},
                                                      {"cut-out mesh", true, false, true}};
    std::string meshFragments[kMeshPrograms];
    std::vector<ProgramSource> sources;
    for (int i = 0; i < kMeshPrograms; ++i) {
      const MeshVariant& v = kVariants[i];
      auto define = [](const char* name, bool on) {
        return std::string("#define ") + name + (on ? " 1\n" : " 0\n");
      };
      meshFragments[i] = "#version 300 es\n" + define("MESH_TEXTURED", v.textured) +
                         define("MESH_SURFACE", v.surface) + define("MESH_CUT_OUT", v.cutOut) +
                         shaders::kMeshFragmentBody;
      sources.push_back({v.name, shaders::kMeshVertex, meshFragments[i].c_str()});
    }
    // Each effect program by its mode, so that a build error names the one that failed.
    constexpr const char* kEffectNames[shaders::kEffectModes] = {"trail effect", "text effect",
                                                                 "blob effect"};
    std::string effectFragments[shaders::kEffectModes];
    for (int i = 0; i < shaders::kEffectModes; ++i) {
      effectFragments[i] =
          "#version 300 es\n#define EFFECT_MODE " + std::to_string(i) + "\n" + shaders::kEffectFragmentBody;
      sources.push_back({kEffectNames[i], shaders::kEffectVertex, effectFragments[i].c_str()});
    }
    constexpr std::size_t kFirstOther = kMeshPrograms + shaders::kEffectModes;
    sources.insert(sources.end(), {{"sky panorama", shaders::kSkyBakeVertex, shaders::kSkyBakeFragment},
                                   {"sky", shaders::kSkyDomeVertex, shaders::kSkyDomeFragment},
                                   {"scene", shaders::kBlitVertex, shaders::kBlitFragment}});
    const std::vector<std::string> uiSources = UiRenderer::fragmentSources();
    for (const std::string& fragment : uiSources)
      sources.push_back({"UI", shaders::kUiVertex, fragment.c_str()});
    if (!buildPrograms(sources, programs, error)) return false;
    for (int i = 0; i < kMeshPrograms; ++i) meshPrograms[i] = programs[static_cast<std::size_t>(i)];
    for (int i = 0; i < shaders::kEffectModes; ++i) effectPrograms[i] = programs[kMeshPrograms + i];
    skyBakeProgram = programs[kFirstOther];
    skyDomeProgram = programs[kFirstOther + 1];
    blitProgram = programs[kFirstOther + 2];
    ui.init(std::vector<GLuint>(programs.begin() + kFirstOther + 3, programs.end()));
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    for (int i = 0; i < kMeshPrograms; ++i) {
      const GLuint p = meshPrograms[i];
      meshUniforms[i] = {u(p, "uViewProj"),   u(p, "uTexture"),     u(p, "uColor"),    u(p, "uTexOffset"),
                         u(p, "uEmissive"),   u(p, "uGlow"),        u(p, "uGloss"),    u(p, "uLightDir"),
                         u(p, "uLightColor"), u(p, "uAmbient"),     u(p, "uSkyTop"),   u(p, "uSkyGround"),
                         u(p, "uCameraPos"),  u(p, "uViewForward"), u(p, "uFogColor"), u(p, "uFog")};
    }
    su = {u(skyBakeProgram, "uTop"),      u(skyBakeProgram, "uHorizon"),   u(skyBakeProgram, "uGround"),
          u(skyBakeProgram, "uFogColor"), u(skyBakeProgram, "uHillColor"), u(skyBakeProgram, "uStyle"),
          u(skyBakeProgram, "uSunDir"),   u(skyBakeProgram, "uSunColor")};
    for (int i = 0; i < shaders::kEffectModes; ++i) {
      const GLuint p = effectPrograms[i];
      effectUniforms[i] = {u(p, "uViewProj"), u(p, "uTexture"), u(p, "uCameraPos"),
                           u(p, "uFogColor"), u(p, "uFog"),     u(p, "uFogAmount")};
    }
    domeViewProj = u(skyDomeProgram, "uViewProj");
    domeSky = u(skyDomeProgram, "uSky");
    blitScene = u(blitProgram, "uScene");
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceVbo);
    effects.create({3, 2, 4});
    fonts.upload();  // nothing before the first frame has read them
    createDome();
    return true;
  }

  // A sphere of directions round the camera, with the panorama's coordinates at each vertex.
  void createDome() {
    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;
    for (int row = 0; row <= kDomeRows; ++row) {
      const float v = static_cast<float>(row) / kDomeRows;
      const float t = v * 2 - 1;
      const float elevation = (t < 0 ? -1.0f : 1.0f) * t * t * 90.0f * kPi / 180.0f;
      for (int seg = 0; seg <= kDomeSegments; ++seg) {
        const float u = static_cast<float>(seg) / kDomeSegments;
        const float azimuth = (u - 0.5f) * 2 * kPi;
        vertices.insert(vertices.end(), {std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
                                         std::cos(elevation) * std::cos(azimuth), u, v});
      }
    }
    for (int row = 0; row < kDomeRows; ++row)
      for (int seg = 0; seg < kDomeSegments; ++seg) {
        const auto a = static_cast<std::uint16_t>(row * (kDomeSegments + 1) + seg);
        const auto b = static_cast<std::uint16_t>(a + kDomeSegments + 1);
        indices.insert(indices.end(),
                       {a, b, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 1), b,
                        static_cast<std::uint16_t>(b + 1)});
      }
    domeIndexCount = static_cast<GLsizei>(indices.size());
    glGenVertexArrays(1, &domeVao);
    glGenBuffers(1, &domeVbo);
    glGenBuffers(1, &domeIbo);
    glBindVertexArray(domeVao);
    glBindBuffer(GL_ARRAY_BUFFER, domeVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, domeIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
  }

  // Paints the sky panorama when the scene's look has changed since it was last painted.
  void updateSky() {
    const SkySettings& s = look.sky;
    std::string key;
    for (const Color& c : {s.top, s.horizon, s.ground, s.fogColor, s.horizonColor, look.lightColor})
      for (float f : {c.r, c.g, c.b}) appendBytes(key, f);
    for (float f : {look.toSun.x, look.toSun.y, look.toSun.z}) appendBytes(key, f);
    appendBytes(key, s.horizonStyle);
    if (key == skyKey && skyTexture) return;
    skyKey = key;
    if (!skyTexture) {
      glGenTextures(1, &skyTexture);
      glBindTexture(GL_TEXTURE_2D, skyTexture);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSkyWidth, kSkyHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glGenFramebuffers(1, &skyFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, skyFbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, skyTexture, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, skyFbo);
    glViewport(0, 0, kSkyWidth, kSkyHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyBakeProgram);
    glUniform3f(su.top, s.top.r, s.top.g, s.top.b);
    glUniform3f(su.horizon, s.horizon.r, s.horizon.g, s.horizon.b);
    glUniform3f(su.ground, s.ground.r, s.ground.g, s.ground.b);
    glUniform3f(su.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b);
    glUniform3f(su.hillColor, s.horizonColor.r, s.horizonColor.g, s.horizonColor.b);
    glUniform1i(su.style, s.horizonStyle);
    glUniform3f(su.sunDir, look.toSun.x, look.toSun.y, look.toSun.z);
    glUniform3f(su.sunColor, look.lightColor.r, look.lightColor.g, look.lightColor.b);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    // Read where the sun's glow cannot reach: 60 degrees down, away from the sun.
    const float away = std::atan2(-look.toSun.x, -look.toSun.z);
    const float u = away / (2 * kPi) + 0.5f;
    const float v = (1 - std::sqrt(60.0f / 90.0f)) / 2;
    glReadPixels(std::clamp(static_cast<int>(u * kSkyWidth), 0, kSkyWidth - 1),
                 static_cast<int>(v * kSkyHeight), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, skyBelow.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // The off-screen picture of the scene at (width, height); false when the driver refuses it.
  bool useSceneTarget(int width, int height, Log& log) {
    if (sceneTargetBroken) return false;
    if (!sceneFbo) {
      glGenFramebuffers(1, &sceneFbo);
      glGenTextures(1, &sceneColor);
      glGenRenderbuffers(1, &sceneDepth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    if (width != sceneWidth || height != sceneHeight) {
      glBindTexture(GL_TEXTURE_2D, sceneColor);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      sceneFilter = GL_LINEAR;
      glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
      sceneWidth = width;
      sceneHeight = height;
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        sceneTargetBroken = true;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!targetProblemReported)
          log.warning("the scene is drawn at full resolution: the driver has no off-screen picture for it");
        targetProblemReported = true;
        return false;
      }
    }
    return true;
  }

  float currentScale() const { return quality == Quality::Auto ? autoScale.scale() : fixedScaleOf(quality); }

  GpuMesh* meshFor(const Renderer& r) {
    std::string key = meshKey(r.parts);
    auto it = meshes.find(key);
    if (it == meshes.end()) {
      const MeshData data = buildMesh(r.parts);
      GpuMesh m;
      m.subMeshes = data.subMeshes;
      m.bounds = data.bounds;
      m.vertexCount = static_cast<int>(data.vertices.size());
      glGenVertexArrays(1, &m.vao);
      glGenBuffers(1, &m.vbo);
      glGenBuffers(1, &m.ibo);
      glBindVertexArray(m.vao);
      glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                   data.vertices.data(), GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                   GL_STATIC_DRAW);
      const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(MeshVertex, u)));
      for (GLuint a = kFirstInstanceAttribute; a < kFirstInstanceAttribute + 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
      }
      glBindVertexArray(0);
      it = meshes.emplace(std::move(key), m).first;
    }
    it->second.lastUsed = frame;
    return &it->second;
  }

  void collect(World& world) {
    shownRenderers.clear();
    shownTrails.clear();
    shownParticles.clear();
    shownTexts.clear();
    cameras.clear();
    look = SceneLook{};
    bool haveLight = false, haveSky = false;
    for (const auto& owned : world.objects()) {
      GameObject& o = *owned;
      if (o.isDestroyed() || o.components().empty() || !o.activeInHierarchy()) continue;
      for (const auto& c : o.components()) {
        Component* comp = c.get();
        if (!comp->enabled()) continue;
        if (auto* r = dynamic_cast<Renderer*>(comp)) {
          if (!r->parts.empty()) shownRenderers.push_back(r);
        } else if (auto* t = dynamic_cast<TrailRenderer*>(comp)) {
          shownTrails.push_back(t);
        } else if (auto* p = dynamic_cast<ParticleSystem*>(comp)) {
          shownParticles.push_back(p);
        } else if (auto* tm = dynamic_cast<TextMesh*>(comp)) {
          if (!tm->text.empty()) shownTexts.push_back(tm);
        } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
          cameras.push_back(cam);
        } else if (auto* light = dynamic_cast<Light*>(comp); light && !haveLight) {
          haveLight = true;
          look.toSun = -o.transform().forward();
          look.lightColor = {light->color.r * light->intensity, light->color.g * light->intensity,
                             light->color.b * light->intensity, 1};
        } else if (auto* sky = dynamic_cast<Sky*>(comp); sky && !haveSky) {
          haveSky = true;
          look.sky = static_cast<const SkySettings&>(*sky);
        }
      }
    }
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  }

  // The lowest point of every shown mesh below an object (its wheels, the road of its tile).
  std::unordered_map<const GameObject*, float> lowestCache;
  float lowestBelow(const GameObject& o) {
    if (auto it = lowestCache.find(&o); it != lowestCache.end()) return it->second;
    float lowest = 1e30f;
    if (o.activeInHierarchy())
      for (const auto& c : o.components())
        if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->enabled() && !r->parts.empty()) {
          const GpuMesh* mesh = meshFor(*r);
          if (mesh->bounds.empty) continue;
          const Mat4& m = placements.of(o);
          const Bounds& b = mesh->bounds;
          for (int i = 0; i < 8; ++i)
            lowest = std::min(lowest, m.transformPoint({i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                                                        i & 4 ? b.max.z : b.min.z})
                                          .y);
        }
    for (const Transform* child : o.transform().children())
      if (child->gameObject().activeSelf()) lowest = std::min(lowest, lowestBelow(child->gameObject()));
    return lowestCache[&o] = lowest;
  }

  // Where an object's shadow falls and what its lower edges darken towards: the height of the
  // body it rides on, else the lowest point of the group it belongs to (a car's wheels, the
  // road under a tree), else the bottom of its own mesh.
  static bool ridesABody(const Renderer& r) {
    for (const Transform* t = &r.transform(); t; t = t->parent())
      if (t->gameObject().getComponent<RigidBody>()) return true;
    return false;
  }

  float groundUnder(const Renderer& r, const Bounds& worldBounds) {
    for (const Transform* t = &r.transform(); t; t = t->parent())
      if (t->gameObject().getComponent<RigidBody>()) return std::min(t->position().y, worldBounds.min.y);
    if (const Transform* parent = r.transform().parent())
      return std::min(lowestBelow(parent->gameObject()), worldBounds.min.y);
    return worldBounds.min.y;
  }

  // The camera's view and the scene's light on the mesh program in use (both programs get them).
  void setLook(const MeshUniforms& mu, const Mat4& viewProj, const Camera& cam, Vec3 eye, Vec3 forward) {
    const SkySettings& s = look.sky;
    glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, viewProj.data());
    glUniform3f(mu.lightDir, look.toSun.x, look.toSun.y, look.toSun.z);
    glUniform3f(mu.lightColor, look.lightColor.r, look.lightColor.g, look.lightColor.b);
    glUniform3f(mu.ambient, s.ambient.r, s.ambient.g, s.ambient.b);
    glUniform3f(mu.skyTop, s.top.r, s.top.g, s.top.b);
    glUniform3f(mu.skyGround, s.ground.r, s.ground.g, s.ground.b);
    glUniform3f(mu.cameraPos, eye.x, eye.y, eye.z);
    glUniform3f(mu.viewForward, forward.x, forward.y, forward.z);
    glUniform3f(mu.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b);
    glUniform2f(mu.fog, s.fogStart, std::min(s.fogEnd, cam.farClip));
    glUniform1i(mu.texture, 0);
  }

  static int meshProgramOf(const SubLook& l) {
    if (l.cutOut) return kCutOutMesh;
    if (!l.textured) return kPlainMesh;
    return l.surface ? kSurfaceMesh : kPictureMesh;
  }

  // Makes mesh program `wanted` (MeshProgram) the one in use; the look is bound anew on it.
  void useMeshProgram(int wanted) {
    if (meshInUse == wanted) return;
    glUseProgram(meshPrograms[wanted]);
    meshInUse = wanted;
    lookBound = false;
  }

  // Another program is in use from here on.
  void leaveMeshProgram() {
    meshInUse = -1;
    lookBound = false;
  }

  // The looks of a renderer's sub-meshes, from its materials.
  void looksOf(World& world, Item& item) {
    static const Material fallback("Default", {0.7f, 0.7f, 0.72f, 1});
    const auto& mats = item.renderer->sharedMaterials();
    item.looks.clear();
    for (const SubMesh& sub : item.mesh->subMeshes) {
      const Material* mat = nullptr;
      if (!mats.empty()) mat = mats[std::min(static_cast<std::size_t>(sub.material), mats.size() - 1)].get();
      if (!mat) mat = &fallback;
      const MaterialLook ml = gfx::lookOf(*mat);
      const GpuTexture& tex = textures.get(mat->mainTexture(), world.log());
      SubLook l;
      l.texture = tex.id;
      l.surface = tex.kind == SurfaceKind::Surface;
      l.color = mat->color();
      l.offset = mat->mainTexture() ? mat->textureOffset("_MainTex") : Vec2{};
      l.unlit = ml.unlit;
      l.transparent = ml.transparent;
      // The cut-out program's own test decides; a colour close to opaque goes to it too, so that
      // a GPU's lower precision in that test never meets the program that cannot discard.
      l.cutOut = !l.surface && tex.cutsOut && l.color.a >= 0.99f;
      // The white picture reads 1 everywhere: its colour is the material's alone.
      l.textured = tex.id != textures.white().id;
      l.glow = ml.glow;
      l.gloss = Clamp01(mat->gloss);
      item.anyTransparent = item.anyTransparent || l.transparent;
      item.looks.push_back(l);
    }
  }

  void bindLook(const SubLook& l) {
    useMeshProgram(meshProgramOf(l));
    if (lookBound && l == boundLook) return;
    if (!lookBound || l.texture != boundLook.texture) glBindTexture(GL_TEXTURE_2D, l.texture);
    const MeshUniforms& mu = meshUniforms[meshInUse];
    glUniform4f(mu.color, l.color.r, l.color.g, l.color.b, l.color.a);
    glUniform2f(mu.texOffset, l.offset.x, l.offset.y);
    glUniform1f(mu.emissive, l.unlit ? 1.0f : 0.0f);
    glUniform1f(mu.glow, l.glow);
    glUniform1f(mu.gloss, l.gloss);
    boundLook = l;
    lookBound = true;
  }

  static void appendInstance(std::vector<float>& out, const Item& item) {
    const Mat4& m = item.model;
    out.insert(out.end(), m.m.begin(), m.m.end());
    // Normals go through the inverse transpose of the upper 3x3: its columns are the rows of the
    // inverse.
    const Mat4 inv = m.inverse();
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) out.push_back(inv.at(c, r));
    out.push_back(item.groundY);
  }

  // Points a mesh's instance attributes at the copies from `slot` on.
  void bindInstances(const GpuMesh& mesh, int slot) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const auto stride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));
    const std::size_t base = static_cast<std::size_t>(slot) * kInstanceFloats * sizeof(float);
    auto at = [&](std::size_t floats) {
      return reinterpret_cast<const void*>(base + floats * sizeof(float));
    };
    for (GLuint i = 0; i < 4; ++i)
      glVertexAttribPointer(kFirstInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, stride, at(i * 4));
    for (GLuint i = 0; i < 3; ++i)
      glVertexAttribPointer(kFirstInstanceAttribute + 4 + i, 3, GL_FLOAT, GL_FALSE, stride, at(16 + i * 3));
    glVertexAttribPointer(kFirstInstanceAttribute + 7, 1, GL_FLOAT, GL_FALSE, stride, at(25));
  }

  void drawSubMeshes(const GpuMesh& mesh, const std::vector<SubLook>& looks, bool transparentPass,
                     int count) {
    for (std::size_t i = 0; i < mesh.subMeshes.size(); ++i) {
      const SubMesh& sub = mesh.subMeshes[i];
      if (looks[i].transparent != transparentPass) continue;
      bindLook(looks[i]);
      glDrawElementsInstanced(
          GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
          reinterpret_cast<const void*>(static_cast<std::uintptr_t>(sub.firstIndex) * sizeof(std::uint32_t)),
          count);
      ++stats.drawCalls;
    }
  }

  // Declares the depth of the picture being drawn into unwanted from here on: a tiled GPU then
  // does not store it.
  void discardDepth() const {
    const GLenum which = drawingOffscreen ? GL_DEPTH_ATTACHMENT : GL_DEPTH;
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &which);
  }

  void drawSky(const Mat4& viewProj) {
    glUseProgram(skyDomeProgram);
    glUniformMatrix4fv(domeViewProj, 1, GL_FALSE, viewProj.data());
    glUniform1i(domeSky, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, skyTexture);
    leaveMeshProgram();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(domeVao);
    const GLsizei skipped = kDomeFirstRow * kDomeSegments * 6;
    glDrawElements(
        GL_TRIANGLES, domeIndexCount - skipped, GL_UNSIGNED_SHORT,
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(skipped) * sizeof(std::uint16_t)));
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
  }

  // The camera's view and the scene's fog on every effect program.
  void setEffectLook(const Mat4& viewProj, const Camera& cam, Vec3 eye) {
    for (int i = 0; i < shaders::kEffectModes; ++i) {
      const EffectUniforms& eu = effectUniforms[i];
      glUseProgram(effectPrograms[i]);
      glUniformMatrix4fv(eu.viewProj, 1, GL_FALSE, viewProj.data());
      glUniform3f(eu.cameraPos, eye.x, eye.y, eye.z);
      glUniform3f(eu.fogColor, look.sky.fogColor.r, look.sky.fogColor.g, look.sky.fogColor.b);
      glUniform2f(eu.fog, look.sky.fogStart, std::min(look.sky.fogEnd, cam.farClip));
      glUniform1i(eu.texture, 0);
    }
    leaveMeshProgram();
  }

  // mode: the effect program (shaders.h kEffectFragmentBody).
  void drawEffects(const std::vector<float>& verts, int mode, GLuint texture, float fogAmount) {
    if (verts.empty()) return;
    glUseProgram(effectPrograms[mode]);
    leaveMeshProgram();
    glUniform1f(effectUniforms[mode].fogAmount, fogAmount);
    glBindTexture(GL_TEXTURE_2D, texture);
    const int count = effects.upload(verts);
    glDrawArrays(GL_TRIANGLES, 0, count);
    ++stats.drawCalls;
  }

  // Every 3D text of the frame, far to near, in one list of triangles.
  void textMeshes(const Vec3 eye, std::vector<float>& out) {
    if (!fonts.loaded()) return;
    std::vector<std::pair<float, std::vector<float>>> texts;
    for (TextMesh* tm : shownTexts) {
      const Font& font = fonts.pick(tm->bold);
      const float em = static_cast<float>(tm->fontSize) * tm->characterSize / 10.0f;
      const TextLayout layout = layoutText(font, tm->text, em, {0, 0, 0, 0}, tm->anchor, false);
      const Mat4& m = placements.of(tm->gameObject());
      std::vector<float> verts;
      for (const GlyphQuad& q : layout.quads) {
        const EffectVertex c[4] = {{m.transformPoint({q.x0, q.y0, 0}), q.u0, q.v0, tm->color},
                                   {m.transformPoint({q.x1, q.y0, 0}), q.u1, q.v0, tm->color},
                                   {m.transformPoint({q.x1, q.y1, 0}), q.u1, q.v1, tm->color},
                                   {m.transformPoint({q.x0, q.y1, 0}), q.u0, q.v1, tm->color}};
        appendQuad(verts, c);
      }
      const Vec3 at = m.transformPoint({0, 0, 0});
      texts.emplace_back((at - eye).length(), std::move(verts));
    }
    std::stable_sort(texts.begin(), texts.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [dist, verts] : texts) out.insert(out.end(), verts.begin(), verts.end());
  }

  void drawCamera(World& world, Camera& cam, int width, int height, float aspect) {
    ++stats.cameras;
    const Transform& ct = cam.transform();
    // The app may draw the main view from elsewhere (a replay's orbit) or shake it (a crash);
    // the game's own camera, which decides what is in view, is never moved.
    const Presentation& shown = world.presentation();
    const bool mainView = &cam == world.mainCamera();
    Vec3 eye = mainView && shown.overrideView ? shown.eye : ct.position();
    const Quat rot = mainView && shown.overrideView ? shown.rotation : ct.rotation();
    if (mainView) eye = eye + shown.shake;
    const float nearClip = std::max(cam.nearClip, 0.01f), farClip = std::max(cam.farClip, cam.nearClip + 1);
    Mat4 proj = Mat4::perspective(Clamp(cam.fieldOfView, 1, 179), aspect, nearClip, farClip);
    if (cam.referenceResolution.x > 0 && cam.referenceResolution.y > 0) {
      // The safe area is in screen pixels; the 3D scene may be drawn at another resolution.
      const auto& input = world.inputState();
      const float sx = static_cast<float>(width) / static_cast<float>(std::max(input.screenWidth(), 1));
      const float sy = static_cast<float>(height) / static_cast<float>(std::max(input.screenHeight(), 1));
      const Rect safe = input.safeArea();
      const CameraView v = cam.view({static_cast<float>(width), static_cast<float>(height)},
                                    {safe.x * sx, safe.y * sy, safe.width * sx, safe.height * sy});
      proj = Mat4::frustum(v.left, v.right, v.bottom, v.top, nearClip, farClip);
    }
    const Mat4 viewProj = proj * Mat4::view(eye, rot);
    Frustum frustum;
    frustum.from(viewProj);

    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    // A camera that draws the sky covers every pixel: the dome fills what the meshes leave above
    // its lowest row, and the clear, in the panorama's colour there, what they leave below it (a
    // clear is the cheapest pass there is, and on a tiled phone GPU it spares loading the old
    // picture).
    if (!cam.clearDepthOnly) {
      glClearColor(skyBelow[0] / 255.0f, skyBelow[1] / 255.0f, skyBelow[2] / 255.0f, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      glClear(GL_DEPTH_BUFFER_BIT);
    }

    // Opaque meshes, then blob shadows, trails, see-through meshes (far to near), 3D text and
    // particles.
    std::vector<Item> items;
    std::vector<float> shadows;
    for (Renderer* r : shownRenderers) {
      GpuMesh* mesh = meshFor(*r);
      if (mesh->bounds.empty) continue;
      const Mat4& m = placements.of(r->gameObject());
      const Vec3 centre = m.transformPoint(mesh->bounds.center());
      const float scale = std::max({m.column(0).length(), m.column(1).length(), m.column(2).length()});
      const float radius = mesh->bounds.size().length() * 0.5f * scale;
      if (!frustum.sphereVisible(centre, radius + 0.5f)) continue;
      const Bounds& b = mesh->bounds;
      Bounds wb;
      for (int i = 0; i < 8; ++i)
        wb.add(m.transformPoint(
            {i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z}));
      if (!frustum.boxVisible(wb.min, wb.max, 0.5f)) continue;
      const bool rides = ridesABody(*r);
      items.push_back({r, mesh, m, (centre - eye).length(), groundUnder(*r, wb), wb, rides, {}, false, 0});
    }
    for (const Item& item : items) {
      // Blob shadows are for things the size of a car; scenery stands in its own shade.
      const Bounds& b = item.mesh->bounds;
      const Vec3 size = item.world.size();
      if (!item.renderer->castShadow || size.x > kMaxShadowSize || size.z > kMaxShadowSize) continue;
      // A car on the road casts onto the road under its body; anything else onto the highest
      // surface seen below its middle (a turntable, a floor).
      float ground = item.groundY;
      if (!item.rides) {
        const Vec3 c = item.world.center();
        float best = -1e30f;
        for (const Item& other : items) {
          const Bounds& o = other.world;
          if (&other == &item || o.max.y > item.world.min.y + 0.05f) continue;
          if (c.x < o.min.x || c.x > o.max.x || c.z < o.min.z || c.z > o.max.z) continue;
          best = std::max(best, o.max.y);
        }
        if (best > -1e29f && best > item.world.min.y - 1.5f) ground = best;
      }
      const float y = ground + 0.025f;
      const Vec3 c = b.center();
      const float hx = b.size().x * 0.78f, hz = b.size().z * 0.66f;
      const Mat4& m = item.model;
      auto corner = [&](float sx, float sz) {
        Vec3 p = m.transformPoint({c.x + sx * hx, b.min.y, c.z + sz * hz});
        p.y = y;
        return p;
      };
      const Color sc{0, 0, 0, kShadowAlpha};
      const EffectVertex q[4] = {{corner(-1, -1), 0, 0, sc},
                                 {corner(1, -1), 1, 0, sc},
                                 {corner(1, 1), 1, 1, sc},
                                 {corner(-1, 1), 0, 1, sc}};
      appendQuad(shadows, q);
    }
    stats.meshesDrawn += static_cast<int>(items.size());

    // Near to far, and copies of one mesh with the same materials together: a batch is drawn
    // where its nearest copy stands, its copies near to far, so the depth test still saves most
    // of the hidden pixels.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.distance < b.distance; });
    std::vector<Batch> batches;
    std::unordered_map<std::string, std::size_t> batchOf;
    std::string key;
    for (std::size_t i = 0; i < items.size(); ++i) {
      Item& item = items[i];
      looksOf(world, item);
      const bool mirrored = item.model.det3() < 0;
      key.clear();
      appendBytes(key, item.mesh);
      appendBytes(key, mirrored);
      for (const SubLook& l : item.looks) {
        appendBytes(key, l.texture);
        appendBytes(key, l.surface);
        for (float f : {l.color.r, l.color.g, l.color.b, l.color.a, l.offset.x, l.offset.y, l.glow, l.gloss})
          appendBytes(key, f);
        appendBytes(key, l.unlit);
        appendBytes(key, l.transparent);
      }
      auto [it, added] = batchOf.try_emplace(key, batches.size());
      if (added) batches.push_back({item.mesh, mirrored, {}, 0});
      batches[it->second].items.push_back(i);
    }
    // The ground (the road's tiles, fields: flat and far wider than a car) goes after everything
    // that stands on it: it hides nothing, and what stands on it then spares its hidden pixels.
    std::stable_partition(batches.begin(), batches.end(), [](const Batch& b) {
      const Vec3 size = b.mesh->bounds.size();
      return !(size.y < kGroundHeight && std::max(size.x, size.z) > kGroundWidth);
    });
    instanceData.clear();
    int slot = 0;
    for (Batch& batch : batches) {
      batch.first = slot;
      for (std::size_t i : batch.items) {
        items[i].slot = slot++;
        appendInstance(instanceData, items[i]);
      }
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)),
                 instanceData.data(), GL_STREAM_DRAW);

    for (int i = 0; i < kMeshPrograms; ++i) {
      glUseProgram(meshPrograms[i]);
      setLook(meshUniforms[i], viewProj, cam, eye, rot.rotate({0, 0, 1}));
    }
    meshInUse = kMeshPrograms - 1;
    lookBound = false;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    for (const Batch& batch : batches) {
      const Item& first = items[batch.items.front()];
      bindInstances(*batch.mesh, batch.first);
      glFrontFace(batch.mirrored ? GL_CCW : GL_CW);
      drawSubMeshes(*batch.mesh, first.looks, false, static_cast<int>(batch.items.size()));
      ++stats.batches;
      stats.vertices += batch.mesh->vertexCount * static_cast<int>(batch.items.size());
    }
    // The sky fills only what the opaque meshes left uncovered (it lies at the far plane).
    if (!cam.clearDepthOnly) drawSky(viewProj);

    // Effects lie on top of the road: no depth writes, pulled slightly towards the camera.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2, -2);
    setEffectLook(viewProj, cam, eye);
    drawEffects(shadows, 2, textures.white().id, 0);
    std::vector<float> trailVerts;
    trails.build(std::as_const(world).time(), trailVerts);
    drawEffects(trailVerts, 0, textures.white().id, 1);
    glDisable(GL_POLYGON_OFFSET_FILL);

    // See-through meshes, far to near.
    glEnable(GL_CULL_FACE);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      if (!it->anyTransparent) continue;
      bindInstances(*it->mesh, it->slot);
      glFrontFace(it->model.det3() < 0 ? GL_CCW : GL_CW);
      drawSubMeshes(*it->mesh, it->looks, true, 1);
    }
    glDisable(GL_CULL_FACE);

    std::vector<float> textVerts;
    textMeshes(eye, textVerts);
    drawEffects(textVerts, 1, fonts.texture(true), 1);
    // Flames glow: added light, not fogged into grey.
    std::vector<float> particleVerts;
    const Vec3 camRight = rot.rotate({1, 0, 0}), camUp = rot.rotate({0, 1, 0});
    particles.build([&](ParticleSystem& ps) { return placements.of(ps.gameObject()); }, camRight, camUp,
                    particleVerts);
    // The crash moment: smoke and debris see-through, its sparks glowing with the flames.
    std::vector<float> crashSolid;
    crashBurst.build(camRight, camUp, particleVerts, crashSolid);
    drawEffects(crashSolid, 2, textures.white().id, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    drawEffects(particleVerts, 2, textures.white().id, 0);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
  }

  void render(World& world, int width, int height) {
    if (contextLost) return;
    if (!fontsTried) {  // the fonts come from the world's content folder
      fontsTried = true;
      if (std::string fontError; !fonts.load(world.config().contentDir, fontError)) fontProblem = fontError;
      fonts.upload();
    }
    ++frame;
    stats = RenderStats{};
    if (!fontProblem.empty() && !fontProblemReported) {
      world.log().warning("text is not drawn: " + fontProblem);
      fontProblemReported = true;
    }
    if (&world != lastWorld || world.activeSceneName() != lastScene) {
      trails.clear();
      particles.clear();
      crashBurst.clear();
      lastWorld = &world;
      lastScene = world.activeSceneName();
    }
    placements.clear();
    lowestCache.clear();
    collect(world);
    trails.update(shownTrails, std::as_const(world).time());
    particles.update(shownParticles, world.deltaTime());
    crashBurst.update(world.presentation().crashSerial, world.presentation().crashPoint,
                      world.unscaledDeltaTime());

    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    autoScale.setFloor(autoFloorFor(width, height));
    float scale = currentScale();
    int sceneW = width, sceneH = height;
    bool offscreen = false;
    if (!cameras.empty()) {
      updateSky();
      if (scale < 0.999f) {
        sceneW = pictureSide(width, scale);
        sceneH = pictureSide(height, scale);
        offscreen = useSceneTarget(sceneW, sceneH, world.log());
      }
      if (!offscreen) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        sceneW = width;
        sceneH = height;
        scale = 1;
      }
      // The first camera clears what it draws on, unless it keeps the picture beneath.
      if (cameras.front()->clearDepthOnly) {
        glViewport(0, 0, sceneW, sceneH);
        glClearColor(0.05f, 0.06f, 0.08f, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      }
    } else {
      scale = 1;
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, width, height);
      glClearColor(0.05f, 0.06f, 0.08f, 1);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    drawingOffscreen = offscreen;
    for (Camera* cam : cameras) drawCamera(world, *cam, sceneW, sceneH, aspect);
    // Nothing after the scene reads its depth.
    if (!cameras.empty()) discardDepth();
    if (offscreen) {
      // The scene's picture, stretched over the screen with filtering; the UI goes on top.
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, width, height);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_BLEND);
      glDisable(GL_CULL_FACE);
      glUseProgram(blitProgram);
      glUniform1i(blitScene, 0);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, sceneColor);
      // A picture that the screen holds a whole number of times each way is stretched by
      // repeating its pixels: the same picture as filtering where the scene is flat, a crisper
      // one at its edges, and one texel read a pixel rather than four in the frame's largest pass.
      const GLint filter = isWholeUpscale(width, height, sceneW, sceneH) ? GL_NEAREST : GL_LINEAR;
      if (filter != sceneFilter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        sceneFilter = filter;
      }
      glBindVertexArray(emptyVao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      ++stats.drawCalls;
    }
    stats.sceneScale = scale;
    stats.sceneWidth = sceneW;
    stats.sceneHeight = sceneH;
    ui.render(world, width, height, textures, fonts, stats);
    glBindVertexArray(0);

    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frame - it->second.lastUsed > kMeshIdleFrames) {
        freeMesh(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    stats.meshesCached = static_cast<int>(meshes.size());
  }
};

FrameRenderer::FrameRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl type.
FrameRenderer::~FrameRenderer() = default;
bool FrameRenderer::init(std::string& error) { return impl_->init(error); }
void FrameRenderer::render(World& world, int width, int height) { impl_->render(world, width, height); }
const RenderStats& FrameRenderer::stats() const { return impl_->stats; }

void FrameRenderer::setQuality(Quality quality) {
  if (quality == impl_->quality) return;
  if (quality == Quality::Auto) impl_->autoScale.reset(fixedScaleOf(impl_->quality));
  impl_->pageDensity.reset();
  impl_->quality = quality;
}
Quality FrameRenderer::quality() const { return impl_->quality; }
float FrameRenderer::sceneScale() const { return impl_->currentScale(); }
void FrameRenderer::addFrameTime(double seconds) {
  if (impl_->quality != Quality::Auto || impl_->contextLost) return;
  impl_->autoScale.addFrame(seconds);
  if (const auto verdict = impl_->autoScale.takeVerdict())
    if (impl_->pageDensity.judge(*verdict)) impl_->autoScale.restartMeasuring();
}
void FrameRenderer::setFullPageDensity(float density) { impl_->pageDensity.setFull(density); }
float FrameRenderer::pageDensity() const {
  return impl_->quality == Quality::Auto ? impl_->pageDensity.density() : impl_->pageDensity.full();
}
void FrameRenderer::loseContext() { impl_->releaseGpu(false); }
bool FrameRenderer::isContextLost() const { return impl_->contextLost; }
bool FrameRenderer::rebuildGpuResources(std::string& error) { return impl_->rebuild(error); }

}  // namespace lr::gfx
