// Application services: quitting, links, the screen and screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lr {

class AppServices {
 public:
  virtual ~AppServices() = default;
  // Ends the program after the current frame.
  virtual void quit() = 0;
  // Opens an http or https address in the system browser, without a shell. Any other address is
  // refused (logged as a warning) and false is returned.
  virtual bool openUrl(std::string_view url) = 0;
  // Keeps the display from dimming while the game runs.
  virtual void setKeepScreenAwake(bool awake) = 0;
  // Requests a screen size; it takes effect at the end of the frame.
  virtual void setResolution(int width, int height, bool fullScreen) = 0;
  // Saves the picture of the screen to a file name in the user's data folder, at the end of the
  // frame. Names with a folder part are refused.
  virtual void captureScreenshot(std::string_view fileName) = 0;
  // The user's writable data folder.
  virtual std::string dataFolder() const = 0;
  // True while the player cannot see or play the game: the window minimised or unfocused, the
  // page hidden, or a phone turned away from the upright screen the game asks for. The front ends
  // report it; a headless run never is. A run pauses itself on it (UIControl).
  virtual bool isInterrupted() const = 0;
  // How many interruptions have begun since the start. A browser runs no frames while its page is
  // hidden, so an interruption can begin and end between two frames: the count still shows it.
  virtual std::uint64_t interruptionCount() const = 0;
  // Settings of the build ("developerPageUrl", "storePageUrl", "videoGameId", "developerMode").
  virtual std::string setting(std::string_view name) const = 0;
};

}  // namespace lr
