#include "client/logic/creature/SPlayerLvSet.h"

#include "client/logic/config/ILogicCfgReader.h"
#include "client/logic/config/SCfgColName.h"
#include "client/logic/config/STakeCfgReader.h"
#include "client/logic/creature/SPlayerLvCfg.h"

void SPlayerLvSet::Bind(std::map<std::string, ILogicCfgReader*>* taken)
{
    for (int32_t prof = 0; prof < SLOT_COUNT; ++prof)
        STakeCfgReader(taken, SCfgColName("PlayerLv%d%d", prof, 0).c_str(), &m_slots[prof]);
}

void SPlayerLvSet::Clear()
{
    for (ILogicCfgReader*& slot : m_slots)
        slot = nullptr;
}

SPlayerLvCfg* SPlayerLvSet::GetTable(int32_t prof, int32_t series) const
{
    // Unsigned, so a negative profession is out of range too.
    if (static_cast<uint32_t>(prof) >= static_cast<uint32_t>(SLOT_COUNT) || series != 0 ||
        !m_slots[prof])
        return nullptr;
    // Only SPlayerLvCfg::RegisterAll registers these names, so the cast is exact.
    return static_cast<SPlayerLvCfg*>(m_slots[prof]->GetCfg());
}
