#pragma once

/// A rotation quaternion, w last.
struct SQuaternion
{
    float x;
    float y;
    float z;
    float w;

    static const SQuaternion ZERO;
    /// (0, 0, 0, 1), no rotation.
    static const SQuaternion IDENTITY;
};

// Constant-initialised: valid before any static initialiser runs.
inline constexpr SQuaternion SQuaternion::ZERO{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr SQuaternion SQuaternion::IDENTITY{0.0f, 0.0f, 0.0f, 1.0f};
