#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"

struct SMatrix4;

/// An axis-aligned box with a state: empty, finite (the corners are valid)
/// or infinite (contains everything).
struct SBox
{
    static constexpr int32_t EMPTY = 0;
    static constexpr int32_t FINITE = 1;
    static constexpr int32_t INFINITE = 2;

    SVector3 minimum;
    SVector3 maximum;
    int32_t state;

    /// Moves a finite box by the matrix into the axis-aligned box around the
    /// transformed one; empty and infinite boxes stay as they are.
    void Transform(const SMatrix4& matrix);
    /// Moves a finite box by a matrix that may project: each corner (x, y, z, 1) x matrix is
    /// divided by its w, and the box becomes the smallest one around the eight results. Empty
    /// and infinite boxes stay as they are.
    void TransByMatrix(const SMatrix4& matrix);
    /// Grows the box to hold `other`: an empty other changes nothing, an infinite one (or an
    /// infinite box) gives an infinite box, and an empty box takes the other's corners.
    void Merge(const SBox& other);
};
