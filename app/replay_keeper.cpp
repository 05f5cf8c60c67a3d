/*
 * Records road-level runs frame by frame, keeps the best finished run of a level and plays replays
 * by putting their frames in place of the live input. Two hooks on the world drive it: a scene
 * being built opens a recording, starts a waiting playback or completes the return from one, and a
 * frame starting is either added to the recording or replaced by a recorded one. A playback asked
 * for in the game borrows the car, random state, store and input and gives them back afterwards;
 * one begun from a file does not.
 */
#include "app/replay_keeper.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/run_figures.h"
#include "engine/services_impl.h"
#include "engine/world.h"
#include "platform/log.h"

#ifdef __EMSCRIPTEN__  // browser build: best runs live in the page's local storage
#include <emscripten/emscripten.h>
#endif

namespace lr {

namespace {

// Compared with a sum of frame lengths, so the stretch kept after a crash is measured in the
// game's frame time and not by a clock.
constexpr std::int64_t kAfterCrashMicros = static_cast<std::int64_t>(kAfterCrashSeconds * 1e6);
constexpr const char* kReturnScene = "MainMenu";
// A playback catches up at most this far behind real time, as the engine catches up physics time.
constexpr std::int64_t kMaxBehindMicros = kMaxStepsPerFrame * kFixedStepMicros;

// Takes into `live` what the back ends changed in `raw` since `fed` was written there; true when
// the player pressed something (a key, the pointer, a new touch), which ends a playback.
bool takeLiveChanges(const RawInput& raw, const RawInput& fed, RawInput& live) {
  // During a playback `raw` still holds the last fed frame except where a back end wrote to it, so
  // a difference from `fed` is the player's doing. If the replay holds Up and the player presses
  // Left, only Left differs: it goes into `live` and counts as a press. A release is copied but
  // does not count.
  bool pressed = false;
  for (std::size_t k = 0; k < raw.keys.size(); ++k)
    if (raw.keys[k] != fed.keys[k]) {
      live.keys[k] = raw.keys[k];
      pressed = pressed || raw.keys[k];
    }
  for (int b = 0; b < 3; ++b)
    if (raw.mouseButtons[b] != fed.mouseButtons[b]) {
      live.mouseButtons[b] = raw.mouseButtons[b];
      pressed = pressed || raw.mouseButtons[b];
    }
  // Pointer movement and tilt are carried over without ending the playback, as a resting hand or a
  // held phone changes them constantly.
  if (!(raw.mousePosition == fed.mousePosition)) live.mousePosition = raw.mousePosition;
  if (!(raw.acceleration == fed.acceleration)) live.acceleration = raw.acceleration;
  live.touches = raw.touches;
  for (const Touch& t : raw.touches) pressed = pressed || t.phase == TouchPhase::Began;
  live.phoneOrTablet = raw.phoneOrTablet;
  live.screenWidth = raw.screenWidth;
  live.screenHeight = raw.screenHeight;
  return pressed;
}

}  // namespace

// ---- shelves ----

std::filesystem::path FileReplayShelf::fileOf(const std::string& level) const {
  // The level becomes part of a file name, which is why load and save first check that it is one
  // of the road levels.
  return folder_ / "replays" / (level + ".lrreplay");
}

std::optional<std::string> FileReplayShelf::load(const std::string& level) const {
  if (!isRoadLevel(level)) return std::nullopt;
  std::ifstream in(fileOf(level), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool FileReplayShelf::save(const std::string& level, const std::string& text, std::string& error) {
  if (!isRoadLevel(level)) {
    error = "\"" + level + "\" is not a road level";
    return false;
  }
  const std::filesystem::path file = fileOf(level);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // The text goes to a second file that replaces the stored run by a rename, so a failed write
  // does not cost the player the earlier best.
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      error = "cannot write " + temp.string();
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    error = "cannot replace " + file.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

std::optional<std::string> MemoryReplayShelf::load(const std::string& level) const {
  auto it = texts.find(level);
  if (it == texts.end()) return std::nullopt;
  return it->second;
}

// Cannot refuse, so the error text is left as it was.
bool MemoryReplayShelf::save(const std::string& level, const std::string& text, std::string&) {
  texts[level] = text;
  return true;
}

#ifdef __EMSCRIPTEN__  // browser build: best runs live in the page's local storage
namespace {
// clang-format off
EM_JS(char*, lrReplayRead, (const char* key), {
  try {
    var text = window.localStorage.getItem(UTF8ToString(key));
    if (text === null) return 0;
    // Sized in UTF-8 bytes plus the terminating zero, since JavaScript's own length counts UTF-16
    // units. The copy is on the C heap and belongs to the caller.
    var size = lengthBytesUTF8(text) + 1;
    var copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
  } catch (e) {
    // Storage that cannot be reached reads as having no replay.
    return 0;
  }
});
EM_JS(int, lrReplayWrite, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

class BrowserReplayShelf final : public ReplayShelf {
 public:
  std::optional<std::string> load(const std::string& level) const override {
    char* text = lrReplayRead(("lanerush.replay." + level).c_str());
    if (!text) return std::nullopt;
    std::string out(text);
    // Frees the block that lrReplayRead allocated, once its text has been copied.
    free(text);
    return out;
  }
  bool save(const std::string& level, const std::string& text, std::string& error) override {
    if (lrReplayWrite(("lanerush.replay." + level).c_str(), text.c_str())) return true;
    error = "the browser refused to keep the replay (local storage full or disabled)";
    return false;
  }
};
}  // namespace

std::unique_ptr<ReplayShelf> makeBrowserReplayShelf() { return std::make_unique<BrowserReplayShelf>(); }
#else
// Outside the browser this gives a shelf in memory, whose runs last as long as the object does.
std::unique_ptr<ReplayShelf> makeBrowserReplayShelf() { return std::make_unique<MemoryReplayShelf>(); }
#endif

// ---- the keeper ----

ReplayKeeper::ReplayKeeper(World& world, std::unique_ptr<ReplayShelf> shelf)
    : world_(world), shelf_(std::move(shelf)) {
  // The earlier scene hook is kept, called first on every build and put back by the destructor.
  // The frame hook is simply taken over. Both lambdas hold `this`, so the keeper must stay at one
  // address while they are set.
  chainedSceneBuild_ = world_.sceneBuildHook;
  world_.sceneBuildHook = [this](World& w, const std::string& name) {
    if (chainedSceneBuild_) chainedSceneBuild_(w, name);
    sceneBuilding(name);
  };
  world_.frameStartHook = [this](World&, std::int64_t micros) { return frameStarting(micros); };
  world_.setReplays(this);
}

ReplayKeeper::~ReplayKeeper() {
  world_.setReplays(nullptr);
  // The override may point into scratch_, which is destroyed with this object, so it has to be
  // withdrawn here.
  world_.setStoreOverride(nullptr);
  world_.setAdsSuppressed(false);
  world_.sceneBuildHook = chainedSceneBuild_;
  world_.frameStartHook = nullptr;
}

// Keys the replay lacks stay missing in the store, so the game falls back on its defaults just as
// it did when the run was recorded.
std::unique_ptr<MemorySettingsStore> ReplayKeeper::profileOf(const Replay& replay) {
  auto store = std::make_unique<MemorySettingsStore>();
  for (const auto& [key, value] : replay.ints) store->setInt(key, value);
  for (const auto& [key, value] : replay.texts) store->setString(key, value);
  return store;
}

// Only sets the replay aside; the next scene built starts it, whatever its name, so the caller
// must see that the replay's own scene is the one loaded.
void ReplayKeeper::beginFilePlayback(Replay replay) {
  fromFile_ = true;
  pending_ = std::move(replay);
}

// Runs inside the scene hook, the same point at which beginPlayback restores these values. Taking
// the random state or clock at another moment would make the replay drift from the run.
void ReplayKeeper::startRecording(const std::string& scene) {
  Replay r;
  r.scene = scene;
  r.car = getChosenCar();
  r.random = Random::state();
  r.clock = world_.clockState();
  r.input = world_.inputState().carryOver();
  r.interrupted = world_.desktopApp().isInterrupted();
  r.interruptions = world_.desktopApp().interruptionCount();
  SettingsStore& store = world_.store();
  for (const auto& [key, isText] : replayProfileKeys(r.car, scene)) {
    // A missing key is left out and not stored as zero, which keeps "not set" distinct from 0.
    if (!store.hasKey(key)) continue;
    if (isText)
      r.texts[key] = store.getString(key);
    else
      r.ints[key] = store.getInt(key);
  }
  recording_.emplace(std::move(r));
  runEnd_ = {};
  runOpen_ = true;
  // Crash flags are ignored until driving has been seen, since the figures may still show the end
  // of the previous run.
  sawDriving_ = false;
  microsAfterCrash_ = -1;
  bestOffered_ = false;
}

void ReplayKeeper::sceneBuilding(const std::string& name) {
  if (returning_) {
    // The override goes before the scratch store it points to is destroyed.
    world_.setStoreOverride(nullptr);
    world_.setAdsSuppressed(false);
    scratch_.reset();
    setChosenCar(savedCar_);
    Random::setState(savedRandom_);
    returning_ = false;
    playing_ = false;
    world_.presentation().replayBadge = false;
    world_.presentation().overrideView = false;
  }
  // A waiting replay is taken up before recording is considered, so a played run is not recorded
  // as a new one.
  if (pending_) {
    playback_ = std::move(*pending_);
    pending_.reset();
    beginPlayback();
    return;
  }
  if (playing_) return;  // the replayed run loads its own scenes
  // The scene was left before the stretch after the crash was over, or without a crash. The run
  // must be offered before startRecording replaces the recording.
  if (runOpen_) {
    runOpen_ = false;
    offerBest();
  }
  if (isRoadLevel(name)) startRecording(name);
}

void ReplayKeeper::noteRunProgress() {
  const RunFigures f = readRunFigures();
  if (!f.hasCrashed) sawDriving_ = true;
  if (sawDriving_ && f.hasCrashed && microsAfterCrash_ < 0) microsAfterCrash_ = 0;
}

void ReplayKeeper::offerBest() {
  if (!recording_ || bestOffered_ || !shelf_) return;
  // Set before the checks, so a run is considered once even if it is turned down. The callers have
  // closed runOpen_ by now, which makes lastRun() cut at runEnd_.
  bestOffered_ = true;
  const RunFigures f = readRunFigures();
  if (!sawDriving_ || !f.hasCrashed) return;  // only whole runs, ended by their crash
  std::optional<Replay> run = lastRun();
  if (!run) return;
  if (const std::optional<std::string> stored = shelf_->load(run->scene)) {
    try {
      const Replay best = parseReplay(*stored, "the best " + run->scene + " run");
      // The new score has to be strictly higher: a tie keeps the stored run, and so does a NaN
      // score.
      if (!(run->finalScore > best.finalScore)) return;
    } catch (const ReplayError& e) {
      world_.log().warning(std::string("replacing an unreadable best run: ") + e.what());
    }
  }
  std::string error;
  if (shelf_->save(run->scene, writeReplay(*run), error))
    bestKnown_[run->scene] = true;
  else
    world_.log().warning("the best " + run->scene + " run was not kept: " + error);
}

std::optional<Replay> ReplayKeeper::recording() const {
  if (!recording_) return std::nullopt;
  return recording_->replay();
}

std::optional<Replay> ReplayKeeper::lastRun() const {
  if (!recording_) return std::nullopt;
  const ReplayRecording::Cut end = runOpen_ ? recording_->end() : runEnd_;
  if (end.frames == 0) return std::nullopt;
  Replay r = recording_->replay(end);
  // Score and distance come from the game's current figures and not from the recording, so they
  // belong to this run only until another one resets them.
  const RunFigures f = readRunFigures();
  r.ended = sawDriving_ && f.hasCrashed;
  r.finalScore = r.ended ? f.finalScore : 0;
  r.distance = r.ended ? f.distanceTravelled : 0;
  return r;
}

// Returns the length the world should give this frame: the measured one normally, the recorded one
// during a playback, so the game takes the same steps again.
std::int64_t ReplayKeeper::frameStarting(std::int64_t micros) {
  InputState& input = world_.inputState();
  if (playing_) {
    if (returning_) return micros;
    RawInput& raw = input.raw();
    ReplayFrame* fed = cursor_ > 0 ? &playback_.frames[cursor_ - 1] : nullptr;
    bool stop = false;
    if (!fromFile_) {
      // What the player did since the last fed frame is kept aside, and a new press ends the replay.
      const bool pressed = takeLiveChanges(raw, fed ? fed->raw : raw, liveRaw_);
      // Nothing can stop the playback before its first frame has been fed, because the touch that
      // asked for it may still read as just begun.
      stop = pressed && cursor_ > 0;
    }
    if (cursor_ >= playback_.frames.size() || stop) {
      // A playback from a file stays in the playing state when its frames run out and goes on with
      // live frame lengths.
      if (!fromFile_) endPlayback();
      return micros;
    }
    const ReplayFrame& frame = playback_.frames[cursor_++];
    // Real time in excess of replayed time adds up here: a 33334 microsecond frame that feeds a
    // 16667 one leaves 16667 behind. The lower limit keeps short real frames from building up
    // credit.
    behindMicros_ = std::clamp<std::int64_t>(behindMicros_ + micros - frame.micros, 0, kMaxBehindMicros);
    raw = frame.raw;
    input.setButtons(frame.buttons);
    world_.desktopApp().restoreInterruption(frame.interrupted, frame.interruptions);
    return frame.micros;
  }
  if (recording_) {
    // The figures are still those of the previous frame, so progress is noted before this frame is
    // added.
    if (runOpen_) noteRunProgress();
    recording_->add({micros, input.raw(), input.buttons(), world_.desktopApp().isInterrupted(),
                     world_.desktopApp().interruptionCount()});
    if (runOpen_) {
      // The cut moves along while the run is open. Once it closes, frames are still added to the
      // recording but lie beyond the cut, where lastRun() does not read.
      runEnd_ = recording_->end();
      if (microsAfterCrash_ >= 0) {
        microsAfterCrash_ += micros;
        if (microsAfterCrash_ >= kAfterCrashMicros) {
          runOpen_ = false;
          offerBest();
        }
      }
    }
  }
  return micros;
}

void ReplayKeeper::requestPlayback(Replay replay) {
  // A second request during a playback would save the borrowed car and random state as if they
  // were the player's.
  if (playing_ || pending_) return;
  if (runOpen_) {
    runOpen_ = false;
    offerBest();
  }
  // Copied first, because the replay is moved away before the scene is loaded.
  const std::string scene = replay.scene;
  pending_ = std::move(replay);
  world_.loadScene(scene);
}

void ReplayKeeper::beginPlayback() {
  // What the playback is about to replace is saved before any of it is overwritten further down.
  if (!fromFile_) {
    savedCar_ = getChosenCar();
    savedRandom_ = Random::state();
    savedInterruptions_ = world_.desktopApp().interruptionCount();
    scratch_ = profileOf(playback_);
    world_.setStoreOverride(scratch_.get());
    world_.setAdsSuppressed(true);
    liveRaw_ = world_.inputState().raw();
  }
  world_.presentation().replayBadge = true;
  world_.presentation().overrideView = true;
  setChosenCar(playback_.car);
  Random::setState(playback_.random);
  world_.restoreClock(playback_.clock, fromFile_);
  world_.desktopApp().restoreInterruption(playback_.interrupted, playback_.interruptions);
  world_.inputState().restoreCarryOver(playback_.input);
  playing_ = true;
  cursor_ = 0;
  behindMicros_ = 0;
}

bool ReplayKeeper::undrawnFrameDue(int played) const {
  if (!playing_ || returning_ || pending_ || cursor_ >= playback_.frames.size()) return false;
  // With 16667 microseconds behind and a next frame of 16667, one more frame is due without
  // drawing. `played` caps how many may follow each other.
  return played < kMaxUndrawnFrames && behindMicros_ >= playback_.frames[cursor_].micros;
}

void ReplayKeeper::endPlayback() {
  // Set before the scene is asked for, as sceneBuilding() reads it to give back the player's
  // store, car and random state.
  returning_ = true;
  // The program's own interruptions go on from where they were; the window reports whether it
  // is away again from the next frame.
  world_.desktopApp().restoreInterruption(false, savedInterruptions_);
  // Puts back what the player really holds, so keys the replay had down do not stay pressed.
  world_.inputState().raw() = liveRaw_;
  world_.loadScene(kReturnScene);
}

bool ReplayKeeper::hasLastRun() const {
  // Chooses the same cut as lastRun() but does not parse the recording; the two must agree, or a
  // button would offer a run that cannot be played.
  return !playing_ && recording_ && (runOpen_ ? recording_->frames() : runEnd_.frames) > 0;
}

void ReplayKeeper::playLastRun() {
  if (std::optional<Replay> r = lastRun()) requestPlayback(std::move(*r));
}

bool ReplayKeeper::hasBestRun(std::string_view level) const {
  if (!shelf_ || !isRoadLevel(level)) return false;
  // Buttons ask every frame; the shelf is read once per level and then kept up to date here.
  auto it = bestKnown_.find(level);
  // Records whether a text exists, not whether it can be read; playBestRun finds that out and logs
  // it.
  if (it == bestKnown_.end())
    it = bestKnown_.emplace(std::string(level), shelf_->load(std::string(level)).has_value()).first;
  return it->second;
}

void ReplayKeeper::playBestRun(std::string_view level) {
  if (!shelf_ || !isRoadLevel(level)) return;
  const std::optional<std::string> text = shelf_->load(std::string(level));
  if (!text) return;
  try {
    requestPlayback(parseReplay(*text, "the best " + std::string(level) + " run"));
  } catch (const ReplayError& e) {
    world_.log().warning(std::string("the best run cannot be played: ") + e.what());
  }
}

}  // namespace lr

namespace lr {

void ReplayKeeper::finish() {
  // Calling it again does nothing, as the run is closed by then.
  if (playing_ || !runOpen_) return;
  runOpen_ = false;
  offerBest();
}

void ReplayKeeper::updatePresentation(Vec3 car) {
  Presentation& p = world_.presentation();
  if (!playing_ || returning_) return;
  // A slow orbit, a little above the car and close enough to read it; the sweep starts behind the
  // car so the first look is the familiar chase view.
  constexpr float kRadius = 12.0f;    // metres
  constexpr float kHeight = 4.0f;     // metres above the car
  constexpr float kTurnRate = 0.22f;  // radians per second of replayed time
  // At frame 0 the angle is pi, which puts the eye 12 m along negative z; a full turn takes 2 pi /
  // 0.22, about 28.6 seconds or 1714 frames.
  const float angle = kPi + static_cast<float>(cursor_) * (1.0f / 60.0f) * kTurnRate;
  const Vec3 target = car + Vec3{0, 0.8f, 0};
  p.eye = car + Vec3{std::sin(angle) * kRadius, kHeight, std::cos(angle) * kRadius};
  const Vec3 d = target - p.eye;
  const float yaw = std::atan2(d.x, d.z) * 180.0f / kPi;
  // The eye is 4 m up and the target 0.8 m, so d.y is -3.2 over 12 m, about -14.9 degrees. The
  // minus sign turns this into +14.9, since a positive pitch looks down.
  const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 180.0f / kPi;
  p.rotation = Quat::fromEuler(pitch, yaw, 0);
  p.overrideView = true;
  p.replayBadge = true;
}

}  // namespace lr
