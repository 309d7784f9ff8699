// The NPC's operations that start deaths and special actions through its action component.

#include "client/logic/npc/SNpc.h"

#include <cstdint>

#include "client/logic/action/SNpcAction.h"

namespace
{
constexpr int32_t MODE_UNDER_CONTROL = 2;
constexpr int32_t ENDLESS_WORD = -1;
} // namespace

// While the death starts, the guard holds the killer's index, so a nested Kill returns at once; -1
// means no kill is under way.
void SNpc::Kill(int32_t killerIndex)
{
    if (GetDoing() == SNpcAction::KIND_DEATH || m_killerGuard != -1)
        return;
    const uint32_t serial = m_serial;
    m_killerGuard = killerIndex;
    GetAction().StartDeathPacked(0, 0, 0, 0, 0);
    // If starting the death changed the serial, this object no longer stands for the same NPC, and
    // its guard and life must be left alone.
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
    // A dead NPC is not stood up first, whatever standFirst says.
    if (!m_combatDead && standFirst)
        GetAction().ForceStand();
    GetAction().Special(actionId, mode, count, direction, moveBreak, interruptValue, SPEED_NORMAL,
                        turnFlag, firstPlay, SNpcAction::ANI_NONE, 0);
}

// An endless action is cut to a stand at once. Another one is started again with the same id in
// mode 2 for a single round.
void SNpc::EndSpecial()
{
    constexpr uint32_t BYTE = 0xFF;
    if (GetDoing() != SNpcAction::KIND_SPECIAL)
        return;
    const SNpcAction::SNpcActionCmd& cur = GetAction().GetCurCmd();
    if (cur.param4 == ENDLESS_WORD)
    {
        GetAction().ForceStand();
        return;
    }
    // param2 packs the speed above bit 16 and the turn flag in the low byte: 0x00640001 gives
    // speed 100 and flag 1.
    const uint32_t p2 = static_cast<uint32_t>(cur.param2);
    GetAction().Special(cur.param1, MODE_UNDER_CONTROL, 1, -1, 0, 0, static_cast<int32_t>(p2 >> 16),
                        static_cast<int32_t>(p2 & BYTE), 0, SNpcAction::ANI_NONE, 0);
}
