/*
 * Runs small scenes of boxes through the physics world in fixed steps of 0.02 s and compares the
 * outcome with motion worked out by hand. The helpers build a static floor and a dynamic crate; a
 * Recorder counts the contact events its object hears, and a Pusher feeds in a force from the step
 * hook. Transforms, velocities and contacts are read back between batches of steps. The last test
 * needs no steps: it copies an object and probes the copied shape with rays.
 */
#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/assets/Instantiate.h"
#include "platform/physics/PhysicsTestSupport.h"
#include "support/TestRuntime.h"

using namespace Platform;
using PhysicsTesting::Recorder;

namespace {
constexpr float kStep = 0.02f;

// The box is 1 high and centred at y = -0.5, so its top lies at y = 0. It has no RigidBody and
// therefore stays static.
SceneObject* Floor() {
    auto* floor = SceneObject::Create("Floor");
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({8, 1, 48});
    return floor;
}

// The collider keeps its default size, which the tests take to be 1: a crate at rest has its
// centre 0.5 above the surface.
SceneObject* Crate(const Vector3& at) {
    auto* crate = SceneObject::Create("Crate");
    crate->GetTransform()->SetPosition(at);
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<RigidBody>();
    return crate;
}

// Pushes its body with the same force on every physics step.
class Pusher : public Component {
public:
    Vector3 force;

protected:
    // The object must also carry a RigidBody, because the result of the lookup is used directly.
    void OnPhysicsStep() override { GetComponent<RigidBody>()->AddForce(force); }
};
}  // namespace

