#pragma once

#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Geometry/Vector.h"

#include <array>
#include <cstdint>

namespace Drawing {

// A 3 x 2 affine transform in row-vector order: a point (x, y) maps to
// (m11·x + m21·y + dx, m12·x + m22·y + dy).
struct Matrix {
    float m11 = 1.0f;
    float m12 = 0.0f;
    float m21 = 0.0f;
    float m22 = 1.0f;
    float dx = 0.0f;
    float dy = 0.0f;

    constexpr Matrix() noexcept = default;
    constexpr Matrix(float a11, float a12, float a21, float a22, float tx, float ty) noexcept
        : m11(a11)
        , m12(a12)
        , m21(a21)
        , m22(a22)
        , dx(tx)
        , dy(ty)
    {}

    static constexpr Matrix Identity() noexcept { return {}; }
    static constexpr Matrix Translation(float tx, float ty) noexcept { return {1, 0, 0, 1, tx, ty}; }
    static constexpr Matrix Scale(float sx, float sy) noexcept { return {sx, 0, 0, sy, 0, 0}; }
    static constexpr Matrix Scale(float sx, float sy, float cx, float cy) noexcept
    {
        return {sx, 0, 0, sy, cx - cx * sx, cy - cy * sy};
    }
    static Matrix Rotation(float degrees) noexcept;
    static Matrix Rotation(float degrees, float cx, float cy) noexcept;

    bool IsIdentity() const noexcept { return *this == Identity(); }

    // a * b applies a first, then b.
    friend Matrix operator*(const Matrix& a, const Matrix& b) noexcept;

    // A singular matrix (or one whose inverse does not fit a float) has no
    // inverse: it becomes the identity and the answer is false, so no
    // infinity spreads into later transforms.
    bool Invert() noexcept;
    Matrix Inverted() const noexcept
    {
        Matrix m = *this;
        m.Invert();
        return m;
    }

    Vector TransformPoint(const Vector& point) const noexcept
    {
        return {m11 * point.x + m21 * point.y + dx, m12 * point.x + m22 * point.y + dy};
    }
    Vector TransformVector(const Vector& vector) const noexcept
    {
        return {m11 * vector.x + m21 * vector.y, m12 * vector.x + m22 * vector.y};
    }
    void TransformPoints(Vector* points, uint32_t count) const noexcept;
    // The four mapped corners, clockwise from the mapped top-left.
    std::array<Vector, 4> TransformCorners(const Rect& rect) const noexcept;
    Rect TransformBounds(const Rect& rect) const noexcept;

    // Degrees, from atan2(-m21, m11) in single precision.
    float GetRotationAngle() const noexcept;
    Vector GetScaleFactors() const noexcept;

    friend constexpr bool operator==(const Matrix& a, const Matrix& b) noexcept
    {
        return a.m11 == b.m11 && a.m12 == b.m12 && a.m21 == b.m21 && a.m22 == b.m22 && a.dx == b.dx && a.dy == b.dy;
    }
};

} // namespace Drawing
