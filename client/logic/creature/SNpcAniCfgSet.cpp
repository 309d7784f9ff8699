#include "client/logic/creature/SNpcAniCfgSet.h"

#include "engine/base/pak/STabRFile.h"

namespace
{
const char NAME_FILE[] = "./settings/npc/res/aniname.txt";
const char GROUP_FILE[] = "./settings/npc/res/anigroup.txt";
const char GROUP_COLUMN[] = "action_group_name";
// File rows before the data: column names, update flags.
constexpr int32_t ANI_CFG_HEAD_ROWS = 2;
// The name of action id n is in the first column of data row n + 1.
constexpr int32_t NAME_COLUMN = 1;
} // namespace

SNpcAniCfgSet::SNpcAniCfgSet() = default;

SNpcAniCfgSet::~SNpcAniCfgSet() = default;

uint32_t SNpcAniCfgSet::AddRef()
{
    return static_cast<uint32_t>(m_refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32_t SNpcAniCfgSet::Release()
{
    int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return static_cast<uint32_t>(count);
}

uint32_t SNpcAniCfgSet::GetRefCount()
{
    return static_cast<uint32_t>(m_refCount.load(std::memory_order_relaxed));
}

void SNpcAniCfgSet::ReadFile()
{
}

uint32_t SNpcAniCfgSet::GetMemSize()
{
    return 0;
}

int32_t SNpcAniCfgSet::Load(ILogicCfg*)
{
    return LoadNames() && LoadGroups() ? 1 : 0;
}

int32_t SNpcAniCfgSet::LoadNames()
{
    STabRFile table;
    if (!table.Load(NAME_FILE))
        return 0;
    char name[NAME_MAX_LEN + 1];
    for (int32_t id = 0; id < ANI_COUNT; ++id)
    {
        // A missing row gives "", which is indexed like any other name.
        table.GetStr(id + ANI_CFG_HEAD_ROWS + 1, NAME_COLUMN, "", name, sizeof(name));
        m_aniNames[id] = name;
        // A repeated name ends up with its last id.
        m_aniIds[name] = id;
    }
    return 1;
}

int32_t SNpcAniCfgSet::LoadGroups()
{
    STabRFile table;
    if (!table.Load(GROUP_FILE))
        return 0;
    char name[NAME_MAX_LEN + 1];
    for (int32_t row = ANI_CFG_HEAD_ROWS + 1; row <= table.GetHeight(); ++row)
    {
        table.GetStrByName(row, GROUP_COLUMN, "", name, sizeof(name));
        // Numbered in order of first sight; a repeat keeps its number.
        if (m_groups.emplace(name, m_groupCount).second)
            ++m_groupCount;
    }
    return 1;
}

const char* SNpcAniCfgSet::GetAniName(int32_t id) const
{
    if (id < 0 || id >= ANI_COUNT)
        return "";
    return m_aniNames[id].c_str();
}

int32_t SNpcAniCfgSet::FindAniId(const char* name, int32_t* id) const
{
    if (!name)
        return 0;
    auto found = m_aniIds.find(name);
    if (found == m_aniIds.end())
        return 0;
    if (id)
        *id = found->second;
    return 1;
}

int32_t SNpcAniCfgSet::FindGroup(const char* name) const
{
    if (!name || name[0] == '\0')
        return -1;
    auto found = m_groups.find(name);
    return found == m_groups.end() ? -1 : found->second;
}

ILogicCfg* SNpcAniCfgCreator::Create()
{
    return new SNpcAniCfgSet();
}

SNpcAniCfgCreator* SNpcAniCfgCreator::GetInstance()
{
    static SNpcAniCfgCreator creator;
    return &creator;
}
