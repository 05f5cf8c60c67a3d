/*
 * Drives a running game: it owns the scene's objects, turns each frame's real length into integer
 * game time, and calls the components' hooks in a fixed order. Requests made by game code are
 * mostly queued: a scene load waits for the next frame, a destruction for the end of the current
 * one, a first onStart for the next runPendingStarts. Callbacks may create, disable or destroy
 * things at nearly any point, so the loops work on snapshots and test their references again after
 * each call. The scene index, the pending lists and the object list must stay in step, which own,
 * adoptTree, destroyNow and unloadScene see to.
 */
#include "engine/world.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "engine/audio_backend.h"
#include "engine/internal.h"
#include "engine/local_ads.h"
#include "engine/physics_world.h"
#include "engine/resources.h"
#include "engine/services_impl.h"
#include "engine/settings_file.h"
#include "engine/tween_engine.h"
#include "engine/ui_system.h"
#include "engine/visibility.h"
#include "platform/physics.h"
#include "platform/player_settings.h"
#include "platform/render.h"
#include "platform/replays.h"
#include "platform/ui.h"

namespace lr {

using OI = GameObject::Internal;
using CI = Component::Internal;

// A call by method name, due at a game time in microseconds. A repeat of 0 means once. Cancelling
// sets a mark and leaves the entry in place, because runDue may be working with positions in the
// list; it erases marked entries when its loop is over.
struct World::Invocation {
  Ref<Component> component;
  std::string method;
  std::int64_t due;
  std::int64_t repeat;
  std::uint64_t serial;
  bool cancelled = false;
};

// A timed action tied to an owner: once the owner is gone, the action is dropped unrun. The serial
// comes from the same counter as an Invocation's, so entries of both kinds due at the same moment
// run in the order they were scheduled.
struct World::Sequence {
  ObjectRef owner;
  std::int64_t due;
  std::function<void()> action;
  std::uint64_t serial;
};

struct World::DelayedDestroy {
  ObjectRef object;
  std::int64_t due;
};

const std::vector<std::string>& defaultBuildList() {
  static const std::vector<std::string> list = {"Splash", "MainMenu", "highway",
                                                "City",   "Desert2",  "Desert3"};
  return list;
}

// Rounds instead of cutting off: 0.7f is really about 0.69999999, which would become 699999 by
// truncation but gives 700000 here.
static std::int64_t toMicros(double seconds) {
  return static_cast<std::int64_t>(std::llround(seconds * 1e6));
}

World::World(WorldConfig config) : config_(std::move(config)) {
  Random::seed(config_.seed);
  // The event log is built first because the engine log, the recording store and the ad provider
  // all take a reference to it.
  events_ = std::make_unique<EventLog>(*this);
  log_ = std::make_unique<EngineLog>(*events_, config_.echoLog);
  // The store is moved out of config_, so config().store is empty from here on and the profile is
  // reached through store_.
  std::unique_ptr<SettingsStore> inner = std::move(config_.store);
  if (!inner) inner = std::make_unique<MemorySettingsStore>();
  store_ = std::make_unique<RecordingStore>(std::move(inner), *events_);
  resources_ = std::make_unique<ResourceStore>(*this, config_.contentDir);
  physics_ = std::make_unique<PhysicsWorld>(*this);
  tweens_ = std::make_unique<TweenEngine>();
  ads_ = std::make_unique<LocalAdProvider>(*events_, *log_);
  // A spec that can't be parsed is logged and the provider is left unconfigured; construction goes
  // on.
  if (!config_.adsSpec.empty()) {
    std::string error;
    if (auto cfg = parseAdConfig(config_.adsSpec, error))
      ads_->configure(*cfg);
    else
      log_->error("--ads: " + error);
  }
  ui_ = std::make_unique<UISystem>(*this);
  app_ = std::make_unique<DesktopApp>(*this, config_.dataFolder, config_.settings);
  clock_ = std::make_unique<SystemClock>();
}

World::~World() {
  // Scene objects go first (their onDisable may still use services), then templates.
  unloadScene();
  objects_.clear();
  // Released by hand because members die in reverse order of declaration: resources_ is declared
  // near the top, so its templates would otherwise outlive the scene index, the physics and the
  // other services below it.
  resources_.reset();
}

Physics& World::physics() { return *physics_; }
SettingsStore& World::store() { return storeOverride_ ? *storeOverride_ : *store_; }
SettingsStore& World::profileStore() { return *store_; }

PlayerSettings World::playerSettings() {
  // The override is read without touching the cached copy, so the profile's cache is still good
  // once the override is lifted.
  if (storeOverride_) return readPlayerSettings(*storeOverride_);
  // The flag is needed besides the counter: before the first read, settingsChanges_ is 0 and could
  // equal the store's own count.
  if (!settingsRead_ || settingsChanges_ != store_->changes()) {
    settings_ = readPlayerSettings(*store_);
    settingsChanges_ = store_->changes();
    settingsRead_ = true;
  }
  return settings_;
}

SteeringSetup steeringSetupOf(const PlayerSettings& p, const RawInput& raw) {
  SteeringSetup s;
  // Auto: the tilt where a motion sensor answers, the steer zones on a phone where none does.
  s.touch = p.steering == SteeringMode::Touch ||
            (p.steering == SteeringMode::Auto && raw.phoneOrTablet && !raw.motionSensor);
  // The settings are whole numbers: a sensitivity of 150 becomes a factor of 1.5, a neutral of 250
  // becomes 0.25.
  s.sensitivity = static_cast<float>(p.tiltSensitivity) / 100.0f;
  s.neutral = static_cast<float>(p.tiltNeutral) / 1000.0f;
  return s;
}

Replays& World::replays() {
  static Replays none;
  return replays_ ? *replays_ : none;
}

ClockState World::clockState() const {
  // The values are matched by position, so this order must follow the order of the fields in
  // ClockState.
  return {gameMicros_, realMicros_, accumulatorMicros_, timeScale_, frameCount_, physicsSteps_};
}

void World::restoreClock(const ClockState& clock, bool whole) {
  accumulatorMicros_ = clock.accumulatorMicros;
  timeScale_ = clock.timeScale;
  if (whole) {
    gameMicros_ = clock.gameMicros;
    // The scene is taken to start at the restored moment, so timeSinceLevelLoad() reads 0 right
    // after a whole restore.
    sceneStartMicros_ = clock.gameMicros;
    realMicros_ = clock.realMicros;
    frameCount_ = clock.frameCount;
    physicsSteps_ = clock.physicsSteps;
  }
}
Log& World::log() { return *log_; }
Tweens& World::tweens() { return *tweens_; }
namespace {
// What a replay in the game sees of the ads: nothing is ever ready, so a replayed crash shows none.
class NoAds final : public AdsService, public VideoAdsService {
 public:
  void showBanner() override {}
  void hideBanner() override {}
  bool isInterstitialReady() override { return false; }
  void showInterstitial() override {}
  bool isRewardedVideoReady() override { return false; }
  void showRewardedVideo(std::function<void(bool success)> onComplete) override {
    // The callback runs before this call returns, so a caller waiting for the result is released
    // at once, without a reward.
    if (onComplete) onComplete(false);
  }
  bool isSupported() override { return true; }
  void initialize(std::string_view, bool) override {}
  bool isInitialized() override { return true; }
  bool isReady(std::string_view) override { return false; }
  void show(std::string_view, std::function<void(ShowResult)> onResult) override {
    if (onResult) onResult(ShowResult::Failed);
  }
};
NoAds& noAds() {
  static NoAds none;
  return none;
}
}  // namespace

// The casts give both branches of the conditional a common type; NoAds and the real provider are
// otherwise unrelated classes.
AdsService& World::ads() { return adsSuppressed_ ? static_cast<AdsService&>(noAds()) : *ads_; }
VideoAdsService& World::videoAds() { return adsSuppressed_ ? static_cast<VideoAdsService&>(noAds()) : *ads_; }
AppServices& World::app() { return *app_; }
Clock& World::clock() { return *clock_; }
EventRecorder& World::events() { return *events_; }

float World::deltaTime() const {
  // A component can use the same call in both hooks: 0.02 during a physics step, the scaled frame
  // elsewhere. A 16000 microsecond frame at time scale 0.5 gives 0.008.
  return inPhysicsStep_ ? fixedDeltaTime() : static_cast<float>(scaledFrameMicros_) * 1e-6f;
}

// ---- scenes ----

int World::buildIndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < config_.buildList.size(); ++i)
    if (config_.buildList[i] == name) return static_cast<int>(i);
  // A scene that exists but isn't in the build list also gets -1, which is why loadScene asks the
  // resource store too before it refuses a name.
  return -1;
}

