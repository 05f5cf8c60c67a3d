/*
 * Checks where canvas elements land on the screen and which of them the pointer reaches. Each test
 * builds a small object tree in its own World, writes screen or pointer values into the raw input
 * state, and advances a frame by hand before it asks for rectangles, button states or recorded
 * calls. Element offsets and sizes are in the canvas's reference pixels, while the rectangles read
 * back are in screen pixels with y counted up from the bottom. The layout, scale and click rules
 * run as tables of cases; the other tests trace a single scene.
 */
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/services_impl.h"
#include "engine/ui_system.h"
#include "helpers.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/virtual_input.h"
#include "tests/support/case_names.h"

using namespace lr;

namespace {

// The receiver of button bindings in these tests.
class ClickCounter : public Component {
 public:
  // One entry per call, in call order, so a test can check both how often a binding fired and with
  // which argument.
  std::vector<std::string> calls;
  void Add(const std::string& amount) { calls.push_back(amount); }
  // Button bindings name their method by text, so "Add" here has to match the text in the binding
  // that ButtonGesture pushes.
  static void reflect(Reflect<ClickCounter>& r) { r.method("Add", &ClickCounter::Add); }
};

// The component registry is global while SetUp runs before each test, so the registration sits in
// a static initialiser that runs once per process.
void registerClickCounter() {
  static bool done = [] {
    ComponentRegistry::global().add<ClickCounter>("ClickCounter");
    return true;
  }();
  (void)done;
}

// Every test gets a new fixture object, so no screen size, pointer state or element carries over
// from one test to the next.
class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerClickCounter();
    canvas = &world.createObject("HUD");
    canvas->addComponent<Canvas>().referenceResolution = {720, 1280};
    // The first frame only sets the input's starting state; presses are seen from the next on.
    world.advanceFrame(kFixedStepMicros);
  }
  // Insets follow the order top, right, bottom, left, in screen pixels. The frame at the end comes
  // after all the fields are set, so the tests look at one consistent screen. 390 x 844 with 59 on
  // top and 34 below, for example, leaves a safe area 751 high that starts at y = 34.
  void setScreen(int w, int h, int top = 0, int right = 0, int bottom = 0, int left = 0) {
    RawInput& raw = world.inputState().raw();
    raw.screenWidth = w;
    raw.screenHeight = h;
    raw.insetTop = top;
    raw.insetRight = right;
    raw.insetBottom = bottom;
    raw.insetLeft = left;
    world.advanceFrame(kFixedStepMicros);
  }
  // The local position serves as the offset from the anchor, in reference pixels with y up. It is
  // set after the parent, so it counts in the parent's space. Siblings created later lie on top,
  // so the order of calls matters to the hit tests.
  GameObject& element(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pivot, Vec2 position,
                      Vec2 size) {
    GameObject& o = world.createObject(name);
    o.transform().setParent(&parent.transform(), false);
    o.transform().setLocalPosition({position.x, position.y, 0});
    auto& r = o.addComponent<UIRect>();
    r.anchor = anchor;
    r.pivot = pivot;
    r.size = size;
    return o;
  }
  // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value; a
  // failed lookup is reported and the test goes on.
  Rect rectOf(GameObject& o) {
    Rect r;
    EXPECT_TRUE(world.ui().screenRect(o, r));
    return r;
  }
  // One frame with the primary pointer at `at`, held or not.
  void pointer(Vec2 at, bool down) {
    // Position and button change in the same frame. A click therefore takes at least two calls,
    // one held and a later one let go.
    world.inputState().raw().mousePosition = at;
    world.inputState().raw().mouseButtons[0] = down;
    world.advanceFrame(kFixedStepMicros);
  }
  World world{lrtest::fixtureConfig()};
  // Set by SetUp to an object of the world above, so it is null before that and must not outlive
  // the world.
  GameObject* canvas = nullptr;
};

