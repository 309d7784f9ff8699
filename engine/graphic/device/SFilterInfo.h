#pragma once

#include <cstdint>

#include "engine/base/math/SMatrix4.h"

/// What the material finders gather from the filters in front of the
/// material they find, for the compilers: the product of the coordinate
/// filters' matrices, generated coordinates and a colour filter's colour.
/// SetMaterial starts each compile with a fresh record.
struct SFilterInfo
{
    /// The colour operation when no colour filter was passed.
    static constexpr uint32_t DEFAULT_COLOR_OP = 6;

    uint32_t HasTransform = 0; ///< a coordinate filter gave a matrix or generates coordinates
    SMatrix4 TexMatrix = SMatrix4::IDENTITY; ///< the coordinate filters' matrices, outermost first
    uint32_t FilterColor = 0;                ///< 0xAARRGGBB of a colour filter
    uint32_t HasFilterColor = 0;             ///< a colour filter was passed
    uint32_t FilterColorOp = DEFAULT_COLOR_OP; ///< that filter's colour operation
    uint32_t GeneratedCoords = 0; ///< a coordinate filter generates the coordinates itself
    uint32_t CoordType = 0;       ///< the kind of generated coordinates
    uint32_t Projected = 0;       ///< the coordinate filter's projection setting
    uint32_t FilterValue = 0;     ///< the coordinate filter's other setting
};
