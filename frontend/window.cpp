#include "frontend/window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#ifdef __GLIBC__  // malloc_trim
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <thread>
#include <utility>

#include "engine/local_ads.h"
#include "engine/services_impl.h"
#include "engine/world.h"
#include "frontend/ad_card.h"
#include "frontend/audio_al.h"
#include "frontend/capture.h"
#include "frontend/device_input.h"
#include "frontend/gamepads.h"
#include "frontend/gl.h"
#include "frontend/renderer.h"
#include "platform/log.h"

#ifdef __EMSCRIPTEN__  // browser build: the page around the canvas (touch, tilt, frames)
#include "frontend/web_page.h"
#endif

namespace lr {

namespace {

constexpr double kLoadFrameSeconds = 1.0 / 60;  // the game time of the frame after a scene load
constexpr double kHeapTrimSeconds = 2;          // real time between handing freed heap pages back
#ifdef __EMSCRIPTEN__
constexpr std::int64_t kBrowserErrorCheckFrames = 60;
#endif

// GLFW hands over its error text only through the callback, so the latest one is kept here for the
// start-up messages to print.
std::string glfwProblem;

void onGlfwError(int code, const char* text) {
  glfwProblem = std::string(text ? text : "unknown") + " (" + std::to_string(code) + ")";
}

// The window's state that GLFW's callbacks change.
struct WindowState {
  // Stays false until the first focus event, so a window that was never focused is not taken for
  // one sent to the background.
  bool everFocused = false;
  bool focused = true;
  bool iconified = false;
  bool toggleFullScreen = false;
  // Place and size to return to from full screen; setFullScreen refreshes them each time it enters
  // it.
  int windowedX = 100, windowedY = 100, windowedW = 540, windowedH = 960;
};

// Valid only once the user pointer has been set, which is why the callbacks are installed after
// that.
WindowState& stateOf(GLFWwindow* w) { return *static_cast<WindowState*>(glfwGetWindowUserPointer(w)); }

// Returns null when both attempts fail. Hints persist between calls, so the second attempt asks
// for the same context and changes only the API that creates it.
GLFWwindow* openWindow(const WindowOptions& options) {
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_ALPHA_BITS, 0);
  GLFWwindow* w = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
  if (!w) {
    // Some drivers offer OpenGL ES only through EGL.
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    w = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
  }
  return w;
}

// Does nothing when the window is already in the mode asked for, so a repeated request cannot
// overwrite the saved windowed place with full-screen values.
void setFullScreen(GLFWwindow* window, WindowState& s, bool fullScreen) {
  GLFWmonitor* current = glfwGetWindowMonitor(window);
  if (fullScreen && !current) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) return;
    // Must come before the switch: afterwards GLFW would report the full-screen geometry.
    glfwGetWindowPos(window, &s.windowedX, &s.windowedY);
    glfwGetWindowSize(window, &s.windowedW, &s.windowedH);
    glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
  } else if (!fullScreen && current) {
    glfwSetWindowMonitor(window, nullptr, s.windowedX, s.windowedY, s.windowedW, s.windowedH, GLFW_DONT_CARE);
  }
}

gfx::DeviceSnapshot readDevices(GLFWwindow* window, int fbw, int fbh) {
  gfx::DeviceSnapshot d;
  auto key = [&](int k) { return glfwGetKey(window, k) == GLFW_PRESS; };
  auto set = [&](Key k, bool v) { d.keys[static_cast<std::size_t>(k)] = v; };
  set(Key::UpArrow, key(GLFW_KEY_UP));
  set(Key::DownArrow, key(GLFW_KEY_DOWN));
  set(Key::LeftArrow, key(GLFW_KEY_LEFT));
  set(Key::RightArrow, key(GLFW_KEY_RIGHT));
  set(Key::RightControl, key(GLFW_KEY_RIGHT_CONTROL));
  set(Key::Space, key(GLFW_KEY_SPACE));
  set(Key::Escape, key(GLFW_KEY_ESCAPE));
  set(Key::G, key(GLFW_KEY_G));
  set(Key::P, key(GLFW_KEY_P));
  set(Key::Q, key(GLFW_KEY_Q));
  set(Key::A, key(GLFW_KEY_A));
  set(Key::D, key(GLFW_KEY_D));
  set(Key::F11, key(GLFW_KEY_F11));

#ifdef __EMSCRIPTEN__  // browser build: GLFW's browser port has no gamepad mapping
  readBrowserGamepad(d);
#else
  gfx::applyPads(gfx::connectedPads(), d);  // every connected pad, as they come and go
#endif

  int ww = 0, wh = 0;
  glfwGetWindowSize(window, &ww, &wh);
  double cx = 0, cy = 0;
  glfwGetCursorPos(window, &cx, &cy);
  const double sx = ww > 0 ? static_cast<double>(fbw) / ww : 1,
               sy = wh > 0 ? static_cast<double>(fbh) / wh : 1;
  d.pointer = {static_cast<float>(cx * sx), static_cast<float>(fbh - cy * sy)};
  d.pointerDown = glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS;
  d.screenWidth = fbw;
  d.screenHeight = fbh;
  return d;
}

