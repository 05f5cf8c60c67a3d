#include "frontend/renderer.h"

#include <algorithm>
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
constexpr float kMaxShadowSize = 8;  // units: larger renderers cast no blob

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  std::vector<SubMesh> subMeshes;
  Bounds bounds;
  std::int64_t lastUsed = 0;
};

struct MeshUniforms {
  GLint model, viewProj, normalMatrix, texture, color, texOffset, surface, emissive, glow, gloss, lightDir, lightColor,
      ambient, skyTop, skyGround, cameraPos, fogColor, fog, groundY;
};

struct SkyUniforms {
  GLint inverseViewProj, top, horizon, ground, fogColor, hillColor, style, sunDir, sunColor;
};

struct EffectUniforms {
  GLint viewProj, texture, mode, cameraPos, fogColor, fog, fogAmount;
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
      len = std::sqrt(planes[p][0] * planes[p][0] + planes[p][1] * planes[p][1] + planes[p][2] * planes[p][2]);
      if (len > 0)
        for (float& v : planes[p]) v /= len;
    }
  }
  bool sphereVisible(Vec3 c, float r) const {
    for (const auto& p : planes)
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
    return true;
  }
};

}  // namespace

struct FrameRenderer::Impl {
  GLuint meshProgram = 0, skyProgram = 0, effectProgram = 0;
  MeshUniforms mu{};
  SkyUniforms su{};
  EffectUniforms eu{};
  GLuint emptyVao = 0;
  DynamicBuffer effects;
  TextureCache textures;
  FontSet fonts;
  UiRenderer ui;
  Placements placements;
  TrailTracker trails;
  ParticleTracker particles;
  CrashBurst crashBurst;
  std::unordered_map<std::string, GpuMesh> meshes;
  RenderStats stats;
  std::int64_t frame = 0;
  bool fontsTried = false;
  std::string fontProblem;
  bool fontProblemReported = false;
  const World* lastWorld = nullptr;
  std::string lastScene;

  // Per frame.
  struct Item {
    Renderer* renderer;
    GpuMesh* mesh;
    Mat4 model;
    float distance;
    float groundY;
    Bounds world;    // world-space box round the mesh
    bool rides;      // carried by a rigid body (a car on the road)
  };
  std::vector<Renderer*> shownRenderers;
  std::vector<TrailRenderer*> shownTrails;
  std::vector<ParticleSystem*> shownParticles;
  std::vector<TextMesh*> shownTexts;
  std::vector<Camera*> cameras;
  SceneLook look;

  ~Impl() {
    for (auto& [key, m] : meshes) freeMesh(m);
    if (meshProgram) glDeleteProgram(meshProgram);
    if (skyProgram) glDeleteProgram(skyProgram);
    if (effectProgram) glDeleteProgram(effectProgram);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
  }

  static void freeMesh(GpuMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
  }

  bool init(std::string& error) {
    meshProgram = buildProgram(shaders::kMeshVertex, shaders::kMeshFragment, error);
    if (!meshProgram) return (error = "mesh program: " + error), false;
    skyProgram = buildProgram(shaders::kSkyVertex, shaders::kSkyFragment, error);
    if (!skyProgram) return (error = "sky program: " + error), false;
    effectProgram = buildProgram(shaders::kEffectVertex, shaders::kEffectFragment, error);
    if (!effectProgram) return (error = "effect program: " + error), false;
    if (!ui.init(error)) return false;
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    mu = {u(meshProgram, "uModel"),      u(meshProgram, "uViewProj"),  u(meshProgram, "uNormalMatrix"),
          u(meshProgram, "uTexture"),    u(meshProgram, "uColor"),     u(meshProgram, "uTexOffset"),
          u(meshProgram, "uSurface"),    u(meshProgram, "uEmissive"),  u(meshProgram, "uGlow"),
          u(meshProgram, "uGloss"),      u(meshProgram, "uLightDir"),  u(meshProgram, "uLightColor"),
          u(meshProgram, "uAmbient"),    u(meshProgram, "uSkyTop"),    u(meshProgram, "uSkyGround"),
          u(meshProgram, "uCameraPos"),  u(meshProgram, "uFogColor"),  u(meshProgram, "uFog"),
          u(meshProgram, "uGroundY")};
    su = {u(skyProgram, "uInverseViewProj"), u(skyProgram, "uTop"),      u(skyProgram, "uHorizon"),
          u(skyProgram, "uGround"),          u(skyProgram, "uFogColor"), u(skyProgram, "uHillColor"),
          u(skyProgram, "uStyle"),           u(skyProgram, "uSunDir"),   u(skyProgram, "uSunColor")};
    eu = {u(effectProgram, "uViewProj"), u(effectProgram, "uTexture"), u(effectProgram, "uMode"),
          u(effectProgram, "uCameraPos"), u(effectProgram, "uFogColor"), u(effectProgram, "uFog"),
          u(effectProgram, "uFogAmount")};
    glGenVertexArrays(1, &emptyVao);
    effects.create({3, 2, 4});
    return true;
  }

