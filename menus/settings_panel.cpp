/*
 * Builds a sheet of setting rows, shows each row's stored value and writes a new one when a button
 * is pressed. Open creates the sheet if there is none and refreshes it. A row button passes a text
 * argument to Change, which reads the current settings, stores one new value and calls refresh.
 * That asks valueText for each row's wording, so the labels follow the store and not the press.
 * The names in kRows tie this together: they form the object names, the button arguments and the
 * texts that valueText and Change compare.
 */
#include "menus/settings_panel.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/player_settings.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace lr {

namespace {
// Leaves a 4 px gap between the 100 px buttons of neighbouring rows.
constexpr float kRowHeight = 104;  // reference pixels
// Button height, as the menus' buttons: 47 CSS px on the smallest screen (360 x 640 less a
// status bar and a home bar), above the 44 px touch target.
constexpr float kTarget = 100;
constexpr int kVolumeStep = 10;       // percent
constexpr int kSensitivityStep = 10;  // percent

// A stepper row sends its name plus a sign to Change ("effects-", "effects+"); a single-button row
// sends the bare name ("mute").
struct Row {
  const char* row;  // value name
  const char* caption;
  bool stepper;  // - and + buttons; otherwise one button that toggles or cycles
};
// Listed from top to bottom. A new row needs a branch in both valueText and Change, or it shows an
// empty text and its press only logs a warning. Ten rows fill the card: build starts at y 468 and
// goes down 104 a row, which puts DONE at -572, while the card ends at -632. An eleventh row would
// push DONE to -676, below the card.
constexpr Row kRows[] = {
    {"effects", "EFFECTS", true},
    {"engine", "ENGINE", true},
    {"music", "MUSIC", true},
    {"mute", "SOUND", false},
    {"steering", "STEERING", false},
    {"sensitivity", "TILT SENSITIVITY", true},
    {"calibrate", "TILT NEUTRAL", false},
    {"quality", "GRAPHICS", false},
    {"fps", "FRAME RATE", false},
    {"vibration", "VIBRATION", false},
};

std::string percentText(int v) { return std::to_string(v) + "%"; }
}  // namespace

// A colour with zero alpha gives a bare rectangle with no UIImage, which is how label gets an
// object that holds only text.
GameObject& SettingsPanel::box(GameObject& parent, const std::string& name, Vec2 position, Vec2 size,
                               Color color) {
  GameObject& o = services().scenes().createObject(name);
  o.transform().setParent(&parent.transform(), false);
  o.transform().setLocalPosition({position.x, position.y, 0});
  auto& rect = o.addComponent<UIRect>();
  rect.size = size;
  if (color.a > 0) {
    auto& image = o.addComponent<UIImage>();
    image.color = color;
    image.cornerRadius = 18;
    image.texture = services().scenes().loadTexture("roundedPanel");
  }
  return o;
}

void SettingsPanel::label(GameObject& parent, const std::string& name, const std::string& text, Vec2 position,
                          Vec2 size, int fontSize, Color color, bool left) {
  GameObject& o = box(parent, name, position, size, Color::clear());
  auto& t = o.addComponent<UIText>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = color;
  t.bold = true;
  t.alignment = left ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter;
}

// An empty argument wires the button to Close and any other to Change. The method is given by
// name, so it must be registered in reflect. The caption becomes a child called name + "Text",
// which build looks up for the rows whose caption changes.
void SettingsPanel::button(GameObject& parent, const std::string& name, const std::string& text,
                           Vec2 position, Vec2 size, const std::string& argument, Color color) {
  GameObject& o = box(parent, name, position, size, color);
  // The image exists only when the colour is visible, hence the check.
  if (auto* image = o.getComponent<UIImage>())
    image->texture = services().scenes().loadTexture("buttonNormal");
  auto& b = o.addComponent<UIButton>();
  b.onClick.push_back(
      {ObjectRef(&gameObject()), "SettingsPanel", argument.empty() ? "Close" : "Change", argument});
  label(o, name + "Text", text, {0, 0}, size, 30, Color::white());
}

// Calling this while the panel is open keeps the sheet and only rereads the values.
void SettingsPanel::Open() {
  if (!sheet_) build();
  refresh();
}