// Cases fill this by position. The insets come last and default to 0, so a case on a plain screen
// can leave them out.
struct LayoutCase {
  const char* what;
  int screenW, screenH;
  Vec2 anchor, pivot, position, size;
  Rect expected;
  int insetTop = 0, insetRight = 0, insetBottom = 0, insetLeft = 0;
};

// UITest is a plain fixture, so the parameter comes in through WithParamInterface rather than
// TestWithParam.
class UILayout : public UITest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(UILayout, PlacesThePivotAtTheAnchorPlusTheOffsetInScaledPixels) {
  const LayoutCase& c = GetParam();
  setScreen(c.screenW, c.screenH, c.insetTop, c.insetRight, c.insetBottom, c.insetLeft);
  GameObject& e = element("E", *canvas, c.anchor, c.pivot, c.position, c.size);
  const Rect r = rectOf(e);
  EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << c.what;
  EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << c.what;
  EXPECT_NEAR(r.width, c.expected.width, 1e-3f) << c.what;
  EXPECT_NEAR(r.height, c.expected.height, 1e-3f) << c.what;
}

// Scale is the smaller of safe width / 720 and safe height / 1280. First case: scale 2, anchor at
// (1440, 0), offset (-40, 60), so the pivot lies at (1400, 60); the size is 400 x 200 and the
// pivot is the bottom right corner, which gives x = 1400 - 400 = 1000. Tablet case: the safe area
// is 1100 x 800 from (40, 20), the scale 800 / 1280 = 0.625, and the offset of 10 becomes 6.25,
// hence (46.25, 26.25).
INSTANTIATE_TEST_SUITE_P(Anchors, UILayout,
                         ::testing::Values(LayoutCase{"bottom right at twice the size",
                                                      1440,
                                                      2560,
                                                      {1, 0},
                                                      {1, 0},
                                                      {-20, 30},
                                                      {200, 100},
                                                      {1000, 60, 400, 200}},
                                           LayoutCase{"top centre at the reference size",
                                                      720,
                                                      1280,
                                                      {0.5f, 1},
                                                      {0.5f, 0.5f},
                                                      {0, -60},
                                                      {600, 80},
                                                      {60, 1180, 600, 80}},
                                           LayoutCase{"wide screen scales by the height",
                                                      1440,
                                                      1280,
                                                      {0, 0.5f},
                                                      {0, 0.5f},
                                                      {10, 0},
                                                      {100, 50},
                                                      {10, 615, 100, 50}},
                                           LayoutCase{"narrow screen scales by the width",
                                                      360,
                                                      1280,
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {100, 0},
                                                      {200, 200},
                                                      {180, 590, 100, 100}},
                                           // 390 / 720 is below 751 / 1280: the width decides.
                                           LayoutCase{"notched phone: the top right of the safe area",
                                                      390,
                                                      844,
                                                      {1, 1},
                                                      {1, 1},
                                                      {-10, -10},
                                                      {100, 88},
                                                      {330.41667f, 731.91667f, 54.16667f, 47.66667f},
                                                      59,
                                                      0,
                                                      34,
                                                      0},
                                           LayoutCase{"landscape tablet with side insets: bottom left",
                                                      1180,
                                                      820,
                                                      {0, 0},
                                                      {0, 0},
                                                      {10, 10},
                                                      {100, 100},
                                                      {46.25f, 26.25f, 62.5f, 62.5f},
                                                      0,
                                                      40,
                                                      20,
                                                      40}),
                         lrtest::byWhat);

// The insets add up to 160 of 100 pixels across and 300 of 200 down, so plain subtraction would
// give a negative size. The area has to stay at least one pixel wide and high, and within the
// screen.
TEST_F(UITest, InsetsThatCoverTheScreenLeaveAOnePixelSafeAreaInsideIt) {
  setScreen(100, 200, 150, 80, 150, 80);
  const Rect safe = world.inputState().safeArea();
  EXPECT_GE(safe.x, 0);
  EXPECT_GE(safe.y, 0);
  EXPECT_LE(safe.x + safe.width, 100);
  EXPECT_LE(safe.y + safe.height, 200);
  EXPECT_EQ(safe.width, 1);
  EXPECT_EQ(safe.height, 1);
}

