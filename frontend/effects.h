// What the trails and particle systems of a scene have left behind: the ribbon points of every
// TrailRenderer and the live particles of every ParticleSystem. The renderer updates these once
// per drawn frame on the game clock (a paused game freezes them) and turns them into triangles.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "core/math.h"
#include "frontend/gl_math.h"
#include "platform/object.h"
#include "platform/render.h"

namespace lr::gfx {

// A vertex of the effect pass: position, texture coordinates, colour.
struct EffectVertex {
  Vec3 position;
  float u, v;
  Color color;
};
void appendQuad(std::vector<float>& out, const EffectVertex (&corners)[4]);
constexpr int kEffectFloats = 9;

// Ribbons of the trail objects. A shown trail object adds a point where it is every frame (once
// it has moved a little); hiding it ends its ribbon, which then fades out point by point.
class TrailTracker {
 public:
  struct Point {
    Vec3 position;
    double time;
  };
  struct Ribbon {
    std::vector<Point> points;
    float lifetime = 0.6f;
    float width = 0.2f;
    Color color;
    bool open = true;
  };

  // `trails` are the trail components whose objects are shown this frame; `now` is the game clock.
  void update(const std::vector<TrailRenderer*>& trails, double now);
  // Triangles (two per segment) lying flat, alpha fading with each point's age.
  void build(double now, std::vector<float>& out) const;
  const std::vector<Ribbon>& ribbons() const { return ribbons_; }
  void clear();

 private:
  struct Tracked {
    Ref<TrailRenderer> trail;
    int ribbon = -1;  // the open ribbon, or -1
  };
  std::map<const TrailRenderer*, Tracked> tracked_;
  std::vector<Ribbon> ribbons_;
};

// Particles of the particle systems, kept in each emitter's own space so that a flame stays
// behind its exhaust however fast the car goes.
class ParticleTracker {
 public:
  struct Particle {
    Vec3 position;  // emitter space
    Vec3 velocity;  // emitter space, units per second
    float age = 0;
    float life = 0;
  };

  // Emits and ages on the game clock (dt 0 while paused). `shown` are the systems whose objects
  // are active; the particles of the others are dropped.
  void update(const std::vector<ParticleSystem*>& shown, float dt);
  // Camera-facing quads; `placement` gives an emitter's world matrix.
  void build(const std::function<Mat4(ParticleSystem&)>& placement, Vec3 cameraRight, Vec3 cameraUp,
             std::vector<float>& out) const;
  std::size_t liveCount() const;
  void clear() { systems_.clear(); }

 private:
  struct System {
    Ref<ParticleSystem> system;
    std::vector<Particle> particles;
    float pending = 0;  // fractional particles owed to the rate
  };
  float random();  // 0..1, repeatable
  std::map<const ParticleSystem*, System> systems_;
  std::uint32_t seed_ = 0x2545F491u;
};

// The crash moment, drawn only: a spray of sparks and bits of debris from the point of contact
// and a puff of smoke rising from the wreck. It starts afresh whenever the crash serial of the
// presentation changes and runs on the unscaled clock, so it plays out while the game stops.
class CrashBurst {
 public:
  struct Bit {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float life = 1;
    float size = 0.1f;
    int kind = 0;  // 0 spark, 1 debris, 2 smoke
  };
  static constexpr int kSparks = 46;
  static constexpr int kDebris = 14;
  static constexpr int kSmoke = 9;

  // `serial` and `point` come from the presentation; dt in unscaled seconds.
  void update(std::uint32_t serial, Vec3 point, float dt);
  // Sparks (added light), and debris and smoke (see-through), as camera-facing quads.
  void build(Vec3 cameraRight, Vec3 cameraUp, std::vector<float>& glowing, std::vector<float>& solid) const;
  const std::vector<Bit>& bits() const { return bits_; }
  void clear() { bits_.clear(); }

 private:
  float random();
  std::vector<Bit> bits_;
  std::uint32_t serial_ = 0;
  std::uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace lr::gfx
