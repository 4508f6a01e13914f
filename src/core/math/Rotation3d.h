#pragma once
// Rotations that cache their axes, and a position-plus-rotation value type.
#include <string>

#include "platform/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Platform {
class Transform;
}

// A rotation with its right, up and forward axes, read and set through the interface.
// Operations in slot order: get/set quaternion, get/set right, get/set up, get/set forward.
class IRotation3D {
public:
    virtual ~IRotation3D() = default;
    virtual Platform::Quaternion _pQuaternion() const = 0;
    virtual void _pQuaternion(const Platform::Quaternion& value) = 0;
    virtual Platform::Vector3 _pRight() const = 0;
    virtual void _pRight(const Platform::Vector3& value) = 0;
    virtual Platform::Vector3 _pUp() const = 0;
    virtual void _pUp(const Platform::Vector3& value) = 0;
    virtual Platform::Vector3 _pForward() const = 0;
    virtual void _pForward(const Platform::Vector3& value) = 0;
};

// A rotation that caches the images of the unit x, y and z axes (value type).
// The axes are recomputed from the quaternion, unnormalised, after every change of it, so a
// non-unit quaternion gives non-unit axes. A default-made Rotation3d is all zero (zero
// quaternion, zero axes), not the identity. It offers the properties of IRotation3D but does
// not implement the interface.
class Rotation3d {
public:
    static constexpr const char* LOG_TAG = "[Rotation3d] ";

    Rotation3d() = default;
    explicit Rotation3d(const Platform::Quaternion& rotation);
    // The object's world rotation at the time of the call.
    explicit Rotation3d(const Platform::Transform& transform);

    Platform::Quaternion _pQuaternion() const { return _quat; }
    void _pQuaternion(const Platform::Quaternion& value) {
        _quat = value;
        UpdateAxes();
    }
    Platform::Vector3 _pRight() const { return _right; }
    Platform::Vector3 _pUp() const { return _up; }
    Platform::Vector3 _pForward() const { return _forward; }
    // The axis setters rebuild the rotation through the platform's look rotation.
    // Right r: forward = r x up, rotation = LookRotation(forward, forward x r).
    void _pRight(const Platform::Vector3& value);
    // Up u: rotation = LookRotation(right x u, u).
    void _pUp(const Platform::Vector3& value);
    // Forward f: rotation = LookRotation(f, up).
    void _pForward(const Platform::Vector3& value);

    // Rows of the rotation matrix whose columns are the axes.
    Platform::Vector3 _pTransposedRight() const { return {_right.x, _up.x, _forward.x}; }
    Platform::Vector3 _pTransposedUp() const { return {_right.y, _up.y, _forward.y}; }
    Platform::Vector3 _pTransposedForward() const { return {_right.z, _up.z, _forward.z}; }

    // Axis i: 0 right, 1 up, 2 forward, anything else the zero vector.
    Platform::Vector3 operator[](int axis) const;
    // Component j (0 x, 1 y, 2 z) of axis i; j outside 0..2 throws std::out_of_range.
    float operator()(int axis, int component) const { return (*this)[axis][component]; }

    void SetIdentity() { _pQuaternion(Platform::Quaternion::Identity()); }

    // right * v.x + up * v.y + forward * v.z.
    Platform::Vector3 RotateVector(const Platform::Vector3& v) const {
        return _right * v.x + _up * v.y + _forward * v.z;
    }
    // (v . right, v . up, v . forward).
    Platform::Vector3 InverseRotateVector(const Platform::Vector3& v) const {
        using Platform::Vector3;
        return {Vector3::Dot(v, _right), Vector3::Dot(v, _up), Vector3::Dot(v, _forward)};
    }

    // Recomputes the axes from the quaternion (x, y, z, w) without normalising it.
    void UpdateAxes();

    // "[right,up,forward]" in the platform's default vector text form.
    std::string ToString() const;

private:
    Platform::Vector3 _right;
    Platform::Vector3 _up;
    Platform::Vector3 _forward;
    Platform::Quaternion _quat;
};

// A position and a Rotation3d: the point and direction transforms of a scene object without
// its hierarchy or scale (value type). Default-made it is all zero.
class SimpleTransform {
public:
    SimpleTransform() = default;
    SimpleTransform(const Platform::Vector3& position, const Platform::Quaternion& rotation);
    // The object's world position and rotation at the time of the call (implicit on purpose).
    SimpleTransform(const Platform::Transform& transform);

    const Platform::Vector3& position() const { return _position; }
    void SetPosition(const Platform::Vector3& value) { _position = value; }
    Platform::Quaternion rotation() const { return _rotation._pQuaternion(); }
    void SetRotation(const Platform::Quaternion& value) { _rotation._pQuaternion(value); }
    const Rotation3d& rotation3d() const { return _rotation; }

    Platform::Vector3 right() const { return _rotation._pRight(); }
    Platform::Vector3 up() const { return _rotation._pUp(); }
    Platform::Vector3 forward() const { return _rotation._pForward(); }

    // As Rotation3d's indexers.
    Platform::Vector3 operator[](int axis) const { return _rotation[axis]; }
    float operator()(int axis, int component) const { return _rotation(axis, component); }

    // Position zero and the identity rotation.
    void SetIdentity();

    Platform::Vector3 TransformPoint(const Platform::Vector3& p) const { return _position + _rotation.RotateVector(p); }
    Platform::Vector3 InverseTransformPoint(const Platform::Vector3& p) const {
        return _rotation.InverseRotateVector(p - _position);
    }
    Platform::Vector3 TransformDirection(const Platform::Vector3& d) const { return _rotation.RotateVector(d); }
    Platform::Vector3 InverseTransformDirection(const Platform::Vector3& d) const {
        return _rotation.InverseRotateVector(d);
    }

    // "[right,up,forward,position]" in the platform's default vector text form.
    std::string ToString() const;

private:
    Platform::Vector3 _position;
    Rotation3d _rotation;
};

// IRotation3D over a scene object's transform: every call reads or writes the object's world
// rotation at that moment; nothing is cached. It holds the platform's handle to the transform,
// so a call after the object is destroyed throws std::logic_error instead of touching freed
// memory.
class QuorinTransformRotationWrapper : public IRotation3D {
public:
    static constexpr const char* LOG_TAG = "[QuorinTransformRotationWrapper] ";

    // A null transform throws std::invalid_argument.
    explicit QuorinTransformRotationWrapper(Platform::Transform* transform);

    Platform::Quaternion _pQuaternion() const override;
    void _pQuaternion(const Platform::Quaternion& value) override;
    Platform::Vector3 _pRight() const override;
    // forward = r x (current up); rotation = LookRotation(forward, forward x r).
    void _pRight(const Platform::Vector3& value) override;
    Platform::Vector3 _pUp() const override;
    // rotation = LookRotation((current right) x u, u).
    void _pUp(const Platform::Vector3& value) override;
    Platform::Vector3 _pForward() const override;
    // rotation = LookRotation(f, current up).
    void _pForward(const Platform::Vector3& value) override;

    // The transform it turns, or none once the object is destroyed.
    Platform::Transform* Target() const;

private:
    Platform::Transform& Live() const;

    Platform::Ref<Platform::Transform> _transform;
};