void World::loadScene(std::string_view name) {
  if (buildIndexOf(name) < 0 && !resources_->hasScene(name)) {
    log_->error("no scene named \"" + std::string(name) + "\"");
    return;
  }
  // Only noted here and applied at the start of the next frame, so the caller's own object
  // survives the call. A later request replaces an earlier one, while a refused name leaves the
  // earlier one standing.
  pendingScene_ = std::string(name);
}

void World::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(config_.buildList.size())) {
    log_->error("no scene at build position " + std::to_string(buildIndex));
    return;
  }
  pendingScene_ = config_.buildList[static_cast<std::size_t>(buildIndex)];
}

void World::startScene(std::string_view name) {
  // Unlike loadScene, this skips the check of the name and replaces the scene before it returns.
  pendingScene_ = std::string(name);
  applySceneLoad();
}

void World::unloadScene() {
  // Roots are enough, since destroyNow walks down to the children. They are gathered first so that
  // callbacks during the teardown can't disturb the walk over objects_.
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (!o->transform().parent()) roots.push_back(o.get());
  {
    // Taking each object out of the list as it goes would cost a search of the list per object.
    struct Unloading {
      bool& flag;
      ~Unloading() { flag = false; }
    } unloading{unloading_ = true};
    // With unloading_ set, destroyNow calls onDisable and clears the records of each object but
    // leaves it in objects_; the clear below then frees them together.
    for (GameObject* r : roots) destroyNow(*r);
  }
  objects_.clear();
  pendingStart_.clear();
  // These are plain pointers. A leftover could match a new object at the same address and destroy
  // it. Clearing after the teardown also drops whatever an onDisable queued or scheduled on its
  // way out.
  pendingDestroy_.clear();
  invocations_.clear();
  sequences_.clear();
  delayedDestroys_.clear();
  wasVisible_.clear();
  index_.clear();
  if (physics_) physics_->clear();
  if (tweens_) tweens_->clear();
  if (ui_) ui_->clear();
}

