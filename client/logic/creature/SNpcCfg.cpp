/*
 * Declares the global NPC numbers as a single ini section and, after loading, converts three of
 * them in place to the units the game counts in. The creator fixes the key order once; Load relies
 * on it, because it picks the values to convert by SNpcVarIndex. Code that reads a loaded table
 * gets converted values and must not divide again.
 */
#include "client/logic/creature/SNpcCfg.h"

#include <initializer_list>

#include "client/logic/config/SCfgColName.h"

namespace
{
// The only section.
constexpr int32_t SECTION = 0;

void Ints(SIniConfigCreator& creator, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        creator.DecKeyInt(name);
}

void Numbered(SIniConfigCreator& creator, const char* format, int32_t count)
{
    for (int32_t n = 0; n < count; ++n)
        creator.DecKeyInt(SCfgColName(format, n).c_str());
}

// The keys in the order of SNpcVarIndex.
void Declare(SIniConfigCreator& creator)
{
    // Keys are attached to the section opened here, so each of them has to be declared before
    // EndDecSection.
    creator.BeginDecSection("NpcCommonVar");
    Ints(creator, {"npc_drop_persist_time", "npc_drop_money_log_amount", "npc_statistic_interval",
                   "npc_defg_normal", "npc_relax_interval", "npc_hurtaway_landkeep_frame"});
    Numbered(creator, "npc_ministun_resist_prof_%d", 4);
    Ints(creator, {"npc_ministun_resist_common", "npc_value_param", "npc_def_explode_p",
                   "npc_min_explode_p", "npc_max_explode_p", "npc_def_break_p", "npc_min_break_p",
                   "npc_max_break_p", "npc_def_explode_v", "npc_min_explode_v", "npc_max_explode_v",
                   "npc_dmg_rist_p", "npc_ignore_base", "npc_nodmg_base"});
    // Six, four and fourteen keys come before this run, so it covers indexes 24 to 39, matching
    // npc_attr_combat_val_begin and npc_attr_combat_val_end.
    Numbered(creator, "npc_attr_combat_val_%d", 16);
    Ints(creator, {"npc_combat_limit_h", "npc_material_effect_id", "npc_crown_effect_id",
                   "npc_min_damage_fix", "npc_hel_damage_explode_p", "npc_hel_damage_explode_c",
                   "npc_hel_explode_append_p", "npc_max_ai_num", "explode_prob_calcnum",
                   "calcdmg_result_probnum", "ministun_prob_num", "ministun_exploed_delta",
                   "ministun_breaked_delta", "ministun_rand_min", "calcdmg_result_prob_min"});
    creator.EndDecSection();
}
} // namespace

SNpcCfg::SNpcCfg(const char* path, const std::vector<SIniConfigSectionDec>* sections)
    : SIniConfigHelper(path, sections)
{
}

SNpcCfg::~SNpcCfg() = default;

int32_t SNpcCfg::Load(ILogicCfg* previous)
{
    // The conversion needs the values the base load has read, so it must come second.
    if (!SIniConfigHelper::Load(previous))
        return 0;
    // The file gives milliseconds and raw fall units; the NPCs count in action frames of 50 ms
    // and in steps of 400.
    const struct
    {
        int32_t key;
        int32_t divisor;
    } conversions[] = {
        {npc_defg_normal, 400},
        {npc_relax_interval, 50},
        {npc_hurtaway_landkeep_frame, 50},
    };
    // Integer division drops the remainder: a relax interval of 1020 becomes 20 frames, and
    // anything under 50 becomes 0. The -1 of an absent key also turns into 0 for these three.
    for (const auto& conversion : conversions)
        SetInt(SECTION, conversion.key, GetInt(SECTION, conversion.key) / conversion.divisor);
    return 1;
}

SNpcCfgCreator::SNpcCfgCreator() : SIniConfigCreator("./settings/npc/npccfg.ini")
{
    Declare(*this);
}

ILogicCfg* SNpcCfgCreator::Create()
{
    return new SNpcCfg(m_path.c_str(), &m_sections);
}

SNpcCfgCreator* SNpcCfgCreator::GetInstance()
{
    static SNpcCfgCreator creator;
    return &creator;
}
