#pragma once

#include <cstdint>

#include "engine/base/math/SBox.h"

/// The part of the dynamic vertex buffer a vegetation batch fills and draws
/// in one go: its bytes and its groups [firstGroup, lastGroup).
struct SRoseWindow
{
    uint32_t byteOffset = 0;
    uint32_t byteSize = 0;
    uint32_t firstGroup = 0;
    uint32_t lastGroup = 0; ///< one past the last
};

/// The fields both vegetation batches keep of a frame beside their group
/// list: the selected group, the window, eight slots of eight values and a
/// copy of the pusher grid's box and cell marks (the scene's grid layout,
/// without its spheres). Render thread only.
struct SRoseFrameBlock
{
    static constexpr uint32_t SLOT_COUNT = 8;
    static constexpr uint32_t SLOT_VALUES = 8;
    /// One mark per cell of the 8 x 8 x 8 pusher grid.
    static constexpr uint32_t CELL_COUNT = 512;
    /// What every slot holds until something sets it.
    static constexpr float SLOT_DEFAULT[SLOT_VALUES] = {0.0f, 0.0f, 0.0f, 1.0f,
                                                        1.0f, 1.0f, 1.0f, 0.0f};

    /// The selected group, -1 none.
    int32_t currentGroup = -1;
    SRoseWindow window;
    float slots[SLOT_COUNT][SLOT_VALUES];
    /// The grid copy's box: (-0.5 ... 0.5), empty.
    SBox box;
    uint8_t cellUsed[CELL_COUNT];

    /// Every slot at SLOT_DEFAULT, the box (-0.5 ... 0.5) empty, every cell unmarked, no group
    /// selected and an empty window.
    SRoseFrameBlock();

protected:
    /// No group selected, an empty window and every cell unmarked; the slots and the box
    /// stay.
    void ResetFrame();
};
