/*
 * Holds the longer Vector2 operations: angles, reflection, limited steps, length limits and text.
 * Angles come from atan2 of the cross and dot products, so inputs need not be unit length.
 */
#include "platform/math/Vector2.h"

#include <ostream>

namespace Platform {

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    float cross = from.x * to.y - from.y * to.x;
    return std::atan2(std::fabs(cross), Dot(from, to)) * RAD2DEG;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    // A zero cross product counts as positive, so opposite vectors give +180, never -180.
    float sign = (from.x * to.y - from.y * to.x) >= 0.0f ? 1.0f : -1.0f;
    return Angle(from, to) * sign;
}

Vector2 Vector2::Reflect(const Vector2& direction, const Vector2& normal) {
    float f = -2.0f * Dot(normal, direction);
    return {f * normal.x + direction.x, f * normal.y + direction.y};
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDelta) {
    Vector2 to = target - current;
    float sq = to.SqrMagnitude();
    // The zero test prevents 0 / 0 below. A negative maxDelta skips the arrival test and moves
    // away from the target.
    if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
    return current + to / std::sqrt(sq) * maxDelta;
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    float sq = v.SqrMagnitude();
    // Comparing squares avoids a square root for vectors already short enough.
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

std::string Vector2::ToString() const { return ToString(2); }

std::string Vector2::ToString(int decimals) const {
    return MathText::Tuple({x, y}, decimals);
}

std::ostream& operator<<(std::ostream& os, const Vector2& v) { return os << v.ToString(5); }

}  // namespace Platform
