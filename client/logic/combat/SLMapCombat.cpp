// The members of the map (SLMap) that need its combat manager's type. The maps sit below the
// combat layer, so they are defined here rather than in world/SLMap.cpp.
#include "client/logic/combat/SCombatMgr.h"
#include "client/logic/world/SLMap.h"

SLMap::SLMap() : m_combatMgr(std::make_unique<SCombatMgr>())
{
}

SLMap::~SLMap()
{
    // A map destroyed while loaded still hands its cells back.
    ReturnCells();
}

void SLMap::TickCombat()
{
    m_combatMgr->Tick();
}

void SLMap::UnloadCombat()
{
    m_combatMgr->Release();
}

void SLMap::ResetCombat(int32_t poolIndex)
{
    m_combatMgr->Reset(poolIndex);
}

void SLMap::EndCombat()
{
    // Only a loaded combat has a scene to give back; every map releases its
    // manager (the scripts' farewell, the focus NPC).
    if (!m_combatMgr->IsNull())
        m_combatMgr->Stop();
    m_combatMgr->Release();
}
