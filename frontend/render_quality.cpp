/*
 * Decides from measured frame times how many pixels to draw, and turns real time into game time.
 * AutoScale gathers frames into windows; judge() moves the scene scale along a fixed list of steps
 * and leaves a Verdict. takeVerdict() hands that on in the form PageDensity::judge reads, which
 * lowers the whole page's density once the scale has nothing left to give. Both remember failed
 * rises and wait longer after each. FrameClock stands apart and only caps a frame's length.
 */
#include "frontend/render_quality.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/world.h"

namespace lr::gfx {

namespace {
constexpr int kFramesSkippedAfterChange = 3;  // the new picture is allocated, caches warm up
// With the default budget of 16.7 ms these give 19.2 ms as the limit for jitter, 15.8 to 17.5 ms
// as pinned, and 15 ms as the most a step up may be expected to take.
constexpr double kJitter = 1.15;              // frames held by the display wobble this much
constexpr double kPinned = 0.05;              // a median this close to the budget: held by the display
constexpr double kHeadroom = 0.9;             // a step up must be expected to fit in this much
}  // namespace

std::optional<Quality> parseQuality(std::string_view name) {
  if (name == "high") return Quality::High;
  if (name == "medium") return Quality::Medium;
  if (name == "low") return Quality::Low;
  if (name == "auto") return Quality::Auto;
  return std::nullopt;
}

const char* qualityName(Quality quality) {
  switch (quality) {
    case Quality::High:
      return "high";
    case Quality::Medium:
      return "medium";
    case Quality::Low:
      return "low";
    case Quality::Auto:
      return "auto";
  }
  return "auto";
}

float fixedScaleOf(Quality quality) {
  switch (quality) {
    case Quality::Medium:
      return 0.5f;
    case Quality::Low:
      return 1.0f / 3;
    case Quality::High:
    case Quality::Auto:
      return 1.0f;
  }
  return 1.0f;
}

// The factor is rounded from the width, then checked on both sides. 720x1280 from 240x427 gives 3,
// and 427 * 3 = 1281 is off by 1, less than 3: true. From a width of 432 it gives 2, but 864 is
// off by 144: false.
bool isWholeUpscale(int screenWidth, int screenHeight, int sceneWidth, int sceneHeight) {
  if (sceneWidth <= 0 || sceneHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return false;
  const int times = (screenWidth + sceneWidth / 2) / sceneWidth;
  if (times < 2) return false;
  auto holds = [times](int screen, int scene) { return std::abs(scene * times - screen) < times; };
  return holds(screenWidth, sceneWidth) && holds(screenHeight, sceneHeight);
}

int pictureSide(int screenPixels, float scale) {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(screenPixels) * scale)));
}

// Integer division rounds down, which keeps the short side at 240 or more: 1000 / 240 gives 4, so
// a picture 250 across.
float autoFloorFor(int screenWidth, int screenHeight) {
  const int times = std::min(screenWidth, screenHeight) / kMinAutoPictureSide;
  return times >= 3 ? 1.0f / static_cast<float>(times) : 0.5f;
}

// scale_ must be set before setFloor(), which ends by resetting to it; the still empty steps_
// keeps setFloor() from returning early.
AutoScale::AutoScale(AutoScaleConfig config) : config_(config), scale_(config.maxScale) {
  setFloor(config_.floorScale);
  reset(config_.maxScale);
}

// Rebuilds the steps, lowest first. With the default grid a floor of 1/4 gives 0.25, 0.333, 0.5,
// 0.6 and so on up to 1.
void AutoScale::setFloor(float floorScale) {
  if (!steps_.empty() && floorScale == config_.floorScale) return;
  config_.floorScale = floorScale;
  steps_.clear();
  // Below the grid: the floor, then every whole fraction above it (1/4, 1/3: each stretched
  // unfiltered).
  if (floorScale < config_.minScale - 1e-4f) steps_.push_back(floorScale);
  // Taking off 1e-3 stops a rounding error in the division from lifting n to the next whole
  // number.
  for (int n = static_cast<int>(std::ceil(1.0f / std::max(floorScale, 1e-3f) - 1e-3f)); n >= 3; --n) {
    const float s = 1.0f / static_cast<float>(n);
    if (s > steps_.back() + 1e-4f && s < config_.minScale - 1e-4f) steps_.push_back(s);
  }
  for (int i = 0;; ++i) {
    const float s = config_.minScale + static_cast<float>(i) * config_.step;
    if (s > config_.maxScale + 1e-4f) break;
    if (s >= floorScale - 1e-4f) steps_.push_back(std::min(s, config_.maxScale));
  }
  // A grid that misses the top still ends there: steps of 0.2 from 0.5 give 0.5, 0.7, 0.9, then 1.
  if (steps_.empty() || steps_.back() < config_.maxScale - 1e-4f) steps_.push_back(config_.maxScale);
  // These run parallel to steps_, so they are resized with it; reset() then also drops step
  // indices that referred to the old list.
  blockedUntil_.assign(steps_.size(), 0);
  backoff_.assign(steps_.size(), config_.firstBackoffWindows);
  reset(scale_);
}

