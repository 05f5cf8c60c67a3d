// The Back key on the garage and level panels: garage -> main panel, level panel -> garage.
// Ignored while the purchase pop-up is open; Back on the main panel belongs to the main menu.
#pragma once

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class MenuBackButonHandler : public Component {
 public:
  ObjectRef buyPopUpObj;
  ObjectRef menuObj;
  ObjectRef levelSelectObj;
  ObjectRef carSelectObj;

  void onStart() override;
  void onUpdate() override;
  static void reflect(Reflect<MenuBackButonHandler>& r);
};

}  // namespace lr
