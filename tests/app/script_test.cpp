/*
 * Checks the JSON-lines input script at two stages: reading text into a Script, and playing that
 * Script frame by frame. The parsing tests call parseScript or loadScript and look at the
 * resulting lines, or at the file, line and problem named in the ScriptError. The running tests
 * parse a short script into a Harness, which ties a ScriptRunner to a FakeTarget. Each beforeFrame
 * call lets the runner read the fake clock and write input into the fake, where the test reads it
 * back. Scene loads and recorded events are reported to the runner by hand between frames.
 */
#include "app/script.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <map>

#include "app/script_runner.h"
#include "tests/support/case_names.h"

namespace lr {
namespace {

// ---- parsing ----

TEST(ScriptParseTest, ReadsEveryActionOfTheFormat) {
  const Script s = parseScript(
      "# a comment\n"
      "\n"
      "// another comment\n"
      "{\"t\": 0.5, \"key\": \"UpArrow\", \"down\": true}\n"
      "{\"after\": 1, \"tilt\": 0.3}\n"
      "{\"t\": 2, \"touch\": 0, \"phase\": \"began\", \"x\": 400, \"y\": 200}\n"
      "{\"touch\": 0, \"phase\": \"ended\", \"x\": 410, \"y\": 200}\n"
      "{\"t\": 2, \"pointer\": \"down\", \"x\": 100, \"y\": 900}\n"
      "{\"pointer\": \"up\"}\n"
      "{\"t\": 4, \"tap\": \"buycar\"}\n"
      "{\"t\": 5, \"button\": \"Race\", \"down\": true}\n"
      "{\"wait\": \"scene\", \"name\": \"MainMenu\"}\n"
      "{\"wait\": \"event\", \"type\": \"sound\", \"name\": \"PlaySlider\"}\n"
      "  {\"t\": 9, \"quit\": true}  \r\n",
      "s.jsonl");
  ASSERT_EQ(s.lines.size(), 11u);
  EXPECT_EQ(s.lines[0].lineNumber, 4);
  EXPECT_EQ(s.lines[0].when, ScriptLine::When::At);
  EXPECT_DOUBLE_EQ(s.lines[0].seconds, 0.5);
  const auto& key = std::get<script::KeyAction>(s.lines[0].action);
  EXPECT_EQ(key.key, Key::UpArrow);
  EXPECT_TRUE(key.down);
  EXPECT_EQ(s.lines[1].when, ScriptLine::When::After);
  EXPECT_FLOAT_EQ(std::get<script::TiltAction>(s.lines[1].action).x, 0.3f);
  const auto& touch = std::get<script::TouchAction>(s.lines[2].action);
  EXPECT_EQ(touch.phase, TouchPhase::Began);
  EXPECT_EQ(touch.position, (Vec2{400, 200}));
  // The line has neither "t" nor "after", so it gets When::Next: it follows the line before
  // without a time of its own.
  EXPECT_EQ(s.lines[3].when, ScriptLine::When::Next);
  EXPECT_FALSE(std::get<script::PointerAction>(s.lines[5].action).down);
  EXPECT_EQ(std::get<script::TapAction>(s.lines[6].action).name, "buycar");
  EXPECT_EQ(std::get<script::ButtonAction>(s.lines[7].action).name, "Race");
  EXPECT_EQ(s.lines[8].waitFor, ScriptLine::WaitFor::Scene);
  EXPECT_EQ(s.lines[8].waitName, "MainMenu");
  EXPECT_EQ(s.lines[9].waitType, "sound");
  EXPECT_EQ(s.lines[9].waitName, "PlaySlider");
  EXPECT_TRUE(std::holds_alternative<script::QuitAction>(s.lines[10].action));
  EXPECT_EQ(s.lines[10].lineNumber, 14);
}

// A drive's pedal and tilt lines are many; whatever way they are read, each must come out as the
// JSON reader makes it. The same line with its field names spelt with \u escapes goes the JSON
// reader's way, so the two must agree to the bit on every kind of number.
TEST(ScriptParseTest, DriveLinesReadTheSameAsTheJsonReaderReadsThem) {
  // Besides plain values these are hard cases for rounding: the largest finite double, denormals,
  // both signs of zero, and ties. 9007199254740993 is 2^53 + 1, halfway between two doubles, and
  // the long 1.000... value is exactly 1 + 2^-53, again halfway. A reader that rounds a little
  // differently shows up here.
  const char* const numbers[] = {"0.013",
                                 "9.99999975e-05",
                                 "-0.0774293169",
                                 "1e-7",
                                 "123456.789e-3",
                                 "0.1",
                                 "2.5E+1",
                                 "-0.0",
                                 "100.0",
                                 "100",
                                 "0",
                                 "-0",
                                 "1.7976931348623157e308",
                                 "4.9e-324",
                                 "0.30000000000000004",
                                 "9007199254740993.0",
                                 "1.00000000000000011102230246251565404236316680908203125",
                                 "2.4703282292062328e-324",
                                 "7E0"};
  // A field name as written, or with its first letter as a \u escape.
  const auto name = [](const char* field, bool escape) {
    if (!escape) return "\"" + std::string(field) + "\"";
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned char>(field[0]));
    return "\"" + std::string(hex) + (field + 1) + "\"";
  };
  // Compares representations, because == would accept -0.0 for 0.0.
  const auto bits = [](double d) { return std::bit_cast<std::uint64_t>(d); };
  for (const char* number : numbers)
    for (int form = 0; form < 5; ++form) {
      // The same number with its sign flipped, so that form 1 can pair a non-negative time with a
      // negative tilt.
      const std::string n = number, negated = number[0] == '-' ? n.substr(1) : "-" + n;
      const auto line = [&](bool escape) {
        const auto f = [&](const char* field) { return name(field, escape); };
        // Five layouts of a drive line: compact, with spaces round every token, tilt before time
        // with a tab, a key line in the usual order, and a key line with "down" first. Field order
        // and spacing must not change the result.
        switch (form) {
          case 0:
            return "{" + f("t") + ":" + n + "," + f("tilt") + ":" + n + "}";
          case 1:
            return "{ " + f("after") + " : " + n + " , " + f("tilt") + " : " + negated + " }";
          case 2:
            return "{" + f("tilt") + ":" + n + ",\t" + f("t") + ":" + n + "}";
          case 3:
            return "{" + f("t") + ":" + n + "," + f("key") + ":\"DownArrow\"," + f("down") + ":true}";
          default:
            return "{" + f("down") + ":false," + f("after") + ":" + n + "," + f("key") + ":\"UpArrow\"}";
        }
      };
      const std::string shape = line(false), slowShape = line(true);
      Script fast, slow;
      // Only a refusal of the plain spelling is caught here. It is acceptable just for numbers
      // written with a minus sign, and then the escaped spelling has to be refused as well.
      try {
        fast = parseScript(shape, "drive.jsonl");
      } catch (const ScriptError& e) {
        // A negative time is refused either way.
        EXPECT_EQ(n[0], '-') << e.what();
        EXPECT_THROW(parseScript(slowShape, "drive.jsonl"), ScriptError) << shape;
        continue;
      }
      // Outside the try on purpose: if the escaped line is refused after the plain one was
      // accepted, the exception escapes and fails the test.
      slow = parseScript(slowShape, "drive.jsonl");
      // ASSERT rather than EXPECT, because the code below indexes the first line of both scripts.
      ASSERT_EQ(fast.lines.size(), 1u) << shape;
      ASSERT_EQ(slow.lines.size(), 1u) << slowShape;
      const ScriptLine &a = fast.lines[0], &b = slow.lines[0];
      EXPECT_EQ(a.lineNumber, b.lineNumber);
      EXPECT_EQ(a.when, b.when) << shape;
      EXPECT_EQ(bits(a.seconds), bits(b.seconds)) << shape;
      // Both must hold the same kind of action before std::get is used on b, which would throw on
      // a mismatch.
      ASSERT_EQ(a.action.index(), b.action.index()) << shape;
      if (const auto* tilt = std::get_if<script::TiltAction>(&a.action)) {
        // Tilt is stored as a float, so its 32 bits are compared; this also catches a different
        // rounding on the way from the text to float.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(tilt->x),
                  std::bit_cast<std::uint32_t>(std::get<script::TiltAction>(b.action).x))
            << shape;
      }
      if (const auto* key = std::get_if<script::KeyAction>(&a.action)) {
        EXPECT_EQ(key->key, std::get<script::KeyAction>(b.action).key) << shape;
        EXPECT_EQ(key->down, std::get<script::KeyAction>(b.action).down) << shape;
      }
    }
}

