/*
 * Provides a pair of floats with component-wise operators, all usable in constant expressions.
 */
#pragma once

/// A 2-component float vector.
struct SVector2
{
    // There are no default values: a local declared without braces holds indeterminate components
    // until they are set.
    float x;
    float y;

    static const SVector2 ZERO;
};

// Constant-initialised: valid before any static initialiser runs.
inline constexpr SVector2 SVector2::ZERO{0.0f, 0.0f};

// Component-wise arithmetic.
constexpr SVector2 operator+(const SVector2& a, const SVector2& b)
{
    return {a.x + b.x, a.y + b.y};
}
constexpr SVector2 operator-(const SVector2& a, const SVector2& b)
{
    return {a.x - b.x, a.y - b.y};
}
constexpr SVector2 operator-(const SVector2& a)
{
    return {-a.x, -a.y};
}
constexpr SVector2 operator*(const SVector2& a, float k)
{
    return {a.x * k, a.y * k};
}
constexpr SVector2 operator*(float k, const SVector2& a)
{
    return {a.x * k, a.y * k};
}
constexpr SVector2& operator+=(SVector2& a, const SVector2& b)
{
    // The sum is complete before it is assigned, so a += a doubles both components.
    a = a + b;
    return a;
}
constexpr SVector2& operator-=(SVector2& a, const SVector2& b)
{
    a = a - b;
    return a;
}
