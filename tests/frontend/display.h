// A display for the window tests: the one in $DISPLAY, or a private Xvfb server started for this
// test program (and stopped when it ends). Tests skip, saying why, when neither is possible.
#pragma once

#include <string>

namespace lr::frontend_test {

// True when a window can be opened; otherwise `why` says what is missing.
bool ensureDisplay(std::string& why);

// Sends a key press or release to the window of the current GL context (the key's X11 name,
// e.g. "Up"), the way the X server delivers a real one. False when that cannot be done here.
bool sendKey(const char* keysymName, bool press);

}  // namespace lr::frontend_test