int AutoScale::stepIndex(float scale) const {
  int best = 0;
  for (int i = 1; i < static_cast<int>(steps_.size()); ++i)
    if (std::fabs(steps_[static_cast<std::size_t>(i)] - scale) <
        std::fabs(steps_[static_cast<std::size_t>(best)] - scale))
      best = i;
  return best;
}

// Unlike reset(), this keeps the waits of scales that failed; only the measurements go, as they
// were taken with another number of pixels.
void AutoScale::restartMeasuring() {
  window_.clear();
  settling_ = true;
  probing_ = false;
  steadyWindows_ = 0;
  lastIndex_ = otherIndex_ = -1;
  verdict_.reset();
}

std::optional<AutoScale::Verdict> AutoScale::takeVerdict() {
  std::optional<Verdict> v = verdict_;
  verdict_.reset();
  return v;
}

void AutoScale::reset(float scale) {
  scale_ = std::clamp(scale, steps_.front(), config_.maxScale);
  window_.clear();
  settling_ = false;
  probing_ = false;
  steadyWindows_ = 0;
  std::fill(blockedUntil_.begin(), blockedUntil_.end(), 0);
  std::fill(backoff_.begin(), backoff_.end(), config_.firstBackoffWindows);
  lastIndex_ = otherIndex_ = -1;
}

bool AutoScale::setScale(float scale) {
  // Kept on the steps, so that repeated steps never drift.
  return setIndex(stepIndex(std::clamp(scale, steps_.front(), config_.maxScale)));
}

// Out-of-range indices are clamped, so callers may ask for one below the floor. If the scale stays
// the same, nothing is cleared and no frames are skipped.
bool AutoScale::setIndex(int index) {
  const float scale =
      steps_[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(steps_.size()) - 1))];
  if (std::fabs(scale - scale_) < 1e-4f) return false;
  scale_ = scale;
  steadyWindows_ = 0;
  settling_ = true;
  window_.clear();
  return true;
}

bool AutoScale::addFrame(double seconds) {
  // While settling, window_ serves only as a counter: two frames are stored, the third clears
  // them, and the fourth is the first one measured.
  if (settling_) {
    // The first frames after a change are not measured.
    if (static_cast<int>(window_.size()) + 1 < kFramesSkippedAfterChange) {
      window_.push_back(seconds);
      return false;
    }
    window_.clear();
    settling_ = false;
    return false;
  }
  window_.push_back(seconds);
  if (static_cast<int>(window_.size()) < config_.windowFrames) return false;
  const float before = scale_;
  judge();
  window_.clear();
  return std::fabs(before - scale_) > 1e-4f;
}

void AutoScale::judge() {
  ++windowsJudged_;
  std::vector<double> sorted = window_;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  // Of 30 sorted frames this is the 28th, so two stalls in a window are ignored and a third
  // counts.
  const double p90 = sorted[sorted.size() * 9 / 10];
  const double budget = config_.budgetSeconds;
  const bool pinned = std::fabs(median - budget) <= kPinned * budget;
  // A p90 of 18 ms passes when the median is 16.7 ms, as display jitter, but is too slow when the
  // median is 13 ms.
  const bool tooSlow = p90 > kJitter * budget || (!pinned && p90 > budget);
  const int here = stepIndex(scale_);
  verdict_ = Verdict{p90, budget, tooSlow, pinned, here == 0, scale_ >= config_.maxScale - 1e-4f};
  // What a frame would take at another scale: a fixed part plus one that grows with the pixels,
  // fitted to the last window judged at another scale; with nothing to fit, as if every cost grew.
  if (lastIndex_ >= 0 && lastIndex_ != here) {
    otherIndex_ = lastIndex_;
    otherTime_ = lastTime_;
  }
  lastIndex_ = here;
  lastTime_ = p90;
  const int other = otherIndex_ != here ? otherIndex_ : -1;
  const double otherTime = otherTime_;
  // Example: 20 ms at scale 1 and 14.6 ms at 0.8 give k = 15 and fixed = 5, so 0.9 is expected to
  // take 17.15 ms. Noise can make k or fixed negative; then the plain ratio of pixels is used.
  auto predict = [&](float scale) {
    const double s2 = static_cast<double>(scale) * scale, here2 = static_cast<double>(scale_) * scale_;
    const double pessimistic = p90 * s2 / here2;
    if (other < 0) return pessimistic;
    const double so = steps_[static_cast<std::size_t>(other)];
    const double k = (p90 - otherTime) / (here2 - so * so);
    const double fixed = p90 - k * here2;
    if (!(k > 0) || fixed < 0) return pessimistic;
    return std::max(p90, fixed + k * s2);
  };

  // With the defaults a step waits 10 windows after its first failure, then 20, 40, 80 and at most
  // 160.
  auto block = [&](int index) {
    auto i = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(blockedUntil_.size()) - 1));
    blockedUntil_[i] = windowsJudged_ + backoff_[i];
    backoff_[i] = std::min(backoff_[i] * 2, config_.maxBackoffWindows);
  };
  auto blocked = [&](int index) {
    auto i = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(blockedUntil_.size()) - 1));
    return windowsJudged_ < blockedUntil_[i];
  };

  if (tooSlow) {
    block(here);
    // A rise that fails in its first judged window goes straight back to where it came from,
    // however slow it was.
    if (probing_) {
      probing_ = false;
      setScale(probedFrom_);
      return;
    }
    // As many steps down as the measured time asks for, if every cost shrank with the pixels.
    const double wanted = scale_ * std::sqrt(kHeadroom * budget / p90);
    const int steps = std::max(1, static_cast<int>(std::ceil((scale_ - wanted) / config_.step - 1e-3)));
    setIndex(std::min(here - 1, stepIndex(scale_ - static_cast<float>(steps) * config_.step)));
    return;
  }
  probing_ = false;  // the scale held for a whole window
  if (scale_ >= config_.maxScale - 1e-4f) return;
  const float next =
      steps_[static_cast<std::size_t>(std::min(here + 1, static_cast<int>(steps_.size()) - 1))];
  if (blocked(here + 1)) {
    steadyWindows_ = 0;
    return;
  }
  steadyWindows_ = pinned ? steadyWindows_ + 1 : 0;
  // On a 60 Hz display frames never look faster than about 16.7 ms, so the 15 ms test cannot pass;
  // 8 pinned windows in a row, some 4 seconds, allow a try anyway.
  if (predict(next) <= kHeadroom * budget || steadyWindows_ >= config_.probeAfterWindows) {
    probedFrom_ = scale_;
    setIndex(here + 1);
    probing_ = true;
  }
}

