// One running game: the scene objects, the clock, the services and the frame loop.
//
// One frame, in this order (tests hold the engine to it):
//   1. apply the scene load requested during the previous frame
//   2. read input: take the raw input record, derive edges, run the screen UI (button presses,
//      on-screen pedals) and deliver pointer events to onPointerEvent
//   3. physics steps for the scaled time that has accumulated (at most kMaxStepsPerFrame): each
//      runs pending onStart calls, every onPhysicsStep, moves the bodies, then reports new contacts
//   4. pending onStart calls, then every onUpdate
//   5. due scheduled calls (invoke), timed sequences and delayed destructions; tweens advance
//   6. every onLateUpdate
//   7. visibility: onInvisible for objects that left every camera's view
//   8. render (the front end's hook)
//   9. destroy the objects whose destruction is due
// Nothing runs on another thread. The clock counts integer microseconds; seconds are derived.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input_state.h"
#include "engine/save_notice.h"
#include "engine/scene_index.h"
#include "engine/sound_mix.h"
#include "platform/object.h"
#include "platform/player_settings.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/time.h"

namespace lr {

class ResourceStore;
class PhysicsWorld;
class TweenEngine;
class LocalAdProvider;
class UISystem;
class EngineLog;
class EventLog;
class RecordingStore;
class DesktopApp;
class SystemClock;
class AudioBackend;

constexpr std::int64_t kFixedStepMicros = 20000;
constexpr int kMaxStepsPerFrame = 17;  // about a third of a second of physics per frame

// The scenes of the build, in build order.
const std::vector<std::string>& defaultBuildList();

struct WorldConfig {
  std::filesystem::path contentDir;  // holds scenes/ and resources/
  std::vector<std::string> buildList = defaultBuildList();
  std::unique_ptr<SettingsStore> store;  // the profile; an in-memory store when empty
  std::string adsSpec;                   // --ads "fill=...,video=..."
  std::uint64_t seed = 1;
  std::map<std::string, std::string> settings;  // build settings (links, ad identifiers, developerMode)
  std::filesystem::path dataFolder;             // screenshots; the profile folder
  bool echoLog = true;                          // copy log lines to stderr
};

// The clock and step counters that a level's run starts from (a replay restores them).
struct ClockState {
  std::int64_t gameMicros = 0;
  std::int64_t realMicros = 0;
  std::int64_t accumulatorMicros = 0;
  float timeScale = 1;
  std::int64_t frameCount = 0;
  std::int64_t physicsSteps = 0;
};

// What the front end draws on top of what the scene says, never read by the game: the replay's
// camera and badge, the crash moment. The app writes it between frames.
struct Presentation {
  bool replayBadge = false;
  bool overrideView = false;  // draw the 3D scene from `eye`, `rotation` instead of each camera
  Vec3 eye{};
  Quat rotation{};
  Vec3 shake{};  // metres added to every camera's position this frame
  // The crash moment: where the contact happened and how long ago (game seconds); a negative
  // age means no crash to draw.
  Vec3 crashPoint{};
  float crashAge = -1;
  std::uint32_t crashSerial = 0;  // changes with every new crash, so effects start afresh
  float screenFade = 1;           // alpha factor of the screen UI (the results fade in after a crash)
  // Sound: the music loop to play ("menuMusic", "roadMusic"; empty: none) and its duck factor,
  // the engine's load (0 coasting .. 1 pulling), and the player's volume settings.
  std::string music;
  float musicGain = 1;
  float engineLoad = 0;
  Volumes volumes;
  // Graphics: the 3D scene's internal resolution scale (from the quality setting) and the
  // frame-rate readout.
  float renderScale = 1;
  std::string quality = "auto";  // the graphics setting by name: "auto", "high", "medium" or "low"
  bool showFps = false;
  // A buzz of the device (crash, checkpoint): a new serial asks for `vibrateMillis`.
  std::uint32_t vibrateSerial = 0;
  int vibrateMillis = 0;
  // The on-screen steer zones are drawn while touch steering is on in a road level.
  bool steerZones = false;
};

class World final : public Services, public SceneManager, public Time {
 public:
  explicit World(WorldConfig config);
  ~World() override;
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- the loop ----
  // Loads the first scene at once (no frame needed).
  void startScene(std::string_view name);
  // Runs one frame of the given real length (microseconds, before the time scale).
  void advanceFrame(std::int64_t frameMicros);
  void advanceSeconds(double seconds, int fps = 60);
  bool quitRequested() const { return quitRequested_; }
  void requestQuit() { quitRequested_ = true; }
  // Called in step 8 of every frame (the front end draws here).
  std::function<void(World&)> renderHook;
  // Called after a scene has loaded, with its name.
  std::function<void(World&, const std::string&)> sceneLoadedHook;
  // Called at the end of every physics step (trace rows).
  std::function<void(World&)> physicsStepHook;
  // Called at the start of every physics step, before its pending onStart calls (profiling).
  std::function<void(World&)> physicsStepStartHook;
  // Called while a scene loads, once the old scene is gone and before the new one is built, with
  // the new scene's name (a replay recording starts here).
  std::function<void(World&, const std::string&)> sceneBuildHook;
  // Called at the start of every frame, after a due scene load and before the input is read,
  // with the frame's length in microseconds; returns the length the frame runs with (a replay
  // feeds its recorded frames here).
  std::function<std::int64_t(World&, std::int64_t)> frameStartHook;