void World::applySceneLoad() {
  if (pendingScene_.empty()) return;
  const std::string name = std::move(pendingScene_);
  // A moved-from string has no guaranteed content, so it is emptied explicitly. Doing so before
  // the unload lets a scene request made by a callback during this load stand for the next frame.
  pendingScene_.clear();
  unloadScene();
  // activeSceneName() still gives the old scene here, as it did for the onDisable calls; the hook
  // learns the new name from its argument.
  if (sceneBuildHook) sceneBuildHook(*this, name);
  sceneName_ = name;
  sceneIndex_ = buildIndexOf(name);
  sceneStartMicros_ = gameMicros_;
  auto built = resources_->buildScene(resources_->sceneDocument(name), "scenes/" + name + ".json");
  // Must be gathered before the loop below, which moves the pointers out of built and leaves them
  // null.
  std::vector<GameObject*> roots;
  for (auto& o : built)
    if (!o->transform().parent()) roots.push_back(o.get());
  for (auto& o : built) own(std::move(o));
  events_->record("scene", name, {{"index", static_cast<double>(sceneIndex_)}});
  // Runs after every object has been handed to objects_, so an onCreate that adds objects appends
  // them behind the whole scene.
  for (GameObject* r : roots) adoptTree(*r);
  if (sceneLoadedHook) sceneLoadedHook(*this, name);
}

void World::own(std::unique_ptr<GameObject> object) {
  GameObject& o = *object;
  // Serials rise in step with the order of objects_ and aren't reset between scenes, so none is
  // used twice.
  OI::serial(o) = ++objectSerials_;
  objects_.push_back(std::move(object));
  // An object that isn't live yet is left out of the index here; adoptTree adds it once it has
  // made it live.
  if (OI::isLive(o) && !o.isDestroyed()) index_.addObject(o);
}

GameObject* World::find(std::string_view name) {
  for (auto& o : objects_)
    if (OI::isLive(*o) && !o->isDestroyed() && o->name() == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

// The tag lists hold exactly the live objects not yet destroyed, in the order of objects_.
GameObject* World::findWithTag(std::string_view tag) {
  if (const auto* list = index_.tagged(tag))
    for (GameObject* o : *list)
      if (o->activeInHierarchy()) return o;
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  if (const auto* list = index_.tagged(tag)) {
    out.reserve(list->size());  // traffic asks for every car each step: one allocation, not a doubling
    for (GameObject* o : *list)
      if (o->activeInHierarchy()) out.push_back(o);
  }
  return out;
}

Camera* World::mainCamera() {
  if (const auto* list = index_.tagged("MainCamera"))
    for (GameObject* o : *list)
      if (o->activeInHierarchy())
        if (auto* c = o->getComponent<Camera>()) return c;
  return nullptr;
}

void World::takeOwnership(std::unique_ptr<GameObject> object) { own(std::move(object)); }

GameObject& World::createObject(std::string name) {
  auto o = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *o;
  own(std::move(o));
  adoptTree(ref);
  return ref;
}

GameObject& World::instantiate(GameObject& original) {
  auto nodes = resources_->buildCopy(original);
  GameObject& root = *nodes.front();
  // A copy is a new root placed where the original stands.
  root.transform().setLocalPosition(original.transform().position());
  // The copy's root has no parent, so its local values are world values. An original at 1 under a
  // plain parent at 10 gives a copy at 11, not at 1.
  root.transform().setLocalRotation(original.transform().rotation());
  root.transform().setLocalScale(original.transform().lossyScale());
  root.setName(original.name() + "(Clone)");
  // Moving the pointers doesn't move the objects, so root stays valid. The whole tree is owned
  // before adoptTree starts calling its components.
  for (auto& n : nodes) own(std::move(n));
  adoptTree(root);
  return root;
}

GameObject& World::instantiate(GameObject& original, Vec3 position, Quat rotation) {
  auto nodes = resources_->buildCopy(original);
  GameObject& root = *nodes.front();
  root.transform().setLocalPosition(position);
  root.transform().setLocalRotation(rotation);
  // Position and rotation come from the caller, but the scale is still the original's world scale,
  // parents included.
  root.transform().setLocalScale(original.transform().lossyScale());
  root.setName(original.name() + "(Clone)");
  for (auto& n : nodes) own(std::move(n));
  adoptTree(root);
  return root;
}

void World::destroy(GameObject& object, float delaySeconds) {
  // Templates aren't live, so a request to destroy one is ignored, as is a repeated request for an
  // object already destroyed.
  if (object.isDestroyed() || !OI::isLive(object)) return;
  if (delaySeconds > 0) {
    // The delay counts in game time, so it stands still at time scale 0. When it has passed,
    // runDue calls destroy again without a delay.
    delayedDestroys_.push_back({ObjectRef(object), gameMicros_ + toMicros(delaySeconds)});
    return;
  }
  // Queued once however often it is asked for. The object isn't marked yet, so it goes on getting
  // hooks and being found until destroyDue at the end of the frame.
  if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), &object) == pendingDestroy_.end())
    pendingDestroy_.push_back(&object);
}

