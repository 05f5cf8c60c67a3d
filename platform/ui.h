// Text and UI widgets: 3D text labels in the world, and the screen UI (texts, images, buttons)
// laid out in a reference resolution that is scaled to the window.
//
// The layout rule, the same for every screen from a small phone to a landscape tablet:
//   * A root Canvas spans the screen's safe area (Input::safeArea: the screen less its notch,
//     status bar and home bar), never the bare screen.
//   * One scale turns reference pixels into screen pixels for everything under the canvas. With
//     CanvasScale::Fit (the default) it is the smaller of safe width / reference width and safe
//     height / reference height, so the whole reference rectangle always fits: a phone narrower
//     than the reference matches its width, a tablet or a landscape screen its height. With
//     CanvasScale::Match it blends the two ratios geometrically by matchWidthOrHeight (0: width,
//     1: height), for a canvas whose content is known to fit that way.
//   * Each UI object has a UIRect: its anchor is a point of the parent's rectangle (0..1 on each
//     axis, (0, 0) the bottom left), and the object's transform localPosition (x, y) is the offset
//     of its pivot from that point, in reference pixels. An element anchored to a corner or an edge
//     therefore stays at that corner of the safe area, whatever the screen's shape; the room a
//     screen has beyond the reference rectangle opens up between the anchors.
//   * A UIRect with stretch set spans its parent's rectangle (a group that follows the safe
//     area's corners); one with fillScreen set covers the whole screen, safe area or not
//     (backdrops, dimmers).
// Tweens that move a UI object move it in reference pixels.
//
// A new screen (a panel, a pop-up) follows the rule by anchoring each element to the corner, edge
// or centre it belongs to and sizing it in reference pixels so that the reference rectangle holds
// it; the layout test then checks it on every screen of its matrix.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/math.h"
#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;
struct Texture;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };

// A text label in the 3D world (the in-run labels, floating overtake and checkpoint texts).
class TextMesh : public Component {
 public:
  std::string text;
  Color color = Color::white();
  int fontSize = 40;           // glyph resolution; the drawn size is fontSize * characterSize / 10 units
  float characterSize = 0.1f;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  bool bold = true;
  static void reflect(Reflect<TextMesh>& r);
};

enum class CanvasScale { Fit, Match };

// The root of a screen UI.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{720, 1280};
  int sortOrder = 0;  // canvases are drawn from low to high
  CanvasScale scaleMode = CanvasScale::Fit;
  float matchWidthOrHeight = 0;  // CanvasScale::Match only: 0 matches the width, 1 the height
  static void reflect(Reflect<Canvas>& r);
};

class UIRect : public Component {
 public:
  Vec2 anchor{0.5f, 0.5f};  // in the parent's rectangle, (0, 0) bottom left
  Vec2 pivot{0.5f, 0.5f};   // in this rectangle
  Vec2 size{100, 100};      // reference pixels
  bool stretch = false;     // spans the parent's rectangle; anchor, pivot, size and offset are unused
  bool fillScreen = false;  // covers the whole screen; anchor, pivot, size and offset are unused
  static void reflect(Reflect<UIRect>& r);
};

class UIText : public Component {
 public:
  std::string text;
  Color color = Color::white();
  int fontSize = 32;  // reference pixels
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  Color outlineColor{0, 0, 0, 0};  // alpha 0: no outline
  static void reflect(Reflect<UIText>& r);
};

// A picture or a plain coloured panel. Procedural textures are named ("roundedPanel", "pedalGas").
class UIImage : public Component {
 public:
  std::shared_ptr<Texture> texture;
  Color color = Color::white();
  float cornerRadius = 0;  // reference pixels, for plain panels
  // A shown image takes the taps that land on it; a hint drawn over buttons passes them on.
  bool raycastTarget = true;
  static void reflect(Reflect<UIImage>& r);
};

// What a button calls when it is clicked: a registered method of a component on an object,
// with a text argument.
struct ButtonBinding {
  ObjectRef target;
  std::string component;  // registered component type name
  std::string method;
  std::string argument;
};
void readField(class FieldSource& s, ButtonBinding& v);

// A screen button: a press and release inside its rectangle clicks it. Its image shows the
// pressed colour while it is held.
class UIButton : public Component {
 public:
  std::vector<ButtonBinding> onClick;
  bool interactable = true;
  Color pressedTint{0.8f, 0.8f, 0.8f, 1};
  // Calls every binding in order (also what a scripted tap on the button does).
  void click();
  bool isPressed() const { return pressed_; }
  static void reflect(Reflect<UIButton>& r);

  struct Internal;

 private:
  friend struct Internal;
  bool pressed_ = false;
};

// An on-screen button that reports itself to the virtual input while held ("Race", "Brake").
class VirtualButton : public Component {
 public:
  std::string buttonName;
  static void reflect(Reflect<VirtualButton>& r);
};

}  // namespace lr
