#pragma once

/// A 4-component float vector (homogeneous points).
struct SVector4
{
    float x;
    float y;
    float z;
    float w;

    static const SVector4 ZERO;
};

// Constant-initialised: valid before any static initialiser runs.
inline constexpr SVector4 SVector4::ZERO{0.0f, 0.0f, 0.0f, 0.0f};
