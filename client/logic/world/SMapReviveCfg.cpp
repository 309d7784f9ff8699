/*
 * Reads the revive points of a map from its table and answers look-ups of a point by number, name
 * or nearness. Callers count points from 1 while the cells are read by rows from 0, so the
 * searches return row + 1 and keep 0 for no match. One shared family object ties each map id to
 * its file and table name; the free functions at the end pass the callers' reader slots to it. The
 * creator's column order must agree with the column positions the look-ups use.
 */
#include "client/logic/world/SMapReviveCfg.h"

#include <cstring>

#include "client/logic/world/SMapTemplateSet.h"
#include "engine/base/math/SLogicDistance.h"

namespace
{
// Both objects are built on the first call and shared afterwards. The family is given the
// creator's address, so the creator is declared first and lives as long.
STabConfigFamily& ReviveFamily()
{
    static SMapReviveCfgCreatorImp declaring;
    static STabConfigFamily family(&declaring, SMAP_CFG_COUNT, "./settings/map/revive/%d.txt",
                                   "MReve_%d", STabConfigFamily::SPARSE, 0);
    return family;
}

// The starting best squared distance of FindNearestPosId.
constexpr uint64_t FAR_AWAY = 0x3FFFFFFF00000001ULL;

} // namespace

SMapReviveCfg::SMapReviveCfg(const char* path, const STabConfigDec* dec) : STabIdTable(path, dec)
{
}

SMapReviveCfg::~SMapReviveCfg() = default;

bool SMapReviveCfg::GetPos(int32_t row, SLogicVectorBase* out) const
{
    if (!out || !HasId(row))
        return false;
    out->x = GetInt(row - 1, COL_POS_X);
    out->y = GetInt(row - 1, COL_POS_X + 1);
    out->z = GetInt(row - 1, COL_POS_X + 2);
    return true;
}

int32_t SMapReviveCfg::FindRevivePos(const char* name) const
{
    if (!name)
        return 0;
    for (int32_t row = 0; row < GetRowNum(); ++row)
    {
        if (std::strcmp(GetStr(row, COL_NAME), name) == 0)
            return row + 1;
    }
    return 0;
}

int32_t SMapReviveCfg::FindNearestPosId(const SLogicVectorBase& pos, int32_t flags) const
{
    uint64_t best = FAR_AWAY;
    int32_t found = 0;
    for (int32_t row = 0; row < GetRowNum(); ++row)
    {
        if ((flags & NEAREST_TYPED_ONLY) && GetInt(row, COL_TYPE) != 1)
            continue;
        const uint64_t distance = SLogicSquaredDelta(pos.x, GetInt(row, COL_POS_X)) +
                                  SLogicSquaredDelta(pos.y, GetInt(row, COL_POS_X + 1));
        // The strict comparison keeps the first of equal points. From (3, 4), points at (0, 0) and
        // (10, 0) give 9 + 16 = 25 and 49 + 16 = 65, so point 1 is found.
        if (distance < best)
        {
            best = distance;
            found = row + 1;
        }
    }
    return found;
}

int32_t SMapReviveCfg::GetCombatPosIdByIdx(int32_t index) const
{
    (void)index;
    return 0;
}

SMapReviveCfgCreatorImp::SMapReviveCfgCreatorImp()
{
    // The order of these calls fixes the column numbers: revive_id is 0, the position starts at 1,
    // the yaw is 6, the name 7 and the type 8.
    DecColInt("revive_id");
    DecColInt("revive_pos_info_x");
    DecColInt("revive_pos_info_y");
    DecColInt("revive_pos_info_z");
    DecColInt("revive_pos_info_rol");
    DecColInt("revive_pos_info_pitch");
    DecColInt("revive_pos_info_yaw");
    DecColStr("revive_name", 64);
    DecColInt("revive_type");
    DecColInt("revive_camera_offset_x");
    DecColInt("revive_camera_offset_y");
    DecColInt("revive_camera_offset_z");
    DecColInt("revive_camera_offset_rol");
    DecColInt("revive_camera_offset_pitch");
    DecColInt("revive_camera_offset_yaw");
    // Declared twice: the table binds both to the file's first revive_name
    // column. Nothing reads this one.
    DecColStr("revive_name", 64);
}

ILogicCfg* SMapReviveCfgCreatorImp::CreateAt(const char* path)
{
    return new SMapReviveCfg(path, &m_dec);
}

int32_t SGlobalRegMapReviveCfg()
{
    return ReviveFamily().RegisterAll();
}

void SClearMapReviveCfgs(ILogicCfgReader** readers)
{
    ReviveFamily().ClearReaders(readers);
}

void SFetchMapReviveCfgs(ILogicCfgReader** readers, std::map<std::string, ILogicCfgReader*>* taken)
{
    ReviveFamily().FetchReaders(readers, taken);
}

SMapReviveCfg* SLookupMapReviveCfg(ILogicCfgReader* const* readers, int32_t id)
{
    // Every member is built by the family's creator, so the cast is exact.
    return static_cast<SMapReviveCfg*>(ReviveFamily().Lookup(readers, id));
}
