// The settings panel, opened from the main menu and the pause menu: volumes of effects, engine
// and music with a mute, steering by tilt or by the on-screen zones, tilt sensitivity and
// calibration, graphics quality, the frame-rate readout and vibration. Every change is written to
// the profile at once (engine/player_settings.h names the keys) and heard or seen from the next
// frame. The panel builds its rows when opened, laid out in the reference resolution from the
// screen's middle with touch targets of at least 44 px.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;
class UIText;

class SettingsPanel : public Component {
 public:
  void Open();
  void Close();
  // A row's button: "effects-", "effects+", "engine-", "engine+", "music-", "music+", "mute",
  // "steering", "sensitivity-", "sensitivity+", "calibrate", "quality", "fps", "vibration".
  void Change(const std::string& what);
  bool isOpen() const { return static_cast<bool>(sheet_); }
  // The text a row shows now ("80%", "TOUCH", ...); empty for an unknown row.
  std::string valueText(const std::string& row) const;

  static void reflect(Reflect<SettingsPanel>& r);

 private:
  void build();
  void refresh();
  GameObject& box(GameObject& parent, const std::string& name, Vec2 position, Vec2 size, Color color);
  void label(GameObject& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size,
             int fontSize, Color color, bool left = false);
  void button(GameObject& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size,
              const std::string& argument, Color color);

  ObjectRef sheet_;
  struct ValueLabel {
    std::string row;
    Ref<UIText> text;
  };
  std::vector<ValueLabel> values_;
};

}  // namespace lr