// The shade ignores the safe area, but its child is still scaled by 390 / 720, so a width of 720
// comes out as 390 pixels.
TEST_F(UITest, AFillScreenElementCoversTheWholeScreenAndItsChildrenFollowTheSafeAreaScale) {
  setScreen(390, 844, 59, 0, 34, 0);
  GameObject& shade = element("Shade", *canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {720, 1280});
  shade.getComponent<UIRect>()->fillScreen = true;
  GameObject& box = element("Box", shade, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {720, 100});
  EXPECT_EQ(rectOf(shade), (Rect{0, 0, 390, 844}));
  EXPECT_NEAR(rectOf(box).width, 390, 1e-3f);
}

struct MatchCase {
  CanvasScale mode;
  float match;
  float expectedScale;  // on a 1440 x 1280 screen with a 720 x 1280 reference
};

// Calls layoutCanvas directly on a Canvas that belongs to no world, so no frame or input is
// involved.
class CanvasScaleRule : public ::testing::TestWithParam<MatchCase> {};

TEST_P(CanvasScaleRule, FitTakesTheTighterAxisAndMatchBlendsTheTwo) {
  Canvas c;
  c.referenceResolution = {720, 1280};
  c.scaleMode = GetParam().mode;
  c.matchWidthOrHeight = GetParam().match;
  const CanvasLayout l = layoutCanvas(c, {0, 0, 1440, 1280});
  EXPECT_NEAR(l.scale, GetParam().expectedScale, 1e-4f);
  EXPECT_EQ(l.area, (Rect{0, 0, 1440, 1280}));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CanvasScaleRule,
    ::testing::Values(MatchCase{CanvasScale::Fit, 0, 1}, MatchCase{CanvasScale::Match, 0, 2},
                      MatchCase{CanvasScale::Match, 1, 1}, MatchCase{CanvasScale::Match, 0.5f, 1.41421f},
                      MatchCase{CanvasScale::Match, 7, 1}),
    [](const auto& info) {
      // gtest needs a different name for each case of a suite, so the match value is passed along
      // with the mode.
      return lrtest::caseName(info.param.mode == CanvasScale::Fit ? "Fit" : "Match", info.param.match);
    });

// A board camera and a canvas of the same reference resolution put the same reference offset on
// the same screen pixel, on every screen shape: the menus label their 3D buttons with UI texts.
TEST_F(UITest, ABoardCameraPutsAReferenceOffsetWhereTheCanvasPutsIt) {
  GameObject& camObject = world.createObject("BoardCamera");
  auto& cam = camObject.addComponent<Camera>();
  cam.fieldOfView = 60;
  cam.referenceResolution = {720, 1280};
  const float halfHeight =
      10 * std::tan(30 * kDegToRad);  // board units from the centre to the top at 720 x 1280
  // Half the reference height is 640 pixels, so one reference pixel is about 0.00902 units on a
  // plane 10 units ahead.
  const float unitsPerPixel = halfHeight / 640;
  const Vec2 offset{-255, 554};  // reference pixels from the centre
  GameObject& label = element("Label", *canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, offset, {10, 10});
  struct Shape {
    int w, h, top, right, bottom, left;
  };
  // On 360 x 640 the scale is 0.5, so the label's centre lies at (180 - 127.5, 320 + 277) = (52.5,
  // 597). On 1180 x 820 the insets shift the centre and the height decides the scale.
  for (const Shape s : {Shape{720, 1280, 0, 0, 0, 0}, Shape{390, 844, 59, 0, 34, 0},
                        Shape{1180, 820, 24, 0, 20, 0}, Shape{360, 640, 0, 0, 0, 0}}) {
    setScreen(s.w, s.h, s.top, s.right, s.bottom, s.left);
    const Rect r = rectOf(label);
    const Vec2 canvasPoint{r.x + r.width / 2, r.y + r.height / 2};
    // The ray through that pixel meets the board plane 10 units ahead at the offset's board point.
    Vec3 origin, direction;
    const Vec2 screen{static_cast<float>(s.w), static_cast<float>(s.h)};
    // The camera gets the same safe area that the canvas is laid out in; with the full screen
    // instead, the shapes with insets would no longer agree.
    cam.screenPointToRay(canvasPoint, screen, world.inputState().safeArea(), origin, direction);
    // Stretches the ray until it has gone 10 units along z, whatever the length of the direction.
    const Vec3 hit = origin + direction * (10 / direction.z);
    EXPECT_NEAR(hit.x, offset.x * unitsPerPixel, 1e-3f) << s.w << "x" << s.h;
    EXPECT_NEAR(hit.y, offset.y * unitsPerPixel, 1e-3f) << s.w << "x" << s.h;
  }
}

