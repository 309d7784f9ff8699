#pragma once

#include <cstdint>
#include <vector>

#include "client/logic/config/SIniConfigCreator.h"
#include "client/logic/config/SIniConfigHelper.h"

/// The key indexes of the NPC configuration's section `NpcCommonVar` (section
/// 0), in declaration order; the scripts know them under the same names.
enum SNpcVarIndex : int32_t
{
    npc_drop_persist_time = 0,
    npc_drop_money_log_amount = 1,
    npc_statistic_interval = 2,
    /// Divided by 400 after the load.
    npc_defg_normal = 3,
    /// Milliseconds at first, frames of 50 ms after the load.
    npc_relax_interval = 4,
    npc_hurtaway_landkeep_frame = 5,
    /// npc_ministun_resist_prof_0 .. 3.
    npc_ministun_resist_prof_begin = 6,
    npc_ministun_resist_prof_end = 9,
    npc_ministun_resist_common = 10,
    npc_value_param = 11,
    npc_def_explode_p = 12,
    npc_min_explode_p = 13,
    npc_max_explode_p = 14,
    npc_def_break_p = 15,
    npc_min_break_p = 16,
    npc_max_break_p = 17,
    npc_def_explode_v = 18,
    npc_min_explode_v = 19,
    npc_max_explode_v = 20,
    npc_dmg_rist_p = 21,
    npc_ignore_base = 22,
    npc_nodmg_base = 23,
    /// npc_attr_combat_val_0 .. 15.
    npc_attr_combat_val_begin = 24,
    npc_attr_combat_val_end = 39,
    npc_combat_limit_h = 40,
    npc_material_effect_id = 41,
    npc_crown_effect_id = 42,
    npc_min_damage_fix = 43,
    npc_hel_damage_explode_p = 44,
    npc_hel_damage_explode_c = 45,
    npc_hel_explode_append_p = 46,
    npc_max_ai_num = 47,
    explode_prob_calcnum = 48,
    calcdmg_result_probnum = 49,
    ministun_prob_num = 50,
    ministun_exploed_delta = 51,
    ministun_breaked_delta = 52,
    ministun_rand_min = 53,
    calcdmg_result_prob_min = 54,
    /// The number of keys.
    npcvar_num = 55,
};

/// The NPC configuration ("NpcCfg"): one section of global numbers, read with
/// GetInt(0, key index); a key the file lacks reads -1. After the load
/// `npc_defg_normal` is divided by 400 and `npc_relax_interval` and
/// `npc_hurtaway_landkeep_frame` by 50 (truncated). Read without locks once
/// loaded.
class SNpcCfg : public SIniConfigHelper
{
public:
    /// An empty table (count 1) of the file at `path` with the creator's sections.
    SNpcCfg(const char* path, const std::vector<SIniConfigSectionDec>* sections);

    /// The table's load, then the three divisions; 0, converting nothing, when the load fails.
    int32_t Load(ILogicCfg* previous) override;

protected:
    ~SNpcCfg() override;
};

/// The creator of "NpcCfg": "./settings/npc/npccfg.ini", section `NpcCommonVar` with its 55
/// int keys.
class SNpcCfgCreator : public SIniConfigCreator
{
public:
    SNpcCfgCreator();
    /// A new, empty SNpcCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "NpcCfg".
    static SNpcCfgCreator* GetInstance();
};

/// The NPC configuration held by the core's reader (borrowed), null while the reader is
/// missing or holds no table.
SNpcCfg* SNpcComVar();
