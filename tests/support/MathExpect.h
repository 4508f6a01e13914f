/*
 * Non-fatal gtest checks that compare vectors component by component within a tolerance, and
 * rotations by the angle in degrees between them, printing both values when they differ.
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Testing {

inline void ExpectVecNear(const Platform::Vector3& a, const Platform::Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}

inline void ExpectSameRotation(const Platform::Quaternion& a, const Platform::Quaternion& b, float tolDeg = 1e-2f) {
    EXPECT_LT(Platform::Quaternion::Angle(a, b), tolDeg) << a << " vs " << b;
}

}  // namespace Testing
