/*
 * Declares the columns of the combat position table and reads map ids and spawn-group names from
 * it. GetInstance holds the one creator, whose constructor fixes the column order, and Create
 * hands its path and declaration to a new table. The getters rely on that order, because they
 * address columns by number and rows by id minus one.
 */
#include "client/logic/combat/SCombatPosCameraCfg.h"

#include <string>

SCombatPosCameraCfg::SCombatPosCameraCfg(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SCombatPosCameraCfg::~SCombatPosCameraCfg() = default;

int32_t SCombatPosCameraCfg::GetSpawnMapId(int32_t id) const
{
    return GetInt(id - 1, COL_MAPID);
}

const char* SCombatPosCameraCfg::GetSpawnGrpName(int32_t id, int32_t n) const
{
    return GetStr(id - 1, COL_POSNAME0 + n);
}

SCombatPosCameraCfgCreator::SCombatPosCameraCfgCreator()
    : STabConfigCreator("./settings/map/combatposcamera.txt")
{
    constexpr int32_t TEXT_WIDTH = 64;
    DecColInt("combatpc_id");
    DecColStr("combatpc_desc", TEXT_WIDTH);
    DecColInt("combatpc_mapid");
    // These fill columns 3 to 8; a column declared before them would shift COL_POSNAME0.
    for (int32_t n = 0; n < SCombatPosCameraCfg::POSNAME_COUNT; ++n)
        DecColStr(("combatpc_map_posname" + std::to_string(n)).c_str(), TEXT_WIDTH);
    DecColStr("camera_combat_resname", TEXT_WIDTH);
    DecColStr("camera_combat_circlename", TEXT_WIDTH);
    DecColStr("camera_combat_routinename", TEXT_WIDTH);
    for (const char* name :
         {"camera_combat_pos_x", "camera_combat_pos_y", "camera_combat_pos_z",
          "camera_combat_camerapos_x", "camera_combat_camerapos_y", "camera_combat_camerapos_z",
          "camera_combat_dir", "camera_combat_dist"})
        DecColInt(name);
}

ILogicCfg* SCombatPosCameraCfgCreator::Create()
{
    return new SCombatPosCameraCfg(m_path.c_str(), &m_dec);
}

SCombatPosCameraCfgCreator* SCombatPosCameraCfgCreator::GetInstance()
{
    static SCombatPosCameraCfgCreator creator;
    return &creator;
}
