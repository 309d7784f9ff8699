#pragma once

struct SQuaternion;

/// A 3-component float vector (positions, directions, extents).
struct SVector3
{
    float x;
    float y;
    float z;

    /// True when every component lies within `tolerance` of zero.
    constexpr bool IsNearlyZero(float tolerance = 1e-4f) const
    {
        return x <= tolerance && x >= -tolerance && y <= tolerance && y >= -tolerance &&
               z <= tolerance && z >= -tolerance;
    }

    constexpr float Dot(const SVector3& other) const
    {
        return x * other.x + y * other.y + z * other.z;
    }
    /// this x other.
    constexpr SVector3 Cross(const SVector3& other) const
    {
        return {y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x};
    }
    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const;
    /// The vector of unit length in the same direction; the zero vector when shorter than 1e-8.
    SVector3 Normalised() const;
    /// A direction that is certainly not parallel to this one: (0, 1, 0) when |x| > 0.57, else
    /// (0, 0, 1) when |y| > 0.57, else (1, 0, 0).
    SVector3 GetNonParallel() const;
    /// The shortest-arc rotation from this direction to `dest` (both normalised first). Opposite
    /// directions give a half turn about `fallbackAxis` as given, or, when that is zero, about
    /// an axis perpendicular to this direction.
    SQuaternion GetQuaternionTo(const SVector3& dest, const SVector3& fallbackAxis) const;

    static const SVector3 ZERO;
    static const SVector3 UNIT_X;
    static const SVector3 UNIT_Y;
    static const SVector3 UNIT_Z;
    /// (1, 1, 1), the neutral scale.
    static const SVector3 UNIT_SCALE;
};

// Constant-initialised: valid before any static initialiser runs.
inline constexpr SVector3 SVector3::ZERO{0.0f, 0.0f, 0.0f};
inline constexpr SVector3 SVector3::UNIT_X{1.0f, 0.0f, 0.0f};
inline constexpr SVector3 SVector3::UNIT_Y{0.0f, 1.0f, 0.0f};
inline constexpr SVector3 SVector3::UNIT_Z{0.0f, 0.0f, 1.0f};
inline constexpr SVector3 SVector3::UNIT_SCALE{1.0f, 1.0f, 1.0f};

// Component-wise arithmetic.
constexpr SVector3 operator+(const SVector3& a, const SVector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr SVector3 operator-(const SVector3& a, const SVector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr SVector3 operator-(const SVector3& a)
{
    return {-a.x, -a.y, -a.z};
}
constexpr SVector3 operator*(const SVector3& a, float k)
{
    return {a.x * k, a.y * k, a.z * k};
}
constexpr SVector3 operator*(float k, const SVector3& a)
{
    return {a.x * k, a.y * k, a.z * k};
}
constexpr SVector3& operator+=(SVector3& a, const SVector3& b)
{
    a = a + b;
    return a;
}
constexpr SVector3& operator-=(SVector3& a, const SVector3& b)
{
    a = a - b;
    return a;
}
constexpr SVector3& operator*=(SVector3& a, float k)
{
    a = a * k;
    return a;
}
