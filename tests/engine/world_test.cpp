/*
 * Runs a World frame by frame and checks what objects, components, templates and loaded content do
 * at each point. The tests on the shared fixture act on a fresh World, move simulated time on with
 * advanceFrame or advanceSeconds, then read back handles, counters or the call log. That log and
 * the static fields of the test components outlive a World, which is why the fixture clears the
 * log before each test. Other tests feed in broken documents, as JSON values or as files in a
 * temporary folder, and check the text of the ContentError that comes back.
 */
#include "engine/world.h"

#include <gtest/gtest.h>

#include "engine/resources.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "recorder.h"
#include "tests/engine_services/helpers.h"
#include "tests/support/case_names.h"

using namespace lr;
using lrtest::callLog;
using lrtest::Recorder;

namespace {

// Used by the fixture and also by the ComponentLookup test, which builds its own World.
WorldConfig fixtureConfig() {
  WorldConfig cfg;
  cfg.contentDir = LANERUSH_FIXTURE_DIR;
  cfg.echoLog = false;
  return cfg;
}

// GoogleTest makes a new fixture object for every test, so each test gets its own World, with no
// objects or elapsed frames carried over.
class WorldTest : public ::testing::Test {
 protected:
  // The World member is already constructed when SetUp runs, so the component types are registered
  // after the World exists but before a test builds anything from content.
  void SetUp() override {
    lrtest::registerTestComponents();
    // The log is shared by the whole process. Entries left by an earlier test would break the
    // exact comparisons made below.
    callLog().clear();
  }
  World world{fixtureConfig()};
  // Frame lengths are in microseconds: 20000 is 0.02 s, so 50 such frames make one second.
  static constexpr std::int64_t kStep = 20000;  // one physics step per frame
};

// addComponent runs create and enable before it returns, while start, step, update and late wait
// for the next frame. The log is cleared between the stages so that each comparison covers one
// stage only.
TEST_F(WorldTest, LifecycleRunsInTheDocumentedOrder) {
  auto& o = world.createObject("A");
  o.addComponent<Recorder>().label = "a";
  // The label is set after onCreate/onEnable ran with the default label.
  EXPECT_EQ(callLog(), (std::vector<std::string>{"r:create", "r:enable"}));
  callLog().clear();
  world.advanceFrame(kStep);
  EXPECT_EQ(callLog(), (std::vector<std::string>{"a:start", "a:step", "a:update", "a:late"}));
  callLog().clear();
  // The frame run while the object is inactive must add no step, update or late entry. The enable
  // entry appears without another frame being run.
  o.setActive(false);
  world.advanceFrame(kStep);
  o.setActive(true);
  EXPECT_EQ(callLog(), (std::vector<std::string>{"a:disable", "a:enable"}));
}

TEST_F(WorldTest, ComponentCreatedDuringAnotherSetUpStartsAfterIt) {
  world.createObject("S").addComponent<lrtest::Spawner>();
  // The field is static, so it is set to a value the test does not expect; a 42 left from an
  // earlier run could otherwise hide a failure.
  lrtest::SeesValue::seen = -1;
  world.advanceFrame(kStep);
  EXPECT_EQ(lrtest::SeesValue::seen, 42);
}

// startScene takes effect at once, so Crate can be found on the next line. loadScene only records
// a request, which the following advanceFrame carries out.
TEST_F(WorldTest, StaticsSurviveASceneLoadWhileSceneObjectsDoNot) {
  world.startScene("loop");
  ObjectRef crate = world.find("Crate");
  ASSERT_TRUE(crate);
  lrtest::Spawner::valueSetAfterSpawn = 7;
  world.loadScene("loop");
  EXPECT_TRUE(crate) << "the load waits for the end of the frame";
  world.advanceFrame(kStep);
  // The handle stays bound to the old crate and turns false when that object goes. Finding the
  // name again gives a different object, built by the second load.
  EXPECT_FALSE(crate);
  EXPECT_NE(world.find("Crate"), nullptr);
  EXPECT_EQ(lrtest::Spawner::valueSetAfterSpawn, 7);
}

// Requests a scene load from inside an update and at once looks up an object of the running scene,
// to prove that the request does not tear the scene down under the component that made it.
class LoadsSceneInUpdate : public Component {
 public:
  // Static, so the test can read the result after the load without holding on to the component.
  static inline bool sawOwnObjectAfterRequest = false;
  void onUpdate() override {
    services().scenes().loadScene("loop");
    sawOwnObjectAfterRequest = services().scenes().find("Crate") != nullptr;
  }
  static void reflect(Reflect<LoadsSceneInUpdate>&) {}
};

TEST_F(WorldTest, SceneLoadRequestedInAFrameAppliesAfterThatFrame) {
  // A function-local static is initialised once per process, so running this test repeatedly does
  // not register the type again. The comma expression turns the registration call into a bool that
  // can initialise it.
  static bool reg = (ComponentRegistry::global().add<LoadsSceneInUpdate>("LoadsSceneInUpdate"), true);
  (void)reg;
  world.startScene("loop");
  ObjectRef crate = world.find("Crate");
  world.find("Sky")->addComponent<LoadsSceneInUpdate>();
  // The update in this frame makes the request. The old crate is still alive after advanceFrame
  // has returned, and the next advanceFrame call replaces the scene.
  world.advanceFrame(kStep);
  EXPECT_TRUE(LoadsSceneInUpdate::sawOwnObjectAfterRequest);
  EXPECT_TRUE(crate) << "still there for the rest of the frame";
  int loads = 0;
  // Installed after the first frame, so it counts only loads completed by the second one. Exactly
  // one is expected.
  world.sceneLoadedHook = [&](World&, const std::string&) { ++loads; };
  world.advanceFrame(kStep);
  EXPECT_FALSE(crate);
  EXPECT_EQ(loads, 1);
}

// Time scale zero is tested against three clocks at once: the physics step count, a call scheduled
// with invoke, and a tween. All three must hold still and then carry on from where they stopped.
TEST_F(WorldTest, TimeScaleZeroStopsPhysicsScheduledCallsAndTweens) {
  auto& o = world.createObject("A");
  auto& r = o.addComponent<Recorder>();
  world.advanceFrame(kStep);
  r.invoke("Tick", 0.1f);
  // Starting at -1 lets the later check accept both a tween callback that was never called and one
  // that was called with the start value 0, but no progress beyond that.
  float value = -1;
  world.tweens().value(
      o, 0, 10, 1.0f, {}, [&](float v) { value = v; }, nullptr);
  world.setTimeScale(0);
  // The count is taken after the first frame, so the comparisons below are relative to it and not
  // to zero.
  const auto steps = world.physicsStepCount();
  // 100 frames of 0.02 s are 2 s of unscaled time, longer than both the 0.1 s call and the 1 s
  // tween, so either would have finished if it ignored the scale.
  for (int i = 0; i < 100; ++i) world.advanceFrame(kStep);
  EXPECT_EQ(world.physicsStepCount(), steps);
  EXPECT_EQ(r.ticks, 0);
  EXPECT_LE(value, 0.0f);
  world.setTimeScale(1);
  // 60 frames are 1.2 s, enough for the call to fire once and the tween to reach its end value 10,
  // with one physics step in each frame.
  for (int i = 0; i < 60; ++i) world.advanceFrame(kStep);
  EXPECT_EQ(r.ticks, 1);
  EXPECT_FLOAT_EQ(value, 10.0f);
  EXPECT_EQ(world.physicsStepCount(), steps + 60);
}

TEST_F(WorldTest, RepeatingCallsRunOnTimeAndStopWhenCancelled) {
  auto& r = world.createObject("A").addComponent<Recorder>();
  r.invokeRepeating("Tick", 0.1f, 0.2f);
  world.advanceSeconds(1.0, 50);  // due at 0.1, 0.3, 0.5, 0.7, 0.9
  EXPECT_EQ(r.ticks, 5);
  EXPECT_TRUE(r.isInvoking("Tick"));
  // Without the cancel, the next second would bring five more calls, at 1.1, 1.3, 1.5, 1.7 and 1.9
  // s.
  r.cancelInvoke();
  world.advanceSeconds(1.0, 50);
  EXPECT_EQ(r.ticks, 5);
  EXPECT_FALSE(r.isInvoking("Tick"));
}

// The number of steps follows from elapsed time, not from the number of frames: 1 s divided by
// 0.02 s gives 50.
TEST_F(WorldTest, PhysicsStepsFollowAccumulatedTimeAndAreCapped) {
  world.advanceSeconds(1.0, 60);
  EXPECT_EQ(world.physicsStepCount(), 50);
  const auto before = world.physicsStepCount();
  // Two seconds would need 100 steps of 0.02 s. The cap keeps one long frame from running them
  // all.
  world.advanceFrame(2'000'000);  // a two-second hitch
  EXPECT_EQ(world.physicsStepCount() - before, kMaxStepsPerFrame);
}

TEST_F(WorldTest, CopiesOfTemplatesAreNamedCloneAndCarryTheirChildren) {
  world.startScene("loop");
  GameObject* cone = world.loadTemplate("Props/Cone");
  ASSERT_NE(cone, nullptr);
  // The copy takes the given position, but its tag and its child come from the template.
  GameObject& copy = world.instantiate(*cone, {1, 2, 3}, Quat::identity());
  EXPECT_EQ(copy.name(), "Cone(Clone)");
  EXPECT_EQ(copy.tag(), "Prop");
  EXPECT_EQ(copy.transform().position(), (Vec3{1, 2, 3}));
  ASSERT_EQ(copy.transform().childCount(), 1);
  EXPECT_EQ(copy.transform().child(0)->gameObject().name(), "Stripe");
  // The suffix is added to the name of whatever is copied, so a copy of a copy carries it twice.
  GameObject& again = world.instantiate(copy);
  EXPECT_EQ(again.name(), "Cone(Clone)(Clone)");
  // The template returned by loadTemplate is not among the four: loading it does not place it in
  // the world.
  EXPECT_EQ(world.findAllWithTag("Prop").size(), 4u);  // crate, embedded cone, two copies
  // A template embedded in a scene keeps the name the scene gives it.
  EXPECT_NE(world.find("FixedCone"), nullptr);
  // A missing template gives null here, whereas a scene that names one fails with a ContentError.
  EXPECT_EQ(world.loadTemplate("Props/Nothing"), nullptr);
}

// A reference to an object inside the copied tree must point at the copied object, while one to an
// object outside it keeps its target. Car refers to its own child Wheel, and Driver refers to
// Outer, which is not copied.
TEST_F(WorldTest, CopyRemapsReferencesInsideTheCopiedTree) {
  nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
    {"name": "Outer"},
    {"name": "Car", "components": [{"type": "Recorder", "label": "car", "partner": {"ref": "Wheel"}}],
     "children": [{"name": "Wheel"}]},
    {"name": "Driver", "components": [{"type": "Recorder", "label": "drv", "partner": {"ref": "Outer"}}]}]})");
  auto built = world.resources().buildScene(doc, "inline.json");
  // buildScene returns children and roots in one flat list. The roots are picked out first,
  // because the next loop moves the pointers out of that list.
  std::vector<GameObject*> roots;
  for (auto& b : built)
    if (!b->transform().parent()) roots.push_back(b.get());
  // The World first takes ownership of every object and only then adopts the trees, which are
  // passed by their roots alone.
  for (auto& b : built) world.takeOwnership(std::move(b));
  for (auto* r : roots) world.adoptTree(*r);
  GameObject* car = world.find("Car");
  GameObject& copy = world.instantiate(*car);
  auto* rec = copy.getComponent<Recorder>();
  ASSERT_TRUE(rec->partner);
  EXPECT_EQ(rec->partner.get(), &copy.transform().child(0)->gameObject());
  GameObject& driverCopy = world.instantiate(*world.find("Driver"));
  EXPECT_EQ(driverCopy.getComponent<Recorder>()->partner.get(), world.find("Outer"));
}

