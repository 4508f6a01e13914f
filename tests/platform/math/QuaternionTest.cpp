/*
 * Checks quaternion rotations by what they do to the axis vectors and against products of simpler
 * rotations. Angles are in degrees, and a product applies its right factor first. Euler builds a
 * rotation from x, y and z turns and EulerAngles takes it apart again; several sets of angles can
 * describe one rotation, so the tests compare rotations as well as angles. A quaternion and its
 * negative stand for the same turn, which interpolation has to allow for to go the shorter way.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"
#include "support/MathExpect.h"

using Testing::ExpectSameRotation;
using Testing::ExpectVecNear;

using namespace Platform;


TEST(MathQuaternion, AngleAxisTurnsClockwiseLookingAlongTheAxis) {
    ExpectVecNear(Quaternion::AngleAxis(90, Vector3::Up()) * Vector3::Right(), Vector3::Back());
    ExpectVecNear(Quaternion::AngleAxis(90, Vector3::Right()) * Vector3::Forward(), Vector3::Down());
    ExpectVecNear(Quaternion::AngleAxis(90, Vector3::Forward()) * Vector3::Up(), Vector3::Left());
    // A zero axis gives no direction to turn about, so the 30 degrees are dropped.
    ExpectSameRotation(Quaternion::AngleAxis(30, Vector3::Zero()), Quaternion::Identity());
    float deg;
    Vector3 axis;
    Quaternion::AngleAxis(70, Vector3(0, 2, 0)).ToAngleAxis(deg, axis);
    EXPECT_NEAR(deg, 70.0f, 1e-3f);
    ExpectVecNear(axis, Vector3::Up());
}

TEST(MathQuaternion, EulerIsAppliedAboutZThenXThenY) {
    const Vector3 table[] = {{10, 20, 30}, {-45, 120, 80}, {89, -170, 5}, {0, 0, 90}, {90, 30, 0}, {200, 10, 10}};
    for (const auto& e : table) {
        Quaternion expected = Quaternion::AngleAxis(e.y, Vector3::Up()) * Quaternion::AngleAxis(e.x, Vector3::Right()) *
                              Quaternion::AngleAxis(e.z, Vector3::Forward());
        ExpectSameRotation(Quaternion::Euler(e), expected);
    }
    // The order matters: X then Y sends Right to Back; Y then X would send it to Up.
    ExpectVecNear(Quaternion::Euler(90, 90, 0) * Vector3::Right(), Vector3::Back());
    ExpectVecNear(Quaternion::Euler(0, 90, 90) * Vector3::Right(), Vector3::Up());
}

TEST(MathQuaternion, EulerAnglesRoundTripIntoZeroTo360) {
    // Angles wrap into the range, so -30 becomes 330. A turn of 100 about x equals 80 about x with
    // y and z both at 180, which keeps x within 90 of level. At x = 90 the y and z turns share one
    // line, so the split between them is free and z is set to 0.
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, 200, -10}, {330, 200, 350}},
        {{100, 0, 0}, {80, 180, 180}},   // x beyond 90 comes back through the other branch
        {{10, 370, 720}, {10, 10, 0}},
        {{90, 30, 0}, {90, 30, 0}},      // gimbal lock: z is 0
        {{-90, 0, 0}, {270, 0, 0}},
    };
    for (const auto& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).EulerAngles();
        ExpectVecNear(e, c.out, 2e-3f);
        EXPECT_GE(e.x, 0.0f);
        // The strict bound matters for tiny negative angles: in float, -1e-6 + 360 rounds to
        // exactly 360, which is outside the range.
        EXPECT_LT(e.x, 360.0f);
        EXPECT_LT(e.y, 360.0f);
        EXPECT_LT(e.z, 360.0f);
        ExpectSameRotation(Quaternion::Euler(e), Quaternion::Euler(c.in));
    }
    // Gimbal lock with a z turn still gives the same rotation.
    Quaternion q = Quaternion::Euler(90, 30, 20);
    ExpectSameRotation(Quaternion::Euler(q.EulerAngles()), q);
}

TEST(MathQuaternion, LookRotation) {
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Forward()), Quaternion::Identity());
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Right()), Quaternion::AngleAxis(90, Vector3::Up()));
    const Vector3 fwd(1, 1, 0);
    Quaternion q = Quaternion::LookRotation(fwd * 3.0f, Vector3::Up());
    ExpectVecNear(q * Vector3::Forward(), fwd.Normalized());
    // Up is made perpendicular to forward: taking from (0, 1, 0) its part along (1, 1, 0) leaves
    // (-0.5, 0.5, 0), which is then scaled to length 1.
    ExpectVecNear(q * Vector3::Up(), Vector3(-1, 1, 0).Normalized());
    ExpectVecNear(q * Vector3::Right(), Vector3::Back());
    // Up parallel to forward falls back to the shortest turn of Forward onto forward.
    ExpectVecNear(Quaternion::LookRotation(Vector3::Up(), Vector3::Up()) * Vector3::Forward(), Vector3::Up());
    // Rolled: forward along z with up along -x.
    ExpectVecNear(Quaternion::LookRotation(Vector3::Forward(), Vector3::Left()) * Vector3::Up(), Vector3::Left());
}

TEST(MathQuaternion, SlerpAndLerp) {
    const Quaternion a = Quaternion::Euler(10, 20, 30);
    const Quaternion b = Quaternion::Euler(-40, 100, 5);
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.0f), a, 1e-3f);
    ExpectSameRotation(Quaternion::Slerp(a, b, 1.0f), b, 1e-3f);
    ExpectSameRotation(Quaternion::Slerp(a, b, -1.0f), a, 1e-3f);  // clamped
    ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b, 1e-3f);
    const Quaternion turn = Quaternion::AngleAxis(90, Vector3::Up());
    ExpectSameRotation(Quaternion::Slerp(Quaternion::Identity(), turn, 0.5f), Quaternion::AngleAxis(45, Vector3::Up()));
    ExpectSameRotation(Quaternion::Slerp(Quaternion::Identity(), turn, 0.25f), Quaternion::AngleAxis(22.5f, Vector3::Up()));
    // The shorter way, even when the second is given with the opposite sign.
    Quaternion negTurn(-turn.x, -turn.y, -turn.z, -turn.w);
    // Without a change of sign, halfway to negTurn would be a turn of 135 degrees in the other
    // direction instead of 45.
    ExpectSameRotation(Quaternion::Slerp(Quaternion::Identity(), negTurn, 0.5f), Quaternion::AngleAxis(45, Vector3::Up()));
    // Lerp is normalised, clamped and along the shorter way.
    Quaternion l = Quaternion::Lerp(Quaternion::Identity(), negTurn, 0.5f);
    // The plain average of the two quaternions has a length of about 0.92, so the result has to be
    // rescaled.
    EXPECT_NEAR(Quaternion::Dot(l, l), 1.0f, 1e-6f);
    ExpectSameRotation(l, Quaternion::AngleAxis(45, Vector3::Up()));
    ExpectSameRotation(Quaternion::Lerp(Quaternion::Identity(), turn, 3.0f), turn);
}

TEST(MathQuaternion, InverseAngleAndNormalise) {
    const Quaternion q = Quaternion::Euler(33, -71, 140);
    ExpectSameRotation(q * q.Inverse(), Quaternion::Identity(), 1e-3f);
    ExpectVecNear(q.Inverse() * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(50, Vector3::Right())), 50.0f, 1e-3f);
    // For so small a turn the dot product is about 1e-7 below 1, where neighbouring floats are
    // 6e-8 apart. An arc cosine of that float alone would miss the tolerance of 1e-4.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(0.05f, Vector3::Right())), 0.05f, 1e-4f);
    Quaternion n = Quaternion(0, 0, 2, 0).Normalized();
    EXPECT_FLOAT_EQ(n.z, 1.0f);
    EXPECT_EQ(Quaternion().Normalized(), Quaternion::Identity());
    EXPECT_THROW((void)q[4], std::out_of_range);
    // Opposite directions have a zero cross product, which gives no axis. A half turn about any
    // line at right angles to them will do, so the check looks at where Right lands and not at the
    // quaternion.
    ExpectVecNear(Quaternion::FromToRotation(Vector3::Right(), Vector3::Left()) * Vector3::Right(), Vector3::Left());
    ExpectVecNear(Quaternion::FromToRotation(Vector3::Up(), Vector3(1, 1, 0)) * Vector3::Up(), Vector3(1, 1, 0).Normalized());
}
