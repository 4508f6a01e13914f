#pragma once
// Math family: numeric and 3D helpers, rotations, easing curves and the expression evaluator.
// Numeric and 3D helpers. Single precision unless a double form is named; angles in radians
// unless a comment says degrees. The forms without dt read the platform's scaled frame delta
// (Platform::Time::DeltaTime()).
#include <array>
#include <string>
#include <vector>

#include "core/math/Rotation3d.h"
#include "platform/math/Bounds.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Plane.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {
class Transform;
}

class MathHelper {
public:
    MathHelper() = delete;

    // A power of ten and its reciprocal, as single-precision floats.
    struct ExponentInfo {
        float _exp;
        float _rec;
    };

    // A rows x columns float matrix (the augmented system of SimEqSolver), zero-filled.
    class FloatMatrix {
    public:
        FloatMatrix() = default;
        FloatMatrix(int rows, int cols);
        int Rows() const { return _rows; }
        int Cols() const { return _cols; }
        float& operator()(int row, int col) { return _data[static_cast<std::size_t>(row * _cols + col)]; }
        float operator()(int row, int col) const { return _data[static_cast<std::size_t>(row * _cols + col)]; }

    private:
        int _rows = 0;
        int _cols = 0;
        std::vector<float> _data;
    };

    // The working state of one Gauss-Jordan elimination with full pivoting, done through a row
    // map and a column map so that the matrix itself is never reordered.
    class SimEqSolver {
    public:
        // Unsized.
        SimEqSolver() = default;
        // numEqs rows and numUnknowns + 1 columns; a negative numUnknowns means numEqs.
        SimEqSolver(int numEqs, int numUnknowns);
        void SetSize(int numEqs, int numUnknowns);
        // Does nothing when both counts are unchanged; otherwise makes new working storage.
        void SetNumRowsColumns(int nr, int nc);
        // Sizes to m, copies m, sets both maps to the identity and clears the pivot.
        void Initialise(const FloatMatrix& m);
        // The entry of largest magnitude in logical rows and columns sr.._nr-1 (the first found
        // wins a tie) into _pr, _pc and _pv.
        void FindPivot(int sr);
        // The solution (the solver's own vector, valid until the next solve), or nullptr when
        // the system is singular. More equations than unknowns is misuse and throws
        // std::invalid_argument.
        const std::vector<float>* Solve(const FloatMatrix& m);

    private:
        float& At(int logicalRow, int logicalCol) { return _lm(_rm[static_cast<std::size_t>(logicalRow)], _cm[static_cast<std::size_t>(logicalCol)]); }

        FloatMatrix _lm;
        int _nr = 0;
        int _nc = 0;
        std::vector<int> _rm;
        std::vector<int> _cm;
        std::vector<int> _cmi;
        int _pr = -1;
        int _pc = -1;
        float _pv = 0.0f;
        std::vector<float> _sv;
    };

    static constexpr float TAU = 6.2831855f;
    static constexpr float _halfToPowerGradient = -0.68520063f;
    static constexpr std::array<ExponentInfo, 10> _exponents = {{
        {1.0f, 1.0f},
        {10.0f, 0.1f},
        {100.0f, 0.01f},
        {1000.0f, 0.001f},
        {10000.0f, 0.0001f},
        {100000.0f, 1e-5f},
        {1000000.0f, 1e-6f},
        {10000000.0f, 1e-7f},
        {100000000.0f, 1e-8f},
        {1000000000.0f, 1e-9f},
    }};

    // ---- Rounding and comparison ----
    // Halves away from zero: e * n + 0.5 * sign(n) (sign of 0 is +1), truncated towards zero
    // in floating point, times 1 / e. places outside 0..9 throws std::out_of_range.
    static float RoundToPrecision(float n, int places);
    // Ties to even (scale, std::nearbyint, unscale); places outside 0..15 throws std::out_of_range.
    static double RoundToPrecision(double n, int places);
    static Platform::Vector3 RoundVector3ToPrecision(const Platform::Vector3& v, int places);
    static bool ApproxEquals(float a, float b, float tolerance);
    static bool ApproxEquals(const Platform::Vector2& a, const Platform::Vector2& b, float tolerance);
    static bool ApproxEquals(const Platform::Vector3& a, const Platform::Vector3& b, float tolerance);
    // A zero is on neither side of zero.
    static bool SameSideOfZero(float a, float b);
    static bool OppositeSidesOfZero(float a, float b);
    static bool IsInOpenRange(float val, float min, float max) { return min < val && val < max; }
    static bool IsInClosedRange(float val, float min, float max) { return min <= val && val <= max; }
    static bool IsBetween01(float val) { return 0.0f < val && val < 1.0f; }
    static float Square(float n) { return n * n; }

    // ---- Wrapping ----
    // Into [closedMin, openMax) with std::fmod (the remainder takes the sign of its first operand).
    static float Wrap(float val, float closedMin, float openMax);
    // The same with the integer remainder; equal bounds return val unchanged.
    static int Wrap(int val, int closedMin, int openMax);
    static float Wrap01(float val);
    // Each angle (degrees) into -180 (inclusive) to 180 (exclusive).
    static Platform::Vector3 WrapAngles(const Platform::Vector3& angles);