// The delay is 0.5 s, so the object must live at 0.4 s and be gone at 0.6 s. Only the handles may
// be used after that, since the plain reference then refers to a destroyed object.
TEST_F(WorldTest, DelayedDestructionAndHandlesThatReportTheEnd) {
  auto& o = world.createObject("Temp");
  o.addComponent<Recorder>().label = "t";
  ObjectRef ref(o);
  Ref<Recorder> comp(o.getComponent<Recorder>());
  world.destroy(o, 0.5f);
  world.advanceSeconds(0.4, 50);
  EXPECT_TRUE(ref);
  world.advanceSeconds(0.2, 50);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(comp);
  EXPECT_TRUE(ref == nullptr);
  // Destroying the object disables its component, and nothing is logged after that.
  EXPECT_EQ(callLog().back(), "t:disable");
}

TEST_F(WorldTest, MessagesNeedNoReceiver) {
  auto& o = world.createObject("M");
  // The result tells whether some component took the message; having none is an ordinary false,
  // not an error.
  EXPECT_FALSE(o.sendMessage("Ping", "x"));
  o.addComponent<Recorder>().label = "m";
  EXPECT_TRUE(o.sendMessage("Ping", "hello"));
  EXPECT_EQ(callLog().back(), "m:ping hello");
}

