/*
 * Lays out UI elements on the screen and turns the primary pointer into presses and clicks. On a
 * press, update() asks buttonAt() for the element, which tests the screenRect() of what is drawn;
 * on a release over the same element, the button's bindings run. Between frames pressed_ and
 * heldVirtual_ carry the press, and release() undoes both. A virtual button is held as a named
 * button in the world's input state, so it stays down until it is switched off under that name.
 */
#include "engine/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/internal.h"
#include "engine/world.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace lr {

// Being nested in UIButton gives this struct the class's own access to pressed_; UISystem sets the
// flag through it.
struct UIButton::Internal {
  static void setPressed(UIButton& b, bool pressed) { b.pressed_ = pressed; }
};

void UIButton::click() {
  // A handler may change the list (or load a scene); the bindings of this click are fixed now.
  const std::vector<ButtonBinding> bindings = onClick;
  for (const ButtonBinding& b : bindings) {
    GameObject* target = b.target.get();
    // A binding that cannot be resolved is logged and skipped, so the ones after it still run.
    if (!target) {
      services().log().warning("button \"" + gameObject().name() + "\": the binding to " + b.method +
                               " has no target object");
      continue;
    }
    Component* receiver = nullptr;
    // The first component in the target's list that has the method receives the call; an empty
    // component name lets any type match.
    for (const auto& c : target->components()) {
      if (!b.component.empty() && c->typeName() != b.component) continue;
      if (c->hasMethod(b.method)) {
        receiver = c.get();
        break;
      }
    }
    if (!receiver) {
      services().log().warning("button \"" + gameObject().name() + "\": \"" + target->name() + "\" has no " +
                               (b.component.empty() ? std::string("component") : b.component) +
                               " with a method " + b.method);
      continue;
    }
    receiver->callMethod(b.method, b.argument);
  }
}

namespace {

bool isShown(const GameObject& o) {
  return GameObject::Internal::isLive(o) && !o.isDestroyed() && o.activeInHierarchy();
}

Canvas* activeCanvas(const GameObject& o) {
  auto* c = o.getComponent<Canvas>();
  return c && c->enabled() ? c : nullptr;
}

// A canvas with no canvas above it: its rectangle is the whole screen.
bool isRootCanvas(const GameObject& o) {
  if (!activeCanvas(o)) return false;
  // A canvas above counts even when disabled, which agrees with screenRect(): it takes the
  // outermost canvas and fails if that one is inactive.
  for (const Transform* t = o.transform().parent(); t; t = t->parent())
    if (t->gameObject().getComponent<Canvas>()) return false;
  return true;
}

UIButton* buttonOf(const GameObject& o) {
  auto* b = o.getComponent<UIButton>();
  return b && b->enabled() ? b : nullptr;
}

VirtualButton* virtualButtonOf(const GameObject& o) {
  auto* v = o.getComponent<VirtualButton>();
  return v && v->enabled() ? v : nullptr;
}

// Whether the pointer stops at this element: buttons and visible images do; texts do not.
bool catchesPointer(const GameObject& o) {
  if (buttonOf(o) || virtualButtonOf(o)) return true;
  auto* image = o.getComponent<UIImage>();
  return image && image->enabled() && image->raycastTarget && image->color.a > 0;
}

// Appends a parent before its children and siblings in order, so a later entry lies on top. A
// hidden object leaves out its whole subtree.
void drawOrder(GameObject& o, std::vector<GameObject*>& out) {
  if (!isShown(o)) return;
  out.push_back(&o);
  for (Transform* child : o.transform().children()) drawOrder(child->gameObject(), out);
}

}  // namespace

