/*
 * Compares two implementations of the easing curves and checks a float curve made of keyframes.
 * Easing is sampled at the same times in both, and the results must be the same float; the cubic
 * curves are not in that table and are checked against worked values. The float curve keeps its
 * keys in time order, blends between neighbours by their tangents and holds the end values outside
 * them. It is also looked up and compared through the type registry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/math/Easing.h"
#include "platform/assets/Resources.h"
#include "platform/math/Ease.h"
#include "platform/math/FloatCurve.h"
#include "platform/reflection/Value.h"

using namespace Platform;

namespace {

TEST(Ease_, CurvesEqualTheLibrarysEasing) {
    const std::pair<Easing::EaseType, Ease> pairs[] = {
        {Easing::EaseType::Linear, Ease::Linear},           {Easing::EaseType::EaseIn, Ease::InQuad},
        {Easing::EaseType::EaseOut, Ease::OutQuad},         {Easing::EaseType::EaseInOut, Ease::InOutQuad},
        {Easing::EaseType::EaseInSine, Ease::InSine},       {Easing::EaseType::EaseOutSine, Ease::OutSine},
        {Easing::EaseType::EaseInOutSine, Ease::InOutSine}, {Easing::EaseType::EaseInExpo, Ease::InExpo},
        {Easing::EaseType::EaseOutExpo, Ease::OutExpo},     {Easing::EaseType::EaseInOutExpo, Ease::InOutExpo},
        {Easing::EaseType::EaseInCircle, Ease::InCirc},     {Easing::EaseType::EaseOutCircle, Ease::OutCirc},
        {Easing::EaseType::EaseInOutCircle, Ease::InOutCirc}, {Easing::EaseType::EaseInElastic, Ease::InElastic},
        {Easing::EaseType::EaseOutElastic, Ease::OutElastic}, {Easing::EaseType::EaseInOutElastic, Ease::InOutElastic},
        {Easing::EaseType::EaseInBack, Ease::InBack},       {Easing::EaseType::EaseOutBack, Ease::OutBack},
        {Easing::EaseType::EaseInOutBack, Ease::InOutBack}, {Easing::EaseType::EaseInBounce, Ease::InBounce},
        {Easing::EaseType::EaseOutBounce, Ease::OutBounce}, {Easing::EaseType::EaseInOutBounce, Ease::InOutBounce},
    };
    for (auto [library, platform] : pairs) {
        // A step of 0.125 is exact in binary, so the loop reaches 2.0 itself and the end of the
        // curve is sampled too.
        for (float t = 0.0f; t <= 2.0f; t += 0.125f) {
            const float a = Easing::CalculateTime(library, t, 2.0f);
            const float b = EaseTime(platform, t, 2.0f);
            // NaN is not equal to itself, so two NaN results have to be accepted separately.
            EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << static_cast<int>(library) << " at " << t;
        }
    }
}

TEST(Ease_, EveryCurveRunsFromZeroToOneAndCubicsAreCubic) {
    // This counts on the enumerators being consecutive from Linear to InOutBounce; a curve placed
    // after the last one is not covered.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(EaseTime(static_cast<Ease>(e), 0.0f, 1.0f), 0.0f, 1e-5f) << e;
        EXPECT_NEAR(EaseTime(static_cast<Ease>(e), 1.0f, 1.0f), 1.0f, 1e-5f) << e;
    }
    EXPECT_FLOAT_EQ(EaseTime(Ease::InCubic, 0.5f, 1.0f), 0.125f);
    EXPECT_FLOAT_EQ(EaseTime(Ease::OutCubic, 0.5f, 1.0f), 0.875f);
    // The first half is 4t^3, so 4 * 0.015625 = 0.0625. The second half mirrors it: 1 - 4 * 0.25^3
    // = 0.9375.
    EXPECT_FLOAT_EQ(EaseTime(Ease::InOutCubic, 0.25f, 1.0f), 0.0625f);
    EXPECT_FLOAT_EQ(EaseTime(Ease::InOutCubic, 0.75f, 1.0f), 0.9375f);
}

TEST(FloatCurve_, HermiteBetweenKeysClampedOutsideZeroWhenEmpty) {
    EXPECT_EQ(FloatCurve().Evaluate(3.0f), 0.0f);
    const FloatCurve line = FloatCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(line.Evaluate(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(5.0f), 4.0f);
    // Flat tangents: smoothstep.
    FloatCurve smooth({Keyframe{1, 10, 0, 0}, Keyframe{0, 0, 0, 0}});  // out of order: sorted
    // 3t^2 - 2t^3 at 0.25 is 0.15625, which over a rise of 10 gives 1.5625.
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 10.0f * (3 * 0.0625f - 2 * 0.015625f));
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 5.0f);
    // An infinite tangent steps.
    const float inf = std::numeric_limits<float>::infinity();
    // The value 1 holds up to the second key and jumps to 2 at time 1 itself. The cubic formula
    // cannot serve here, as an infinite tangent leaves it without a finite result.
    FloatCurve step({Keyframe{0, 1, 0, inf}, Keyframe{1, 2, inf, 0}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 2.0f);
    // Keys added stay in order; one at an existing time replaces it.
    FloatCurve c;
    c.AddKey(2, 20);
    c.AddKey(0, 0);
    c.AddKey(1, 5);
    // AddKey returns the key's index in time order. The length stays 3, because 10 takes the place
    // of 5.
    EXPECT_EQ(c.AddKey(1, 10), 1);
    ASSERT_EQ(c.Length(), 3);
    EXPECT_EQ(c.Keys()[1].value, 10.0f);
    EXPECT_EQ(c.EndTime(), 2.0f);
}

TEST(FloatCurve_, IsARegisteredRecordWithCompactKeys) {
    const TypeInfo& type = Registry::TypeOf<FloatCurve>();
    EXPECT_TRUE(type.IsRecord());
    ASSERT_NE(type.FindField("keys"), nullptr);
    EXPECT_TRUE(Registry::TypeOf<Keyframe>().IsCompact());
    FloatCurve a = FloatCurve::Linear(0, 1, 1, 2), b;
    // Equal gets plain addresses and relies on the TypeInfo to compare what they point to, so both
    // must point to a FloatCurve.
    EXPECT_FALSE(Registry::Equal(type, &a, &b));
    b = a;
    EXPECT_TRUE(Registry::Equal(type, &a, &b));
}

}  // namespace