TEST_F(WorldTest, FixtureSceneBuildsItsObjectsAndReferences) {
  world.startScene("loop");
  EXPECT_NE(world.mainCamera(), nullptr);
  GameObject* crate = world.find("Crate");
  ASSERT_NE(crate, nullptr);
  auto* body = crate->getComponent<RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->constraints(), unsigned(FreezePositionY | FreezeRotation));
  world.advanceSeconds(1.0, 50);
  // The position is the sum of many small steps in floating point, hence a tolerance instead of an
  // exact match.
  EXPECT_NEAR(crate->transform().position().z, 7.0f, 1e-3f) << "moves by its velocity";
}

// One broken scene as JSON text, with a fragment the error message has to contain. The fragment
// also supplies the name of the test case.
struct BadData {
  const char* doc;
  const char* mustMention;
};

// WorldTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BadSceneData : public WorldTest, public ::testing::WithParamInterface<BadData> {};

TEST_P(BadSceneData, StopsWithAMessageNamingThePlace) {
  auto doc = nlohmann::json::parse(GetParam().doc);
  try {
    // The second argument is the name under which errors report the document, which is why the
    // message must contain it although no such file exists.
    world.resources().buildScene(doc, "bad.json");
    FAIL() << "expected a content error";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().mustMention), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
  }
}

