/*
 * Holds the spawn tables of the maps behind one shared table family. The creator declares the
 * columns and builds a table for a path, and the free functions pass registration, slot handling
 * and lookup on to the family. A table is addressed by spawn ids that start at 1, which leaves 0
 * free to mean no spawn.
 */
#include "client/logic/world/SMapSpawnCfg.h"

#include <cstring>
#include <initializer_list>

#include "client/logic/world/SMapTemplateSet.h"

namespace
{
STabConfigFamily& MapSpawnFamily()
{
    // The creator is declared before the family that receives its address, so it is built first
    // and, as statics are destroyed in reverse order, outlives the family.
    static SMapSpawnCfgCreatorImp declaring;
    static STabConfigFamily family(&declaring, SMAP_CFG_COUNT, "./settings/map/spawn/%d.txt",
                                   "MSpawn_%d", STabConfigFamily::SPARSE, 0);
    return family;
}
} // namespace

SMapSpawnCfg::SMapSpawnCfg(const char* path, const STabConfigDec* dec) : STabIdTable(path, dec)
{
}

SMapSpawnCfg::~SMapSpawnCfg() = default;

const char* SMapSpawnCfg::GetStrAttr(int32_t row, int32_t col) const
{
    const char* text = GetIdStr(row, col);
    return text ? text : "";
}

int32_t SMapSpawnCfg::FindGroupSpawnId(const char* name) const
{
    if (!name || name[0] == '\0')
        return 0;
    for (int32_t row = 0; row < GetRowNum(); ++row)
    {
        const char* group = GetStr(row, COL_NAME);
        // This loop reads raw rows from 0 while callers use ids from 1, so a match in row 0
        // returns 1.
        if (group[0] != '\0' && std::strcmp(group, name) == 0)
            return row + 1;
    }
    return 0;
}

SMapSpawnCfgCreatorImp::SMapSpawnCfgCreatorImp()
{
    // Position comes from the order of these calls, so they must stay in step with the COL_
    // constants: fifteen integers fill 0 to 14, the name lands on COL_NAME (15), and the last six
    // fill 16 to 21.
    for (const char* name :
         {"map_spawn_id", "map_spawn_objtype", "map_spawn_objid", "map_spawn_lv", "map_spawn_x",
          "map_spawn_y", "map_spawn_z", "map_spawn_dir", "map_spawn_rol", "map_spawn_pitch",
          "map_spawn_range", "map_spawn_count", "map_spawn_instance_lv_limit",
          "map_spawn_instance_lv_limit_max", "map_spawn_lvoffset"})
        DecColInt(name);
    DecColStr("map_spawn_name", 64);
    for (const char* name : {"map_spawn_initdisable", "map_spawn_autoreborn", "map_spawn_moviestay",
                             "map_spawn_camp", "map_spawn_flag", "map_spawn_style"})
        DecColInt(name);
}

ILogicCfg* SMapSpawnCfgCreatorImp::CreateAt(const char* path)
{
    return new SMapSpawnCfg(path, &m_dec);
}

int32_t SGlobalRegMapSpawnCfg()
{
    return MapSpawnFamily().RegisterAll();
}

void SClearMapSpawnCfgs(ILogicCfgReader** readers)
{
    MapSpawnFamily().ClearReaders(readers);
}

void SFetchMapSpawnCfgs(ILogicCfgReader** readers, std::map<std::string, ILogicCfgReader*>* taken)
{
    MapSpawnFamily().FetchReaders(readers, taken);
}

SMapSpawnCfg* SLookupMapSpawnCfg(ILogicCfgReader* const* readers, int32_t id)
{
    // Every member is built by the family's creator, so the cast is exact.
    return static_cast<SMapSpawnCfg*>(MapSpawnFamily().Lookup(readers, id));
}
