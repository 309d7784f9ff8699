#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "client/logic/config/STabConfigFamily.h"
#include "client/logic/config/STabConfigHelper.h"

class ILogicCfgReader;

/// The single-draw rewards of one instance reward id N ("instrwdsingle<N>",
/// "./settings/map/instrwd/rsingle<N>.txt"): each row an item with its
/// probability. Read without locks once loaded.
class SInstRwdSingleCfg : public STabConfigHelper
{
public:
    /// Column positions.
    static constexpr int32_t COL_PROB = 0;
    static constexpr int32_t COL_ITEM = 1;
    static constexpr int32_t COL_ITEM_COLOR = 2;
    static constexpr int32_t COL_ITEM_CNT = 3;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SInstRwdSingleCfg(const char* path, const STabConfigDec* dec);

protected:
    ~SInstRwdSingleCfg() override;
};

/// The declaring creator of the single-draw reward tables: their 4 columns.
class SInstRwdSingleCreatorImp : public STabConfigFamilyCreator
{
public:
    SInstRwdSingleCreatorImp();
    /// A new, empty SInstRwdSingleCfg on `path` (caller releases).
    ILogicCfg* CreateAt(const char* path) override;
};

/// The creator of one single-draw reward table: only its path.
using SInstRwdSingleCreator = STabConfigFamilyMember;

/// Registers "instrwdsingle<N>" (flag 0) for N = 1, 2, ... while
/// "./settings/map/instrwd/rsingle<N>.txt" opens, at most SINSTRWD_CFG_COUNT; 1, or 0 at the
/// first failed registration or without a registry.
int32_t SGlobalRegInstRwdSingleCfg();
/// Empties the SINSTRWD_CFG_COUNT reader slots.
void SClearInstRwdSingleCfgs(ILogicCfgReader** readers);
/// Takes the reader of every registered single-draw table N into slot N - 1 (null where none is
/// registered), recording new readers in `taken`.
void SFetchInstRwdSingleCfgs(ILogicCfgReader** readers,
                             std::map<std::string, ILogicCfgReader*>* taken);
/// The single-draw table N held in the slots; null outside 1 .. SINSTRWD_CFG_COUNT or without a
/// table.
SInstRwdSingleCfg* SLookupInstRwdSingleCfg(ILogicCfgReader* const* readers, int32_t id);

/// The single-draw table of instance reward id `id` held by the core's readers: null outside
/// 1 to SINSTRWD_CFG_COUNT or while none is held.
SInstRwdSingleCfg* SGetInstRwdSingleCfg(int32_t id);
