// How many pixels the 3D scene is drawn with, and how the window's game clock follows real time.
// Pure logic (no GL), so both are tested without a display.
//
// The scene is drawn into an off-screen picture of `scale` times the screen's size in each
// direction and stretched over the screen; the screen UI and text are always drawn at the
// screen's own resolution on top. `high` draws every pixel, `medium` a half and `low` a third of
// them each way, so that each picture pixel covers a square of whole screen pixels and the
// stretch repeats it rather than filtering (see isWholeUpscale); `auto` (the default) lets
// AutoScale pick the scale within its bounds so that frames keep to 60 a second.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lr::gfx {

enum class Quality { High, Medium, Low, Auto };

// "high", "medium", "low" or "auto"; nullopt for anything else.
std::optional<Quality> parseQuality(std::string_view name);
const char* qualityName(Quality quality);

// The scale of the scene's picture at a fixed quality (High 1, Medium 1/2, Low 1/3); Auto starts
// at High.
float fixedScaleOf(Quality quality);

// True when the screen holds the scene's picture a whole number of times (2 or more) in both
// directions, the same number each way, give or take less than one picture pixel where that
// number does not divide the screen (1280 rows from 427: one picture row covers two screen rows
// rather than three): each picture pixel then covers a square of whole screen pixels, and the
// renderer stretches it without filtering.
bool isWholeUpscale(int screenWidth, int screenHeight, int sceneWidth, int sceneHeight);

// The scene's picture's width (or height) on a screen that many pixels wide (or high) at `scale`.
int pictureSide(int screenPixels, float scale);

// The lowest scale `auto` goes down to on a screen: the smallest whole fraction 1/n (n at least 3)
// at which the picture still keeps kMinAutoPictureSide pixels across its short side, so that a
// weak phone's picture is about as fine whatever its screen (a 720x1280 phone: a third, 240x427;
// a 1080x1920 one: a quarter, 270x480, each pixel a 4x4 square); a half on screens too small for
// a third (a 390x844 phone: 195x422).
inline constexpr int kMinAutoPictureSide = 240;
float autoFloorFor(int screenWidth, int screenHeight);

struct AutoScaleConfig {
  double budgetSeconds = 1.0 / 60;  // the frame time to hold
  float minScale = 0.5f;            // the lowest step of the even grid of scales
  float maxScale = 1.0f;
  float step = 0.1f;             // the scale moves in steps of this size
  float floorScale = 0.5f;       // the lowest scale: minScale, or a whole fraction 1/n below it
  int windowFrames = 30;         // frames judged together (half a second at 60 fps)
  int probeAfterWindows = 8;     // steady windows at the budget before a higher scale is tried
  int firstBackoffWindows = 10;  // a scale that failed is not tried again for this long,
  int maxBackoffWindows = 160;   // doubling with every failure up to this
};

// Picks the scene scale from the frames' real durations (the time from one frame to the next, as
// the player sees it). Frames are judged in windows, never one by one, and the first window after
// a change is not judged at all (it pays for the change itself):
// - a window whose 90th percentile is over the budget (with a margin for the display's jitter)
//   steps down, at once by as many steps as the measured time asks for;
// - a window fast enough that the next step up is expected to fit in the budget steps up one
//   step (the expectation: a fixed cost and one that grows with the pixel count, fitted to the
//   windows measured at two scales; before there are two, every cost is taken to grow);
// - a run of steady windows just at the budget (the display's refresh holds the frames there, so
//   the headroom cannot be seen) tries one step up;
// - a step up that fails at once is undone, and that scale waits a growing number of windows
//   before it is tried again, so the scale never swings to and fro.
class AutoScale {
 public:
  // What a judged window of frames showed, as PageDensity reads it.
  struct Verdict {
    double p90 = 0;        // its 90th percentile, seconds
    double budget = 0;     // the frame time held (config().budgetSeconds)
    bool tooSlow = false;  // over the budget: a step down was asked for
    bool pinned = false;   // its median sat at the budget (the display's refresh held it there)
    bool atFloor = false;  // the scale was at its lowest step: nothing left to step down to
    bool atTop = false;    // the scale was at the top: every scene pixel drawn
  };