// A software GL driver compiles each shader variant the first time a draw needs it (a new scene,
// the race starting, the crash), and the compiler's working memory, megabytes at a time, is freed
// back into the heap, where it stays resident unless handed back. glibc gives back only the top
// of the heap by itself; malloc_trim also gives back the whole free pages below it. On a highway
// run it took 0.1 to 0.9 ms, every couple of seconds: about 6 MB less resident, at no cost a
// player sees.
void trimHeap() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

bool savePicture(const std::filesystem::path& file, int w, int h, Log& log) {
  std::string error;
  if (gfx::writePng(file, w, h, gfx::readFramebuffer(w, h), error)) {
    log.info("screenshot saved: " + file.string());
    return true;
  }
  log.error(error);
  return false;
}

}  // namespace

int runWindowed(World& world, const WindowOptions& options, const std::function<void()>& beforeInput) {
  glfwSetErrorCallback(onGlfwError);
  if (!glfwInit()) {
    std::cerr << "lanerush: cannot start the window system: " << glfwProblem << '\n';
    return 1;
  }
  struct GlfwSession {
    GLFWwindow* window = nullptr;
    ~GlfwSession() {
#ifndef __EMSCRIPTEN__
      gfx::stopGamepadLogging();
#endif
      if (window) glfwDestroyWindow(window);
      glfwTerminate();
    }
  } session;
#ifndef __EMSCRIPTEN__  // browser build: the page reads the browser's gamepads (frontend/web_page.h)
  gfx::setUpGamepads(world.config().dataFolder, world.log());
#endif
  GLFWwindow* window = session.window = openWindow(options);
  if (!window) {
    std::cerr << "lanerush: cannot open an OpenGL ES 3.0 window: " << glfwProblem << '\n';
    return 1;
  }
  WindowState state;
  state.windowedW = options.width;
  state.windowedH = options.height;
  glfwSetWindowUserPointer(window, &state);
  glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int focused) {
    WindowState& s = stateOf(w);
    s.focused = focused == GLFW_TRUE;
    if (s.focused) s.everFocused = true;
  });
  glfwSetWindowIconifyCallback(
      window, [](GLFWwindow* w, int iconified) { stateOf(w).iconified = iconified == GLFW_TRUE; });
  glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int, int action, int) {
    if (key == GLFW_KEY_F11 && action == GLFW_PRESS) stateOf(w).toggleFullScreen = true;
  });
  glfwMakeContextCurrent(window);
#ifndef __EMSCRIPTEN__  // browser build: frames follow the page's animation frames
  glfwSwapInterval(options.fpsCap > 0 || options.fixedFrameMicros > 0 ? 0 : 1);
#endif
#ifndef __EMSCRIPTEN__  // browser build: the browser compiles shaders on its own threads anyway
  // Where the driver compiles shaders on threads of its own, let it use as many as it likes: the
  // renderer hands over every program before it asks for any result.
  if (glfwExtensionSupported("GL_KHR_parallel_shader_compile")) {
    using MaxShaderCompilerThreads = void (*)(unsigned int);
    if (auto maxThreads =
            reinterpret_cast<MaxShaderCompilerThreads>(glfwGetProcAddress("glMaxShaderCompilerThreadsKHR")))
      maxThreads(0xFFFFFFFFu);
  }
