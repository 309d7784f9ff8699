#include "client/logic/combat/SSkillNumericSet.h"

#include <cstdio>

#include "client/logic/combat/SSkillNumeric.h"
#include "client/logic/config/ILogicCfgReader.h"
#include "client/logic/config/STakeCfgReader.h"

void SSkillNumericSet::Bind(std::map<std::string, ILogicCfgReader*>* taken)
{
    char name[64];
    for (int32_t n = 0; n < SLOT_COUNT; ++n)
    {
        std::snprintf(name, sizeof(name), "SkillNumeric_%d", n);
        STakeCfgReader(taken, name, &m_slots[n]);
    }
}

void SSkillNumericSet::Clear()
{
    for (ILogicCfgReader*& slot : m_slots)
        slot = nullptr;
}

SSkillNumeric* SSkillNumericSet::GetTable(int32_t n) const
{
    // Unsigned, so a negative index is out of range too.
    if (static_cast<uint32_t>(n) >= static_cast<uint32_t>(SLOT_COUNT) || !m_slots[n])
        return nullptr;
    // Only SSkillNumericCreator builds these names, so the cast is exact.
    return static_cast<SSkillNumeric*>(m_slots[n]->GetCfg());
}
