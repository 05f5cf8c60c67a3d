/*
 * Drives one run of a level, from placing the cars to turning the tallies into cash. onStart
 * builds the scene and clears most tallies, OnGameStart shows the in-run display and starts the
 * timed traffic tick, and onPhysicsStep updates distance, checkpoints, score and labels from the
 * static state of CarController. The speed seen in the physics step also decides how many cars the
 * next tick may create. When the gameEnded notification arrives, onGameEnd stores the cash, stops
 * the tick and opens the results panel.
 */
#include "run/game_play_controller.h"

#include <cstddef>
#include <string>

#include "audio/sound_controller.h"
#include "core/format.h"
#include "core/random.h"
#include "garage/car_selection.h"
#include "platform/ads.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/video_ads.h"
#include "playercar/car_camera.h"
#include "playercar/car_controller.h"

namespace lr {

double GamePlayController::checkpointOffset = 0;
std::vector<float> GamePlayController::LanesForLaneChange;
int GamePlayController::checkpointsCount = 0;
double GamePlayController::distanceTravelled = 0;
int GamePlayController::checkpointsCash = 0;
// The three cash parts are not cleared by onStart; onGameEnd overwrites them from a fresh tally.
int GamePlayController::distanceCash = 0;
int GamePlayController::highSpeedCash = 0;
int GamePlayController::overtakesCash = 0;
int GamePlayController::totalCash = 0;
double GamePlayController::distTraveled = 0;
float GamePlayController::finalScore = 0;
float GamePlayController::totalHighSpeed = 0;
float GamePlayController::totalOvertakes = 0;

namespace {

constexpr const char* kTrafficTag = "trafficCar";
constexpr int kStartTrafficCars = 9;
constexpr float kTickSeconds = 0.8f;
constexpr double kCheckpointSpacingKm = 2;
constexpr float kCheckpointWallAhead = 2000;  // units: one checkpoint spacing
constexpr float kCheckpointTextSeconds = 1.5f;
constexpr float kHighSpeed = 10;    // actualSpeed above which high-speed time counts
constexpr float kScoringSpeed = 5;  // actualSpeed above which the score grows
constexpr Color32 kHighSpeedGreen{24, 200, 24, 255};
constexpr Color32 kNormalAmber{218, 184, 42, 255};

// The lane limits and start of each road level; other scenes keep the previous level's values.
struct LevelLimits {
  const char* scene;
  float xLimitLeft, xLimitRight, xStart;
};
constexpr LevelLimits kLevelLimits[] = {
    {"highway", 268.328f, 274.563f, 271.5f},
    {"City", -89.683f, -82.957f, -86.447f},
    {"Desert2", -2.9f, 3.1f, 0.21f},
    {"Desert3", -3.0f, 3.25f, 0.21f},
};

// These setters skip empty references, so one physics step can write the 3D labels and the UI
// texts alike, whichever of them the scene holds.
void setText(const Ref<TextMesh>& label, const std::string& text) {
  if (label) label->text = text;
}
void setText(const Ref<UIText>& label, const std::string& text) {
  if (label) label->text = text;
}
void setColor(const Ref<TextMesh>& label, Color32 color) {
  if (label) label->color = color.toColor();
}
void setShown(const ObjectRef& object, bool shown) {
  if (object) object->setActive(shown);
}

// The result is an empty Ref both when no object has the name and when the object lacks the
// component.
template <class T>
Ref<T> findComponent(SceneManager& scenes, const char* name) {
  GameObject* object = scenes.find(name);
  return Ref<T>(object ? object->getComponent<T>() : nullptr);
}

}  // namespace

// ---- pure rules ----

int GamePlayController::checkpointRewardFor(float actualSpeed) {
  // The reward jumps at the threshold: speed 10 pays 100, while 10.5 pays 210.
  return actualSpeed > kHighSpeed ? TruncToInt(actualSpeed * 20) : 100;
}

float GamePlayController::spawnLevelFor(float actualSpeed, float previous) {
  if (actualSpeed < 10) return 1;
  if (actualSpeed > 10 && actualSpeed < 14) return 2;
  if (actualSpeed > 14) return 3;
  return previous;  // exactly 10 or 14
}

// The gaps keep the last limit: 5 and below, exactly 9, exactly 12, and 16 and above. A car that
// brakes from 11 to 4 therefore keeps the limit 14 it had at 11.
float GamePlayController::trafficLimitFor(float speed, float previous) {
  if (speed > 5 && speed < 9) return 8;
  if (speed > 9 && speed < 12) return 14;
  if (speed > 12 && speed < 16) return 18;
  return previous;
}

// The thresholds are cumulative. Of the 99 draws, level 1 gives one car for 50, two for 34 and
// three for 15; level 2 gives 30, 40, 25 and 4 draws to one to four cars; level 3 gives 50, 30, 10
// and 9.
int GamePlayController::carsPerTick(float spawnLevel, int r) {
  if (spawnLevel == 1) return r <= 50 ? 1 : r <= 84 ? 2 : 3;
  if (spawnLevel == 2) return r <= 30 ? 1 : r <= 70 ? 2 : r <= 95 ? 3 : 4;
  if (spawnLevel == 3) return r <= 50 ? 1 : r <= 80 ? 2 : r <= 90 ? 3 : 4;
  return 0;
}

// Example: 1.236 km, 2.5 s and 3 overtakes give parts of 123, 12 and 30, which add up to 165, but
// the summed products 166.1 truncate to 166. With 100 of checkpoint cash the total is 266, or 532
// with the doubler.
GamePlayController::CashTally GamePlayController::tallyCash(double distTraveled, float totalHighSpeed,
                                                            float totalOvertakes, int checkpointsCash,
                                                            bool cashDoubler) {
  CashTally t;
  const float highSpeedProduct = totalHighSpeed * 5.0f;  // single precision, as shown
  const float overtakesProduct = totalOvertakes * 10.0f;
  t.distanceCash = TruncToInt(distTraveled * 100.0);
  t.highSpeedCash = TruncToInt(highSpeedProduct);
  t.overtakesCash = TruncToInt(overtakesProduct);
  // One truncation of the summed products: the total may exceed the shown parts by up to 2.
  const double earned =
      distTraveled * 100.0 + static_cast<double>(overtakesProduct) + static_cast<double>(highSpeedProduct);
  t.totalCash = SaturatingAdd(checkpointsCash, TruncToInt(earned));
  // The doubler applies to the total alone, checkpoint cash included; the separate parts stay
  // undoubled.
  if (cashDoubler) t.totalCash = SaturatingMul(t.totalCash, 2);
  return t;
}

// ---- lifecycle ----

void GamePlayController::onEnable() {
  // This is a copy, so a later change to Lanes is not seen by readers of the static table until
  // the component is enabled again.
  LanesForLaneChange = Lanes;
  isGameEnded = false;
  // Unsubscribing first keeps a single handler however often the component is enabled; a second
  // one would run onGameEnd twice for one crash.
  CarController::gameEnded.unsubscribe(this);
  CarController::gameEnded.subscribe(this, [this] { onGameEnd(); });
}

// The handler captures this, so the subscription must not outlast the enabled component.
void GamePlayController::onDisable() { CarController::gameEnded.unsubscribe(this); }

void GamePlayController::onStart() {
  SceneManager& scenes = services().scenes();
  services().ads().hideBanner();

  VornOvertakeUiText = findComponent<UIText>(scenes, "VornComboText");
  VornOvertakeUi = scenes.find("VornComboUi");
  VornHighSpeedUi = scenes.find("VornHighSpeedUi");
  VornSpeed = findComponent<UIText>(scenes, "VornSpeed");
  VornDistance = findComponent<UIText>(scenes, "VornDistance");
  VornHighSpeed = findComponent<UIText>(scenes, "VornHighSpeed");
  VornScore = findComponent<UIText>(scenes, "VornScore");

  services().app().setKeepScreenAwake(true);
  scenes.unloadUnusedAssets();

  // Overrides whatever base distance the scene data gave this field.
  trafficCarDistance = 120;
  // The placeholder goes before the chosen car is created. If no template is found, playerObj
  // stays empty and traffic is placed relative to CarController::thisPosition instead.
  if (playerObj) scenes.destroy(*playerObj);
  playerObj = nullptr;

  // Both offsets start at 2 km but are compared differently: the first reward falls due at 2 km,
  // while the wall is first moved as soon as the distance is 0 or more.
  checkpointOffset = kCheckpointSpacingKm;
  checkpointWallOffset = kCheckpointSpacingKm;
  finalScore = 0;
  totalHighSpeed = 0;
  totalOvertakes = 0;
  distTraveled = 0;
  // A run left before its results would otherwise hand its checkpoints to this one.
  checkpointsCount = 0;
  checkpointsCash = 0;

  // The sign is tested before the cast, because a negative index would turn into a huge unsigned
  // one. The second check below still matters: the list may be empty, or the chosen slot may hold
  // no template.
  std::size_t carIndex = 0;
  if (carSelection::carIndex >= 0 && static_cast<std::size_t>(carSelection::carIndex) < playerCars.size()) {
    carIndex = static_cast<std::size_t>(carSelection::carIndex);
  } else {
    services().log().warning("GamePlayController: car index " + FormatInt(carSelection::carIndex) +
                             " has no car template in playerCars of \"" + scenes.activeSceneName() +
                             "\"; using car 0");
  }
  if (carIndex < playerCars.size() && playerCars[carIndex]) {
    playerObj = &scenes.instantiate(*playerCars[carIndex]);
  } else {
    services().log().error("GamePlayController: no player car template in playerCars of \"" +
                           scenes.activeSceneName() + "\"");
  }

  // Must follow the creation of the car, whose height becomes yStart.
  writeLaneLimits();
  totalCash = 0;

  if (!camScript) {
    if (Camera* camera = scenes.mainCamera()) camScript = camera->gameObject().getComponent<carCamera>();
  }
  if (camScript && playerObj) camScript->targetTrans = playerObj;

  // A random first template varies the order of traffic between runs; later copies go round the
  // list from there. The empty case is split off because the upper bound would be -1.
  nextCarSpawnIndex = trafficCars.empty() ? 0 : Random::range(0, static_cast<int>(trafficCars.size()) - 1);
  // Needs the player car in place, since each traffic car is set at a distance ahead of it.
  for (int i = 0; i < kStartTrafficCars; ++i) SpawnCarsOnGameStart();

  if (GameObject* wall = scenes.loadTemplate("checkpointWall")) {
    checkpointWall = &scenes.instantiate(*wall);
  } else {
    services().log().error("GamePlayController: resource \"checkpointWall\" is missing");
  }
}

void GamePlayController::writeLaneLimits() {
  const std::string scene = services().scenes().activeSceneName();
  for (const LevelLimits& level : kLevelLimits) {
    if (scene != level.scene) continue;
    CarController::xLimitLeft = level.xLimitLeft;
    CarController::xLimitRight = level.xLimitRight;
    CarController::xStart = level.xStart;
    // Without a car, yStart keeps its earlier value while the x limits are still updated.
    if (playerObj) CarController::yStart = playerObj->transform().localPosition().y;
    return;
  }
}

// ---- the run ----

void GamePlayController::OnGameStart() {
  // A start signal that arrives after the crash (the hint still showing when the run ended)
  // must not bring back the in-run display over the results or restart the traffic.
  if (isGameEnded) return;
  setShown(inGameUI, true);
  cancelInvoke("generateTrafficCars");  // a repeated signal keeps one tick, not two
  invokeRepeating("generateTrafficCars", kTickSeconds, kTickSeconds);
  // onStart leaves this figure alone. The physics step refreshes it while the run lasts, then
  // leaves it at its last value for the results screen.
  distanceTravelled = 0;
}

void GamePlayController::onPhysicsStep() {
  const float step = services().time().deltaTime();
  const float speed = CarController::actualSpeed;
  SceneManager& scenes = services().scenes();

  // 1. Distance.
  if (isGameEnded) {
    // onGameEnd computes the distance cash from distTraveled, so it has to run before a step with
    // isGameEnded set reaches this line.
    distTraveled = 0;
    setText(gameOverTxt, "GAME OVER :(");
  } else {
    // A car at z 2620 with its origin at 50 has covered 2570 units, shown as 2.57 km.
    const float units = CarController::thisPosition.z - CarController::distanceToZeroOnZ;
    distTraveled = static_cast<double>(units / 1000.0f);
    distanceTravelled = distTraveled;
  }

  // 2. Checkpoints.
  if (!CarController::hasCrashed) {
    if (distTraveled - checkpointOffset >= 0) {
      const int reward = checkpointRewardFor(speed);
      checkpointReward = reward;
      // Moving the offset on makes each checkpoint pay once: after the reward at 2 km the next is
      // due at 4 km. One step pays at most one checkpoint.
      checkpointOffset += kCheckpointSpacingKm;
      checkpointsCash = SaturatingAdd(checkpointsCash, reward);
      canGiveCheckpoint = true;
      checkpointsCount = SaturatingAdd(checkpointsCount, 1);
      if (SoundController::Static) SoundController::Static->PlayCheckpointSound();
    }
    // The wall stays one checkpoint ahead. At 0 km it is placed 2000 units on and the offset
    // becomes 4; at 2 km the test holds again and the wall moves on to the 4 km mark.
    if (distTraveled - checkpointWallOffset >= -kCheckpointSpacingKm) {
      checkpointWallOffset += kCheckpointSpacingKm;
      if (checkpointWall)
        checkpointWall->transform().setPosition({CarController::xStart, CarController::yStart + 2,
                                                 CarController::thisPosition.z + kCheckpointWallAhead});
    }
    if (canGiveCheckpoint) {
      // The flag set above is consumed in the same step, so each reward creates one text.
      canGiveCheckpoint = false;
      if (GameObject* textTemplate = scenes.loadTemplate("CheckpointTextMesh")) {
        const Vec3 at{CarController::xStart, CarController::thisPosition.y + 0.1f,
                      CarController::thisPosition.z + 15};
        GameObject& text = scenes.instantiate(*textTemplate, at, textTemplate->transform().rotation());
        checkpointParticles = text;
        checkpointText = text.getComponent<TextMesh>();
        setText(checkpointText, "Speed Bonus: +" + FormatInt(checkpointReward) + " $!");
        scenes.destroy(text, kCheckpointTextSeconds);
      } else {
        services().log().error("GamePlayController: resource \"CheckpointTextMesh\" is missing");
      }
    }
    // The text is destroyed after 1.5 s while this reference stays set, so it is tested before its
    // label and body are touched; both sit on the same object.
    if (checkpointParticles && !checkpointParticles->isDestroyed()) {
      // The fade is partial: with a step of 0.02 s the alpha loses 0.5% per step, leaving about
      // 69% of it when the text is destroyed.
      if (checkpointText) checkpointText->color.a = Lerp(checkpointText->color.a, 0, step * 0.25f);
      if (auto* body = checkpointParticles->getComponent<RigidBody>()) {
        // The upward speed eases towards 1, by 28% of the remaining gap at a step of 0.02 s, while
        // the car's own z velocity keeps the text level with the player.
        const float up = Lerp(body->velocity().y, 1, step * 14);
        body->setVelocity({0, up, CarController::playerVelocity.z});
      }
    }
  }

  // 3. Spawn level.
  ActualCarspeed = speed;
  SpawnsPerSecond = spawnLevelFor(speed, SpawnsPerSecond);

  // 4. Score: doubled from the second step of an unbroken stretch above speed 10.
  if (speed > kScoringSpeed) finalScore += highSpeedBonusCounter > 0 ? 2 * speed / 15 : speed / 15;

  // 5. Labels.
  const std::string distance = FormatFixed(distTraveled, 2);
  // The running score is truncated, whereas the results screen rounds: 1234.6 shows here as 1234
  // and there as 1235.
  const std::string score = FormatInt(TruncToInt(finalScore));
  setText(speedText, CarController::testDisplay);
  setText(speedTextOut, CarController::testDisplay);
  setText(distanceText, distance);
  setText(distanceTextOut, distance);
  setText(scoreText, score);
  setText(scoreTextOut, score);
  setText(VornSpeed, CarController::testDisplay);
  setText(VornDistance, distance);
  setText(VornScore, score);

  // 6. Overtake combo: shown from two overtakes on.
  if (CarController::overtakesCounter < 2) {
    setShown(VornOvertakeUi, false);
    setShown(OvertakesUi, false);
    setText(VornOvertakeUiText, "");
    setText(overtakesText, "");
  } else {
    setShown(VornOvertakeUi, true);
    setShown(OvertakesUi, true);
    const std::string combo = FormatInt(CarController::overtakesCounter);
    setText(VornOvertakeUiText, combo);
    setText(overtakesText, combo);
  }

  // 7. High speed.
  if (speed > kHighSpeed) {
    setColor(speedText, kHighSpeedGreen);
    setColor(textKmh, kHighSpeedGreen);
    setColor(scoreText, kHighSpeedGreen);
    // Raised after the score was computed, so the first step of a stretch still scores singly: at
    // speed 15 it adds 1 point, and each following step adds 2.
    highSpeedBonusCounter += step;
    totalHighSpeed += step;
    setShown(HighSpeedUi, true);
    setShown(VornHighSpeedUi, true);
    const std::string seconds = FormatFixed(highSpeedBonusCounter, 2);
    setText(highSpeedText, seconds);
    setText(highSpeedTextOut, seconds);
    setText(VornHighSpeed, seconds);
  } else {
    setColor(scoreText, kNormalAmber);
    setColor(speedText, kNormalAmber);
    setColor(textKmh, kNormalAmber);
    setShown(VornHighSpeedUi, false);
    setShown(HighSpeedUi, false);
    setText(highSpeedText, "");
    setText(highSpeedTextOut, "");
    setText(VornHighSpeed, "");
    // Only the current stretch ends here; totalHighSpeed keeps its sum for the cash tally.
    highSpeedBonusCounter = 0;
    CarController::resetOvertakesCounter = 0;
  }
}

void GamePlayController::onGameEnd() {
  const CashTally t = tallyCash(distTraveled, totalHighSpeed, totalOvertakes, checkpointsCash,
                                services().store().getInt("CashDoubler", 0) == 1);
  // The results must be stored before gameEndMenu is shown, because the results screen pays out
  // totalCash as soon as it is enabled.
  distanceCash = t.distanceCash;
  highSpeedCash = t.highSpeedCash;
  overtakesCash = t.overtakesCash;
  totalCash = t.totalCash;

  setShown(inGameUI, false);
  // Without a name this cancels every pending timed call of the component, the traffic tick among
  // them.
  cancelInvoke();
  setShown(gameEndMenu, true);

  AdsService& ads = services().ads();
  // At most one ad is shown: the interstitial if ready, otherwise the video. The video's result is
  // ignored, so watching it changes no cash.
  if (ads.isInterstitialReady()) {
    ads.showInterstitial();
  } else if (services().videoAds().isReady("video")) {
    services().videoAds().show("video", [](ShowResult) {});
  }
}

// ---- traffic spawner ----

float GamePlayController::randomLane() {
  if (Lanes.empty()) return 0;
  return Lanes[static_cast<std::size_t>(Random::range(0, static_cast<int>(Lanes.size()) - 1))];
}

GameObject* GamePlayController::copyNextTrafficTemplate() {
  if (trafficCars.empty()) return nullptr;
  // The index is a reflected field and may arrive out of range, so it is checked before use.
  if (nextCarSpawnIndex < 0 || nextCarSpawnIndex >= static_cast<int>(trafficCars.size()))
    nextCarSpawnIndex = 0;
  const ObjectRef& original = trafficCars[static_cast<std::size_t>(nextCarSpawnIndex)];
  // The index advances even past an empty slot; that spawn yields no car, but the next one moves
  // on to another template.
  nextCarSpawnIndex = (nextCarSpawnIndex + 1) % static_cast<int>(trafficCars.size());
  if (!original) return nullptr;
  return &services().scenes().instantiate(*original, original->transform().position(),
                                          original->transform().rotation());
}

void GamePlayController::placeTrafficCar(GameObject& car, float lane, float aheadOfPlayer) {
  const float playerZ = playerObj ? playerObj->transform().position().z : CarController::thisPosition.z;
  car.transform().setPosition({lane, trafficCarY, playerZ + aheadOfPlayer});
}

// Both random draws are made even when no template is available. The lane is not recorded in
// lastPickedLane, which only the timed spawns use.
void GamePlayController::SpawnCarsOnGameStart() {
  const float lane = randomLane();
  GameObject* car = copyNextTrafficTemplate();
  const int ahead = Random::range(50, 119);
  if (car) placeTrafficCar(*car, lane, static_cast<float>(ahead));
}

void GamePlayController::SpawnATrafficCar() {
  const float lane = randomLane();
  GameObject* car = copyNextTrafficTemplate();
  // With the base of 120, a repeated lane puts the car 205 units ahead, and a changed lane 180 to
  // 199. Exact float comparison works because both values are copied from the same lane table.
  const float ahead = lane == lastPickedLane ? trafficCarDistance + 85
                                             : trafficCarDistance + static_cast<float>(Random::range(60, 79));
  if (car) placeTrafficCar(*car, lane, ahead);
  lastPickedLane = lane;
}

void GamePlayController::generateTrafficCars() {
  // Only objects with this tag count, so a traffic template without it would never use up the
  // limit.
  const auto count = static_cast<float>(services().scenes().findAllWithTag(kTrafficTag).size());
  TrafficLimit = trafficLimitFor(ActualCarspeed, TrafficLimit);
  if (!(TrafficLimit > count)) return;
  const int r = Random::range(1, 99);
  const int cars = carsPerTick(SpawnsPerSecond, r);
  // The limit is checked once per tick, not per car: with 7 cars, limit 8 and a draw of three, the
  // tick ends with 10.
  for (int i = 0; i < cars; ++i) SpawnATrafficCar();
}

void GamePlayController::reflect(Reflect<GamePlayController>& r) {
  // The Vorn references are left out because onStart finds them by object name.
  r.field("checkpointWallOffset", &GamePlayController::checkpointWallOffset)
      .field("lastPickedLane", &GamePlayController::lastPickedLane)
      .field("nextCarSpawnIndex", &GamePlayController::nextCarSpawnIndex)
      .field("TrafficLimit", &GamePlayController::TrafficLimit)
      .field("SpawnsPerSecond", &GamePlayController::SpawnsPerSecond)
      .field("Lanes", &GamePlayController::Lanes)
      .field("trafficCars", &GamePlayController::trafficCars)
      .field("trafficCarDistance", &GamePlayController::trafficCarDistance)
      .field("trafficCarY", &GamePlayController::trafficCarY)
      .field("playerCars", &GamePlayController::playerCars)
      .field("playerObj", &GamePlayController::playerObj)
      .field("gameEndMenu", &GamePlayController::gameEndMenu)
      .field("inGameUI", &GamePlayController::inGameUI)
      .field("camScript", &GamePlayController::camScript)
      .field("distanceText", &GamePlayController::distanceText)
      .field("distanceTextOut", &GamePlayController::distanceTextOut)
      .field("speedText", &GamePlayController::speedText)
      .field("speedTextOut", &GamePlayController::speedTextOut)
      .field("gameOverTxt", &GamePlayController::gameOverTxt)
      .field("scoreText", &GamePlayController::scoreText)
      .field("scoreTextOut", &GamePlayController::scoreTextOut)
      .field("overtakesText", &GamePlayController::overtakesText)
      .field("highSpeedText", &GamePlayController::highSpeedText)
      .field("highSpeedTextOut", &GamePlayController::highSpeedTextOut)
      .field("textKmh", &GamePlayController::textKmh)
      .field("HighSpeedUi", &GamePlayController::HighSpeedUi)
      .field("OvertakesUi", &GamePlayController::OvertakesUi);
  // The tick is started and cancelled by the text "generateTrafficCars", so a rename must change
  // those calls and this entry together.
  r.method("OnGameStart", &GamePlayController::OnGameStart)
      .method("onGameEnd", &GamePlayController::onGameEnd)
      .method("generateTrafficCars", &GamePlayController::generateTrafficCars)
      .method("SpawnCarsOnGameStart", &GamePlayController::SpawnCarsOnGameStart)
      .method("SpawnATrafficCar", &GamePlayController::SpawnATrafficCar);
}

}  // namespace lr
