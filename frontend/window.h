// The game in a real window: a GLFW window with an OpenGL ES 3.0 context, the renderer as the
// world's render hook, OpenAL sound, and the player's keyboard, mouse and gamepad written into the
// world's raw input record every frame.
//
// Controls: Up Arrow or Right Control accelerates, Down Arrow or Space brakes, Escape is Back,
// G takes a screenshot, Left/Right (or A/D) tilt the emulated device smoothly to -/+0.5 g and back,
// F11 toggles full screen, the mouse is the primary pointer.
//
// The game clock follows real time: a frame lasts as long as it really took, up to the 0.34 s that
// the engine's 17 physics steps a frame can catch up (gfx::FrameClock). Only a device too slow for
// about 3 frames a second, or a stall, makes the game run slower than real time; the log says so
// the first time. A gamepad: right trigger accelerates,
// left trigger brakes, the left stick tilts, B is Back. While the window is minimised or has lost
// focus the game clock stops (frames of length 0), as a phone app does in the background.
//
// A desktop does not dim its screen under a window that is being played, and GLFW has no call for
// it, so the game's keep-awake request needs nothing here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/render_quality.h"

namespace lr {

class World;
namespace gfx {
class FrameRenderer;
}

// A picture of the window saved when the game clock (World::time()) reaches `gameSeconds`, or
// when `realTime` is set, when the unscaled clock (World::unscaledTime(), which runs on while
// the game is paused) does.
struct WindowCapture {
  std::filesystem::path file;
  double gameSeconds = 0;
  bool realTime = false;
};

// After each frame, before the picture is shown (tests read the pixels here, with the window's
// GL context current: see frontend/capture.h).
struct WindowFrame {
  std::int64_t frame = 0;                  // frames run so far, this one included
  int width = 0, height = 0;               // framebuffer pixels
  std::string glErrors;                    // GL errors raised while drawing this frame, empty when none
  gfx::FrameRenderer* renderer = nullptr;  // the window's renderer (its stats, its quality)
};

// The length of a frame that the page's test steps (--clock stepped): 1/60 s, rounded.
constexpr std::int64_t kSteppedFrameMicros = 16667;

struct WindowOptions {
  int width = 540;  // window size at start, screen pixels (portrait, like a phone held upright)
  int height = 960;
  // Safe-area insets in framebuffer pixels that the desktop reports to the game (the browser
  // build reads the page's own instead); a desktop window has none unless asked for.
  int insetTop = 0, insetRight = 0, insetBottom = 0, insetLeft = 0;
  std::string title = "lanerush";
  double seconds = 0;       // stop once the world has run this long (World::unscaledTime()); <= 0: no limit
  std::int64_t frames = 0;  // stop after this many frames; <= 0: no limit
  std::vector<WindowCapture> captures;
  int fpsCap = 0;  // at most this many frames per second; 0: the display's rate
  // > 0: every frame advances the game by exactly this long whatever the real time took
  // (repeatable tests and benchmarks); the window then never pauses in the background.
  std::int64_t fixedFrameMicros = 0;
  // The browser build: each frame waits for the page's test (Module.lanerushStep) instead of the
  // browser's next animation frame (frontend/web_page.h). Elsewhere it has no effect.
  bool steppedFrames = false;
  bool sound = true;  // open the sound device (none: the game runs silently)
  // The 3D scene's resolution, fixed (--quality); empty: the player's graphics setting decides,
  // auto when there is none.
  std::optional<gfx::Quality> quality;
  std::function<void(const WindowFrame&)> afterFrame;
};

// Opens the window and runs frames until the window is closed, the world asks to quit or a limit
// of the options is reached. `beforeInput` runs at the start of every frame, before the window's
// own input is written (the automation's script and autopilot write theirs there; a device change
// such as a key press or release is written on top, so both drive the game). Returns 0, or 1 when
// no window could be opened or a capture could not be saved or was not reached.
int runWindowed(World& world, const WindowOptions& options, const std::function<void()>& beforeInput);

}  // namespace lr
