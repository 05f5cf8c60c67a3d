// The results screen's REPLAY button and the level selection's "watch the best run": the button
// shows only when there is a run to watch (never on a replay's own results), and a click asks the
// app to play it.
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
  // Bound to the button's click.
  void Replay();
  static void reflect(Reflect<ReplayButton>& r);

 private:
  bool shown_ = true;
};

}  // namespace lr