// 2 gives {2, 1.5}, 1.2 gives {1.2, 1}, and 1 gives a single level, with which judge() never
// lowers.
std::vector<float> PageDensity::levelsFor(float full) {
  std::vector<float> levels = {std::max(full, 1.0f)};
  if (const float lower = std::max(levels.front() * kLowerLevel, 1.0f); lower < levels.front() - 1e-3f)
    levels.push_back(lower);
  return levels;
}

void PageDensity::setFull(float full) {
  if (std::fabs(std::max(full, 1.0f) - levels_.front()) < 1e-4f) return;
  levels_ = levelsFor(full);
  reset();
}

void PageDensity::reset() {
  lowered_ = false;
  slowAtFloor_ = steadyAtTop_ = 0;
  raisedAt_ = -1;
  blockedUntil_ = 0;
  backoff_ = kFirstBackoffWindows;
}

bool PageDensity::judge(const AutoScale::Verdict& verdict) {
  ++judged_;
  // A rise at window 100 is on probation up to window 140; a lowering after that is not held
  // against it.
  if (raisedAt_ >= 0 && judged_ - raisedAt_ > kProbationWindows) raisedAt_ = -1;  // the rise held
  if (verdict.tooSlow && verdict.atFloor) {
    steadyAtTop_ = 0;
    if (++slowAtFloor_ < kSlowWindowsBeforeLower || lowered_ || levels_.size() < 2) return false;
    if (raisedAt_ >= 0) {  // the full density just risen to could not be held: it waits for the next try
      blockedUntil_ = judged_ + backoff_;
      backoff_ = std::min(backoff_ * 2, kMaxBackoffWindows);
      raisedAt_ = -1;
    }
    lowered_ = true;
    slowAtFloor_ = 0;
    return true;
  }
  // Reached by a window that was fast enough or had scene steps left, which breaks the run of slow
  // ones.
  slowAtFloor_ = 0;
  if (verdict.tooSlow || !verdict.atTop || !lowered_ || judged_ < blockedUntil_) {
    steadyAtTop_ = 0;
    return false;
  }
  // Every cost taken to grow with the page's pixels: the expectation errs on the slow side.
  const double up = full() / density();
  steadyAtTop_ = verdict.pinned ? steadyAtTop_ + 1 : 0;
  if (verdict.p90 * up * up > kHeadroom * verdict.budget && steadyAtTop_ < kProbeAfterWindows) return false;
  lowered_ = false;
  steadyAtTop_ = 0;
  raisedAt_ = judged_;
  return true;
}

std::int64_t FrameClock::maxFrameMicros() { return kMaxStepsPerFrame * kFixedStepMicros; }

// Negative durations count as zero. Time beyond the cap is dropped, not carried into the next
// frame.
std::int64_t FrameClock::frameMicros(double realSeconds) {
  const auto micros = static_cast<std::int64_t>(std::llround(std::max(realSeconds, 0.0) * 1e6));
  if (micros <= maxFrameMicros()) return micros;
  slowed_ = true;
  return maxFrameMicros();
}

bool FrameClock::takeSlowdownNotice() {
  if (!slowed_ || noticed_) return false;
  noticed_ = true;
  return true;
}

}  // namespace lr::gfx