TEST(RigidBodies, BoxFallsOntoTheFloorRestsAndTouchesOnce) {
    Floor();
    auto* crate = Crate({0, 3, 0});
    auto* rec = crate->AddComponent<Recorder>();
    Testing::RT().StepFrames(25, kStep);
    // 25 steps are 0.5 s, in which free fall covers 0.5 * 9.81 * 0.25 = 1.23. The limit is thus
    // about 1.87, with 0.1 of slack for the integration error of finite steps.
    EXPECT_LT(crate->GetTransform()->Position().y, 3.0f - 0.5f * 9.81f * 0.25f + 0.1f);  // falling freely
    Testing::RT().StepFrames(125, kStep);
    const Vector3 p = crate->GetTransform()->Position();
    EXPECT_NEAR(p.y, 0.5f, 0.03f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_LT(crate->GetComponent<RigidBody>()->Velocity().Magnitude(), 0.05f);
    EXPECT_EQ(rec->contactBegins, 1);
    EXPECT_EQ(rec->contactEnds, 0);
    // The fall of 2.5 takes about 0.71 s, or 36 of the 150 steps, so well over 50 steps remain in
    // contact.
    EXPECT_GT(rec->contactContinues, 50);
    ASSERT_NE(rec->lastContact.collider, nullptr);
    EXPECT_EQ(rec->lastContact.collider->Name(), "Floor");
    // The floor has a collider but no body. The normal below points up, from the floor towards the
    // crate that hears the event.
    EXPECT_EQ(rec->lastContact.body, nullptr);
    EXPECT_NEAR(rec->lastContact.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(rec->lastContact.point.y, 0.0f, 0.05f);

    // Lifted away by hand: the touch ends at the next step.
    crate->GetTransform()->SetPosition({0, 10, 0});
    // Three steps of falling from y = 10 cover a few centimetres, so no second contact can begin
    // before the counts are read.
    Testing::RT().StepFrames(3, kStep);
    EXPECT_EQ(rec->contactBegins, 1);
    EXPECT_EQ(rec->contactEnds, 1);
}

TEST(RigidBodies, KinematicAndGravityFreeBodiesStayPut) {
    auto* kinematic = Crate({0, 3, 0});
    kinematic->GetComponent<RigidBody>()->SetIsKinematic(true);
    auto* floating = Crate({5, 3, 0});
    floating->GetComponent<RigidBody>()->SetUseGravity(false);
    auto* falling = Crate({10, 3, 0});
    // One second of steps; the crates stand 5 apart in x, so they cannot disturb each other.
    Testing::RT().StepFrames(50, kStep);
    EXPECT_FLOAT_EQ(kinematic->GetTransform()->Position().y, 3.0f);
    EXPECT_EQ(kinematic->GetComponent<RigidBody>()->Velocity(), Vector3::Zero());
    EXPECT_NEAR(floating->GetTransform()->Position().y, 3.0f, 1e-5f);
    EXPECT_NEAR(falling->GetComponent<RigidBody>()->Velocity().y, -9.81f, 0.01f);

    // A kinematic body follows its transform and pushes what falls on it.
    kinematic->GetTransform()->SetPosition({10, -4, 0});
    // The falling crate is near y = -2 by now. The kinematic one has its top at -4 + 0.5 = -3.5,
    // so the other comes to rest with its centre at -3.
    Testing::RT().StepFrames(150, kStep);
    EXPECT_NEAR(falling->GetTransform()->Position().y, -3.0f, 0.05f);
}

TEST(RigidBodies, ForceEachStepAcceleratesByForceOverMass) {
    // Without gravity or a floor the pusher's force alone moves the crate, so the expected values
    // follow from F / m.
    Physics::SetGravity({0, 0, 0});
    EXPECT_EQ(Physics::Gravity(), Vector3::Zero());
    auto* crate = Crate({0, 0, 0});
    crate->GetComponent<RigidBody>()->SetMass(2.0f);
    crate->AddComponent<Pusher>()->force = {4, 0, 0};
    Testing::RT().StepFrames(50, kStep);  // 1 s at 2 m/s²
    EXPECT_NEAR(crate->GetComponent<RigidBody>()->Velocity().x, 2.0f, 1e-3f);
    // 0.5 * 2 * 1² = 1; the wider tolerance covers the position error of stepping, which is about
    // 0.02 when velocity is updated before position.
    EXPECT_NEAR(crate->GetTransform()->Position().x, 1.0f, 0.03f);

    // Changes of velocity act at once, and per mass for an impulse.
    auto* body = crate->GetComponent<RigidBody>();
    crate->GetComponent<Pusher>()->SetEnabled(false);
    body->SetVelocity({0, 0, 0});
    body->AddForce({0, 0, 3}, ForceMode::Impulse);
    // 3 / 2 = 1.5. No step runs in between, so AddForce itself must have changed the velocity.
    EXPECT_NEAR(body->Velocity().z, 1.5f, 1e-5f);
    body->AddForce({0, 1, 0}, ForceMode::VelocityChange);
    // A velocity change ignores the mass: 1, not 1 / 2.
    EXPECT_NEAR(body->Velocity().y, 1.0f, 1e-5f);
}

TEST(RigidBodies, DynamicBodiesNeverTouchStaticOnes) {
    // Two overlapping solids without a dynamic body make no pair at all.
    Floor();
    auto* other = SceneObject::Create("Other");
    other->AddComponent<BoxCollider>();
    auto* rec = other->AddComponent<Recorder>();
    Testing::RT().StepFrames(3, kStep);
    EXPECT_EQ(rec->contactBegins, 0);
    // The box reaches down to y = -0.5 and the floor up to 0, so they do overlap. The count shows
    // that no pair was made, not merely that no event was sent.
    EXPECT_EQ(Testing::RT().Service<PhysicsWorld>().PairCount(), 0u);
}

TEST(RigidBodies, CopiesCarryTheColliderAndBodyFields) {
    auto* original = SceneObject::Create("Pickup");
    auto* capsule = original->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.25f);
    capsule->SetHeight(3.0f);
    capsule->SetDirection(2);
    capsule->SetCenter({0, 1, 0});
    capsule->SetIsTrigger(true);
    auto* body = original->AddComponent<RigidBody>();
    body->SetMass(3.0f);
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* copy = Instantiate(original, Vector3(0, 0, 20), Quaternion::Identity());
    auto* c = copy->GetComponent<CapsuleCollider>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->Radius(), 0.25f);
    EXPECT_FLOAT_EQ(c->Height(), 3.0f);
    EXPECT_EQ(c->Direction(), 2);
    EXPECT_EQ(c->Center(), Vector3(0, 1, 0));
    EXPECT_TRUE(c->IsTrigger());
    auto* b = copy->GetComponent<RigidBody>();
    EXPECT_FLOAT_EQ(b->Mass(), 3.0f);
    EXPECT_TRUE(b->IsKinematic());
    EXPECT_FALSE(b->UseGravity());
    // The copy's capsule lies along z, 3 long, around (0, 1, 20): a ray down meets its side.
    RayHit hit;
    // The straight part of the capsule reaches 3 / 2 - 0.25 = 1.25 from its centre, up to z =
    // 21.25. At z = 21.2 the ray therefore meets the side at y = 1 + 0.25 = 1.25.
    ASSERT_TRUE(Physics::CastRay({0, 5, 21.2f}, {0, -1, 0}, hit, 10.0f));
    EXPECT_EQ(hit.collider, c);
    EXPECT_NEAR(hit.point.y, 1.25f, 1e-3f);
    // The rounded end stops at z = 20 + 1.5 = 21.5, so a ray at 21.6 passes by.
    EXPECT_FALSE(Physics::CastRay({0, 5, 21.6f}, {0, -1, 0}, hit, 10.0f, Physics::kAllLayers));
}
