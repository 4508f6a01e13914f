/*
 * Spins an object by an angle scaled with the frame's length, so the rate doesn't depend on the
 * frame rate. OnFrame applies it to the local or the world rotation.
 */
#include "core/scene/Rotator.h"

#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(Rotator, Platform::Component,
    f.Field("_rotateAround", &Self::_rotateAround);
    f.Field("_rotateSpeed", &Self::_rotateSpeed);
    f.Field("_local", &Self::_local));

void Rotator::Setup(const Platform::Vector3& rotateAround, float rotateSpeed, bool local) {
    _rotateAround = rotateAround;
    _rotateSpeed = rotateSpeed;
    _local = local;
}

void Rotator::OnFrame() {
    Component::OnFrame();
    // At 0.5 turns per second, a 0.02 second frame gives 3.6 degrees.
    const Platform::Quaternion turn =
        Platform::Quaternion::AngleAxis(_rotateSpeed * 360.0f * Platform::Time::DeltaTime(), _rotateAround);
    Platform::Transform* t = GetTransform();
    if (_local) {
        t->SetLocalRotation(t->LocalRotation() * turn);
    } else {
        t->SetRotation(t->Rotation() * turn);
    }
}
