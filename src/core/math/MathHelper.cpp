/*
 * Supplies stateless helpers for rounding, wrapping, rotation, cornering speed, smoothing, boxes
 * and closest points, plus a small linear equation solver. Most of them work from their arguments
 * alone, and the smoothing forms without a time step read the platform's frame time.
 * ClosestPointOnLines is the exception: it fills a shared matrix and hands it to a shared solver,
 * so its calls must not overlap between threads. Angle units differ by method: GetAngle returns
 * degrees, while the axis-angle and rotate methods work in radians.
 */
#include "core/math/MathHelper.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"

using Platform::Bounds;
using Platform::Matrix4x4;
using Platform::Plane;
using Platform::Quaternion;
using Platform::Vector2;
using Platform::Vector3;

namespace {

constexpr float kRad2Deg = 57.29578f;
constexpr float kDeg2Rad = 0.017453292f;

// Scratch of ClosestPointOnLines, made on first use and refilled by every call.
MathHelper::SimEqSolver& ClosestPointOnLinesSolver() {
    static MathHelper::SimEqSolver _sClosestPointOnLinesSolver(2, 2);
    return _sClosestPointOnLinesSolver;
}
MathHelper::FloatMatrix& ClosestPointOnLinesEqs() {
    // Two equations, with the third column holding their right-hand sides.
    static MathHelper::FloatMatrix _sClosestPointOnLinesEqs(2, 3);
    return _sClosestPointOnLinesEqs;
}

// NaN fails both comparisons and is returned unchanged.
float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

}  // namespace

// ---- FloatMatrix and SimEqSolver ----

MathHelper::FloatMatrix::FloatMatrix(int rows, int cols) {
    // Checked before the casts below, where a negative count would turn into a huge unsigned size.
    if (rows < 0 || cols < 0) throw std::invalid_argument("[MathHelper] FloatMatrix: negative size");
    _rows = rows;
    _cols = cols;
    _data.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), 0.0f);
}

MathHelper::SimEqSolver::SimEqSolver(int numEqs, int numUnknowns) { SetSize(numEqs, numUnknowns); }

void MathHelper::SimEqSolver::SetSize(int numEqs, int numUnknowns) {
    // A negative number of unknowns asks for a square system: 2 and -1 give two rows and three
    // columns, the extra column being the right-hand side.
    if (numUnknowns < 0) numUnknowns = numEqs;
    SetNumRowsColumns(numEqs, numUnknowns + 1);
}

void MathHelper::SimEqSolver::SetNumRowsColumns(int nr, int nc) {
    // An unchanged shape keeps its storage, so repeated solves of one size do not allocate. The
    // old contents stay until Initialise overwrites them.
    if (nr == _nr && nc == _nc) return;
    if (nr < 0 || nc < 0) throw std::invalid_argument("[MathHelper] SimEqSolver: negative size");
    _nr = nr;
    _nc = nc;
    _lm = FloatMatrix(nr, nc);
    // `_rm` and `_cm` hold the row and column order, `_cmi` the inverse of `_cm`, and `_sv` the
    // solution.
    _rm.assign(static_cast<std::size_t>(nr), 0);
    _cm.assign(static_cast<std::size_t>(nc), 0);
    _cmi.assign(static_cast<std::size_t>(nc), 0);
    _sv.assign(static_cast<std::size_t>(nr), 0.0f);
}

// Copies the input because elimination overwrites its working matrix. The orders must go back to
// identity, since an earlier Solve leaves them permuted.
void MathHelper::SimEqSolver::Initialise(const FloatMatrix& m) {
    SetNumRowsColumns(m.Rows(), m.Cols());
    for (int r = 0; r < _nr; ++r)
        for (int c = 0; c < _nc; ++c) _lm(r, c) = m(r, c);
    for (int r = 0; r < _nr; ++r) _rm[static_cast<std::size_t>(r)] = r;
    for (int c = 0; c < _nc; ++c) _cm[static_cast<std::size_t>(c)] = c;
    _pr = -1;
    _pc = -1;
    _pv = 0.0f;
}

// Full pivoting: takes the entry of largest magnitude in the part not yet eliminated, which limits
// rounding error. The column search stops at `_nr`, so the right-hand side is never chosen. `_pv`
// stays 0 when that part holds nothing but zeros.
void MathHelper::SimEqSolver::FindPivot(int sr) {
    _pr = -1;
    _pc = -1;
    _pv = 0.0f;
    float best = 0.0f;
    for (int i = sr; i < _nr; ++i) {
        for (int j = sr; j < _nr; ++j) {
            float v = At(i, j);
            if (std::fabs(v) > best) {
                best = std::fabs(v);
                _pr = i;
                _pc = j;
                _pv = v;
            }
        }
    }
}

