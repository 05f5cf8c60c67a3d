#include "app/game_loop.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>

#include "app/autopilot.h"
#include "app/content_location.h"
#include "app/observed_store.h"
#include "app/presentation_director.h"
#include "app/replay_keeper.h"
#include "app/run_figures.h"
#include "app/script_runner.h"
#include "app/summary.h"
#include "app/trace.h"
#include "app/web_state.h"
#include "content/game_registry.h"
#include "content/sounds.h"
#include "engine/services_impl.h"
#include "engine/settings_file.h"
#include "engine/world.h"
#include "platform/reflect.h"

#ifdef __EMSCRIPTEN__  // browser build: the profile lives in the page's local storage
#include "frontend/web_settings_store.h"
#endif

// Settings of the build that identify the game in outside services. The local ad provider does
// not check the identifiers; a release build passes its own with -D.
#ifndef LANERUSH_DEVELOPER_PAGE_URL
#define LANERUSH_DEVELOPER_PAGE_URL "https://lanerush.example.org/developer"
#endif
#ifndef LANERUSH_STORE_PAGE_URL
#define LANERUSH_STORE_PAGE_URL "https://lanerush.example.org/store"
#endif
#ifndef LANERUSH_VIDEO_GAME_ID
#define LANERUSH_VIDEO_GAME_ID "lanerush-video"
#endif
#ifndef LANERUSH_VIDEO_GAME_ID2
#define LANERUSH_VIDEO_GAME_ID2 "lanerush-video-2"
#endif
#ifndef LANERUSH_REWARDED_PLACEMENT
#define LANERUSH_REWARDED_PLACEMENT "rewardedVideo"
#endif

namespace lr {

namespace {
// Without this allowance a clock that rounding leaves a hair under the --seconds limit would let
// one more frame run.
constexpr double kTimeSlack = 1e-9;

double gameClock(const World& world) { return world.time(); }

// A frame run without its picture: the world's render hook is set aside while it lives.
class UndrawnFrame {
 public:
  explicit UndrawnFrame(World& world) : world_(world), render_(std::move(world.renderHook)) {
    world_.renderHook = nullptr;
  }
  ~UndrawnFrame() { world_.renderHook = std::move(render_); }
  UndrawnFrame(const UndrawnFrame&) = delete;
  UndrawnFrame& operator=(const UndrawnFrame&) = delete;

