#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

class ILogicCfgReader;

/// The number of name-generator tables ("namegen1" to "namegen32").
constexpr int32_t SNAMEGEN_CFG_COUNT = 32;

/// One word list of the random role-name generator ("namegen<n>"): each data
/// row is one word of the column "namgen_keyword". Read without locks once
/// loaded.
class SNameGenCfg : public STabConfigHelper
{
public:
    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SNameGenCfg(const char* path, const STabConfigDec* dec);

    /// The tab table's Load; 1 or 0.
    int32_t Load(ILogicCfg* previous) override;

protected:
    ~SNameGenCfg() override;
};

/// The creator of one name generator: the column "namgen_keyword" on the path set when the
/// generator is registered (empty until then).
class SNameGenAttrCreator : public STabConfigCreator
{
public:
    SNameGenAttrCreator();
    /// A new, empty SNameGenCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's fixed creator of generator n (1 to SNAMEGEN_CFG_COUNT), null outside.
    static SNameGenAttrCreator* GetGenerator(int32_t n);
};

/// Registers "namegen<n>" (flag 0) for n = 1, 2, ... while "./settings/player/names/gen<n>.txt"
/// opens, at most SNAMEGEN_CFG_COUNT; the first file that does not open ends the group. 1, or 0
/// when there is no registry or a registration fails.
int32_t SGlobalRegNameGenCfg();
/// The table of generator n (1 to SNAMEGEN_CFG_COUNT) held in slot n - 1 of the reader group;
/// null outside that range, for a null group or slot, or a reader that holds no table.
SNameGenCfg* SGetNameGenTable(ILogicCfgReader** readers, int32_t n);

/// The core's name-generator reader group: SNAMEGEN_CFG_COUNT slots, generator n in slot n - 1.
ILogicCfgReader** SGetNameGenCfg();