// Gauss elimination with row and column swaps, then back substitution. The result points at the
// solver's own `_sv`, so it must be read before the next Solve or resize; it is null when no pivot
// is left.
const std::vector<float>* MathHelper::SimEqSolver::Solve(const FloatMatrix& m) {
    if (m.Rows() > m.Cols() - 1)
        throw std::invalid_argument("[MathHelper] SimEqSolver::Solve: more equations (" + std::to_string(m.Rows()) +
                                    ") than unknowns (" + std::to_string(m.Cols() - 1) + ")");
    Initialise(m);
    for (int sr = 0; sr < _nr; ++sr) {
        FindPivot(sr);
        // The test is for exact zero, so nearly dependent equations still produce a solution.
        if (_pv == 0.0f) return nullptr;
        // Swapping entries of the order lists stands in for moving whole rows and columns of data.
        if (_pr != sr) std::swap(_rm[static_cast<std::size_t>(sr)], _rm[static_cast<std::size_t>(_pr)]);
        if (_pc != sr) std::swap(_cm[static_cast<std::size_t>(sr)], _cm[static_cast<std::size_t>(_pc)]);
        // The pivot and the entries below it have known results, 1 and 0, and are stored directly.
        // That is why the inner loops start at `sr + 1` and why `b` is read before its cell is
        // cleared.
        At(sr, sr) = 1.0f;
        for (int c = sr + 1; c < _nc; ++c) At(sr, c) /= _pv;
        for (int i = sr + 1; i < _nr; ++i) {
            float b = At(i, sr);
            if (b == 0.0f) continue;
            At(i, sr) = 0.0f;
            for (int c = sr + 1; c < _nc; ++c) At(i, c) -= b * At(sr, c);
        }
    }
    const int rhs = _nc - 1;
    // Runs from the last row up, so row i is already reduced to its leading 1 and its right-hand
    // side. Only the right-hand column of the rows above needs adjusting.
    for (int i = _nr - 1; i >= 0; --i) {
        for (int j = 0; j < i; ++j) {
            float a = At(j, i);
            if (a == 0.0f) continue;
            At(j, i) = 0.0f;
            At(j, rhs) -= a * At(i, rhs);
        }
    }
    // Column swaps leave the unknowns out of order, and the inverse map puts them back. For 2x +
    // 4y = 10 and x - y = -1 the first pivot is 4, so y is solved in row 0 and x in row 1; `_cmi`
    // is then {1, 0, 2} and `_sv` becomes {1, 2}.
    for (int k = 0; k < _nc; ++k) _cmi[static_cast<std::size_t>(_cm[static_cast<std::size_t>(k)])] = k;
    for (int i = 0; i < _nr; ++i) _sv[static_cast<std::size_t>(i)] = At(_cmi[static_cast<std::size_t>(i)], rhs);
    return &_sv;
}

// ---- Rounding and comparison ----

float MathHelper::RoundToPrecision(float n, int places) {
    if (places < 0 || places >= static_cast<int>(_exponents.size()))
        throw std::out_of_range("[MathHelper] RoundToPrecision: places " + std::to_string(places) + " is outside 0..9");
    const ExponentInfo& info = _exponents[static_cast<std::size_t>(places)];
    const float sign = n >= 0.0f ? 1.0f : -1.0f;
    // Adding a half with the sign of n before truncating rounds halves away from zero. With `_exp`
    // 10 and `_rec` 0.1, 1.25 becomes 13 and then 1.3, and -1.25 becomes -1.3.
    const float scaled = info._exp * n + 0.5f * sign;
    return std::trunc(scaled) * info._rec;
}

double MathHelper::RoundToPrecision(double n, int places) {
    static constexpr double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (places < 0 || places > 15)
        throw std::out_of_range("[MathHelper] RoundToPrecision: places " + std::to_string(places) + " is outside 0..15");
    // As the standard library does: beyond 1e16 a double has no fraction left to round.
    if (!(std::fabs(n) < 1e16)) return n;
    const double p = kPowers[places];
    // Under the default rounding mode halves go to the even neighbour, unlike the float form: 1.25
    // to one place gives 12 / 10 = 1.2.
    return std::nearbyint(n * p) / p;
}

