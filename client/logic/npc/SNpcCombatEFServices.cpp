#include "client/logic/npc/SNpcCombatEFServices.h"

#include "client/logic/core/SClientLogLine.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/INpcPartFactory.h"

SNpcCombatEFServices& SNpcCombatEFServices::Get()
{
    static SNpcCombatEFServices instance;
    return instance;
}

int32_t SNpcCombatEFServices::Prepare()
{
    // Installed already: its records are lent out and must stay.
    if (IsInstalled() != 0)
        return 1;
    INpcPartFactory* parts = SGetNpcPartFactory();
    if (parts == nullptr)
    {
        SClientLogLine("NpcCombatEFServices: no NPC part factory is installed");
        return 0;
    }
    for (std::unique_ptr<INpcCombatEF>& helper : m_helpers)
    {
        if (helper == nullptr)
            helper = parts->MakeCombatEF();
        if (helper == nullptr)
        {
            SClientLogLine("NpcCombatEFServices: the NPC part factory made no combat-effect part");
            DropHeld();
            return 0;
        }
    }
    m_records.Init(RECORD_COUNT);
    return 1;
}

void SNpcCombatEFServices::DropHeld()
{
    // The NPCs are going: nothing is shown any more, and every held result goes back to the
    // pool before the pool empties. The components themselves stay made: a script may still
    // hold one's handle (SNpc::GetCombatEFHelper), which must not become freed memory.
    for (std::unique_ptr<INpcCombatEF>& helper : m_helpers)
    {
        if (helper != nullptr)
            helper->Init(-1);
    }
    m_records.DeleteAll();
}

int32_t SNpcCombatEFServices::IsInstalled() const
{
    return SLogicEnv::Get().npcCombatEFServices == this ? 1 : 0;
}

void SNpcCombatEFServices::Init(int32_t npcIndex)
{
    if (INpcCombatEF* helper = GetHelper(npcIndex))
        helper->Init(npcIndex);
}

void SNpcCombatEFServices::Step(int32_t npcIndex)
{
    if (INpcCombatEF* helper = GetHelper(npcIndex))
        helper->Step();
}

void SNpcCombatEFServices::Release(int32_t npcIndex)
{
    if (INpcCombatEF* helper = GetHelper(npcIndex))
        helper->Unit();
}

INpcCombatEF* SNpcCombatEFServices::GetHelper(int32_t npcIndex)
{
    if (IsInstalled() == 0 || npcIndex < 0 || npcIndex >= SNpcPool::NPC_COUNT)
        return nullptr;
    return m_helpers[npcIndex].get();
}
