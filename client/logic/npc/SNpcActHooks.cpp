// The NPC's operations that start deaths and special actions through its action part.

#include "client/logic/npc/SNpc.h"

#include <cstdint>

void SNpc::Kill(int32_t killerIndex)
{
    if (GetDoing() == INpcAction::KIND_DEATH || m_killerGuard != -1)
        return;
    const uint32_t serial = m_serial;
    m_killerGuard = killerIndex;
    m_action->StartDeathPacked(0, 0, 0, 0, 0);
    if (m_serial != serial)
        return;
    m_killerGuard = -1;
    SetLife(0);
}

void SNpc::StartSpecial(int32_t actionId, int32_t mode, int32_t count, int32_t direction,
                        int32_t moveBreak, int32_t interruptValue, int32_t turnFlag,
                        int32_t firstPlay, int32_t standFirst)
{
    constexpr int32_t SPEED_NORMAL = 100;
    constexpr int32_t MODE_MAX = 2;
    constexpr int32_t ACTION_MAX = 139;
    // Negative values from scripts would index the animation tables: refused as well.
    if (actionId < 0 || actionId > ACTION_MAX || mode < 0 || mode > MODE_MAX)
        return;
    if (!m_combatDead && standFirst)
        m_action->ForceStand();
    m_action->Special(actionId, mode, count, direction, moveBreak, interruptValue, SPEED_NORMAL,
                      turnFlag, firstPlay, INpcAction::ANI_NONE, 0);
}

void SNpc::EndSpecial()
{
    m_action->EndSpecial();
}
