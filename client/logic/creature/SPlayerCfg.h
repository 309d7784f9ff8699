#pragma once

#include <cstdint>
#include <vector>

#include "client/logic/config/SIniConfigCreator.h"
#include "client/logic/config/SIniConfigHelper.h"

/// The key indexes of the common player values, section `PlayerCommonVar`
/// (section 0), in declaration order; the scripts know them under the same
/// names. Most belong to the server and the scripts; the client's own code
/// reads `player_max_lv`, `player_taskval_num` and the last four.
enum SPlayerVarIndex : int32_t
{
    player_lvup_effect = 0,
    player_enterinst_lvlimit = 1,
    player_repairsign_cost = 2,
    player_card_renewaltime = 3,
    player_max_lv = 4,
    player_fatigue_interval = 5,
    player_fatigue_interval_val = 6,
    player_fatigue_chg_logline = 7,
    player_fatigue_buy_refval = 8,
    player_fatigue_use_refval = 9,
    player_fatigue_buylimit = 10,
    player_newrole_mapid_0 = 11,
    player_newrole_map_revive_0 = 12,
    player_newrole_mapid_1 = 13,
    player_newrole_map_revive_1 = 14,
    player_newrole_mapid_2 = 15,
    player_newrole_map_revive_2 = 16,
    player_newrole_mapid_3 = 17,
    player_newrole_map_revive_3 = 18,
    playersave_total_interval = 19,
    playersave_max_interval = 20,
    playersave_max_interval_normal = 21,
    playersave_max_interval_low = 22,
    playerlog_exp_add_amount = 23,
    player_common_friend_base_cnt = 24,
    player_box_initsize = 25,
    player_store_initsize = 26,
    player_hurt_dly = 27,
    player_money_chg_logline = 28,
    player_statistic_interval = 29,
    player_itembank_on = 30,
    player_chat_mininterval = 31,
    player_chat_globalroom_mininterval = 32,
    player_chat_localroom_mininterval = 33,
    player_chat_maproom_mininterval = 34,
    player_chat_min_level_in_globalroom = 35,
    player_chat_min_level_in_maproom = 36,
    player_friend_invite_expire_time = 37,
    player_friend_blacklist_limit = 38,
    player_blood_line = 39,
    player_daytask_hour = 40,
    player_weaktask_wday = 41,
    player_value_skill = 42,
    player_value_beast = 43,
    player_value_creature = 44,
    player_value_equip = 45,
    player_value_prof = 46,
    player_value_atker = 47,
    player_common_week_give_status = 48,
    player_common_day_give_status = 49,
    player_chnl_recycle_cnt = 50,
    player_alc_critical_multiple = 51,
    player_alc_critical_rate = 52,
    player_first_enter_func = 53,
    player_alc_com_cnt = 54,
    player_friend_limit_price = 55,
    player_get_backpack_size_func = 56,
    player_fight_score_0 = 57,
    player_fight_score_1 = 58,
    player_arena_challenge_times = 59,
    player_series_win_banner_func_id = 60,
    player_instcooperate_mapid = 61,
    player_pointrace_open_week = 62,
    player_pointrace_last_time = 63,
    player_pointrace_initial_score = 64,
    player_pointrace_calc_score_funcid = 65,
    player_pointrace_serieswin_banner_funcid = 66,
    player_pointrace_map_template_id = 67,
    player_pointrace_wait_map_time = 68,
    player_lottery_ib_price = 69,
    player_series_lottery_ib_price = 70,
    player_lottery_friendpoint_price = 71,
    player_series_lottery_friendpoint_price = 72,
    player_lottery_ibarch_price = 73,
    player_buy_friend_limit_cnt = 74,
    player_series_login_gift_max_day = 75,
    player_vip_ib_price = 76,
    player_vipreset_ib_price = 77,
    player_vipreset_time = 78,
    player_reset_time = 79,
    player_vip_ib_openlv = 80,
    player_reset_herogroup_ibcost = 81,
    player_colosseum_challenge_times = 82,
    player_colosseum_inspire_money = 83,
    player_colosseum_heapup_limit = 84,
    player_colosseum_inspire_damage_rate = 85,
    player_colosseum_least_creature_num = 86,
    player_bought_times_limit = 87,
    player_butterfly_attend_limit = 88,
    player_butterfly_attend_gift_days = 89,
    player_lottery_fake_num = 90,
    player_prayer_times_limit = 91,
    player_prayer_days = 92,
    player_online_func = 93,
    player_peirasmos_challenge_num = 94,
    player_peirasmos_total_level = 95,
    player_peirasmos_award_per_level = 96,
    player_peirasmos_attr_per_level = 97,
    player_peirasmos_money_per_star = 98,
    player_alchemy_specific_critical = 99,
    player_alchemy_critical_circle = 100,
    player_arena_award_time = 101,
    player_cost_ib_tips_func = 102,
    player_rate_rwd = 103,
    player_taskval_num = 104,
    player_autorun_dlg_offsetdist = 105,
    player_autorun_offsetdist = 106,
    player_trans_waittime = 107,
    player_dlyswitch_time = 108,
    /// The number of keys.
    playervar_num = 109,
};

/// The common player values ("PlayerCfg"): one section of integers, read with
/// GetInt(0, key index); a key the file lacks reads -1. Read without locks
/// once loaded.
class SPlayerCfg : public SIniConfigHelper
{
public:
    /// An empty table (count 1) of the file at `path` with the creator's sections.
    SPlayerCfg(const char* path, const std::vector<SIniConfigSectionDec>* sections);

protected:
    ~SPlayerCfg() override;
};

/// The creator of "PlayerCfg": "./settings/player/playercfg.ini", section `PlayerCommonVar`
/// with its playervar_num int keys.
class SPlayerCfgCreator : public SIniConfigCreator
{
public:
    SPlayerCfgCreator();
    /// A new, empty SPlayerCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "PlayerCfg".
    static SPlayerCfgCreator* GetInstance();
};

/// The common player values held by the core's reader (borrowed), null while the reader is
/// missing or holds no table.
SPlayerCfg* SPlayerComVar();
