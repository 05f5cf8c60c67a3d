// The run summary (--summary): one JSON object on stdout at exit with the scene, the game time,
// the last run's figures as its results screen showed them, and the coin balance.
//
// The results screen clears some figures (checkpoints and the cash parts) when its buttons slide
// in, so the figures are copied at the moment it pays the run's cash into "TotalCoins": the first
// write of that key after the player car has crashed. Without such a moment the figures are
// read at exit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/run_figures.h"

namespace lr {

// The profile key of the coin balance.
inline constexpr std::string_view kTotalCoinsKey = "TotalCoins";

class SummaryRecorder {
 public:
  // Called every frame and physics step: a car that has not crashed starts a new run.
  void observe(const RunFigures& now);
  // Called on every store write.
  void storeWritten(std::string_view key, const RunFigures& now);
  // The results screen's figures, or `current` when no results screen paid.
  RunFigures figures(const RunFigures& current) const { return paid_ ? *paid_ : current; }
  bool hasPaidRun() const { return paid_.has_value(); }

 private:
  bool armed_ = true;  // the next payment after a crash belongs to a new run
  std::optional<RunFigures> paid_;
};

// The summary line (without a newline).
std::string summaryJson(const std::string& scene, double gameSeconds, const RunFigures& figures,
                        int totalCoins);

}  // namespace lr
