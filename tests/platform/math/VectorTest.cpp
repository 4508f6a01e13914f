/*
 * Pins down the numeric rules of the math types: how close two floats must be to count as equal,
 * what indexers do outside their range, how vectors print and which way the axes turn. Each test
 * builds its own values and shares no state with the others. EXPECT_EQ on whole vectors goes
 * through their approximate operator==, while on single floats it is exact.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "platform/math/Math.h"

using namespace Platform;

TEST(MathApproximately, FloorIsEightDenormals) {
    // Near zero the tolerance is 8 of these steps, so 7 pass and 8 fail. At 1e6 the relative part
    // rules and allows about 1, so a gap of 0.5 passes.
    const float dmin = std::numeric_limits<float>::denorm_min();
    struct Case {
        float a, b;
        bool equal;
    } cases[] = {
        {1.0f, 1.0f, true},
        {1.0f, 1.0f + 1e-7f, true},      // within 1e-6 relative
        {1.0f, 1.00001f, false},
        {1e6f, 1e6f + 0.5f, true},
        {0.0f, 0.0f, true},
        {0.0f, 7.0f * dmin, true},
        {0.0f, 8.0f * dmin, false},      // the floor is strict
        {0.0f, std::numeric_limits<float>::min(), false},
        {0.0f, std::numeric_limits<float>::epsilon(), false},
        {-2.0f, 2.0f, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

TEST(MathVector, IndexersThrowOutsideRange) {
    Vector3 v(1, 2, 3);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[2], 3.0f);
    v[1] = 5.0f;
    EXPECT_EQ(v.y, 5.0f);
    EXPECT_THROW((void)v[3], std::out_of_range);
    EXPECT_THROW((void)v[-1], std::out_of_range);
    const Vector2 v2(1, 2);
    EXPECT_THROW((void)v2[2], std::out_of_range);
    Vector4 v4(1, 2, 3, 4);
    EXPECT_EQ(v4[3], 4.0f);
    EXPECT_THROW((void)v4[4], std::out_of_range);
}

TEST(MathVector, DefaultTextFormIsTwoDecimalsInvariant) {
    EXPECT_EQ(Vector3(1, 0, 0).ToString(), "(1.00, 0.00, 0.00)");
    // -0.001 rounds to zero and must lose its sign. The 0.125 below is an exact tie in binary and
    // goes to the even digit, 0.12.
    EXPECT_EQ(Vector3(-0.001f, 1.004f, -2.5f).ToString(), "(0.00, 1.00, -2.50)");
    EXPECT_EQ(Vector2(0.125f, 3).ToString(), "(0.12, 3.00)");
    EXPECT_EQ(Vector4(1, 2, 3, 4).ToString(), "(1.00, 2.00, 3.00, 4.00)");
    EXPECT_EQ(Vector3(1, 2, 3).ToString(1), "(1.0, 2.0, 3.0)");
}

TEST(MathVector, LeftHandedAxesAndHelpers) {
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Right(), Vector3::Forward()), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Right(), Vector3::Left()), 180.0f);
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
    // Right cross Back is (0, 1, 0), which points along the given axis, so the angle is positive.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Right(), Vector3::Back(), Vector3::Up()), 90.0f);
    EXPECT_EQ(Vector3(0, 0, 0).Normalized(), Vector3::Zero());
    EXPECT_FLOAT_EQ(Vector3(3, 4, 0).Normalized().Magnitude(), 1.0f);
    // The axis need not have unit length: dot 6 over squared length 4 is 1.5, and 1.5 times (0, 2,
    // 0) is (0, 3, 0).
    EXPECT_EQ(Vector3::Project(Vector3(2, 3, 4), Vector3(0, 2, 0)), Vector3(0, 3, 0));
    EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(2, 3, 4), Vector3::Up()), Vector3(2, 0, 4));
    EXPECT_EQ(Vector3::Lerp(Vector3::Zero(), Vector3(10, 0, 0), 2.0f), Vector3(10, 0, 0));
    EXPECT_EQ(Vector3::LerpUnclamped(Vector3::Zero(), Vector3(10, 0, 0), 2.0f), Vector3(20, 0, 0));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::Zero(), Vector3(10, 0, 0), 3.0f), Vector3(3, 0, 0));
    // Equality is approximate (distance below 1e-5).
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.0001f));
}
