#pragma once

#include <cstdint>

#include "engine/graphic/ui/SUiVertex.h"

/// What the toolkit hands AddBatchRenderData: up to 64 vertices of one geometry buffer.
struct SUiGeometryBlock
{
    /// Most vertices a block holds.
    static constexpr int32_t MAX_VERTICES = 64;

    uint32_t reserved = 0;
    uint32_t key = 0;
    int32_t kind = 0; ///< 0 triangles, 1 lines
    _SUiVertex vertices[MAX_VERTICES] = {};
    int32_t count = 0;
    int32_t textureId = -1;
    int32_t mode = 0;
};
