/*
 * Sets the shared vegetation frame state to its defaults once; later resets clear only the
 * selection, window and cell marks.
 */
#include "engine/graphic/pipeline/SRoseFrameBlock.h"

#include <cstring>

SRoseFrameBlock::SRoseFrameBlock()
    : box{SVector3{-0.5f, -0.5f, -0.5f}, SVector3{0.5f, 0.5f, 0.5f}, SBox::EMPTY}
{
    for (float(&slot)[SLOT_VALUES] : slots)
        std::memcpy(slot, SLOT_DEFAULT, sizeof(slot));
    std::memset(cellUsed, 0, sizeof(cellUsed));
}

void SRoseFrameBlock::ResetFrame()
{
    currentGroup = -1;
    window = SRoseWindow();
    std::memset(cellUsed, 0, sizeof(cellUsed));
}