Vector3 MathHelper::RoundVector3ToPrecision(const Vector3& v, int places) {
    return {RoundToPrecision(v.x, places), RoundToPrecision(v.y, places), RoundToPrecision(v.z, places)};
}

// The tolerance is inclusive. A NaN gives false, and so do two equal infinities, because their
// difference is NaN.
bool MathHelper::ApproxEquals(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }
// Vectors are compared by the distance between them, not per component: a difference of (3, 4)
// needs a tolerance of 5.
bool MathHelper::ApproxEquals(const Vector2& a, const Vector2& b, float tolerance) {
    return (a - b).Magnitude() <= tolerance;
}
bool MathHelper::ApproxEquals(const Vector3& a, const Vector3& b, float tolerance) {
    return (a - b).Magnitude() <= tolerance;
}

// Zero lies on neither side, so this and OppositeSidesOfZero both return false when either value
// is 0; one is not the negation of the other.
bool MathHelper::SameSideOfZero(float a, float b) { return (a < 0.0f && b < 0.0f) || (a > 0.0f && b > 0.0f); }
bool MathHelper::OppositeSidesOfZero(float a, float b) { return (a < 0.0f && b > 0.0f) || (a > 0.0f && b < 0.0f); }

// ---- Wrapping ----

float MathHelper::Wrap(float val, float closedMin, float openMax) {
    const float range = openMax - closedMin;
    // fmod keeps the sign of its first argument, so values below the minimum need one more range
    // added. In -180..180, 190 gives 10 - 180 = -170, and -190 gives -190 and then 170. The bounds
    // must differ, as fmod by 0 is NaN.
    float r = std::fmod(val - closedMin, range) + closedMin;
    if (r < closedMin) r += range;
    return r;
}

int MathHelper::Wrap(int val, int closedMin, int openMax) {
    // An empty range would mean a division by zero below.
    if (closedMin == openMax) return val;
    // In 64 bits, so that extreme arguments cannot overflow.
    const std::int64_t range = static_cast<std::int64_t>(openMax) - closedMin;
    std::int64_t r = (static_cast<std::int64_t>(val) - closedMin) % range + closedMin;
    // The remainder can be negative: -1 in 0..3 first gives -1, then 2.
    if (r < closedMin) r += range;
    return static_cast<int>(r);
}

float MathHelper::Wrap01(float val) {
    float r = std::fmod(val, 1.0f);
    if (r == 0.0f) r = 0.0f;  // no negative zero
    // Negative input counts up from the cell below: -0.25 becomes 0.75.
    if (r < 0.0f) r += 1.0f;
    return r;
}

// Each component ends up in a range that is closed at -180, so 180 becomes -180.
Vector3 MathHelper::WrapAngles(const Vector3& a) {
    return {Wrap(a.x, -180.0f, 180.0f), Wrap(a.y, -180.0f, 180.0f), Wrap(a.z, -180.0f, 180.0f)};
}

// ---- Angles and rotations ----

float MathHelper::GetAngle(const Vector3& a, const Vector3& b, const Vector3& normal) {
    // Signed angle from a to b in degrees, positive when their cross product points along
    // `normal`. The lengths of a and b cancel in atan2, but `normal` must be of unit length since
    // it scales only the sine part. From (1, 0, 0) to (0, 1, 0) about (0, 0, 1) gives atan2(1, 0),
    // or 90.
    return std::atan2(Vector3::Dot(normal, Vector3::Cross(a, b)), Vector3::Dot(a, b)) * kRad2Deg;
}

float MathHelper::GetAxisAndAngle(const Vector3& fromVecA, const Vector3& toVecB, Vector3& axis) {
    // One square root normalises both vectors, so the scaled cross product has the sine as its
    // length and the scaled dot product is the cosine. Both vectors must be non-zero. The angle is
    // in radians.
    const float k = 1.0f / std::sqrt(fromVecA.SqrMagnitude() * toVecB.SqrMagnitude());
    const Vector3 u = Vector3::Cross(fromVecA, toVecB) * k;
    const float len = u.Magnitude();
    // A zero cross product has no direction to normalise, so a fixed axis is returned in its
    // place.
    if (len == 0.0f) {
        axis = Vector3::Right();
        return 0.0f;
    }
    axis = u / len;
    return std::atan2(len, Vector3::Dot(fromVecA, toVecB) * k);
}