  explicit AutoScale(AutoScaleConfig config = {});
  // One frame's real duration; true when this frame changed the scale.
  bool addFrame(double seconds);
  // The verdict of the window the last addFrame completed, once; nullopt otherwise.
  std::optional<Verdict> takeVerdict();
  float scale() const { return scale_; }
  const AutoScaleConfig& config() const { return config_; }
  // The lowest scale used (config().floorScale); a change starts again at the scale in use, or at
  // the new floor if it is above it, with nothing learnt.
  void setFloor(float floorScale);
  // Starts again at `scale` (clamped to the bounds) with nothing learnt.
  void reset(float scale);
  // Keeps the scale but learns again from the next window, the first frames after this not
  // counted: the screen changed its number of pixels (a PageDensity step).
  void restartMeasuring();

 private:
  void judge();
  bool setScale(float scale);
  bool setIndex(int index);
  int stepIndex(float scale) const;  // the step nearest to `scale`

  AutoScaleConfig config_;
  std::vector<float> steps_;  // every scale that may be used, lowest first
  float scale_;
  std::vector<double> window_;
  bool settling_ = false;  // the window after a change is not judged
  bool probing_ = false;   // the last change was a step up not yet proven
  float probedFrom_ = 1;
  int steadyWindows_ = 0;
  std::int64_t windowsJudged_ = 0;
  std::vector<std::int64_t> blockedUntil_;  // per step index: windows before it may be tried again
  std::vector<int> backoff_;                // per step index: the next wait after a failure
  int lastIndex_ = -1;                      // the step of the last window judged, and its time
  double lastTime_ = 0;
  int otherIndex_ = -1;  // the last window judged at another step
  double otherTime_ = 0;
  std::optional<Verdict> verdict_;
};

// A browser page's pixels per CSS pixel under `auto`: the canvas may take fewer pixels than the
// screen has, and the browser stretches it over the page (the UI along with the scene: a phone of
// two pixels per CSS pixel drawn at 1.5 has 44 % fewer pixels to fill, and its text stays sharper
// than on a screen of one). It is the last resort, below every scene scale: only a window over the
// budget with the scene already at its floor counts towards it, kSlowWindowsBeforeLower of them
// in a row lower the density, and a page whose frames have room again (the whole scene drawn, and
// the page's own density expected to fit, or the display's refresh holding the frames for a
// while) goes back up. A rise that has to come down again soon waits a growing time before it is
// tried again.
class PageDensity {
 public:
  static constexpr float kLowerLevel = 0.75f;  // the lower density, of the page's own
  static constexpr int kSlowWindowsBeforeLower = 3;
  static constexpr int kProbeAfterWindows = 16;    // held at the budget this long: try a level up
  static constexpr int kProbationWindows = 40;     // a lowering this soon after a rise fails the rise
  static constexpr int kFirstBackoffWindows = 20;  // doubling with every failure up to
  static constexpr int kMaxBackoffWindows = 320;

  // The page's own density `full` (its devicePixelRatio, capped) and, where it is above one, the
  // lower one: kLowerLevel of it, never below one pixel per CSS pixel.
  static std::vector<float> levelsFor(float full);

  // The page's own density; a new one starts again at it with nothing learnt.
  void setFull(float full);
  float full() const { return levels_.front(); }
  float density() const { return lowered_ ? levels_.back() : levels_.front(); }
  // One window judged by AutoScale at the density in use; true when the density changed.
  bool judge(const AutoScale::Verdict& verdict);
  // Back to the page's own density, nothing learnt.
  void reset();

 private:
  std::vector<float> levels_{1.0f};  // levelsFor(full)
  bool lowered_ = false;             // at the lower level
  int slowAtFloor_ = 0;
  int steadyAtTop_ = 0;
  std::int64_t judged_ = 0;
  std::int64_t raisedAt_ = -1;     // the window of the last rise, -1 once it held
  std::int64_t blockedUntil_ = 0;  // no rise before this window
  int backoff_ = kFirstBackoffWindows;
};

// The window's clock: the real time a frame took becomes the frame's game time, in whole
// microseconds. The game keeps real time as long as the engine can catch up, that is up to
// kMaxStepsPerFrame physics steps (0.34 s) a frame; a longer frame (a stall, a very slow device)
// counts as that long, so the game runs slower than real time from there on.
class FrameClock {
 public:
  std::int64_t frameMicros(double realSeconds);
  // True once: the first time a frame had to be cut short (the window says so in the log).
  bool takeSlowdownNotice();
  static std::int64_t maxFrameMicros();

 private:
  bool slowed_ = false;
  bool noticed_ = false;
};

}  // namespace lr::gfx
