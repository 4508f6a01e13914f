/*
 * Makes rotations from angles, axes or directions, blends between them and turns them back into
 * angles. LookRotation builds orthonormal axes for FromAxes and falls back to FromToRotation when
 * up gives no sideways axis. RotateTowards measures the gap with Angle and hands SlerpUnclamped
 * the fraction to cover, while Lerp and Slerp only clamp t before calling their unclamped forms.
 * The blends and FromAxes end in Normalize, which removes rounding drift and replaces a vanishing
 * quaternion with the identity.
 */
#include "platform/math/Quaternion.h"

#include <cmath>
#include <ostream>

namespace Platform {
namespace {

Quaternion Scaled(const Quaternion& q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }
Quaternion Added(const Quaternion& a, const Quaternion& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
Quaternion Negated(const Quaternion& q) { return {-q.x, -q.y, -q.z, -q.w}; }

// The rotation whose matrix has the columns r, u and f (orthonormal).
Quaternion FromAxes(const Vector3& r, const Vector3& u, const Vector3& f) {
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // The trace equals 4w² - 1, so here |w| is above 0.5 and s = 4w is a sound divisor. The
    // identity has trace 3, s = 4 and w = 1. The other branches solve for the largest of x, y and
    // z in the same way, so none divides by a value near zero.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

double WrapDegrees360(double degrees) {
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 below.
    double a = std::fmod(degrees, 360.0);
    if (a < 0.0) a += 360.0;
    return a;
}

float ToFloat360(double degrees) {
    float f = static_cast<float>(WrapDegrees360(degrees));
    // Narrowing can round a double just under 360 up to 360, which would break the range [0, 360).
    return f >= 360.0f ? 0.0f : f;
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    const float hx = xDeg * DEG2RAD * 0.5f, hy = yDeg * DEG2RAD * 0.5f, hz = zDeg * DEG2RAD * 0.5f;
    const float sx = std::sin(hx), cx = std::cos(hx);
    const float sy = std::sin(hy), cy = std::cos(hy);
    const float sz = std::sin(hz), cz = std::cos(hz);
    // qY * qX * qZ written out.
    return {cy * sx * cz + sy * cx * sz,
            sy * cx * cz - cy * sx * sz,
            cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return Identity();
    const float h = degrees * DEG2RAD * 0.5f;
    const float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    // Up cross forward gives the right axis in this order: Y cross Z is X. Swapping the operands
    // would mirror it.
    Vector3 r = Vector3::Cross(up.Normalized(), f).Normalized();
    if (r.SqrMagnitude() == 0.0f) return FromToRotation(Vector3::Forward(), f);
    // f and r are unit and perpendicular, so u needs no normalising.
    Vector3 u = Vector3::Cross(f, r);
    return FromAxes(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.Normalized();
    Vector3 b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return Identity();
    float d = Vector3::Dot(a, b);
    // Directions within about 0.08 degrees of each other count as equal.
    if (d >= 1.0f - 1e-6f) return Identity();
    if (d <= -1.0f + 1e-6f) {
        // Half a turn about any axis perpendicular to a.
        Vector3 axis = Vector3::Cross(a, Vector3::Right());
        // When a lies along Right the first cross product vanishes, and Up is then certain to be
        // perpendicular.
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(a, Vector3::Up());
        axis.Normalize();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin and 1 + d is 1 + cos, which normalise to the sine and
    // cosine of the half angle. At 90 degrees both are 1 and become 0.707, as for 45 degrees, with
    // no trigonometric call.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The relative rotation conj(a) * b; 2 atan2(|v|, |w|) stays accurate for small angles.
    Quaternion rel = Quaternion(-a.x, -a.y, -a.z, a.w) * b;
    float v = std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
    // Taking |w| makes q and -q give the same angle and keeps the result at 180 or below.
    return 2.0f * std::atan2(v, std::fabs(rel.w)) * RAD2DEG;
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    float n = Dot(q, q);
    if (n == 0.0f) return {};
    float s = 1.0f / n;
    return {-q.x * s, -q.y * s, -q.z * s, q.w * s};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    float m = std::sqrt(Dot(q, q));
    // Written as a negated comparison so that a NaN norm also gives the identity.
    if (!(m >= 1e-7f) || !std::isfinite(m)) return Identity();
    return Scaled(q, 1.0f / m);
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // b and -b are the same rotation; the one with a non-negative dot product lies on the shorter
    // way.
    Quaternion bb = Dot(a, b) < 0.0f ? Negated(b) : b;
    return Normalize(Added(Scaled(a, 1.0f - t), Scaled(bb, t)));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float d = Dot(a, b);
    Quaternion bb = b;
    if (d < 0.0f) {
        d = -d;
        bb = Negated(b);
    }
    // Near d = 1 sinTheta approaches zero and the division below loses precision. Under about 3.6
    // degrees of rotation a normalised linear blend is practically the same.
    if (d > 0.9995f) return Normalize(Added(Scaled(a, 1.0f - t), Scaled(bb, t)));
    float theta = std::acos(Clamp(d, -1.0f, 1.0f));
    float sinTheta = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return Normalize(Added(Scaled(a, wa), Scaled(bb, wb)));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Returning here also avoids dividing by a zero angle.
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30 the fraction is 1/3; a limit beyond the gap is cut
    // to 1 and lands on the target.
    return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::EulerAngles() const {
    // Rotation-matrix entries of the normalised quaternion, in double. With
    // M = Ry * Rx * Rz: m12 = -sin x, (m10, m11) = cos x (sin z, cos z), (m02, m22) = cos x (sin y, cos y).
    double qx = x, qy = y, qz = z, qw = w;
    double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (!(n > 0.0) || !std::isfinite(n)) return Vector3::Zero();
    qx /= n, qy /= n, qz /= n, qw /= n;
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double m02 = 2.0 * (qx * qz + qy * qw);
    const double m10 = 2.0 * (qx * qy + qz * qw);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double m12 = 2.0 * (qy * qz - qx * qw);
    const double m20 = 2.0 * (qx * qz - qy * qw);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    const double toDeg = 180.0 / 3.14159265358979323846;
    const double cosX = std::hypot(m10, m11);
    // cosX is never negative, so ex stays within -90 to 90 degrees before wrapping.
    double ex = std::atan2(-m12, cosX);
    double ey, ez;
    if (cosX > 1e-6) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: only y -+ z is defined; put it all in y.
        ey = std::atan2(-m20, m00);
        ez = 0.0;
    }
    return {ToFloat360(ex * toDeg), ToFloat360(ey * toDeg), ToFloat360(ez * toDeg)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    // Only a w outside -1 to 1 triggers normalising; other inputs are expected to be unit already.
    Quaternion q = std::fabs(w) > 1.0f ? Normalized() : *this;
    degrees = 2.0f * std::acos(Clamp(q.w, -1.0f, 1.0f)) * RAD2DEG;
    // For a unit quaternion this is the sine of the half angle, the length of (x, y, z), so
    // dividing by it gives a unit axis. Near zero the direction is mostly rounding noise, hence
    // the fixed axis.
    float s = std::sqrt(std::fmax(0.0f, 1.0f - q.w * q.w));
    if (s > 0.0001f) {
        axis = {q.x / s, q.y / s, q.z / s};
    } else {
        axis = Vector3::Right();
    }
}

std::string Quaternion::ToString() const { return ToString(5); }

std::string Quaternion::ToString(int decimals) const {
    return MathText::Tuple({x, y, z, w}, decimals);
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) { return os << q.ToString(5); }

}  // namespace Platform
