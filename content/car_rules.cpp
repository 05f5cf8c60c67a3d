#include "content/car_rules.h"

#include <array>
#include <string>

#include "platform/resource_rules.h"
#include "shared/car_names.h"

namespace lr {

namespace {

using nlohmann::json;

// Wheel placement of each car, in the car's own axes (origin on the ground under its centre).
// The tyres stand a little proud of the body's sides (kProud at the standard width), so that the
// chase camera sees them from behind and no tyre face lies in the plane of a body side.
struct WheelLayout {
  std::string_view car;
  float radius;  // tyre radius, units
  float track;   // sideways distance of a wheel centre from the car's centre line
  float frontZ;  // front axle
  float rearZ;   // rear axle
  float tyreWidth;
  bool singleRearAxle;  // the rear pair is one object (WheelsBack)
};

constexpr float kProud = 0.05f;

// The wheel centre's distance from the centre line for a body of the given half-width
// (CarModels/<car>) and a tyre of the standard width.
constexpr float trackFor(float bodyHalfWidth, float tyreWidth) {
  return bodyHalfWidth + kProud - tyreWidth / 2;
}

constexpr std::array<WheelLayout, 6> kLayouts = {{
    {"Classic", 0.23f, trackFor(0.55f, 0.16f), 0.82f, -0.80f, 0.16f, false},
    {"BMW", 0.23f, trackFor(0.56f, 0.17f), 0.88f, -0.84f, 0.17f, false},
    {"Mitsu", 0.21f, trackFor(0.52f, 0.15f), 0.72f, -0.70f, 0.15f, false},
    {"Truck", 0.28f, trackFor(0.60f, 0.20f), 0.98f, -0.92f, 0.20f, true},
    {"Mustang", 0.24f, trackFor(0.57f, 0.19f), 0.88f, -0.86f, 0.19f, false},
    {"Lambo", 0.23f, trackFor(0.59f, 0.21f), 0.86f, -0.84f, 0.21f, false},
}};

// The six looks of a wheel set: rim colour, spoke count, tyre width factor.
struct WheelLook {
  std::array<float, 3> rim;
  int spokes;
  float widthFactor;
  std::array<float, 3> hub;
};

constexpr std::array<WheelLook, 6> kLooks = {{
    {{0.75f, 0.76f, 0.78f}, 5, 1.0f, {0.35f, 0.35f, 0.37f}},    // 1: silver five-spoke
    {{0.10f, 0.10f, 0.11f}, 6, 1.0f, {0.70f, 0.70f, 0.72f}},    // 2: black six-spoke
    {{0.85f, 0.68f, 0.22f}, 8, 1.1f, {0.20f, 0.20f, 0.20f}},    // 3: gold eight-spoke
    {{0.78f, 0.10f, 0.10f}, 3, 1.3f, {0.15f, 0.15f, 0.15f}},    // 4: red three-spoke, wide
    {{0.95f, 0.95f, 0.95f}, 10, 0.85f, {0.55f, 0.55f, 0.58f}},  // 5: white ten-spoke, narrow
    {{0.15f, 0.35f, 0.80f}, 4, 1.25f, {0.85f, 0.85f, 0.88f}},   // 6: blue four-spoke, wide
}};

struct Paint {
  std::string_view colour;
  std::array<float, 3> rgb;
};

constexpr std::array<Paint, 9> kPaints = {{
    {"Red", {0.78f, 0.08f, 0.08f}},
    {"Yellow", {0.95f, 0.78f, 0.10f}},
    {"Purple", {0.45f, 0.15f, 0.60f}},
    {"Green", {0.12f, 0.55f, 0.20f}},
    {"Black", {0.06f, 0.06f, 0.07f}},
    {"White", {0.92f, 0.92f, 0.90f}},
    {"Orange", {0.95f, 0.45f, 0.08f}},
    {"Pink", {0.95f, 0.45f, 0.65f}},
    {"Blue", {0.12f, 0.30f, 0.80f}},
}};

constexpr float kPaintGloss = 0.85f;

json rgb(const std::array<float, 3>& c) { return json::array({c[0], c[1], c[2]}); }

bool isCarName(std::string_view name) {
  for (std::string_view car : kCarNames)
    if (car == name) return true;
  return false;
}

const WheelLayout* layoutOf(std::string_view car) {
  for (const WheelLayout& l : kLayouts)
    if (l.car == car) return &l;
  return nullptr;
}

// "CarColors/<car>Colors/<car>_<Colour>"
std::optional<json> paintDocument(std::string_view rest) {
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::string_view folder = rest.substr(0, slash);
  std::string_view file = rest.substr(slash + 1);
  constexpr std::string_view kColors = "Colors";
  if (folder.size() <= kColors.size() || folder.substr(folder.size() - kColors.size()) != kColors)
    return std::nullopt;
  const std::string_view car = folder.substr(0, folder.size() - kColors.size());
  if (!isCarName(car) || file.size() <= car.size() + 1 || file.substr(0, car.size()) != car ||
      file[car.size()] != '_')
    return std::nullopt;
  const std::string_view colour = file.substr(car.size() + 1);
  for (const Paint& p : kPaints) {
    if (p.colour != colour) continue;
    return json{{"material", {{"name", std::string(file)}, {"color", rgb(p.rgb)}, {"gloss", kPaintGloss}}}};
  }
  return std::nullopt;
}

json cylinder(float width, float diameter, int material, int segments = 16) {
  return json{{"shape", "Cylinder"},
              {"center", json::array({0, 0, 0})},
              {"size", json::array({width, diameter, diameter})},
              {"material", material},
              {"segments", segments}};
}

// One wheel: tyre, rim, spokes and hub, its axle along x.
json wheelObject(const std::string& name, const WheelLayout& layout, const WheelLook& look, float x, float y,
                 float z) {
  const float width = layout.tyreWidth * look.widthFactor;
  const float d = 2 * layout.radius;
  json parts = json::array();
  parts.push_back(cylinder(width, d, 0));
  parts.push_back(cylinder(width + 0.01f, d * 0.66f, 1));
  for (int i = 0; i < look.spokes; ++i) {
    const float angle = 180.0f * static_cast<float>(i) / static_cast<float>(look.spokes);
    parts.push_back(json{{"shape", "Box"},
                         {"center", json::array({0, 0, 0})},
                         {"size", json::array({width + 0.02f, d * 0.07f, d * 0.6f})},
                         {"rotation", json::array({angle, 0, 0})},
                         {"material", 1}});
  }
  parts.push_back(cylinder(width + 0.03f, d * 0.2f, 2, 10));
  json materials = json::array({
      json{{"name", "Tyre"}, {"color", json::array({0.07f, 0.07f, 0.08f})}, {"gloss", 0.1f}},
      json{{"name", "Rim"}, {"color", rgb(look.rim)}, {"gloss", 0.9f}},
      json{{"name", "Hub"}, {"color", rgb(look.hub)}, {"gloss", 0.7f}},
  });
  return json{
      {"name", name},
      {"position", json::array({x, y, z})},
      {"components", json::array({json{{"type", "Renderer"}, {"parts", parts}, {"materials", materials}}})}};
}

json holder(const std::string& name, float x, float y, float z, json wheel) {
  return json{
      {"name", name}, {"position", json::array({x, y, z})}, {"children", json::array({std::move(wheel)})}};
}

// "<car>/<car>_WS_<k>" under WheelSets/ or CarWheelsMenu/.
std::optional<json> wheelSetDocument(std::string_view rest) {
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view car = rest.substr(0, slash);
  const std::string_view file = rest.substr(slash + 1);
  const WheelLayout* layout = layoutOf(car);
  if (!layout || !isCarName(car)) return std::nullopt;
  const std::string prefix = std::string(car) + "_WS_";
  if (file.size() != prefix.size() + 1 || file.substr(0, prefix.size()) != prefix) return std::nullopt;
  const char digit = file.back();
  if (digit < '1' || digit > '6') return std::nullopt;
  const WheelLook& look = kLooks[static_cast<std::size_t>(digit - '1')];

  const float r = layout->radius;
  json children = json::array();
  // Front wheels sit at the centre of their steering holders, which the car turns.
  children.push_back(holder("RightFrontWheelParent", layout->track, r, layout->frontZ,
                            wheelObject("RightFrontWheel", *layout, look, 0, 0, 0)));
  children.push_back(holder("LeftFrontWheelParent", -layout->track, r, layout->frontZ,
                            wheelObject("LeftFrontWheel", *layout, look, 0, 0, 0)));
  json script = {{"type", "wheelSetsScript"},
                 {"RightFrontWheel", {{"ref", "RightFrontWheel"}}},
                 {"LeftFrontWheel", {{"ref", "LeftFrontWheel"}}},
                 {"RightFrontWheelParent", {{"ref", "RightFrontWheelParent"}}},
                 {"LeftFrontWheelParent", {{"ref", "LeftFrontWheelParent"}}}};
  if (layout->singleRearAxle) {
    // One rear axle object carrying both wheels.
    json axle = wheelObject("WheelsBack", *layout, look, 0, r, layout->rearZ);
    json& parts = axle["components"][0]["parts"];
    json both = json::array();
    for (float side : {layout->track, -layout->track})
      for (json part : parts) {
        part["center"][0] = side;
        both.push_back(std::move(part));
      }
    both.push_back(cylinder(2 * layout->track, 0.06f, 2, 8));
    parts = std::move(both);
    children.push_back(std::move(axle));
    script["WheelsBack"] = {{"ref", "WheelsBack"}};
  } else {
    children.push_back(wheelObject("RightBackWheel", *layout, look, layout->track, r, layout->rearZ));
    children.push_back(wheelObject("LeftBackWheel", *layout, look, -layout->track, r, layout->rearZ));
    script["RightBackWheel"] = {{"ref", "RightBackWheel"}};
    script["LeftBackWheel"] = {{"ref", "LeftBackWheel"}};
  }
  return json{{"name", std::string(file)}, {"components", json::array({script})}, {"children", children}};
}

}  // namespace

std::optional<json> carResourceDocument(std::string_view path) {
  constexpr std::string_view kPaintRoot = "CarColors/";
  constexpr std::string_view kRunWheels = "WheelSets/";
  constexpr std::string_view kMenuWheels = "CarWheelsMenu/";
  if (path.substr(0, kPaintRoot.size()) == kPaintRoot) return paintDocument(path.substr(kPaintRoot.size()));
  if (path.substr(0, kRunWheels.size()) == kRunWheels)
    return wheelSetDocument(path.substr(kRunWheels.size()));
  if (path.substr(0, kMenuWheels.size()) == kMenuWheels)
    return wheelSetDocument(path.substr(kMenuWheels.size()));
  return std::nullopt;
}

void registerCarRules() { ResourceRules::global().addDocumentRule(carResourceDocument); }

}  // namespace lr