GameObject* World::loadTemplate(std::string_view path) { return resources_->loadTemplate(path); }
std::shared_ptr<Material> World::loadMaterial(std::string_view path) {
  return resources_->loadMaterial(path);
}
std::shared_ptr<Texture> World::loadTexture(std::string_view path) { return resources_->loadTexture(path); }
std::shared_ptr<AudioClip> World::loadClip(std::string_view name) { return resources_->loadClip(name); }
void World::unloadUnusedAssets() { resources_->unloadUnused(); }

// ---- lifecycle ----

void World::collectTree(GameObject& root, std::vector<GameObject*>& out) {
  // The parent goes in before its children. adoptTree relies on this to create parents first, and
  // destroyNow reads the list backwards to free children first.
  out.push_back(&root);
  for (Transform* c : root.transform().children()) collectTree(c->gameObject(), out);
}

void World::adoptTree(GameObject& root) {
  std::vector<GameObject*> nodes;
  collectTree(root, nodes);
  // The whole tree is made live and indexed before the first callback, so an onCreate can already
  // find the other objects of its tree.
  for (GameObject* n : nodes) OI::setLive(*n, true);
  for (GameObject* n : nodes)
    if (!n->isDestroyed()) index_.addObject(*n);
  for (GameObject* n : nodes) {
    ObjectRef alive(n);
    // Components added while these calls run get their own calls through componentAdded.
    std::vector<Ref<Component>> comps;
    for (auto& c : OI::components(*n)) comps.emplace_back(c.get());
    for (auto& c : comps) {
      if (!c || CI::created(*c)) continue;
      // Set before the call, so that a nested pass over the same object doesn't create the
      // component twice.
      CI::created(*c) = true;
      c->onCreate();
    }
    if (!alive || n->isDestroyed() || !n->activeInHierarchy()) continue;
    // Each object finishes its own onCreate calls before its first onEnable, but both come before
    // the onCreate calls of its children. The state is tested again for each component because an
    // earlier callback may have disabled or deactivated it.
    for (auto& c : comps) {
      if (!c || !c->enabled() || CI::enabledCalled(*c) || !n->activeInHierarchy()) continue;
      CI::enabledCalled(*c) = true;
      c->onEnable();
      if (c && !CI::started(*c)) pendingStart_.push_back(c);
    }
  }
}

void World::componentAdded(Component& component) {
  index_.addComponent(component);
  // This reference turns null if a callback destroys the component, so it is tested before the
  // component is touched again.
  Ref<Component> c(&component);
  CI::created(component) = true;
  component.onCreate();
  if (c && component.enabled() && component.gameObject().activeInHierarchy() &&
      !CI::enabledCalled(component)) {
    CI::enabledCalled(component) = true;
    component.onEnable();
    if (c && !CI::started(component)) pendingStart_.push_back(c);
  }
}

