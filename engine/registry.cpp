/*
 * Keeps the process-wide tables through which data files name component classes and their fields,
 * and fills them for the built-in components. The first call of global() makes the registry and
 * adds the engine's classes; a class describes itself in reflect(), pairing a key of the data with
 * a member pointer or a small reader function. When content is loaded, a field's reader is handed
 * a FieldSource, a view of one value of the data, and the readField overloads here turn it into
 * vectors, colours or button bindings. Tables are looked up by name or by C++ type.
 */
#include <charconv>
#include <cstdlib>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace lr {

namespace {
void registerEngineComponents(ComponentRegistry& r);
}

// C++ runs the initialiser of a local static once, even if threads race to get here, so no caller
// sees a registry that is still being filled. The object is never deleted, so components destroyed
// late in shutdown can still use their tables.
ComponentRegistry& ComponentRegistry::global() {
  static ComponentRegistry* registry = [] {
    auto* r = new ComponentRegistry();
    // The registry is passed in because a call of global() from here would enter the initialiser
    // that is still running.
    registerEngineComponents(*r);
    return r;
  }();
  return *registry;
}

void ComponentRegistry::insert(std::unique_ptr<ComponentType> type) {
  // Live components point at their class's table, so a table is never freed while the process
  // runs: registering the same class again (every game session registers the game's classes)
  // keeps the table there is, and a name given to another class retires the old table.
  if (auto it = byName_.find(type->name); it != byName_.end()) {
    // The same class under the same name: the new table is dropped with `type`, and pointers to
    // the first one stay good.
    if (it->second->cppType == type->cppType) return;
    // Moving the unique_ptr leaves the table at its address. The old class also keeps its byType_
    // entry, so it can still be found by C++ type though no longer by this name.
    retired_.push_back(std::move(it->second));
    byName_.erase(it);
  }
  const ComponentType* raw = type.get();
  byType_[type->cppType] = raw;
  // std::move() is just a cast here; ownership passes inside the assignment, after type->name has
  // been read as the key.
  byName_[type->name] = std::move(type);
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::find(const std::type_info& type) const {
  auto it = byType_.find(std::type_index(type));
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::names() const {
  std::vector<std::string> out;
  for (auto& [name, type] : byName_) out.push_back(name);
  return out;
}

// strtof() needs a terminating zero, which a string_view does not promise, hence the copy. The
// longest numeric start counts: "2.5x" gives 2.5. If nothing could be read, `end` stays at the
// beginning and the result is 0.
float parseFloatArgument(std::string_view text) {
  std::string s(text);
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  return end == s.c_str() ? 0.0f : v;
}

// from_chars() leaves v alone when it fails, so text that does not start with a number, or a
// number too large for int, gives 0. It skips no blanks and takes no plus sign: "12abc" gives 12
// and "-3" gives -3, but " 5" and "+5" give 0.
int parseIntArgument(std::string_view text) {
  int v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// ---- field readers of the shared value types ----

static float number(FieldSource& s, std::size_t i) { return static_cast<float>(s.element(i).readNumber()); }

// The length is checked before elements are fetched, and v is assigned after both numbers have
// been read, so a value that makes this throw leaves v as it was.
void readField(FieldSource& s, Vec2& v) {
  if (s.arraySize() != 2) s.fail("expected [x, y]");
  v = {number(s, 0), number(s, 1)};
}

void readField(FieldSource& s, Vec3& v) {
  if (s.arraySize() != 3) s.fail("expected [x, y, z]");
  v = {number(s, 0), number(s, 1), number(s, 2)};
}

static int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes hex text or a list of numbers. An absent alpha means 1, opaque, in both forms.
void readField(FieldSource& s, Color& v) {
  if (s.isString()) {
    std::string t = s.readString();
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#')
      s.fail("expected \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + t + "\"");
    // Index 0 holds the '#', so the digits for channel i / 2 are at i + 1 and i + 2. For
    // "#FF8000", i = 0 reads FF, 255 / 255 = 1; i = 2 reads 80, 128 / 255, about 0.502; i = 4
    // reads 00 and, as 4 + 3 reaches the length 7, ends the loop with alpha still 1.
    float ch[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i + 1 < t.size(); i += 2) {
      int hi = hexDigit(t[i + 1]), lo = i + 2 < t.size() ? hexDigit(t[i + 2]) : -1;
      if (hi < 0 || lo < 0) s.fail("bad colour \"" + t + "\"");
      ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
      if (i + 3 >= t.size()) break;
    }
    v = {ch[0], ch[1], ch[2], ch[3]};
    return;
  }
  std::size_t n = s.arraySize();
  if (n != 3 && n != 4) s.fail("expected [r, g, b] or [r, g, b, a]");
  v = {number(s, 0), number(s, 1), number(s, 2), n == 4 ? number(s, 3) : 1.0f};
}

void readField(FieldSource& s, Color32& v) {
  if (s.arraySize() != 4) s.fail("expected [r, g, b, a] with 0..255 channels");
  auto ch = [&](std::size_t i) {
    double d = s.element(i).readNumber();
    // This has to come before the cast, because converting a double that does not fit uint8_t is
    // undefined. The cast then drops the fraction: 254.9 becomes 254, while 255.5 has already
    // failed.
    if (d < 0 || d > 255) s.fail("channel out of 0..255");
    return static_cast<std::uint8_t>(d);
  };
  v = {ch(0), ch(1), ch(2), ch(3)};
}

static void readMeshPart(FieldSource& s, MeshPart& p) {
  if (FieldSource* m = s.member("shape"))
    readEnumField(*m, p.shape,
                  {{"Box", MeshPart::Shape::Box},
                   {"Wedge", MeshPart::Shape::Wedge},
                   {"Cylinder", MeshPart::Shape::Cylinder},
                   {"CylinderY", MeshPart::Shape::CylinderY},
                   {"Sphere", MeshPart::Shape::Sphere},
                   {"Cone", MeshPart::Shape::Cone},
                   {"Plane", MeshPart::Shape::Plane}});
  if (FieldSource* m = s.member("center")) readField(*m, p.center);
  if (FieldSource* m = s.member("size")) readField(*m, p.size);
  if (FieldSource* m = s.member("rotation")) readField(*m, p.rotation);
  if (FieldSource* m = s.member("material")) readField(*m, p.material);
  if (FieldSource* m = s.member("taper")) readField(*m, p.taper);
  if (FieldSource* m = s.member("segments")) readField(*m, p.segments);
  if (FieldSource* m = s.member("uvScale")) readField(*m, p.uvScale);
}

// Only "method" is required. The other keys may be left out, and the binding then keeps what it
// held.
void readField(FieldSource& s, ButtonBinding& b) {
  if (FieldSource* m = s.member("target")) readField(*m, b.target);
  if (FieldSource* m = s.member("component")) b.component = m->readString();
  if (FieldSource* m = s.member("method"))
    b.method = m->readString();
  else
    s.fail("a button binding needs a \"method\"");
  if (FieldSource* m = s.member("argument")) b.argument = m->readString();
}

static void readAnchor(FieldSource& s, TextAnchor& a) {
  readEnumField(s, a,
                {{"UpperLeft", TextAnchor::UpperLeft},
                 {"UpperCenter", TextAnchor::UpperCenter},
                 {"UpperRight", TextAnchor::UpperRight},
                 {"MiddleLeft", TextAnchor::MiddleLeft},
                 {"MiddleCenter", TextAnchor::MiddleCenter},
                 {"MiddleRight", TextAnchor::MiddleRight},
                 {"LowerLeft", TextAnchor::LowerLeft},
                 {"LowerCenter", TextAnchor::LowerCenter},
                 {"LowerRight", TextAnchor::LowerRight}});
}

static unsigned freezeByName(FieldSource& s, const std::string& name) {
  static const std::pair<const char*, unsigned> names[] = {
      {"FreezeNone", FreezeNone},           {"FreezePositionX", FreezePositionX},
      {"FreezePositionY", FreezePositionY}, {"FreezePositionZ", FreezePositionZ},
      {"FreezeRotationX", FreezeRotationX}, {"FreezeRotationY", FreezeRotationY},
      {"FreezeRotationZ", FreezeRotationZ}, {"FreezePosition", FreezePosition},
      {"FreezeRotation", FreezeRotation},   {"FreezeAll", FreezeAll}};
  for (auto& [n, v] : names)
    if (name == n) return v;
  s.fail("unknown constraint \"" + name + "\"");
  return 0;  // not reached: fail() throws
}

// ---- the built-in components' tables ----

void RigidBody::reflect(Reflect<RigidBody>& r) {
  r.field("constraints", std::function<void(RigidBody&, FieldSource&)>([](RigidBody& b, FieldSource& s) {
            if (s.isString()) {
              b.setConstraints(freezeByName(s, s.readString()));
            } else if (!s.isNull() && s.arraySize() > 0) {
              // The values of a list are joined with OR, so a repeated name changes nothing and
              // the order is free. setConstraints() is called once with the full set, not once per
              // name.
              unsigned f = 0;
              for (std::size_t i = 0; i < s.arraySize(); ++i)
                f |= freezeByName(s.element(i), s.element(i).readString());
              b.setConstraints(f);
            } else {
              b.setConstraints(static_cast<unsigned>(s.readNumber()));
            }
          }));
  r.field("velocity", std::function<void(RigidBody&, FieldSource&)>([](RigidBody& b, FieldSource& s) {
            Vec3 v;
            readField(s, v);
            b.setVelocity(v);
          }));
}

// The keys named in a reflect() are the ones data may use: the loader's resolveFields() throws on
// a key it cannot find in the table. Content depends on the strings, so a member can be renamed
// but its key cannot.
void BoxCollider::reflect(Reflect<BoxCollider>& r) {
  r.field("center", &BoxCollider::center)
      .field("size", &BoxCollider::size)
      .field("isTrigger", &BoxCollider::isTrigger);
}

void Renderer::reflect(Reflect<Renderer>& r) {
  r.field("parts", std::function<void(Renderer&, FieldSource&)>([](Renderer& rd, FieldSource& s) {
            // The list replaces the parts, it does not add to them. When a template's user sets
            // "parts", the full list has to be given.
            rd.parts.clear();
            for (std::size_t i = 0; i < s.arraySize(); ++i) {
              // A fresh part for each element, so that a key left out falls back to the default
              // and not to the previous part's value.
              MeshPart p;
              readMeshPart(s.element(i), p);
              rd.parts.push_back(p);
            }
          }));
  r.field("materials", std::function<void(Renderer&, FieldSource&)>([](Renderer& rd, FieldSource& s) {
            std::vector<MaterialRef> list;
            readField(s, list);
            rd.setMaterials(std::move(list));
          }));
  r.field("castShadow", &Renderer::castShadow).field("sortOrder", &Renderer::sortOrder);
}

void TrailRenderer::reflect(Reflect<TrailRenderer>& r) {
  r.field("time", &TrailRenderer::time)
      .field("width", &TrailRenderer::width)
      .field("color", &TrailRenderer::color);
}

void ParticleSystem::reflect(Reflect<ParticleSystem>& r) {
  r.field("rate", &ParticleSystem::rate)
      .field("lifetime", &ParticleSystem::lifetime)
      .field("speed", &ParticleSystem::speed)
      .field("spread", &ParticleSystem::spread)
      .field("size", &ParticleSystem::size)
      .field("startColor", &ParticleSystem::startColor)
      .field("endColor", &ParticleSystem::endColor);
}

// A referenceResolution with both sides above 0 switches view() and screenPointToRay() from a
// plain vertical field of view to fitting that area into the safe area.
void Camera::reflect(Reflect<Camera>& r) {
  r.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("depth", &Camera::depth)
      .field("clearDepthOnly", &Camera::clearDepthOnly)
      .field("referenceResolution", &Camera::referenceResolution);
}

void ViewFit::reflect(Reflect<ViewFit>& r) {
  r.field("size", &ViewFit::size).field("margin", &ViewFit::margin);
}

void Light::reflect(Reflect<Light>& r) {
  r.field("color", &Light::color).field("intensity", &Light::intensity);
}

// Sky's values live in its SkySettings base; a base member is a member of Sky too.
template <class F>
static F Sky::*skyField(F SkySettings::*member) {
  // The return type makes the compiler convert the pointer. Passing &SkySettings::top straight on
  // would hand over a pointer to a member of SkySettings, and even &Sky::top has that type, since
  // C++ names the class that declares the member.
  return member;
}

void Sky::reflect(Reflect<Sky>& r) {
  r.field("top", skyField(&SkySettings::top))
      .field("horizon", skyField(&SkySettings::horizon))
      .field("ground", skyField(&SkySettings::ground))
      .field("fogColor", skyField(&SkySettings::fogColor))
      .field("fogStart", skyField(&SkySettings::fogStart))
      .field("fogEnd", skyField(&SkySettings::fogEnd))
      .field("ambient", skyField(&SkySettings::ambient))
      .field("horizonStyle", skyField(&SkySettings::horizonStyle))
      .field("horizonColor", skyField(&SkySettings::horizonColor));
}

void TextMesh::reflect(Reflect<TextMesh>& r) {
  r.field("text", &TextMesh::text)
      .field("color", &TextMesh::color)
      .field("fontSize", &TextMesh::fontSize)
      .field("characterSize", &TextMesh::characterSize)
      .field("bold", &TextMesh::bold)
      .field("anchor", std::function<void(TextMesh&, FieldSource&)>(
                           [](TextMesh& t, FieldSource& s) { readAnchor(s, t.anchor); }));
}

void Canvas::reflect(Reflect<Canvas>& r) {
  r.field("referenceResolution", &Canvas::referenceResolution)
      .field("sortOrder", &Canvas::sortOrder)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("scaleMode", std::function<void(Canvas&, FieldSource&)>([](Canvas& c, FieldSource& s) {
               readEnumField(s, c.scaleMode, {{"Fit", CanvasScale::Fit}, {"Match", CanvasScale::Match}});
             }));
}

void UIRect::reflect(Reflect<UIRect>& r) {
  r.field("anchor", &UIRect::anchor)
      .field("pivot", &UIRect::pivot)
      .field("size", &UIRect::size)
      .field("stretch", &UIRect::stretch)
      .field("fillScreen", &UIRect::fillScreen);
}

void UIText::reflect(Reflect<UIText>& r) {
  r.field("text", &UIText::text)
      .field("color", &UIText::color)
      .field("fontSize", &UIText::fontSize)
      .field("bold", &UIText::bold)
      .field("outlineColor", &UIText::outlineColor)
      .field("alignment", std::function<void(UIText&, FieldSource&)>(
                              [](UIText& t, FieldSource& s) { readAnchor(s, t.alignment); }));
}

void UIImage::reflect(Reflect<UIImage>& r) {
  r.field("texture", &UIImage::texture)
      .field("color", &UIImage::color)
      .field("cornerRadius", &UIImage::cornerRadius)
      .field("raycastTarget", &UIImage::raycastTarget);
}

void UIButton::reflect(Reflect<UIButton>& r) {
  r.field("onClick", &UIButton::onClick)
      .field("interactable", &UIButton::interactable)
      .field("pressedTint", &UIButton::pressedTint);
  r.method("click", &UIButton::click);
}

void VirtualButton::reflect(Reflect<VirtualButton>& r) { r.field("buttonName", &VirtualButton::buttonName); }

void AudioSource::reflect(Reflect<AudioSource>& r) {
  r.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("mute", &AudioSource::mute)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake);
}

// Animator lists no fields of its own, but is registered all the same so that data can attach one
// by its type name.
void Animator::reflect(Reflect<Animator>&) {}

namespace {
// These names are what a component's "type" in the data is matched against; a name that was not
// registered makes the loader throw "unknown component type". They must differ, as insert()
// retires the earlier table of a repeated name.
void registerEngineComponents(ComponentRegistry& r) {
  r.add<RigidBody>("RigidBody");
  r.add<BoxCollider>("BoxCollider");
  r.add<Renderer>("Renderer");
  r.add<TrailRenderer>("TrailRenderer");
  r.add<ParticleSystem>("ParticleSystem");
  r.add<Camera>("Camera");
  r.add<ViewFit>("ViewFit");
  r.add<Light>("Light");
  r.add<Sky>("Sky");
  r.add<TextMesh>("TextMesh");
  r.add<Canvas>("Canvas");
  r.add<UIRect>("UIRect");
  r.add<UIText>("UIText");
  r.add<UIImage>("UIImage");
  r.add<UIButton>("UIButton");
  r.add<VirtualButton>("VirtualButton");
  r.add<AudioSource>("AudioSource");
  r.add<Animator>("Animator");
}
}  // namespace

}  // namespace lr
