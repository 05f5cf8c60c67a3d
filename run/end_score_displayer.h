// The results screen written as 3D labels set in the scene. It runs its set-up each time it is
// enabled: it notes the buttons' local positions, shifts them out sideways by 40 along their own
// axes, and slides them back to the noted positions at the end.
#pragma once

#include <array>

#include "platform/ui.h"
#include "run/results_screen.h"

namespace lr {

template <class T>
class Reflect;

class EndScoreDisplayer : public ResultsScreen<TextMesh> {
 public:
  std::array<Vec3, 2> originalPositions{};  // local positions of playAgainButton, mainMenuButton

  void onEnable() override;
  static void reflect(Reflect<EndScoreDisplayer>& r);

 protected:
  Vec3 stickerScale() const override { return {0.8f, 0.8f, 0.8f}; }
  Vec3 playAgainTarget() const override { return originalPositions[0]; }
  Vec3 mainMenuTarget() const override { return originalPositions[1]; }
};

}  // namespace lr
