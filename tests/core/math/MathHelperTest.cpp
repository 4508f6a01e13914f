/*
 * Checks the maths helpers with inputs small enough to work by hand: rounding and wrapping,
 * smoothing over time, closest points, linear systems, rotations, transformed boxes and planes,
 * and the logging of bad numbers. Many helpers answer through reference or pointer arguments, and
 * several tests preset these to -1 so that a result of 0 shows it was written. The smoothing forms
 * without a time step read the frame delta, so their test has to step the runtime first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/math/MathHelper.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "support/MathExpect.h"

using Testing::ExpectSameRotation;
using Testing::ExpectVecNear;

using Platform::Bounds;
using Platform::Matrix4x4;
using Platform::Plane;
using Platform::Quaternion;
using Platform::Vector2;
using Platform::Vector3;


TEST(MathHelperScalar, RoundToPrecision) {
    // The float form rounds halves away from zero. 0.125 is exact in binary, so at two places it
    // is a true tie, 12.5, and goes to 0.13.
    struct Case {
        float n;
        int places;
        float expected;
    } floats[] = {
        {2.5f, 0, 3.0f}, {-2.5f, 0, -3.0f}, {0.125f, 2, 0.13f}, {0.0f, 3, 0.0f},
        {1.23456f, 4, 1.2346f}, {3e7f, 2, 3e7f},  // beyond 2^31 once scaled: truncation in float
    };
    for (const auto& c : floats) EXPECT_FLOAT_EQ(MathHelper::RoundToPrecision(c.n, c.places), c.expected) << c.n;
    // The double form rounds halves to the even neighbour instead, so 2.5 goes down to 2 while 3.5
    // goes up to 4. Switching a caller between float and double can change its result.
    EXPECT_EQ(MathHelper::RoundToPrecision(2.5, 0), 2.0);
    EXPECT_EQ(MathHelper::RoundToPrecision(-2.5, 0), -2.0);
    EXPECT_EQ(MathHelper::RoundToPrecision(3.5, 0), 4.0);
    EXPECT_DOUBLE_EQ(MathHelper::RoundToPrecision(1.005, 2), 1.0);  // 1.005 is below the half in binary
    // The number of places has a limit that depends on the type: 10 is refused for float and 16
    // for double, as is a negative count.
    EXPECT_THROW(MathHelper::RoundToPrecision(1.0f, 10), std::out_of_range);
    EXPECT_THROW(MathHelper::RoundToPrecision(1.0f, -1), std::out_of_range);
    EXPECT_THROW(MathHelper::RoundToPrecision(1.0, 16), std::out_of_range);
    ExpectVecNear(MathHelper::RoundVector3ToPrecision({0.125f, -2.5f, 1.0f}, 2), {0.13f, -2.5f, 1.0f}, 1e-6f);
}

TEST(MathHelperScalar, Wrapping) {
    EXPECT_FLOAT_EQ(MathHelper::Wrap(-190.0f, -180.0f, 180.0f), 170.0f);
    // The range is half open: the lower bound belongs to it and the upper bound wraps round to the
    // lower one.
    EXPECT_FLOAT_EQ(MathHelper::Wrap(180.0f, -180.0f, 180.0f), -180.0f);
    EXPECT_FLOAT_EQ(MathHelper::Wrap(725.0f, 0.0f, 360.0f), 5.0f);
    // The built-in % would leave -1 here, so negative input needs a correction to land in 0 to 4.
    EXPECT_EQ(MathHelper::Wrap(-1, 0, 5), 4);
    EXPECT_EQ(MathHelper::Wrap(12, 0, 5), 2);
    // An empty range has no length to divide by, so the value comes back unchanged.
    EXPECT_EQ(MathHelper::Wrap(7, 3, 3), 7);
    EXPECT_EQ(MathHelper::WrapAngles({540.0f, -180.0f, 179.5f}), Vector3(-180.0f, -180.0f, 179.5f));
    EXPECT_EQ(MathHelper::WrapAngles({190.0f, -190.0f, 359.0f}), Vector3(-170.0f, 170.0f, -1.0f));
    EXPECT_FLOAT_EQ(MathHelper::Wrap01(-0.25f), 0.75f);
    EXPECT_FLOAT_EQ(MathHelper::Wrap01(2.5f), 0.5f);
    // A negative zero compares equal to 0, so only the sign bit can show that the result is a
    // positive zero.
    EXPECT_FALSE(std::signbit(MathHelper::Wrap01(-1.0f)));
}

TEST(MathHelperScalar, RangesAndSigns) {
    EXPECT_FALSE(MathHelper::IsBetween01(0.0f));
    EXPECT_FALSE(MathHelper::IsBetween01(1.0f));
    EXPECT_TRUE(MathHelper::IsBetween01(0.5f));
    EXPECT_TRUE(MathHelper::IsInClosedRange(1.0f, 0.0f, 1.0f));
    EXPECT_FALSE(MathHelper::IsInOpenRange(1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(MathHelper::IsInOpenRange(0.5f, 0.0f, 1.0f));
    // Zero lies on neither side, so with a zero argument this test and OppositeSidesOfZero are
    // both false; one is not the negation of the other.
    EXPECT_FALSE(MathHelper::SameSideOfZero(0.0f, 5.0f));
    EXPECT_TRUE(MathHelper::SameSideOfZero(-1.0f, -2.0f));
    EXPECT_FALSE(MathHelper::SameSideOfZero(-1.0f, 2.0f));
    EXPECT_FALSE(MathHelper::OppositeSidesOfZero(0.0f, -5.0f));
    EXPECT_TRUE(MathHelper::OppositeSidesOfZero(-1.0f, 2.0f));
    EXPECT_TRUE(MathHelper::ApproxEquals(1.0f, 1.1f, 0.1f + 1e-6f));
    // Vectors are compared by distance, not per component: 3 and 4 are both under 4.9, but the
    // length is 5. The next line shows that a distance equal to the tolerance passes.
    EXPECT_FALSE(MathHelper::ApproxEquals(Vector3(0, 0, 0), Vector3(0, 3, 4), 4.9f));
    EXPECT_TRUE(MathHelper::ApproxEquals(Vector2(0, 0), Vector2(3, 4), 5.0f));
    EXPECT_EQ(MathHelper::Square(-3.0f), 9.0f);
}

TEST(MathHelperScalar, SmoothingAndQuadratic) {
    // The third argument is a half-life and the fourth the time step: after one half-life, half of
    // the distance to the target is left.
    EXPECT_FLOAT_EQ(MathHelper::LambdaApproach(0.0f, 10.0f, 1.0f, 1.0f), 5.0f);
    // A half-life of 0 means arriving at once, and has to be handled without dividing by it.
    EXPECT_FLOAT_EQ(MathHelper::LambdaApproach(0.0f, 10.0f, 0.0f, 1.0f), 10.0f);
    ExpectVecNear(MathHelper::LambdaApproach(Vector3(0, 0, 0), Vector3(10, 20, -4), 1.0f, 1.0f), {5, 10, -2});
    EXPECT_LT(Quaternion::Angle(MathHelper::LambdaApproach(Quaternion::Identity(), Quaternion::AngleAxis(90, Vector3::Up()), 0.0f, 1.0f),
                                Quaternion::AngleAxis(90, Vector3::Up())),
              1e-2f);
    // This step grows in proportion to the time step, so doubling the time doubles 6.852 to 13.704
    // and passes the target of 10. LambdaApproach halves the remaining distance instead.
    EXPECT_NEAR(MathHelper::EaseTowards(0.0f, 10.0f, 1.0f, 1.0f), 6.852f, 1e-3f);
    EXPECT_NEAR(MathHelper::EaseTowards(0.0f, 10.0f, 1.0f, 2.0f), 13.704f, 1e-3f);  // overshoot, unclamped
    float v = 0.0f;
    MathHelper::EaseTowards(&v, 10.0f, 1.0f, 1.0f);
    EXPECT_NEAR(v, 6.852f, 1e-3f);
    EXPECT_FLOAT_EQ(MathHelper::LambdaDecay(4.0f, 1.0f, 1.0f), 2.0f);
    // The arguments are two x, y pairs and then x. Values outside the pairs extrapolate: 1500 of
    // 1000 is 1.5, and 1.5 * 20 = 30.
    EXPECT_FLOAT_EQ(MathHelper::Lerp(0.0f, 0.0f, 1000.0f, 20.0f, 1500.0f), 30.0f);
    EXPECT_DOUBLE_EQ(MathHelper::Lerp(1.0, 10.0, 3.0, 20.0, 2.0), 15.0);
    float pos = 1.0f, vel = 0.0f;
    // The pull of -2 over 0.5 s changes the velocity to -1, and the position moves by the average
    // of old and new velocity: 1 - 0.5 * 0.5 = 0.75. The return value is the change in spring plus
    // kinetic energy, 1.0625 - 1 = 0.0625.
    float dE = MathHelper::StepSpring(pos, vel, 2.0f, 0.0f, 0.0f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(pos, 0.75f);
    EXPECT_FLOAT_EQ(vel, -1.0f);
    EXPECT_FLOAT_EQ(dE, (0.5f * 2 * 0.75f * 0.75f + 0.5f * 1 * 1) - (0.5f * 2 * 1));

    float r1 = -1, r2 = -1;
    EXPECT_TRUE(MathHelper::SolveQuadratic(1, -3, 2, r1, r2));
    EXPECT_FLOAT_EQ(r1, 1.0f);
    EXPECT_FLOAT_EQ(r2, 2.0f);
    // With a leading 0 this is not a quadratic, so the call fails and resets both roots, which
    // held 1 and 2 from the call above.
    EXPECT_FALSE(MathHelper::SolveQuadratic(0, 1, 1, r1, r2));
    EXPECT_EQ(r1, 0.0f);
    EXPECT_EQ(r2, 0.0f);
    EXPECT_FALSE(MathHelper::SolveQuadratic(1, 0, 1, r1, r2));
}

TEST(MathHelperScalar, FormsWithoutDtReadTheScaledFrameDelta) {
    Testing::RT().Step(0.25);
    ASSERT_FLOAT_EQ(Platform::Time::DeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(MathHelper::LambdaApproach(0.0f, 10.0f, 0.25f), 5.0f);
    ExpectVecNear(MathHelper::LambdaApproach(Vector3(0, 0, 0), Vector3(0, 10, 0), 0.25f), {0, 5, 0});
    float v = 0.0f;
    MathHelper::EaseTowards(&v, 10.0f, 0.25f);
    EXPECT_NEAR(v, 6.852f, 1e-3f);
    EXPECT_NEAR(MathHelper::EaseTowards(0.0f, 10.0f, 0.25f), 6.852f, 1e-3f);
    Platform::Time::SetTimeScale(0.5f);
    Testing::RT().Step(0.25);
    // At half speed a 0.25 s step counts as 0.125 s, one half-life here. Reading the unscaled
    // delta would cover two half-lives and give 7.5.
    EXPECT_FLOAT_EQ(MathHelper::LambdaApproach(0.0f, 10.0f, 0.125f), 5.0f);
}

TEST(MathHelperGeometry, ClosestPoints) {
    float a = -1, b = -1;
    // Parallel lines have no single closest pair, so the call returns false and sets both
    // parameters to 0.
    EXPECT_FALSE(MathHelper::ClosestPointOnLines({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, a, b));
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_TRUE(MathHelper::ClosestPointOnLines({0, 0, 0}, {1, 0, 0}, {0, 0, 5}, {0, 1, 0}, a, b));
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    // The outputs are signed positions along the directions: the second line starts at y = 1 and
    // must go back by 1 to reach the height of the first, hence -1.
    EXPECT_TRUE(MathHelper::ClosestPointOnLines({0, 0, 0}, {1, 0, 0}, {3, 1, 5}, {0, 1, 0}, a, b));
    EXPECT_FLOAT_EQ(a, 3.0f);
    EXPECT_FLOAT_EQ(b, -1.0f);

    const Vector3 s0(0, 0, 0), s1(10, 0, 0);
    EXPECT_EQ(MathHelper::ClosestPointOnLineSegment({-5, 1, 0}, s0, s1), s0);
    EXPECT_EQ(MathHelper::ClosestPointOnLineSegment({15, 1, 0}, s0, s1), s1);
    ExpectVecNear(MathHelper::ClosestPointOnLineSegment({4, 3, 0}, s0, s1), {4, 0, 0});
    EXPECT_EQ(MathHelper::ClosestPointOnLineSegment2D({-1, 1}, {0, 0}, {2, 0}), Vector2(0, 0));
    EXPECT_EQ(MathHelper::ClosestPointOnLineSegment2D({3, 1}, {0, 0}, {2, 0}), Vector2(2, 0));

    float c = -1;
    EXPECT_FALSE(MathHelper::ClosestPointOnLine({1, 1, 1}, {0, 0, 0}, {0, 0, 0}, c));
    EXPECT_EQ(c, 0.0f);
    // The result counts lengths of the given direction, not distance, and is not limited to 1: 3 /
    // 2 = 1.5.
    EXPECT_TRUE(MathHelper::ClosestPointOnLine({3, 1, 0}, {0, 0, 0}, {2, 0, 0}, c));
    EXPECT_FLOAT_EQ(c, 1.5f);
}

TEST(MathHelperGeometry, SimEqSolverPivotsThroughTheMaps) {
    // x = (1, 2, 3). A zero at (0, 0) and the largest entries off the diagonal: the first
    // pivot is the 8 at (2, 1), so both maps are permuted.
    MathHelper::FloatMatrix m(3, 4);
    // The fourth column is the right-hand side. With x = (1, 2, 3) the first row reads 0 + 2 + 15
    // = 17.
    const float rows[3][4] = {{0, 1, 5, 17}, {7, 1, 0, 9}, {1, 8, 2, 23}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m(r, c) = rows[r][c];
    MathHelper::SimEqSolver solver(3, 3);
    const std::vector<float>* x = solver.Solve(m);
    // A null result means there is no unique solution, so this has to stop the test before the
    // pointer is used.
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->size(), 3u);
    EXPECT_NEAR((*x)[0], 1.0f, 1e-5f);
    EXPECT_NEAR((*x)[1], 2.0f, 1e-5f);
    EXPECT_NEAR((*x)[2], 3.0f, 1e-5f);
    EXPECT_EQ(m(0, 0), 0.0f);  // the input is not touched

    MathHelper::FloatMatrix singular(3, 4);
    // The first row is twice the second, which leaves two independent equations for three
    // unknowns.
    const float srows[3][4] = {{2, 4, 8, 2}, {1, 2, 4, 1}, {1, 0, 1, 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) singular(r, c) = srows[r][c];
    EXPECT_EQ(solver.Solve(singular), nullptr);

    // Reused for a solvable system after the singular one.
    EXPECT_NE(solver.Solve(m), nullptr);
    // More equations than unknowns is misuse.
    EXPECT_THROW(solver.Solve(MathHelper::FloatMatrix(3, 3)), std::invalid_argument);
}

TEST(MathHelperGeometry, AnglesAxesAndArcs) {
    Vector3 axis;
    EXPECT_EQ(MathHelper::GetAxisAndAngle({1, 0, 0}, {2, 0, 0}, axis), 0.0f);
    EXPECT_EQ(axis, Vector3(1, 0, 0));
    // This angle is in radians, unlike GetAngle below. The axis is the normalized cross product,
    // so the length 3 has no influence.
    EXPECT_FLOAT_EQ(MathHelper::GetAxisAndAngle({1, 0, 0}, {0, 0, 3}, axis), 1.5707964f);
    ExpectVecNear(axis, {0, -1, 0});
    EXPECT_NEAR(MathHelper::GetAngle({1, 0, 0}, {0, 0, -1}, {0, 1, 0}), 90.0f, 1e-4f);  // degrees
    // The sign is taken about the third argument: about up, turning from x towards -z is positive
    // and towards z negative.
    EXPECT_NEAR(MathHelper::GetAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90.0f, 1e-4f);

    float angle;
    MathHelper::QuaternionToAxisAngleRad(Quaternion::AngleAxis(60, Vector3::Forward()), axis, angle);
    EXPECT_NEAR(angle, 60.0f * 0.017453292f, 1e-5f);
    ExpectVecNear(axis, Vector3::Forward());
    MathHelper::QuaternionToAxisAngleRad(Quaternion::Identity(), axis, angle);
    EXPECT_EQ(axis, Vector3::Right());

    ExpectVecNear(MathHelper::RotateVector3({1, 0, 0}, {0, 1, 0}, 1.5707964f), {0, 0, -1});
    EXPECT_EQ(MathHelper::RotateVector2({1, 0}, 1.5707964f), Vector2(0, 1));
    // Extents are half sizes and stay positive, so a quarter turn swaps them rather than giving a
    // negative one.
    EXPECT_EQ(MathHelper::RotateExtents2({2, 1}, 1.5707964f), Vector2(1, 2));
    EXPECT_NEAR(MathHelper::RandomOnUnitCircle().Magnitude(), 1.0f, 1e-6f);
    ExpectVecNear(MathHelper::TripleProduct({1, 2, 3}, {4, 5, 6}, {7, 8, 10}),
                  Vector3::Cross({1, 2, 3}, Vector3::Cross({4, 5, 6}, {7, 8, 10})), 1e-3f);
    ExpectVecNear(MathHelper::GetUphillVector(Vector3(1, 1, 0).Normalized()), Vector3(-1, 1, 0).Normalized());
    EXPECT_EQ(MathHelper::GeneratePerpVector3({0, 0, 0}), Vector3::Zero());
    EXPECT_NEAR(Vector3::Dot(MathHelper::GeneratePerpVector3({3, 1, 2}), {3, 1, 2}), 0.0f, 1e-5f);
    // The corner is chosen by the sign of the direction along each box axis, and a component of 0
    // counts as positive.
    EXPECT_EQ(MathHelper::GetBoxMaxCorner(Quaternion::Identity(), {1, -2, 0}), Vector3(1, -1, 1));
    // Sums the absolute products, 1 * 1 + 2 * 1 + 3 * 0 = 3. The direction is not normalized
    // first, so its length scales the result.
    EXPECT_FLOAT_EQ(MathHelper::ExtentInDirection(Vector3(1, 2, 3), Vector3(-1, 1, 0)), 3.0f);

    // Straight ahead: an infinite radius and an infinite arc.
    const Vector3 origin(0, 0, 0), ahead(0, 0, 5);
    EXPECT_TRUE(std::isinf(MathHelper::GetCircleRadius(origin, Quaternion::Identity(), ahead)));
    EXPECT_EQ(MathHelper::GetArcDistance(origin, Quaternion::Identity(), ahead), std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(MathHelper::GetMaxSpeed(std::numeric_limits<float>::infinity(), 1.0f, 1.0f), 100.0f);
    EXPECT_FLOAT_EQ(MathHelper::GetCircleRadius(10.0f, 2.0f, -5.0f), 10.0f);
}

TEST(MathHelperGeometry, TransformsBoxesAndPlanes) {
    Vector3 posR;
    Quaternion rotR;
    const Quaternion turn = Quaternion::AngleAxis(90, Vector3::Up());
    // The second offset is turned by the first rotation before the positions are added: (1, 0, 0)
    // becomes (0, 0, -1), giving (1, 0, -1).
    MathHelper::CombineTransforms({1, 0, 0}, turn, {1, 0, 0}, Quaternion::Identity(), posR, rotR);
    ExpectVecNear(posR, {1, 0, -1});
    Vector3 invPos;
    Quaternion invRot;
    MathHelper::InvertTransform({1, 2, 3}, turn, invPos, invRot);
    ExpectVecNear(invPos + invRot * Vector3(1, 2, 3), {0, 0, 0});

    Platform::SceneObject* o = Platform::SceneObject::Create("box");
    Platform::Transform* t = o->GetTransform();
    t->SetRotation(turn);
    const Vector3 e(1, 2, 3);
    const SimpleTransform st(*t);
    // A quarter turn about up swaps the x and z extents. Turning back swaps them as well, so the
    // inverse forms expect the same numbers.
    ExpectVecNear(MathHelper::TransformExtents(*t, e), {3, 2, 1});
    ExpectVecNear(MathHelper::TransformExtents(t->LocalToWorldMatrix(), e), {3, 2, 1});
    ExpectVecNear(MathHelper::TransformExtents(st, e), {3, 2, 1});
    ExpectVecNear(MathHelper::InverseTransformExtents(*t, e), {3, 2, 1});
    ExpectVecNear(MathHelper::InverseTransformExtents(st, e), {3, 2, 1});

    t->SetPosition({5, 0, 0});
    const SimpleTransform moved(*t);
    // The second argument is the full size, so the extents are (1, 2, 3).
    const Bounds box(Vector3(1, 0, 0), Vector3(2, 4, 6));
    for (const Bounds& b : {MathHelper::TransformBounds(*t, box), MathHelper::TransformBounds(t->LocalToWorldMatrix(), box),
                            MathHelper::TransformBounds(moved, box)}) {
        ExpectVecNear(b.center, {5, 0, -1});
        ExpectVecNear(b.extents, {3, 2, 1});
    }
    // The round trip gives back the same box because the turn is a quarter. At other angles an
    // axis-aligned box grows to enclose the turned one.
    for (const Bounds& b : {MathHelper::InverseTransformBounds(*t, MathHelper::TransformBounds(*t, box)),
                            MathHelper::InverseTransformBounds(moved, MathHelper::TransformBounds(moved, box))}) {
        ExpectVecNear(b.center, box.center);
        ExpectVecNear(b.extents, box.extents);
    }

    // The plane y = 1 (normal up, distance -1).
    const Plane plane(Vector3::Up(), Vector3(0, 1, 0));
    Platform::Transform* id = Platform::SceneObject::Create("identity")->GetTransform();
    Plane same = MathHelper::TransformPlane(id, plane);
    ExpectVecNear(same.normal, Vector3::Up());
    EXPECT_NEAR(same.distance, -1.0f, 1e-5f);
    // A null transform is accepted and leaves the plane as it is.
    Plane unchanged = MathHelper::TransformPlane(nullptr, plane);
    EXPECT_EQ(unchanged.distance, plane.distance);
    id->SetPosition({0, 2, 0});
    Plane up2 = MathHelper::TransformPlane(id, plane);
    ExpectVecNear(up2.normal, Vector3::Up());
    EXPECT_NEAR(up2.distance, -3.0f, 1e-5f);  // now y = 3
    Plane inv = MathHelper::InverseTransformPlane(id, plane);  // position has no effect
    EXPECT_NEAR(inv.distance, -1.0f, 1e-5f);
    id->SetRotation(Quaternion::AngleAxis(90, Vector3::Forward()));  // up turns to left
    Plane turned = MathHelper::TransformPlane(id, plane);
    ExpectVecNear(turned.normal, Vector3::Left());
    EXPECT_NEAR(turned.GetDistanceToPoint({-1, 2, 0}), 0.0f, 1e-5f);  // through (0, 2, 0) + left
}

TEST(MathHelperChecks, CheckNanLogsWithThePrefix) {
    Testing::LogCapture log;
    MathHelper::CheckNan(1.0f, "fine");
    EXPECT_TRUE(log.entries.empty());
    // Infinity is reported too, under the same NaN prefix.
    MathHelper::CheckNan(std::numeric_limits<float>::infinity(), "speed");
    MathHelper::CheckNan(Vector3(0, std::nanf(""), 0), "velocity");
    MathHelper::CheckNan(Vector2(std::nanf(""), 0), "uv");
    EXPECT_TRUE(log.HasExact(Platform::LogLevel::Error, "NaN: speed"));
    EXPECT_TRUE(log.HasExact(Platform::LogLevel::Error, "NaN: vec.y: velocity"));
    EXPECT_TRUE(log.HasExact(Platform::LogLevel::Error, "NaN: vec.x: uv"));
    // One error for each of the three bad calls; the vector forms add the name of the component to
    // the message.
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 3u);
}
