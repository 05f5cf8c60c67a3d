// Shared by the profile, garage, menus and rewards tests: a World on the menu fixtures (or the
// shipped content), pointer and key helpers that drive it through the raw input record, and the
// resources the fixture cars need.
//
// The fixture menus (tests/fixtures/scenes/menu_panel_form.json and menu_3d_form.json, written
// by content/scenes/make_menu_scenes.py) carry six cars named Ant, Bee, Cat, Dog, Eel and Fox.
// Their showroom wheel sets 1 to 3 and their paints (all but Pink) come from a resource rule
// installed here; wheel sets 4 to 6 and the Pink paints do not exist, for the failure cases.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/game_registry.h"
#include "engine/local_ads.h"
#include "engine/resources.h"
#include "engine/services_impl.h"
#include "engine/settings_file.h"
#include "engine/world.h"
#include "garage/buy_pop_up.h"
#include "garage/car_selection.h"
#include "garage/mouse_drag.h"
#include "garage/showroom_platform_rotate.h"
#include "menus/level_selection.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "profile/menu_car_wheels.h"

namespace lrtest {

inline const std::array<std::string, 6> kFixtureCars = {"Ant", "Bee", "Cat", "Dog", "Eel", "Fox"};

// Local position and scale every fixture wheel set carries, so tests can see them kept.
inline constexpr lr::Vec3 kFixtureWheelsPosition{0, 0.1f, 0.2f};

inline bool isFixtureCar(std::string_view name) {
  for (const auto& c : kFixtureCars)
    if (name == c) return true;
  return false;
}

// "CarWheelsMenu/<car>/<car>_WS_<1..3>" and "CarColors/<car>Colors/<car>_<colour but Pink>".
inline std::optional<nlohmann::json> fixtureCarResource(std::string_view path) {
  using nlohmann::json;
  auto take = [&](std::string_view prefix) {
    if (path.substr(0, prefix.size()) != prefix) return std::string_view();
    return path.substr(prefix.size());
  };
  if (auto rest = take("CarWheelsMenu/"); !rest.empty()) {
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string car(rest.substr(0, slash));
    const std::string_view set = rest.substr(slash + 1);
    if (!isFixtureCar(car)) return std::nullopt;
    for (int k = 1; k <= 3; ++k)
      if (set == car + "_WS_" + std::to_string(k))
        return json{
            {"name", std::string(set)},
            {"position", {kFixtureWheelsPosition.x, kFixtureWheelsPosition.y, kFixtureWheelsPosition.z}},
            {"children", json::array({json{{"name", "FrontWheelsParent"}, {"position", {0, 0.3, 1.2}}},
                                      json{{"name", "RearWheelsParent"}, {"position", {0, 0.3, -1.2}}},
                                      json{{"name", "Hubs"}}})}};
    return std::nullopt;
  }
  if (auto rest = take("CarColors/"); !rest.empty()) {
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view folder = rest.substr(0, slash);
    const std::string_view paint = rest.substr(slash + 1);
    for (const auto& car : kFixtureCars)
      if (folder == car + "Colors" && paint.substr(0, car.size() + 1) == car + "_" && paint != car + "_Pink")
        return json{{"material", {{"name", std::string(paint)}, {"color", {0.5, 0.5, 0.5}}}}};
    return std::nullopt;
  }
  return std::nullopt;
}

inline void registerMenuTestSupport() {
  static bool done = false;
  if (done) return;
  done = true;
  lr::registerGameComponents(lr::ComponentRegistry::global());
  lr::ResourceRules::global().addDocumentRule(fixtureCarResource);
}

// Statics of the menu components live for the whole test program; each test starts clean.
inline void resetMenuStatics() {
  lr::carSelection::carIndex = 0;
  lr::carSelection::carTransformName.clear();
  lr::carSelection::wheelSetName.clear();
  lr::carSelection::canRenderGUI = true;
  lr::buyPopUP::transactionCost = 0;
  lr::buyPopUP::transactionType.clear();
  lr::buyPopUP::paintName.clear();
  lr::buyPopUP::wheelsName.clear();
  lr::buyPopUP::upgradeName.clear();
  lr::buyPopUP::wheelButtonName.clear();
  lr::ShowroomPlatformRotate::goDown = false;
  lr::ShowroomPlatformRotate::ComeUp = false;
  lr::ShowroomPlatformRotate::NextOrPrevious.clear();
  lr::MouseDrag::isDrag = false;
  lr::MouseDrag::isMousePressed = false;
  lr::levelSelection::levelName.clear();
  for (auto& slot : lr::menuCarWheels::eachCarCurrentWheels) slot = nullptr;
}

// ---- the first-run profile, written out key by key ----

inline const char* const kColours[] = {"Red",   "Yellow", "Purple", "Green", "Black",
                                       "White", "Orange", "Pink",   "Blue"};

struct FirstRunStats {
  int speed, handling, brakes, purchased;
};
inline const FirstRunStats kFirstRun[6] = {{25, 20, 15, 1}, {30, 35, 20, 0}, {55, 40, 40, 0},
                                           {50, 30, 35, 0}, {70, 70, 65, 0}, {85, 75, 80, 0}};

// The profile a first run must leave, written out key by key for the given car names.
inline void expectedFirstRunProfile(const std::vector<std::string>& cars,
                                    std::map<std::string, int, std::less<>>& ints,
                                    std::map<std::string, std::string, std::less<>>& texts) {
  texts["RatePopupDateTime"] = "";
  ints["CanShowRatePopup"] = 1;
  ints["CashDoubler"] = 0;
  for (const char* level : {"CityHighScore", "Desert2HighScore", "Desert3HighScore", "highwayHighScore"})
    ints[level] = 0;
  for (std::size_t i = 0; i < cars.size(); ++i) {
    const std::string n = std::to_string(i);
    const std::string& car = cars[i];
    texts["car" + n + "Wheels"] = car + "_WS_2";
    texts["Car" + n + "Color"] = car + "_Orange";
    ints["car" + n + "UpgradedSpeed"] = 0;
    ints["car" + n + "UpgradedHandling"] = 0;
    ints["car" + n + "UpgradedBrakes"] = 0;
    for (const char* c : kColours) ints[car + "Colors/" + car + "_" + c] = std::string(c) == "Orange" ? 1 : 0;
    ints[car + "_WS_2"] = 1;
    for (int k = 3; k <= 6; ++k) ints[car + "_WS_" + std::to_string(k)] = 0;
  }
  for (int i = 0; i < 6; ++i) {
    const std::string n = std::to_string(i);
    ints["iscar" + n + "Purchased"] = kFirstRun[i].purchased;
    ints["car" + n + "Speed"] = kFirstRun[i].speed;
    ints["car" + n + "Handling"] = kFirstRun[i].handling;
    ints["car" + n + "Brakes"] = kFirstRun[i].brakes;
  }
  ints["InitialCarsSetupComplete"] = 1;
}

struct MenuWorldOptions {
  bool fixture = true;  // tests/fixtures (true) or the shipped content folder
  std::map<std::string, std::string> settings;
  std::string ads;                    // --ads text
  std::filesystem::path profileFile;  // a profile file instead of an in-memory profile
};

inline MenuWorldOptions withAds(std::string ads) {
  MenuWorldOptions o;
  o.ads = std::move(ads);
  return o;
}
inline MenuWorldOptions shippedContent() {
  MenuWorldOptions o;
  o.fixture = false;
  return o;
}

class MenuWorld {
 public:
  static constexpr std::int64_t kFrame = 20000;  // one physics step per frame

