// The results screen's REPLAY button and the level selection's "watch the best run": the button's
// object shows only when there is a run to watch, and a click asks the app to play it.
#pragma once

#include <string>

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class ReplayButton : public Component {
 public:
  // The level whose best run the button plays; empty: the last run of this program.
  std::string level;

  void onEnable() override;
  void onUpdate() override;
  // Bound to the button's click.
  void Replay();
  static void reflect(Reflect<ReplayButton>& r);

 private:
  void showIfWatchable();
  bool shown_ = true;
  Vec3 shownScale_{1, 1, 1};
};

}  // namespace lr
