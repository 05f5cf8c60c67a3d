/*
 * Adds the sound controller to the given component registry by name.
 */
#include "audio/sound_controller.h"
#include "content/game_registry.h"
#include "platform/reflect.h"

namespace lr {

void registerAudioComponents(ComponentRegistry& registry) {
  registry.add<SoundController>("SoundController");
}

}  // namespace lr
