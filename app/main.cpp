// lanerush: reads the command line, builds the game and runs it in a window or headless.
#include <iostream>
#include <string>
#include <vector>

#include "app/game_loop.h"
#include "app/options.h"
#include "engine/world.h"

#if defined(LANERUSH_HAVE_FRONTEND) && LANERUSH_HAVE_FRONTEND && __has_include("frontend/window.h")
#include "frontend/window.h"
#define LANERUSH_WINDOWED 1
#endif

#ifndef LANERUSH_CONTENT_DIR
#define LANERUSH_CONTENT_DIR "content"
#endif

int main(int argc, char** argv) {
  using namespace lr;
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const std::optional<Options> parsed = parseOptions(args, LANERUSH_CONTENT_DIR, error);
  if (!parsed) {
    std::cerr << "lanerush: " << error << '\n';
    return kExitUsage;
  }
  if (parsed->help) {
    std::cout << usageText();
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
      WindowOptions window;
      window.seconds = options.seconds.value_or(0);
      window.frames = options.frames.value_or(0);
      for (const CaptureRequest& c : options.captures) window.captures.push_back({c.file, c.seconds});
      window.quality = gfx::parseQuality(options.quality).value_or(gfx::Quality::Auto);
      const int code = runWindowed(session.world(), window, [&session] { session.beforeFrame(); });
#ifdef __EMSCRIPTEN__  // browser build: no headless fallback (see above)
      session.windowEnded(code);
#else
      if (code != 0 && session.world().frameCount() == 0) {
        std::cerr << "lanerush: no window could be opened; running headless\n";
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
