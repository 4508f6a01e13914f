/*
 * Pins down the numbers of a rotation held as three axes, of that rotation plus a position, and of
 * a wrapper that reads and writes a scene object's rotation. A quaternion goes in, axes and
 * rotated vectors come out, and axis setters rebuild the whole rotation from the new axis and one
 * old one. The first two kinds are values, so a test changes them directly; the wrapper holds only
 * its target, so its tests move the object or its parent and then read through the wrapper.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/math/Rotation3d.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "support/TestRuntime.h"
#include "support/MathExpect.h"

using Testing::ExpectSameRotation;
using Testing::ExpectVecNear;

using Platform::Quaternion;
using Platform::Vector3;


TEST(Rotation3d, IdentityAndQuarterTurn) {
    Rotation3d r(Quaternion::Identity());
    EXPECT_EQ(r._pRight(), Vector3(1, 0, 0));
    EXPECT_EQ(r._pUp(), Vector3(0, 1, 0));
    EXPECT_EQ(r._pForward(), Vector3(0, 0, 1));
    EXPECT_EQ(r.RotateVector({1, 2, 3}), Vector3(1, 2, 3));
    EXPECT_EQ(r.InverseRotateVector({1, 2, 3}), Vector3(1, 2, 3));
    EXPECT_EQ(r.ToString(), "[(1.00, 0.00, 0.00),(0.00, 1.00, 0.00),(0.00, 0.00, 1.00)]");

    // A quarter turn about up takes +x to -z and +z to +x. Sines and cosines make the results
    // inexact, hence the tolerant comparison from here on.
    r._pQuaternion(Quaternion::AngleAxis(90, Vector3::Up()));
    ExpectVecNear(r.RotateVector({1, 0, 0}), {0, 0, -1});
    ExpectVecNear(r.InverseRotateVector({0, 0, -1}), {1, 0, 0});
    // The transposed axis gathers the x parts of all three axes: right (0, 0, -1), up (0, 1, 0)
    // and forward (1, 0, 0) give (0, 0, 1).
    ExpectVecNear(r._pTransposedRight(), {r._pRight().x, r._pUp().x, r._pForward().x});
    r.SetIdentity();
    EXPECT_EQ(r._pForward(), Vector3(0, 0, 1));
}

TEST(Rotation3d, DefaultIsAllZeroAndIndexers) {
    // A default rotation is not the identity: with every axis zero it collapses any vector to
    // zero, so callers must set it before use.
    const Rotation3d r;
    EXPECT_EQ(r._pQuaternion().w, 0.0f);
    EXPECT_EQ(r._pRight(), Vector3::Zero());
    EXPECT_EQ(r._pUp(), Vector3::Zero());
    EXPECT_EQ(r._pForward(), Vector3::Zero());
    EXPECT_EQ(r.RotateVector({1, 2, 3}), Vector3::Zero());

    const Rotation3d id(Quaternion::Identity());
    EXPECT_EQ(id[0], Vector3::Right());
    EXPECT_EQ(id[2], Vector3::Forward());
    // An axis index outside 0 to 2 yields the zero vector, which is also why (3, 0) reads 0. A
    // component index outside the range throws instead.
    EXPECT_EQ(id[3], Vector3::Zero());
    EXPECT_EQ(id[-1], Vector3::Zero());
    EXPECT_EQ(id(1, 1), 1.0f);
    EXPECT_EQ(id(3, 0), 0.0f);
    EXPECT_THROW((void)id(0, 3), std::out_of_range);
}

TEST(Rotation3d, NonUnitQuaternionGivesNonUnitAxes) {
    Rotation3d r;
    // The quaternion is used without normalizing. With x = w = 1, up is (0, 1 - 2, 2) = (0, -1,
    // 2), whose squared length is 1 + 4 = 5.
    r._pQuaternion(Quaternion(1, 0, 0, 1));
    EXPECT_EQ(r._pRight(), Vector3(1, 0, 0));
    EXPECT_EQ(r._pUp(), Vector3(0, -1, 2));
    EXPECT_EQ(r._pForward(), Vector3(0, -2, -1));
    EXPECT_FLOAT_EQ(r._pUp().SqrMagnitude(), 5.0f);
}

TEST(Rotation3d, AxisSettersGoThroughLookRotation) {
    Rotation3d r(Quaternion::Identity());
    // The old up is kept as the hint, and right follows as up x forward = (0, 0, -1).
    r._pForward({1, 0, 0});
    ExpectVecNear(r._pForward(), {1, 0, 0});
    ExpectVecNear(r._pUp(), {0, 1, 0});
    ExpectVecNear(r._pRight(), {0, 0, -1});

    // forward = right x up, then right is made perpendicular to the new up.
    r._pUp(Vector3(0, 1, 1).Normalized());
    // Right (0, 0, -1) x the new up points along (1, 0, 0), so forward stays. Right is then up x
    // forward, which tilts it to (0, 1, -1) normalized.
    ExpectVecNear(r._pUp(), Vector3(0, 1, 1).Normalized());
    ExpectVecNear(r._pForward(), {1, 0, 0});
    ExpectVecNear(r._pRight(), Vector3(0, 1, -1).Normalized());

    // Starts again from the identity, since the right setter works from the current up and the
    // tilted one would give another forward.
    r.SetIdentity();
    r._pRight({0, 0, -1});
    ExpectVecNear(r._pRight(), {0, 0, -1});
    ExpectVecNear(r._pUp(), {0, 1, 0});
    ExpectVecNear(r._pForward(), {1, 0, 0});
}

TEST(SimpleTransform, PointRoundTripAndText) {
    const SimpleTransform t({1, 2, 3}, Quaternion::Euler(10, 20, 30));
    const Vector3 p(4, -5, 6);
    ExpectVecNear(t.InverseTransformPoint(t.TransformPoint(p)), p);
    ExpectVecNear(t.InverseTransformDirection(t.TransformDirection(p)), p);
    // Directions take the rotation only; the position (1, 2, 3) must not leak in.
    ExpectVecNear(t.TransformDirection(p), Quaternion::Euler(10, 20, 30) * p);

    SimpleTransform moved({1, 2, 3}, Quaternion::AngleAxis(90, Vector3::Up()));
    // Rotation comes before translation: (1, 0, 0) turns to (0, 0, -1), and adding (1, 2, 3) gives
    // (1, 2, 2).
    ExpectVecNear(moved.TransformPoint({1, 0, 0}), {1, 2, 2});
    ExpectVecNear(moved[0], moved.right());
    moved.SetIdentity();
    // The fourth group is the position, which SetIdentity clears along with the axes.
    EXPECT_EQ(moved.ToString(), "[(1.00, 0.00, 0.00),(0.00, 1.00, 0.00),(0.00, 0.00, 1.00),(0.00, 0.00, 0.00)]");
    moved.SetPosition({1, 2, 3});
    EXPECT_EQ(moved.TransformPoint({0, 0, 0}), Vector3(1, 2, 3));
    const SimpleTransform none;
    EXPECT_EQ(none.TransformPoint({1, 1, 1}), Vector3::Zero());
}

TEST(SimpleTransform, FromASceneObjectUsesWorldPlacement) {
    Platform::SceneObject* parent = Platform::SceneObject::Create("parent");
    Platform::SceneObject* child = Platform::SceneObject::Create("child");
    child->GetTransform()->SetParent(parent->GetTransform(), false);
    parent->GetTransform()->SetPosition({0, 10, 0});
    parent->GetTransform()->SetRotation(Quaternion::AngleAxis(90, Vector3::Up()));
    child->GetTransform()->SetLocalPosition({1, 0, 0});
    const SimpleTransform st = *child->GetTransform();  // implicit conversion
    // The local offset (1, 0, 0) is turned by the parent to (0, 0, -1) and then raised by 10.
    // Taking local values would give (1, 0, 0) here.
    ExpectVecNear(st.position(), {0, 10, -1});
    ExpectVecNear(st.forward(), {1, 0, 0});
    const Rotation3d rot(*child->GetTransform());
    ExpectVecNear(rot._pRight(), {0, 0, -1});
}

TEST(QuorinTransformRotationWrapper, FollowsTheObjectAtEveryCall) {
    Platform::SceneObject* parent = Platform::SceneObject::Create("parent");
    Platform::SceneObject* o = Platform::SceneObject::Create("turned");
    o->GetTransform()->SetParent(parent->GetTransform(), false);
    QuorinTransformRotationWrapper w(o->GetTransform());
    IRotation3D& rot = w;
    ExpectVecNear(rot._pForward(), {0, 0, 1});

    // Only the parent turns, so a cached rotation or the object's local one would still report (0,
    // 0, 1).
    parent->GetTransform()->SetRotation(Quaternion::AngleAxis(90, Vector3::Up()));  // world rotation changes
    ExpectVecNear(rot._pForward(), {1, 0, 0});
    ExpectVecNear(rot._pRight(), {0, 0, -1});
    EXPECT_LT(Quaternion::Angle(rot._pQuaternion(), Quaternion::AngleAxis(90, Vector3::Up())), 1e-2f);

    // The value set is a world direction: the object must face (0, 0, -1) although its parent is
    // already turned by 90 degrees.
    rot._pForward({0, 0, -1});
    ExpectVecNear(o->GetTransform()->Forward(), {0, 0, -1});
    ExpectVecNear(o->GetTransform()->Up(), {0, 1, 0});
    // Facing back, right is (-1, 0, 0); an up perpendicular to it keeps it.
    rot._pUp(Vector3(0, 1, -1).Normalized());
    ExpectVecNear(o->GetTransform()->Up(), Vector3(0, 1, -1).Normalized());
    ExpectVecNear(o->GetTransform()->Right(), {-1, 0, 0});
    // Forward is right x up: (-1, 0, 0) x (0, 1, -1) normalized gives (0, -1, -1) normalized.
    ExpectVecNear(rot._pForward(), Vector3(0, -1, -1).Normalized());
    rot._pRight({0, 0, 1});
    ExpectVecNear(rot._pRight(), {0, 0, 1});
    rot._pQuaternion(Quaternion::Identity());
    EXPECT_LT(Quaternion::Angle(o->GetTransform()->Rotation(), Quaternion::Identity()), 1e-2f);

    // The wrapper does not keep its target alive. Once it is gone, Target gives null, while
    // reading or setting the rotation throws a logic error; a null target is refused at
    // construction with a different exception.
    Testing::RT().DestroyImmediate(o);
    EXPECT_EQ(w.Target(), nullptr);
    EXPECT_THROW((void)rot._pQuaternion(), std::logic_error);
    EXPECT_THROW(rot._pForward({1, 0, 0}), std::logic_error);
    EXPECT_THROW(QuorinTransformRotationWrapper(nullptr), std::invalid_argument);
}
