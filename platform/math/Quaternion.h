#pragma once
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "platform/math/Vector3.h"

namespace Platform {

// A rotation as a quaternion (x, y, z, w), w the scalar part. Default-made it is all zero,
// which is not a rotation; use Identity().
//
// Conventions: left-handed, Y up, Z forward, X right; angles in degrees. A positive angle about
// an axis turns clockwise when looking along the axis, so 90 degrees about Up maps Right to
// Back: AngleAxis(90, Up) * (1, 0, 0) = (0, 0, -1). Euler angles (x, y, z) are applied about Z,
// then X, then Y: Euler(x, y, z) = AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward).
//
// Equality (== and !=) is approximate: Dot(a, b) > 1 - 1e-6. So q and
// -q, which are the same rotation, compare unequal; use Angle(a, b) to compare rotations.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Rotation about Z by z, then about X by x, then about Y by y (degrees).
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Rotation of `degrees` about `axis` (normalised here); the identity for a zero axis.
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // The rotation whose forward axis points along `forward` and whose up axis lies towards `up`,
    // made perpendicular to forward. A zero forward gives the identity. When up is zero or
    // parallel to forward the result is FromToRotation(Forward, forward).
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
    // The shortest rotation that turns direction `from` onto direction `to`.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // The angle in degrees (0..180) of the rotation that turns a into b; unit inputs assumed.
    static float Angle(const Quaternion& a, const Quaternion& b);
    // The inverse (conjugate over squared norm); a zero quaternion stays zero.
    static Quaternion Inverse(const Quaternion& q);
    // Unit length; the identity when the norm is below 1e-7 (or not finite).
    static Quaternion Normalize(const Quaternion& q);
    // Normalised linear blend along the shorter way, t clamped to 0..1.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Spherical blend along the shorter way, t clamped to 0..1; the result is unit length.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegrees (never past to).
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

    Quaternion Inverse() const { return Inverse(*this); }
    Quaternion Normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }

    // Euler angles in degrees, each in [0, 360), such that Euler(result) is this rotation.
    // x comes out in [0, 90] or [270, 360); at x = +-90 degrees (gimbal lock) z is 0.
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& degrees) { *this = Euler(degrees); }
    // Angle in degrees and unit axis; the axis is (1, 0, 0) for (almost) no rotation.
    void ToAngleAxis(float& degrees, Vector3& axis) const;
    void SetLookRotation(const Vector3& forward, const Vector3& up = Vector3::Up()) {
        *this = LookRotation(forward, up);
    }

    // Components 0 (x) to 3 (w); any other index throws std::out_of_range.
    float& operator[](int index) {
        switch (index) {
            case 0: return x;
            case 1: return y;
            case 2: return z;
            case 3: return w;
            default: throw std::out_of_range("Invalid Quaternion index " + std::to_string(index));
        }
    }
    float operator[](int index) const { return const_cast<Quaternion&>(*this)[index]; }

    // "(x, y, z, w)" with five decimals in the invariant format.
    std::string ToString() const;
    std::string ToString(int decimals) const;
};

// Hamilton product: (a * b) * v = a * (b * v), b applied first.
inline Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v by q (unit q assumed: the rotation-matrix formula, not normalised).
inline Vector3 operator*(const Quaternion& q, const Vector3& v) {
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
}

inline bool operator==(const Quaternion& a, const Quaternion& b) { return Quaternion::Dot(a, b) > 1.0f - 1e-6f; }
inline bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Quaternion& q);

}  // namespace Platform
