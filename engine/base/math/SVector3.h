#pragma once

/// A 3-component float vector (positions, directions, extents).
struct SVector3
{
    float x;
    float y;
    float z;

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
