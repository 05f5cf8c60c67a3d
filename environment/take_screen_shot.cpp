#include "environment/take_screen_shot.h"

#include "core/format.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/services.h"
#include "platform/settings.h"

namespace lr {

namespace {
constexpr int kShotWidth = 640;
constexpr int kShotHeight = 1136;
constexpr const char* kCounterKey = "number";
}  // namespace

void takeScreenShot::onUpdate() {
  Input& input = services().input();
  if (!input.getKeyDown(Key::G)) return;
  services().app().setResolution(kShotWidth, kShotHeight, false);
  // The size request takes effect at the end of the frame, so this is the size of the moment.
  resolution = FormatInt(input.screenWidth()) + "X" + FormatInt(input.screenHeight());
  SettingsStore& store = services().store();
  const int n = store.getInt(kCounterKey, 0);
  services().app().captureScreenshot("ScreenShot-" + resolution + "-" + FormatInt(n) + ".png");
  store.setInt(kCounterKey, SaturatingAdd(n, 1));
}

void takeScreenShot::reflect(Reflect<takeScreenShot>& r) {
  r.field("resolution", &takeScreenShot::resolution);
}

}  // namespace lr