// A second call finds no sheet and destroys nothing. values_ is emptied along with the sheet
// because its references point at texts on it.
void SettingsPanel::Close() {
  if (GameObject* sheet = sheet_.get()) services().scenes().destroy(*sheet);
  sheet_ = nullptr;
  values_.clear();
}

// Leaves the value texts empty, so refresh has to follow, as it does in Open.
void SettingsPanel::build() {
  values_.clear();
  // A backdrop over the whole reference screen takes every press while the panel is open.
  GameObject& sheet = box(gameObject(), "SettingsSheet", {0, 0}, {720, 1280}, {0.02f, 0.03f, 0.05f, 0.86f});
  sheet.addComponent<UIButton>();
  sheet_ = ObjectRef(&sheet);
  box(sheet, "SettingsCard", {0, 0}, {680, 1264}, {0.08f, 0.1f, 0.15f, 0.97f});
  label(sheet, "SettingsTitle", "SETTINGS", {0, 572}, {600, 76}, 52, Color::white());
  float y = 468;
  for (const Row& r : kRows) {
    const std::string name = std::string("Settings_") + r.row;
    // Captions span x -320 to 30. The controls share 35 to 335: minus, value and plus take 100 px
    // each, or one button takes all 300.
    label(sheet, name + "Caption", r.caption, {-145, y}, {350, kTarget}, 28, {0.75f, 0.8f, 0.87f, 1}, true);
    if (r.stepper) {
      button(sheet, name + "Minus", "-", {85, y}, {kTarget, kTarget}, std::string(r.row) + "-",
             {0.3f, 0.33f, 0.4f, 1});
      label(sheet, name + "Value", "", {185, y}, {100, kTarget}, 28, Color::white());
      button(sheet, name + "Plus", "+", {285, y}, {kTarget, kTarget}, std::string(r.row) + "+",
             {0.3f, 0.33f, 0.4f, 1});
      GameObject* value = services().scenes().find(name + "Value");
      // The label was found by object name across the scenes, so the "Settings_" names must stay
      // unique. A failed lookup stores an empty reference, which refresh skips.
      values_.push_back({r.row, Ref<UIText>(value ? value->getComponent<UIText>() : nullptr)});
    } else {
      button(sheet, name + "Button", "", {185, y}, {300, kTarget}, r.row, {0.12f, 0.44f, 0.92f, 1});
      GameObject* text = services().scenes().find(name + "ButtonText");
      values_.push_back({r.row, Ref<UIText>(text ? text->getComponent<UIText>() : nullptr)});
    }
    y -= kRowHeight;
  }
  // After ten rows y is -572, mirroring the title at 572. The empty argument makes this button
  // call Close.
  button(sheet, "SettingsDone", "DONE", {0, y}, {300, kTarget}, "", {0.18f, 0.63f, 0.26f, 1});
}

