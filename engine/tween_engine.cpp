#include "engine/tween_engine.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/random.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace lr {

// ---- easing curves (Penner's) ----

namespace {

float outBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float ease(Ease curve, float t) {
  // The end points are exact whatever rounding the formulas do.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  switch (curve) {
    case Ease::Linear:
      return t;
    case Ease::InOutCubic: {
      float u = t * 2;
      if (u < 1) return 0.5f * u * u * u;
      u -= 2;
      return 0.5f * (u * u * u + 2);
    }
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - outBounce(1 - t * 2)) * 0.5f : outBounce(t * 2 - 1) * 0.5f + 0.5f;
    case Ease::InOutBack: {
      constexpr float s = 1.70158f * 1.525f;
      float u = t * 2;
      if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
      u -= 2;
      return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    case Ease::OutQuad:
      return -t * (t - 2);
  }
  return t;
}

// ---- tweens ----

namespace {

enum class Kind { Move, Scale, Rotate, Shake, Punch, Color, Fade, Value };

// Unclamped, so that curves overshooting 0..1 (InOutBack) overshoot the values too.
float mix(float a, float b, float t) { return a + (b - a) * t; }
Vec3 mix(Vec3 a, Vec3 b, float t) { return {mix(a.x, b.x, t), mix(a.y, b.y, t), mix(a.z, b.z, t)}; }
Color mix(Color a, Color b, float t) {
  return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}

// The signed turn from a to b in degrees, the short way round (-180..180].
float shortestTurn(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// One coloured thing on a tweened object and the colour it had when the tween started.
struct Paint {
  Ref<Component> component;
  Color from;
};

Color colorOf(Component& c) {
  if (auto* t = dynamic_cast<UIText*>(&c)) return t->color;
  if (auto* i = dynamic_cast<UIImage*>(&c)) return i->color;
  if (auto* m = dynamic_cast<TextMesh*>(&c)) return m->color;
  if (auto* r = dynamic_cast<Renderer*>(&c))
    if (Material* mat = r->material()) return mat->color();
  return Color::white();
}

void setColorOf(Component& c, Color color) {
  if (auto* t = dynamic_cast<UIText*>(&c))
    t->color = color;
  else if (auto* i = dynamic_cast<UIImage*>(&c))
    i->color = color;
  else if (auto* m = dynamic_cast<TextMesh*>(&c))
    m->color = color;
  else if (auto* r = dynamic_cast<Renderer*>(&c))
    if (Material* mat = r->material()) mat->setColor(color);
}

// The state of one tween. TweenEngine::Tween (private to the engine) is this record.
struct TweenState {
  Kind kind;
  ObjectRef object;
  float seconds = 0;
  TweenOptions options;
  double elapsed = 0;  // since the tween was made, delay included
  bool started = false;
  bool done = false;

  Vec3 from{}, to{};  // move, scale, rotate (degrees); shake and punch start from `from`
  Vec3 amount{};      // shake and punch
  Vec3 lastSet{};     // shake: the local position this tween last wrote
  Color toColor{};
  float toAlpha = 1;
  std::vector<Paint> paints;
  float fromValue = 0, toValue = 0;
  std::function<void(float)> onUpdate;
  std::function<void()> onComplete;

  bool alive() const { return !done && object && !object->isDestroyed(); }
};

using Tween = TweenState;

void capturePaints(Tween& tw) {
  for (const auto& c : tw.object->components())
    if (dynamic_cast<UIText*>(c.get()) || dynamic_cast<UIImage*>(c.get()) ||
        dynamic_cast<TextMesh*>(c.get()) || dynamic_cast<Renderer*>(c.get()))
      tw.paints.push_back({Ref<Component>(c.get()), colorOf(*c)});
}

void begin(Tween& tw) {
  Transform& t = tw.object->transform();
  switch (tw.kind) {
    case Kind::Move:
      tw.from = tw.options.local ? t.localPosition() : t.position();
      break;
    case Kind::Scale:
      tw.from = t.localScale();
      break;
    case Kind::Rotate:
      tw.from = t.eulerAngles();
      break;
    case Kind::Shake:
      tw.from = t.localPosition();
      tw.lastSet = tw.from;
      break;
    case Kind::Punch:
      tw.from = t.localScale();
      break;
    case Kind::Color:
    case Kind::Fade:
      capturePaints(tw);
      break;
    case Kind::Value:
      break;
  }
}

// iTween-style punch: a sine spring whose swing halves every 0.1 of the time; 0 at both ends.
float punch(float t) {
  if (t <= 0 || t >= 1) return 0;
  constexpr float period = 0.3f;
  return std::pow(2.0f, -10.0f * t) * std::sin(t * (2 * kPi) / period);
}

void apply(Tween& tw, float fraction, bool last) {
  Transform& t = tw.object->transform();
  const float e = last ? 1.0f : ease(tw.options.ease, fraction);
  switch (tw.kind) {
    case Kind::Move: {
      const Vec3 p = last ? tw.to : mix(tw.from, tw.to, e);
      if (tw.options.local)
        t.setLocalPosition(p);
      else
        t.setPosition(p);
      break;
    }
    case Kind::Scale:
      t.setLocalScale(last ? tw.to : mix(tw.from, tw.to, e));
      break;
    case Kind::Rotate: {
      if (last) {
        t.setRotation(Quat::fromEuler(tw.to));
        break;
      }
      const Vec3 angles{tw.from.x + shortestTurn(tw.from.x, tw.to.x) * e,
                        tw.from.y + shortestTurn(tw.from.y, tw.to.y) * e,
                        tw.from.z + shortestTurn(tw.from.z, tw.to.z) * e};
      t.setRotation(Quat::fromEuler(angles));
      break;
    }
    case Kind::Shake: {
      // Anything else that moved the object meanwhile keeps its move: the shake rebases on it.
      if (t.localPosition() != tw.lastSet) tw.from = tw.from + (t.localPosition() - tw.lastSet);
      if (last) {
        t.setLocalPosition(tw.from);
        tw.lastSet = tw.from;
        break;
      }
      const float fade = 1 - fraction;
      const Vec3 offset{Random::rangeFloat(-1, 1) * tw.amount.x * fade,
                        Random::rangeFloat(-1, 1) * tw.amount.y * fade,
                        Random::rangeFloat(-1, 1) * tw.amount.z * fade};
      tw.lastSet = tw.from + offset;
      t.setLocalPosition(tw.lastSet);
      break;
    }
    case Kind::Punch:
      t.setLocalScale(last ? tw.from : tw.from + tw.amount * punch(fraction));
      break;
    case Kind::Color:
    case Kind::Fade:
      for (auto& p : tw.paints) {
        if (!p.component) continue;
        Color target = tw.toColor;
        if (tw.kind == Kind::Fade) target = {p.from.r, p.from.g, p.from.b, tw.toAlpha};
        setColorOf(*p.component, last ? target : mix(p.from, target, e));
      }
      break;
    case Kind::Value:
      if (tw.onUpdate) tw.onUpdate(last ? tw.toValue : mix(tw.fromValue, tw.toValue, e));
      break;
  }
}

}  // namespace

struct TweenEngine::Tween : TweenState {};

namespace {
// Makes a tween of a kind on an object, adds it to the running list and returns it so that the
// caller sets its end values.
template <class List>
TweenState& addTween(List& tweens, Kind kind, GameObject& object, float seconds, TweenOptions options) {
  auto tw = std::make_shared<typename List::value_type::element_type>();
  tw->kind = kind;
  tw->object = ObjectRef(object);
  tw->seconds = std::max(0.0f, seconds);
  tw->options = options;
  tw->options.delay = std::max(0.0f, options.delay);
  tweens.push_back(tw);
  return *tw;
}
}  // namespace

void TweenEngine::move(GameObject& object, Vec3 to, float seconds, TweenOptions options) {
  addTween(tweens_, Kind::Move, object, seconds, options).to = to;
}

void TweenEngine::scale(GameObject& object, Vec3 to, float seconds, TweenOptions options) {
  addTween(tweens_, Kind::Scale, object, seconds, options).to = to;
}

void TweenEngine::rotate(GameObject& object, Vec3 toEuler, float seconds, TweenOptions options) {
  addTween(tweens_, Kind::Rotate, object, seconds, options).to = toEuler;
}

void TweenEngine::shakePosition(GameObject& object, Vec3 amount, float seconds) {
  addTween(tweens_, Kind::Shake, object, seconds, {}).amount = amount;
}

void TweenEngine::punchScale(GameObject& object, Vec3 amount, float seconds) {
  addTween(tweens_, Kind::Punch, object, seconds, {}).amount = amount;
}

void TweenEngine::color(GameObject& object, Color to, float seconds, TweenOptions options) {
  addTween(tweens_, Kind::Color, object, seconds, options).toColor = to;
}

void TweenEngine::fade(GameObject& object, float alpha, float seconds, TweenOptions options) {
  addTween(tweens_, Kind::Fade, object, seconds, options).toAlpha = alpha;
}

void TweenEngine::value(GameObject& owner, float from, float to, float seconds, TweenOptions options,
                        std::function<void(float)> onUpdate, std::function<void()> onComplete) {
  TweenState& tw = addTween(tweens_, Kind::Value, owner, seconds, options);
  tw.fromValue = from;
  tw.toValue = to;
  tw.onUpdate = std::move(onUpdate);
  tw.onComplete = std::move(onComplete);
}

void TweenEngine::cancel(GameObject& object) {
  for (auto& tw : tweens_) {
    if (tw->done || tw->object != &object) continue;
    // A shake or punch that is stopped half-way puts the object back as it found it.
    if (tw->started && (tw->kind == Kind::Shake || tw->kind == Kind::Punch)) apply(*tw, 1, true);
    tw->done = true;
  }
}

int TweenEngine::activeCount() const {
  return static_cast<int>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& tw) { return tw->alive(); }));
}

void TweenEngine::update(float dt) {
  if (!(dt > 0)) {
    // A time scale of 0 holds every tween; only those whose object is gone are dropped.
    std::erase_if(tweens_, [](const auto& tw) { return !tw->alive(); });
    return;
  }
  // Tweens made by callbacks during this update wait for the next one.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count && i < tweens_.size(); ++i) {
    std::shared_ptr<Tween> tw = tweens_[i];
    if (!tw->alive()) {
      tw->done = true;
      continue;
    }
    tw->elapsed += dt;
    const double sinceStart = tw->elapsed - tw->options.delay;
    if (sinceStart < 0) continue;
    if (!tw->started) {
      tw->started = true;
      begin(*tw);
    }
    const bool last = tw->seconds <= 0 || sinceStart >= tw->seconds;
    const float fraction = last ? 1.0f : static_cast<float>(sinceStart / tw->seconds);
    apply(*tw, fraction, last);
    if (!last) continue;
    tw->done = true;
    if (tw->onComplete && tw->object) {
      auto done = std::move(tw->onComplete);
      done();
    }
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& tw) { return tw->done; }),
                tweens_.end());
}

void TweenEngine::clear() { tweens_.clear(); }

}  // namespace lr
