/*
 * Draws 20000 points from both the ball and the disc generator and checks their bounds, radial
 * share and centring, then seeds twice with the same number to show that the seed fixes the
 * sequence.
 */
#include <gtest/gtest.h>

#include "platform/Random.h"

// Uniform over the ball and the disc: inside radius 1, a share of r^3 (r^2) within radius r.
TEST(Random, InsideUnitSphereAndCircleAreUniformAndRepeatWithTheSeed) {
    Platform::Random::InitState(99);
    constexpr int kDraws = 20000;
    int sphereInner = 0, circleInner = 0;
    double sx = 0, cy = 0;
    for (int i = 0; i < kDraws; ++i) {
        const Platform::Vector3 p = Platform::Random::InsideUnitSphere();
        const Platform::Vector2 q = Platform::Random::InsideUnitCircle();
        ASSERT_LE(p.Magnitude(), 1.0f + 1e-6f);
        ASSERT_LE(q.Magnitude(), 1.0f + 1e-6f);
        sphereInner += p.Magnitude() <= 0.5f ? 1 : 0;
        circleInner += q.Magnitude() <= 0.5f ? 1 : 0;
        sx += p.x;
        cy += q.y;
    }
    // Half the radius holds 0.5^3 = 0.125 of the ball and 0.5^2 = 0.25 of the disc. A generator
    // that picked the radius evenly would give 0.5 for both.
    EXPECT_NEAR(sphereInner / double(kDraws), 0.125, 0.01);
    EXPECT_NEAR(circleInner / double(kDraws), 0.25, 0.015);
    EXPECT_NEAR(sx / kDraws, 0.0, 0.02);
    EXPECT_NEAR(cy / kDraws, 0.0, 0.02);

    Platform::Random::InitState(5);
    const Platform::Vector3 a = Platform::Random::InsideUnitSphere();
    Platform::Random::InitState(5);
    EXPECT_EQ(Platform::Random::InsideUnitSphere(), a);
}
