// Every sound of the game, synthesised by name: nothing is recorded or downloaded. Clips are mono
// floats at 22050 Hz, the same bits on every run (each clip's noise is seeded by its name). The
// engine loops ("sedanEngineSound", "muscleEngineSound", "sportEngineSound") and the other loops
// ("skidSound", "ambienceWind") join end to start without a click, so they can play for ever.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"

namespace lr {

constexpr int kSoundSampleRate = 22050;

// The names synthesise() knows, in no particular order.
const std::vector<std::string>& soundClipNames();

// The clip of a name, made once per process and shared; nullptr for a name that is not one of
// the game's sounds.
std::shared_ptr<AudioClip> synthesiseClip(std::string_view name);

// Adds the synthesiser to the resource rules (clips are asked for by name).
void registerSoundClips();

}  // namespace lr
