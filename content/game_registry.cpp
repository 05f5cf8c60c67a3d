/*
 * Passes one registry to each folder's registration function, then adds the content rules.
 */
#include "content/game_registry.h"

#include "platform/reflect.h"

namespace lr {

void registerGameComponents(ComponentRegistry& registry) {
  // The flag belongs to the process, not to the registry: a second registry passed in later
  // receives nothing.
  static bool done = false;
  if (done) return;
  done = true;
  registerRunComponents(registry);
  registerTrafficComponents(registry);
  registerPlayerCarComponents(registry);
  registerControlsComponents(registry);
  registerProfileComponents(registry);
  registerGarageComponents(registry);
  registerMenusComponents(registry);
  registerRewardsComponents(registry);
  registerAudioComponents(registry);
  registerEnvironmentComponents(registry);
  registerContentRules();
}

}  // namespace lr
