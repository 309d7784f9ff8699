/*
 * Declares the integer keys of the common player values and makes the empty tables that are loaded
 * with them. The key names stand in one array ordered like SPlayerVarIndex, and the creator's
 * constructor declares them in that order within a single section. An enum value therefore serves
 * directly as the key index in GetInt(0, index). A new key needs an entry at the same place in
 * both lists, with playervar_num raised to match.
 */
#include "client/logic/creature/SPlayerCfg.h"

namespace
{
// The keys in the order of SPlayerVarIndex.
const char* const NAMES[playervar_num] = {
    "player_lvup_effect",
    "player_enterinst_lvlimit",
    "player_repairsign_cost",
    "player_card_renewaltime",
    "player_max_lv",
    "player_fatigue_interval",
    "player_fatigue_interval_val",
    "player_fatigue_chg_logline",
    "player_fatigue_buy_refval",
    "player_fatigue_use_refval",
    "player_fatigue_buylimit",
    "player_newrole_mapid_0",
    "player_newrole_map_revive_0",
    "player_newrole_mapid_1",
    "player_newrole_map_revive_1",
    "player_newrole_mapid_2",
    "player_newrole_map_revive_2",
    "player_newrole_mapid_3",
    "player_newrole_map_revive_3",
    "playersave_total_interval",
    "playersave_max_interval",
    "playersave_max_interval_normal",
    "playersave_max_interval_low",
    "playerlog_exp_add_amount",
    "player_common_friend_base_cnt",
    "player_box_initsize",
    "player_store_initsize",
    "player_hurt_dly",
    "player_money_chg_logline",
    "player_statistic_interval",
    "player_itembank_on",
    "player_chat_mininterval",
    "player_chat_globalroom_mininterval",
    "player_chat_localroom_mininterval",
    "player_chat_maproom_mininterval",
    "player_chat_min_level_in_globalroom",
    "player_chat_min_level_in_maproom",
    "player_friend_invite_expire_time",
    "player_friend_blacklist_limit",
    "player_blood_line",
    "player_daytask_hour",
    "player_weaktask_wday",
    "player_value_skill",
    "player_value_beast",
    "player_value_creature",
    "player_value_equip",
    "player_value_prof",
    "player_value_atker",
    "player_common_week_give_status",
    "player_common_day_give_status",
    "player_chnl_recycle_cnt",
    "player_alc_critical_multiple",
    "player_alc_critical_rate",
    "player_first_enter_func",
    "player_alc_com_cnt",
    "player_friend_limit_price",
    "player_get_backpack_size_func",
    "player_fight_score_0",
    "player_fight_score_1",
    "player_arena_challenge_times",
    "player_series_win_banner_func_id",
    "player_instcooperate_mapid",
    "player_pointrace_open_week",
    "player_pointrace_last_time",
    "player_pointrace_initial_score",
    "player_pointrace_calc_score_funcid",
    "player_pointrace_serieswin_banner_funcid",
    "player_pointrace_map_template_id",
    "player_pointrace_wait_map_time",
    "player_lottery_ib_price",
    "player_series_lottery_ib_price",
    "player_lottery_friendpoint_price",
    "player_series_lottery_friendpoint_price",
    "player_lottery_ibarch_price",
    "player_buy_friend_limit_cnt",
    "player_series_login_gift_max_day",
    "player_vip_ib_price",
    "player_vipreset_ib_price",
    "player_vipreset_time",
    "player_reset_time",
    "player_vip_ib_openlv",
    "player_reset_herogroup_ibcost",
    "player_colosseum_challenge_times",
    "player_colosseum_inspire_money",
    "player_colosseum_heapup_limit",
    "player_colosseum_inspire_damage_rate",
    "player_colosseum_least_creature_num",
    "player_bought_times_limit",
    "player_butterfly_attend_limit",
    "player_butterfly_attend_gift_days",
    "player_lottery_fake_num",
    "player_prayer_times_limit",
    "player_prayer_days",
    "player_online_func",
    "player_peirasmos_challenge_num",
    "player_peirasmos_total_level",
    "player_peirasmos_award_per_level",
    "player_peirasmos_attr_per_level",
    "player_peirasmos_money_per_star",
    "player_alchemy_specific_critical",
    "player_alchemy_critical_circle",
    "player_arena_award_time",
    "player_cost_ib_tips_func",
    "player_rate_rwd",
    "player_taskval_num",
    "player_autorun_dlg_offsetdist",
    "player_autorun_offsetdist",
    "player_trans_waittime",
    "player_dlyswitch_time",
};
} // namespace

// Hands the path and the section list to the base class; nothing is added here, so reading the
// file and looking up values are left to SIniConfigHelper.
SPlayerCfg::SPlayerCfg(const char* path, const std::vector<SIniConfigSectionDec>* sections)
    : SIniConfigHelper(path, sections)
{
}

SPlayerCfg::~SPlayerCfg() = default;

SPlayerCfgCreator::SPlayerCfgCreator() : SIniConfigCreator("./settings/player/playercfg.ini")
{
    // This is the first section declared, which makes it section 0 for the readers. The keys have
    // to be declared between this call and EndDecSection.
    BeginDecSection("PlayerCommonVar");
    // The position in NAMES becomes the key index: "player_max_lv" is the fifth name and so has
    // index 4. The array's size is fixed by playervar_num, so a surplus name fails to compile, but
    // a forgotten one would leave a null pointer at the end that this loop passes on.
    for (const char* name : NAMES)
        DecKeyInt(name);
    EndDecSection();
}

ILogicCfg* SPlayerCfgCreator::Create()
{
    // The table is given the address of the creator's own section list, not a list made for it, so
    // tables from this creator are built on the same declaration.
    return new SPlayerCfg(m_path.c_str(), &m_sections);
}

SPlayerCfgCreator* SPlayerCfgCreator::GetInstance()
{
    // Built on the first call, which also runs the declarations above; later calls return the same
    // object, and C++ makes this initialisation happen once even when threads arrive together.
    static SPlayerCfgCreator creator;
    return &creator;
}
