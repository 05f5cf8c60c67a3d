#ifdef __EMSCRIPTEN__

#include "frontend/web_page.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <spawn.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "engine/services_impl.h"
#include "engine/world.h"
#include "frontend/renderer.h"
#include "platform/scene.h"
#include "platform/settings.h"

namespace lr {

namespace {

const gfx::FrameRenderer* shownRenderer = nullptr;  // for Module.lanerushState()
float canvasDensity = 1;                            // the canvas's pixels per CSS pixel, as last fitted

// The page's side, in JavaScript (kept as written: not C++ layout).
// clang-format off
EM_JS(void, lrPageListen, (void* page), {
  var canvas = Module["canvas"];
  var kinds = {touchstart: 0, touchmove: 1, touchend: 2, touchcancel: 3};
  function onTouch(event) {
    if (event.target !== canvas) return;
    // No scrolling, zooming or emulated mouse clicks; and GLFW's own touch handling, which would
    // press the mouse button at the last mouse position, never sees the touch.
    event.preventDefault();
    event.stopPropagation();
    var rect = canvas.getBoundingClientRect();
    if (rect.width <= 0 || rect.height <= 0) return;
    var kind = kinds[event.type];
    for (var i = 0; i < event.changedTouches.length; ++i) {
      var t = event.changedTouches[i];
      var x = (t.clientX - rect.left) * canvas.width / rect.width;
      var y = (rect.bottom - t.clientY) * canvas.height / rect.height;
      Module["_lr_web_touch"](page, t.identifier, kind, x, y);
    }
  }
  function onMotion(event) {
    var g = event.accelerationIncludingGravity;
    if (!g || typeof g.x !== "number") return;
    var angle = screen.orientation && typeof screen.orientation.angle === "number" ? screen.orientation.angle
                                                                                  : (window.orientation || 0);
    Module["_lr_web_motion"](page, g.x, g.y || 0, g.z || 0, angle);
  }
  function setSound(on) {
    if (typeof AL === "undefined" || !AL.contexts) return;
    for (var id in AL.contexts) {
      var context = AL.contexts[id];
      if (!context || !context.audioCtx) continue;
      if (on && context.audioCtx.state === "suspended") context.audioCtx.resume();
      if (!on && context.audioCtx.state === "running") context.audioCtx.suspend();
    }
  }
  function onVisibility() {
    var hidden = document.visibilityState === "hidden";
    setSound(!hidden);
    Module["_lr_web_visibility"](page, hidden ? 1 : 0);
  }
  // The page shows "Turn your phone upright" under this query (web/index.html); the run pauses.
  var sideways = window.matchMedia("(orientation: landscape) and (pointer: coarse) and (max-height: 540px)");
  function onOrientation() { Module["_lr_web_sideways"](page, sideways.matches ? 1 : 0); }
  var listeners = [];
  function listen(target, type, handler, options) {
    target.addEventListener(type, handler, options);
    listeners.push([target, type, handler, options]);
  }
  // Without preventDefault the browser never gives a lost context back.
  function onContextLost(event) {
    event.preventDefault();
    Module["_lr_web_context"](page, 1);
  }
  function onContextRestored() { Module["_lr_web_context"](page, 0); }
  for (var type in kinds) listen(window, type, onTouch, {capture: true, passive: false});
  listen(canvas, "webglcontextlost", onContextLost, false);
  listen(canvas, "webglcontextrestored", onContextRestored, false);
  listen(window, "devicemotion", onMotion, false);
  listen(document, "visibilitychange", onVisibility, false);
  if (sideways.addEventListener) listen(sideways, "change", onOrientation, false);
  listen(window, "resize", onOrientation, false);
  onOrientation();
  Module["lanerushResumeAudio"] = function() { setSound(true); };
  Module["lanerushPageListeners"] = listeners;
  if (document.visibilityState === "hidden") Module["_lr_web_visibility"](page, 1);
});

// The frame loop has ended (the game quit): the page takes over the screen.
EM_JS(void, lrPageForget, (), {
  var listeners = Module["lanerushPageListeners"] || [];
  listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2], l[3]); });
  delete Module["lanerushPageListeners"];
  delete Module["lanerushState"];
  delete Module["lanerushScreenPoint"];
  var steps = Module["lanerushSteps"];
  if (steps && steps.asked) steps.asked.reject(new Error("the game has left its frame loop"));
  delete Module["lanerushSteps"];
  delete Module["lanerushStep"];
  if (typeof Module["lanerushEnded"] === "function") Module["lanerushEnded"]();
});

