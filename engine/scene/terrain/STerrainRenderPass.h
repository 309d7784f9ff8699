#pragma once

#include <cstdint>
#include <vector>

class STerrainBatchVertexStream;
class STerrainTile;

/// One pass of one visible tile in the batched terrain draw: scratch of the frame, reused.
/// The lists are borrowed from the tile (its pass list and its LOD indices).
struct STerrainRenderPass
{
    uint32_t FirstPass = 0; ///< 1 for the tile's first pass (drawn without blending)
    const std::vector<uint32_t>* Layers = nullptr;
    STerrainBatchVertexStream* Stream = nullptr;
    float Distance = 0.0f; ///< from the eye to the tile's box
    STerrainTile* Tile = nullptr;
    const std::vector<uint16_t>* Indices = nullptr;
    uint32_t FirstVertex = 0;
    uint32_t LastVertex = 0;

    /// 1 when this pass has no layer list, or when both lists hold the same entries in the
    /// same order; else 0.
    int32_t CMPWidthPass(const STerrainRenderPass& other) const;
    /// The draw order of passes: by stream address, first passes first, shorter layer lists
    /// first, then the lists' bytes, then the distances truncated each to whole units (passes
    /// less than a unit apart within one unit compare equal).
    static bool DrawsBefore(const STerrainRenderPass& a, const STerrainRenderPass& b);
};
