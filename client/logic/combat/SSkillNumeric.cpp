/*
 * Finds the numbered skill numeric files and registers one table creator for each. RegisterAll
 * gives a creator its path and then hands it to the registry, and Create builds an empty table
 * from that path and the creator's column declaration. The creators sit in one static array, so
 * each table's declaration pointer refers to an object the process keeps.
 */
#include "client/logic/combat/SSkillNumeric.h"

#include <cstdio>

#include "client/logic/config/ILogicCfgMgr.h"
#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/pak/SPakfileMgr.h"

SSkillNumeric::SSkillNumeric(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SSkillNumeric::~SSkillNumeric() = default;

int32_t SSkillNumeric::RegisterAll()
{
    ILogicCfgMgr* registry = SGetLogicCfgMgr();
    if (!registry)
        return 0;
    const SPakfileMgr* files = SPakfileMgr::GetInstance();
    char path[64];
    char name[64];
    for (int32_t n = 0; n < FILE_COUNT; ++n)
    {
        std::snprintf(path, sizeof(path), "./settings/skill/numeric_%d.txt", n);
        // A missing number is skipped and does not end the search: with only files 0 and 2
        // present, SkillNumeric_0 and SkillNumeric_2 are registered. Without a file system the
        // result is still 1.
        if (!files || !files->IsPathExist(path))
            continue;
        SSkillNumericCreator* creator = SSkillNumericCreator::GetInstance(n);
        creator->SetFilePath(path);
        std::snprintf(name, sizeof(name), "SkillNumeric_%d", n);
        if (!registry->Register(name, creator, 0))
            return 0;
    }
    return 1;
}

SSkillNumericCreator::SSkillNumericCreator() : STabConfigCreator("")
{
    char name[64];
    // Integers come before texts because columns are numbered as declared: text parameter 2 is
    // column 5 + 2 = 7.
    for (int32_t k = 0; k < SSkillNumeric::PARAM_COUNT; ++k)
    {
        std::snprintf(name, sizeof(name), "skill_numeric_param_%d", k);
        DecColInt(name);
    }
    for (int32_t k = 0; k < SSkillNumeric::PARAM_COUNT; ++k)
    {
        std::snprintf(name, sizeof(name), "skill_numeric_param_str_%d", k);
        DecColStr(name, 256);
    }
}

ILogicCfg* SSkillNumericCreator::Create()
{
    return new SSkillNumeric(m_path.c_str(), &m_dec);
}

SSkillNumericCreator* SSkillNumericCreator::GetInstance(int32_t n)
{
    static SSkillNumericCreator creators[SSkillNumeric::FILE_COUNT];
    return n >= 0 && n < SSkillNumeric::FILE_COUNT ? &creators[n] : nullptr;
}
