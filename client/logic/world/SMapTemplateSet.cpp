/*
 * Describes the map template table to the config code, builds empty tables for it and looks up
 * rows by template id. The order of the calls in Declare fixes the position of each column, and
 * SMapTemplateCol in the header repeats many of those positions as numbers, so the two must change
 * together. The single creator from GetInstance declares the columns once and hands its path and
 * declaration to each table it creates. SGetMapTemplateRow is the read side and goes through the
 * table that SGetMapTemplateSet returns.
 */
#include "client/logic/world/SMapTemplateSet.h"

#include <initializer_list>
#include <string>

#include "client/logic/config/STabConfigRow.h"

namespace
{
// The text columns hold names of at most this many bytes.
constexpr int32_t NAME_WIDTH = 64;

// Declares the columns in file order, each repeated group column by column
// in the order the table keeps them.
void Declare(STabConfigCreator& creator)
{
    auto ints = [&creator](std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            creator.DecColInt(name);
    };
    auto numbered = [&creator](const char* format, int32_t first, int32_t last)
    {
        for (int32_t n = first; n <= last; ++n)
            creator.DecColInt(STabConfigCreator::NumberedName(format, n).c_str());
    };

    creator.DecColInt("map_id");
    creator.DecColStr("map_name", NAME_WIDTH);
    creator.DecColStr("map_res_name", NAME_WIDTH);
    creator.DecColStr("map_load_res_name", NAME_WIDTH);
    creator.DecColStr("map_desc", NAME_WIDTH);
    ints({"map_width", "map_hight", "map_cate", "map_type", "map_isinstance",
          "map_normal_instance_rwd_id", "map_hero_instance_rwd_id", "map_arena_instance_rwd_id",
          "map_instance_max_playercount", "map_instance_lifetime"});
    numbered("map_instance_fatigue_%d", 0, 2);
    numbered("map_instance_win_fatigue_%d", 0, 2);
    ints({"map_instance_rempos_map_id", "map_instance_rempos_rev_id", "map_instance_revivepos_id",
          "map_instance_director_npc_id", "map_instance_director_useplace",
          "map_instance_reenterable", "map_instance_reenterofflinelimit"});
    creator.DecColStr("map_monster_music", NAME_WIDTH);
    creator.DecColStr("map_boos_music", NAME_WIDTH);
    ints({"map_def_enterpos", "map_camp_rp_style", "map_flags", "map_activity_autochg_id"});
    numbered("map_skill_limit_cate_%d", 0, 4);
    creator.DecColStr("map_swap_music", NAME_WIDTH);
    ints({"map_parent_id", "map_enter_status", "map_leave_status", "map_on_start", "map_on_close",
          "map_enter_rp_func", "map_leave_rp_func", "map_end_game_rp_func", "map_user_rwd",
          "map_ef_playercount", "map_ef_recycletime"});
    // The level loop is the outer one, so the five columns of a level lie together: level 0 takes
    // 51 to 55, level 1 takes 56 to 60 and level 2 takes 61 to 65. The prerequisite task of level
    // 1 is thus 51 + 1 * 5 + 4 = 60. Swapping the loops would keep the count but break
    // MAP_INSTANCE_LEVEL_STRIDE.
    for (int32_t level = 0; level <= 2; ++level)
    {
        for (const char* format :
             {"map_instance_timeslimit_lv_%d", "map_instance_timeslimittype_lv_%d",
              "map_instance_playerlimit_lv_%d", "map_instance_playerexpect_lv_%d",
              "map_instance_precond_task_id_%d"})
            creator.DecColInt(STabConfigCreator::NumberedName(format, level).c_str());
    }
    ints({"map_ef_npcfindlimit", "map_spawn_ef", "map_user_revive_detail", "map_defenter_map_id",
          "map_defenter_map_pos"});
    numbered("map_instance_fight_%d", 0, 4);
    numbered("map_instance_hero_fight_%d", 0, 4);
    numbered("map_instance_nightmare_fight_%d", 0, 4);
    // Each prefix takes ten columns, three rounds of three and then the user function: 86 to 95,
    // then 96 to 105. The hero drop count of round 2 is 96 + 2 * 3 + 2 = 104.
    for (const char* prefix : {"map_instance_random_", "map_instance_hero_random_"})
    {
        for (int32_t round = 0; round <= 2; ++round)
        {
            for (const char* field : {"giftid%d", "roundnum%d", "dropnum%d"})
                creator.DecColInt(
                    STabConfigCreator::NumberedName((std::string(prefix) + field).c_str(), round)
                        .c_str());
        }
        creator.DecColInt((std::string(prefix) + "userfunc").c_str());
    }
    numbered("map_instance_drop_gift%d", 0, 5);
    numbered("map_instance_hero_drop_gift%d", 0, 5);
    numbered("map_instance_nightmare_drop_gift%d", 0, 5);
    // Each pass adds USERFUNC_GROUP_SIZE (12) columns, so the groups start at 124, 136 and 148 and
    // the last column is 159. The hero chat_enter is 124 + 12 + 4 = 140.
    for (const std::string level : {"", "hero_", "nightmare_"})
    {
        const std::string head = "map_instance_" + level;
        for (const char* field : {"userfunc_enter", "userfunc_fight", "userfunc_result_before",
                                  "userfunc_result_later", "chat_enter"})
            creator.DecColInt((head + field).c_str());
        numbered((head + "chat_fight%d").c_str(), 0, 4);
        creator.DecColInt((head + "chat_resbefore").c_str());
        creator.DecColInt((head + "chat_reslater").c_str());
    }
}
} // namespace

SMapTemplateSet::SMapTemplateSet(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SMapTemplateSet::~SMapTemplateSet() = default;

SMapTemplateSetCreator::SMapTemplateSetCreator()
    : STabConfigCreator("./settings/map/maptemplate.txt")
{
    Declare(*this);
}

ILogicCfg* SMapTemplateSetCreator::Create()
{
    // The table gets the address of this creator's declaration, so the creator must stay alive
    // while a table uses it.
    return new SMapTemplateSet(m_path.c_str(), &m_dec);
}

SMapTemplateSetCreator* SMapTemplateSetCreator::GetInstance()
{
    // Built on the first call, which also runs the declarations; later calls return the same
    // object.
    static SMapTemplateSetCreator creator;
    return &creator;
}

int32_t SGetMapTemplateRow(STabConfigRow* handle, int32_t templateId)
{
    if (!handle)
        return 0;
    // Cleared before the checks, so a caller that ignores a result of 0 does not go on reading the
    // row of an earlier look-up.
    handle->Clear();
    const SMapTemplateSet* table = SGetMapTemplateSet();
    // Template 0 is row -1, which no table has.
    if (!table || templateId < 1)
        return 0;
    return table->GetRow(handle, templateId - 1);
}
