/*
 * Holds the longer Vector3 operations: angles, projection, reflection, limited steps, length
 * limits and text. SignedAngle builds on Angle and ProjectOnPlane on Project, so they share the
 * handling of near-zero input.
 */
#include "platform/math/Vector3.h"

#include <ostream>

namespace Platform {

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // atan2 of |a x b| and a . b stays accurate near 0 and 180 degrees, where acos does not.
    return std::atan2(Cross(from, to).Magnitude(), Dot(from, to)) * RAD2DEG;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // Only the side of axis matters, not its length; a zero result counts as positive.
    float sign = Dot(axis, Cross(from, to)) >= 0.0f ? 1.0f : -1.0f;
    return Angle(from, to) * sign;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    float sq = Dot(onNormal, onNormal);
    if (sq < FLOAT_MIN_DENORMAL) return Zero();
    // Dividing by the squared length lets onNormal have any length: (3, 4, 0) onto (2, 0, 0) gives
    // 6 / 4 = 1.5, so (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}

Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal) {
    // Needs a unit normal, as nothing here divides by its length: (1, -1, 0) off (0, 1, 0) gives
    // (1, 1, 0).
    return normal * (-2.0f * Dot(normal, direction)) + direction;
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 to = target - current;
    float sq = to.SqrMagnitude();
    // Returning target itself makes arrival exact and avoids dividing by a zero length.
    if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
    return current + to / std::sqrt(sq) * maxDelta;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = v.SqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

std::string Vector3::ToString() const { return ToString(2); }

std::string Vector3::ToString(int decimals) const {
    return MathText::Tuple({x, y, z}, decimals);
}

std::ostream& operator<<(std::ostream& os, const Vector3& v) { return os << v.ToString(5); }

}  // namespace Platform
