// The browser page around the game (web/index.html): what the window front end needs from it that
// GLFW's browser port does not give. Built only for the browser (Emscripten).
//
// - Touches on the canvas become the engine's touches (frontend/web_touches.h) and drive the
//   primary pointer; the page's default touch handling (scrolling, zoom, emulated mouse clicks) is
//   switched off on the canvas.
// - Device motion becomes the tilt reading (acceleration including gravity along the screen's x
//   axis, in g, positive with the right edge down), whichever sign the browser reports it with
//   (MotionSignDetector); a page with touch reports a phone or tablet.
// - While the page is hidden (another tab, the screen off) the browser stops calling frames; the
//   sound is suspended, and the first frame after the return has length 0, so the game clock
//   stops rather than jumping ahead.
// - When the browser takes the canvas's WebGL context away (phones do on app switches and under
//   memory pressure), the page asks for it back; meanwhile nothing is drawn and the game clock
//   stops, and once it is back the window rebuilds every GL resource and the game goes on where
//   it was.
// - A phone turned on its side (the page then asks for it upright) counts as the page being away:
//   the game clock stops and a run pauses itself (interrupted()).
// - The page's safe-area insets (env(safe-area-inset-*): a notch, a home bar) are the game's
//   safe area, in canvas pixels.
// - The canvas is drawn at the screen's pixel density (at most 2 pixels per CSS pixel).
// - The window's frame loop runs unchanged: at the top of each turn it waits for the browser's
//   next animation frame (the build suspends and resumes the loop's stack there, see
//   scripts/build-web), so the page stays responsive and frames follow the display.
// - Under --clock stepped (the page's &clock=stepped) it waits for the page's test instead:
//   Module.lanerushStep(n, drawn) runs the next n frames, each 1/60 s long, and gives back the
//   state view (below) as the last of them left it. Between steps nothing runs, so the test can
//   look at a frame and answer it (touches, motion) before the next frame reads the input.
//   With `drawn` false (it is true by default) those frames are not drawn: the canvas keeps its
//   last picture and the game runs exactly the same, only without the cost of the drawing, which
//   in a software-rendering browser is most of a frame's. Chromium's virtual time cannot do
//   this: it holds the page's clock, not its animation frames, which go on at the display's rate
//   with a clock standing still.
// - A gamepad with the browser's standard layout works as on the desktop.
// - Links the game opens (already checked to be plain http or https) open in a new tab.
// - Module.lanerushState() and Module.lanerushScreenPoint(name): read-only views of the running
//   game for the page's own tests (tests/web).
#pragma once

#ifdef __EMSCRIPTEN__

#include <cstdint>
#include <vector>

#include "engine/input_state.h"
#include "frontend/device_input.h"
#include "frontend/gamepads.h"
#include "frontend/web_touches.h"

namespace lr {

class World;
namespace gfx {
class FrameRenderer;
}

class BrowserPage {
 public:
  // Starts listening to the page's canvas (element id "canvas"), motion and visibility.
  // `stepped`: the frames are run by the page's test (Module.lanerushStep), see waitForFrame.
  explicit BrowserPage(bool stepped = false);
  ~BrowserPage();
  BrowserPage(const BrowserPage&) = delete;
  BrowserPage& operator=(const BrowserPage&) = delete;

  // Takes this frame's touches; the primary finger becomes the snapshot's pointer (so the screen
  // UI and the ad card answer taps). Call right after the window's devices have been read.
  void takeTouches(gfx::DeviceSnapshot& snapshot);
  // Writes the touches taken, a new tilt reading and the device kind into `raw`. Call after the
  // window's device changes have been written.
  void writeInput(RawInput& raw);
  // Asks the device to vibrate for `millis` (navigator.vibrate, where the browser has it).
  void vibrate(int millis);
  // The length to give this frame: 0 while the page is hidden or its GL context lost, and for the
  // first frame after either, otherwise `measuredMicros`.
  std::int64_t frameMicros(std::int64_t measuredMicros);
  // The canvas's WebGL context is lost (and not yet given back).
  bool contextLost() const { return contextLost_; }
  // True once after the context came back: every GL resource must be made again.
  bool takeContextRestored();
  // The page's own pixels per CSS pixel (its devicePixelRatio, at most 2).
  float fullDensity() const;
  // Gives the canvas (and GLFW's view of the window) the pixel size of its place on the page at
  // `density` pixels per CSS pixel (at most the page's own; one at least, unless the page's own
  // is lower).
  void fitCanvas(float density);
  // Returns at the browser's next animation frame (the frame loop's only pause); with `stepped`,
  // once the page's test has asked for another frame (Module.lanerushStep).
  // noexcept: called directly, never through an exception trampoline, so the pause stays on the
  // stack that the build prepares for it.
  static void waitForFrame(bool stepped) noexcept;
  // Whether the frame about to run is drawn: always, unless the page's test stepped it undrawn.
  bool drawsFrame() const;
  // Connects the page to `world`: links open in a new tab, and the read-only views of the game
  // (Module.lanerushState, Module.lanerushScreenPoint) and, when stepped, Module.lanerushStep are
  // there until this page object is gone.
  void attach(World& world);
  // The renderer whose scene scale Module.lanerushState() reports (none: 1).
  void showRenderer(const gfx::FrameRenderer* renderer);

  // Called by the page's listeners.
  void touchEvent(double pageId, int event, double x, double y);
  void motionEvent(double x, double y, double z, int screenAngle);
  void visibilityChanged(bool hidden);
  void contextChanged(bool lost);
  void sidewaysChanged(bool sideways);
  // The player cannot see or play the game: the page is hidden or the phone is on its side.
  bool interrupted() const { return hidden_ || wasHidden_ || sideways_; }

 private:
  TouchTracker touches_;
  std::vector<Touch> frameTouches_;
  bool touchedLast_ = false;  // the pointer was last moved by a finger
  Vec2 touchPointer_{};       // where the primary finger was last seen
  Vec2 mouseAtTouch_{};       // GLFW's pointer at that moment
  MotionSignDetector motionSign_;
  Vec3 acceleration_{};
  bool newMotion_ = false;
  bool motionSeen_ = false;  // a motion reading has arrived since the page opened
  bool hidden_ = false;
  bool wasHidden_ = false;
  bool sideways_ = false;
  bool contextLost_ = false;
  bool wasLost_ = false;
  bool contextRestored_ = false;
  bool phoneOrTablet_ = false;
  bool stepped_ = false;
};

// The renderer a live BrowserPage shows (BrowserPage::showRenderer), or null.
const gfx::FrameRenderer* shownBrowserRenderer();

// The pixels per CSS pixel of the canvas as the last frame fitted it (BrowserPage::fitCanvas): the
// density the screen's size in the input has, where the renderer's pageDensity() is the one the
// next frame asks for.
float browserCanvasDensity();

// Every connected gamepad of the browser's standard layout, as the desktop reads them
// (frontend/gamepads.h): right trigger accelerates, left trigger brakes, B is Back, the left stick tilts.
void readBrowserGamepad(gfx::DeviceSnapshot& snapshot);

}  // namespace lr

#endif  // __EMSCRIPTEN__
