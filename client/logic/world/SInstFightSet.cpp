/*
 * Declares the 95 columns of the instance fight table in file-independent code order and reads the
 * spawn cells back by computed position. The creator runs the declaration once, and each table it
 * makes receives a pointer to that same declaration. The column constants of SInstFightSet hold
 * only while the declaration order stays as it is.
 */
#include "client/logic/world/SInstFightSet.h"

#include <initializer_list>
#include <string>

namespace
{
constexpr int32_t NAME_WIDTH = 64;

void DeclareFightColumns(STabConfigCreator& creator)
{
    auto ints = [&creator](std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            creator.DecColInt(name);
    };
    // Columns are numbered from 0 in the order of these calls. The ones before the spawn loop take
    // 0 to 15, which is why COL_SPAWN is 16; a column added among them moves every spawn cell.
    creator.DecColInt("inst_fight_id");
    creator.DecColStr("inst_fight_desc", NAME_WIDTH);
    ints({"inst_fight_cate", "inst_arrange_type", "inst_fight_drop_type", "inst_normal_ai",
          "inst_fight_isinherit", "inst_equal_rule", "inst_max_time", "inst_max_notifytime"});
    creator.DecColStr("inst_fight_music", NAME_WIDTH);
    ints({"inst_min_showtimetype", "inst_canjump_func", "inst_fight_map_spawn"});
    creator.DecColStr("inst_fight_center", NAME_WIDTH);
    creator.DecColInt("inst_fight_enemy_template");
    // Each pass adds SPAWN_STRIDE columns in the order name, NPC, level, count, matching offsets 0
    // to 3. Ten passes fill columns 16 to 55.
    for (int32_t i = 0; i < SInstFightSet::SPAWN_COUNT; ++i)
    {
        creator.DecColStr(
            STabConfigCreator::NumberedName("inst_fight_%d_exchge_spawn_name", i).c_str(),
            NAME_WIDTH);
        creator.DecColInt(STabConfigCreator::NumberedName("inst_fight_%d_exchge_npc", i).c_str());
        creator.DecColInt(STabConfigCreator::NumberedName("inst_fight_%d_exchge_lv", i).c_str());
        creator.DecColInt(STabConfigCreator::NumberedName("inst_fight_%d_exchge_num", i).c_str());
    }
    ints({"inst_runtime_arrange_id", "inst_fight_special_flag", "inst_on_start", "inst_on_stop",
          "inst_on_rp_enter", "inst_off_rp_enter", "inst_off_round", "inst_waitact_userfunc",
          "inst_selskill_userfunc", "inst_self_preaction_userfunc"});
    // Each camera takes eight columns, three texts and then five integers, so the blocks start at
    // 66, 74 and 82.
    for (int32_t k = 0; k < 3; ++k)
    {
        for (const char* format :
             {"inst_fight_camera_%d_mapname", "inst_fight_camera_%d_circlename",
              "inst_fight_camera_%d_circlenode"})
            creator.DecColStr(STabConfigCreator::NumberedName(format, k).c_str(), NAME_WIDTH);
        for (const char* format :
             {"inst_fight_camera_%d_rltive_x", "inst_fight_camera_%d_rltive_y",
              "inst_fight_camera_%d_rltive_z", "inst_fight_camera_%d_rltive_dir",
              "inst_fight_camera_%d_rltive_dist"})
            creator.DecColInt(STabConfigCreator::NumberedName(format, k).c_str());
    }
    ints({"inst_fight_camera_scale", "inst_ui_show", "inst_ui_endtype"});
    creator.DecColStr("inst_fight_special_ef", NAME_WIDTH);
    creator.DecColStr("inst_fight_leave_prompt", NAME_WIDTH);
}
} // namespace

SInstFightSet::SInstFightSet(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SInstFightSet::~SInstFightSet() = default;

int32_t SInstFightSet::SpawnInt(int32_t id, int32_t i, int32_t field) const
{
    // Another i would read a column of a neighbouring field.
    if (i < 0 || i >= SPAWN_COUNT)
        return -1;
    // Ids start at 1 and rows at 0. Fight 3, spawn 2, SPAWN_LV reads row 2, column 16 + 4 * 2 + 2
    // = 26.
    return GetInt(id - 1, COL_SPAWN + SPAWN_STRIDE * i + field);
}

SInstFightSetCreator::SInstFightSetCreator() : STabConfigCreator("./settings/map/instfight.txt")
{
    DeclareFightColumns(*this);
}

ILogicCfg* SInstFightSetCreator::Create()
{
    return new SInstFightSet(m_path.c_str(), &m_dec);
}

SInstFightSetCreator* SInstFightSetCreator::GetInstance()
{
    static SInstFightSetCreator creator;
    return &creator;
}