void MathHelper::QuaternionToAxisAngleRad(const Quaternion& q, Vector3& axis, float& angle) {
    // Rounding can push w slightly past 1, where acos returns NaN. Other quaternions are taken as
    // already normalised.
    const Quaternion n = std::fabs(q.w) > 1.0f ? q.Normalized() : q;
    angle = 2.0f * std::acos(n.w);
    const float s = std::sqrt(1.0f - n.w * n.w);
    // `s` is the sine of half the angle. Near zero the vector part is mostly rounding noise, and
    // dividing would magnify it, so a fixed axis stands in.
    if (s > 0.0001f) {
        axis = Vector3(n.x, n.y, n.z) / s;
    } else {
        axis = Vector3::Right();
    }
}

void MathHelper::GetAxesFromQuaternion(const Quaternion& q, Vector3& right, Vector3& up, Vector3& forward) {
    const Rotation3d r(q);
    right = r._pRight();
    up = r._pUp();
    forward = r._pForward();
}

Quaternion MathHelper::GetRelativeQuaternion(const Quaternion& from, const Quaternion& to) {
    // The result is the rotation applied after `from` in its local frame: `from` times the result
    // gives `to`.
    return Quaternion::Inverse(from) * to;
}

// Rodrigues' rotation, with the angle in radians and an axis that must be of unit length.
// Subtracting Cross(v, axis) equals adding Cross(axis, v): (1, 0, 0) turned by a quarter turn
// about (0, 0, 1) gives (0, 1, 0).
Vector3 MathHelper::RotateVector3(const Vector3& v, const Vector3& axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return v * c + axis * (Vector3::Dot(v, axis) * (1.0f - c)) - Vector3::Cross(v, axis) * s;
}

Vector2 MathHelper::RotateVector2(const Vector2& v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.y * c + v.x * s};
}

// Half-sizes of the axis-aligned box around a rotated rectangle. Absolute values pick the farthest
// corner on each axis: (2, 1) turned by 90 degrees gives (1, 2).
Vector2 MathHelper::RotateExtents2(const Vector2& e, float angle) {
    const float c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
    return {e.x * c + e.y * s, e.y * c + e.x * s};
}

Vector3 MathHelper::RandomOnUnitCircle() {
    const float t = Platform::Random::Range(0.0f, TAU);
    return {std::sin(t), std::cos(t), 0.0f};
}

// ---- Turning circles, arcs and speeds ----

namespace {
float AngleToTargetDeg(const Vector3& originPosition, const Quaternion& originRotation, const Vector3& destinationPosition) {
    return Vector3::Angle(originRotation * Vector3::Forward(), destinationPosition - originPosition);
}
}  // namespace

float MathHelper::GetCircleRadius(const Vector3& originPosition, const Quaternion& originRotation,
                                  const Vector3& destinationPosition) {
    const float a = AngleToTargetDeg(originPosition, originRotation, destinationPosition) * kDeg2Rad;
    const float l = Vector3::Distance(originPosition, destinationPosition);
    return std::fabs(l * std::cos(a) / std::sin(a));
}

Vector3 MathHelper::GetCircleCenter(const Vector3& originPosition, const Quaternion& originRotation,
                                    const Vector3& destinationPosition) {
    const float r = GetCircleRadius(originPosition, originRotation, destinationPosition);
    const float g = GetAngle(originRotation * Vector3::Forward(), destinationPosition - originPosition,
                             originRotation * Vector3::Up());
    const float s = g >= 0.0f ? 1.0f : -1.0f;
    return originPosition + (originRotation * Vector3::Left()) * (r * s);
}

float MathHelper::GetArcDistance(const Vector3& originPosition, const Quaternion& originRotation,
                                 const Vector3& destinationPosition) {
    const float r = GetCircleRadius(originPosition, originRotation, destinationPosition);
    // A target straight ahead divides by a zero sine and makes the radius infinite. Returning here
    // keeps infinity and NaN out of the centre computed next.
    if (!std::isfinite(r)) return std::numeric_limits<float>::infinity();
    const Vector3 c = GetCircleCenter(originPosition, originRotation, destinationPosition);
    // The share of the full circumference: a radius of 10 and an angle of 90 degrees give about
    // 15.7.
    return r * TAU * Vector3::Angle(originPosition - c, destinationPosition - c) / 360.0f;
}

float MathHelper::GetCircleRadius(float maxSpeed, float grip, float gravity) {
    // The radius at which the cornering acceleration, speed squared over radius, equals grip times
    // gravity. The absolute value lets gravity be passed as negative: speed 20, grip 1 and gravity
    // -10 give 40.
    return std::fabs(maxSpeed * maxSpeed / (grip * gravity));
}

