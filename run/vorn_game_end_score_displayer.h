// The results screen written as UI texts, found by object name ("VornFinalCash", ...) when the
// panel is first shown; the buttons "VornGameFisnishRestart" and "VornGameFisnishMainMenu" slide
// in to (400, 0, 0) and (-400, 0, 0).
#pragma once

#include "platform/ui.h"
#include "run/results_screen.h"

namespace lr {

template <class T>
class Reflect;

class VornGameEndScoreDisplayer : public ResultsScreen<UIText> {
 public:
  void onStart() override;
  static void reflect(Reflect<VornGameEndScoreDisplayer>& r);

 protected:
  Vec3 stickerScale() const override { return {0.5f, 0.5f, 0.5f}; }
  Vec3 playAgainTarget() const override { return {400, 0, 0}; }
  Vec3 mainMenuTarget() const override { return {-400, 0, 0}; }
};

}  // namespace lr