// At scale 2 the panel is 800 x 800 around (720, 1280), so it starts at (320, 880). The corner
// element adds its doubled offset of 20 to that, not to the screen's corner.
TEST_F(UITest, ChildrenAreLaidOutInTheirParentsRectangle) {
  setScreen(1440, 2560);
  GameObject& panel = element("Panel", *canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
  GameObject& corner = element("Corner", panel, {0, 0}, {0, 0}, {10, 10}, {50, 50});
  const Rect p = rectOf(panel), c = rectOf(corner);
  EXPECT_EQ(p, (Rect{320, 880, 800, 800}));
  EXPECT_EQ(c, (Rect{340, 900, 100, 100}));
  GameObject& loose = world.createObject("NotOnACanvas");
  Rect r;
  EXPECT_FALSE(world.ui().screenRect(loose, r));
}

// The pointer goes down at press, moves to release while held, and is let go there.
struct Gesture {
  const char* what;
  Vec2 press, release;
  float coverAlpha;  // < 0: nothing drawn over the button
  bool interactable;
  int clicks;
};

class ButtonGesture : public UITest, public ::testing::WithParamInterface<Gesture> {};

TEST_P(ButtonGesture, ClicksThroughItsBindingOnlyForAPressAndReleaseOnIt) {
  const Gesture& g = GetParam();
  GameObject& shop = world.createObject("Shop");
  auto& counter = shop.addComponent<ClickCounter>();
  GameObject& buy =
      element("Buy", *canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});  // 260..460 x 590..690
  auto& button = buy.addComponent<UIButton>();
  button.interactable = g.interactable;
  // The binding is the target object, the component and method by name, and the argument as text.
  button.onClick.push_back({ObjectRef(shop), "ClickCounter", "Add", "5"});
  // Created after the button, so it lies on top of it, and large enough to cover the whole
  // reference area.
  if (g.coverAlpha >= 0)
    element("Cover", *canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {720, 1280}).addComponent<UIImage>().color =
        {0, 0, 0, g.coverAlpha};
  std::vector<std::string> pressed;
  world.eventLog().listeners.push_back([&](std::string_view type, std::string_view name) {
    if (type == "button") pressed.emplace_back(name);
  });

  pointer(g.press, true);
  const bool onButton = Rect{260, 590, 200, 100}.contains(g.press);
  // Both -1 (no cover) and 0 (an invisible cover) leave the button reachable, hence the test for
  // <= 0.
  EXPECT_EQ(button.isPressed(), onButton && g.coverAlpha <= 0 && g.interactable) << g.what;
  // Moving and letting go are separate frames, so the button sees the pointer leave or arrive
  // while still held.
  pointer(g.release, true);
  pointer(g.release, false);
  // With clicks at 0 the expected vector is empty, so a stray call fails the test as well.
  EXPECT_EQ(counter.calls, std::vector<std::string>(static_cast<std::size_t>(g.clicks), "5")) << g.what;
  EXPECT_EQ(pressed, std::vector<std::string>(static_cast<std::size_t>(g.clicks), "Buy")) << g.what;
  EXPECT_FALSE(button.isPressed());
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, ButtonGesture,
    ::testing::Values(Gesture{"tap", {360, 640}, {365, 645}, -1, true, 1},
                      Gesture{"press on, release off", {360, 640}, {600, 640}, -1, true, 0},
                      Gesture{"press off, release on", {600, 640}, {360, 640}, -1, true, 0},
                      Gesture{"covered by a panel", {360, 640}, {360, 640}, 1, true, 0},
                      Gesture{"covered by an invisible image", {360, 640}, {360, 640}, 0, true, 1},
                      Gesture{"not interactable", {360, 640}, {360, 640}, -1, false, 0}),
    lrtest::byWhat);

