/*
 * Gives the window tests an X display and sends key events to their window. ensureDisplay uses
 * $DISPLAY if it is set, or else starts Xvfb, reads the display number from a pipe and puts it in
 * $DISPLAY; the outcome is kept for later calls. sendKey needs a window whose GL context is
 * current. Without the frontend, both functions simply report failure.
 */
#include "tests/frontend/display.h"

#if defined(LANERUSH_HAVE_FRONTEND)

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

// GLFW's X11 access (glfw3native.h would pull in the XRandR headers as well).
extern "C" Display* glfwGetX11Display(void);
extern "C" Window glfwGetX11Window(GLFWwindow* window);

namespace lr::frontend_test {

namespace {

pid_t xvfb = -1;

// Does nothing a second time because the pid is reset, so a failed start and the exit handler can
// both call it.
void stopXvfb() {
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    xvfb = -1;
  }
}

std::string findProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::filesystem::path p = std::filesystem::path(dir) / name;
    if (access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

bool startXvfb(std::string& why) {
  const std::string program = findProgram("Xvfb");
  if (program.empty()) {
    why = "no display ($DISPLAY is unset) and Xvfb is not installed";
    return false;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    why = "cannot make a pipe for Xvfb";
    return false;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // The child keeps only the write end, whose number it passes on; pipe descriptors stay open
    // across exec.
    close(fds[0]);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    const std::string fd = std::to_string(fds[1]);
    execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
          "tcp", "-noreset", static_cast<char*>(nullptr));
    // Reached only if exec failed. _exit skips the exit handlers and buffered output the child
    // inherited from the test program.
    _exit(127);
  }
  // With this copy left open, the read below would never see end of file if Xvfb died.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    why = "cannot start Xvfb";
    return false;
  }
  xvfb = pid;
  std::atexit(stopXvfb);
  // Xvfb writes its display number once it takes connections.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The 10 s limit applies to each byte. A newline or end of file ends the loop, and no digits at
  // all count as failure.
  while (poll(&p, 1, 10000) > 0) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    why = "Xvfb did not start within 10 s";
    stopXvfb();
    return false;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

}  // namespace

bool ensureDisplay(std::string& why) {
  // Success and failure are both remembered, so Xvfb is tried at most once.
  static int state = 0;  // 0 unknown, 1 available, 2 not
  static std::string reason;
  if (state == 0) {
    const char* d = std::getenv("DISPLAY");
    state = (d && *d) || startXvfb(reason) ? 1 : 2;
  }
  why = reason;
  return state == 1;
}

bool sendKey(const char* keysymName, bool press) {
  // Loaded at run time, so these Xlib functions need no linking; the static handle is opened once
  // and kept.
  static void* x11 = dlopen("libX11.so.6", RTLD_NOW);
  if (!x11) return false;
  using StringToKeysym = KeySym (*)(const char*);
  using KeysymToKeycode = KeyCode (*)(Display*, KeySym);
  using SendEvent = Status (*)(Display*, Window, Bool, long, XEvent*);
  using Flush = int (*)(Display*);
  auto toKeysym = reinterpret_cast<StringToKeysym>(dlsym(x11, "XStringToKeysym"));
  auto toKeycode = reinterpret_cast<KeysymToKeycode>(dlsym(x11, "XKeysymToKeycode"));
  auto send = reinterpret_cast<SendEvent>(dlsym(x11, "XSendEvent"));
  auto flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
  GLFWwindow* window = glfwGetCurrentContext();
  Display* display = glfwGetX11Display();
  if (!toKeysym || !toKeycode || !send || !flush || !window || !display) return false;
  XEvent e{};
  e.xkey.type = press ? KeyPress : KeyRelease;
  e.xkey.display = display;
  e.xkey.window = glfwGetX11Window(window);
  e.xkey.root = DefaultRootWindow(display);
  e.xkey.time = CurrentTime;
  e.xkey.same_screen = True;
  e.xkey.keycode = toKeycode(display, toKeysym(keysymName));
  // Keycode 0 means the name is unknown or no key on this keyboard produces it.
  if (e.xkey.keycode == 0) return false;
  const Status ok = send(display, e.xkey.window, True, press ? KeyPressMask : KeyReleaseMask, &e);
  // Xlib buffers requests, so without the flush the event might not leave yet.
  flush(display);
  return ok != 0;
}

}  // namespace lr::frontend_test

#else

namespace lr::frontend_test {
bool ensureDisplay(std::string& why) {
  why = "this build has no window (GLFW, GLESv2 or OpenAL were missing)";
  return false;
}
bool sendKey(const char*, bool) { return false; }
}  // namespace lr::frontend_test

#endif