// The texts are valid JSON with one content fault each: an unknown type, a misspelled field, a
// dangling reference, a wrong kind of value, too few coordinates. Indexes in the reported paths
// count from zero, so parts[1].center[1] is the "x" in the second part.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneData,
    ::testing::Values(
        BadData{R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "Nope"},
        BadData{R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "lable": 1}]}]})", "lable"},
        BadData{
            R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "partner": {"ref": "Ghost"}}]}]})",
            "Ghost"},
        BadData{R"({"objects": [{"name": "A", "components": [{"type": "Camera", "fieldOfView": "wide"}]}]})",
                "fieldOfView"},
        BadData{R"({"objects": [{"name": "A", "position": [1, 2]}]})", "position"},
        BadData{R"({"objects": [{"template": "../../etc/passwd"}]})", "no template"},
        BadData{R"({"things": []})", "objects"},
        // A value deep inside a field is placed by its path below the field.
        BadData{
            R"({"objects": [{"name": "A", "components": [{"type": "Renderer", "parts": [{"shape": "Box"},)"
            R"( {"center": [1, "x", 3]}]}]}]})",
            R"(object "A" component Renderer field parts[1].center[1]: expected a number, got "x")"},
        BadData{
            R"({"objects": [{"name": "A", "components": [{"type": "Renderer", "parts": [{"shape": "Blob"}]}]}]})",
            R"(component Renderer field parts[0].shape: unknown value "Blob")"}),
    [](const auto& info) { return lrtest::caseName("Names", info.param.mustMention); });

}  // namespace

