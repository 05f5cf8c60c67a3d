// The run controller on the level object "GameController": prepares a run when the level starts
// (places the chosen car, writes the level's lane limits, clears the tallies, creates the first
// traffic and the checkpoint wall), spawns traffic on a timed tick once the run has begun, keeps
// the run's tallies in every physics step, writes the in-run display, and turns the tallies into
// cash when the player car's `gameEnded` notification reports the crash.
//
// The static run statistics below are how the rest of the game sees the run: the results screen
// reads them, the traffic and the player car write some of them. They live for the whole process
// and survive scene loads unless a step resets them.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "shared/run_state.h"

namespace lr {

template <class T>
class Reflect;
class TextMesh;
class UIText;
class carCamera;

class GamePlayController : public Component {
 public:
  // ---- static run statistics (declaration order of the game design) ----
  static double checkpointOffset;                // km: distance of the next checkpoint
  static std::vector<float> LanesForLaneChange;  // the lane table, published from Lanes when enabled
  static int checkpointsCount;                   // checkpoints passed in this run
  static double distanceTravelled;               // km, as the results screen shows it
  static int checkpointsCash;                    // sum of the checkpoint rewards
  static int distanceCash;                       // cash for distance
  static int highSpeedCash;                      // cash for time above speed 10
  static int overtakesCash;                      // cash for overtakes
  static int totalCash;                          // the run's whole cash award
  static double distTraveled;                    // km, as the run sees it; 0 once the run has ended
  static inline bool& isGameEnded = RunState::isGameEnded;  // the run has ended (set by the crash)
  static float finalScore;                                  // the score
  static float totalHighSpeed;                              // seconds above speed 10
  static float totalOvertakes;                              // overtakes in the run (whole numbers)

  // ---- found by name at set-up, each optional ----
  Ref<UIText> VornSpeed;
  Ref<UIText> VornDistance;
  Ref<UIText> VornHighSpeed;
  Ref<UIText> VornScore;
  Ref<UIText> VornOvertakeUiText;
  ObjectRef VornOvertakeUi;
  ObjectRef VornHighSpeedUi;

  // ---- checkpoint state ----
  double checkpointWallOffset = 0;  // km: distance at which the checkpoint wall is next moved
  int checkpointReward = 0;         // reward of the last checkpoint
  bool canGiveCheckpoint = false;   // a checkpoint text is due in this step
  Ref<TextMesh> checkpointText;     // the 3D label of the current checkpoint text
  ObjectRef checkpointParticles;    // the current checkpoint text object
  ObjectRef checkpointWall;         // the checkpoint wall object

  // ---- traffic ----
  float lastPickedLane = 0;            // lane of the last timed spawn
  int nextCarSpawnIndex = 0;           // template of the next traffic car
  float TrafficLimit = 8;              // timed ticks spawn only while fewer traffic cars exist
  float SpawnsPerSecond = 1;           // the spawn level 1, 2 or 3
  std::vector<float> Lanes;            // sideways coordinate of each lane, index 0 the leftmost
  std::vector<ObjectRef> trafficCars;  // traffic car templates
  float trafficCarDistance = 120;      // base distance ahead of a timed spawn, units
  float ActualCarspeed = 0;            // copy of the player's actualSpeed
  float trafficCarY = 0;               // height at which traffic cars are placed

  // ---- set in the level scene ----
  std::vector<ObjectRef> playerCars;  // car templates in garage order
  ObjectRef playerObj;                // the placeholder, then the created player car
  ObjectRef gameEndMenu;              // the results panel
  ObjectRef inGameUI;                 // the in-run display group
  Ref<carCamera> camScript;           // the chase camera (found on the main camera when empty)

  // ---- 3D labels of the in-run display (the ...Out labels are outline twins) ----
  Ref<TextMesh> distanceText;
  Ref<TextMesh> distanceTextOut;
  Ref<TextMesh> speedText;
  Ref<TextMesh> speedTextOut;
  Ref<TextMesh> gameOverTxt;
  Ref<TextMesh> scoreText;
  Ref<TextMesh> scoreTextOut;
  Ref<TextMesh> overtakesText;
  Ref<TextMesh> highSpeedText;
  Ref<TextMesh> highSpeedTextOut;
  Ref<TextMesh> textKmh;
  ObjectRef HighSpeedUi;
  ObjectRef OvertakesUi;

  float highSpeedBonusCounter = 0;  // seconds of the current unbroken stretch above speed 10

  void onEnable() override;
  void onStart() override;
  void onPhysicsStep() override;
  void onDisable() override;

  // The start signal of a run (message "OnGameStart" from the tilt tutorial).
  void OnGameStart();
  // The handler of the player car's gameEnded notification: cash tally, results panel, ads.
  void onGameEnd();

  // Traffic spawner.
  void SpawnCarsOnGameStart();  // one car close ahead of the player
  void SpawnATrafficCar();      // one car far ahead
  void generateTrafficCars();   // the timed tick, every 0.8 s once the run has begun

  // The checkpoint reward at a speed: actualSpeed * 20 truncated above speed 10, otherwise 100.
  static int checkpointRewardFor(float actualSpeed);
  // The spawn level (1, 2, 3) at a speed; `previous` is kept at exactly 10 or 14.
  static float spawnLevelFor(float actualSpeed, float previous);
  // The traffic limit at a speed; `previous` is kept outside the three speed bands.
  static float trafficLimitFor(float speed, float previous);
  // Cars one tick creates for a draw r in 1..99 at a spawn level; 0 for an unknown level.
  static int carsPerTick(float spawnLevel, int r);
  // The cash parts of the run end from the tallies, without side effects.
  struct CashTally {
    int distanceCash = 0;
    int highSpeedCash = 0;
    int overtakesCash = 0;
    int totalCash = 0;
  };
  static CashTally tallyCash(double distTraveled, float totalHighSpeed, float totalOvertakes,
                             int checkpointsCash, bool cashDoubler);

  static void reflect(Reflect<GamePlayController>& r);

 private:
  GameObject* copyNextTrafficTemplate();
  float randomLane();
  void placeTrafficCar(GameObject& car, float lane, float aheadOfPlayer);
  void writeLaneLimits();
};

}  // namespace lr