  ClockState clockState() const;
  // `whole`: every figure (a fresh world replaying a file). Otherwise only what steers the
  // physics steps (the accumulator's phase and the time scale): the clocks of a running program
  // keep going forward.
  void restoreClock(const ClockState& clock, bool whole);
  // While set, store() is this store instead of the profile (a replay pays into a scratch copy).
  void setStoreOverride(SettingsStore* store) { storeOverride_ = store; }
  SettingsStore& profileStore();
  // The player's settings as store() holds them now. The profile's are read again only after it
  // changed (the frame and the presentation ask every frame); a replay's scratch store is read
  // each time.
  PlayerSettings playerSettings();
  // While set, no ad is ever ready (a replay in the game shows none).
  void setAdsSuppressed(bool suppressed) { adsSuppressed_ = suppressed; }
  Presentation& presentation() { return presentation_; }

  // ---- parts of the engine ----
  InputState& inputState() { return input_; }
  ResourceStore& resources() { return *resources_; }
  PhysicsWorld& physicsWorld() { return *physics_; }
  TweenEngine& tweenEngine() { return *tweens_; }
  LocalAdProvider& localAds() { return *ads_; }
  UISystem& ui() { return *ui_; }
  EventLog& eventLog() { return *events_; }
  EngineLog& engineLog() { return *log_; }
  DesktopApp& desktopApp() { return *app_; }
  void setAudioBackend(AudioBackend* backend) { audio_ = backend; }
  AudioBackend* audioBackend() const { return audio_; }
  const WorldConfig& config() const { return config_; }

  // Every live object (scene objects and their children), in creation order.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::int64_t physicsStepCount() const { return physicsSteps_; }
  bool inPhysicsStep() const { return inPhysicsStep_; }

  // ---- Services ----
  SceneManager& scenes() override { return *this; }
  Time& time() override { return *this; }
  Input& input() override { return input_; }
  VirtualInput& virtualInput() override { return input_; }
  Physics& physics() override;
  SettingsStore& store() override;
  Log& log() override;
  Tweens& tweens() override;
  AdsService& ads() override;
  VideoAdsService& videoAds() override;
  AppServices& app() override;
  Clock& clock() override;
  EventRecorder& events() override;
  Replays& replays() override;
  // The app's replays; the engine's default keeps none.
  void setReplays(Replays* replays) { replays_ = replays; }

  // ---- SceneManager ----
  void loadScene(std::string_view name) override;
  void loadScene(int buildIndex) override;
  const std::string& activeSceneName() const override { return sceneName_; }
  int activeSceneIndex() const override { return sceneIndex_; }
  int buildIndexOf(std::string_view name) const override;
  GameObject* find(std::string_view name) override;
  GameObject* findWithTag(std::string_view tag) override;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) override;
  Camera* mainCamera() override;
  GameObject& createObject(std::string name) override;
  GameObject& instantiate(GameObject& original) override;
  GameObject& instantiate(GameObject& original, Vec3 position, Quat rotation) override;
  void destroy(GameObject& object, float delaySeconds = 0) override;
  GameObject* loadTemplate(std::string_view path) override;
  std::shared_ptr<Material> loadMaterial(std::string_view path) override;
  std::shared_ptr<Texture> loadTexture(std::string_view path) override;
  std::shared_ptr<AudioClip> loadClip(std::string_view name) override;
  void unloadUnusedAssets() override;

  // ---- Time ----
  float deltaTime() const override;
  float fixedDeltaTime() const override { return static_cast<float>(kFixedStepMicros) * 1e-6f; }
  float unscaledDeltaTime() const override { return static_cast<float>(frameMicros_) * 1e-6f; }
  double time() const override { return static_cast<double>(gameMicros_) * 1e-6; }
  double unscaledTime() const override { return static_cast<double>(realMicros_) * 1e-6; }
  double timeSinceLevelLoad() const override {
    return static_cast<double>(gameMicros_ - sceneStartMicros_) * 1e-6;
  }
  float timeScale() const override { return timeScale_; }
  void setTimeScale(float scale) override { timeScale_ = scale < 0 ? 0 : scale; }
  std::int64_t frameCount() const override { return frameCount_; }
  void runAfter(GameObject& owner, float delaySeconds, std::function<void()> action) override;