void World::activationChanged(GameObject& object, bool nowActive) {
  index_.touch();
  std::vector<GameObject*> nodes;
  collectTree(object, nodes);
  std::vector<bool> before;
  before.reserve(nodes.size());
  // Sampled before the flag changes, so the loop below can tell which objects really switched. A
  // child that was switched off itself stays inactive when its parent is activated, and is
  // skipped.
  for (GameObject* n : nodes) before.push_back(n->activeInHierarchy());
  OI::setActiveFlag(object, nowActive);
  std::vector<ObjectRef> refs(nodes.begin(), nodes.end());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!refs[i]) continue;
    GameObject* n = nodes[i];
    bool after = n->activeInHierarchy();
    if (after == before[i]) continue;
    std::vector<Ref<Component>> comps;
    for (auto& c : OI::components(*n)) comps.emplace_back(c.get());
    for (auto& c : comps) {
      if (!c || !c->enabled()) continue;
      // The object is asked again because an earlier onEnable in this loop may have switched it
      // off.
      if (after && !CI::enabledCalled(*c) && n->activeInHierarchy()) {
        CI::enabledCalled(*c) = true;
        c->onEnable();
        if (c && !CI::started(*c)) pendingStart_.push_back(c);
      } else if (!after && CI::enabledCalled(*c)) {
        // Cleared before the call, so a change made inside onDisable can't trigger a second one.
        CI::enabledCalled(*c) = false;
        c->onDisable();
      }
    }
  }
}

void World::hierarchyChanged(GameObject& /*object*/) { index_.touch(); }

void World::tagChanged(GameObject& object, const std::string& before) { index_.retag(object, before); }

void World::enabledChanged(Component& component, bool nowEnabled) {
  index_.touch();
  // Nothing is called while the object is inactive; activationChanged looks at enabled() and makes
  // the call when the object wakes.
  if (!component.gameObject().activeInHierarchy() || component.gameObject().isDestroyed()) return;
  if (nowEnabled && !CI::enabledCalled(component)) {
    CI::enabledCalled(component) = true;
    Ref<Component> c(&component);
    component.onEnable();
    if (c && !CI::started(component)) pendingStart_.push_back(c);
  } else if (!nowEnabled && CI::enabledCalled(component)) {
    CI::enabledCalled(component) = false;
    component.onDisable();
  }
}

void World::runPendingStarts() {
  // A component created during another's onStart is appended and started after it.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    // Copied out of the list, because an onStart that adds entries can make the vector move its
    // storage.
    Ref<Component> c = pendingStart_[i];
    // A component switched off and on before its start is queued twice, and started() stops the
    // second run. One that is inactive now is dropped here and queued again by its next onEnable.
    if (!c || CI::started(*c) || !c->isActiveAndEnabled() || c->gameObject().isDestroyed()) continue;
    CI::started(*c) = true;
    c->onStart();
  }
  pendingStart_.clear();
}

template <class F>
void World::forEachListener(SceneIndex::Hook hook, F&& f) {
  // The walk visits the listeners as they were when it began: components and objects made
  // during it wait for the next walk. A component destroyed during the walk is struck from it
  // (destroyNow), so the list never holds a dangling pointer.
  if (static_cast<std::size_t>(walkDepth_) == walks_.size()) walks_.emplace_back();
  // Each nesting level has its own list, reused by later walks at that level to save allocations.
  // A deque keeps this reference valid when a nested walk adds a list.
  std::vector<Component*>& walk = walks_[static_cast<std::size_t>(walkDepth_)];
  walk.clear();
  for (Component* c : index_.listeners(hook)) {
    const GameObject& o = c->gameObject();
    // A component gets no hook before its onStart has run. The state is tested again below just
    // before the call, since an earlier listener may have changed it.
    if (c->enabled() && CI::started(*c) && !o.isDestroyed() && o.activeInHierarchy()) walk.push_back(c);
  }
  ++walkDepth_;
  struct Leave {
    int& depth;
    // The depth tells destroyNow which lists are in use, so it is put back even if a listener
    // throws.
    ~Leave() { --depth; }
  } leave{walkDepth_};
  for (std::size_t i = 0; i < walk.size(); ++i) {
    Component* c = walk[i];
    if (c && c->enabled() && c->gameObject().activeInHierarchy() && !c->gameObject().isDestroyed()) f(*c);
  }
}

// ---- scheduling ----

void World::scheduleInvoke(Component& component, std::string method, float delay, float repeat) {
  // The name is checked now, so a wrong one is reported when it is scheduled and not when it falls
  // due.
  if (!component.hasMethod(method)) {
    log_->error("invoke: " + std::string(component.typeName()) + " has no method \"" + method + "\"");
    return;
  }
  // A negative delay counts as 0. A repeat too short to round to a microsecond is raised to 1,
  // because a stored 0 would mean a single call.
  invocations_.push_back({Ref<Component>(&component), std::move(method),
                          gameMicros_ + toMicros(std::max(0.0f, delay)),
                          repeat > 0 ? std::max<std::int64_t>(1, toMicros(repeat)) : 0, ++invokeSerial_});
}

void World::cancelInvokes(const Component& component, std::string_view method) {
  // An empty method name cancels every call of the component. The entries only get a mark, so this
  // may be called from inside a call that runDue is making.
  for (auto& inv : invocations_)
    if (inv.component.get() == &component && (method.empty() || inv.method == method)) inv.cancelled = true;
}

bool World::isInvoking(const Component& component, std::string_view method) const {
  for (auto& inv : invocations_)
    if (!inv.cancelled && inv.component.get() == &component && (method.empty() || inv.method == method))
      return true;
  return false;
}