// Content made to break the loader: each file is refused with a message that names it, places
// the fault and stays short.
TEST(HostileContent, IsRefusedWithAShortMessageNamingTheFile) {
  // This test has no fixture, so it has to register the component types itself before it loads
  // scenes that use them.
  lrtest::registerTestComponents();
  lrtest::TempDir dir;
  const auto write = [&dir](const std::string& name, const std::string& text) {
    // The names contain folders, which must exist before the file can be written.
    std::filesystem::create_directories((dir / name).parent_path());
    lrtest::writeFile(dir / name, text);
  };
  write("resources/Bad/List.json", "[1, 2]");
  write("resources/Bad/Material.json", R"({"material": {"color": [1, 0, 0, 1]}})");
  write("resources/Bad/Loop.json", R"({"name": "Loop", "children": [{"template": "Bad/Loop"}]})");
  // File i includes file i + 1, so nothing repeats and the check for self-inclusion cannot end the
  // chain; the depth limit has to.
  for (int i = 0; i < 300; ++i)  // a chain of templates 300 deep, none of them including itself
    write("resources/Chain/" + std::to_string(i) + ".json",
          R"({"name": "C", "children": [{"template": "Chain/)" + std::to_string(i + 1) + R"("}]})");
  // Ends the chain with a real file, so that a missing template cannot be the reason for the
  // refusal.
  write("resources/Chain/300.json", R"({"name": "End"})");

  struct Case {
    std::string scene;
    std::string mentions;
  };
  const Case cases[] = {
      {"{\"objects\": [{\"name\": \"A\",\n\"children\": [" + std::string(200000, '[') +
           std::string(200000, ']') + "]}]}",
       "deep.json: line 2, column 74: arrays and objects nested deeper than 64 levels (the limit)"},
      {R"({"objects": [{"template": "Bad/List"}]})",
       "resources/Bad/List.json: a template must be a JSON object (one object with a \"name\"), but this "
       "file holds a list"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "partner": {"template": "Bad/List"}}]}]})",
       "resources/Bad/List.json: a template must be a JSON object"},
      {R"({"objects": [{"template": "Bad/Material"}]})",
       "resources/Bad/Material.json: holds a material, not a template"},
      {R"({"objects": [{"template": "Bad/Loop"}]})",
       "the template \"Bad/Loop\" includes itself (Bad/Loop -> Bad/Loop)"},
      {R"({"objects": [{"template": "Chain/0"}]})", "objects nested 65 deep; the limit is 64"},
      {R"({"objects": [{"name": ")" + std::string(1000000, 'n') + R"(", "components": [{"type": "Nope"}]}]})",
       "(1000000 bytes)\": unknown component type \"Nope\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Camera", "fieldOfView": ")" +
           std::string(1000000, 'w') + R"("}]}]})",
       "fieldOfView: expected a number, got \"www"},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same scene file, and a new World reads it, so nothing loaded for
    // one case can affect the next.
    write("scenes/deep.json", c.scene);
    WorldConfig cfg;
    cfg.contentDir = dir.path();
    cfg.echoLog = false;
    World world(std::move(cfg));
    try {
      world.startScene("deep");
      ADD_FAILURE() << "accepted: " << c.scene.substr(0, 100);
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
      // The temporary folder may appear in the message and its length differs between machines, so
      // it is added to the limit.
      EXPECT_LT(std::string(e.what()).size(), 300u + dir.path().string().size()) << e.what();
    }
  }
}

TEST_F(WorldTest, ADocumentMadeInCodeThatNestsTooDeepIsRefusedBeforeItIsCopied) {
  nlohmann::json doc = {{"objects", nlohmann::json::array({{{"name", "A"}}})}};
  nlohmann::json* at = &doc["objects"][0]["children"];
  // Each round puts a one-element array in the current slot and moves into that element. Working
  // from the outside in, it reaches 200000 levels without recursion and without copying what is
  // already built.
  for (int i = 0; i < 200000; ++i) at = &(*at = nlohmann::json::array({nullptr}))[0];
  try {
    // No text is parsed here, so the depth limit of the parser cannot help; buildScene has to
    // apply the limit to the finished value.
    world.resources().buildScene(doc, "made.json");
    FAIL() << "accepted";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("made.json: arrays and objects nested deeper than 64"),
              std::string::npos)
        << e.what();
  }
}

namespace {

// The engine's own classes are found by their exact type, the game's through the class tree; both
// give the first match in the order the components were added, and nothing for a missing class.
TEST(ComponentLookup, FindsTheFirstOfAClassInOrderAndNothingForAMissingOne) {
  lrtest::registerTestComponents();
  World world(fixtureConfig());
  // The two colliders are added on either side of the renderer, so the checks can tell the first
  // match from the last and also confirm the order of the full list.
  GameObject& o = world.createObject("Mixed");
  auto& recorder = o.addComponent<lrtest::Recorder>();
  auto& front = o.addComponent<BoxCollider>();
  auto& renderer = o.addComponent<Renderer>();
  auto& back = o.addComponent<BoxCollider>();
  EXPECT_EQ(o.getComponent<Renderer>(), &renderer);
  EXPECT_EQ(o.getComponent<BoxCollider>(), &front);
  EXPECT_EQ(o.getComponents<BoxCollider>(), (std::vector<BoxCollider*>{&front, &back}));
  EXPECT_EQ(o.getComponent<Camera>(), nullptr);
  EXPECT_EQ(o.getComponent<RigidBody>(), nullptr);
  EXPECT_EQ(o.getComponent<lrtest::Recorder>(), &recorder);
  // The recorder was added first, so it is the answer when the base class is asked for.
  EXPECT_EQ(o.getComponent<Component>(), &recorder);
  // A lookup made through a component searches the object that the component belongs to.
  EXPECT_EQ(renderer.getComponent<BoxCollider>(), &front);
}

}  // namespace
