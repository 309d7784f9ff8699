/*
 * Registers a word-list table for each numbered file that opens, and fetches a held table by its
 * number. Number n stands in slot n - 1 both in the fixed creator array and in the reader group,
 * so the two share one range check.
 */
#include "client/logic/common/SNameGenCfg.h"

#include <cstdio>

#include "client/logic/config/ILogicCfgMgr.h"
#include "client/logic/config/ILogicCfgReader.h"
#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/pak/SPakfile.h"

SNameGenCfg::SNameGenCfg(const char* path, const STabConfigDec* dec) : STabConfigHelper(path, dec)
{
}

SNameGenCfg::~SNameGenCfg() = default;

int32_t SNameGenCfg::Load(ILogicCfg* previous)
{
    return STabConfigHelper::Load(previous) ? 1 : 0;
}

SNameGenAttrCreator::SNameGenAttrCreator() : STabConfigCreator("")
{
    DecColStr("namgen_keyword", 64);
}

ILogicCfg* SNameGenAttrCreator::Create()
{
    return new SNameGenCfg(m_path.c_str(), &m_dec);
}

SNameGenAttrCreator* SNameGenAttrCreator::GetGenerator(int32_t n)
{
    // Static storage keeps the creators handed to the registry alive after registration returns.
    static SNameGenAttrCreator creators[SNAMEGEN_CFG_COUNT];
    if (n < 1 || n > SNAMEGEN_CFG_COUNT)
        return nullptr;
    return &creators[n - 1];
}

int32_t SGlobalRegNameGenCfg()
{
    ILogicCfgMgr* registry = SGetLogicCfgMgr();
    if (!registry)
        return 0;
    char path[64];
    char name[32];
    for (int32_t n = 1; n <= SNAMEGEN_CFG_COUNT; ++n)
    {
        std::snprintf(path, sizeof(path), "./settings/player/names/gen%d.txt", n);
        SPakfile file;
        // With files 1, 2 and 4 present, two generators are registered, file 4 is not tried, and
        // the result is still 1.
        if (!file.Open(path))
            break;
        file.Close();
        SNameGenAttrCreator* creator = SNameGenAttrCreator::GetGenerator(n);
        creator->SetFilePath(path);
        std::snprintf(name, sizeof(name), "namegen%d", n);
        if (!registry->Register(name, creator, 0))
            return 0;
    }
    return 1;
}

SNameGenCfg* SGetNameGenTable(ILogicCfgReader** readers, int32_t n)
{
    if (!readers || n < 1 || n > SNAMEGEN_CFG_COUNT || !readers[n - 1])
        return nullptr;
    return static_cast<SNameGenCfg*>(readers[n - 1]->GetCfg());
}
