// Rendering data the game reads and writes: materials, renderers with material lists, trails,
// particles, cameras, lights and the sky of a scene. The front end draws what these hold; the
// headless engine keeps them as data. Models are low-poly and made of parametric parts.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"
#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

// A texture known by name. Procedural textures ("road", "buttonNormal", ...) are made by the
// front end from their name and parameters; pixels may also be given directly (RGBA8).
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  Color tint = Color::white();  // a procedural texture's main colour
};

class Material {
 public:
  Material() = default;
  explicit Material(std::string name, Color color = Color::white()) : name_(std::move(name)), color_(color) {}

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
  void setMainTexture(std::shared_ptr<Texture> t) { mainTexture_ = std::move(t); }
  // Texture offset of a texture property ("_MainTex"), in texture repeats.
  Vec2 textureOffset(const std::string& property = "_MainTex") const;
  void setTextureOffset(const std::string& property, Vec2 offset) { offsets_[property] = offset; }
  float getFloat(const std::string& property, float fallback = 0) const;
  void setFloat(const std::string& property, float value) { floats_[property] = value; }
  const std::map<std::string, float>& floats() const { return floats_; }
  // Emissive materials are drawn unlit (lamps, lights, flames).
  bool emissive = false;
  // Shininess of the paint, 0 (matt) to 1 (glossy).
  float gloss = 0.3f;

  std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }

 private:
  std::string name_;
  Color color_ = Color::white();
  std::shared_ptr<Texture> mainTexture_;
  std::map<std::string, Vec2> offsets_;
  std::map<std::string, float> floats_;
};

using MaterialRef = std::shared_ptr<Material>;

// One parametric part of a model, in the object's own axes.
struct MeshPart {
  enum class Shape {
    Box,        // size = full extents
    Wedge,      // a box whose top face is shrunk by `taper` (0..1) along z towards the back
    Cylinder,   // axis along x (wheels); size.x = width, size.y = size.z = diameter
    CylinderY,  // axis along y (poles, towers)
    Sphere,
    Cone,  // axis along y, base at the bottom
    Plane  // horizontal quad, size.x by size.z
  };
  Shape shape = Shape::Box;
  Vec3 center{};
  Vec3 size{1, 1, 1};
  Vec3 rotation{};     // (pitch, yaw, roll) degrees
  int material = 0;    // index into the renderer's material list
  float taper = 0.3f;  // Wedge only
  int segments = 12;   // round shapes
  Vec2 uvScale{1, 1};  // texture repeats across the part
};

class Renderer final : public Component {
 public:
  std::vector<MeshPart> parts;
  bool castShadow = false;  // a soft blob shadow on the ground below (cars)
  int sortOrder = 0;        // among transparent and overlay renderers

  // The shared materials, in slot order.
  const std::vector<MaterialRef>& sharedMaterials() const { return materials_; }
  // A copy of the material list; change it and give it back with setMaterials.
  std::vector<MaterialRef> materials() const { return materials_; }
  void setMaterials(std::vector<MaterialRef> materials) {
    // A new first material is shared again until material() makes the renderer's own copy.
    if (materials.empty() || materials_.empty() || materials.front() != materials_.front())
      ownsFirst_ = false;
    materials_ = std::move(materials);
  }
  // The renderer's own copy of its first material, made on first use so that changing it does not
  // change other renderers that share the material. nullptr when the list is empty.
  Material* material();
  void setMaterial(MaterialRef m);

  static void reflect(Reflect<Renderer>& r);

 private:
  std::vector<MaterialRef> materials_;
  bool ownsFirst_ = false;
};

// Leaves a ribbon along the path of its object while the object is active; hiding the object
// ends the ribbon, showing it starts a new one.
class TrailRenderer : public Component {
 public:
  float time = 0.6f;    // seconds a point lives
  float width = 0.22f;  // units
  Color color{0.08f, 0.08f, 0.08f, 0.85f};
  static void reflect(Reflect<TrailRenderer>& r);
};

