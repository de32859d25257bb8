/*
 * Builds, combines and inverts affine transforms, and maps points and rectangles through them.
 * Points are row vectors, so the translation sits in the last row and products read left to right.
 * Rectangles are mapped by their corners.
 */
#include "Mimics/DrawingLib/Geometry/Matrix.h"

#include <cmath>
#include <numbers>

namespace Drawing {

namespace {

float ToRadians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

} // namespace

// Positive angles turn +x towards +y, which is clockwise with y pointing down: 90 degrees takes
// (1, 0) to (0, 1).
Matrix Matrix::Rotation(float degrees) noexcept
{
    const float radians = ToRadians(degrees);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

Matrix Matrix::Rotation(float degrees, float cx, float cy) noexcept
{
    const float radians = ToRadians(degrees);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // The translation keeps (cx, cy) fixed. For 90 degrees about (10, 0) it is (10, -10), so (12,
    // 0) maps to (10, 2).
    return {c, s, -s, c, cx - c * cx + s * cy, cy - s * cx - c * cy};
}

Matrix operator*(const Matrix& a, const Matrix& b) noexcept
{
    return {a.m11 * b.m11 + a.m12 * b.m21, a.m11 * b.m12 + a.m12 * b.m22,      a.m21 * b.m11 + a.m22 * b.m21,
            a.m21 * b.m12 + a.m22 * b.m22, a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

bool Matrix::Invert() noexcept
{
    // Identity and pure translation are inverted by negating the offset, without division or
    // rounding error.
    if (m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1) {
        if (!std::isfinite(dx) || !std::isfinite(dy)) {
            *this = Identity();
            return false;
        }
        dx = -dx;
        dy = -dy;
        return true;
    }
    const float determinant = m11 * m22 - m12 * m21;
    // A zero determinant gives an infinity here, which the finite check below catches before *this
    // is overwritten.
    const float d = 1.0f / determinant;
    const Matrix inverse(m22 * d, -m12 * d, -m21 * d, m11 * d, (m21 * dy - m22 * dx) * d, (m12 * dx - m11 * dy) * d);
    const float values[] = {inverse.m11, inverse.m12, inverse.m21, inverse.m22, inverse.dx, inverse.dy};
    for (float value : values) {
        if (!std::isfinite(value)) {
            *this = Identity();
            return false;
        }
    }
    *this = inverse;
    return true;
}

void Matrix::TransformPoints(Vector* points, uint32_t count) const noexcept
{
    for (uint32_t i = 0; i < count; ++i)
        points[i] = TransformPoint(points[i]);
}

std::array<Vector, 4> Matrix::TransformCorners(const Rect& rect) const noexcept
{
    std::array<Vector, 4> corners = rect.GetCorners();
    TransformPoints(corners.data(), 4);
    return corners;
}

// The upright box around the mapped corners, so a 10 by 10 square turned by 45 degrees gives about
// 14.14 by 14.14.
Rect Matrix::TransformBounds(const Rect& rect) const noexcept
{
    const std::array<Vector, 4> corners = TransformCorners(rect);
    return Rect::FromPoints(corners.data(), 4);
}

// The result lies between -180 and 180, so Rotation(270) reads back as about -90.
float Matrix::GetRotationAngle() const noexcept { return std::atan2(-m21, m11) * 180.0f / std::numbers::pi_v<float>; }

// Column lengths, so signs are lost. Rotation(90) * Scale(2, 3) gives (2, 3), but the reverse
// order gives (3, 2).
Vector Matrix::GetScaleFactors() const noexcept
{
    return {std::sqrt(m11 * m11 + m21 * m21), std::sqrt(m12 * m12 + m22 * m22)};
}

} // namespace Drawing
