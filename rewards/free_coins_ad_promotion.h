// The free-cash panel (3D buttons): "WATCH" and "GETMORE" show a video that adds 1000 coins when
// watched to the end; "BACK" returns to the garage.
#pragma once

#include "menu_kit/menu_helpers.h"
#include "platform/object.h"
#include "platform/video_ads.h"

namespace lr {

template <class T>
class Reflect;
class Camera;

class freeCoinsADpromotion : public Component {
 public:
  ObjectRef carSelectionMenu;  // the garage panel, shown again by "BACK" (and after "GETMORE")
  ObjectRef NoVideo;           // no video could be shown
  ObjectRef WatchVideoBtn;
  ObjectRef VideoWathced;  // the video was watched and the cash added
  Ref<Camera> uiCamera;

  static constexpr int kReward = 1000;

  void onEnable() override;
  void onUpdate() override;

  static void reflect(Reflect<freeCoinsADpromotion>& r);

 private:
  void hitTest(Vec2 screenPosition);
  void showVideo();
  menu::FreshPanelGate fresh_;
};

}  // namespace lr