// Emits small quads while its object is active (flames, sparks, dust).
class ParticleSystem : public Component {
 public:
  float rate = 60;         // particles per second
  float lifetime = 0.35f;  // seconds
  float speed = 3;         // units per second along the object's -z (backwards)
  float spread = 0.4f;     // sideways speed
  float size = 0.25f;
  Color startColor{1, 0.85f, 0.3f, 1};
  Color endColor{1, 0.2f, 0.05f, 0};
  static void reflect(Reflect<ParticleSystem>& r);
};

// The edges of a camera's view on a screen: tangents of the angles from its forward axis to the
// screen's left, right, bottom and top edges (left and bottom below 0 for a centred view).
struct CameraView {
  float left = -1, right = 1, bottom = -1, top = 1;
  // The direction (view space, unit distance ahead) through a screen pixel.
  Vec2 tangentsAt(Vec2 point, Vec2 screenSize) const;
};

// A perspective camera looking along its object's forward axis. The main camera carries the tag
// "MainCamera". Pitch is its object's rotation.
//
// A camera with a referenceResolution draws a board of 3D buttons and follows the screen UI's
// layout rule (platform/ui.h, CanvasScale::Fit): the view that fieldOfView gives on a screen of
// that size is fitted whole into the screen's safe area, centred on it, at the scale a canvas of
// the same reference resolution has there. What lies outside that view shows in the room around
// it. Without one, fieldOfView spans the screen's height, centred on the screen.
class Camera final : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  int depth = 0;  // cameras are drawn from low to high depth
  bool clearDepthOnly = false;
  Vec2 referenceResolution{0, 0};  // pixels; (0, 0): none
  // The view on a screen of that size (pixels) with that safe area.
  CameraView view(Vec2 screenSize, Rect safeArea) const;
  // The ray through a screen point (pixels, origin bottom left).
  void screenPointToRay(Vec2 point, Vec2 screenSize, Rect safeArea, Vec3& origin, Vec3& direction) const;
  // The same on a screen without insets.
  void screenPointToRay(Vec2 point, Vec2 screenSize, Vec3& origin, Vec3& direction) const;
  static void reflect(Reflect<Camera>& r);
};

// Keeps a 3D panel that hangs in front of its parent's camera (the results shown as 3D labels)
// whole inside the screen's safe area: on a screen narrower or shorter than the one it was placed
// for, it moves back along the view until `size` fits, and it follows the safe area's centre.
// Its placed local position is the one at `distance`.
class ViewFit : public Component {
 public:
  Vec2 size{1, 1};       // units: the panel's width and height
  float margin = 0.04f;  // units kept clear around it
  void onStart() override;
  void onLateUpdate() override;
  static void reflect(Reflect<ViewFit>& r);

 private:
  Vec3 placed_{};
  bool started_ = false;
};

// The scene's sun: a directional light along its object's forward axis.
class Light : public Component {
 public:
  Color color{1, 0.97f, 0.9f, 1};
  float intensity = 1;
  static void reflect(Reflect<Light>& r);
};

// The look of a scene as plain values: sky gradient, fog and ambient light.
struct SkySettings {
  Color top{0.25f, 0.5f, 0.9f, 1};
  Color horizon{0.75f, 0.85f, 0.95f, 1};
  Color ground{0.35f, 0.45f, 0.3f, 1};
  Color fogColor{0.75f, 0.85f, 0.95f, 1};
  float fogStart = 120;
  float fogEnd = 420;
  Color ambient{0.45f, 0.45f, 0.5f, 1};
  // Distant mountains drawn on the horizon: 0 none, 1 rolling hills, 2 dunes, 3 steep peaks.
  int horizonStyle = 1;
  Color horizonColor{0.45f, 0.55f, 0.45f, 1};
};

// The look of a scene, set in its data. One per scene; a scene without one gets the defaults.
class Sky : public Component, public SkySettings {
 public:
  static void reflect(Reflect<Sky>& r);
};

}  // namespace lr