float MathHelper::GetMaxSpeed(float radius, float grip, float gravity) {
    // A straight path has no finite radius; this substitute keeps the speed limit finite. With
    // grip 1 and gravity 10 it comes to about 316.
    if (!std::isfinite(radius)) radius = 10000.0f;
    return std::sqrt(std::fabs(radius * grip * gravity));
}

float MathHelper::GetMaxSpeed(const Vector3& originPosition, const Quaternion& originRotation,
                              const Vector3& destinationPosition, float destinationSpeed, float grip, float deceleration,
                              float gravity) {
    const float onCircle = GetMaxSpeed(GetCircleRadius(originPosition, originRotation, destinationPosition), grip, gravity);
    // The braking limit grows linearly with distance: an arc of 20, a deceleration of 0.5 and a
    // destination speed of 5 give 15. An infinite arc with positive deceleration leaves the
    // cornering limit in charge.
    const float braking = GetArcDistance(originPosition, originRotation, destinationPosition) * deceleration + destinationSpeed;
    // Takes the lower limit, but no less than 1, so the result never asks for a full stop. fmin
    // and fmax also pass over a single NaN operand.
    return std::fmax(1.0f, std::fmin(onCircle, braking));
}

// ---- Interpolation and smoothing ----

float MathHelper::Lerp(float x1, float y1, float x2, float y2, float x) { return (y2 - y1) / (x2 - x1) * (x - x1) + y1; }
// The line through the two points, read at x and not clamped: (0, 10) and (4, 20) at x = 6 give
// 25. `x1` and `x2` must differ. The vector forms below follow the same rule.
double MathHelper::Lerp(double x1, double y1, double x2, double y2, double x) {
    return (y2 - y1) / (x2 - x1) * (x - x1) + y1;
}
Vector2 MathHelper::LerpVector2(float x1, const Vector2& y1, float x2, const Vector2& y2, float x) {
    return y1 + ((y2 - y1) / (x2 - x1)) * (x - x1);
}
Vector3 MathHelper::LerpVector3(float x1, const Vector3& y1, float x2, const Vector3& y2, float x) {
    return y1 + ((y2 - y1) / (x2 - x1)) * (x - x1);
}

// Advances a spring with its rest position at 0 and returns the change in spring plus kinetic
// energy. Mass must be non-zero. A positive result means the step gained energy: position 1,
// velocity 0, spring 10, mass 1, no damping or external force and a step of 0.1 give position
// 0.95, velocity -1 and a gain of 0.0125.
float MathHelper::StepSpring(float& pos, float& vel, float spring, float damping, float extForce, float mass, float dt) {
    const float before = 0.5f * spring * pos * pos + 0.5f * mass * vel * vel;
    const float a = (extForce - pos * spring - vel * damping) / mass;
    // Position must move first, because it uses the velocity from the start of the step.
    pos += vel * dt + 0.5f * a * dt * dt;
    vel += a * dt;
    const float after = 0.5f * spring * pos * pos + 0.5f * mass * vel * vel;
    return after - before;
}

// `lambda` is a half-life: the fraction is 0.5 after one lambda and 0.75 after two. What remains
// multiplies from step to step, so splitting a time into smaller steps gives the same total. A
// lambda of 0 or less gives 1, which means arriving at once.
float MathHelper::LambdaDecay(float lambda, float dt) { return lambda > 0.0f ? 1.0f - std::exp2(-dt / lambda) : 1.0f; }
// The amount lost, not the amount left: 8 after two half-lives gives 6.
float MathHelper::LambdaDecay(float value, float lambda, float dt) { return LambdaDecay(lambda, dt) * value; }