void World::runAfter(GameObject& owner, float delaySeconds, std::function<void()> action) {
  sequences_.push_back({ObjectRef(owner), gameMicros_ + toMicros(std::max(0.0f, delaySeconds)),
                        std::move(action), ++invokeSerial_});
}

void World::runDue() {
  // Everything due by now runs in order of due time, then of scheduling; a repeating call that
  // falls due again within this frame runs again.
  for (int guard = 0; guard < 100000; ++guard) {
    // Both lists are searched afresh for each call, since the last one may have added or cancelled
    // entries. The cap on the loop ends a chain that keeps scheduling itself with no delay, which
    // would otherwise be due again within the same frame for ever.
    std::int64_t bestDue = INT64_MAX;
    std::uint64_t bestSerial = UINT64_MAX;
    int kind = -1;
    std::size_t index = 0;
    for (std::size_t i = 0; i < invocations_.size(); ++i) {
      auto& inv = invocations_[i];
      if (inv.cancelled || !inv.component) continue;
      if (inv.due <= gameMicros_ && (inv.due < bestDue || (inv.due == bestDue && inv.serial < bestSerial))) {
        bestDue = inv.due, bestSerial = inv.serial, kind = 0, index = i;
      }
    }
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
      auto& s = sequences_[i];
      if (!s.owner || !s.action) continue;
      if (s.due <= gameMicros_ && (s.due < bestDue || (s.due == bestDue && s.serial < bestSerial))) {
        bestDue = s.due, bestSerial = s.serial, kind = 1, index = i;
      }
    }
    if (kind < 0) break;
    if (kind == 0) {
      // The reference is good only until the call: a method that schedules another can make the
      // vector move. Hence the component and the name are copied, and the entry is updated, before
      // callMethod.
      Invocation& inv = invocations_[index];
      Ref<Component> c = inv.component;
      std::string method = inv.method;
      // Counting from the due time and not from now keeps the rhythm: with a repeat of 10000 first
      // due at 10000, a clock that jumps to 33000 gives three calls, and the next is due at 40000.
      if (inv.repeat > 0)
        inv.due += inv.repeat;
      else
        inv.cancelled = true;
      if (c) c->callMethod(method);
    } else {
      // Moved out and emptied first, for the same reason: the action may add sequences, and a
      // spent entry must not be picked again.
      auto action = std::move(sequences_[index].action);
      sequences_[index].action = nullptr;
      action();
    }
  }
  invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                    [](const Invocation& i) { return i.cancelled || !i.component; }),
                     invocations_.end());
  sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                  [](const Sequence& s) { return !s.owner || !s.action; }),
                   sequences_.end());
  for (auto& d : delayedDestroys_)
    if (d.object && d.due <= gameMicros_) {
      // This only queues the object; destroyDue removes it at the end of this same frame.
      destroy(*d.object);
      d.object = nullptr;
    }
  delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                        [](const DelayedDestroy& d) { return !d.object; }),
                         delayedDestroys_.end());
}

// ---- destruction ----

void World::destroyNow(GameObject& object) {
  std::vector<GameObject*> nodes;
  collectTree(object, nodes);
  for (GameObject* n : nodes) {
    if (n->isDestroyed()) continue;
    bool active = n->activeInHierarchy();
    // Marked before onDisable, so a destroy() of the same object from that callback returns at
    // once and find() no longer gives it out.
    OI::markDestroyed(*n);
    if (!active) continue;
    for (auto& c : OI::components(*n))
      if (CI::enabledCalled(*c)) {
        CI::enabledCalled(*c) = false;
        c->onDisable();
      }
  }
  for (GameObject* n : nodes) {
    index_.removeObject(*n);
    // A walk under way skips the dying components.
    for (int w = 0; w < walkDepth_; ++w)
      for (Component*& c : walks_[static_cast<std::size_t>(w)])
        if (c && &c->gameObject() == n) c = nullptr;
  }
  std::vector<const GameObject*> dead(nodes.begin(), nodes.end());
  for (const GameObject* d : dead) {
    // The record is keyed by address; a new object placed at the same address would otherwise
    // inherit the old one's view state.
    wasVisible_.erase(d);
    resources_->forget(d);
  }
  if (unloading_) return;
  // Children are destroyed before their parents so that each unlinks itself cleanly.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    GameObject* n = *it;
    auto found = std::find_if(objects_.begin(), objects_.end(), [n](const auto& p) { return p.get() == n; });
    if (found != objects_.end()) objects_.erase(found);
  }
}

