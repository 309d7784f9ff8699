#pragma once

/// A 4x4 float matrix stored row by row for row vectors: a point p maps to
/// p * M, the translation sits in elements 12, 13, 14 and the projective
/// column in elements 3, 7, 11, 15.
struct SMatrix4
{
    float m[16];

    static const SMatrix4 IDENTITY;
};

// Constant-initialised: valid before any static initialiser runs.
// clang-format off
inline constexpr SMatrix4 SMatrix4::IDENTITY{{1.0f, 0.0f, 0.0f, 0.0f,
                                              0.0f, 1.0f, 0.0f, 0.0f,
                                              0.0f, 0.0f, 1.0f, 0.0f,
                                              0.0f, 0.0f, 0.0f, 1.0f}};
// clang-format on