float MathHelper::LambdaApproach(float value, float target, float lambda, float dt) {
    // A negative `dt` makes the fraction negative; the clamp then holds the value still instead of
    // moving it away from the target.
    return value + (target - value) * Clamp01(LambdaDecay(lambda, dt));
}
Vector3 MathHelper::LambdaApproach(const Vector3& value, const Vector3& target, float lambda, float dt) {
    const float f = Clamp01(LambdaDecay(lambda, dt));
    return {value.x + (target.x - value.x) * f, value.y + (target.y - value.y) * f, value.z + (target.z - value.z) * f};
}
Vector2 MathHelper::LambdaApproach(const Vector2& value, const Vector2& target, float lambda, float dt) {
    const float f = Clamp01(LambdaDecay(lambda, dt));
    return {value.x + (target.x - value.x) * f, value.y + (target.y - value.y) * f};
}
Quaternion MathHelper::LambdaApproach(const Quaternion& value, const Quaternion& target, float lambda, float dt) {
    return Quaternion::Lerp(value, target, LambdaDecay(lambda, dt));
}
// The overloads without `dt` advance by one frame's time at each call, so calling twice in a frame
// moves twice as far in time.
float MathHelper::LambdaApproach(float value, float target, float lambda) {
    return LambdaApproach(value, target, lambda, Platform::Time::DeltaTime());
}
Vector3 MathHelper::LambdaApproach(const Vector3& value, const Vector3& target, float lambda) {
    return LambdaApproach(value, target, lambda, Platform::Time::DeltaTime());
}
Vector2 MathHelper::LambdaApproach(const Vector2& value, const Vector2& target, float lambda) {
    return LambdaApproach(value, target, lambda, Platform::Time::DeltaTime());
}
Quaternion MathHelper::LambdaApproach(const Quaternion& value, const Quaternion& target, float lambda) {
    return LambdaApproach(value, target, lambda, Platform::Time::DeltaTime());
}

// Moves by a fraction of the remaining gap that depends on `dt / lambda`. Unlike LambdaDecay there
// is no branch for a lambda of 0, so it must be non-zero.
float MathHelper::EaseTowards(float value, float to, float lambda, float dt) {
    return value + (to - value) * (1.0f - HalfToPowerApprox(dt / lambda));
}
void MathHelper::EaseTowards(float* value, float to, float lambda, float dt) { *value = EaseTowards(*value, to, lambda, dt); }
float MathHelper::EaseTowards(float value, float to, float lambda) {
    return EaseTowards(value, to, lambda, Platform::Time::DeltaTime());
}
void MathHelper::EaseTowards(float* value, float to, float lambda) {
    *value = EaseTowards(*value, to, lambda, Platform::Time::DeltaTime());
}

// ---- Vectors ----

Vector3 MathHelper::ProjectVector3(const Vector3& v, const Vector3& axis) { return axis * Vector3::Dot(v, axis); }
// Projection and clipping split a vector into the parts along and across the axis, which must be
// of unit length. For (3, 4) and axis (1, 0) they give (3, 0) and (0, 4), which add up to the
// input.
Vector2 MathHelper::ProjectVector2(const Vector2& v, const Vector2& axis) { return axis * Vector2::Dot(v, axis); }
Vector3 MathHelper::ClipVector3(const Vector3& v, const Vector3& axis) { return v - axis * Vector3::Dot(v, axis); }
Vector2 MathHelper::ClipVector2(const Vector2& v, const Vector2& axis) { return v - axis * Vector2::Dot(v, axis); }

// Crosses the input with a coordinate axis other than the one it leans on most, so the two cannot
// be parallel and the product is not zero. The input must be non-zero. For (5, 1, 0) the x part
// dominates, Forward is used, and the result points along (-1, 5, 0).
Vector3 MathHelper::GeneratePerpVector3(const Vector3& a) {
    const float ax = std::fabs(a.x), ay = std::fabs(a.y), az = std::fabs(a.z);
    Vector3 reference;
    if (ax > ay && ax > az) {
        reference = Vector3::Forward();
    } else if (ax > ay) {
        reference = Vector3::Up();
    } else if (ay >= ax && ay > az) {
        reference = Vector3::Right();
    } else {
        reference = Vector3::Up();
    }
    return Vector3::Cross(reference, a).Normalized();
}

// Equals Cross(a, Cross(b, c)), expanded into two dot products.
Vector3 MathHelper::TripleProduct(const Vector3& a, const Vector3& b, const Vector3& c) {
    return b * Vector3::Dot(a, c) - c * Vector3::Dot(a, b);
}

Vector3 MathHelper::GetUphillVector(const Vector3& groundNormal) {
    // Removes from up its part along the normal, which must be of unit length; `groundNormal.y` is
    // the dot product of the two. Level ground leaves a zero vector to normalise, as it has no
    // uphill side.
    return (Vector3::Up() - groundNormal * groundNormal.y).Normalized();
}

// How far a box with half-sizes e reaches from its centre along d, which must be of unit length to
// give a distance: (2, 1) along (0.6, 0.8) gives 2.
float MathHelper::ExtentInDirection(const Vector2& e, const Vector2& d) {
    return std::fabs(e.x * d.x) + std::fabs(e.y * d.y);
}
float MathHelper::ExtentInDirection(const Vector3& e, const Vector3& d) {
    return std::fabs(e.x * d.x) + std::fabs(e.y * d.y) + std::fabs(e.z * d.z);
}

