/*
 * Reads and turns a scene object through the rotation interface. The accessors first go through
 * Live(), which resolves the handle again and throws if the object is gone. An axis setter
 * combines the given axis with one current axis of the object, builds a look rotation and writes
 * it back.
 */
#include <stdexcept>

#include "core/math/Rotation3d.h"
#include "platform/Transform.h"

using Platform::Quaternion;
using Platform::Vector3;

QuorinTransformRotationWrapper::QuorinTransformRotationWrapper(Platform::Transform* transform) : _transform(transform) {
    if (!_transform) throw std::invalid_argument(std::string(LOG_TAG) + "constructed without a live transform");
}

Platform::Transform* QuorinTransformRotationWrapper::Target() const { return _transform.Get(); }

Platform::Transform& QuorinTransformRotationWrapper::Live() const {
    Platform::Transform* t = _transform.Get();
    if (!t) throw std::logic_error(std::string(LOG_TAG) + "used after its object was destroyed");
    return *t;
}

Quaternion QuorinTransformRotationWrapper::_pQuaternion() const { return Live().Rotation(); }

void QuorinTransformRotationWrapper::_pQuaternion(const Quaternion& value) { Live().SetRotation(value); }

Vector3 QuorinTransformRotationWrapper::_pRight() const { return Live().Right(); }

void QuorinTransformRotationWrapper::_pRight(const Vector3& value) {
    Platform::Transform& t = Live();
    // With up (0, 1, 0) and value (1, 0, 0), forward is (0, 0, 1) and the second cross product
    // gives (0, 1, 0) again. A value parallel to the current up makes forward zero, which leaves
    // no direction to look along.
    Vector3 forward = Vector3::Cross(value, t.Up());
    t.SetRotation(Quaternion::LookRotation(forward, Vector3::Cross(forward, value)));
}

Vector3 QuorinTransformRotationWrapper::_pUp() const { return Live().Up(); }

void QuorinTransformRotationWrapper::_pUp(const Vector3& value) {
    Platform::Transform& t = Live();
    // Crossing with value makes forward perpendicular to it, so value can serve as the up axis
    // without being tilted.
    t.SetRotation(Quaternion::LookRotation(Vector3::Cross(t.Right(), value), value));
}

Vector3 QuorinTransformRotationWrapper::_pForward() const { return Live().Forward(); }

void QuorinTransformRotationWrapper::_pForward(const Vector3& value) {
    Platform::Transform& t = Live();
    t.SetRotation(Quaternion::LookRotation(value, t.Up()));
}
