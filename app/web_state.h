// Module.lanerushState() of the browser build (frontend/web_page.h), written in app/web_state.cpp:
// a read-only view of the running game for the page's own tests (tests/web).
#pragma once

#ifdef __EMSCRIPTEN__

namespace lr {

class Autopilot;

// The driver whose touch advice the view shows as `advice` (--advise touch), or null: none. The
// session that owns the driver sets it, and clears it before the driver goes.
void showAdviceInWebState(const Autopilot* driver);

}  // namespace lr

#endif  // __EMSCRIPTEN__