void World::destroyDue() {
  while (!pendingDestroy_.empty()) {
    std::vector<GameObject*> due;
    // Swapped out because an onDisable may queue further objects while this batch runs. The outer
    // loop goes on until none are left, so those go in the same frame.
    due.swap(pendingDestroy_);
    for (GameObject* o : due) {
      auto alive =
          std::find_if(objects_.begin(), objects_.end(), [o](const auto& p) { return p.get() == o; });
      // An object may already have gone with its parent earlier in the batch. Its address is only
      // compared, and is followed only once it has been found in objects_.
      if (alive != objects_.end() && !o->isDestroyed()) destroyNow(*o);
    }
  }
}

// ---- visibility ----

std::vector<Camera*> World::enabledCameras() {
  std::vector<Camera*> cams;
  for (Camera* c : index_.cameras())
    if (c->enabled() && !c->gameObject().isDestroyed() && c->gameObject().activeInHierarchy())
      cams.push_back(c);
  return cams;
}

void World::checkVisibility() {
  // Only objects with a component that listens for leaving the view are culled here: nothing
  // else has anything to learn from it (the front end culls what it draws with the same test).
  const auto& listeners = index_.leaveViewListeners();
  if (listeners.empty()) return;
  cameras_ = enabledCameras();
  const float aspect =
      input_.screenHeight() > 0 ? static_cast<float>(input_.screenWidth()) / input_.screenHeight() : 1.0f;
  const Vec2 screen{static_cast<float>(input_.screenWidth()), static_cast<float>(input_.screenHeight())};
  const Rect safe = input_.safeArea();
  std::vector<ObjectRef>& left = leftView_;
  left.clear();
  for (GameObject* o : listeners) {
    if (o->isDestroyed()) continue;
    if (!o->activeInHierarchy()) {
      // Out of view whatever its renderer says; only one that was seen has news (no record and
      // a record of false mean the same). Pooled and parked objects are many, so their
      // components are not searched every frame.
      auto seen = wasVisible_.find(o);
      if (seen == wasVisible_.end() || !seen->second || !o->getComponent<Renderer>()) continue;
      seen->second = false;
      left.emplace_back(o);
      continue;
    }
    Renderer* r = o->getComponent<Renderer>();
    if (!r) continue;
    bool visible = false;
    // A disabled renderer counts as out of view, so switching it off is reported like leaving the
    // screen.
    if (r->enabled()) {
      const float radius = viewRadius(*r, o->transform().lossyScale());
      const Vec3 world = o->transform().position();
      for (Camera* c : cameras_)
        if (sphereInView(*c, world, radius, aspect, screen, safe)) {
          visible = true;
          break;
        }
    }
    // A new record starts as false, so an object that has never been seen reports nothing. Seen,
    // unseen, unseen over three frames gives one report, in the second.
    bool& was = wasVisible_[o];
    if (was && !visible) left.emplace_back(o);
    was = visible;
  }
  // Reported after the walk, because onInvisible may destroy or create objects and so change the
  // listener list and the records.
  for (auto& ref : left) {
    if (!ref) continue;
    std::vector<Ref<Component>> comps;
    for (auto& c : OI::components(*ref)) comps.emplace_back(c.get());
    // This asks only for enabled(), so the components of an object that left view by being
    // deactivated are told too.
    for (auto& c : comps)
      if (c && c->enabled()) c->onInvisible();
  }
}

bool World::screenPointOf(GameObject& object, Vec2& point) {
  Rect rect;
  if (object.getComponent<UIRect>() && ui_->screenRect(object, rect)) {
    point = {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    return true;
  }
  auto* box = object.getComponent<BoxCollider>();
  Vec3 centre = box ? object.transform().transformPoint(box->center) : object.transform().position();
  const float w = static_cast<float>(input_.screenWidth()), h = static_cast<float>(input_.screenHeight());
  std::vector<Camera*> cams = enabledCameras();
  // The highest depth is tried first; the stable sort keeps cameras of equal depth in their listed
  // order.
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth > b->depth; });
  bool found = false;
  for (Camera* cam : cams) {
    const Transform& t = cam->transform();
    Vec3 p = t.rotation().inverse().rotate(centre - t.position());
    if (p.z <= cam->nearClip) continue;
    Vec2 s;
    if (cam->referenceResolution.x > 0 && cam->referenceResolution.y > 0) {
      const CameraView v = cam->view({w, h}, input_.safeArea());
      // Maps the slope between the view's edges onto pixels: with left -0.5 and right 1.5, a slope
      // of 0.5 lands at half the width.
      s = {(p.x / p.z - v.left) / (v.right - v.left) * w, (p.y / p.z - v.bottom) / (v.top - v.bottom) * h};
    } else {
      float tanY = std::tan(cam->fieldOfView * 0.5f * kDegToRad);
      float tanX = tanY * (h > 0 ? w / h : 1.0f);
      // With a 90 degree field on a square screen, a point 5 to the right at depth 10 gives (0.5 +
      // 1) * 0.5, three quarters of the width.
      s = {(p.x / (p.z * tanX) + 1) * 0.5f * w, (p.y / (p.z * tanY) + 1) * 0.5f * h};
    }
    if (s.x < 0 || s.y < 0 || s.x >= w || s.y >= h) continue;
    if (!found) {
      // The first camera's point is kept as a fallback. For an object with a box, a later camera
      // whose ray really hits the object takes precedence.
      point = s;
      found = true;
    }
    if (box) {
      auto hit = physics_->raycastFromCamera(*cam, s, cam->farClip);
      if (hit && hit->gameObject == &object) {
        point = s;
        return true;
      }
    }
  }
  return found;
}