EM_JS(int, lrPageHasTouch, (), {
  return (navigator.maxTouchPoints > 0 || "ontouchstart" in window) ? 1 : 0;
});

// The page's own pixel density: its devicePixelRatio, at most 2 pixels per CSS pixel.
EM_JS(double, lrPageFullDensity, (), {
  return Math.min(window.devicePixelRatio || 1, 2);
});

// The canvas's laid-out size times the pixel density (the page's own, or lower when the renderer
// asks for fewer pixels); returns the density used. GLFW's own resize would switch to full screen
// when the size equals the screen's; this never does.
EM_JS(double, lrPageFitCanvas, (double density), {
  var canvas = Module["canvas"];
  var rect = canvas.getBoundingClientRect();
  var ratio = Math.min(window.devicePixelRatio || 1, 2, Math.max(density, 1));
  var width = Math.max(1, Math.round(rect.width * ratio));
  var height = Math.max(1, Math.round(rect.height * ratio));
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  if (typeof GLFW !== "undefined" && GLFW.active) {
    GLFW.active.width = width;
    GLFW.active.height = height;
  }
  return ratio;
});

// The page's safe-area insets (env(safe-area-inset-*), which a probe element in web/index.html
// takes as its padding) in canvas pixels: top, right, bottom, left.
EM_JS(void, lrPageSafeArea, (int* out), {
  var probe = document.getElementById("safe-area");
  var canvas = Module["canvas"];
  var rect = canvas.getBoundingClientRect();
  var values = [0, 0, 0, 0];
  if (probe && rect.width > 0 && rect.height > 0) {
    var style = getComputedStyle(probe);
    var sx = canvas.width / rect.width, sy = canvas.height / rect.height;
    values = [parseFloat(style.paddingTop) * sy, parseFloat(style.paddingRight) * sx,
              parseFloat(style.paddingBottom) * sy, parseFloat(style.paddingLeft) * sx];
  }
  for (var i = 0; i < 4; ++i) HEAP32[(out >> 2) + i] = Math.max(0, Math.round(values[i] || 0));
});

// Stepped (--clock stepped): each arrival here ends a frame that Module.lanerushStep asked for,
// except the first, which comes before any frame; once the frames asked for have run, the step's
// promise gets the state view and the loop waits for the next step.
EM_ASYNC_JS(void, lrPageNextFrame, (int stepped), {
  if (!stepped) {
    await new Promise(function(resolve) { requestAnimationFrame(resolve); });
    return;
  }
  var steps = Module["lanerushSteps"];
  if (steps.running) {
    steps.running = false;
    if (--steps.wanted === 0) {
      var asked = steps.asked;
      steps.asked = null;
      asked.resolve(Module["lanerushState"]());
    }
  }
  if (steps.wanted === 0) await new Promise(function(resolve) { steps.wake = resolve; });
  steps.running = true;
});

EM_JS(void, lrPageExposeStep, (), {
  var steps = {wanted: 0, drawn: true, running: false, asked: null, wake: null};
  Module["lanerushSteps"] = steps;
  Module["lanerushStep"] = function(frames, drawn) {
    if (frames === undefined) frames = 1;
    if (drawn === undefined) drawn = true;
    if (typeof frames !== "number" || !Number.isInteger(frames) || frames < 1 || frames > 1000000)
      return Promise.reject(new Error("Module.lanerushStep(" + String(frames) +
                                      "): expected a whole number of frames from 1 to 1000000"));
    if (typeof drawn !== "boolean")
      return Promise.reject(new Error("Module.lanerushStep(" + frames + ", " + String(drawn) +
                                      "): whether the frames are drawn is true or false"));
    if (steps.asked)
      return Promise.reject(new Error("Module.lanerushStep: the " + steps.wanted +
                                      " frames asked for before have not run yet"));
    return new Promise(function(resolve, reject) {
      steps.wanted = frames;
      steps.drawn = drawn;
      steps.asked = {resolve: resolve, reject: reject};
      var wake = steps.wake;
      steps.wake = null;
      if (wake) wake();
    });
  };
});

EM_JS(int, lrPageStepDrawn, (), {
  var steps = Module["lanerushSteps"];
  return !steps || steps.drawn ? 1 : 0;
});

