// The menu scene's controller in the panel form: on-screen buttons call its operations, and it
// switches the main, garage and level panels by showing and hiding them. At start-up it runs the
// profile's first-run set-up, fits every car's stored wheels, paints and shows the chosen car,
// and sets the time scale back to 1 (a run may have left the game paused). The Back key opens
// and closes the quit panel.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class VornMenuController : public Component {
 public:
  static ObjectRef selectedCarWheels;  // the wheel-set object the start-up created last

  ObjectRef MainMenu;             // the main panel
  ObjectRef CarSelectionPanel;    // the garage panel
  ObjectRef LevelSelectionPanel;  // the level panel
  ObjectRef QuitPanel;
  ObjectRef VidAdsPanel;              // while it is shown the Back key is ignored
  std::vector<ObjectRef> carMeshObj;  // the car models in car-index order
  int carIndex = 0;
  std::string wheelSetName;
  bool BackPressed = false;  // the quit panel is open

  void onStart() override;
  void onUpdate() override;

  void SetupAllCarsForTheFirstTime();
  void SetUpSelectedWheels(int currentCarIndex);

  void MainPlayBtn();
  void SelectNextCar();
  void SelectPreviousCar();
  void BuythisCar();
  void BuyModificationIncreament(const std::string& ModifierName);
  void ThisTransactionConfirmed();
  void ThisTransactionNOtConfirmed();
  void PlayCarSelection();
  void BacktoPrevious();
  void GoBackToMain();
  void BackPressFunc();
  void QuitThisGame();
  // Opens a link: the name of a link setting ("developerPageUrl", "storePageUrl") or an address.
  void OpenUrl(const std::string& url);
  void OpenNextLevel(const std::string& LevelName);

  static void reflect(Reflect<VornMenuController>& r);
};

}  // namespace lr
