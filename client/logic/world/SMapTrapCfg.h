#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "client/logic/config/STabConfigFamily.h"
#include "client/logic/config/STabIdTable.h"

class ILogicCfgReader;

/// The traps of one map ("MTrap_<map id>", "./settings/map/trap/<map id>.txt"): trigger areas
/// (spheres and oriented boxes) with where they lead. Trap n is row n - 1. Read without locks
/// once loaded.
class SMapTrapCfg : public STabIdTable
{
public:
    /// Column positions.
    static constexpr int32_t COL_SHAPE = 1;
    static constexpr int32_t COL_X = 2;
    static constexpr int32_t COL_DIR = 5;
    static constexpr int32_t COL_PITCH = 6;
    static constexpr int32_t COL_ROL = 7;
    static constexpr int32_t COL_RANGE = 8;
    static constexpr int32_t COL_NAME = 9;
    static constexpr int32_t COL_MAP_ID = 10;
    static constexpr int32_t COL_TOREVIVE_ID = 11;
    static constexpr int32_t COL_ENTER_STATUS_ID = 12;
    static constexpr int32_t COL_INSCHOICE_ID = 14;
    static constexpr int32_t COL_CUBE_HALF_X = 17;
    static constexpr int32_t COL_STYLE = 20;
    /// The number of declared columns.
    static constexpr int32_t COL_COUNT = 22;
    /// Trap shapes (`map_trap_shape`); the look-ups match no other.
    static constexpr int32_t SHAPE_SPHERE = 0;
    static constexpr int32_t SHAPE_BOX = 1;
    /// The style filter that accepts every trap.
    static constexpr int32_t STYLE_ANY = -2;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SMapTrapCfg(const char* path, const STabConfigDec* dec);

    /// The int cell of trap `trapId`; 0 outside the rows, -1 for a bad column.
    int32_t GetTrapInt(int32_t trapId, int32_t column) const { return GetIdInt(trapId, column); }
    /// The text of trap `trapId`'s string cell; null outside the rows, "" for a bad column.
    const char* GetTrapStr(int32_t trapId, int32_t column) const
    {
        return GetIdStr(trapId, column);
    }
    /// The first trap (in row order) that passes the style filter and contains the point: a
    /// box by the logic math's shape test (none without the process's logic math), a sphere
    /// when the squared distance is below its range squared. 0 when none.
    int32_t FindTrap(int32_t x, int32_t y, int32_t z, int32_t style = -1) const;
    /// The trap whose centre is nearest to (x, y) by squared distance (z is not used), among
    /// those passing the style filter, below 2147483647 and, for `maxRange` of 1 or more, at
    /// most `maxRange` squared; the first of equal ones. 0 when none.
    int32_t FindNearestTrap(int32_t x, int32_t y, int32_t z, int32_t maxRange, int32_t style) const;

protected:
    ~SMapTrapCfg() override;
};

/// The declaring creator of the trap tables: their 22 columns, shared by every map's table.
class SMapTrapCfgCreatorImp : public STabConfigFamilyCreator
{
public:
    SMapTrapCfgCreatorImp();
    /// A new, empty SMapTrapCfg on `path` (caller releases).
    ILogicCfg* CreateAt(const char* path) override;
};

/// The creator of one map's trap table: only its path.
using SMapTrapCfgCreator = STabConfigFamilyMember;

/// Registers "MTrap_<id>" (flag 0) for every map id 1 .. SMAP_CFG_COUNT whose file exists;
/// 1, or 0 at the first failed registration or without a registry.
int32_t SGlobalRegMapTrapCfg();
/// Empties the SMAP_CFG_COUNT reader slots.
void SClearMapTrapCfgs(ILogicCfgReader** readers);
/// Takes the reader of every map id's trap table into slot id - 1 (null where none is
/// registered), recording new readers in `taken`.
void SFetchMapTrapCfgs(ILogicCfgReader** readers, std::map<std::string, ILogicCfgReader*>* taken);
/// The trap table of map `id` held in the slots; null outside 1 .. SMAP_CFG_COUNT or without a
/// table.
SMapTrapCfg* SLookupMapTrapCfg(ILogicCfgReader* const* readers, int32_t id);

/// The trap table of map template id `mapId` held by the core's readers: null outside 1 to
/// SMAP_CFG_COUNT, when the map has no such file or its reader holds no table.
SMapTrapCfg* SGetMapTrapCfg(int32_t mapId);
