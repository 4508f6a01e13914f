#pragma once
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace Platform {

// A 4 x 4 float matrix acting on column vectors: m[row][col], translation in column 3, so
// TRS(t, r, s) * p = t + r * (s * p). Default-made it is all zero; use Identity().
// Equality (== and !=) is approximate: every column compares equal as a Vector4.
struct Matrix4x4 {
    float m[4][4] = {};

    constexpr Matrix4x4() = default;

    static constexpr Matrix4x4 Zero() { return {}; }
    static constexpr Matrix4x4 Identity() {
        Matrix4x4 r;
        r.m[0][0] = r.m[1][1] = r.m[2][2] = r.m[3][3] = 1.0f;
        return r;
    }
    // Translation, then rotation, then scale applied to a point: T * R * S.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& v);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& v);
    // The general inverse; the zero matrix when this one is singular.
    static Matrix4x4 Inverse(const Matrix4x4& a);
    static Matrix4x4 Transpose(const Matrix4x4& a);

    Matrix4x4 Inverse() const { return Inverse(*this); }
    Matrix4x4 Transpose() const { return Transpose(*this); }
    float Determinant() const;
    bool IsIdentity() const;

    // Element (row, col); an index outside 0..3 throws std::out_of_range.
    float& operator()(int row, int col) {
        if (row < 0 || row > 3 || col < 0 || col > 3)
            throw std::out_of_range("Invalid Matrix4x4 index (" + std::to_string(row) + ", " + std::to_string(col) + ")");
        return m[row][col];
    }
    float operator()(int row, int col) const { return const_cast<Matrix4x4&>(*this)(row, col); }

    // Rows and columns; an index outside 0..3 throws std::out_of_range.
    Vector4 GetColumn(int col) const;
    Vector4 GetRow(int row) const;
    void SetColumn(int col, const Vector4& v);
    void SetRow(int row, const Vector4& v);
    // The translation part (column 3).
    Vector3 GetPosition() const { return {m[0][3], m[1][3], m[2][3]}; }

    // The projective point transform: M * (p, 1), divided by the resulting w.
    Vector3 MultiplyPoint(const Vector3& p) const;
    // The affine point transform: upper 3 x 4 only, no divide (the bottom row is ignored).
    Vector3 MultiplyPoint3x4(const Vector3& p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    // The direction transform: upper 3 x 3 only (no translation).
    Vector3 MultiplyVector(const Vector3& v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }

    // Four rows of four values, five decimals, rows separated by '\n'.
    std::string ToString() const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, const Vector4& v);
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);

}  // namespace Platform
