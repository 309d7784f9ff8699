#pragma once

// Pixel vectors of the UI toolkit: `Vector2` (also `Point`) and `Vector3`.
namespace CEGUI
{
/// Largest difference per component at which two vectors still count as equal.
constexpr float VECTOR_EQUAL_TOLERANCE = 0.0001f;

/// True when `a` and `b` differ by at most the vector tolerance (single precision).
inline bool nearlyEqual(float a, float b)
{
    const float diff = a - b;
    return (diff < 0 ? -diff : diff) <= VECTOR_EQUAL_TOLERANCE;
}

/// A point or offset in pixels. Equal when both components are within 0.0001.
class Vector2
{
public:
    Vector2() = default;
    Vector2(float x, float y) : d_x(x), d_y(y) {}

    Vector2& operator+=(const Vector2& v)
    {
        d_x += v.d_x;
        d_y += v.d_y;
        return *this;
    }
    Vector2& operator-=(const Vector2& v)
    {
        d_x -= v.d_x;
        d_y -= v.d_y;
        return *this;
    }
    Vector2& operator*=(const Vector2& v)
    {
        d_x *= v.d_x;
        d_y *= v.d_y;
        return *this;
    }
    Vector2& operator/=(const Vector2& v)
    {
        d_x /= v.d_x;
        d_y /= v.d_y;
        return *this;
    }
    Vector2 operator+(const Vector2& v) const { return Vector2(d_x + v.d_x, d_y + v.d_y); }
    Vector2 operator-(const Vector2& v) const { return Vector2(d_x - v.d_x, d_y - v.d_y); }
    /// Component-wise product.
    Vector2 operator*(const Vector2& v) const { return Vector2(d_x * v.d_x, d_y * v.d_y); }
    /// Component-wise quotient.
    Vector2 operator/(const Vector2& v) const { return Vector2(d_x / v.d_x, d_y / v.d_y); }
    Vector2 operator*(float c) const { return Vector2(d_x * c, d_y * c); }
    bool operator==(const Vector2& v) const
    {
        return nearlyEqual(d_x, v.d_x) && nearlyEqual(d_y, v.d_y);
    }
    bool operator!=(const Vector2& v) const { return !(*this == v); }

    float d_x = 0.0f;
    float d_y = 0.0f;
};

/// A point in pixels (the same type as Vector2).
using Point = Vector2;

/// A three-component vector. Equal when every component is within 0.0001.
class Vector3
{
public:
    Vector3() = default;
    Vector3(float x, float y, float z) : d_x(x), d_y(y), d_z(z) {}

    bool operator==(const Vector3& v) const
    {
        return nearlyEqual(d_x, v.d_x) && nearlyEqual(d_y, v.d_y) && nearlyEqual(d_z, v.d_z);
    }
    bool operator!=(const Vector3& v) const { return !(*this == v); }

    float d_x = 0.0f;
    float d_y = 0.0f;
    float d_z = 0.0f;
};
} // namespace CEGUI
