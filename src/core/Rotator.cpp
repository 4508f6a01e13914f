/*
 * Turns the object a little each frame about the axis given to Setup, in local or world rotation.
 */
#include "core/Rotator.h"

#include "platform/Time.h"
#include "platform/Transform.h"

void Rotator::Setup(const Platform::Vector3& rotateAround, float rotateSpeed, bool local) {
    _rotateAround = rotateAround;
    _rotateSpeed = rotateSpeed;
    _local = local;
}

void Rotator::OnFrame() {
    Component::OnFrame();
    // A speed of 1 is one full turn per unit of time: 0.5 with a delta of 0.02 gives 3.6.
    const Platform::Quaternion turn =
        Platform::Quaternion::AngleAxis(_rotateSpeed * 360.0f * Platform::Time::DeltaTime(), _rotateAround);
    Platform::Transform* t = GetTransform();
    if (_local) {
        t->SetLocalRotation(t->LocalRotation() * turn);
    } else {
        t->SetRotation(t->Rotation() * turn);
    }
}