Vector3 MathHelper::GetBoxMaxCorner(const Quaternion& boxRot, const Vector3& direction) {
    Vector3 right, up, forward;
    GetAxesFromQuaternion(boxRot, right, up, forward);
    // A zero dot product counts as positive, so each component is 1 or -1 and names a real corner.
    // The signs refer to the box's own axes and are meant for its local half-sizes.
    auto s = [](float x) { return x >= 0.0f ? 1.0f : -1.0f; };
    return {s(Vector3::Dot(direction, right)), s(Vector3::Dot(direction, up)), s(Vector3::Dot(direction, forward))};
}

// ---- Transforms, boxes and planes (the scene-transform forms are in MathHelperTransform.cpp) ----

void MathHelper::CombineTransforms(const Vector3& posA, const Quaternion& rotA, const Vector3& posB,
                                   const Quaternion& rotB, Vector3& posR, Quaternion& rotR) {
    // Transform B is applied first, then A. Writing the position before the rotation lets `rotR`
    // be the same object as `rotA`, which this line still reads.
    posR = posA + rotA * posB;
    rotR = rotA * rotB;
}

void MathHelper::InvertTransform(const Vector3& pos, const Quaternion& rot, Vector3& invPos, Quaternion& invRot) {
    // The inverted rotation comes first because the inverted position is the negated offset turned
    // by it.
    invRot = Quaternion::Inverse(rot);
    invPos = invRot * -pos;
}

// Half-sizes of the axis-aligned box around the transformed one. Each row is summed in absolute
// values, so the signs of rotated axes cannot cancel; translation plays no part.
Vector3 MathHelper::TransformExtents(const Matrix4x4& m, const Vector3& e) {
    Vector3 r;
    for (int i = 0; i < 3; ++i)
        r[i] = std::fabs(m.m[i][0] * e.x) + std::fabs(m.m[i][1] * e.y) + std::fabs(m.m[i][2] * e.z);
    return r;
}

Vector3 MathHelper::TransformExtents(const SimpleTransform& tm, const Vector3& e) {
    Vector3 r;
    for (int i = 0; i < 3; ++i)
        r[i] = std::fabs(e.x * tm(0, i)) + std::fabs(e.y * tm(1, i)) + std::fabs(e.z * tm(2, i));
    return r;
}

// The centre takes the full transform, the half-sizes only the linear part. The result encloses
// the turned box and can be larger: a square of half-size 1 turned by 45 degrees gives about 1.41,
// and turning that back gives 2, not 1.
Bounds MathHelper::TransformBounds(const Matrix4x4& m, const Bounds& box) {
    Bounds b;
    b.center = m.MultiplyPoint3x4(box.center);
    b.extents = TransformExtents(m, box.extents);
    return b;
}

Bounds MathHelper::TransformBounds(const SimpleTransform& tm, const Bounds& box) {
    Bounds b;
    b.center = tm.position() + tm.rotation3d().RotateVector(box.center);
    b.extents = TransformExtents(tm, box.extents);
    return b;
}

// Swaps the indices used by TransformExtents: the inverse of a rotation is its transpose.
Vector3 MathHelper::InverseTransformExtents(const SimpleTransform& tm, const Vector3& e) {
    Vector3 r;
    for (int i = 0; i < 3; ++i)
        r[i] = std::fabs(e.x * tm(i, 0)) + std::fabs(e.y * tm(i, 1)) + std::fabs(e.z * tm(i, 2));
    return r;
}

Bounds MathHelper::InverseTransformBounds(const SimpleTransform& tm, const Bounds& box) {
    Bounds b;
    // Undoes TransformBounds in reverse order, so the position is subtracted before the rotation
    // is undone.
    b.center = tm.rotation3d().InverseRotateVector(box.center - tm.position());
    b.extents = InverseTransformExtents(tm, box.extents);
    return b;
}

// ---- Closest points and equations ----

bool MathHelper::ClosestPointOnLine(const Vector3& pointA, const Vector3& pointB, const Vector3& dirB, float& coeffB) {
    const float dd = Vector3::Dot(dirB, dirB);
    if (dd == 0.0f) {
        coeffB = 0.0f;
        return false;
    }
    // The nearest point is `pointB + dirB * coeffB`. Dividing by the squared length means `dirB`
    // need not be of unit length: (4, 3, 0) against a line from the origin along (2, 0, 0) gives 8
    // / 4 = 2.
    coeffB = Vector3::Dot(pointA - pointB, dirB) / dd;
    return true;
}