  explicit MenuWorld(MenuWorldOptions options = {}) {
    registerMenuTestSupport();
    resetMenuStatics();
    lr::WorldConfig cfg;
    cfg.contentDir = options.fixture ? LANERUSH_FIXTURE_DIR : LANERUSH_CONTENT_DIR;
    cfg.echoLog = false;
    cfg.settings = options.settings;
    cfg.settings.emplace("developerPageUrl", "https://example.org/developer");
    cfg.settings.emplace("storePageUrl", "https://example.org/store");
    cfg.adsSpec = options.ads;
    if (options.profileFile.empty()) {
      auto store = std::make_unique<lr::MemorySettingsStore>();
      store_ = store.get();
      cfg.store = std::move(store);
    } else {
      auto store = std::make_unique<lr::FileSettingsStore>(options.profileFile);
      store_ = fileStore_ = store.get();
      cfg.store = std::move(store);
    }
    world_ = std::make_unique<lr::World>(std::move(cfg));
    if (!options.ads.empty()) {
      std::string error;
      auto config = lr::parseAdConfig(options.ads, error);
      EXPECT_TRUE(config.has_value()) << error;
      if (config) world_->localAds().configure(*config);
    }
    // Links are recorded, never handed to a browser.
    world_->desktopApp().launchBrowser = [this](const std::string& url) {
      openedUrls.push_back(url);
      return true;
    };
    world_->eventLog().listeners.push_back([this](std::string_view type, std::string_view name) {
      events.push_back(std::string(type) + ":" + std::string(name));
    });
  }

  lr::World& world() { return *world_; }
  lr::World* operator->() { return world_.get(); }
  lr::MemorySettingsStore& profile() { return *store_; }
  // The profile file's store, when the world was made with one.
  lr::FileSettingsStore* profileFile() { return fileStore_; }

  void start(std::string_view scene) {
    world_->startScene(scene);
    frame();
  }
  void frame(int count = 1) {
    for (int i = 0; i < count; ++i) world_->advanceFrame(kFrame);
  }
  void seconds(double s) { frame(static_cast<int>(s / 0.02 + 0.5)); }

