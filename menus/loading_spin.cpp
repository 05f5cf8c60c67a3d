/*
 * Starts one timer whose callback loads the level chosen by then, or logs an error.
 */
#include "menus/loading_spin.h"

#include "menus/level_selection.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/time.h"

namespace lr {

void LoadingSpin::onStart() {
  Services* s = &services();
  s->time().runAfter(gameObject(), kSecondsBeforeLoad, [s] {
    // Checked when the timer fires, so a name stored after the panel appeared still counts.
    if (levelSelection::levelName.empty()) {
      s->log().error("LoadingSpin: no level was chosen; nothing to load");
      return;
    }
    s->scenes().loadScene(levelSelection::levelName);
  });
}

void LoadingSpin::reflect(Reflect<LoadingSpin>&) {}

}  // namespace lr
