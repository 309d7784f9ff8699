#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "client/logic/config/STabConfigFamily.h"
#include "client/logic/config/STabIdTable.h"

class ILogicCfgReader;

/// The spawn points of one map ("MSpawn_<map id>", "./settings/map/spawn/<map id>.txt"): spawn
/// n is row n - 1. Read without locks once loaded.
class SMapSpawnCfg : public STabIdTable
{
public:
    /// Column positions.
    static constexpr int32_t COL_OBJTYPE = 1;
    static constexpr int32_t COL_OBJID = 2;
    static constexpr int32_t COL_LV = 3;
    static constexpr int32_t COL_X = 4;
    static constexpr int32_t COL_Y = 5;
    static constexpr int32_t COL_Z = 6;
    static constexpr int32_t COL_DIR = 7;
    static constexpr int32_t COL_RANGE = 10;
    static constexpr int32_t COL_SPAWN_COUNT = 11;
    static constexpr int32_t COL_INSTANCE_LV_LIMIT = 12;
    static constexpr int32_t COL_INSTANCE_LV_LIMIT_MAX = 13;
    static constexpr int32_t COL_NAME = 15;
    static constexpr int32_t COL_INITDISABLE = 16;
    static constexpr int32_t COL_AUTOREBORN = 17;
    static constexpr int32_t COL_CAMP = 19;
    static constexpr int32_t COL_FLAG = 20;
    static constexpr int32_t COL_STYLE = 21;
    /// The number of declared columns.
    static constexpr int32_t COL_COUNT = 22;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SMapSpawnCfg(const char* path, const STabConfigDec* dec);

    /// The int cell of spawn `row`; 0 outside the rows, -1 for a bad column.
    int32_t GetIntAttr(int32_t row, int32_t col) const { return GetIdInt(row, col); }
    /// The text of spawn `row`'s string cell; "" outside the rows or for a bad column.
    const char* GetStrAttr(int32_t row, int32_t col) const;
    /// The first spawn whose group name (`map_spawn_name`) is `name`; 0 for a null or empty
    /// name or none.
    int32_t FindGroupSpawnId(const char* name) const;

protected:
    ~SMapSpawnCfg() override;
};

/// The declaring creator of the spawn tables: their 22 columns.
class SMapSpawnCfgCreatorImp : public STabConfigFamilyCreator
{
public:
    SMapSpawnCfgCreatorImp();
    /// A new, empty SMapSpawnCfg on `path` (caller releases).
    ILogicCfg* CreateAt(const char* path) override;
};

/// Registers "MSpawn_<id>" (flag 0) for every map id 1 .. SMAP_CFG_COUNT whose file exists;
/// 1, or 0 at the first failed registration or without a registry.
int32_t SGlobalRegMapSpawnCfg();
/// Empties the SMAP_CFG_COUNT reader slots.
void SClearMapSpawnCfgs(ILogicCfgReader** readers);
/// Takes the reader of every map id's spawn table into slot id - 1 (null where none is
/// registered), recording new readers in `taken`.
void SFetchMapSpawnCfgs(ILogicCfgReader** readers, std::map<std::string, ILogicCfgReader*>* taken);
/// The spawn table of map `id` held in the slots; null outside 1 .. SMAP_CFG_COUNT or without a
/// table.
SMapSpawnCfg* SLookupMapSpawnCfg(ILogicCfgReader* const* readers, int32_t id);

/// The spawn table of map template id `mapId` held by the core's readers: null outside 1 to
/// SMAP_CFG_COUNT, when the map has no such file or its reader holds no table.
SMapSpawnCfg* SGetMapSpawnCfg(int32_t mapId);
