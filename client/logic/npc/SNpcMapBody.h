#pragma once

#include <cstdint>

#include "engine/base/math/SLogicVectorBase.h"
#include "engine/sceneapi/INavigation.h"

/// The collision body an NPC registers in its map's geometry, with the
/// navigation context its map queries take.
struct SNpcMapBody
{
    uint32_t shape = 0;
    uint32_t facing = 0;
    uint32_t bossFlag = 0;
    SLogicVectorBase pos{-1, -1, -1};
    int32_t height = 0;
    int32_t radius = 0;
    int32_t blockC = -1;
    int32_t unusedWord = -1;
    int32_t ownerIndex = -1;
    int32_t blockD = 2;
    int32_t blockC2 = 0;
    SLogicVectorBase pos2;
    int32_t radius2 = 0;
    int32_t height2 = 0;
    SNavContext nav;
};
