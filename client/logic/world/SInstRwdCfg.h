#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "client/logic/config/STabConfigFamily.h"
#include "client/logic/config/STabConfigHelper.h"

class ILogicCfgReader;

/// The instance reward ids that may have reward tables: 1 to SINSTRWD_CFG_COUNT.
constexpr int32_t SINSTRWD_CFG_COUNT = 64;

/// The weighted rewards of one instance reward id N ("instrwd<N>",
/// "./settings/map/instrwd/r<N>.txt"): each row an item with its weight in
/// `inst_rwd_attr_range`; the load adds the weights up. Read without locks
/// once loaded.
class SInstRwdCfg : public STabConfigHelper
{
public:
    /// Column positions.
    static constexpr int32_t COL_RANGE = 0;
    static constexpr int32_t COL_ITEM = 1;
    static constexpr int32_t COL_ITEM_COLOR = 2;
    static constexpr int32_t COL_ITEM_CNT = 3;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SInstRwdCfg(const char* path, const STabConfigDec* dec);

    /// The plain table load, then the weight sum; 0 when the table load fails.
    int32_t Load(ILogicCfg* previous) override;
    /// The sum of `inst_rwd_attr_range` over all rows (32 bits, wrapping).
    int32_t GetWeightSum() const { return m_weightSum; }

protected:
    ~SInstRwdCfg() override;

private:
    int32_t m_weightSum = 0;
};

/// The declaring creator of the instance reward tables: their 4 columns.
class SInstRwdCreatorImp : public STabConfigFamilyCreator
{
public:
    SInstRwdCreatorImp();
    /// A new, empty SInstRwdCfg on `path` (caller releases).
    ILogicCfg* CreateAt(const char* path) override;
};

/// The creator of one instance reward table: only its path.
using SInstRwdCreator = STabConfigFamilyMember;

/// Registers "instrwd<N>" (flag 0) for N = 1, 2, ... while "./settings/map/instrwd/r<N>.txt"
/// opens, at most SINSTRWD_CFG_COUNT; 1, or 0 at the first failed registration or without a
/// registry.
int32_t SGlobalRegInstRwdCfg();
/// Empties the SINSTRWD_CFG_COUNT reader slots.
void SClearInstRwdCfgs(ILogicCfgReader** readers);
/// Takes the reader of every registered reward table N into slot N - 1 (null where none is
/// registered), recording new readers in `taken`.
void SFetchInstRwdCfgs(ILogicCfgReader** readers, std::map<std::string, ILogicCfgReader*>* taken);
/// The reward table N held in the slots; null outside 1 .. SINSTRWD_CFG_COUNT or without a table.
SInstRwdCfg* SLookupInstRwdCfg(ILogicCfgReader* const* readers, int32_t id);

/// The reward table of instance reward id `id` held by the core's readers: null outside 1 to
/// SINSTRWD_CFG_COUNT or while none is held.
SInstRwdCfg* SGetInstRwdCfg(int32_t id);
