/*
 * Declares the 28 integer keys of the combat settings and builds the table that reads them back by
 * position. The process-wide creator lists its keys once, in its constructor, and each Create
 * passes the same path and section list to a new table. GetComVar addresses a key by its place in
 * that list, so the declaration order is the contract between the two classes.
 */
#include "client/logic/world/SCombatCfgCfg.h"

#include <initializer_list>

SCombatCfgCfg::SCombatCfgCfg(const char* path, const std::vector<SIniConfigSectionDec>* sections)
    : SIniConfigHelper(path, sections)
{
}

SCombatCfgCfg::~SCombatCfgCfg() = default;

SCombatCfgCfgCreator::SCombatCfgCfgCreator() : SIniConfigCreator("./settings/map/combatcfg.ini")
{
    BeginDecSection("CombatCommonVar");
    // The position here is the index for GetComVar: "selfside_center_distance" is 0,
    // "elemside_center_distance" is 5 and "dangeref_lifepercent" is 27. Inserting or moving a key
    // shifts the indices after it; an appended one needs KEY_COUNT raised too.
    for (const char* key : {"selfside_center_distance",
                            "selfside_space_distance",
                            "selfside_spaceex_distance",
                            "selfside_max_colnum",
                            "selfside_limit_high",
                            "elemside_center_distance",
                            "elemside_space_distance",
                            "elemside_spaceex_distance",
                            "elemside_max_colnum",
                            "elemside_limit_high",
                            "end_combat_notifytime",
                            "camera_calc_minrate",
                            "camera_calc_maxrate",
                            "compare_timelimit",
                            "compare_costlife_param",
                            "enter_ef_waittime",
                            "prepare_waittime",
                            "combat_normalspeed",
                            "enable_chkrp",
                            "actval_limit",
                            "actministun_deltaframe",
                            "actdead_deltaframe",
                            "playmovie_minacttimes",
                            "revive_costib",
                            "combatcfg_version",
                            "bothfight_lvlimit",
                            "bothfight_lv_notify",
                            "dangeref_lifepercent"})
        DecKeyInt(key);
    EndDecSection();
}

ILogicCfg* SCombatCfgCfgCreator::Create()
{
    return new SCombatCfgCfg(m_path.c_str(), &m_sections);
}

SCombatCfgCfgCreator* SCombatCfgCfgCreator::GetInstance()
{
    // Built on the first call, so the keys are declared once and before the pointer is handed out.
    static SCombatCfgCfgCreator creator;
    return &creator;
}