Vector3 MathHelper::ClosestPointOnLineSegment(const Vector3& point, const Vector3& segStart, const Vector3& segEnd) {
    // `e` and `s` measure the point's position from each end, and between the ends they add up to
    // the squared length. On a segment from x = 0 to 10, a point at x = 3 gives 70 and 30, so the
    // start weighs 0.7. A segment of no length makes both 0 and returns `segStart` without
    // dividing.
    const float e = Vector3::Dot(point - segEnd, segStart - segEnd);
    const float s = Vector3::Dot(point - segStart, segEnd - segStart);
    if (e > 0.0f && s > 0.0f) {
        const float ws = e / (e + s);
        return segStart * ws + segEnd * (1.0f - ws);
    }
    if (s <= 0.0f) return segStart;
    return segEnd;
}

Vector2 MathHelper::ClosestPointOnLineSegment2D(const Vector2& point, const Vector2& segStart, const Vector2& segEnd) {
    const float e = Vector2::Dot(point - segEnd, segStart - segEnd);
    const float s = Vector2::Dot(point - segStart, segEnd - segStart);
    if (e > 0.0f && s > 0.0f) {
        const float ws = e / (e + s);
        return segStart * ws + segEnd * (1.0f - ws);
    }
    if (s <= 0.0f) return segStart;
    return segEnd;
}

bool MathHelper::ClosestPointOnLines(const Vector3& pointA, const Vector3& dirA, const Vector3& pointB,
                                     const Vector3& dirB, float& coeffA, float& coeffB) {
    FloatMatrix& eqs = ClosestPointOnLinesEqs();
    // The two equations require the line joining the nearest points to be perpendicular to both
    // directions. The unknowns are the multiples of `dirA` and `dirB`, measured from `pointA` and
    // `pointB`.
    eqs(0, 0) = Vector3::Dot(dirA, dirA);
    eqs(0, 1) = -Vector3::Dot(dirA, dirB);
    eqs(0, 2) = Vector3::Dot(dirA, pointB) - Vector3::Dot(pointA, dirA);
    eqs(1, 0) = Vector3::Dot(dirA, dirB);
    eqs(1, 1) = -Vector3::Dot(dirB, dirB);
    eqs(1, 2) = Vector3::Dot(pointB, dirB) - Vector3::Dot(pointA, dirB);
    const std::vector<float>* solution = ClosestPointOnLinesSolver().Solve(eqs);
    // Parallel lines have no single nearest pair: directions (1, 0, 0) and (2, 0, 0) leave a
    // second pivot of 0. A zero direction ends here too.
    if (!solution) {
        coeffA = 0.0f;
        coeffB = 0.0f;
        return false;
    }
    coeffA = (*solution)[0];
    coeffB = (*solution)[1];
    return true;
}

bool MathHelper::SolveQuadratic(float a, float b, float c, float& r1, float& r2) {
    // With a of 0 the equation is not treated as linear; it returns false with both roots 0, as
    // does a negative discriminant. For 1, -3, 2 the roots are 1 and 2. A double root is returned
    // twice, and a negative a puts the larger root first.
    if (a != 0.0f) {
        const float d = b * b - 4.0f * a * c;
        if (d >= 0.0f) {
            const float sd = std::sqrt(d);
            r1 = (-b - sd) / (2.0f * a);
            r2 = (sd - b) / (2.0f * a);
            return true;
        }
    }
    r1 = 0.0f;
    r2 = 0.0f;
    return false;
}

// ---- Checks ----

void MathHelper::CheckNan(float num, const std::string& message) {
    // Infinities are reported under the same "NaN" label. The value is only reported, never
    // changed.
    if (std::isnan(num) || std::isinf(num)) Platform::Log::Error("NaN: " + message);
}
void MathHelper::CheckNan(const Vector2& vec, const std::string& message) {
    CheckNan(vec.x, "vec.x: " + message);
    CheckNan(vec.y, "vec.y: " + message);
}
void MathHelper::CheckNan(const Vector3& vec, const std::string& message) {
    CheckNan(vec.x, "vec.x: " + message);
    CheckNan(vec.y, "vec.y: " + message);
    CheckNan(vec.z, "vec.z: " + message);
}