// Reads the store afresh on each call, so a value written just before is already in the text.
std::string SettingsPanel::valueText(const std::string& row) const {
  SettingsStore& store = const_cast<SettingsPanel*>(this)->services().store();
  const PlayerSettings s = readPlayerSettings(store);
  if (row == "effects") return percentText(s.effectsVolume);
  if (row == "engine") return percentText(s.engineVolume);
  if (row == "music") return percentText(s.musicVolume);
  if (row == "mute") return s.mute ? "MUTED" : "ON";
  if (row == "steering") {
    // Auto is shown as the mode it resolves to, and Change relies on that to know which mode to
    // switch away from. A device that is not a phone or tablet resolves to tilt.
    SteeringMode m = s.steering;
    if (m == SteeringMode::Auto) {
      // Auto steers by touch on a phone whose sensor has not answered: such a phone reads no
      // gravity at all.
      const Input& in = const_cast<SettingsPanel*>(this)->services().input();
      m = in.isPhoneOrTablet() && in.acceleration().x == 0 && in.acceleration().y == 0 ? SteeringMode::Touch
                                                                                       : SteeringMode::Tilt;
    }
    return m == SteeringMode::Touch ? "TOUCH" : "TILT";
  }
  if (row == "sensitivity") return percentText(s.tiltSensitivity);
  if (row == "calibrate") {
    char buf[32];
    // The neutral is kept in thousandths of a g: 100 shows as "SET (+0.10 g)".
    std::snprintf(buf, sizeof buf, "SET (%+.2f g)", static_cast<double>(s.tiltNeutral) / 1000.0);
    return buf;
  }
  if (row == "quality") {
    std::string q(qualityName(s.quality));
    // The unsigned char parameter matters: std::toupper is undefined for negative values other
    // than EOF.
    std::transform(q.begin(), q.end(), q.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return q;
  }
  if (row == "fps") return s.showFps ? "SHOWN" : "HIDDEN";
  if (row == "vibration") return s.vibration ? "ON" : "OFF";
  return {};
}

void SettingsPanel::refresh() {
  for (ValueLabel& v : values_)
    if (UIText* t = v.text.get()) t->text = valueText(v.row);
}

// Works from one snapshot of the settings taken before the write, so each branch derives the new
// value from the old one.
void SettingsPanel::Change(const std::string& what) {
  SettingsStore& store = services().store();
  const PlayerSettings s = readPlayerSettings(store);
  // Clamping can shorten a step: 95 plus 10 stores 100, and the next minus gives 90, not 95.
  auto step = [&](std::string_view key, int now, int delta, int low, int high) {
    store.setInt(key, std::clamp(now + delta, low, high));
  };
  if (what == "effects-" || what == "effects+")
    step(settings::kEffectsVolume, s.effectsVolume, what.back() == '+' ? kVolumeStep : -kVolumeStep, 0, 100);
  else if (what == "engine-" || what == "engine+")
    step(settings::kEngineVolume, s.engineVolume, what.back() == '+' ? kVolumeStep : -kVolumeStep, 0, 100);
  else if (what == "music-" || what == "music+")
    step(settings::kMusicVolume, s.musicVolume, what.back() == '+' ? kVolumeStep : -kVolumeStep, 0, 100);
  else if (what == "mute")
    store.setInt(settings::kMute, s.mute ? 0 : 1);
  else if (what == "steering")
    store.setString(settings::kSteering, valueText("steering") == "TOUCH" ? "tilt" : "touch");
  else if (what == "sensitivity-" || what == "sensitivity+")
    step(settings::kTiltSensitivity, s.tiltSensitivity,
         what.back() == '+' ? kSensitivityStep : -kSensitivityStep, kMinTiltSensitivity, kMaxTiltSensitivity);
  else if (what == "calibrate") {
    // The device's own tilt now (what the game reads, with the old neutral and sensitivity undone)
    // becomes the tilt that steers straight.
    const float read = services().input().acceleration().x;
    // Undoes the scaling first and then the offset. With a reading of 0.3, sensitivity 150 and
    // neutral 100, the device tilt is 0.3 / 1.5 + 0.1 = 0.3 g, stored as 300. Adding the neutral
    // before dividing would give a wrong tilt. The sensitivity must not be zero here.
    const float device =
        read / (static_cast<float>(s.tiltSensitivity) / 100.0f) + static_cast<float>(s.tiltNeutral) / 1000.0f;
    // Rounds to the nearest thousandth and keeps the neutral within 1 g either way.
    store.setInt(settings::kTiltNeutral,
                 std::clamp(static_cast<int>(std::lround(device * 1000.0f)), -1000, 1000));
  } else if (what == "quality") {
    // Cycles Auto, High, Medium, Low and back to Auto. Steering differs: once its button is
    // pressed, the panel offers no way back to Auto.
    const Quality next = s.quality == Quality::Auto     ? Quality::High
                         : s.quality == Quality::High   ? Quality::Medium
                         : s.quality == Quality::Medium ? Quality::Low
                                                        : Quality::Auto;
    store.setString(settings::kQuality, qualityName(next));
  } else if (what == "fps")
    store.setInt(settings::kShowFps, s.showFps ? 0 : 1);
  else if (what == "vibration")
    store.setInt(settings::kVibration, s.vibration ? 0 : 1);
  else
    services().log().warning("SettingsPanel: no setting \"" + what + "\"");
  // Runs after the unknown-name warning too, where it simply rewrites the same texts.
  refresh();
}

// The buttons reach Close and Change through these names, so a renamed method must be changed here
// and in button together.
void SettingsPanel::reflect(Reflect<SettingsPanel>& r) {
  r.method("Open", &SettingsPanel::Open)
      .method("Close", &SettingsPanel::Close)
      .method("Change", &SettingsPanel::Change);
}

}  // namespace lr
