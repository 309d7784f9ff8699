#pragma once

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
