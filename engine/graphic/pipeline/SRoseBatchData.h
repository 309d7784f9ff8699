#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphic/pipeline/SRoseFrameBlock.h"

class SGraphicObject;
struct STerrainBlade;

/// One run of blade records handed to the terrain vegetation batch, borrowed
/// from the terrain for the frame.
struct SRoseBatchDataPtr
{
    STerrainBlade* data = nullptr;
    uint32_t bytes = 0;
    /// Of every ten blades the first density + 1 are drawn.
    uint32_t density = 1;
};

/// One group of the terrain vegetation of a frame: the runs of one layer
/// (its material and stored value).
struct SRoseBatch
{
    std::vector<SRoseBatchDataPtr> entries;
    SGraphicObject* material = nullptr; ///< borrowed
    /// The layer's stored value, handed to the lighting state.
    uint32_t value = 0;
    uint32_t vertexCount = 0;
};

/// The frame block of the terrain vegetation batch: its layer groups and the
/// group runs are added to. Render thread only.
struct SRoseBatchData : SRoseFrameBlock
{
    std::vector<SRoseBatch> groups;

    /// Empties the group list (its room stays), selects no group, empties the window and
    /// unmarks every cell; the slots and the box stay.
    void ClearAll();
};
