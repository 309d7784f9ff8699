#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/graphic/ui/SUiGeometryBatches.h"

/// What the toolkit drew into a texture target bound to a scene node (a head info or an attack
/// billboard): the geometry buffers moved out of the UI renderer's map by the render-target
/// queue, in their order, with the content offset. Render thread only.
struct SUiTargetContent
{
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t complete = 0; ///< 1 after EndAddRenderTargetQueue
    std::vector<uint32_t> keys;
    std::unordered_map<uint32_t, SGeomeBufferRenderData> geometry;
};
