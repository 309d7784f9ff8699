#pragma once

/// A 2-component float vector.
struct SVector2
{
    float x;
    float y;

    static const SVector2 ZERO;
};

// Constant-initialised: valid before any static initialiser runs.
inline constexpr SVector2 SVector2::ZERO{0.0f, 0.0f};
