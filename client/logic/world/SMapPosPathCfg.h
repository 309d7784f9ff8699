#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "client/logic/config/STabConfigFamily.h"
#include "client/logic/config/STabIdTable.h"
#include "client/logic/world/SMapPathPosDetail.h"

class ILogicCfgReader;

/// The position paths of one map ("MPath_<map id>", "./settings/map/path/<map id>.txt"): row
/// n - 1 starts at revive point n (`from_revive_id`); column k (1 to 15, `to_revive_id_<k>`)
/// holds the path text toward a point. Read without locks once loaded.
class SMapPosPathCfg : public STabIdTable
{
public:
    /// The number of declared columns.
    static constexpr int32_t COL_COUNT = 16;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SMapPosPathCfg(const char* path, const STabConfigDec* dec);

    /// Clears `out`, then copies the text of row `row` and column `col` into it, cut to
    /// SMapPathPosDetail::SIZE - 1 bytes and ended by a zero byte. false (out left empty) for a
    /// row outside the rows, a column above the row count or outside 0 to 15, or an empty cell.
    bool GetPathDetailExport(int32_t row, int32_t col, SMapPathPosDetail* out) const;
    /// The table's own record that the scripts' path look-up fills and hands out; it lives as
    /// long as the table. Logic thread.
    SMapPathPosDetail* GetExportRecord() { return &m_exportRecord; }

protected:
    ~SMapPosPathCfg() override;

private:
    SMapPathPosDetail m_exportRecord;
};

/// The declaring creator of the position-path tables: their 16 columns.
class SMapPosPathCfgCreatorImp : public STabConfigFamilyCreator
{
public:
    SMapPosPathCfgCreatorImp();
    /// A new, empty SMapPosPathCfg on `path` (caller releases).
    ILogicCfg* CreateAt(const char* path) override;
};

/// Registers "MPath_<id>" (flag 0) for every map id 1 .. SMAP_CFG_COUNT whose file exists;
/// 1, or 0 at the first failed registration or without a registry.
int32_t SGlobalRegMapPosPathCfg();
/// Empties the SMAP_CFG_COUNT reader slots.
void SClearMapPosPathCfgs(ILogicCfgReader** readers);
/// Takes the reader of every map id's path table into slot id - 1 (null where none is
/// registered), recording new readers in `taken`.
void SFetchMapPosPathCfgs(ILogicCfgReader** readers,
                          std::map<std::string, ILogicCfgReader*>* taken);
/// The path table of map `id` held in the slots; null outside 1 .. SMAP_CFG_COUNT or without a
/// table.
SMapPosPathCfg* SLookupMapPosPathCfg(ILogicCfgReader* const* readers, int32_t id);

/// The position path table of map template id `mapId` held by the core's readers: null outside
/// 1 to SMAP_CFG_COUNT, when the map has no such file or its reader holds no table.
SMapPosPathCfg* SGetMapPosPathCfg(int32_t mapId);
