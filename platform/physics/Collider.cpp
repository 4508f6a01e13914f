/*
 * Ties a collider's enabled life to the physics world: enabling registers it, disabling
 * unregisters it, and edits in between are passed on through world_. With world_ null an edit
 * changes just the field.
 */
#include "platform/physics/Collider.h"

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace Platform {

void Collider::SetIsTrigger(bool value) {
    // An unchanged value stops here, since a real change makes the world unregister and register
    // the collider again.
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& value) {
    center_ = value;
    ShapeChanged();
}

RigidBody* Collider::AttachedBody() const {
    for (const Transform* t = GetTransform(); t; t = t->Parent())
        for (RigidBody* body : t->GetSceneObject()->GetComponents<RigidBody>())
            if (body->IsActiveAndEnabled()) return body;
    return nullptr;
}

void Collider::OnEnable() {
    Component::OnEnable();
    Runtime::Get().Service<PhysicsWorld>().Register(this);
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(this);
    Component::OnDisable();
}

void Collider::ShapeChanged() {
    if (world_) world_->MarkShapeChanged(this);
}

}  // namespace Platform
