// Gamepads on the desktop: every connected pad drives the car (the right trigger of any pad
// accelerates, the left trigger brakes, B goes back, the left stick that is pushed furthest
// steers), pads may come and go while the game runs, and pads GLFW has no mapping for can be
// given one in SDL's gamecontrollerdb format: from the SDL_GAMECONTROLLERCONFIG environment
// variable, or from gamecontrollerdb.txt in the data folder (next to the profile).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frontend/device_input.h"

namespace lr {
class Log;
}

namespace lr::gfx {

// The parts of one pad's standard-layout state that the game reads.
struct PadState {
  float leftX = 0;         // -1 (left) .. 1 (right)
  float leftTrigger = -1;  // rests at -1, fully pulled at 1
  float rightTrigger = -1;
  bool buttonB = false;
};

// Triggers past a quarter of their travel count as pressed.
constexpr float kTriggerPressed = -0.5f;

// Writes what the pads do into the snapshot: any pad's right trigger holds the accelerator (Up),
// any left trigger the brake (Down), any B is Escape, and the left stick pushed furthest sets the
// stick. No pads leaves the snapshot as it is.
void applyPads(const std::vector<PadState>& pads, DeviceSnapshot& snapshot);

// The file of extra mappings in a data folder.
inline constexpr const char* kGamepadMappingFile = "gamecontrollerdb.txt";
// A mapping file larger than this is refused rather than read (the community list is ~0.5 MB).
inline constexpr std::uintmax_t kMaxMappingFileBytes = 4 * 1024 * 1024;

// The text of `file`; nullopt when there is none. A file that cannot be read or is too large
// gives nullopt and a message in `error`.
std::optional<std::string> readMappingFile(const std::filesystem::path& file, std::string& error);

// The lines of a mapping text sorted out: comments ('#') and blank lines are skipped, a line that
// starts with a 32-digit hexadecimal GUID and a comma is a mapping, and any other line is refused
// (its number, from 1, is kept for the message).
struct MappingLines {
  std::vector<std::string> mappings;
  std::vector<int> refused;
};
MappingLines sortMappingLines(const std::string& text);

#ifndef __EMSCRIPTEN__
// Adds the mappings of SDL_GAMECONTROLLERCONFIG and of dataFolder/gamecontrollerdb.txt to GLFW's
// own, logs what was added or refused, and logs pads as they are connected and disconnected.
// Call after glfwInit.
void setUpGamepads(const std::filesystem::path& dataFolder, Log& log);
// The state of every connected pad that has a mapping.
std::vector<PadState> connectedPads();
// Stops the logging of connections (before the log goes).
void stopGamepadLogging();
#endif

}  // namespace lr::gfx