// Across, First spans 260..460 and Second 310..510. So 360 is in both, 270 only in First, and 540
// only in the badge, which has no button of its own and passes the hit up to Second.
TEST_F(UITest, TheLaterSiblingIsOnTopAndAHitOnAChildCountsForItsButton) {
  GameObject& first = element("First", *canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  first.addComponent<UIButton>();
  GameObject& second = element("Second", *canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 0}, {200, 200});
  second.addComponent<UIButton>();
  // A badge that sticks out of its button, over nothing else.
  GameObject& badge = element("Badge", second, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 0}, {50, 50});  // 505..555
  badge.addComponent<UIImage>();
  EXPECT_EQ(world.ui().buttonAt({360, 640}), &second);
  EXPECT_EQ(world.ui().buttonAt({270, 640}), &first);
  EXPECT_EQ(world.ui().buttonAt({540, 640}), &second) << "through its child image";
  second.setActive(false);
  EXPECT_EQ(world.ui().buttonAt({360, 640}), &first);
  EXPECT_EQ(world.ui().buttonAt({10, 10}), nullptr);
}

// Unlike a click, the held state is followed frame by frame. Each part ends with the pointer up or
// the pedal gone, so the next one starts with a fresh press.
TEST_F(UITest, APedalIsHeldWhileThePointerStaysOnItAndLetGoOtherwise) {
  GameObject& pedal = element("GasPedal", *canvas, {1, 0}, {1, 0}, {0, 0}, {200, 300});  // 520..720 x 0..300
  pedal.addComponent<VirtualButton>().buttonName = "Race";
  VirtualInput& vin = world.virtualInput();

  pointer({600, 100}, true);
  EXPECT_TRUE(vin.getButton("Race"));
  EXPECT_TRUE(vin.getButtonDown("Race"));
  pointer({610, 120}, true);
  EXPECT_TRUE(vin.getButton("Race"));
  pointer({300, 120}, true);  // slides off
  EXPECT_FALSE(vin.getButton("Race"));
  pointer({300, 120}, false);

  pointer({600, 100}, true);
  EXPECT_TRUE(vin.getButton("Race"));
  // Hidden while still held: the pointer stays down on the same spot, so only the pedal's own
  // state can end the hold.
  pedal.setActive(false);
  pointer({600, 100}, true);
  EXPECT_FALSE(vin.getButton("Race")) << "a hidden pedal lets go";
  pointer({600, 100}, false);

  pedal.setActive(true);
  pointer({600, 100}, true);
  EXPECT_TRUE(vin.getButton("Race"));
  world.destroy(pedal);
  // The check comes after two frames, so the test says nothing about the frame right after the
  // destroy.
  pointer({600, 100}, true);
  pointer({600, 100}, true);
  EXPECT_FALSE(vin.getButton("Race")) << "a destroyed pedal lets go";
}

}  // namespace
