/*
 * Joins the car rules and the sound clips into one call.
 */
#include "content/car_rules.h"
#include "content/game_registry.h"
#include "content/sounds.h"

namespace lr {

void registerContentRules() {
  registerCarRules();
  registerSoundClips();
}

}  // namespace lr
