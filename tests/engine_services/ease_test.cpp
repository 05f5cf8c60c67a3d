/*
 * Checks the easing curves from three sides: exact end values for every curve in the list, known
 * values in between, and mirror symmetry for the in-out curves. The middle values come from a
 * table whose rows also supply the test names.
 */
#include <gtest/gtest.h>

#include "platform/tween.h"
#include "tests/support/case_names.h"

using lr::Ease;
using lr::ease;

namespace {

const Ease kAllCurves[] = {Ease::Linear, Ease::InOutCubic, Ease::InOutBounce, Ease::InOutBack, Ease::OutQuad};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
  for (Ease curve : kAllCurves) {
    SCOPED_TRACE(static_cast<int>(curve));
    // Compared without a tolerance, so a curve that only comes close to its end values fails here.
    EXPECT_EQ(ease(curve, 0.0f), 0.0f);
    EXPECT_EQ(ease(curve, 1.0f), 1.0f);
    // Times outside 0..1 are held at the ends.
    EXPECT_EQ(ease(curve, -0.5f), 0.0f);
    EXPECT_EQ(ease(curve, 1.5f), 1.0f);
  }
}

struct MidCase {
  Ease curve;
  float t;
  float expected;
};

const char* curveName(Ease curve) {
  switch (curve) {
    case Ease::Linear:
      return "Linear";
    case Ease::InOutCubic:
      return "InOutCubic";
    case Ease::InOutBounce:
      return "InOutBounce";
    case Ease::InOutBack:
      return "InOutBack";
    case Ease::OutQuad:
      return "OutQuad";
  }
  // Reached only by a value outside the cases above; it also gives the function a return on every
  // path.
  return "Other";
}

class EaseMidValue : public ::testing::TestWithParam<MidCase> {};

TEST_P(EaseMidValue, MatchesTheStandardCurve) {
  const MidCase& c = GetParam();
  EXPECT_NEAR(ease(c.curve, c.t), c.expected, 1e-5f);
}

// The upper half of InOutCubic mirrors the lower: at 0.75 it is 1 - 4 * 0.25^3 = 0.9375. OutQuad
// is 1 - (1 - t)^2, so 0.25 gives 1 - 0.5625 = 0.4375.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseMidValue,
    ::testing::Values(MidCase{Ease::Linear, 0.3f, 0.3f}, MidCase{Ease::InOutCubic, 0.25f, 0.0625f},  // 4 t^3
                      MidCase{Ease::InOutCubic, 0.75f, 0.9375f},
                      MidCase{Ease::InOutBounce, 0.25f, 0.1171875f}, MidCase{Ease::InOutBounce, 0.5f, 0.5f},
                      MidCase{Ease::InOutBack, 0.25f, -0.0996818f},  // dips below the start
                      MidCase{Ease::InOutBack, 0.75f, 1.0996818f},   // and overshoots the end
                      MidCase{Ease::OutQuad, 0.5f, 0.75f}, MidCase{Ease::OutQuad, 0.25f, 0.4375f}),
    [](const auto& info) { return lrtest::caseName(curveName(info.param.curve), info.param.t); });

// OutQuad is left out because it has no such symmetry: 0.4375 at 0.25 and 0.9375 at 0.75 do not
// add up to 1.
TEST(Ease, InOutCurvesAreSymmetricAboutTheMiddle) {
  for (Ease curve : {Ease::InOutCubic, Ease::InOutBounce, Ease::InOutBack}) {
    for (int i = 0; i <= 20; ++i) {
      const float t = static_cast<float>(i) / 20;
      EXPECT_NEAR(ease(curve, 1 - t), 1 - ease(curve, t), 1e-5f) << static_cast<int>(curve) << " at " << t;
    }
  }
}

}  // namespace