EM_JS(void, lrPageExpose, (void* world), {
  Module["lanerushState"] = function() {
    return JSON.parse(UTF8ToString(Module["_lr_web_state"](world)));
  };
  Module["lanerushScreenPoint"] = function(name) {
    var size = lengthBytesUTF8(name) + 1;
    var text = _malloc(size);
    var point = _malloc(8);
    stringToUTF8(name, text, size);
    var found = Module["_lr_web_screen_point"](world, text, point);
    var result = found ? {x: HEAPF32[point >> 2], y: HEAPF32[(point >> 2) + 1]} : null;
    _free(text);
    _free(point);
    return result;
  };
});

// A checked http(s) address (DesktopApp::openUrl) in a new tab; 0 when the browser blocked it.
// A buzz where the browser offers one (navigator.vibrate); silently nothing elsewhere.
EM_JS(void, lrPageVibrate, (int millis), {
  try {
    if (navigator.vibrate) navigator.vibrate(millis);
  } catch (e) {
  }
});

EM_JS(int, lrPageOpenLink, (const char* address), {
  var opened = window.open(UTF8ToString(address), "_blank", "noopener,noreferrer");
  return opened === null ? 0 : 1;
});
// clang-format on

PageTouchEvent touchEventOf(int kind) {
  switch (kind) {
    case 0:
      return PageTouchEvent::Start;
    case 1:
      return PageTouchEvent::Move;
    case 2:
      return PageTouchEvent::End;
    default:
      return PageTouchEvent::Cancel;
  }
}

}  // namespace

BrowserPage::BrowserPage(bool stepped) : phoneOrTablet_(lrPageHasTouch() != 0), stepped_(stepped) {
  lrPageListen(this);
}

BrowserPage::~BrowserPage() {
  shownRenderer = nullptr;
  lrPageForget();
}

void BrowserPage::touchEvent(double pageId, int event, double x, double y) {
  touches_.onEvent(static_cast<std::int64_t>(pageId), touchEventOf(event),
                   Vec2{static_cast<float>(x), static_cast<float>(y)});
}

