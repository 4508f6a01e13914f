/*
 * Pins the easing curves to figures worked out by hand, then checks what is built on them: blends
 * of floats, vectors, colours and rotations, a fade envelope and a repeating wave. The Ease
 * results match CalculateTime's progress applied from start to end, and the Wave results match
 * folded time, easing and fade combined. Ends that must be hit to the bit use exact comparison.
 * The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/math/Easing.h"

using Platform::Color;
using Platform::Quaternion;
using Platform::Vector3;
using E = Easing::EaseType;
using F = Easing::FadeType;

// The four EaseOutBounce times fall one in each of the curve's four arcs, so a wrong constant in
// one arc shows up. The other bounces follow by mirroring: EaseInBounce at 0.5 is 1 - 0.765625 =
// 0.234375, and EaseInOutBounce at 0.25 is half of that.
TEST(Easing, ValuesFromThePublishedEquations) {
    // Worked by hand from Penner's equations (start 0, change 1, duration 1), not printed by the code.
    struct Case {
        E type;
        float t;
        float expected;
    } cases[] = {
        {E::Linear, 0.3f, 0.3f},
        {E::EaseIn, 0.5f, 0.25f},
        {E::EaseOut, 0.5f, 0.75f},
        {E::EaseInOut, 0.25f, 0.125f},
        {E::EaseInOut, 0.75f, 0.875f},
        {E::EaseInSine, 0.5f, 0.29289322f},   // 1 - cos(pi / 4)
        {E::EaseOutSine, 0.5f, 0.70710678f},
        {E::EaseInOutSine, 0.25f, 0.14644661f},
        {E::EaseInExpo, 0.5f, 0.03125f},      // 2^-5
        {E::EaseOutExpo, 0.5f, 0.96875f},
        {E::EaseInOutExpo, 0.25f, 0.015625f},  // 0.5 * 2^-5
        {E::EaseInCircle, 0.5f, 0.13397460f},  // 1 - sqrt(0.75)
        {E::EaseOutCircle, 0.5f, 0.86602540f},
        {E::EaseInOutCircle, 0.25f, 0.066987298f},
        {E::EaseInElastic, 0.5f, -0.015625f},  // -(2^-5 sin(pi / 6 - 4 pi))
        {E::EaseOutElastic, 0.5f, 1.015625f},  // 2^-5 sin(5 pi / 6 + 2 pi) + 1
        {E::EaseInOutElastic, 0.25f, 0.011969440f},
        {E::EaseInBack, 0.5f, -0.0876975f},
        {E::EaseOutBack, 0.5f, 1.0876975f},
        {E::EaseInOutBack, 0.25f, -0.099681838f},
        {E::EaseOutBounce, 0.5f, 0.765625f},
        {E::EaseOutBounce, 0.2f, 0.3025f},
        {E::EaseOutBounce, 0.8f, 0.94f},
        {E::EaseOutBounce, 0.95f, 0.98453125f},
        {E::EaseInBounce, 0.5f, 0.234375f},
        {E::EaseInOutBounce, 0.25f, 0.1171875f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Easing::CalculateTime(c.type, c.t, 1.0f), c.expected, 2e-6f) << static_cast<int>(c.type);
        // The same curve over 4 s.
        EXPECT_NEAR(Easing::CalculateTime(c.type, c.t * 4.0f, 4.0f), c.expected, 2e-5f) << static_cast<int>(c.type);
    }
    // Called directly, the bounce functions also divide by the duration: 1 s of 2 s is the table's
    // 0.5.
    EXPECT_FLOAT_EQ(Easing::EaseOutBounce(1.0f, 2.0f), 0.765625f);
    EXPECT_FLOAT_EQ(Easing::EaseInBounce(1.0f, 2.0f), 0.234375f);
}

TEST(Easing, ExactEnds) {
    for (float d : {1.0f, 2.0f, 0.3f}) {
        // At time 0 the bare elastic formula leaves 2^-10 * sin(5 pi / 6), about 0.0005 in size,
        // so an exact 0 needs the end handled apart from the formula.
        EXPECT_EQ(Easing::CalculateTime(E::EaseInElastic, 0.0f, d), 0.0f);
        EXPECT_EQ(Easing::CalculateTime(E::EaseInElastic, d, d), 1.0f);
        EXPECT_EQ(Easing::CalculateTime(E::EaseOutElastic, 0.0f, d), 0.0f);
        EXPECT_EQ(Easing::CalculateTime(E::EaseOutElastic, d, d), 1.0f);
        EXPECT_EQ(Easing::CalculateTime(E::EaseInOutElastic, 0.0f, d), 0.0f);
        EXPECT_EQ(Easing::CalculateTime(E::EaseInOutElastic, d, d), 1.0f);
        EXPECT_EQ(Easing::CalculateTime(E::EaseInOutExpo, 0.0f, d), 0.0f);
        EXPECT_EQ(Easing::CalculateTime(E::EaseInOutExpo, d * 0.5f, d), 0.5f);
        EXPECT_EQ(Easing::CalculateTime(E::EaseInOutExpo, d, d), 1.0f);
        EXPECT_EQ(Easing::CalculateTime(E::EaseInExpo, 0.0f, d), 0.0f);
        EXPECT_EQ(Easing::CalculateTime(E::EaseOutExpo, d, d), 1.0f);
        EXPECT_EQ(Easing::CalculateTime(E::EaseInOutBounce, d * 0.5f, d), 0.5f);
        EXPECT_EQ(Easing::EaseOutBounce(0.0f, d), 0.0f);
        EXPECT_NEAR(Easing::EaseOutBounce(d, d), 1.0f, 1e-6f);
    }
    // "Approximately" has a floor of 8 denormals: a tiny but normal time is not 0.
    EXPECT_NE(Easing::CalculateTime(E::EaseInExpo, 1e-30f, 1.0f), 0.0f);
    // The smallest positive float is inside that floor and counts as the start, while 1e-30 goes
    // through the exponential and gives about 2^-10.
    EXPECT_EQ(Easing::CalculateTime(E::EaseInExpo, std::numeric_limits<float>::denorm_min(), 1.0f), 0.0f);
}

TEST(Easing, NoClampingAndUnknownTypesAreLinear) {
    EXPECT_FLOAT_EQ(Easing::CalculateTime(static_cast<E>(22), 0.3f, 1.0f), 0.3f);
    EXPECT_FLOAT_EQ(Easing::CalculateTime(static_cast<E>(-1), 0.3f, 1.0f), 0.3f);
    EXPECT_FLOAT_EQ(Easing::CalculateTime(static_cast<E>(22), 3.0f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(Easing::CalculateTime(E::EaseIn, 2.0f, 1.0f), 4.0f);
    // Time 4 of 2 is progress 2, squared to 4, so the result is 1 + (3 - 1) * 4 = 9: the last
    // argument is the end value, not the change.
    EXPECT_FLOAT_EQ(Easing::Ease(E::EaseIn, 4.0f, 2.0f, 1.0f, 3.0f), 9.0f);
    // The float and vector forms keep EaseOutBack's overshoot; colour and rotation clamp it.
    EXPECT_NEAR(Easing::Ease(E::EaseOutBack, 0.5f, 1.0f, 0.0f, 10.0f), 10.876975f, 1e-4f);
    const Vector3 v = Easing::Ease(E::EaseOutBack, 0.5f, 1.0f, Vector3(0, 0, 0), Vector3(10, 0, -10));
    EXPECT_NEAR(v.x, 10.876975f, 1e-4f);
    EXPECT_NEAR(v.z, -10.876975f, 1e-4f);
    const Color c = Easing::Ease(E::EaseOutBack, 0.5f, 1.0f, Color::Black(), Color::White());
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.a, 1.0f);
    const Color half = Easing::Ease(E::Linear, 0.5f, 1.0f, Color::Black(), Color::White());
    EXPECT_FLOAT_EQ(half.g, 0.5f);
    const Quaternion end = Quaternion::AngleAxis(90, Vector3::Up());
    // Without the clamp the rotation would pass the target by about 0.0877 * 90 = 7.9 degrees, far
    // outside this tolerance.
    EXPECT_LT(Quaternion::Angle(Easing::Ease(E::EaseOutBack, 0.5f, 1.0f, Quaternion::Identity(), end), end), 1e-2f);
    EXPECT_LT(Quaternion::Angle(Easing::Ease(E::Linear, 0.5f, 1.0f, Quaternion::Identity(), end),
                                Quaternion::AngleAxis(45, Vector3::Up())),
              1e-2f);
}

TEST(Easing, FadeMultiplier) {
    EXPECT_FLOAT_EQ(Easing::FadeMultiplier(F::In, 1.0f, 4.0f), 0.25f);
    EXPECT_FLOAT_EQ(Easing::FadeMultiplier(F::Out, 1.0f, 4.0f), 0.75f);
    // InOut rises to 1 at the middle and falls back, at twice the slope of In: 1 of 4 gives 0.5
    // and 2 of 4 gives 1.
    EXPECT_FLOAT_EQ(Easing::FadeMultiplier(F::InOut, 1.0f, 4.0f), 0.5f);
    EXPECT_FLOAT_EQ(Easing::FadeMultiplier(F::InOut, 2.0f, 4.0f), 1.0f);
    EXPECT_FLOAT_EQ(Easing::FadeMultiplier(F::InOut, 3.0f, 4.0f), 0.5f);
    EXPECT_FLOAT_EQ(Easing::FadeMultiplier(F::None, 3.0f, 4.0f), 1.0f);
    EXPECT_FLOAT_EQ(Easing::FadeMultiplier(static_cast<F>(7), 3.0f, 4.0f), 1.0f);
}

TEST(Easing, Wave) {
    // 2 cycles over 4 s from 2 to 6.
    struct Case {
        float t, none, inOut;
    } cases[] = {
        {0.0f, 2.0f, 2.0f}, {0.5f, 4.0f, 2.5f}, {1.0f, 6.0f, 4.0f}, {2.0f, 2.0f, 2.0f},
        {3.0f, 6.0f, 4.0f}, {4.0f, 2.0f, 2.0f},  // 4 s folds to 0
    };
    for (const auto& c : cases) {
        // Two cycles in 4 s make 1 s up and 1 s down, so 0.5 s is halfway up: 2 + 4 * 0.5 = 4.
        EXPECT_FLOAT_EQ(Easing::Wave(E::Linear, c.t, 4.0f, 2.0f, 6.0f, 2, F::None), c.none) << c.t;
        // The fade spans the whole 4 s and scales the distance from start, not the value: at 0.5 s
        // it is 0.25, giving 2 + 2 * 0.25 = 2.5.
        EXPECT_FLOAT_EQ(Easing::Wave(E::Linear, c.t, 4.0f, 2.0f, 6.0f, 2, F::InOut), c.inOut) << c.t;
    }
    const Vector3 v = Easing::Wave(E::Linear, 1.0f, 4.0f, Vector3(0, 0, 0), Vector3(1, 2, 3), 2, F::None);
    EXPECT_EQ(v, Vector3(1, 2, 3));
    EXPECT_EQ(Easing::Wave(E::Linear, 1.0f, 4.0f, Color::Black(), Color::White(), 2, F::None), Color::White());

    // Nothing to wave over: start, and the time reduction cannot hang.
    EXPECT_EQ(Easing::Wave(E::Linear, 1.0f, 0.0f, 2.0f, 6.0f, 2, F::None), 2.0f);
    EXPECT_EQ(Easing::Wave(E::Linear, 1.0f, 4.0f, 2.0f, 6.0f, 0, F::None), 2.0f);
    EXPECT_EQ(Easing::Wave(E::Linear, 1.0f, 4.0f, 2.0f, 6.0f, -3, F::None), 2.0f);
    EXPECT_EQ(Easing::Wave(E::Linear, std::nanf(""), 4.0f, 2.0f, 6.0f, 2, F::None), 2.0f);
    EXPECT_EQ(Easing::Wave(E::Linear, std::numeric_limits<float>::infinity(), 4.0f, 2.0f, 6.0f, 2, F::None), 2.0f);
    EXPECT_EQ(Easing::Wave(E::Linear, 1.0f, -4.0f, Vector3(1, 1, 1), Vector3(2, 2, 2), 2, F::None), Vector3(1, 1, 1));
    // A long time reduces in one step.
    EXPECT_FLOAT_EQ(Easing::Wave(E::Linear, 1e6f + 1.0f, 4.0f, 2.0f, 6.0f, 2, F::None), 6.0f);

    float t = 3.0f, d = 4.0f;
    // Both arguments are changed in place: d becomes one half-wave, 4 / (2 * 2) = 1, and t = 3
    // folds to 1, the top of the second wave.
    Easing::WaveTransformTime(t, d, 2, F::None);
    EXPECT_FLOAT_EQ(t, 1.0f);
    EXPECT_FLOAT_EQ(d, 1.0f);
    t = 1.0f;
    d = 0.0f;
    // With no duration both values stay as they were, so d can still be 0 after the call and a
    // caller must check it before dividing.
    Easing::WaveTransformTime(t, d, 2, F::InOut);
    EXPECT_EQ(t, 1.0f);
    EXPECT_EQ(d, 0.0f);
}
