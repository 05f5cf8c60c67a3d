// lanerush: reads the command line, builds the game and runs it in a window or headless.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/content_location.h"
#include "app/game_loop.h"
#include "app/options.h"
#include "engine/services_impl.h"
#include "engine/world.h"

#if defined(LANERUSH_HAVE_FRONTEND) && LANERUSH_HAVE_FRONTEND
#include "frontend/textures.h"
#include "frontend/window.h"
#define LANERUSH_WINDOWED 1
#endif

#ifndef LANERUSH_CONTENT_DIR
#define LANERUSH_CONTENT_DIR "content"
#endif
#ifndef LANERUSH_INSTALLED_CONTENT_DIR  // relative to the executable's folder
#define LANERUSH_INSTALLED_CONTENT_DIR "../share/lanerush/content"
#endif
#ifndef LANERUSH_VERSION
#define LANERUSH_VERSION "unknown"
#endif

int main(int argc, char** argv) {
  using namespace lr;
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto content = defaultContentDir(executablePath(argv[0]), std::getenv(kContentEnvVar),
                                         LANERUSH_INSTALLED_CONTENT_DIR, LANERUSH_CONTENT_DIR, error);
  if (!content) {
    std::cerr << "lanerush: " << error << '\n';
    return kExitUsage;
  }
  const std::optional<Options> parsed = parseOptions(args, *content, error);
  if (!parsed) {
    std::cerr << "lanerush: " << error << '\n';
    return kExitUsage;
  }
  if (parsed->help) {
    std::cout << usageText();
    return kExitOk;
  }
  if (parsed->version) {
    std::cout << "lanerush " << LANERUSH_VERSION << '\n';
    return kExitOk;
  }
  Options options = *parsed;

  try {
    GameSession session(options);
    bool windowed = !options.headless;
#ifdef LANERUSH_WINDOWED
#ifdef __EMSCRIPTEN__  // browser build: the page's canvas is the display; a headless loop would
                       // never hand the page back to the browser, so there is no fallback to it
    windowed = true;
#else
    if (windowed && !displayAvailable()) {
      std::cerr << "lanerush: no display to open a window on; running headless\n";
      windowed = false;
    }
#endif
    if (windowed) {
      session.world().desktopApp().opensPrograms = true;  // links open in a browser only here
#ifdef LANERUSH_BAKED_DIR  // the build's baked textures (frontend/textures.h); the browser paints them
      if (std::string why; !gfx::useBakedTextures(bakedDir() / "textures.bake", why))
        std::cerr << "lanerush: " << why << "; the textures are painted instead\n";
#endif
      WindowOptions window;
      window.seconds = options.seconds.value_or(0);
      window.frames = options.frames.value_or(0);
      for (const CaptureRequest& c : options.captures)
        window.captures.push_back({c.file, c.seconds, c.realTime});
      if (options.width > 0) {
        window.width = options.width;
        window.height = options.height;
      }
      window.insetTop = options.safeArea.top;
      window.insetRight = options.safeArea.right;
      window.insetBottom = options.safeArea.bottom;
      window.insetLeft = options.safeArea.left;
      window.quality = gfx::parseQuality(options.quality);  // empty without --quality
      if (options.steppedClock) {  // --clock stepped (the browser only): the page's test runs the frames
        window.steppedFrames = true;
        window.fixedFrameMicros = kSteppedFrameMicros;
      }
      window.afterFrame = [&session](const WindowFrame&) { session.afterFrame(); };
      const int code = runWindowed(session.world(), window, [&session] { session.beforeFrame(); });
#ifdef __EMSCRIPTEN__  // browser build: no headless fallback (see above)
      session.windowEnded(code);
#else
      if (code != 0 && session.world().frameCount() == 0) {
        std::cerr << "lanerush: no window could be opened; running headless\n";
        session.world().desktopApp().opensPrograms = false;
        windowed = false;
      } else {
        session.windowEnded(code);
      }
#endif
    }
#else
    if (windowed) {
      std::cerr << "lanerush: this build has no window; running headless\n";
      windowed = false;
    }
#endif
    if (!windowed) {
      options.headless = true;
      session.runHeadless();
    }
    return session.finish(std::cout);
  } catch (const SessionError& e) {
    std::cerr << "lanerush: " << e.what() << '\n';
    return e.exitCode;
  } catch (const std::exception& e) {
    std::cerr << "lanerush: the game stopped: " << e.what() << '\n';
    return kExitError;
  }
}