CanvasLayout layoutCanvas(const Canvas& canvas, Rect safeArea) {
  CanvasLayout out{safeArea, 1};
  const Vec2 ref = canvas.referenceResolution;
  // A zero, negative or NaN size keeps scale 1, as the divisions and logarithms below need
  // positive values.
  if (!(ref.x > 0) || !(ref.y > 0) || !(safeArea.width > 0) || !(safeArea.height > 0)) return out;
  const float byWidth = safeArea.width / ref.x, byHeight = safeArea.height / ref.y;
  if (canvas.scaleMode == CanvasScale::Match) {
    const float m = Clamp01(canvas.matchWidthOrHeight);
    // Blending the logarithms makes opposite ratios cancel: 2 by width and 0.5 by height at m =
    // 0.5 give 1, where a plain average would give 1.25.
    out.scale = std::exp((1 - m) * std::log(byWidth) + m * std::log(byHeight));
  } else {
    out.scale = std::min(byWidth, byHeight);
  }
  return out;
}

float UISystem::canvasScale(GameObject& canvasObject) {
  auto* canvas = canvasObject.getComponent<Canvas>();
  if (!canvas) return 1;
  return layoutCanvas(*canvas, world_.inputState().safeArea()).scale;
}

bool UISystem::screenRect(GameObject& object, Rect& rect) {
  std::vector<GameObject*> chain;  // the object, its parent, ... up to the scene root
  for (Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
  std::size_t root = chain.size();
  // Searching from the scene root down finds the outermost canvas; a nested canvas is then laid
  // out like any other element.
  for (std::size_t i = chain.size(); i-- > 0;)
    if (chain[i]->getComponent<Canvas>()) {
      root = i;
      break;
    }
  if (root == chain.size()) return false;
  GameObject& canvasObject = *chain[root];
  if (!activeCanvas(canvasObject) || !isShown(canvasObject)) return false;

  const auto& input = world_.inputState();
  const Rect screen{0, 0, static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
  const CanvasLayout layout = layoutCanvas(*canvasObject.getComponent<Canvas>(), input.safeArea());
  Rect r = layout.area;
  const float scale = layout.scale;
  // Screen pixels per reference pixel, grown by the scales of the elements on the way down.
  Vec2 unit{scale, scale};
  for (std::size_t i = root; i-- > 0;) {
    GameObject& e = *chain[i];
    const auto* ui = e.getComponent<UIRect>();
    // Such an element takes the whole screen or its parent's rectangle, ignoring its position and
    // size, but its scale still reaches its children.
    if (ui && (ui->fillScreen || ui->stretch)) {
      if (ui->fillScreen) r = screen;
      unit = {unit.x * e.transform().localScale().x, unit.y * e.transform().localScale().y};
      continue;
    }
    const Vec3 local = e.transform().localPosition();
    const Vec3 localScale = e.transform().localScale();
    const Vec2 anchor = ui ? ui->anchor : Vec2{0.5f, 0.5f};
    const Vec2 pivot = ui ? ui->pivot : Vec2{0.5f, 0.5f};
    // An object without a UIRect spans its parent's rectangle.
    const Vec2 size =
        ui ? ui->size : Vec2{unit.x != 0 ? r.width / unit.x : 0, unit.y != 0 ? r.height / unit.y : 0};
    // The offset uses the parent's unit, before this element's own scale is applied. With a parent
    // 800 wide at x 0, unit 2, centred anchor and pivot, local x 10, size 100 and scale 1.5, the
    // pivot is at 420, the width is 300 and the left edge is at 270.
    const Vec2 pivotPoint{r.x + anchor.x * r.width + local.x * unit.x,
                          r.y + anchor.y * r.height + local.y * unit.y};
    unit = {unit.x * localScale.x, unit.y * localScale.y};
    const float w = size.x * unit.x, h = size.y * unit.y;
    r = {pivotPoint.x - pivot.x * w, pivotPoint.y - pivot.y * h, w, h};
    // A negative scale mirrors the rectangle; x 100 with width -40 becomes x 60 with width 40, the
    // same area with a positive size.
    if (r.width < 0) r = {r.x + r.width, r.y, -r.width, r.height};
    if (r.height < 0) r = {r.x, r.y + r.height, r.width, -r.height};
  }
  rect = r;
  return true;
}

GameObject* UISystem::buttonAt(Vec2 point) {
  std::vector<GameObject*> canvases;
  for (const auto& o : world_.objects())
    if (isShown(*o) && isRootCanvas(*o)) canvases.push_back(o.get());
  // The stable sort keeps canvases of equal sortOrder in the order of the world's object list.
  std::stable_sort(canvases.begin(), canvases.end(), [](GameObject* a, GameObject* b) {
    return a->getComponent<Canvas>()->sortOrder < b->getComponent<Canvas>()->sortOrder;
  });
  GameObject* top = nullptr;
  for (GameObject* canvas : canvases) {
    std::vector<GameObject*> order;
    drawOrder(*canvas, order);
    for (GameObject* e : order) {
      if (!catchesPointer(*e)) continue;
      Rect r;
      // Later hits overwrite earlier ones, so the last one drawn remains.
      if (screenRect(*e, r) && r.contains(point)) top = e;
    }
  }
  // The press belongs to the nearest button at or above the element it landed on.
  for (GameObject* e = top; e;
       e = e->transform().parent() ? &e->transform().parent()->gameObject() : nullptr) {
    if (virtualButtonOf(*e)) return e;
    // A button that is not interactable ends the climb, so no button further up receives the
    // press.
    if (UIButton* b = buttonOf(*e)) return b->interactable ? e : nullptr;
  }
  return nullptr;
}

void UISystem::release() {
  if (!heldVirtual_.empty()) world_.inputState().setButton(heldVirtual_, false);
  heldVirtual_.clear();
  // Reads the component directly, not through buttonOf(), so that a button disabled while held
  // also loses its pressed look.
  if (pressed_)
    if (UIButton* b = pressed_->getComponent<UIButton>()) UIButton::Internal::setPressed(*b, false);
  pressed_ = nullptr;
}

void UISystem::update() {
  InputState& input = world_.inputState();
  const Vec2 pointer = input.mousePosition();

  if (input.getMouseButtonDown(0)) {
    // Lets go of an earlier press whose release was not handled, before the new one overwrites its
    // state.
    release();
    GameObject* hit = buttonAt(pointer);
    if (!hit) return;
    pressed_ = hit;
    if (VirtualButton* v = virtualButtonOf(*hit); v && !v->buttonName.empty()) {
      heldVirtual_ = v->buttonName;
      input.setButton(heldVirtual_, true);
      world_.events().record("button", hit->name(), {{"virtual", v->buttonName}});
    }
    if (UIButton* b = buttonOf(*hit); b && b->interactable) UIButton::Internal::setPressed(*b, true);
    return;
  }

  // Is the pressed element still there, shown and under the pointer?
  Rect r;
  // Recomputed every frame, because the element may move, hide or vanish while it is held.
  const bool over = pressed_ && isShown(*pressed_) && screenRect(*pressed_, r) && r.contains(pointer);

  if (input.getMouseButton(0)) {
    if (!pressed_) {
      release();
      return;
    }
    // A pedal lets go when the finger slides off it or it disappears.
    if (!over && !heldVirtual_.empty()) {
      // With the name cleared, sliding back onto the pedal does not press it again; that takes a
      // new press.
      input.setButton(heldVirtual_, false);
      heldVirtual_.clear();
    }
    // A held button looks pressed only while the pointer is over it.
    if (UIButton* b = pressed_->getComponent<UIButton>())
      UIButton::Internal::setPressed(*b, over && b->interactable);
    return;
  }

  // Released (or the press was lost): a click when it ends over the button that was pressed.
  GameObject* clicked = nullptr;
  if (input.getMouseButtonUp(0) && over)
    if (UIButton* b = buttonOf(*pressed_); b && b->interactable) clicked = pressed_.get();
  // The press is cleared before click() runs, so a handler that leads to clear() finds nothing
  // held; clicked keeps the element because release() empties pressed_.
  release();
  if (clicked) {
    world_.events().record("button", clicked->name());
    if (UIButton* b = buttonOf(*clicked)) b->click();
  }
}

void UISystem::clear() { release(); }

}  // namespace lr
