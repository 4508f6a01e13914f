/*
 * Adds a downward force on each physics step, scaled by mass so that heavy and light bodies gain
 * the same extra acceleration.
 */
#include "game/world/components/ArtificialGravity.h"

#include "platform/SceneObject.h"

void ArtificialGravity::OnFirstFrame() {
    Platform::Component::OnFirstFrame();
    rb.Reset(GetComponent<Platform::RigidBody>());
}

void ArtificialGravity::OnPhysicsStep() {
    if (Platform::RigidBody* body = rb.Get()) body->AddForce(Platform::Vector3(0, -body->Mass() * _gravityMultiplier, 0));
}
