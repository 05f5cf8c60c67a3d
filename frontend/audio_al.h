// The game's sound on OpenAL Soft. Each AudioSource that plays gets one AL source for its own clip
// (the engine loop, the skid loop), which follows the source's volume, pitch and mute every frame;
// one-shots go to a small pool of AL sources at the source's pitch and the given volume. All
// sounds are heard flat (no 3D placement): the game is one car seen from behind.
//
// Without a sound device (CI, a server) createOpenAlBackend returns nullptr and says once in the
// log that the game runs silently.
#pragma once

#include <memory>

#include "engine/audio_backend.h"

namespace lr {

class Log;

class OpenAlBackend : public AudioBackend {
 public:
  // Stops every sound while the window is in the background; resumes on return.
  virtual void setSuspended(bool suspended) = 0;
};

std::unique_ptr<OpenAlBackend> createOpenAlBackend(Log& log);

}  // namespace lr
