// Module.lanerushState() of the browser build (frontend/web_page.h): a read-only view of the
// running game as JSON for the page's own tests (tests/web). It lives in app/ because it reports
// the run's figures (app/run_figures.h), and the front end sits below the app.
#ifdef __EMSCRIPTEN__

#include "app/web_state.h"

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "app/autopilot.h"
#include "app/run_figures.h"
#include "app/summary.h"
#include "engine/services_impl.h"
#include "engine/world.h"
#include "frontend/renderer.h"
#include "frontend/web_page.h"
#include "platform/input.h"
#include "platform/replays.h"
#include "platform/scene.h"
#include "platform/settings.h"

namespace lr {
namespace {
const Autopilot* adviser = nullptr;  // showAdviceInWebState
}  // namespace

void showAdviceInWebState(const Autopilot* driver) { adviser = driver; }

}  // namespace lr

extern "C" {

// The running game as JSON; the text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* lr_web_state(void* worldPointer) {
  static std::string text;
  lr::World& world = *static_cast<lr::World*>(worldPointer);
  const lr::RunFigures figures = lr::readRunFigures();
  const lr::Input& input = world.input();
  nlohmann::json state = {
      {"scene", world.activeSceneName()},
      {"sceneIndex", world.activeSceneIndex()},
      {"gameTime", std::as_const(world).time()},
      {"realTime", world.unscaledTime()},
      {"frame", world.frameCount()},
      {"timeScale", world.timeScale()},
      {"actualSpeed", figures.actualSpeed},
      {"isDoubleSpeed", figures.isDoubleSpeed},
      {"x", figures.position.x},
      {"z", figures.position.z},
      {"hasCrashed", figures.hasCrashed},
      {"totalCash", figures.totalCash},
      {"distTraveled", figures.distTraveled},
      {"distanceTravelled", figures.distanceTravelled},
      {"finalScore", figures.finalScore},
      {"replaying", world.replays().isPlaying()},
      {"totalCoins", world.store().getInt(lr::kTotalCoinsKey, 0)},
      {"tilt", input.acceleration().x},
      {"touchCount", input.touchCount()},
      {"touchSteering", world.inputState().steering().touch},
      {"phoneOrTablet", input.isPhoneOrTablet()},
      {"screenWidth", input.screenWidth()},
      {"screenHeight", input.screenHeight()},
      {"safeArea", {input.safeArea().x, input.safeArea().y, input.safeArea().width, input.safeArea().height}},
      {"interrupted", world.desktopApp().isInterrupted()},
      {"sceneScale", lr::shownBrowserRenderer() ? lr::shownBrowserRenderer()->stats().sceneScale : 1.0f},
      {"pageDensity", lr::browserCanvasDensity()},
      {"contextLost", lr::shownBrowserRenderer() && lr::shownBrowserRenderer()->isContextLost()},
  };
  // --advise touch: the pedal and the steer zone the built-in driver would hold (-1 the brake or the
  // left zone, 1 the accelerator or the right zone, 0 neither); null without a car to drive or
  // without --advise.
  const std::optional<lr::TouchAdvice> advice = lr::adviser ? lr::adviser->touchAdvice() : std::nullopt;
  if (advice)
    state["advice"] = {{"pedal", advice->pedal}, {"zone", advice->zone}};
  else
    state["advice"] = nullptr;
  // The player's car (the object tagged "Player") where the screen shows it, pixels from the bottom left.
  lr::Vec2 point;
  lr::GameObject* car = world.findWithTag("Player");
  if (car && world.screenPointOf(*car, point))
    state["playerOnScreen"] = {{"x", point.x}, {"y", point.y}};
  else
    state["playerOnScreen"] = nullptr;
  text = state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return text.c_str();
}

}  // extern "C"

#endif  // __EMSCRIPTEN__