void BrowserPage::motionEvent(double x, double y, double z, int screenAngle) {
  Vec3 reading{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  motionSign_.add(screenAxes(reading, screenAngle));
  if (motionSign_.reportsGravity()) reading = -reading;
  acceleration_ = tiltFromDeviceMotion(reading, screenAngle);
  newMotion_ = true;
}

void BrowserPage::visibilityChanged(bool hidden) {
  if (hidden) wasHidden_ = true;
  hidden_ = hidden;
}

void BrowserPage::sidewaysChanged(bool sideways) { sideways_ = sideways; }

void BrowserPage::takeTouches(gfx::DeviceSnapshot& snapshot) {
  TouchFrame frame = touches_.takeFrame();
  frameTouches_ = std::move(frame.touches);
  const Vec2 mouse = snapshot.pointer;
  if (frame.drivesPointer) {
    snapshot.pointerDown = frame.pointerDown;
    snapshot.pointer = frame.pointerPosition;
    touchedLast_ = true;
    touchPointer_ = frame.pointerPosition;
    mouseAtTouch_ = mouse;
  } else if (touchedLast_ && !snapshot.pointerDown && mouse == mouseAtTouch_) {
    // The mouse has not moved since the last finger left: the pointer stays where the finger was.
    snapshot.pointer = touchPointer_;
  } else {
    touchedLast_ = false;
  }
}

void BrowserPage::writeInput(RawInput& raw) {
  raw.touches = frameTouches_;
  // Only a new reading is written; without a motion sensor the tilt stays as the window's devices
  // left it (the tilt keys, a gamepad's stick).
  if (newMotion_) {
    raw.acceleration = acceleration_;
    newMotion_ = false;
    motionSeen_ = true;
  }
  if (phoneOrTablet_) raw.phoneOrTablet = true;
  int insets[4] = {0, 0, 0, 0};
  lrPageSafeArea(insets);
  raw.insetTop = insets[0];
  raw.insetRight = insets[1];
  raw.insetBottom = insets[2];
  raw.insetLeft = insets[3];
  // A phone whose sensor has not answered (none, or the permission was refused) steers by touch.
  raw.motionSensor = motionSeen_ || !phoneOrTablet_;
}

void BrowserPage::vibrate(int millis) { lrPageVibrate(millis); }

void BrowserPage::contextChanged(bool lost) {
  if (lost)
    wasLost_ = true;  // the first frame after the return has length 0 too
  else
    contextRestored_ = contextLost_;
  contextLost_ = lost;
}

bool BrowserPage::takeContextRestored() {
  const bool restored = contextRestored_;
  contextRestored_ = false;
  return restored;
}

std::int64_t BrowserPage::frameMicros(std::int64_t measuredMicros) {
  if (hidden_ || sideways_ || contextLost_) return 0;
  if (wasHidden_ || wasLost_) {
    wasHidden_ = wasLost_ = false;
    return 0;
  }
  return measuredMicros;
}

float BrowserPage::fullDensity() const { return static_cast<float>(lrPageFullDensity()); }

void BrowserPage::fitCanvas(float density) { canvasDensity = static_cast<float>(lrPageFitCanvas(density)); }

bool BrowserPage::drawsFrame() const { return !stepped_ || lrPageStepDrawn() != 0; }

void BrowserPage::waitForFrame(bool stepped) noexcept { lrPageNextFrame(stepped ? 1 : 0); }

void readBrowserGamepad(gfx::DeviceSnapshot& snapshot) {
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int count = emscripten_get_num_gamepads();
  std::vector<gfx::PadState> pads;
  for (int i = 0; i < count; ++i) {
    EmscriptenGamepadEvent pad{};
    if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
    if (std::string_view(pad.mapping) != "standard" || pad.numAxes < 1 || pad.numButtons < 8) continue;
    // Standard layout: buttons 6 and 7 are the left and right triggers (0..1, the desktop's
    // -1..1 here), 1 is B.
    gfx::PadState state;
    state.leftX = static_cast<float>(pad.axis[0]);
    state.leftTrigger = static_cast<float>(pad.analogButton[6] * 2 - 1);
    state.rightTrigger = static_cast<float>(pad.analogButton[7] * 2 - 1);
    state.buttonB = pad.digitalButton[1] != 0;
    pads.push_back(state);
  }
  gfx::applyPads(pads, snapshot);
}

void BrowserPage::showRenderer(const gfx::FrameRenderer* renderer) { shownRenderer = renderer; }

const gfx::FrameRenderer* shownBrowserRenderer() { return shownRenderer; }

float browserCanvasDensity() { return canvasDensity; }

void BrowserPage::attach(World& world) {
  lrPageExpose(&world);
  if (stepped_) lrPageExposeStep();
  world.desktopApp().launchBrowser = [](const std::string& address) {
    return lrPageOpenLink(address.c_str()) != 0;
  };
}

}  // namespace lr

extern "C" {

// The browser starts no programs. The engine's desktop way of opening a link (xdg-open) is never
// taken in the browser, where BrowserPage::attach opens links in a new tab instead.
int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                 char* const[], char* const[]) {
  return ENOSYS;
}

EMSCRIPTEN_KEEPALIVE void lr_web_touch(void* page, double id, int kind, double x, double y) {
  static_cast<lr::BrowserPage*>(page)->touchEvent(id, kind, x, y);
}

EMSCRIPTEN_KEEPALIVE void lr_web_motion(void* page, double x, double y, double z, int screenAngle) {
  static_cast<lr::BrowserPage*>(page)->motionEvent(x, y, z, screenAngle);
}

EMSCRIPTEN_KEEPALIVE void lr_web_sideways(void* page, int sideways) {
  static_cast<lr::BrowserPage*>(page)->sidewaysChanged(sideways != 0);
}

EMSCRIPTEN_KEEPALIVE void lr_web_visibility(void* page, int hidden) {
  static_cast<lr::BrowserPage*>(page)->visibilityChanged(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void lr_web_context(void* page, int lost) {
  static_cast<lr::BrowserPage*>(page)->contextChanged(lost != 0);
}

// The screen point (pixels, origin bottom left) of the active object of that name, as the screen
// UI or the main camera sees it. 0 when there is no such object or it is not on screen.
EMSCRIPTEN_KEEPALIVE int lr_web_screen_point(void* worldPointer, const char* name, float* xy) {
  lr::World& world = *static_cast<lr::World*>(worldPointer);
  lr::GameObject* object = world.find(name);
  lr::Vec2 point;
  if (!object || !world.screenPointOf(*object, point)) return 0;
  xy[0] = point.x;
  xy[1] = point.y;
  return 1;
}

}  // extern "C"

#endif  // __EMSCRIPTEN__
