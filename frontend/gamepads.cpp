/*
 * Brings gamepads into the same snapshot that carries keyboard and pointer, and sets up GLFW to
 * recognise them. Setup takes mapping lines from an environment variable and a file, hands the
 * well-formed ones to GLFW, and then logs pads as they come and go. For each frame, connectedPads
 * polls the mapped pads and applyPads merges them into the snapshot. The log given to setup is
 * kept by pointer, so stopGamepadLogging must run before that log is destroyed.
 */
#include "frontend/gamepads.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#ifndef __EMSCRIPTEN__
#include <GLFW/glfw3.h>
#endif

#include "platform/log.h"

namespace lr::gfx {

void applyPads(const std::vector<PadState>& pads, DeviceSnapshot& snapshot) {
  if (pads.empty()) return;
  snapshot.gamepad = true;
  // Keys are only ever set here, so one already held on the keyboard stays down when no pad
  // presses it.
  auto press = [&](Key k) { snapshot.keys[static_cast<std::size_t>(k)] = true; };
  float stick = 0;
  for (const PadState& pad : pads) {
    if (pad.rightTrigger > kTriggerPressed) press(Key::UpArrow);
    if (pad.leftTrigger > kTriggerPressed) press(Key::DownArrow);
    if (pad.buttonB) press(Key::Escape);
    // The stick furthest from the centre wins: -0.8 and 0.3 give -0.8.
    if (std::fabs(pad.leftX) > std::fabs(stick)) stick = pad.leftX;
  }
  snapshot.stickX = stick;
}

std::optional<std::string> readMappingFile(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  // A missing file is no error: the empty result comes with `error` untouched, and setUpGamepads
  // then logs nothing.
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = file.string() + ": " + ec.message();
    return std::nullopt;
  }
  if (size > kMaxMappingFileBytes) {
    error = file.string() + ": " + std::to_string(size) + " bytes, more than a mapping file holds; not read";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  return text.str();
}

MappingLines sortMappingLines(const std::string& text) {
  MappingLines out;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Blank lines and comments count too, so the refused numbers match those in a text editor.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    // A mapping starts with 32 hex digits and a comma. The length is tested first so that the
    // index stays inside the line.
    bool guid = line.size() > start + 32 && line[start + 32] == ',';
    for (std::size_t i = start; guid && i < start + 32; ++i)
      guid = std::isxdigit(static_cast<unsigned char>(line[i])) != 0;
    if (guid)
      out.mappings.push_back(line.substr(start));
    else
      out.refused.push_back(number);
  }
  return out;
}

#ifndef __EMSCRIPTEN__

namespace {

// Global because GLFW's error callback is a plain function pointer, so the lambda below cannot
// capture a counter.
int glfwRefusals = 0;

Log* connectionLog = nullptr;

void logConnection(int jid, int event) {
  if (!connectionLog) return;
  const char* name = glfwGetJoystickName(jid);
  const std::string pad = "gamepad " + std::to_string(jid + 1) + " (" + (name ? name : "unnamed") + ")";
  if (event == GLFW_CONNECTED) {
    if (glfwJoystickIsGamepad(jid)) {
      connectionLog->info(pad + " connected");
    } else {
      const char* guid = glfwGetJoystickGUID(jid);
      connectionLog->warning(pad + " connected without a mapping; add one for GUID " + (guid ? guid : "?") +
                             " to " + kGamepadMappingFile +
                             " in the data folder or to SDL_GAMECONTROLLERCONFIG");
    }
  } else if (event == GLFW_DISCONNECTED) {
    connectionLog->info("gamepad " + std::to_string(jid + 1) + " disconnected");
  }
}

void addMappings(const std::string& text, const std::string& from, Log& log) {
  MappingLines lines = sortMappingLines(text);
  if (!lines.refused.empty()) {
    std::string numbers;
    for (int n : lines.refused) numbers += (numbers.empty() ? "" : ", ") + std::to_string(n);
    log.warning("gamepad mappings from " + from + ": line " + numbers +
                " refused: not a mapping of the gamecontrollerdb format (GUID,name,bindings)");
  }
  // GLFW reports a mapping it cannot read through the error callback and goes on with the rest.
  int added = 0;
  // One mapping per call ties a refusal to its own line. The previous error callback is put back
  // after each call.
  for (const std::string& mapping : lines.mappings) {
    glfwRefusals = 0;
    GLFWerrorfun previous = glfwSetErrorCallback([](int, const char*) { ++glfwRefusals; });
    glfwUpdateGamepadMappings(mapping.c_str());
    glfwSetErrorCallback(previous);
    if (glfwRefusals == 0)
      ++added;
    else
      log.warning("gamepad mappings from " + from + ": \"" + mapping.substr(0, 60) + "\" refused by GLFW");
  }
  if (added > 0) log.info("gamepad mappings added from " + from + ": " + std::to_string(added));
}

}  // namespace

void setUpGamepads(const std::filesystem::path& dataFolder, Log& log) {
  if (const char* fromEnv = std::getenv("SDL_GAMECONTROLLERCONFIG"); fromEnv && *fromEnv)
    addMappings(fromEnv, "SDL_GAMECONTROLLERCONFIG", log);
  if (!dataFolder.empty()) {
    const std::filesystem::path file = dataFolder / kGamepadMappingFile;
    std::string error;
    // Read after the environment variable, so for the same GUID the file's mapping replaces the
    // other one.
    if (const auto text = readMappingFile(file, error))
      addMappings(*text, file.string(), log);
    else if (!error.empty())
      log.warning("gamepad mappings: " + error);
  }
  connectionLog = &log;
  glfwSetJoystickCallback(logConnection);
  // The callback reports only later changes, so pads already plugged in are logged here. The
  // mappings are in place by now, so a pad they cover is not reported as unmapped.
  for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid)
    if (glfwJoystickPresent(jid)) logConnection(jid, GLFW_CONNECTED);
}

void stopGamepadLogging() {
  glfwSetJoystickCallback(nullptr);
  connectionLog = nullptr;
}

std::vector<PadState> connectedPads() {
  std::vector<PadState> pads;
  for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
    GLFWgamepadstate state;
    // A pad without a mapping, or one unplugged between the two calls, is left out.
    if (!glfwJoystickIsGamepad(jid) || !glfwGetGamepadState(jid, &state)) continue;
    PadState pad;
    pad.leftX = state.axes[GLFW_GAMEPAD_AXIS_LEFT_X];
    // GLFW reports a trigger from -1 when released to 1 when fully pressed, so 0 means half
    // pressed.
    pad.leftTrigger = state.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER];
    pad.rightTrigger = state.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER];
    pad.buttonB = state.buttons[GLFW_GAMEPAD_BUTTON_B] == GLFW_PRESS;
    pads.push_back(pad);
  }
  return pads;
}

#endif  // __EMSCRIPTEN__

}  // namespace lr::gfx
