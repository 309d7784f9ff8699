#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "client/logic/config/STabConfigFamily.h"
#include "client/logic/config/STabIdTable.h"
#include "engine/base/math/SLogicVectorBase.h"

class ILogicCfgReader;

/// The revive points of one map ("MReve_<map id>", "./settings/map/revive/<map id>.txt"):
/// point n is row n - 1. Read without locks once loaded.
class SMapReviveCfg : public STabIdTable
{
public:
    /// Column positions.
    static constexpr int32_t COL_POS_X = 1;
    static constexpr int32_t COL_POS_YAW = 6;
    static constexpr int32_t COL_NAME = 7;
    static constexpr int32_t COL_TYPE = 8;
    /// The number of declared columns.
    static constexpr int32_t COL_COUNT = 16;
    /// Bit 0 of FindNearestPosId's flags: only points whose revive_type is 1 count.
    static constexpr int32_t NEAREST_TYPED_ONLY = 1;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SMapReviveCfg(const char* path, const STabConfigDec* dec);

    /// The int cell of point `row`; 0 outside the rows, -1 for a bad column.
    int32_t GetIntAttr(int32_t row, int32_t col) const { return GetIdInt(row, col); }
    /// The position of point `row` into `out`; false (out unchanged) outside the rows.
    bool GetPos(int32_t row, SLogicVectorBase* out) const;
    /// The yaw of point `row`; 0 outside the rows.
    int32_t GetDir(int32_t row) const { return GetIdInt(row, COL_POS_YAW); }
    /// The first point named `name`, 0 when none.
    int32_t FindRevivePos(const char* name) const;
    /// The point with the smallest squared ground distance to `pos` (x and y), the first of
    /// equal ones; with NEAREST_TYPED_ONLY only points of revive_type 1 count. 0 when none.
    int32_t FindNearestPosId(const SLogicVectorBase& pos, int32_t flags) const;
    /// Always 0.
    int32_t GetCombatPosIdByIdx(int32_t index) const;

protected:
    ~SMapReviveCfg() override;
};

/// The declaring creator of the revive tables: their 16 columns.
class SMapReviveCfgCreatorImp : public STabConfigFamilyCreator
{
public:
    SMapReviveCfgCreatorImp();
    /// A new, empty SMapReviveCfg on `path` (caller releases).
    ILogicCfg* CreateAt(const char* path) override;
};

/// Registers "MReve_<id>" (flag 0) for every map id 1 .. SMAP_CFG_COUNT whose file exists;
/// 1, or 0 at the first failed registration or without a registry.
int32_t SGlobalRegMapReviveCfg();
/// Empties the SMAP_CFG_COUNT reader slots.
void SClearMapReviveCfgs(ILogicCfgReader** readers);
/// Takes the reader of every map id's revive table into slot id - 1 (null where none is
/// registered), recording new readers in `taken`.
void SFetchMapReviveCfgs(ILogicCfgReader** readers, std::map<std::string, ILogicCfgReader*>* taken);
/// The revive table of map `id` held in the slots; null outside 1 .. SMAP_CFG_COUNT or without
/// a table.
SMapReviveCfg* SLookupMapReviveCfg(ILogicCfgReader* const* readers, int32_t id);

/// The revive table of map template id `mapId` held by the core's readers: null outside 1 to
/// SMAP_CFG_COUNT, when the map has no such file or its reader holds no table.
SMapReviveCfg* SGetMapReviveCfg(int32_t mapId);
