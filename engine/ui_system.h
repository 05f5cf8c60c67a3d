// The screen UI: layout of Canvas / UIRect objects in reference pixels scaled to the screen, and
// the primary pointer's presses on UIButton and VirtualButton elements.
#pragma once

#include <string>

#include "core/math.h"
#include "platform/object.h"

namespace lr {

class World;
class Canvas;

// Where a root canvas lies on a screen and its scale (see the layout rule in platform/ui.h).
struct CanvasLayout {
  Rect area;        // the canvas's rectangle: the safe area, screen pixels, origin bottom left
  float scale = 1;  // screen pixels per reference pixel
};
CanvasLayout layoutCanvas(const Canvas& canvas, Rect safeArea);

class UISystem {
 public:
  explicit UISystem(World& world) : world_(world) {}
  // The element's rectangle on the screen in pixels (origin bottom left); false when the object
  // is not under an active Canvas.
  bool screenRect(GameObject& object, Rect& rect);
  // Scale from reference pixels to screen pixels of a canvas (the layout rule of platform/ui.h).
  float canvasScale(GameObject& canvasObject);
  // The topmost active UI element with a button (UIButton or VirtualButton) under a screen point.
  // What is drawn later lies on top (later canvases by sortOrder, later siblings, children over
  // their parents). An image (alpha above 0) drawn over a button covers it, as a pop-up panel
  // covers the screen behind it; a hit on a button's own child counts for the button. A button
  // that is not interactable takes the press and does nothing.
  GameObject* buttonAt(Vec2 point);
  // Runs the pointer for this frame: presses, releases, clicks and virtual buttons.
  void update();
  // Forgets the pressed element (scene load).
  void clear();

 private:
  void release();
  World& world_;
  ObjectRef pressed_;
  // The virtual button held by the pointer; kept by name so that it is released even when its
  // object is gone.
  std::string heldVirtual_;
};

}  // namespace lr
