/*
 * Checks matrices, bounds, planes, rectangles and colours against values worked out by hand. The
 * matrix tests build transforms from translation, rotation and scale, and tell points, which are
 * moved, from vectors, which are not. Bounds, planes and rectangles are asked about points on and
 * around their edges, where the answer depends on which edges count as inside. Colours go to hue,
 * saturation and value and back again.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"
#include "support/MathExpect.h"

using Testing::ExpectSameRotation;
using Testing::ExpectVecNear;

using namespace Platform;


TEST(MathMatrix, TrsTransformsPointsAndVectors) {
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::AngleAxis(90, Vector3::Up()), {2, 2, 2});
    // Scale acts first, then rotation, then translation: (1, 0, 0) becomes (2, 0, 0), the quarter
    // turn makes it (0, 0, -2), and adding (1, 2, 3) gives (1, 2, 1). The vector result stops
    // before that last step.
    struct Case {
        Vector3 in, point, vector;
    } cases[] = {
        {{0, 0, 0}, {1, 2, 3}, {0, 0, 0}},
        {{1, 0, 0}, {1, 2, 1}, {0, 0, -2}},
        {{0, 0, 1}, {3, 2, 3}, {2, 0, 0}},
        {{0, 1, 0}, {1, 4, 3}, {0, 2, 0}},
    };
    for (const auto& c : cases) {
        ExpectVecNear(m.MultiplyPoint3x4(c.in), c.point);
        ExpectVecNear(m.MultiplyPoint(c.in), c.point);
        ExpectVecNear(m.MultiplyVector(c.in), c.vector);
    }
    ExpectVecNear(m.GetPosition(), {1, 2, 3});
    EXPECT_NEAR(m.Determinant(), 8.0f, 1e-4f);
}

TEST(MathMatrix, InverseUndoesTheTransform) {
    const Matrix4x4 m = Matrix4x4::TRS({-4, 0.5f, 7}, Quaternion::Euler(25, -60, 110), {1, 3, 0.5f});
    const Matrix4x4 inv = m.Inverse();
    EXPECT_EQ(m * inv, Matrix4x4::Identity());
    EXPECT_EQ(inv * m, Matrix4x4::Identity());
    const Vector3 p(2, -3, 9);
    ExpectVecNear(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
    // Singular: the zero matrix.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Zero());
    EXPECT_EQ(Matrix4x4::Identity().Inverse(), Matrix4x4::Identity());
}

TEST(MathMatrix, ProjectivePointDividesByW) {
    Matrix4x4 m = Matrix4x4::Identity();
    m.SetRow(3, {0, 0, 1, 0});  // w = z
    // Here w is 2, so MultiplyPoint halves the result, while MultiplyPoint3x4 leaves the bottom
    // row out of account.
    ExpectVecNear(m.MultiplyPoint({2, 4, 2}), {1, 2, 1});
    ExpectVecNear(m.MultiplyPoint3x4({2, 4, 2}), {2, 4, 2});
    EXPECT_THROW((void)m(4, 0), std::out_of_range);
    EXPECT_THROW((void)m.GetColumn(-1), std::out_of_range);
}

TEST(MathBounds, EncapsulateGrowsOnly) {
    // The second argument is the full size, and the extents are half of it. Once x = 3 is taken
    // in, x spans -1 to 3, so the centre moves to 1.
    Bounds b(Vector3(0, 0, 0), Vector3(2, 2, 2));
    EXPECT_EQ(b.extents, Vector3(1, 1, 1));
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_EQ(b.Min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.Max(), Vector3(3, 1, 1));
    EXPECT_EQ(b.center, Vector3(1, 0, 0));
    b.Encapsulate(Vector3(0, 0, 0));  // inside: unchanged
    EXPECT_EQ(b.Max(), Vector3(3, 1, 1));
    b.Encapsulate(Bounds(Vector3(0, 5, 0), Vector3(1, 1, 1)));
    EXPECT_EQ(b.Max(), Vector3(3, 5.5f, 1));
    EXPECT_TRUE(b.Contains({3, 5.5f, 1}));
    EXPECT_FALSE(b.Contains({3.1f, 0, 0}));
    EXPECT_EQ(b.ClosestPoint({10, 0, 0}), Vector3(3, 0, 0));
}

TEST(MathPlane, FromNormalAndPoint) {
    // The normal is brought to unit length, and distance is minus its dot product with the point:
    // -(0 * 4 + 1 * 3 + 0 * -1) = -3.
    Plane p(Vector3(0, 2, 0), Vector3(4, 3, -1));
    EXPECT_EQ(p.normal, Vector3::Up());
    EXPECT_FLOAT_EQ(p.distance, -3.0f);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({0, 5, 0}), 2.0f);
    EXPECT_TRUE(p.GetSide({0, 5, 0}));
    // A point on the plane itself does not count as being on the positive side.
    EXPECT_FALSE(p.GetSide({0, 3, 0}));
    EXPECT_EQ(p.ClosestPointOnPlane({1, 10, 1}), Vector3(1, 3, 1));
    EXPECT_EQ(p.PointOnPlane(), Vector3(0, 3, 0));
    p.Translate({0, 1, 0});
    EXPECT_FLOAT_EQ(p.distance, -4.0f);
    // The order of the corners sets the direction: (0, 0, 1) x (1, 0, 0) points up, and swapping
    // the last two would turn the normal down.
    Plane three(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0));
    EXPECT_EQ(three.normal, Vector3::Up());
}

TEST(MathRect, EdgesAndContains) {
    Rect r(1, 2, 3, 4);
    EXPECT_EQ(r.XMax(), 4.0f);
    EXPECT_EQ(r.Center(), Vector2(2.5f, 4));
    EXPECT_TRUE(r.Contains({1, 2}));
    // The right edge, x = 4, is already outside, although the low corner is inside.
    EXPECT_FALSE(r.Contains({4, 2}));
    EXPECT_EQ(Rect::MinMaxRect(0, 0, 2, 2), Rect(0, 0, 2, 2));
    EXPECT_EQ(r.ToString(), "(x:1.00, y:2.00, width:3.00, height:4.00)");
}

TEST(MathColor, HsvRoundTripAndLerp) {
    // Hue is a fraction of the full circle. For (0.2, 0.4, 0.6) the spread is 0.4, so s = 0.4 /
    // 0.6 and h = (4 + (0.2 - 0.4) / 0.4) / 6 = 7/12. Grey has no hue of its own and gets 0.
    struct Case {
        Color rgb;
        float h, s, v;
    } cases[] = {
        {{1, 0, 0}, 0.0f, 1.0f, 1.0f},
        {{0, 1, 0}, 1.0f / 3.0f, 1.0f, 1.0f},
        {{0, 0, 1}, 2.0f / 3.0f, 1.0f, 1.0f},
        {{1, 0, 1}, 5.0f / 6.0f, 1.0f, 1.0f},
        {{0.2f, 0.4f, 0.6f}, 7.0f / 12.0f, 2.0f / 3.0f, 0.6f},
        {{0.5f, 0.5f, 0.5f}, 0.0f, 0.0f, 0.5f},
        {{0, 0, 0}, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        float h, s, v;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f) << c.rgb;
        EXPECT_NEAR(s, c.s, 1e-5f) << c.rgb;
        EXPECT_NEAR(v, c.v, 1e-5f) << c.rgb;
        Color back = Color::HSVToRGB(h, s, v);
        EXPECT_EQ(back, c.rgb) << back << " vs " << c.rgb;
    }
    EXPECT_EQ(Color::HSVToRGB(1.0f, 1.0f, 1.0f), Color::Red());  // hue wraps
    // With false as the last argument, a value of 2 is cut to 1.
    EXPECT_EQ(Color::HSVToRGB(0.0f, 1.0f, 2.0f, false), Color::Red());
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 1.5f), Color::White());
    EXPECT_EQ(Color::Red().ToString(), "RGBA(1.000, 0.000, 0.000, 1.000)");
}
