#include "run/replay_button.h"

#include "platform/reflect.h"
#include "platform/replays.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace lr {

void ReplayButton::onEnable() {
  if (shown_) shownScale_ = transform().localScale();
  showIfWatchable();
}

void ReplayButton::onUpdate() { showIfWatchable(); }

void ReplayButton::showIfWatchable() {
  Replays& replays = services().replays();
  // A replay's own results screen offers no replay of the replay.
  const bool watchable =
      !replays.isPlaying() && (level.empty() ? replays.hasLastRun() : replays.hasBestRun(level));
  if (watchable == shown_) return;
  shown_ = watchable;
  // The object stays active so that it keeps watching; its look and its label come and go.
  transform().setLocalScale(watchable ? shownScale_ : Vec3{0, 0, 0});
  if (auto* button = getComponent<UIButton>()) button->interactable = watchable;
  if (auto* image = getComponent<UIImage>()) image->setEnabled(watchable);
  for (Transform* child : transform().children()) child->gameObject().setActive(watchable);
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
