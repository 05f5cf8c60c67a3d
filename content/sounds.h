// Every sound of the game, synthesised by name: nothing is recorded or downloaded. Clips are mono
// floats at 22050 Hz, the same bits on every run (each clip's noise is seeded by its name). The
// engine loops ("sedanEngineSound", "muscleEngineSound", "sportEngineSound") and the other loops
// ("skidSound", "ambienceWind") join end to start without a click, so they can play for ever.
//
// The build synthesises every clip once into a baked file (app/bake, "sounds.bake" in the build's
// baked/ folder), so a start only reads it: the clips' lengths at once, a clip's samples when it is
// first played. A run without a sound device never reads or makes a sample. A clip that the file
// lacks (a sound added since it was baked) is synthesised as before.
#pragma once

#include <filesystem>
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

// Synthesises every clip of soundClipNames() into `file` (replaced whole). False with `error` set
// when it cannot be written.
bool bakeSounds(const std::filesystem::path& file, std::string& error);

// Takes the clips from a baked file from now on. False, with `error` naming the file and what is
// wrong, when it is missing or not a whole sound bake; the clips are then synthesised.
bool useBakedSounds(const std::filesystem::path& file, std::string& error);
// Back to synthesising every clip (tests).
void stopUsingBakedSounds();

// The clip of a name as the game gets it: from the baked file in use, with its length and no
// samples (ResourceRules::loadSamples reads them), else synthesised. Made once per process and
// shared; nullptr for a name that is not one of the game's sounds.
std::shared_ptr<AudioClip> gameClip(std::string_view name);

// Adds gameClip and the baked file's sample loader to the resource rules.
void registerSoundClips();

}  // namespace lr