#endif

  int result = 0;
  {
    gfx::FrameRenderer renderer;
    renderer.setQuality(options.quality.value_or(gfx::Quality::Auto));
    std::string error;
    if (!renderer.init(error)) {
      std::cerr << "lanerush: the renderer cannot start: " << error << '\n';
      return 1;
    }
    std::unique_ptr<OpenAlBackend> audio;
    if (options.sound) audio = createOpenAlBackend(world.log());
    world.setAudioBackend(audio.get());
    // The hooks point into this frame of the stack; they go before it does, however it ends.
    // A scene load stalls the frame after it; that stall is the loading, not the game's time.
    bool sceneLoaded = false;
    auto loadedBefore = world.sceneLoadedHook;
    world.sceneLoadedHook = [&sceneLoaded, loadedBefore](World& w, const std::string& name) {
      sceneLoaded = true;
      if (loadedBefore) loadedBefore(w, name);
    };
    struct Unhook {
      World& world;
      std::function<void(World&, const std::string&)> loadedBefore;
      ~Unhook() {
        world.sceneLoadedHook = loadedBefore;
        world.renderHook = nullptr;
        world.desktopApp().captureHook = nullptr;
        world.desktopApp().resolutionHook = nullptr;
        world.setAudioBackend(nullptr);
      }
    } unhook{world, loadedBefore};

    int fbw = options.width, fbh = options.height;
    glfwGetFramebufferSize(window, &fbw, &fbh);
    const bool qualityFixed = options.quality.has_value();
    bool drawFrame = true;  // false: this frame runs without drawing (a stepped browser frame, see below)
    world.renderHook = [&renderer, &fbw, &fbh, qualityFixed, &drawFrame](World& w) {
      if (!drawFrame) return;
      // The player's graphics setting, applied the frame after it changes (unless --quality fixed it).
      if (!qualityFixed)
        if (const auto chosen = gfx::parseQuality(w.presentation().quality)) renderer.setQuality(*chosen);
      renderer.render(w, fbw, fbh);
    };
    std::vector<std::filesystem::path> requested;
    world.desktopApp().captureHook = [&requested](const std::filesystem::path& file) {
      requested.push_back(file);  // written once this frame has been drawn
      return true;
    };
    world.desktopApp().resolutionHook = [window, &state](int w, int h, bool fullScreen) {
      if (fullScreen) {
        setFullScreen(window, state, true);
        return;
      }
      setFullScreen(window, state, false);
      if (w > 0 && h > 0) glfwSetWindowSize(window, w, h);
    };

    std::vector<bool> taken(options.captures.size(), false);
    gfx::DeviceInput devices;
    bool cardPressed = false;
    bool pausedBefore = false;
    bool pausedFrame = false;
    std::int64_t frames = 0;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    gfx::FrameClock clock;
    const auto framePeriod = options.fpsCap > 0 ? std::chrono::duration<double>(1.0 / options.fpsCap)
                                                : std::chrono::duration<double>(0);
    auto lastTrim = Clock::now();

    {
#ifdef __EMSCRIPTEN__  // browser build: touch, tilt, visibility and the read-only test views
      BrowserPage page(options.steppedFrames);
      std::uint32_t vibrated = world.presentation().vibrateSerial;
      page.attach(world);
      page.showRenderer(&renderer);
#endif
      while (!glfwWindowShouldClose(window) && !world.quitRequested()) {
#ifdef __EMSCRIPTEN__  // browser build: hand the page back to the browser until its next frame
        BrowserPage::waitForFrame(options.steppedFrames);
        renderer.setFullPageDensity(page.fullDensity());
        page.fitCanvas(renderer.pageDensity());
#endif
        if (options.frames > 0 && frames >= options.frames) break;
        if (options.seconds > 0 && world.unscaledTime() + 1e-9 >= options.seconds) break;
        const auto frameStart = Clock::now();
        glfwPollEvents();
        if (state.toggleFullScreen) {
          state.toggleFullScreen = false;
          setFullScreen(window, state, glfwGetWindowMonitor(window) == nullptr);
        }
        const bool background =
            options.fixedFrameMicros <= 0 && (state.iconified || (state.everFocused && !state.focused));
        if (audio && background != pausedBefore) audio->setSuspended(background);
        pausedBefore = background;

        const auto now = Clock::now();
        double measured = std::chrono::duration<double>(now - last).count();
        last = now;
        // The first two frames measure the start-up and the first drawing (every mesh and texture
        // made), a frame after a pause the pause itself.
        const bool loading = sceneLoaded || frames <= 1;
        if (!loading && !background && !pausedFrame) renderer.addFrameTime(measured);
        if (loading) measured = std::min(measured, kLoadFrameSeconds);
        sceneLoaded = false;
        std::int64_t micros =
            options.fixedFrameMicros > 0 ? options.fixedFrameMicros : clock.frameMicros(measured);
        if (clock.takeSlowdownNotice())
          world.log().warning("the game runs slower than real time: frame " + std::to_string(frames + 1) +
                              " took " + std::to_string(static_cast<int>(measured * 1000)) +
                              " ms, more than the " +
                              std::to_string(gfx::FrameClock::maxFrameMicros() / 1000) +
                              " ms that the game clock catches up in one frame");
        const double real = std::min(measured, static_cast<double>(gfx::FrameClock::maxFrameMicros()) / 1e6);
        if (background) micros = 0;
#ifdef __EMSCRIPTEN__  // browser build: the clock stops while the page is hidden or its GL context is lost
        const bool pageAway = page.interrupted();
        micros = page.frameMicros(micros);
        if (page.contextLost() && !renderer.isContextLost()) {
          renderer.loseContext();
          world.log().info("the GL context is lost: drawing stops until the browser gives it back");
        }
        if (page.takeContextRestored()) {
          std::string why;
          const auto rebuildStart = Clock::now();
          if (renderer.rebuildGpuResources(why))
            world.log().info("the GL context is back: every GL resource was built anew in " +
                             std::to_string(static_cast<int>(
                                 std::chrono::duration<double>(Clock::now() - rebuildStart).count() * 1000)) +
                             " ms");
          else
            world.log().error("the GL context is back but the renderer cannot start again: " + why);
          gfx::drainGlErrors();
        }
#endif
        pausedFrame = micros == 0;

#ifdef __EMSCRIPTEN__  // browser build: the page hidden or the phone on its side
        world.desktopApp().setInterrupted(background || pageAway);
#else
        world.desktopApp().setInterrupted(background);
#endif
        if (beforeInput) beforeInput();
        if (world.quitRequested()) break;

        glfwGetFramebufferSize(window, &fbw, &fbh);
        if (fbw <= 0 || fbh <= 0) {  // minimised: nothing to draw into
          glfwWaitEventsTimeout(0.1);
          continue;
        }
        gfx::DeviceSnapshot snap = readDevices(window, fbw, fbh);
#ifdef __EMSCRIPTEN__  // browser build: a finger on the canvas is the pointer
        page.takeTouches(snap);
#endif
        // An open ad card takes the pointer: its buttons, and nothing for the game beneath.
        LocalAdProvider& ads = world.localAds();
        if (ads.openCard() != LocalAdProvider::CardKind::None) {
          if (snap.pointerDown && !cardPressed) {
            const auto hit = gfx::adCardHitTest(gfx::adCardLayout(ads.openCard(), fbw, fbh), snap.pointer);
            if (hit == gfx::AdCardHit::Close) ads.closeCard();
            if (hit == gfx::AdCardHit::Skip) ads.skipCard();
          }
          cardPressed = snap.pointerDown;
          snap.pointerDown = false;
        } else {
          cardPressed = false;
        }
        devices.apply(snap, static_cast<float>(real), world.inputState().raw());
        {
          RawInput& raw = world.inputState().raw();
          raw.insetTop = options.insetTop;
          raw.insetRight = options.insetRight;
          raw.insetBottom = options.insetBottom;
          raw.insetLeft = options.insetLeft;
        }
#ifdef __EMSCRIPTEN__  // browser build: touches, the primary pointer and the tilt of the phone
        page.writeInput(world.inputState().raw());
        drawFrame = page.drawsFrame();
#endif

        world.advanceFrame(micros);
        ++frames;
        if (Clock::now() - lastTrim >= std::chrono::duration<double>(kHeapTrimSeconds)) {
          trimHeap();
          lastTrim = Clock::now();
        }
#ifdef __EMSCRIPTEN__  // browser build: the crash and checkpoint buzz
        if (world.presentation().vibrateSerial != vibrated) {
          vibrated = world.presentation().vibrateSerial;
          page.vibrate(world.presentation().vibrateMillis);
        }
#endif

        for (std::size_t i = 0; i < options.captures.size(); ++i) {
          const WindowCapture& c = options.captures[i];
          const double clock = c.realTime ? world.unscaledTime() : std::as_const(world).time();
          if (taken[i] || clock + 1e-9 < c.gameSeconds) continue;
          taken[i] = true;
          if (!savePicture(options.captures[i].file, fbw, fbh, world.log())) result = 1;
        }
        for (const auto& file : requested) savePicture(file, fbw, fbh, world.log());
        requested.clear();

        // Asking a browser for GL errors waits until its GPU process has done all the work sent so
        // far, so it would stop the page and the GPU from working side by side: there the errors
        // are collected once a second's worth of frames.
        bool checkErrors = !renderer.isContextLost();
#ifdef __EMSCRIPTEN__  // browser build: glGetError is a round trip to the GPU process
        checkErrors = checkErrors && frames % kBrowserErrorCheckFrames == 0;
#endif
        WindowFrame report{frames, fbw, fbh, checkErrors ? gfx::drainGlErrors() : std::string(), &renderer};
        if (!report.glErrors.empty())
          world.log().error("GL errors in frame " + std::to_string(frames) + ": " + report.glErrors);
        if (options.afterFrame) options.afterFrame(report);

        glfwSwapBuffers(window);
        if (background) glfwWaitEventsTimeout(0.1);
        if (framePeriod.count() > 0) std::this_thread::sleep_until(frameStart + framePeriod);
      }
    }
    for (std::size_t i = 0; i < options.captures.size(); ++i)
      if (!taken[i]) {
        char line[96];
        if (options.captures[i].realTime)
          std::snprintf(line, sizeof line, "@%gr was not taken: the run ended at real time %.2f s",
                        options.captures[i].gameSeconds, world.unscaledTime());
        else
          std::snprintf(line, sizeof line, "@%g was not taken: the run ended at game time %.2f s",
                        options.captures[i].gameSeconds, std::as_const(world).time());
        world.log().error("capture " + options.captures[i].file.string() + line);
        result = 1;
      }
  }
  return result;
}

}  // namespace lr