 private:
  World& world_;
  std::function<void(World&)> render_;
};
}  // namespace

#ifdef LANERUSH_BAKED_DIR
std::filesystem::path bakedDir() {
  return defaultBakedDir(executablePath(nullptr), LANERUSH_INSTALLED_BAKED_DIR, LANERUSH_BAKED_DIR);
}
#endif

bool displayAvailable() {
  // A variable that is set but empty counts as no display, so both the pointer and its first
  // character are tested.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

// Members are destroyed in reverse order: the autopilot before the world, the world (and with
// it every hook that points back here) before the rest.
struct GameSession::Parts {
  Options options;
  TraceWriter trace;
  SummaryRecorder summary;
  std::unique_ptr<WorldScriptTarget> scriptTarget;
  std::optional<ScriptRunner> script;
  std::unique_ptr<World> world;
  std::unique_ptr<Autopilot> autopilot;
  std::unique_ptr<ReplayKeeper> replays;
  std::unique_ptr<PresentationDirector> director;
  bool playingFile = false;  // --replay
  std::int64_t framesStarted = 0;
  int exitCode = kExitOk;
  bool sceneLoadReported = false;
  TouchAdvice advice;  // --advise: the advice last reported

  // The session's work at the start of a frame (stop conditions, then what writes the input);
  // false when the program is to stop instead.
  bool startFrame();
  void noteAdvice(const TouchAdvice& now);

  // Reports and asks for a quit instead of throwing, so finish can still close the files and print
  // the summary. It dereferences world, so it may be called only once the constructor has created
  // it.
  void fail(int code, const std::string& message) {
    std::cerr << "lanerush: " << message << '\n';
    if (exitCode == kExitOk) exitCode = code;
    world->requestQuit();
  }
};

GameSession::GameSession(const Options& options) : parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  p.options = options;

  // Everything that can be wrong with the command line's files is found before the world exists.
  std::optional<Script> script;
  if (!options.script.empty()) {
    try {
      script = loadScript(options.script);
    } catch (const ScriptError& e) {
      throw SessionError(kExitUsage, std::string("--script: ") + e.what());
    }
  }
  if (!options.trace.empty()) {
    std::string error;
    if (!p.trace.open(options.trace, error)) throw SessionError(kExitUsage, error);
  }
  std::optional<Replay> replay;
  if (!options.replay.empty()) {
    try {
      replay = loadReplayFile(options.replay);
    } catch (const ReplayError& e) {
      throw SessionError(kExitUsage, std::string("--replay: ") + e.what());
    }
  }
  if (!options.record.empty() && !std::ofstream(options.record, std::ios::binary | std::ios::app))
    throw SessionError(kExitUsage, "--record: cannot write " + options.record.string());

  WorldConfig config;
  config.contentDir = options.contentDir;
#ifdef __EMSCRIPTEN__  // browser build: the profile lives in the page's local storage
  const std::filesystem::path profile = FileSettingsStore::defaultPath();  // its folder holds screenshots
  auto fileStore = std::make_unique<LocalStorageSettingsStore>();
  LocalStorageSettingsStore* profileStore = fileStore.get();
#else
  const std::filesystem::path profile =
      options.profile.empty() ? FileSettingsStore::defaultPath() : options.profile;
  std::unique_ptr<FileSettingsStore> fileStore;
  // A replay drives with the figures it recorded and leaves the player's profile alone.
  if (!replay) fileStore = std::make_unique<FileSettingsStore>(profile);
  FileSettingsStore* profileStore = fileStore.get();
  // A folder, a FIFO or a device at the profile path is a mistake on the command line: refused
  // before anything runs, and nothing there is touched.
  if (profileStore && !profileStore->refusal().empty())
    throw SessionError(kExitUsage, "--profile: " + profileStore->refusal());
#endif
  Parts* self = &p;
  std::unique_ptr<SettingsStore> runStore;
  if (replay)
    runStore = ReplayKeeper::profileOf(*replay);
  else
    runStore = std::move(fileStore);
  config.store = std::make_unique<ObservedStore>(std::move(runStore), [self](std::string_view key) {
    self->summary.storeWritten(key, readRunFigures());
  });
  config.dataFolder = profile.parent_path();
  config.adsSpec = options.ads;
  if (replay) {
    config.seed = 0;  // the replay restores the random state its run started from
  } else if (options.seed) {
    config.seed = *options.seed;
  } else {
    config.seed = (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
#ifdef __EMSCRIPTEN__  // browser build: the page's address carries the seed
    std::cerr << "lanerush: seed " << config.seed << " (?seed=" << config.seed
              << " in the address repeats this run)\n";
#else
    std::cerr << "lanerush: seed " << config.seed << " (--seed " << config.seed << " repeats this run)\n";
#endif
  }
  config.settings = {
      {"developerPageUrl", LANERUSH_DEVELOPER_PAGE_URL},
      {"storePageUrl", LANERUSH_STORE_PAGE_URL},
      {"videoGameId", LANERUSH_VIDEO_GAME_ID},
      {"videoGameId2", LANERUSH_VIDEO_GAME_ID2},
      {"rewardedPlacement", LANERUSH_REWARDED_PLACEMENT},
      {"developerMode", options.developer ? "1" : "0"},
  };
  config.echoLog = true;
  const std::string firstScene = replay                     ? replay->scene
                                 : !options.scene.empty()   ? options.scene
                                 : config.buildList.empty() ? std::string()
                                                            : config.buildList.front();
  if (firstScene.empty()) throw SessionError(kExitError, "the build list holds no scene to start");

  registerGameComponents(ComponentRegistry::global());
#ifdef LANERUSH_BAKED_DIR  // the build's baked sounds (content/sounds.h); the browser synthesises them
  if (std::string why; !useBakedSounds(bakedDir() / "sounds.bake", why))
    std::cerr << "lanerush: " << why << "; the sounds are synthesised instead\n";
#endif

  p.world = std::make_unique<World>(std::move(config));
  World& world = *p.world;
#ifdef __EMSCRIPTEN__  // browser build: the profile lives in the page's local storage
  if (!replay) {       // a replay's own profile is in memory; the page's store is not in use
    profileStore->setLog(&world.log());
    if (!profileStore->openProblem().empty()) world.log().warning(profileStore->openProblem());
  }
#endif

  if (!options.events.empty() && !world.eventLog().open(options.events))
    throw SessionError(kExitUsage, "--events: cannot write " + options.events.string() + " (" +
                                       world.eventLog().failure() + ")");
#ifndef __EMSCRIPTEN__
  // What opening the profile found (dropped values, a file kept aside) goes to the game's log,
  // and with it to the events; later save failures go there as they happen.
  if (profileStore) {  // none while a replay drives with its own figures
    profileStore->setLog(&world.log());
    for (const std::string& warning : profileStore->openWarnings()) world.log().warning(warning);
  }
#endif

  if (script) {
    p.scriptTarget = std::make_unique<WorldScriptTarget>(world);
    p.script.emplace(std::move(*script), *p.scriptTarget);
  }
  world.sceneLoadedHook = [self](World&, const std::string& name) {
    self->sceneLoadReported = true;
    if (self->script) self->script->sceneLoaded(name);
  };
  world.eventLog().listeners.push_back([self](std::string_view type, std::string_view name) {
    if (self->script) self->script->eventRecorded(type, name);
  });
  world.physicsStepHook = [self](World& w) {
    const RunFigures figures = readRunFigures();
    self->summary.observe(figures);
    if (self->trace.isOpen()) self->trace.writeRow(w.activeSceneName(), figures, w.physicsStepCount());
  };
  if (options.autopilot || !options.advise.empty()) p.autopilot = std::make_unique<Autopilot>(world);
  if (!options.advise.empty()) {
    p.autopilot->adviseTouchZones(true);
#ifdef __EMSCRIPTEN__  // browser build: the page's state view shows the advice
    showAdviceInWebState(p.autopilot.get());
#endif
  }
  {
    // The screen of a headless run; a window writes its own size every frame, and its insets
    // from the same options.
    RawInput& raw = world.inputState().raw();
    if (options.width > 0) {
      raw.screenWidth = options.width;
      raw.screenHeight = options.height;
    }
    raw.insetTop = options.safeArea.top;
    raw.insetRight = options.safeArea.right;
    raw.insetBottom = options.safeArea.bottom;
    raw.insetLeft = options.safeArea.left;
  }
#ifdef __EMSCRIPTEN__  // browser build: best runs live in the page's local storage
  std::unique_ptr<ReplayShelf> shelf = replay ? nullptr : makeBrowserReplayShelf();
#else
  std::unique_ptr<ReplayShelf> shelf =
      replay ? nullptr : std::make_unique<FileReplayShelf>(world.config().dataFolder);
#endif
  p.replays = std::make_unique<ReplayKeeper>(world, std::move(shelf));
  p.director = std::make_unique<PresentationDirector>(world);
  if (replay) {
    p.replays->beginFilePlayback(std::move(*replay));
    p.playingFile = true;
  }

  if (options.headless && !options.captures.empty())
    std::cerr << "lanerush: --capture needs the window; a headless run takes no screenshots\n";
  if (options.headless && !options.seconds && !options.frames && !script && !p.playingFile)
    std::cerr
        << "lanerush: a headless run without --seconds, --frames or a script ends only when the game quits\n";

  try {
    world.startScene(firstScene);
  } catch (const std::exception& e) {
    throw SessionError(kExitError, "cannot start the scene \"" + firstScene + "\": " + e.what());
  }
  // The script's waits count the first scene as loaded whether or not the engine reported it.
  if (!p.sceneLoadReported && p.script) p.script->sceneLoaded(world.activeSceneName());
}

#ifdef __EMSCRIPTEN__  // browser build: the advice goes with its driver
GameSession::~GameSession() {
  if (parts_->autopilot) showAdviceInWebState(nullptr);
}
#else
GameSession::~GameSession() = default;
#endif

World& GameSession::world() { return *parts_->world; }

void GameSession::beforeFrame() {
  Parts& p = *parts_;
  World& world = *p.world;
  // A replay drawn at fewer frames a second than it was recorded at first plays the recorded
  // frames it has fallen behind real time by, each a whole frame without its picture; the frame
  // the caller runs next is drawn.
  for (int undrawn = 0; p.startFrame(); ++undrawn) {
    if (!p.replays->undrawnFrameDue(undrawn)) return;
    UndrawnFrame pictureless(world);
    world.advanceFrame(0);  // the replay gives the frame its recorded length
  }
}

bool GameSession::Parts::startFrame() {
  Parts& p = *this;
  World& world = *p.world;
  if (world.quitRequested()) return false;
  if (p.options.frames && p.framesStarted >= *p.options.frames) {
    world.requestQuit();
    return false;
  }
  if (p.options.seconds && world.unscaledTime() + kTimeSlack >= *p.options.seconds) {
    world.requestQuit();
    return false;
  }
  if (p.playingFile && p.replays->playbackDone()) {
    world.requestQuit();
    return false;
  }
  p.replays->updatePresentation(readRunFigures().position);
  p.director->update(readRunFigures());
  ++p.framesStarted;
  p.summary.observe(readRunFigures());
  // The first frame sets the input's starting state (nothing held goes "down" on it), so the
  // script starts on the second frame, where a press at t = 0 is seen as a press.
  if (p.script && p.framesStarted > 1) {
    try {
      p.script->beforeFrame();
    } catch (const ScriptRuntimeError& e) {
      p.fail(kExitScriptRuntime, std::string("--script: ") + e.what());
      return false;
    }
  }
  if (p.autopilot && p.options.advise.empty()) p.autopilot->beforeFrame();
  return true;
}

void GameSession::afterFrame() {
  Parts& p = *parts_;
  // The adviser looks as soon as the frame is over: the scene is then as the next frame begins
  // with it, and the advice is there before the touches that follow it are taken.
  if (!p.autopilot || p.options.advise.empty()) return;
  p.autopilot->beforeFrame();
  p.noteAdvice(p.autopilot->touchAdvice().value_or(TouchAdvice{}));
}

void GameSession::Parts::noteAdvice(const TouchAdvice& now) {
  if (now == advice) return;
  advice = now;
  const char* pedal = now.pedal > 0 ? "accelerator" : now.pedal < 0 ? "brake" : "none";
  const char* zone = now.zone > 0 ? "right" : now.zone < 0 ? "left" : "none";
  world->eventLog().record("advice", std::string(pedal) + "," + zone);
}

void GameSession::runHeadless() {
  Parts& p = *parts_;
  World& world = *p.world;
  const std::int64_t fps = p.options.fps;
  try {
    for (std::int64_t k = 0;; ++k) {
      beforeFrame();
      if (world.quitRequested()) break;
      // Frame k spans [k / fps, (k + 1) / fps) in whole microseconds, so no time is lost to rounding.
      const std::int64_t micros = (k + 1) * 1000000 / fps - k * 1000000 / fps;
      world.advanceFrame(micros);
      afterFrame();
    }
  } catch (const std::exception& e) {
    p.fail(kExitError, std::string("the game stopped: ") + e.what());
  }
}

void GameSession::windowEnded(int code) {
  Parts& p = *parts_;
  if (code != kExitOk && p.exitCode == kExitOk) p.exitCode = code;
}

int GameSession::finish(std::ostream& out) {
  Parts& p = *parts_;
  World& world = *p.world;
  p.replays->finish();
  // Every output is checked: a run whose record was lost must not pass for a good one.
  const auto failedOutput = [&p](const std::string& what) {
    std::cerr << "lanerush: " << what << '\n';
    if (p.exitCode == kExitOk) p.exitCode = kExitError;
  };
  if (!p.options.record.empty()) {
    std::string error;
    if (const std::optional<Replay> recorded = p.replays->recording(); !recorded)
      failedOutput("--record: no road level was driven, so there is no run to record");
    else if (!saveReplayFile(p.options.record, *recorded, error))
      failedOutput("--record: " + error);
  }
  if (std::string reason; !p.trace.close(&reason))
    failedOutput("--trace: writing " + p.options.trace.string() + " failed (" + reason + ")");
  world.eventLog().flush();
  if (!world.eventLog().failure().empty())
    failedOutput("--events: writing " + p.options.events.string() + " failed (" + world.eventLog().failure() +
                 ")");
  if (p.script && p.exitCode != kExitScriptRuntime)
    if (const std::string pending = p.script->pendingDescription(); !pending.empty())
      std::cerr << "lanerush: --script: " << pending << " when the run ended\n";
  if (p.options.summary) {
    const RunFigures figures = p.summary.figures(readRunFigures());
    const int coins = world.store().getInt(kTotalCoinsKey, 0);
    errno = 0;
    out << summaryJson(world.activeSceneName(), gameClock(world), figures, coins) << '\n';
    out.flush();
    if (!out)
      failedOutput(std::string("--summary: writing the standard output failed (") +
                   (errno ? std::strerror(errno) : "the write failed") + ")");
  }
  const EngineLog& log = world.engineLog();
  std::cerr << "lanerush: the log holds " << log.warningCount() << " warning(s) and " << log.errorCount()
            << " error(s)\n";
  return p.exitCode;
}

}  // namespace lr
