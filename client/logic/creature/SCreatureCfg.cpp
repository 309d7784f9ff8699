/*
 * Declares the integer keys of one ini section and builds tables from that declaration. The
 * creator's constructor runs once, on the first GetInstance, and Create hands the finished section
 * list and the path to a new table. Scripts read by key index, which follows declaration order, so
 * a key inserted midway shifts all later ones.
 */
#include "client/logic/creature/SCreatureCfg.h"

#include "client/logic/config/SCfgColName.h"

SCreatureCfg::SCreatureCfg(const char* path, const std::vector<SIniConfigSectionDec>* sections)
    : SIniConfigHelper(path, sections)
{
}

SCreatureCfg::~SCreatureCfg() = default;

SCreatureCfgCreator::SCreatureCfgCreator() : SIniConfigCreator("./settings/npc/creaturecfg.ini")
{
    BeginDecSection("CreatureCommonVar");
    for (const char* name : {"show_cdtime", "resetprompt_mincolor", "resetprompt_minlv"})
        DecKeyInt(name);
    // skillup_limit0 to skillup_limit4 take indexes 3 to 7, so weight_atk starts at 8.
    for (int32_t n = 0; n < 5; ++n)
        DecKeyInt(SCfgColName("skillup_limit%d", n).c_str());
    for (const char* name :
         {"weight_atk", "weight_phydef", "weight_magdef", "weight_health", "weight_speed_base",
          "weight_speed_append", "weight_break_base", "weight_break_append",
          "weight_break_resist_base", "weight_break_resist_append", "weight_explode_base",
          "weight_explode_append", "weight_explode_resist_base", "weight_explode_resist_append",
          "rebirth_param", "patch_exchange", "creature_lvup_limit"})
        DecKeyInt(name);
    EndDecSection();
}

ILogicCfg* SCreatureCfgCreator::Create()
{
    return new SCreatureCfg(m_path.c_str(), &m_sections);
}

SCreatureCfgCreator* SCreatureCfgCreator::GetInstance()
{
    static SCreatureCfgCreator creator;
    return &creator;
}
