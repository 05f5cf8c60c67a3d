/*
 * Compares the store's failure flag with the object held in notice_ and changes the scene only
 * when they disagree, by building a canvas root with one text child or by destroying that root.
 */
#include "engine/save_notice.h"

#include "engine/world.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace lr {

void SaveNotice::update(World& world) {
  const bool failing = world.store().isSaveFailing();
  GameObject* shown = notice_.get();
  if (!failing) {
    if (shown) world.destroy(*shown);
    // Cleared here as well, so isShown() is false at once and a later failure builds a new notice.
    notice_ = ObjectRef();
    return;
  }
  if (shown) return;  // a scene load took the last one with it: make it again
  GameObject& root = world.createObject(kObjectName);
  auto& canvas = root.addComponent<Canvas>();
  canvas.sortOrder = 1000;  // above every scene's own UI
  GameObject& line = world.createObject(kTextObjectName);
  line.transform().setParent(&root.transform(), false);
  line.transform().setLocalPosition({0, -12, 0});
  auto& rect = line.addComponent<UIRect>();
  rect.anchor = {0.5f, 1};
  rect.pivot = {0.5f, 1};
  rect.size = {640, 40};
  auto& text = line.addComponent<UIText>();
  text.text = kText;
  text.fontSize = 24;
  text.color = Color{1, 0.85f, 0.3f, 1};
  text.outlineColor = Color{0, 0, 0, 0.8f};
  notice_ = root;
}

}  // namespace lr
