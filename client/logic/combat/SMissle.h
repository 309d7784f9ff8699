#pragma once

#include <cstdint>

#include "client/logic/movie/IRepresentUnitServices.h"
#include "engine/base/math/SLogicVectorBase.h"

/// One missile the server launched and steers in the own player's map: its
/// kind, serial id, skill, launcher and target, place in its map, the values
/// the launch and trajectory messages carry (kept for a representation of the
/// flight; the logic reads none of them) and two effect units of the
/// representation layer: the body (placed, turned and shown) and a second
/// unit that message 77 moves. Constructed in a slot of the missile pool
/// (SMisslePool) at creation, destroyed when the slot is given back. Main
/// thread only.
class SMissle
{
public:
    static constexpr int32_t STATE_FLYING = 0;
    static constexpr int32_t STATE_ENDED = 2;

    SMissle();

    /// Stores the position (the map files and unfiles the missile with it).
    void SetPos(const SLogicVectorBase& pos) { position = pos; }
    int32_t GetBodyUnit() const { return m_body.Get(); }
    int32_t GetSecondUnit() const { return m_second.Get(); }

    int32_t kind = 0;
    uint32_t serial = 0;
    int32_t unused = 0;
    SLogicVectorBase direction{-1, -1, -1};
    int32_t skillId = 0;
    int32_t targetType = 0;
    int32_t valueA = 0;
    SLogicVectorBase position{0, 0, 0};
    int32_t targetIndex = -1;
    uint32_t targetSerial = 0;
    int32_t launcherIndex = -1;
    uint32_t launcherSerial = 0;
    int32_t state = STATE_FLYING;
    int32_t poolSlot = -1;
    int32_t mapIndex = -1;
    int32_t cellIndex = -1;
    int32_t yaw = 0;
    int32_t valueB = 0;
    int32_t valueC = 0;
    int32_t valueD = 1;
    int32_t valueE = 0;
    int32_t hundreds[3] = {100, 100, 100};
    int32_t launchYaw = 0;
    int32_t launchPitch = 0;
    int32_t launchThird = 0;
    int32_t valueF = -1;
    int32_t valueG = 0;
    int32_t valueH = 0;
    int32_t valueI = 0;
    int32_t creationValues[3] = {40, 200, 200};
    uint32_t shown = 0;
    /// The order of creation: the oldest ended missile gives its slot to a launch first.
    uint64_t sequence = 0;

private:
    SRepresentUnitHolder m_body{SRepresentUnitHolder::EFFECT_UNIT};
    SRepresentUnitHolder m_second{SRepresentUnitHolder::EFFECT_UNIT};
};
