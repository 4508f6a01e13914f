/*
 * Keeps a body's settings and passes changes to the physics world while world_ is set. Without a
 * world, velocity is held in velocity_ instead. Enabling registers the body and disabling
 * unregisters it, so the setters have to work in both states.
 */
#include "platform/physics/RigidBody.h"

#include "platform/Runtime.h"
#include "platform/physics/Physics.h"

namespace Platform {

void RigidBody::SetMass(float value) {
    mass_ = value;
    if (world_) world_->BodyPropertiesChanged(this);
}

void RigidBody::SetIsKinematic(bool value) {
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    if (world_) world_->BodyChanged(this);
}

void RigidBody::SetUseGravity(bool value) {
    if (useGravity_ == value) return;
    useGravity_ = value;
    if (world_) world_->BodyPropertiesChanged(this);
}

Vector3 RigidBody::Velocity() const {
    if (isKinematic_) return {};
    return world_ ? world_->VelocityOf(this) : velocity_;
}

void RigidBody::SetVelocity(const Vector3& value) {
    if (world_) world_->SetVelocityOf(this, value);
    else velocity_ = value;
}

// With no world there is no step for a force to act in, so only a velocity change on a dynamic
// body is kept.
void RigidBody::AddForce(const Vector3& force, ForceMode mode) {
    if (world_) world_->AddForceTo(this, force, static_cast<int>(mode));
    else if (mode == ForceMode::VelocityChange && !isKinematic_) velocity_ = velocity_ + force;
}

void RigidBody::OnEnable() {
    Component::OnEnable();
    Runtime::Get().Service<PhysicsWorld>().Register(this);
}

void RigidBody::OnDisable() {
    if (world_) world_->Unregister(this);
    Component::OnDisable();
}

}  // namespace Platform