    // ---- Angles and rotations ----
    // Signed angle in DEGREES from a to b about the normal.
    static float GetAngle(const Platform::Vector3& a, const Platform::Vector3& b, const Platform::Vector3& normal);
    // The unit axis and the angle (radians) that turn fromVecA towards toVecB; (1, 0, 0) and 0
    // when the cross product is exactly zero.
    static float GetAxisAndAngle(const Platform::Vector3& fromVecA, const Platform::Vector3& toVecB, Platform::Vector3& axis);
    static void QuaternionToAxisAngleRad(const Platform::Quaternion& q, Platform::Vector3& axis, float& angle);
    // The images of the unit axes under q, q not normalised (Rotation3d's formulas).
    static void GetAxesFromQuaternion(const Platform::Quaternion& q, Platform::Vector3& right, Platform::Vector3& up,
                                      Platform::Vector3& forward);
    // inverse(from) * to.
    static Platform::Quaternion GetRelativeQuaternion(const Platform::Quaternion& from, const Platform::Quaternion& to);
    static Platform::Vector3 RotateVector3(const Platform::Vector3& v, const Platform::Vector3& axis, float angle);
    static Platform::Vector2 RotateVector2(const Platform::Vector2& v, float angle);
    static Platform::Vector2 RotateExtents2(const Platform::Vector2& e, float angle);
    // (sin t, cos t, 0) with t drawn uniformly over one full turn from the shared generator.
    static Platform::Vector3 RandomOnUnitCircle();

    // ---- Turning circles, arcs and speeds (built exactly as the Part gives them) ----
    static float GetCircleRadius(const Platform::Vector3& originPosition, const Platform::Quaternion& originRotation,
                                 const Platform::Vector3& destinationPosition);
    static Platform::Vector3 GetCircleCenter(const Platform::Vector3& originPosition,
                                             const Platform::Quaternion& originRotation,
                                             const Platform::Vector3& destinationPosition);
    // Positive infinity when the radius is infinite or undefined (destination straight ahead).
    static float GetArcDistance(const Platform::Vector3& originPosition, const Platform::Quaternion& originRotation,
                                const Platform::Vector3& destinationPosition);
    static float GetCircleRadius(float maxSpeed, float grip, float gravity);
    static float GetMaxSpeed(float radius, float grip, float gravity);
    static float GetMaxSpeed(const Platform::Vector3& originPosition, const Platform::Quaternion& originRotation,
                             const Platform::Vector3& destinationPosition, float destinationSpeed, float grip,
                             float deceleration, float gravity);

    // ---- Interpolation and smoothing ----
    // The straight line through (x1, y1) and (x2, y2) at x, not clamped.
    static float Lerp(float x1, float y1, float x2, float y2, float x);
    static double Lerp(double x1, double y1, double x2, double y2, double x);
    static Platform::Vector2 LerpVector2(float x1, const Platform::Vector2& y1, float x2, const Platform::Vector2& y2, float x);
    static Platform::Vector3 LerpVector3(float x1, const Platform::Vector3& y1, float x2, const Platform::Vector3& y2, float x);
    // One damped-spring step; returns the change of energy.
    static float StepSpring(float& pos, float& vel, float spring, float damping, float extForce, float mass, float dt);
    // 1 - 2^(-dt / lambda) when lambda > 0, else 1.
    static float LambdaDecay(float lambda, float dt);
    static float LambdaDecay(float value, float lambda, float dt);
    // Clamped blend from value to target by LambdaDecay(lambda, dt).
    static float LambdaApproach(float value, float target, float lambda, float dt);
    static Platform::Vector3 LambdaApproach(const Platform::Vector3& value, const Platform::Vector3& target, float lambda, float dt);
    static Platform::Vector2 LambdaApproach(const Platform::Vector2& value, const Platform::Vector2& target, float lambda, float dt);
    // The platform's normalised linear blend of rotations, fraction clamped.
    static Platform::Quaternion LambdaApproach(const Platform::Quaternion& value, const Platform::Quaternion& target,
                                               float lambda, float dt);
    static float LambdaApproach(float value, float target, float lambda);
    static Platform::Vector3 LambdaApproach(const Platform::Vector3& value, const Platform::Vector3& target, float lambda);
    static Platform::Vector2 LambdaApproach(const Platform::Vector2& value, const Platform::Vector2& target, float lambda);
    static Platform::Quaternion LambdaApproach(const Platform::Quaternion& value, const Platform::Quaternion& target,
                                               float lambda);
    // 1 + _halfToPowerGradient * p, a straight-line approximation of 0.5^p, not clamped.
    static float HalfToPowerApprox(float p) { return 1.0f + _halfToPowerGradient * p; }
    // value + (to - value) * (1 - HalfToPowerApprox(dt / lambda)); deliberately unclamped, so a
    // step longer than about 1.4594 half-lives overshoots. The in-place forms take a pointer.
    static float EaseTowards(float value, float to, float lambda, float dt);
    static void EaseTowards(float* value, float to, float lambda, float dt);
    static float EaseTowards(float value, float to, float lambda);
    static void EaseTowards(float* value, float to, float lambda);