  // ---- used by GameObject, Component and the loaders ----
  void scheduleInvoke(Component& component, std::string method, float delay, float repeat);
  void cancelInvokes(const Component& component, std::string_view method);
  bool isInvoking(const Component& component, std::string_view method) const;
  // Adds a freshly built object tree (already linked to its parent) to the scene and runs
  // onCreate and onEnable for its components, parents before children.
  void adoptTree(GameObject& root);
  void takeOwnership(std::unique_ptr<GameObject> object);
  void componentAdded(Component& component);
  void activationChanged(GameObject& object, bool nowActive);
  void enabledChanged(Component& component, bool nowEnabled);
  void hierarchyChanged(GameObject& object);
  void tagChanged(GameObject& object, const std::string& before);
  // The dense lists of the scene's bodies, colliders, cameras and hook listeners.
  const SceneIndex& sceneIndex() const { return index_; }
  // Screen position (pixels, origin bottom left) of a UI element's centre or of a 3D collider's
  // centre as a camera sees it; false when it is not on screen.
  bool screenPointOf(GameObject& object, Vec2& point);

 private:
  struct Invocation;
  struct Sequence;
  struct DelayedDestroy;

  void applySceneLoad();
  void unloadScene();
  void runPendingStarts();
  // Calls f on every started, enabled component of an active live object that listens to the
  // hook, as they were when the walk began; one destroyed or disabled on the way is skipped.
  template <class F>
  void forEachListener(SceneIndex::Hook hook, F&& f);
  void own(std::unique_ptr<GameObject> object);
  void runDue();
  void checkVisibility();
  std::vector<Camera*> enabledCameras();
  void destroyDue();
  void destroyNow(GameObject& object);
  void collectTree(GameObject& root, std::vector<GameObject*>& out);

  WorldConfig config_;
  InputState input_;
  std::unique_ptr<ResourceStore> resources_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<TweenEngine> tweens_;
  std::unique_ptr<LocalAdProvider> ads_;
  std::unique_ptr<UISystem> ui_;
  std::unique_ptr<EngineLog> log_;
  std::unique_ptr<EventLog> events_;
  std::unique_ptr<RecordingStore> store_;
  std::unique_ptr<DesktopApp> app_;
  std::unique_ptr<SystemClock> clock_;
  AudioBackend* audio_ = nullptr;
  SettingsStore* storeOverride_ = nullptr;
  PlayerSettings settings_;
  std::uint64_t settingsChanges_ = 0;
  bool settingsRead_ = false;
  bool adsSuppressed_ = false;
  Replays* replays_ = nullptr;
  Presentation presentation_;
  SaveNotice saveNotice_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  bool unloading_ = false;  // unloadScene releases every object at once, not one by one
  std::vector<Ref<Component>> pendingStart_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Invocation> invocations_;
  std::vector<Sequence> sequences_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::map<const GameObject*, bool> wasVisible_;
  SceneIndex index_;
  std::vector<Camera*> cameras_;     // checkVisibility's, kept to spare an allocation a frame
  std::vector<ObjectRef> leftView_;  // likewise
  std::deque<std::vector<Component*>>
      walks_;  // the component lists of the walks under way (a deque: nested walks keep theirs in place)
  int walkDepth_ = 0;
  std::uint64_t objectSerials_ = 0;

  std::string sceneName_;
  int sceneIndex_ = -1;
  std::string pendingScene_;
  bool quitRequested_ = false;
  bool inPhysicsStep_ = false;

  float timeScale_ = 1;
  std::int64_t frameMicros_ = 0;
  std::int64_t scaledFrameMicros_ = 0;
  std::int64_t gameMicros_ = 0;
  std::int64_t realMicros_ = 0;
  std::int64_t accumulatorMicros_ = 0;
  std::int64_t sceneStartMicros_ = 0;
  std::int64_t physicsSteps_ = 0;
  std::int64_t frameCount_ = 0;
  std::uint64_t invokeSerial_ = 0;
};

// The steering the player's settings ask for, on a device as the raw record describes it.
SteeringSetup steeringSetupOf(const PlayerSettings& settings, const RawInput& raw);

// The world a component lives in (every Services of a GameObject is a World).
World& worldOf(const GameObject& object);

}  // namespace lr
