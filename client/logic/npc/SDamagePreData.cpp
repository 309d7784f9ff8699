/*
 * Stores a damage record's two NPCs as references and looks them up in the pool on each request,
 * so no NPC pointer is kept.
 */
#include "client/logic/npc/SDamagePreData.h"

#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"

SNpc* SDamagePreData::GetLauncher() const
{
    return SNpcPool::Get().GetValidNpc(m_launcher);
}

SNpc* SDamagePreData::GetTarget() const
{
    // The target's pool index is used only after its reference passes this test against the
    // launcher.
    if (!m_target.IsInMapOfNpc(m_launcher))
        return nullptr;
    return SNpcPool::Get().GetValidNpc(m_target.GetPoolIndex());
}

void SDamagePreData::ResetRefs()
{
    m_target.Reset();
    m_launcher = -1;
}

void SDamagePreData::SetNpcs(uint32_t targetSerial, int32_t targetIndex, int32_t launcherIndex)
{
    m_target.Set(targetSerial, targetIndex);
    m_launcher = launcherIndex;
}
