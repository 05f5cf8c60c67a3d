// Leaving the view: onInvisible comes once each time an object that a camera saw stops being
// seen, whether it moved out of the view, lost its renderer's drawing or went inactive.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/world.h"
#include "platform/render.h"
#include "tests/engine/recorder.h"
#include "tests/support/case_names.h"

namespace lr {
namespace {

// Drives a small world through a scripted change and counts how often the seen object's
// onInvisible hook was called. The test body builds a camera, a holder and a rendered child with a
// Recorder, then hands them to the case's function through a Scene of references. That function
// changes the objects and decides when frames pass. The Recorder writes its hooks to the shared
// call log, where the test counts the exact entry "seen:invisible" and compares it with the case's
// number.
struct Scene {
  World& world;
  GameObject& parent;
  GameObject& object;  // in front of the camera, a child of `parent`
  void frame() { world.advanceFrame(20000); }
};

struct LeaveCase {
  const char* name;
  // No frame has passed when this is called, so a case that needs the object to have been seen
  // must advance one frame before its change.
  std::function<void(Scene&)> run;
  int invisible;  // onInvisible calls expected
};

class LeaveView : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeaveView, ComesOnceEachTimeASeenObjectStopsBeingSeen) {
  lrtest::registerTestComponents();
  WorldConfig cfg;
  cfg.contentDir = LANERUSH_FIXTURE_DIR;
  cfg.echoLog = false;
  World world(std::move(cfg));
  world.createObject("Eye").addComponent<Camera>();
  GameObject& parent = world.createObject("Holder");
  GameObject& object = world.createObject("Seen");
  // With false the child keeps its local values. The holder is left at its default placement, so
  // the position set next is also the one in the world.
  object.transform().setParent(&parent.transform(), false);
  object.transform().setLocalPosition({0, 0, 10});
  object.addComponent<Renderer>();
  object.addComponent<lrtest::Recorder>().label = "seen";
  // The log is one static list for the whole process, so entries left by an earlier case would
  // otherwise be counted here.
  lrtest::callLog().clear();
  Scene scene{world, parent, object};
  GetParam().run(scene);
  const auto& log = lrtest::callLog();
  // Only whole entries match, so the updates and other hooks the Recorder logs in the same frames
  // don't affect the count.
  EXPECT_EQ(std::count(log.begin(), log.end(), std::string("seen:invisible")), GetParam().invisible);
}

INSTANTIATE_TEST_SUITE_P(Cases, LeaveView,
                         ::testing::Values(LeaveCase{"StaysInView",
                                                     [](Scene& s) { s.frame(), s.frame(), s.frame(); }, 0},
                                           LeaveCase{"MovesOutOfView",
                                                     [](Scene& s) {
                                                       s.frame();
                                                       // From z 10 to z -10 puts the object behind the
                                                       // camera while it stays active with its renderer on.
                                                       s.object.transform().setLocalPosition({0, 0, -10});
                                                       // The first frame brings the call; the second shows
                                                       // that staying out of view doesn't repeat it.
                                                       s.frame(), s.frame();
                                                     },
                                                     1},
                                           LeaveCase{"GoesInactiveWhileSeen",
                                                     [](Scene& s) {
                                                       s.frame();
                                                       // The call must still reach the Recorder although
                                                       // its own object is inactive by the time the frame
                                                       // runs.
                                                       s.object.setActive(false);
                                                       s.frame(), s.frame();
                                                     },
                                                     1},
                                           LeaveCase{"ItsParentGoesInactiveWhileSeen",
                                                     [](Scene& s) {
                                                       s.frame();
                                                       // The object's own active flag isn't touched here;
                                                       // it goes inactive only through its parent.
                                                       s.parent.setActive(false);
                                                       s.frame(), s.frame();
                                                     },
                                                     1},
                                           LeaveCase{"GoesInactiveBeforeItWasEverSeen",
                                                     [](Scene& s) {
                                                       // Switched off before the first frame, the object
                                                       // was in no camera's view, so there is nothing to
                                                       // leave.
                                                       s.object.setActive(false);
                                                       s.frame(), s.frame();
                                                     },
                                                     0},
                                           LeaveCase{"ItsRendererStopsDrawing",
                                                     [](Scene& s) {
                                                       s.frame();
                                                       // Only the renderer is turned off; the object and
                                                       // its Recorder stay active.
                                                       s.object.getComponent<Renderer>()->setEnabled(false);
                                                       s.frame(), s.frame();
                                                     },
                                                     1},
                                           LeaveCase{"ComesBackAndGoesAgain",
                                                     [](Scene& s) {
                                                       s.frame();
                                                       s.object.setActive(false);
                                                       s.frame();
                                                       s.object.setActive(true);
                                                       s.frame();
                                                       s.object.setActive(false);
                                                       s.frame();
                                                       // Two calls have come by now, one for each
                                                       // switch-off after a seen frame. The object returns
                                                       // behind the camera, so the last frame never sees it
                                                       // and adds no third: 2 in all.
                                                       s.object.setActive(true);
                                                       s.object.transform().setLocalPosition({0, 0, -10});
                                                       s.frame();
                                                     },
                                                     2},
                                           LeaveCase{"ComesBackOutOfViewWhileInactive",
                                                     [](Scene& s) {
                                                       s.frame();
                                                       s.object.setActive(false);
                                                       // The move happens while the object is already
                                                       // inactive, so both reasons for not being seen fall
                                                       // into one frame and give one call.
                                                       s.object.transform().setLocalPosition({0, 0, -10});
                                                       s.frame();
                                                       s.object.setActive(true);
                                                       // Active again but still behind the camera, the
                                                       // object goes from unseen to unseen, so the count
                                                       // stays at 1.
                                                       s.frame(), s.frame();
                                                     },
                                                     1}),
                         [](const auto& info) { return lrtest::caseName(info.param.name); });

}  // namespace
}  // namespace lr
