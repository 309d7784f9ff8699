#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphic/pipeline/SRoseFrameBlock.h"
#include "engine/sceneapi/SRoseBill.h"

class SGraphicObject;

/// One material group of the static-mesh vegetation of a frame: the plant
/// lists of the bushes that use the material, borrowed from their instances
/// for the frame.
struct SStaticMeshRoseBatch
{
    SGraphicObject* material = nullptr; ///< borrowed
    /// The group's first vertex in the current window (set by the fill).
    uint32_t startVertex = 0;
    uint32_t vertexCount = 0;
    std::vector<const std::vector<SRoseBill>*> plants;
    /// The first bush's stored value, handed to the lighting state.
    uint32_t value = 0;
};

/// The frame block of the static-mesh vegetation batch: its material groups
/// and the window of the dynamic buffer they are written to. Render thread
/// only.
struct SRoseBillThreadData : SRoseFrameBlock
{
    std::vector<SStaticMeshRoseBatch> groups;

    /// Empties the group list (its room stays), selects no group, empties the window and
    /// unmarks every cell; the slots and the box stay.
    void ClearAll();
};
