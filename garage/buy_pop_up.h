// The purchase pop-up: every garage sale (a car, a paint, a wheel set, an upgrade) is recorded
// here as the pending transaction and waits for "YES" or "NO". "YES" writes the purchase into the
// profile, applies it to the shown car, takes the coins and returns to the garage; "NO" only
// returns. Either way exactly the garage objects that were shown when the pop-up opened come back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "menu_kit/menu_helpers.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace lr {

template <class T>
class Reflect;
class Camera;
class UIText;

class buyPopUP : public Component {
 public:
  static constexpr std::string_view CarTransaction = "carPurchase";
  static constexpr std::string_view PaintTransaction = "paintPurchase";
  static constexpr std::string_view WheelsTransaction = "wheelsPurchase";
  static constexpr std::string_view UpgradeTransaction = "upgradePurchase";

  // The pop-up of the current menu scene, set at creation (so buttons reach it while hidden).
  static Ref<buyPopUP> instance;
  // The pending transaction (one at a time).
  static int transactionCost;
  static std::string transactionType;
  static std::string paintName;        // colour of a paint purchase
  static std::string wheelsName;       // "_WS_" + k of a wheel-set purchase
  static std::string wheelButtonName;  // "button_WS_" + k
  static std::string upgradeName;      // "Speed", "Handling" or "Brakes"
  // The car the pending transaction was priced for (its index and model name): confirmation
  // acts on this car, whatever the garage shows by then.
  static int transactionCarIndex;
  static std::string transactionCarName;

  // Whether the pop-up is open, so that the garage and the turntable stand still under it.
  static bool isOpen();
  // Records a pending transaction for the given car and shows the pop-up object.
  static void open(ObjectRef& popUpObject, std::string_view type, int cost, int carIndex,
                   const std::string& carName);

  Ref<UIText> costText;
  ObjectRef carSelectionMenu;                   // shown again when the pop-up closes
  std::vector<ObjectRef> carSelectMenuObjects;  // hidden while the pop-up is open
  std::vector<bool> carSelectMenuActiveOrNot;   // which of them were shown when it opened
  Ref<Camera> uiCamera;
  RaycastHit hit;

  void onCreate() override;
  void onEnable() override;
  void onUpdate() override;

  void ConfirmThisTransaction();
  void CancleThisTransaction();
  void UpdateCarStats(const std::string& attributeName);
  void ClearVariables();
  // The rate-prompt check, two seconds after a confirmed purchase. No prompt is offered yet.
  void ShowRatePopup();

  static void reflect(Reflect<buyPopUP>& r);

 private:
  void restoreGarageObjects();
  void close();
  void upgradeStat(int carIndex, const std::string& attributeName);
  menu::FreshPanelGate fresh_;
};

}  // namespace lr