// ---- the frame ----

void World::advanceFrame(std::int64_t frameMicros) {
  if (frameMicros < 0) frameMicros = 0;
  applySceneLoad();
  if (frameStartHook) frameMicros = std::max<std::int64_t>(0, frameStartHook(*this, frameMicros));
  ++frameCount_;
  frameMicros_ = frameMicros;
  realMicros_ += frameMicros;
  // The time scale is read once here, so a change made during the frame takes effect with the next
  // one.
  scaledFrameMicros_ = static_cast<std::int64_t>(std::llround(static_cast<double>(frameMicros) * timeScale_));
  gameMicros_ += scaledFrameMicros_;

  // 2. input
  input_.setSteering(steeringSetupOf(playerSettings(), input_.raw()));
  input_.beginFrame(static_cast<float>(frameMicros) * 1e-6f);
  ui_->update();
  {
    std::vector<Component::PointerEvent> events;
    if (input_.getMouseButtonDown(0))
      events.push_back({Component::PointerEvent::Type::Down, input_.mousePosition()});
    // The frame of the press itself gives no drag. A press and release within one frame gives Down
    // and then Up.
    if (input_.getMouseButton(0) && !input_.getMouseButtonDown(0) &&
        (input_.mouseDelta().x != 0 || input_.mouseDelta().y != 0))
      events.push_back({Component::PointerEvent::Type::Drag, input_.mousePosition()});
    if (input_.getMouseButtonUp(0))
      events.push_back({Component::PointerEvent::Type::Up, input_.mousePosition()});
    for (auto& e : events)
      forEachListener(SceneIndex::PointerEvent, [&](Component& c) { c.onPointerEvent(e); });
  }
  input_.endInputPhase();

  // 3. physics
  accumulatorMicros_ += scaledFrameMicros_;
  int steps = 0;
  // At 16667 microseconds a frame, the first frame makes no step and the second reaches 33334,
  // makes one and carries 13334 over.
  while (accumulatorMicros_ >= kFixedStepMicros && steps < kMaxStepsPerFrame) {
    accumulatorMicros_ -= kFixedStepMicros;
    ++steps;
    if (physicsStepStartHook) physicsStepStartHook(*this);
    // Run again for each step, so an object made during one step is started before the next. The
    // flag is still false here, so an onStart sees the frame's delta.
    runPendingStarts();
    inPhysicsStep_ = true;
    forEachListener(SceneIndex::PhysicsStep, [](Component& c) { c.onPhysicsStep(); });
    physics_->step(fixedDeltaTime());
    inPhysicsStep_ = false;
    ++physicsSteps_;
    if (physicsStepHook) physicsStepHook(*this);
  }
  // A frame of 1005000 from an empty accumulator runs 17 steps and leaves 665000; the remainder of
  // 5000 is kept, so the step phase survives and the backlog doesn't.
  if (accumulatorMicros_ >= kFixedStepMicros)
    accumulatorMicros_ %= kFixedStepMicros;  // capped: drop the rest

  // 4. frame updates
  runPendingStarts();
  forEachListener(SceneIndex::Update, [](Component& c) { c.onUpdate(); });

  // 5. scheduled calls, sequences, delayed destruction, tweens
  runDue();
  // Tweens follow game time and stop at time scale 0, while the ads below run on real time and go
  // on through a pause.
  tweens_->update(deltaTime());
  ads_->update(unscaledDeltaTime());

  // 6. after-frame
  forEachListener(SceneIndex::LateUpdate, [](Component& c) { c.onLateUpdate(); });

  // 7. visibility
  checkVisibility();
  if (audio_) audio_->update(*this);
  saveNotice_.update(*this);

  // 8. render
  if (renderHook) renderHook(*this);

  // 9. destruction
  destroyDue();
}

void World::advanceSeconds(double seconds, int fps) {
  if (fps <= 0) fps = 60;
  // Whole microseconds leave a remainder: a second at 60 frames is 60 frames of 16666 and a last
  // one of 40, so the total comes out exact.
  const std::int64_t frame = 1000000 / fps;
  std::int64_t total = toMicros(seconds);
  while (total > 0 && !quitRequested_) {
    std::int64_t f = std::min(frame, total);
    advanceFrame(f);
    total -= f;
  }
}

}  // namespace lr