  GpuMesh* meshFor(const Renderer& r) {
    std::string key = meshKey(r.parts);
    auto it = meshes.find(key);
    if (it == meshes.end()) {
      const MeshData data = buildMesh(r.parts);
      GpuMesh m;
      m.subMeshes = data.subMeshes;
      m.bounds = data.bounds;
      glGenVertexArrays(1, &m.vao);
      glGenBuffers(1, &m.vbo);
      glGenBuffers(1, &m.ibo);
      glBindVertexArray(m.vao);
      glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                   data.vertices.data(), GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                   data.indices.data(), GL_STATIC_DRAW);
      const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, u)));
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
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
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
                                                        i & 4 ? b.max.z : b.min.z}).y);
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
    if (const Transform* parent = r.transform().parent()) return std::min(lowestBelow(parent->gameObject()), worldBounds.min.y);
    return worldBounds.min.y;
  }

  void setLook(const Camera& cam, Vec3 eye) {
    const SkySettings& s = look.sky;
    glUniform3f(mu.lightDir, look.toSun.x, look.toSun.y, look.toSun.z);
    glUniform3f(mu.lightColor, look.lightColor.r, look.lightColor.g, look.lightColor.b);
    glUniform3f(mu.ambient, s.ambient.r, s.ambient.g, s.ambient.b);
    glUniform3f(mu.skyTop, s.top.r, s.top.g, s.top.b);
    glUniform3f(mu.skyGround, s.ground.r, s.ground.g, s.ground.b);
    glUniform3f(mu.cameraPos, eye.x, eye.y, eye.z);
    glUniform3f(mu.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b);
    glUniform2f(mu.fog, s.fogStart, std::min(s.fogEnd, cam.farClip));
    glUniform1i(mu.texture, 0);
  }

  void drawItem(World& world, const Item& item, bool transparentPass) {
    const Mat4& m = item.model;
    glUniformMatrix4fv(mu.model, 1, GL_FALSE, m.data());
    glUniform1f(mu.groundY, item.groundY);
    // Normals go through the inverse transpose of the upper 3x3.
    const Mat4 inv = m.inverse();
    const float nm[9] = {inv.at(0, 0), inv.at(0, 1), inv.at(0, 2), inv.at(1, 0), inv.at(1, 1),
                         inv.at(1, 2), inv.at(2, 0), inv.at(2, 1), inv.at(2, 2)};
    glUniformMatrix3fv(mu.normalMatrix, 1, GL_FALSE, nm);
    glFrontFace(m.det3() < 0 ? GL_CCW : GL_CW);
    glBindVertexArray(item.mesh->vao);
    const auto& mats = item.renderer->sharedMaterials();
    for (const SubMesh& sub : item.mesh->subMeshes) {
      const Material* mat = nullptr;
      if (!mats.empty()) mat = mats[std::min(static_cast<std::size_t>(sub.material), mats.size() - 1)].get();
      static const Material fallback("Default", {0.7f, 0.7f, 0.72f, 1});
      if (!mat) mat = &fallback;
      const Color c = mat->color();
      const MaterialLook look = lookOf(*mat);
      if (look.transparent != transparentPass) continue;
      const GpuTexture& tex = textures.get(mat->mainTexture(), world.log());
      glBindTexture(GL_TEXTURE_2D, tex.id);
      const Vec2 off = mat->mainTexture() ? mat->textureOffset("_MainTex") : Vec2{};
      glUniform4f(mu.color, c.r, c.g, c.b, c.a);
      glUniform2f(mu.texOffset, off.x, off.y);
      glUniform1i(mu.surface, tex.kind == SurfaceKind::Surface ? 1 : 0);
      glUniform1f(mu.emissive, look.unlit ? 1.0f : 0.0f);
      glUniform1f(mu.glow, look.glow);
      glUniform1f(mu.gloss, Clamp01(mat->gloss));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<std::uintptr_t>(sub.firstIndex) * sizeof(std::uint32_t)));
      ++stats.drawCalls;
    }
  }

  void drawSky(const Mat4& viewProj) {
    const SkySettings& s = look.sky;
    glUseProgram(skyProgram);
    const Mat4 inv = viewProj.inverse();
    glUniformMatrix4fv(su.inverseViewProj, 1, GL_FALSE, inv.data());
    glUniform3f(su.top, s.top.r, s.top.g, s.top.b);
    glUniform3f(su.horizon, s.horizon.r, s.horizon.g, s.horizon.b);
    glUniform3f(su.ground, s.ground.r, s.ground.g, s.ground.b);
    glUniform3f(su.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b);
    glUniform3f(su.hillColor, s.horizonColor.r, s.horizonColor.g, s.horizonColor.b);
    glUniform1i(su.style, s.horizonStyle);
    glUniform3f(su.sunDir, look.toSun.x, look.toSun.y, look.toSun.z);
    glUniform3f(su.sunColor, look.lightColor.r, look.lightColor.g, look.lightColor.b);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
  }

  void drawEffects(const std::vector<float>& verts, int mode, GLuint texture, float fogAmount) {
    if (verts.empty()) return;
    glUniform1i(eu.mode, mode);
    glUniform1f(eu.fogAmount, fogAmount);
    glBindTexture(GL_TEXTURE_2D, texture);
    const int count = effects.upload(verts);
    glDrawArrays(GL_TRIANGLES, 0, count);
    ++stats.drawCalls;
  }

  void textMeshes(const Vec3 eye, std::vector<std::pair<float, std::vector<float>>>& out) {
    if (!fonts.loaded()) return;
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
      out.emplace_back((at - eye).length(), std::move(verts));
    }
  }

  void drawCamera(World& world, Camera& cam, int width, int height) {
    ++stats.cameras;
    const Transform& ct = cam.transform();
    // The app may draw the main view from elsewhere (a replay's orbit) or shake it (a crash);
    // the game's own camera, which decides what is in view, is never moved.
    const Presentation& shown = world.presentation();
    const bool mainView = &cam == world.mainCamera();
    Vec3 eye = mainView && shown.overrideView ? shown.eye : ct.position();
    const Quat rot = mainView && shown.overrideView ? shown.rotation : ct.rotation();
    if (mainView) eye = eye + shown.shake;
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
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
    glClear(cam.clearDepthOnly ? GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT);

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
        wb.add(m.transformPoint({i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z}));
      const bool rides = ridesABody(*r);
      items.push_back({r, mesh, m, (centre - eye).length(), groundUnder(*r, wb), wb, rides});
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
      const EffectVertex q[4] = {{corner(-1, -1), 0, 0, sc}, {corner(1, -1), 1, 0, sc}, {corner(1, 1), 1, 1, sc},
                                 {corner(-1, 1), 0, 1, sc}};
      appendQuad(shadows, q);
    }
    stats.meshesDrawn += static_cast<int>(items.size());

    glUseProgram(meshProgram);
    glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, viewProj.data());
    setLook(cam, eye);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance < b.distance; });
    for (const Item& item : items) drawItem(world, item, false);
    // The sky fills only what the opaque meshes left uncovered (it lies at the far plane).
    if (!cam.clearDepthOnly) drawSky(viewProj);

    // Effects lie on top of the road: no depth writes, pulled slightly towards the camera.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2, -2);
    glUseProgram(effectProgram);
    glUniformMatrix4fv(eu.viewProj, 1, GL_FALSE, viewProj.data());
    glUniform3f(eu.cameraPos, eye.x, eye.y, eye.z);
    glUniform3f(eu.fogColor, look.sky.fogColor.r, look.sky.fogColor.g, look.sky.fogColor.b);
    glUniform2f(eu.fog, look.sky.fogStart, std::min(look.sky.fogEnd, cam.farClip));
    glUniform1i(eu.texture, 0);
    drawEffects(shadows, 2, textures.white().id, 0);
    std::vector<float> trailVerts;
    trails.build(std::as_const(world).time(), trailVerts);
    drawEffects(trailVerts, 0, textures.white().id, 1);
    glDisable(GL_POLYGON_OFFSET_FILL);

    // See-through meshes, far to near.
    glUseProgram(meshProgram);
    glEnable(GL_CULL_FACE);
    for (auto it = items.rbegin(); it != items.rend(); ++it) drawItem(world, *it, true);
    glDisable(GL_CULL_FACE);

    glUseProgram(effectProgram);
    std::vector<std::pair<float, std::vector<float>>> texts;
    textMeshes(eye, texts);
    std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [dist, verts] : texts) {
      glBindTexture(GL_TEXTURE_2D, fonts.texture(true));
      drawEffects(verts, 1, fonts.texture(true), 1);
    }
    // Flames glow: added light, not fogged into grey.
    std::vector<float> particleVerts;
    const Vec3 camRight = rot.rotate({1, 0, 0}), camUp = rot.rotate({0, 1, 0});
    particles.build([&](ParticleSystem& ps) { return placements.of(ps.gameObject()); }, camRight, camUp, particleVerts);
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
    if (!fontsTried) {  // the fonts come from the world's content folder
      fontsTried = true;
      if (std::string fontError; !fonts.load(world.config().contentDir, fontError)) fontProblem = fontError;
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
    crashBurst.update(world.presentation().crashSerial, world.presentation().crashPoint, world.unscaledDeltaTime());

    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (cameras.empty()) {
      glViewport(0, 0, width, height);
      glClearColor(0.05f, 0.06f, 0.08f, 1);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* cam : cameras) drawCamera(world, *cam, width, height);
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
FrameRenderer::~FrameRenderer() = default;
bool FrameRenderer::init(std::string& error) { return impl_->init(error); }
void FrameRenderer::render(World& world, int width, int height) { impl_->render(world, width, height); }
const RenderStats& FrameRenderer::stats() const { return impl_->stats; }

}  // namespace lr::gfx
