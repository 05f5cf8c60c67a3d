/*
 * Keeps the short-lived visual state of trails, particle systems and the crash, and turns it into
 * triangles. Each of the three classes is used in the same two steps: update changes the state by
 * a clock or time step, then build reads it without changing it and appends quads to the caller's
 * float lists. Trails and particles are looked up by component address, and entries of components
 * that are gone are erased first. The crash burst depends on no component and restarts when its
 * serial changes.
 */
#include "frontend/effects.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/object.h"

namespace lr::gfx {

namespace {
constexpr float kMinPointSpacing = 0.12f;  // units between recorded trail points
constexpr std::size_t kMaxParticlesPerSystem = 400;

// Writes nine floats in a fixed order; kEffectFloats and the vertex layout of whoever draws the
// list have to agree with it.
void putVertex(std::vector<float>& out, const EffectVertex& v) {
  out.insert(out.end(), {v.position.x, v.position.y, v.position.z, v.u, v.v, v.color.r, v.color.g, v.color.b,
                         v.color.a});
}
}  // namespace

// The corners must go round the quad's edge, because the two triangles share the diagonal from
// corner 0 to corner 2.
void appendQuad(std::vector<float>& out, const EffectVertex (&c)[4]) {
  for (int i : {0, 1, 2, 0, 2, 3}) putVertex(out, c[i]);
}

// ---- trails ----

void TrailTracker::update(const std::vector<TrailRenderer*>& trails, double now) {
  std::set<const TrailRenderer*> shown(trails.begin(), trails.end());
  // Ribbons of trails that are hidden or gone stop growing.
  for (auto it = tracked_.begin(); it != tracked_.end();) {
    // Dead entries are erased before the lookups by address below, so a new trail at a reused
    // address does not inherit an old entry.
    const bool alive = static_cast<bool>(it->second.trail);
    if (!alive || !shown.count(it->first)) {
      if (it->second.ribbon >= 0) ribbons_[static_cast<std::size_t>(it->second.ribbon)].open = false;
      // A trail that is shown again finds -1 here and starts a new ribbon, so no segment bridges
      // the place where it was hidden.
      it->second.ribbon = -1;
    }
    it = alive ? std::next(it) : tracked_.erase(it);
  }
  for (TrailRenderer* trail : trails) {
    Tracked& t = tracked_[trail];
    if (!t.trail) t.trail = Ref<TrailRenderer>(trail);
    if (t.ribbon < 0) {
      Ribbon r;
      ribbons_.push_back(r);
      t.ribbon = static_cast<int>(ribbons_.size() - 1);
    }
    Ribbon& r = ribbons_[static_cast<std::size_t>(t.ribbon)];
    r.lifetime = std::max(trail->time, 0.01f);
    r.width = trail->width;
    r.color = trail->color;
    const Vec3 p = trail->transform().position();
    // Distance is measured from the last but one point, as the last is the moving head. At 0.05
    // units a frame from 0, the head is stored at 0.05 and moved to 0.10; at 0.15 the spacing is
    // exceeded, so 0.10 stays and a new head is added.
    if (r.points.size() >= 2 && (p - r.points[r.points.size() - 2].position).length() < kMinPointSpacing) {
      r.points.back() = {p, now};  // the head follows the object until it has moved far enough
    } else {
      r.points.push_back({p, now});
    }
  }
  // Age out points, then drop empty closed ribbons (keeping the open ones' indices right).
  for (Ribbon& r : ribbons_) {
    const double oldest = now - r.lifetime;
    auto firstLive =
        std::find_if(r.points.begin(), r.points.end(), [&](const Point& p) { return p.time >= oldest; });
    // Keep one expired point so the ribbon's tail end stays put while it fades.
    if (firstLive != r.points.begin()) r.points.erase(r.points.begin(), std::prev(firstLive));
    if (!r.open && r.points.size() < 2) r.points.clear();
  }
  // Dropping a ribbon shifts those behind it: if ribbon 0 goes, a trail that held index 1 must now
  // hold 0. Open ribbons are always kept, so a trail with a ribbon never gets -1 from this table.
  std::vector<int> remap(ribbons_.size(), -1);
  std::vector<Ribbon> kept;
  for (std::size_t i = 0; i < ribbons_.size(); ++i)
    if (ribbons_[i].open || !ribbons_[i].points.empty()) {
      remap[i] = static_cast<int>(kept.size());
      kept.push_back(std::move(ribbons_[i]));
    }
  ribbons_ = std::move(kept);
  for (auto& [key, t] : tracked_)
    if (t.ribbon >= 0) t.ribbon = remap[static_cast<std::size_t>(t.ribbon)];
}

void TrailTracker::build(double now, std::vector<float>& out) const {
  for (const Ribbon& r : ribbons_) {
    if (r.points.size() < 2) continue;
    for (std::size_t i = 0; i + 1 < r.points.size(); ++i) {
      const Point& a = r.points[i];
      const Point& b = r.points[i + 1];
      Vec3 along = b.position - a.position;
      along.y = 0;
      // A segment that is almost vertical or has no length gives no direction for the ribbon's
      // side.
      if (along.length() < 1e-4f) continue;
      // The direction turned by a right angle in the ground plane: a segment along +z gets its
      // side along +x, half the width each way.
      const Vec3 side = Vec3{along.z, 0, -along.x}.normalized() * (r.width * 0.5f);
      auto fade = [&](const Point& p) {
        // With a lifetime of 0.6 s, a point 0.3 s old has half the colour's alpha. The clamp keeps
        // the one expired point at 0.
        const float age = static_cast<float>(now - p.time) / r.lifetime;
        Color c = r.color;
        c.a *= Clamp01(1 - age);
        return c;
      };
      const Color ca = fade(a), cb = fade(b);
      const EffectVertex q[4] = {{a.position - side, 0, 0, ca},
                                 {a.position + side, 1, 0, ca},
                                 {b.position + side, 1, 1, cb},
                                 {b.position - side, 0, 1, cb}};
      appendQuad(out, q);
    }
  }
}

void TrailTracker::clear() {
  tracked_.clear();
  ribbons_.clear();
}

// ---- particles ----

float ParticleTracker::random() {
  // A xorshift step: a seed other than 0 never becomes 0, so the sequence does not get stuck. The
  // low 24 bits fit a float exactly, and both 0 and 1 can come out.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return static_cast<float>(seed_ & 0xffffff) / static_cast<float>(0xffffff);
}

void ParticleTracker::update(const std::vector<ParticleSystem*>& shown, float dt) {
  std::set<const ParticleSystem*> live(shown.begin(), shown.end());
  // A system that is hidden loses its entry with its particles and its pending fraction, so it
  // starts empty when shown again.
  for (auto it = systems_.begin(); it != systems_.end();)
    it = (!it->second.system || !live.count(it->first)) ? systems_.erase(it) : std::next(it);
  for (ParticleSystem* ps : shown) {
    System& s = systems_[ps];
    if (!s.system) s.system = Ref<ParticleSystem>(ps);
    for (Particle& p : s.particles) {
      p.age += dt;
      p.position += p.velocity * dt;
    }
    s.particles.erase(std::remove_if(s.particles.begin(), s.particles.end(),
                                     [](const Particle& p) { return p.age >= p.life; }),
                      s.particles.end());
    // At a rate of 30 and 60 frames a second, half a particle is added per frame, so one is born
    // every second frame.
    s.pending += std::max(ps->rate, 0.0f) * dt;
    while (s.pending >= 1 && s.particles.size() < kMaxParticlesPerSystem) {
      s.pending -= 1;
      Particle p;
      // Lives vary from 0.75 to 1.25 times the lifetime, so particles born together do not vanish
      // together.
      p.life = std::max(ps->lifetime, 0.01f) * (0.75f + 0.5f * random());
      p.velocity = Vec3{(random() - 0.5f) * 2 * ps->spread, (random() - 0.5f) * 2 * ps->spread, -ps->speed};
      // Spread the births over the frame so a slow frame does not emit one lump.
      p.age = random() * dt;
      p.position = p.velocity * p.age;
      s.particles.push_back(p);
    }
    // Whole particles still owed here were held back by the cap; dropping them avoids a burst once
    // there is room.
    if (s.pending >= 1) s.pending = 0;
  }
}

void ParticleTracker::build(const std::function<Mat4(ParticleSystem&)>& placement, Vec3 cameraRight,
                            Vec3 cameraUp, std::vector<float>& out) const {
  for (const auto& [key, s] : systems_) {
    ParticleSystem* ps = s.system.get();
    if (!ps) continue;
    // The matrix is fetched at every build, so particles born earlier move along with their
    // emitter.
    const Mat4 m = placement(*ps);
    for (const Particle& p : s.particles) {
      const float t = Clamp01(p.age / p.life);
      const Color c = Lerp(ps->startColor, ps->endColor, t);
      // Half the side of the quad, growing with age: size 1 gives 0.5 at birth and 0.8 at the end.
      const float size = ps->size * (1.0f + 0.6f * t) * 0.5f;
      const Vec3 centre = m.transformPoint(p.position);
      const Vec3 r = cameraRight * size, u = cameraUp * size;
      const EffectVertex q[4] = {{centre - r - u, 0, 0, c},
                                 {centre + r - u, 1, 0, c},
                                 {centre + r + u, 1, 1, c},
                                 {centre - r + u, 0, 1, c}};
      appendQuad(out, q);
    }
  }
}

std::size_t ParticleTracker::liveCount() const {
  std::size_t n = 0;
  for (const auto& [key, s] : systems_) n += s.particles.size();
  return n;
}

// ---- the crash moment ----

float CrashBurst::random() {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return static_cast<float>(seed_ & 0xffffff) / static_cast<float>(0xffffff);
}

void CrashBurst::update(std::uint32_t serial, Vec3 point, float dt) {
  // The serial starts at 0, so a serial of 0 triggers nothing at first. clear() leaves it alone,
  // so the same crash does not start again afterwards.
  if (serial != serial_) {
    serial_ = serial;
    bits_.clear();
    auto spread = [this](float s) { return (random() * 2 - 1) * s; };
    for (int i = 0; i < kSparks; ++i)  // fast, mostly forward and up, short-lived
      bits_.push_back({point,
                       {spread(6), 2 + random() * 6, 3 + random() * 9},
                       0,
                       0.25f + random() * 0.45f,
                       0.05f + random() * 0.05f,
                       0});
    for (int i = 0; i < kDebris; ++i)  // heavier bits that arc and fall
      bits_.push_back({point,
                       {spread(4), 2 + random() * 4, 1 + random() * 5},
                       0,
                       0.8f + random() * 0.6f,
                       0.07f + random() * 0.08f,
                       1});
    for (int i = 0; i < kSmoke; ++i)  // a slow puff that swells and thins
      bits_.push_back({point + Vec3{spread(0.6f), random() * 0.3f, spread(0.6f) - 0.8f},
                       {spread(0.5f), 0.6f + random() * 0.6f, spread(0.4f)},
                       -random() * 0.25f,
                       1.2f + random() * 0.5f,
                       0.6f + random() * 0.4f,
                       2});
    return;
  }
  if (dt <= 0) return;
  for (Bit& b : bits_) {
    b.age += dt;
    // Smoke starts at an age as low as -0.25, so each puff waits up to a quarter of a second,
    // unmoved and undrawn.
    if (b.age < 0) continue;
    if (b.kind != 2) b.velocity.y -= 9.8f * dt;  // sparks and debris fall; smoke rises
    b.position = b.position + b.velocity * dt;
    if (b.kind == 1 && b.position.y < 0.05f) {  // debris skids to rest on the road
      b.position.y = 0.05f;
      // Gravity pulls a resting bit below the limit again in the next update, so its sideways
      // speed keeps halving: 4, 2, 1.
      b.velocity = b.velocity * 0.5f;
      b.velocity.y = 0;
    }
  }
  std::erase_if(bits_, [](const Bit& b) { return b.age >= b.life; });
}

void CrashBurst::build(Vec3 right, Vec3 up, std::vector<float>& glowing, std::vector<float>& solid) const {
  for (const Bit& b : bits_) {
    if (b.age < 0) continue;
    const float t = b.age / b.life;
    float size = b.size;
    Color c;
    if (b.kind == 0) {
      c = {1.0f, 0.75f - 0.4f * t, 0.25f, 1.0f - t};
    } else if (b.kind == 1) {
      // Opaque for the first 80 % of its life, then fading evenly: at t = 0.9 the alpha is 0.5.
      c = {0.12f, 0.12f, 0.13f, t < 0.8f ? 1.0f : (1.0f - t) * 5};
    } else {
      size *= 1 + 2.2f * t;
      // The last factor fades the smoke in over its first sixth of a second, so it does not pop
      // into view.
      c = {0.42f, 0.42f, 0.44f, 0.55f * (1.0f - t) * std::min(1.0f, b.age * 6)};
    }
    // Size is half the quad's side here, whereas a particle system's size is the whole side.
    const Vec3 r = right * size, u = up * size;
    const EffectVertex q[4] = {{b.position - r - u, 0, 0, c},
                               {b.position + r - u, 1, 0, c},
                               {b.position + r + u, 1, 1, c},
                               {b.position - r + u, 0, 1, c}};
    appendQuad(b.kind == 0 ? glowing : solid, q);
  }
}

}  // namespace lr::gfx
