#include <gtest/gtest.h>

#include "platform/math/SmoothDamp.h"

using Platform::SmoothDamp;
using Platform::Vector3;

TEST(SmoothDamp, ClosesInWithoutOvershootAndSettles) {
    float x = 0, v = 0;
    float previous = x;
    for (int i = 0; i < 30; ++i) {  // half a second at 60 frames
        x = SmoothDamp(x, 1.0f, v, 0.161f, 1e9f, 1.0f / 60.0f);
        EXPECT_GE(x, previous);
        EXPECT_LE(x, 1.0f);
        previous = x;
    }
    EXPECT_GT(x, 0.95f);
    EXPECT_GT(v, 0.0f);
    // One step of the critically damped formula from rest: 1 - (1 + omega dt) / (1 + x + 0.48x^2 + 0.235x^3).
    float v1 = 0;
    const float omega = 2.0f / 0.161f, k = omega * 0.1f;
    EXPECT_NEAR(SmoothDamp(0.0f, 1.0f, v1, 0.161f, 1e9f, 0.1f),
                1.0f - (1.0f + k) / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k), 1e-5f);
}

TEST(SmoothDamp, TheMaximumSpeedCapsTheStepAndVectorsMoveAsAWhole) {
    float v = 0;
    // A cap of 1 unit/s over a smooth time of 0.5 allows a change of 0.5 toward a far target.
    const float capped = SmoothDamp(0.0f, 100.0f, v, 0.5f, 1.0f, 0.1f);
    float free = 0;
    EXPECT_LT(capped, SmoothDamp(0.0f, 100.0f, free, 0.5f, 1e9f, 0.1f));
    float vHalf = 0;
    EXPECT_FLOAT_EQ(capped, SmoothDamp(0.0f, 0.5f, vHalf, 0.5f, 1e9f, 0.1f) + 0.0f);

    Vector3 vel;
    const Vector3 p = SmoothDamp(Vector3(0, 0, 0), Vector3(3, 4, 0), vel, 0.161f, 1e9f, 1.0f / 60.0f);
    EXPECT_NEAR(p.x / p.y, 0.75f, 1e-5f);  // along the straight way
    EXPECT_NEAR(vel.x / vel.y, 0.75f, 1e-5f);
}