  // A live scene object, shown or hidden, by name; nullptr when none. "Panel/child/grandchild"
  // names an object below the first object called "Panel" (for names used twice, like "back").
  lr::GameObject* object(std::string_view path) {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    lr::GameObject* found = nullptr;
    for (const auto& o : world_->objects())
      if (o->name() == first && !o->isDestroyed()) {
        found = o.get();
        break;
      }
    if (!found || slash == std::string_view::npos) return found;
    std::string_view rest = path.substr(slash + 1);
    lr::Transform* t = &found->transform();
    while (t && !rest.empty()) {
      const std::size_t next = rest.find('/');
      t = t->find(rest.substr(0, next));
      rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
    return t ? &t->gameObject() : nullptr;
  }
  lr::GameObject& need(std::string_view name) {
    lr::GameObject* o = object(name);
    if (!o) throw std::runtime_error("no object named " + std::string(name));
    return *o;
  }
  bool shown(std::string_view name) {
    lr::GameObject* o = object(name);
    return o && o->activeInHierarchy();
  }
  template <class T>
  T& component(std::string_view objectName) {
    T* c = need(objectName).getComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + std::string(objectName));
    return *c;
  }

  // The screen point of a shown object (a 3D button's collider or a UI element).
  lr::Vec2 pointOf(std::string_view name) {
    lr::Vec2 p;
    EXPECT_TRUE(world_->screenPointOf(need(name), p)) << name << " is not on screen";
    return p;
  }

  void pointerDown(lr::Vec2 p) {
    auto& raw = world_->inputState().raw();
    raw.mousePosition = p;
    raw.mouseButtons[0] = true;
    frame();
  }
  void pointerMove(lr::Vec2 p) {
    world_->inputState().raw().mousePosition = p;
    frame();
  }
  void pointerUp(lr::Vec2 p) {
    auto& raw = world_->inputState().raw();
    raw.mousePosition = p;
    raw.mouseButtons[0] = false;
    frame();
  }
  // A press and release on the spot of a shown object.
  void tap(std::string_view name) {
    const lr::Vec2 p = pointOf(name);
    pointerDown(p);
    pointerUp(p);
  }
  // Press at `from`, move in `steps` frames to `to`, release there.
  void drag(lr::Vec2 from, lr::Vec2 to, int steps = 5) {
    pointerDown(from);
    for (int i = 1; i <= steps; ++i) pointerMove(from + (to - from) * (static_cast<float>(i) / steps));
    pointerUp(to);
  }
  void key(lr::Key k) {
    auto& raw = world_->inputState().raw();
    raw.keys[static_cast<std::size_t>(k)] = true;
    frame();
    raw.keys[static_cast<std::size_t>(k)] = false;
    frame();
  }

  int storedInt(std::string_view key, int fallback = 0) { return store_->getInt(key, fallback); }
  std::string storedText(std::string_view key) { return store_->getString(key, ""); }
  bool stored(std::string_view key) { return store_->hasKey(key); }
  int coins() { return store_->getInt("TotalCoins", 0); }
  void setCoins(int c) { store_->setInt("TotalCoins", c); }

  int countEvents(std::string_view what) {
    int n = 0;
    for (const auto& e : events)
      if (e == what) ++n;
    return n;
  }
  bool logged(std::string_view level, std::string_view text) {
    for (const auto& line : world_->engineLog().lines())
      if (line.rfind(std::string(level), 0) == 0 && line.find(text) != std::string::npos) return true;
    return false;
  }

  // Lets the sliding panels that just appeared come to rest (the slowest slides for 1 s).
  void settle() { seconds(1.1); }

  // Opens the garage from the panel form's main panel.
  void openGarage() {
    tap("PlayButton");
    frame();
  }
  // Runs the turntable until it rests again after a browse.
  void waitForTurntable(int maxFrames = 600) {
    for (int i = 0;
         i < maxFrames && (lr::ShowroomPlatformRotate::goDown || lr::ShowroomPlatformRotate::ComeUp); ++i)
      frame();
    frame();
  }
  float platformHeight() { return need("Platform").transform().position().y; }
  // The name of the paint slot's material on a fixture car's "body" (the car > Model > body).
  std::string paintOfCar(std::string_view car) {
    lr::Transform* model = need(car).transform().find("Model");
    lr::Transform* body = model ? model->find("body") : nullptr;
    auto* r = body ? body->gameObject().getComponent<lr::Renderer>() : nullptr;
    if (!r || r->sharedMaterials().empty() || !r->sharedMaterials()[0]) return {};
    return r->sharedMaterials()[0]->name();
  }
  // The wheel-set objects attached to a car model (children named "..._WS_k(Clone)").
  std::vector<lr::GameObject*> wheelsOn(std::string_view car) {
    std::vector<lr::GameObject*> out;
    for (lr::Transform* c : need(car).transform().children())
      if (c->gameObject().name().find("_WS_") != std::string::npos && !c->gameObject().isDestroyed())
        out.push_back(&c->gameObject());
    return out;
  }
  std::string uiText(std::string_view name) { return component<lr::UIText>(name).text; }

  std::vector<std::string> openedUrls;
  std::vector<std::string> events;  // "type:name"

 private:
  lr::MemorySettingsStore* store_ = nullptr;
  lr::FileSettingsStore* fileStore_ = nullptr;
  std::unique_ptr<lr::World> world_;
};

}  // namespace lrtest
