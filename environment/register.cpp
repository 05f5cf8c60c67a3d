/*
 * Adds the environment components to the registry, each under a string equal to its class name.
 */
#include "content/game_registry.h"
#include "environment/blade_rot.h"
#include "environment/dir_rot.h"
#include "environment/light_change.h"
#include "environment/light_change_menu.h"
#include "environment/take_screen_shot.h"
#include "environment/uvscro.h"
#include "environment/vegetation_corrector.h"
#include "environment/visibility.h"
#include "platform/reflect.h"

namespace lr {

// The strings are lookup keys and are case-sensitive, so "uvscro" and "takeScreenShot" keep their
// spelling; a changed string would no longer match lookups made by the old one.
void registerEnvironmentComponents(ComponentRegistry& registry) {
  registry.add<LightChange>("LightChange");
  registry.add<LightChangeMenu>("LightChangeMenu");
  registry.add<Visibility>("Visibility");
  registry.add<uvscro>("uvscro");
  registry.add<BladeRot>("BladeRot");
  registry.add<DirRot>("DirRot");
  registry.add<takeScreenShot>("takeScreenShot");
  registry.add<VegetationCorrector>("VegetationCorrector");
}

}  // namespace lr
