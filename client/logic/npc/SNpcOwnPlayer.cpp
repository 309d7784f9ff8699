// The NPC operations that serve the own player's body.

#include "client/logic/npc/SNpc.h"

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/IPlayerServices.h"

namespace
{
// Bits of the dialogue style of the NPC greeted.
constexpr int32_t DLG_NO_GREET = 0x8;
constexpr int32_t DLG_GREET_BACK = 0x2;
// Has an effect only together with DLG_GREET_BACK, since it just holds back that answer.
constexpr int32_t DLG_NOT_IN_FIGHT = 0x4;
// The fight state bit of state 1.
constexpr uint32_t STATE1_FIGHT = 0x4;
} // namespace

void SNpc::NotifyAllAttrChged()
{
    // Marked before the script calls, so their handlers already run with the flags set.
    m_dirtyFlags |= DIRTY_ATTRS | DIRTY_LIFE | DIRTY_MANA;
    SClientCallScript("OnPlayerEvent", "LifeChged", 0);
    SClientCallScript("OnPlayerEvent", "ManaChged", 0);
    NotifySelfAttrChged();
}

void SNpc::FaceTarget(SNpc* other)
{
    if (m_kind == npc_type_player && other != nullptr)
        GreetAndFace(other);
}

void SNpc::GreetAndFace(SNpc* other)
{
    if (other == nullptr)
        return;
    INpcServices& npcs = SGetNpcServices();
    const int32_t flags = other->GetDlgStyle();
    if ((flags & DLG_NO_GREET) == 0)
        npcs.PlaySpecial(other->GetPoolIndex(), GREET_SPECIAL, GREET_ACTION);
    // The fight bit read is this NPC's own, not the other's: style 0x6 gives no answer while it is
    // set, style 0x2 answers regardless.
    if ((flags & DLG_GREET_BACK) != 0 &&
        !((flags & DLG_NOT_IN_FIGHT) != 0 && (m_syncStates[1] & STATE1_FIGHT) != 0))
        npcs.PlaySpecial(m_poolIndex, GREET_SPECIAL, GREET_ACTION);
    // Runs whatever the style bits say; TurnTo itself ignores a point within 8 units on both axes.
    TurnTo(other->GetPosition(), ROT_CHG_NORMAL, 0);
}

int32_t SNpc::ChkPlayerFlag0() const
{
    if (m_kind != npc_type_player)
        return 0;
    IPlayerServices& players = SGetPlayerServices();
    // A player body without a valid player answers 1, the same as a set flag.
    if (!players.IsValid(m_playerIndex))
        return 1;
    return (players.GetSyncAttr(m_playerIndex, 1) & 1u) != 0 ? 1 : 0;
}