    // ---- Vectors ----
    static Platform::Vector3 ProjectVector3(const Platform::Vector3& v, const Platform::Vector3& axis);
    static Platform::Vector2 ProjectVector2(const Platform::Vector2& v, const Platform::Vector2& axis);
    static Platform::Vector3 ClipVector3(const Platform::Vector3& v, const Platform::Vector3& axis);
    static Platform::Vector2 ClipVector2(const Platform::Vector2& v, const Platform::Vector2& axis);
    static float Vector2Cross(const Platform::Vector2& a, const Platform::Vector2& b) { return a.x * b.y - a.y * b.x; }
    static Platform::Vector2 Vector2Perp(const Platform::Vector2& a) { return {-a.y, a.x}; }
    static Platform::Vector3 GeneratePerpVector3(const Platform::Vector3& a);
    // a x (b x c) as b (a . c) - c (a . b).
    static Platform::Vector3 TripleProduct(const Platform::Vector3& a, const Platform::Vector3& b, const Platform::Vector3& c);
    static Platform::Vector3 GetUphillVector(const Platform::Vector3& groundNormal);
    static float ExtentInDirection(const Platform::Vector2& extents, const Platform::Vector2& direction);
    static float ExtentInDirection(const Platform::Vector3& extents, const Platform::Vector3& direction);
    static Platform::Vector3 GetBoxMaxCorner(const Platform::Quaternion& boxRot, const Platform::Vector3& direction);

    // ---- Transforms, boxes and planes ----
    static void CombineTransforms(const Platform::Vector3& posA, const Platform::Quaternion& rotA,
                                  const Platform::Vector3& posB, const Platform::Quaternion& rotB,
                                  Platform::Vector3& posR, Platform::Quaternion& rotR);
    static void InvertTransform(const Platform::Vector3& pos, const Platform::Quaternion& rot, Platform::Vector3& invPos,
                                Platform::Quaternion& invRot);
    static Platform::Vector3 TransformExtents(const Platform::Transform& tm, const Platform::Vector3& extents);
    static Platform::Vector3 TransformExtents(const Platform::Matrix4x4& m, const Platform::Vector3& extents);
    static Platform::Vector3 TransformExtents(const SimpleTransform& tm, const Platform::Vector3& extents);
    static Platform::Bounds TransformBounds(const Platform::Transform& tm, const Platform::Bounds& box);
    static Platform::Bounds TransformBounds(const Platform::Matrix4x4& m, const Platform::Bounds& box);
    static Platform::Bounds TransformBounds(const SimpleTransform& tm, const Platform::Bounds& box);
    static Platform::Vector3 InverseTransformExtents(const Platform::Transform& tm, const Platform::Vector3& extents);
    static Platform::Vector3 InverseTransformExtents(const SimpleTransform& tm, const Platform::Vector3& extents);
    static Platform::Bounds InverseTransformBounds(const Platform::Transform& tm, const Platform::Bounds& box);
    static Platform::Bounds InverseTransformBounds(const SimpleTransform& tm, const Platform::Bounds& box);
    // The plane through the transformed point -normal * distance with the transformed normal;
    // a null transform returns the plane unchanged.
    static Platform::Plane TransformPlane(const Platform::Transform* tm, const Platform::Plane& plane);
    // As TransformPlane with the inverse direction transform for both, so position has no effect.
    static Platform::Plane InverseTransformPlane(const Platform::Transform* tm, const Platform::Plane& plane);

    // ---- Closest points and equations ----
    static bool ClosestPointOnLine(const Platform::Vector3& pointA, const Platform::Vector3& pointB,
                                   const Platform::Vector3& dirB, float& coeffB);
    static Platform::Vector3 ClosestPointOnLineSegment(const Platform::Vector3& point, const Platform::Vector3& segStart,
                                                       const Platform::Vector3& segEnd);
    static Platform::Vector2 ClosestPointOnLineSegment2D(const Platform::Vector2& point, const Platform::Vector2& segStart,
                                                         const Platform::Vector2& segEnd);
    // Uses the shared solver and matrix (scratch, refilled by every call; not reentrant).
    static bool ClosestPointOnLines(const Platform::Vector3& pointA, const Platform::Vector3& dirA,
                                    const Platform::Vector3& pointB, const Platform::Vector3& dirB, float& coeffA,
                                    float& coeffB);
    static bool SolveQuadratic(float a, float b, float c, float& r1, float& r2);

    // ---- Checks ----
    // Logs the error "NaN: " + message when num is NaN or infinite.
    static void CheckNan(float num, const std::string& message);
    static void CheckNan(const Platform::Vector2& vec, const std::string& message);
    static void CheckNan(const Platform::Vector3& vec, const std::string& message);
};
