#include "run/replay_button.h"

#include "platform/reflect.h"
#include "platform/replays.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace lr {

void ReplayButton::onEnable() {
  // Whether there is a run to watch changes only with a scene load (a run kept, a replay begun),
  // and a scene load makes the button afresh: a button with nothing to play is simply not shown.
  Replays& replays = services().replays();
  const bool watchable =
      !replays.isPlaying() && (level.empty() ? replays.hasLastRun() : replays.hasBestRun(level));
  shown_ = watchable;
  if (!watchable) gameObject().setActive(false);
}

void ReplayButton::Replay() {
  Replays& replays = services().replays();
  if (!shown_ || replays.isPlaying()) return;
  if (level.empty())
    replays.playLastRun();
  else
    replays.playBestRun(level);
}

void ReplayButton::reflect(Reflect<ReplayButton>& r) {
  r.field("level", &ReplayButton::level).method("Replay", &ReplayButton::Replay);
}

}  // namespace lr