// One refused line and a piece of text its message must contain. The text also makes the name of
// the test case, and gtest needs those to be unique, so give each row its own wording.
struct BadLine {
  const char* line;
  const char* mentions;
};

// Empty, but needed: TEST_P takes its parameter type from this class.
class ScriptParseErrorTest : public ::testing::TestWithParam<BadLine> {};

// The bad line is the third line of the file, after a good line and a comment.
TEST_P(ScriptParseErrorTest, NamesFileLineAndProblem) {
  // The comment line in front shows that skipped lines still count towards the reported line
  // number.
  const std::string text =
      std::string("{\"t\": 0, \"key\": \"UpArrow\", \"down\": true}\n# c\n") + GetParam().line + "\n";
  try {
    parseScript(text, "drive.jsonl");
    FAIL() << "accepted: " << GetParam().line;
  } catch (const ScriptError& e) {
    const std::string message = e.what();
    // rfind with start 0 can match only at the beginning, so this is a "starts with" check: the
    // place must open the message, not just occur in it.
    EXPECT_EQ(message.rfind("drive.jsonl:3: ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().mentions), std::string::npos) << message;
  }
}

// Columns count from 1. In {"t":0.5,"tilt":0.1}} the object closes at column 20 and the stray
// brace is column 21; in the row with .1 the bare point is column 17. The "moved" row is well
// formed by itself and is refused because no earlier line put touch 0 down, so the parser has to
// carry touch state from line to line.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptParseErrorTest,
    ::testing::Values(
        BadLine{"{\"t\": 1, \"key\": \"UpArrow\"", "malformed JSON"},
        BadLine{"[1, 2]", "expected a JSON object"}, BadLine{"{\"t\": 1}", "no action"},
        BadLine{"{\"t\": 1, \"jump\": true}", "unknown field \"jump\""},
        BadLine{"{\"t\": 1, \"key\": \"Enter\", \"down\": true}", "unknown key \"Enter\""},
        BadLine{"{\"t\": 1, \"key\": \"UpArrow\"}", "missing field \"down\""},
        BadLine{"{\"t\": 1, \"key\": \"UpArrow\", \"down\": 1}", "\"down\" must be true or false"},
        BadLine{"{\"t\": -1, \"key\": \"UpArrow\", \"down\": true}", "\"t\" must not be negative"},
        BadLine{"{\"t\": \"soon\", \"quit\": true}", "\"t\" must be a number"},
        BadLine{"{\"t\": 1, \"after\": 1, \"quit\": true}", "not both"},
        BadLine{"{\"tilt\": \"left\"}", "\"tilt\" must be a number"},
        BadLine{"{\"touch\": 0, \"phase\": \"pressed\", \"x\": 1, \"y\": 1}",
                "unknown touch phase \"pressed\""},
        BadLine{"{\"touch\": 0, \"phase\": \"began\", \"x\": 1}", "missing field \"y\""},
        BadLine{"{\"touch\": -1, \"phase\": \"began\", \"x\": 1, \"y\": 1}", "finger number"},
        BadLine{"{\"touch\": 0, \"phase\": \"moved\", \"x\": 1, \"y\": 1}", "touch 0 is not down"},
        BadLine{"{\"pointer\": \"down\"}", "missing field \"x\""},
        BadLine{"{\"pointer\": \"click\", \"x\": 1, \"y\": 1}", "\"pointer\" must be \"down\" or \"up\""},
        BadLine{"{\"tap\": \"\"}", "needs an object name"},
        BadLine{"{\"button\": \"Nitro\", \"down\": true}", "unknown button \"Nitro\""},
        BadLine{"{\"quit\": false}", "\"quit\" must be true"},
        BadLine{"{\"wait\": \"time\"}", "unknown wait \"time\""},
        BadLine{"{\"wait\": \"scene\"}", "missing field \"name\""},
        BadLine{"{\"wait\": \"event\", \"name\": \"PlaySlider\"}", "missing field \"type\""},
        BadLine{"{\"wait\": \"scene\", \"name\": \"MainMenu\", \"t\": 3}", "takes no \"t\""},
        BadLine{"{\"wait\": \"scene\", \"name\": \"MainMenu\", \"quit\": true}", "carries no action"},
        BadLine{"{\"tap\": \"play\", \"key\": \"UpArrow\", \"down\": true}", "one action per line"},
        BadLine{"{\"tap\": \"play\", \"down\": true}", "\"down\" does not belong"},
        // Lines shaped like a recorded drive's that the game still refuses.
        BadLine{"{\"t\":0.5,\"tilt\":1e999}", "malformed JSON: number overflow parsing '1e999'"},
        BadLine{"{\"t\":-0.5,\"tilt\":0.1}", "\"t\" must not be negative, got -0.5"},
        BadLine{"{\"t\":0.5,\"key\":\"Tab\",\"down\":false}", "unknown key \"Tab\""},
        BadLine{"{\"t\":0.5,\"tilt\":0.1,\"down\":true}", "\"down\" does not belong to a \"tilt\" line"},
        BadLine{"{\"t\":0.5,\"after\":0.5,\"tilt\":0.1}", "a line has \"t\" or \"after\", not both"},
        BadLine{"{\"t\":0.5,\"tilt\":0.1}}", "malformed JSON: column 21"},
        BadLine{"{\"t\":0.5,\"tilt\":.1}", "malformed JSON: column 17"},
        BadLine{"{\"t\":0.5,\"key\":\"UpArrow\",\"down\":\"yes\"}",
                "\"down\" must be true or false, got \"yes\""}),
    [](const auto& info) { return lrtest::caseName(info.param.mentions); });

// Each line is valid alone; the second is refused because finger 1 has not been lifted in between.
TEST(ScriptParseTest, TouchThatBeganTwiceIsRefused) {
  EXPECT_THROW(parseScript("{\"touch\": 1, \"phase\": \"began\", \"x\": 1, \"y\": 1}\n"
                           "{\"touch\": 1, \"phase\": \"began\", \"x\": 1, \"y\": 1}\n",
                           "f"),
               ScriptError);
}

// Lines made to break the parser: each is refused with its line, and the message stays short.
TEST(ScriptParseTest, HostileLinesAreRefusedWithTheirPlaceAndAShortMessage) {
  // Holds std::string where BadLine holds pointers, since these lines are built at run time and
  // some contain a NUL byte.
  struct Case {
    std::string line;
    std::string mentions;
  };
  // The nesting limit is 64. In the first case the 65th bracket is at column 65. In the second the
  // object is level one and the brackets start at column 17, so the 64th bracket, at column 80, is
  // level 65. The NUL cases pass an explicit length, because a string made from the bare literal
  // would end before the NUL; the second of them shows that a comment is checked too.
  const Case cases[] = {
      {std::string(100000, '[') + std::string(100000, ']'),
       "column 65: arrays and objects nested deeper than 64"},
      {"{\"t\": 1, \"tap\": " + std::string(70000, '[') + std::string(70000, ']') + "}", "column 80: arrays"},
      {std::string("{\"t\": 1, \"quit\": true}\0", 23), "column 23: a NUL byte"},
      {std::string("# a comment\0", 12), "column 12: a NUL byte"},
      {"{\"touch\": 0, \"phase\": \"began\", \"y\": 1, \"x\": \"" + std::string(1000000, 'x') + "\"}",
       "\"x\" must be a number, got \"xxx"},
      {"{\"key\": \"" + std::string(1000000, 'K') + "\", \"down\": true}", "unknown key \"KKKK"},
      {"{\"tilt\": \"" + std::string(1000000, 'L') + "\"}", "must be a number, got \"LLL"},
      {"{\"" + std::string(1000000, 'f') + "\": 1}", "(1000000 bytes)"},
      {"{\"t\": " + std::string(1000000, '9') + ", \"quit\": true}", "number overflow"},
  };
  for (const Case& c : cases) {
    try {
      parseScript("{\"t\": 0, \"quit\": true}\n" + c.line + "\n", "drive.jsonl");
      // ADD_FAILURE does not leave the test, so the remaining cases still run. The line is cut to
      // 80 bytes to keep the failure output readable.
      ADD_FAILURE() << "accepted: " << c.line.substr(0, 80);
    } catch (const ScriptError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("drive.jsonl:2: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
      // The longest of these lines hold about a million bytes, so a message that quoted its input
      // whole would fail here.
      EXPECT_LT(message.size(), 300u) << message;
    }
  }
}

TEST(ScriptParseTest, APathThatIsNotARegularFileIsRefused) {
  try {
    // The temporary folder exists and can be opened on some platforms, so the refusal has to come
    // from the kind of path, not from a missing file.
    loadScript(::testing::TempDir());
    FAIL() << "a folder read as a script";
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
  }
}

TEST(ScriptParseTest, UnreadableFileIsNamed) {
  try {
    loadScript("/no/such/dir/script.jsonl");
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("/no/such/dir/script.jsonl"), std::string::npos);
  }
}

// ---- running ----

class FakeTarget final : public ScriptTarget {
 public:
  std::int64_t frame = 0;  // time is frame / 60 s
  // The runner writes here through the reference from rawInput(), and the tests read the same
  // object.
  RawInput raw;
  std::map<std::string, bool> buttons;
  std::map<std::string, Vec2> onScreen;  // tappable objects
  // Only the presence of a name counts; tapPoint does not look at the bool.
  std::map<std::string, bool> offScreen;
  bool quitCalled = false;

  // Dividing the frame number anew each time avoids accumulated error. Frame 6 gives 6.0 / 60.0,
  // which is the same double as the literal 0.1, so a line due at 0.1 is due on frame 6 exactly.
  double unscaledTime() const override { return static_cast<double>(frame) / 60.0; }
  RawInput& rawInput() override { return raw; }
  void setButton(std::string_view name, bool down) override { buttons[std::string(name)] = down; }
  // Writes point only for an object on screen. A name that is in neither map is reported as no
  // object at all.
  TapResult tapPoint(const std::string& name, Vec2& point) override {
    if (auto it = onScreen.find(name); it != onScreen.end()) {
      point = it->second;
      return TapResult::Found;
    }
    return offScreen.count(name) ? TapResult::NotOnScreen : TapResult::NoObject;
  }
  void quit() override { quitCalled = true; }
  bool key(Key k) const { return raw.keys[static_cast<std::size_t>(k)]; }
};

// target must stay declared before runner: members are built in declaration order, and the runner
// is constructed with the target.
struct Harness {
  FakeTarget target;
  ScriptRunner runner;
  explicit Harness(const std::string& text) : runner(parseScript(text, "run.jsonl"), target) {}
  // Runs frames (one beforeFrame each) until `done` holds after one; returns that frame, or -1.
  template <class F>
  std::int64_t frameWhen(F done, std::int64_t limit = 1000) {
    // limit is an absolute frame number, not a count. A call with a condition that stays false and
    // a limit of 60 on a new harness runs frames 0 to 59 and leaves the clock at frame 60.
    while (target.frame < limit) {
      runner.beforeFrame();
      // The clock moves on before the condition is tested, so the next call resumes with the
      // following frame. If beforeFrame throws, the clock stays on the frame that failed.
      const std::int64_t frame = target.frame++;
      if (done()) return frame;
    }
    return -1;
  }
};

TEST(ScriptRunTest, AbsoluteTimeAndRelativeTime) {
  Harness h(
      "{\"t\": 0.5, \"key\": \"UpArrow\", \"down\": true}\n"
      "{\"after\": 0.25, \"key\": \"UpArrow\", \"down\": false}\n");
  // 0.5 s is frame 30. The release is due 0.25 s after that, at 0.75 s, which is frame 45.
  EXPECT_EQ(h.frameWhen([&] { return h.target.key(Key::UpArrow); }), 30);
  EXPECT_EQ(h.frameWhen([&] { return !h.target.key(Key::UpArrow); }), 45);
  EXPECT_TRUE(h.runner.finished());
}

TEST(ScriptRunTest, TimeAlreadyPastRunsAtOnceInOrder) {
  Harness h(
      "{\"t\": 1, \"key\": \"A\", \"down\": true}\n"
      "{\"t\": 0.2, \"key\": \"D\", \"down\": true}\n");
  // The second line's 0.2 s has long passed when the first runs at frame 60, so both take effect
  // in that frame; the order of lines wins over their times.
  EXPECT_EQ(h.frameWhen([&] { return h.target.key(Key::A); }), 60);
  EXPECT_TRUE(h.target.key(Key::D));
}

TEST(ScriptRunTest, AfterCountsFromWhenTheLineBeforeRan) {
  // The line before was due at 0.5 but held up by a wait until 1.0.
  Harness h(
      "{\"wait\": \"event\", \"type\": \"sound\"}\n"
      "{\"after\": 0.5, \"key\": \"G\", \"down\": true}\n");
  // Runs frames 0 to 59 with the wait unmet, so the event below arrives with the clock at 1.0 s
  // and the key is due at 1.5 s, frame 90.
  h.frameWhen([] { return false; }, 60);
  h.runner.eventRecorded("sound", "playCoinHit");  // at frame 60 = 1.0 s
  EXPECT_EQ(h.frameWhen([&] { return h.target.key(Key::G); }), 90);
}

TEST(ScriptRunTest, SceneWaitCountsOnlyLoadsAfterTheLineBefore) {
  Harness h(
      "{\"t\": 1, \"key\": \"A\", \"down\": true}\n"
      "{\"wait\": \"scene\", \"name\": \"MainMenu\"}\n"
      "{\"key\": \"D\", \"down\": true}\n");
  h.runner.sceneLoaded("MainMenu");  // before line 1 ran: does not count
  EXPECT_EQ(h.frameWhen([&] { return h.target.key(Key::A); }), 60);
  h.runner.sceneLoaded("highway");  // another scene
  // Runs frames 61 to 99. Had the early load of MainMenu or the load of the other scene counted, D
  // would be down by now.
  h.frameWhen([] { return false; }, 100);
  EXPECT_FALSE(h.target.key(Key::D));
  EXPECT_NE(h.runner.pendingDescription().find("run.jsonl:2: still waiting for scene \"MainMenu\""),
            std::string::npos);
  h.runner.sceneLoaded("MainMenu");
  EXPECT_EQ(h.frameWhen([&] { return h.target.key(Key::D); }), 100);
}

TEST(ScriptRunTest, EventWaitMatchesTypeAndName) {
  Harness h(
      "{\"wait\": \"event\", \"type\": \"sound\", \"name\": \"PlaySlider\"}\n"
      "{\"key\": \"P\", \"down\": true}\n");
  // Right type with the wrong name, then the right name with the wrong type: neither may end the
  // wait.
  h.runner.eventRecorded("sound", "playCoinHit");
  h.runner.eventRecorded("button", "PlaySlider");
  h.frameWhen([] { return false; }, 10);
  EXPECT_FALSE(h.target.key(Key::P));
  h.runner.eventRecorded("sound", "PlaySlider");
  EXPECT_EQ(h.frameWhen([&] { return h.target.key(Key::P); }), 10);
}

TEST(ScriptRunTest, SecondChangeOfOneInputInAFrameWaitsForTheNextFrame) {
  Harness h(
      "{\"t\": 1, \"key\": \"Space\", \"down\": true}\n"
      "{\"t\": 1, \"key\": \"Space\", \"down\": false}\n"
      "{\"t\": 1, \"key\": \"Escape\", \"down\": true}\n");
  // Press and release are due together, but in one frame they would cancel out and leave no press
  // to see. The release moves to frame 61, and Escape, though a different key, waits behind it.
  EXPECT_EQ(h.frameWhen([&] { return h.target.key(Key::Space); }), 60);
  EXPECT_FALSE(h.target.key(Key::Escape));  // lines stay in order
  EXPECT_EQ(h.frameWhen([&] { return !h.target.key(Key::Space); }), 61);
  EXPECT_TRUE(h.target.key(Key::Escape));
}

TEST(ScriptRunTest, TouchesAgeLikeADevicesAndDriveThePointer) {
  Harness h(
      "{\"t\": 0, \"touch\": 3, \"phase\": \"began\", \"x\": 400, \"y\": 200}\n"
      "{\"t\": 0.05, \"touch\": 3, \"phase\": \"moved\", \"x\": 420, \"y\": 190}\n"
      "{\"t\": 0.1, \"touch\": 3, \"phase\": \"ended\", \"x\": 420, \"y\": 190}\n");
  auto& raw = h.target.raw;
  h.runner.beforeFrame();
  ASSERT_EQ(raw.touches.size(), 1u);
  EXPECT_EQ(raw.touches[0].phase, TouchPhase::Began);
  EXPECT_TRUE(raw.mouseButtons[0]);
  EXPECT_EQ(raw.mousePosition, (Vec2{400, 200}));
  // One frame on with no new line for the finger: the runner itself turns Began into Stationary.
  ++h.target.frame;
  h.runner.beforeFrame();
  EXPECT_EQ(raw.touches[0].phase, TouchPhase::Stationary);
  h.target.frame = 3;  // 0.05 s
  h.runner.beforeFrame();
  EXPECT_EQ(raw.touches[0].phase, TouchPhase::Moved);
  // The move from (400, 200) to (420, 190) gives a delta of (20, -10).
  EXPECT_EQ(raw.touches[0].deltaPosition, (Vec2{20, -10}));
  EXPECT_EQ(raw.mousePosition, (Vec2{420, 190}));
  h.target.frame = 6;  // 0.1 s
  h.runner.beforeFrame();
  // An ended touch stays in the list for the frame in which it ends and is gone after the next
  // beforeFrame.
  ASSERT_EQ(raw.touches.size(), 1u);
  EXPECT_EQ(raw.touches[0].phase, TouchPhase::Ended);
  EXPECT_FALSE(raw.mouseButtons[0]);
  ++h.target.frame;
  h.runner.beforeFrame();
  EXPECT_TRUE(raw.touches.empty());
}

TEST(ScriptRunTest, TapPressesAtTheObjectAndReleasesOnTheNextFrame) {
  Harness h(
      "{\"t\": 0.5, \"tap\": \"buycar\"}\n"
      "{\"tap\": \"buycar\"}\n");
  // Has to be set before frame 30, when the runner asks the target where the object is.
  h.target.onScreen["buycar"] = {300, 500};
  EXPECT_EQ(h.frameWhen([&] { return h.target.raw.mouseButtons[0]; }), 30);
  EXPECT_EQ(h.target.raw.mousePosition, (Vec2{300, 500}));
  EXPECT_EQ(h.frameWhen([&] { return !h.target.raw.mouseButtons[0]; }), 31);
  // The second tap presses again only after a frame with the pointer up.
  EXPECT_EQ(h.frameWhen([&] { return h.target.raw.mouseButtons[0]; }), 32);
  EXPECT_EQ(h.frameWhen([&] { return !h.target.raw.mouseButtons[0]; }), 33);
  EXPECT_TRUE(h.runner.finished());
}

TEST(ScriptRunTest, TapOnAMissingObjectNamesFileAndLine) {
  Harness h(
      "{\"t\": 0, \"key\": \"A\", \"down\": true}\n{\"t\": 1, \"tap\": \"ghost\"}\n{\"t\": 2, \"tap\": "
      "\"hidden\"}\n");
  h.target.offScreen["hidden"] = true;
  try {
    h.frameWhen([] { return false; }, 100);
    FAIL();
  } catch (const ScriptRuntimeError& e) {
    // The tap is due at 1 s, and the throw leaves frameWhen before it advances the clock, so the
    // frame is still 60.
    EXPECT_EQ(h.target.frame, 60);
    EXPECT_NE(std::string(e.what()).find("run.jsonl:2: tap \"ghost\""), std::string::npos) << e.what();
  }
}

TEST(ScriptRunTest, MessagesPrintTimesAndNamesShort) {
  Harness late("{\"t\": 1e308, \"quit\": true}\n");
  late.frameWhen([] { return false; }, 10);
  // The time is printed in exponent form; written out in full it would take 309 digits.
  EXPECT_EQ(late.runner.pendingDescription(), "run.jsonl:1: not reached (due at 1e+308 s)");

  // With no time given, the tap is tried on the first frame. The error gives the length of the
  // name in place of its ten million bytes.
  Harness tap("{\"tap\": \"" + std::string(10'000'000, 'n') + "\"}\n");
  try {
    tap.frameWhen([] { return false; }, 10);
    FAIL();
  } catch (const ScriptRuntimeError& e) {
    EXPECT_LT(std::string(e.what()).size(), 200u);
    EXPECT_NE(std::string(e.what()).find("(10000000 bytes)\": no active object"), std::string::npos);
  }
}

TEST(ScriptRunTest, ButtonsTiltAndQuit) {
  Harness h(
      "{\"t\": 0.1, \"button\": \"Brake\", \"down\": true}\n"
      "{\"tilt\": -0.4}\n"
      "{\"t\": 0.2, \"quit\": true}\n"
      "{\"t\": 0.3, \"key\": \"Q\", \"down\": true}\n");
  EXPECT_EQ(h.frameWhen([&] { return h.target.buttons["Brake"]; }), 6);
  // The tilt line has no time, so it ran in frame 6 together with the brake before it.
  EXPECT_FLOAT_EQ(h.target.raw.acceleration.x, -0.4f);
  EXPECT_EQ(h.frameWhen([&] { return h.target.quitCalled; }), 12);
  // Goes well past 0.3 s, frame 18, where Q would have been pressed.
  h.frameWhen([] { return false; }, 60);
  EXPECT_FALSE(h.target.key(Key::Q));  // nothing runs after quit
}

}  // namespace
}  // namespace lr
