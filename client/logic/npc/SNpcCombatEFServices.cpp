#include "client/logic/npc/SNpcCombatEFServices.h"

SNpcCombatEFServices& SNpcCombatEFServices::Get()
{
    static SNpcCombatEFServices instance;
    return instance;
}

void SNpcCombatEFServices::Install()
{
    SNpcCombatEFServices& services = Get();
    // A second start finds the pool prepared and keeps it.
    services.m_records.Init(RECORD_COUNT);
    services.m_installed = true;
}

void SNpcCombatEFServices::Uninstall()
{
    SNpcCombatEFServices& services = Get();
    // The NPCs are going: nothing is shown any more, every held result goes back.
    for (SNpcCombatEFHelper& helper : services.m_helpers)
        helper.Init(-1);
    services.m_records.DeleteAll();
    services.m_installed = false;
}

void SNpcCombatEFServices::Init(int32_t npcIndex)
{
    if (SNpcCombatEFHelper* helper = GetHelper(npcIndex))
        helper->Init(npcIndex);
}

void SNpcCombatEFServices::Step(int32_t npcIndex)
{
    if (SNpcCombatEFHelper* helper = GetHelper(npcIndex))
        helper->Step();
}

void SNpcCombatEFServices::Release(int32_t npcIndex)
{
    if (SNpcCombatEFHelper* helper = GetHelper(npcIndex))
        helper->Unit();
}

SNpcCombatEFHelper* SNpcCombatEFServices::GetHelper(int32_t npcIndex)
{
    if (!m_installed || npcIndex < 0 || npcIndex >= SNpcPool::NPC_COUNT)
        return nullptr;
    return &m_helpers[npcIndex];
}
