/*
 * Builds, inverts, multiplies and prints 4 x 4 matrices that act on column vectors. TRS starts
 * from Rotate and folds scale and translation into its entries instead of multiplying three
 * matrices. Inverse and Determinant work in double and narrow to float only at the end. Row and
 * column access goes through CheckIndex, which throws before an element is touched, and the
 * approximate equality is built on GetColumn. Functions that return a matrix fill a local one, so
 * their operands stay unchanged.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>
#include <ostream>

namespace Platform {
namespace {
void CheckIndex(int i, const char* what) {
    if (i < 0 || i > 3) throw std::out_of_range(std::string("Invalid Matrix4x4 ") + what + " " + std::to_string(i));
}
}  // namespace

Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
    Matrix4x4 r = Rotate(q);
    // Scale acts before rotation, so it multiplies whole columns: with s.x = 2 the image of the X
    // axis, column 0, doubles in length. Scaling rows would instead apply the scale after the
    // rotation.
    for (int row = 0; row < 3; ++row) {
        r.m[row][0] *= s.x;
        r.m[row][1] *= s.y;
        r.m[row][2] *= s.z;
    }
    // Rotate leaves column 3 zero above the corner, so plain assignment is enough, and the
    // translation is neither rotated nor scaled.
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
    Matrix4x4 r = Identity();
    r.m[0][3] = v.x;
    r.m[1][3] = v.y;
    r.m[2][3] = v.z;
    return r;
}

// Needs a unit q, since nothing is normalised here. Half a turn about Y, q = (0, 1, 0, 0), gives
// yy = 2 and the diagonal -1, 1, -1.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 r;
    r.m[0][0] = 1.0f - (yy + zz); r.m[0][1] = xy - wz;          r.m[0][2] = xz + wy;
    r.m[1][0] = xy + wz;          r.m[1][1] = 1.0f - (xx + zz); r.m[1][2] = yz - wx;
    r.m[2][0] = xz - wy;          r.m[2][1] = yz + wx;          r.m[2][2] = 1.0f - (xx + yy);
    // A default-made matrix is all zero, so the corner must be set for points to keep w = 1.
    r.m[3][3] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
    Matrix4x4 r;
    r.m[0][0] = v.x;
    r.m[1][1] = v.y;
    r.m[2][2] = v.z;
    r.m[3][3] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Transpose(const Matrix4x4& a) {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[j][i];
    return r;
}

Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& a) {
    // Cofactor expansion in double, then one division by the determinant.
    double s[16];
    // Row-major flattening: s[6] is row 1, column 2.
    for (int i = 0; i < 16; ++i) s[i] = a.m[i / 4][i % 4];
    double inv[16];
    // inv becomes the transposed matrix of cofactors, so inv[4], at row 1, column 0, belongs to
    // the element at row 0, column 1. The entries are computed column by column, and the signs
    // alternate like a chessboard.
    inv[0] = s[5] * s[10] * s[15] - s[5] * s[11] * s[14] - s[9] * s[6] * s[15] + s[9] * s[7] * s[14] + s[13] * s[6] * s[11] - s[13] * s[7] * s[10];
    inv[4] = -s[4] * s[10] * s[15] + s[4] * s[11] * s[14] + s[8] * s[6] * s[15] - s[8] * s[7] * s[14] - s[12] * s[6] * s[11] + s[12] * s[7] * s[10];
    inv[8] = s[4] * s[9] * s[15] - s[4] * s[11] * s[13] - s[8] * s[5] * s[15] + s[8] * s[7] * s[13] + s[12] * s[5] * s[11] - s[12] * s[7] * s[9];
    inv[12] = -s[4] * s[9] * s[14] + s[4] * s[10] * s[13] + s[8] * s[5] * s[14] - s[8] * s[6] * s[13] - s[12] * s[5] * s[10] + s[12] * s[6] * s[9];
    inv[1] = -s[1] * s[10] * s[15] + s[1] * s[11] * s[14] + s[9] * s[2] * s[15] - s[9] * s[3] * s[14] - s[13] * s[2] * s[11] + s[13] * s[3] * s[10];
    inv[5] = s[0] * s[10] * s[15] - s[0] * s[11] * s[14] - s[8] * s[2] * s[15] + s[8] * s[3] * s[14] + s[12] * s[2] * s[11] - s[12] * s[3] * s[10];
    inv[9] = -s[0] * s[9] * s[15] + s[0] * s[11] * s[13] + s[8] * s[1] * s[15] - s[8] * s[3] * s[13] - s[12] * s[1] * s[11] + s[12] * s[3] * s[9];
    inv[13] = s[0] * s[9] * s[14] - s[0] * s[10] * s[13] - s[8] * s[1] * s[14] + s[8] * s[2] * s[13] + s[12] * s[1] * s[10] - s[12] * s[2] * s[9];
    inv[2] = s[1] * s[6] * s[15] - s[1] * s[7] * s[14] - s[5] * s[2] * s[15] + s[5] * s[3] * s[14] + s[13] * s[2] * s[7] - s[13] * s[3] * s[6];
    inv[6] = -s[0] * s[6] * s[15] + s[0] * s[7] * s[14] + s[4] * s[2] * s[15] - s[4] * s[3] * s[14] - s[12] * s[2] * s[7] + s[12] * s[3] * s[6];
    inv[10] = s[0] * s[5] * s[15] - s[0] * s[7] * s[13] - s[4] * s[1] * s[15] + s[4] * s[3] * s[13] + s[12] * s[1] * s[7] - s[12] * s[3] * s[5];
    inv[14] = -s[0] * s[5] * s[14] + s[0] * s[6] * s[13] + s[4] * s[1] * s[14] - s[4] * s[2] * s[13] - s[12] * s[1] * s[6] + s[12] * s[2] * s[5];
    inv[3] = -s[1] * s[6] * s[11] + s[1] * s[7] * s[10] + s[5] * s[2] * s[11] - s[5] * s[3] * s[10] - s[9] * s[2] * s[7] + s[9] * s[3] * s[6];
    inv[7] = s[0] * s[6] * s[11] - s[0] * s[7] * s[10] - s[4] * s[2] * s[11] + s[4] * s[3] * s[10] + s[8] * s[2] * s[7] - s[8] * s[3] * s[6];
    inv[11] = -s[0] * s[5] * s[11] + s[0] * s[7] * s[9] + s[4] * s[1] * s[11] - s[4] * s[3] * s[9] - s[8] * s[1] * s[7] + s[8] * s[3] * s[5];
    inv[15] = s[0] * s[5] * s[10] - s[0] * s[6] * s[9] - s[4] * s[1] * s[10] + s[4] * s[2] * s[9] + s[8] * s[1] * s[6] - s[8] * s[2] * s[5];
    // Row 0 of the input times column 0 of inv is the expansion along row 0, so the determinant
    // costs only four more products.
    double det = s[0] * inv[0] + s[1] * inv[4] + s[2] * inv[8] + s[3] * inv[12];
    // The test is for exactly zero: a nearly singular matrix is still inverted and can give very
    // large entries. A NaN or infinite determinant also ends in the zero matrix, so callers can
    // detect failure by comparing with Zero().
    if (det == 0.0 || !std::isfinite(det)) return Zero();
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) r.m[i / 4][i % 4] = static_cast<float>(inv[i] / det);
    return r;
}

float Matrix4x4::Determinant() const {
    double s[16];
    for (int i = 0; i < 16; ++i) s[i] = m[i / 4][i % 4];
    // Determinant of the 3 x 3 block picked by three row and three column indices, expanded along
    // its first row.
    auto det3 = [&](int r0, int r1, int r2, int c0, int c1, int c2) {
        auto e = [&](int r, int c) { return s[r * 4 + c]; };
        return e(r0, c0) * (e(r1, c1) * e(r2, c2) - e(r1, c2) * e(r2, c1)) -
               e(r0, c1) * (e(r1, c0) * e(r2, c2) - e(r1, c2) * e(r2, c0)) +
               e(r0, c2) * (e(r1, c0) * e(r2, c1) - e(r1, c1) * e(r2, c0));
    };
    // Expansion along row 0: each element times the minor without its row and column, with signs +
    // - + -.
    double d = s[0] * det3(1, 2, 3, 1, 2, 3) - s[1] * det3(1, 2, 3, 0, 2, 3) + s[2] * det3(1, 2, 3, 0, 1, 3) -
               s[3] * det3(1, 2, 3, 0, 1, 2);
    return static_cast<float>(d);
}

// Compares exactly, unlike operator==, so a matrix with a rounding error of one bit is not the
// identity; a NaN entry gives false too.
bool Matrix4x4::IsIdentity() const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != (i == j ? 1.0f : 0.0f)) return false;
    return true;
}

Vector4 Matrix4x4::GetColumn(int col) const {
    CheckIndex(col, "column");
    return {m[0][col], m[1][col], m[2][col], m[3][col]};
}

Vector4 Matrix4x4::GetRow(int row) const {
    CheckIndex(row, "row");
    return {m[row][0], m[row][1], m[row][2], m[row][3]};
}

void Matrix4x4::SetColumn(int col, const Vector4& v) {
    CheckIndex(col, "column");
    m[0][col] = v.x;
    m[1][col] = v.y;
    m[2][col] = v.z;
    m[3][col] = v.w;
}

void Matrix4x4::SetRow(int row, const Vector4& v) {
    CheckIndex(row, "row");
    m[row][0] = v.x;
    m[row][1] = v.y;
    m[row][2] = v.z;
    m[row][3] = v.w;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector3 r = MultiplyPoint3x4(p);
    // For an affine matrix, whose bottom row is (0, 0, 0, 1), w is 1 and the result matches
    // MultiplyPoint3x4. With bottom row (0, 0, 1, 0) and the identity above it, the point (2, 4,
    // 2) has w = 2 and becomes (1, 2, 1).
    float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
    return r / w;
}

std::string Matrix4x4::ToString() const {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (j > 0) s += '\t';
            s += MathText::Fixed(m[i][j], 5);
        }
        // The last row ends with a newline as well.
        s += '\n';
    }
    return s;
}

// The product applies b first and then a, so a parent transform goes on the left.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
    return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z + a.m[0][3] * v.w,
            a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z + a.m[1][3] * v.w,
            a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z + a.m[2][3] * v.w,
            a.m[3][0] * v.x + a.m[3][1] * v.y + a.m[3][2] * v.z + a.m[3][3] * v.w};
}

// The tolerance is that of Vector4, applied to a column at a time, so testing by rows could give
// another answer.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int c = 0; c < 4; ++c)
        if (a.GetColumn(c) != b.GetColumn(c)) return false;
    return true;
}

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) { return os << m.ToString(); }

}  // namespace Platform
