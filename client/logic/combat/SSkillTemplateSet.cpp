/*
 * Defines the skill template table: its column layout, the range checks on its rows and the
 * conversion of four columns to the units used at run time. The static creator declares the
 * columns once and passes that declaration to the tables it creates. Load runs the framework's
 * load, then the checks, then the conversion, and FetchRow afterwards maps a skill id to its row.
 * The unconverted file values are kept beside the table, because a reload can carry over cells
 * that are already converted.
 */
#include "client/logic/combat/SSkillTemplateSet.h"

#include <initializer_list>
#include <string>

#include "client/logic/config/STabConfigRow.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "engine/base/io/SOutput.h"

namespace
{
// Text cells hold names of at most this many bytes.
constexpr int32_t TEXT_WIDTH = 64;

// Declares the 157 columns in their fixed order; the column numbers of
// SSkillTemplateCol count in this order.
void Declare(STabConfigCreator& creator)
{
    auto ints = [&creator](std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            creator.DecColInt(name);
    };
    auto texts = [&creator](std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            creator.DecColStr(name, TEXT_WIDTH);
    };
    auto numbered = [&creator](const char* format, int32_t count, bool text)
    {
        for (int32_t n = 0; n < count; ++n)
        {
            if (text)
                creator.DecColStr(STabConfigCreator::NumberedName(format, n).c_str(), TEXT_WIDTH);
            else
                creator.DecColInt(STabConfigCreator::NumberedName(format, n).c_str());
        }
    };

    // Inserting, removing or moving a name here shifts the number of each later column, so the
    // constants of SSkillTemplateCol have to change with it.
    ints({"skill_attr_id"});
    texts({"skill_attr_name", "skill_attr_tips_desc"});
    ints({"skill_attr_tips_desc_user_id"});
    texts({"skill_attr_tips_desc_ex"});
    ints({"skill_attr_tips_desc_user_id_ex", "skill_attr_quality", "skill_attr_weight"});
    texts({"skill_attr_upgrade_desc", "skill_attr_upgrade_desc_tips", "skill_attr_design_desc"});
    ints({"skill_attr_initusable",
          "skill_attr_style",
          "skill_attr_combattype_req",
          "skill_attr_act_style",
          "skill_attr_basictype",
          "skill_attr_lv",
          "skill_attr_player_lv",
          "skill_attr_max_lv",
          "skill_attr_combat_cd",
          "skill_attr_combat_seltarget",
          "skill_attr_combat_speed",
          "skill_attr_combat_wait",
          "skill_attr_combat_extime",
          "skill_attr_actno_interruptime",
          "skill_attr_combat_targetsel_func",
          "skill_attr_combat_applysel_func",
          "skill_attr_combat_teamfunc",
          "skill_attr_target",
          "skill_attr_threat",
          "skill_attr_interruptmode",
          "skill_attr_group",
          "skill_attr_mostattack",
          "skill_attr_hurtpercent"});
    numbered("skill_attr_category_%d", 3, false);
    ints({"skill_attr_castspeed", "skill_attr_castacion", "skill_attr_npcdamage_percent",
          "skill_attr_npcdamage_percent_lv_scale", "skill_attr_damage_avalable",
          "skill_attr_damage_type"});
    // Grouped by number, not by name: the columns of damage value k start at DAMAGE_VAL_0 + 3 * k,
    // so value 1 is column 46 and its two level factors are 47 and 48.
    for (int32_t k = 0; k < 3; ++k)
    {
        for (const char* format :
             {"skill_attr_damage_val_%d", "skill_attr_damage_lvp_%d", "skill_attr_damage_lvp2_%d"})
            creator.DecColInt(STabConfigCreator::NumberedName(format, k).c_str());
    }
    ints({"skill_attr_damage_use_filter", "skill_attr_damage_use_self_filter",
          "skill_attr_cast_radius", "skill_attr_attack_radius", "skill_attr_attack_h",
          "skill_attr_canmovecast", "skill_attr_cost_type", "skill_attr_cost_val",
          "skill_attr_cost_p", "skill_attr_possensitive", "skill_attr_dirsensitive"});
    // Only number 0 of each name is declared, which gives the three columns 63 to 65.
    for (const char* format :
         {"skill_attr_incostatus_%d", "skill_attr_incostatus_prb%d", "skill_attr_incostatus_tgt%d"})
        creator.DecColInt(STabConfigCreator::NumberedName(format, 0).c_str());
    ints({"skill_attr_passive_statusattach", "skill_attr_passive_statusdettach",
          "skill_attr_inner_status", "skill_attr_explode_prob", "skill_attr_filter_type",
          "skill_attr_filter_param1", "skill_attr_filter_param2"});
    texts({"skill_attr_icon", "skill_unable_image", "skill_attr_cast_ef_name",
           "skill_attr_affect_ef_name", "skill_attr_hurt_ef_name", "skill_attr_hurt_away_efname"});
    ints({"skill_attr_special_ef",
          "skill_attr_hurtback_prob",
          "skill_attr_hurtback_dist",
          "skill_attr_hurtland",
          "skill_attr_hurtnormal_type",
          "skill_attr_casttype",
          "skill_attr_select_range",
          "skill_attr_canturncast",
          "skill_attr_intterupt_cond",
          "skill_attr_ministun",
          "skill_attr_ministunresist_doing",
          "skill_attr_ministunresist_done",
          "skill_attr_ministuntime",
          "skill_attr_force_ctrl",
          "skill_insect_lv",
          "skill_mixrun_type",
          "skill_attr_chgdir_flag",
          "skill_attr_chgdir_angle_limit",
          "skill_attr_save",
          "skill_attr_fadehurt_allow",
          "skill_attr_def_use_type",
          "skill_attr_switchdef_l"});
    texts({"skill_attr_act_script"});
    ints({"skill_attr_notify_trigger_flag", "skill_attr_contitime", "skill_attr_conticancel_cond",
          "skill_special_flag", "skill_extra_cd_skill_id", "skill_attr_minhurt_act"});
    // Four columns per number, so the group of user-data value k starts at SPECIAL_USERDATA_0 + 4
    // * k: 108, 112 and 116.
    for (int32_t k = 0; k < 3; ++k)
    {
        for (const char* format :
             {"skill_special_userdata_%d", "skill_special_userdatalvchg_%d",
              "skill_special_userdatalvchg2_%d", "skill_user_data_valdisplaytype_%d"})
            creator.DecColInt(STabConfigCreator::NumberedName(format, k).c_str());
    }
    ints({"skill_attr_learntype"});
    numbered("skill_attr_movie_%d", 6, false);
    numbered("skill_attr_movie_enmey_%d", 6, false);
    ints({"skill_attr_cast_max", "skill_attr_cast_min", "skill_attr_lvup_percent",
          "skill_attr_combatval_calc_c_square", "skill_attr_combatval_calc_c_scale",
          "skill_attr_combatval_calc_c_fix", "skill_attr_combateffect_id",
          "skill_attr_combatpassity_userfunc", "skill_attr_cast_ctrl_id"});
    // The last fifteen columns, 142 to 156. Each run of five is contiguous, so an effect name is
    // reached by adding an index of 0 to 4 to the run's first column.
    numbered("skill_attr_cast_ctrl_hit_atkef%d", 5, true);
    numbered("skill_attr_cast_ctrl_hit_defef%d", 5, true);
    numbered("skill_attr_cast_ctrl_hit_callbackef%d", 5, true);
}

// A rule of the row check: the column's value must lie in [low, high].
struct Rule
{
    int32_t col;
    int32_t low;
    int32_t high;
};

// The largest 32-bit value: no cell can exceed it, so a rule with this upper bound tests only the
// lower one.
constexpr int32_t NO_LIMIT = 0x7FFFFFFF;

// In the order they are tested.
constexpr Rule RULES[] = {
    {SSkillTemplateCol::STYLE, 0, 3},
    {SSkillTemplateCol::BASICTYPE, 0, 1},
    {SSkillTemplateCol::LV, 1, NO_LIMIT},
    {SSkillTemplateCol::MAX_LV, 1, NO_LIMIT},
    {SSkillTemplateCol::TARGET, 0, NO_LIMIT},
    {SSkillTemplateCol::DAMAGE_TYPE, 0, 1},
    {SSkillTemplateCol::HURTPERCENT, 0, NO_LIMIT},
};

// The converted columns, in the order of the table's file values.
constexpr int32_t CONVERTED[] = {SSkillTemplateCol::MINISTUNTIME, SSkillTemplateCol::COMBAT_EXTIME,
                                 SSkillTemplateCol::ACTNO_INTERRUPTIME,
                                 SSkillTemplateCol::FILTER_PARAM1};

// Milliseconds in the file, 50-ms ticks in the table.
constexpr int32_t MS_PER_TICK = 50;
// The filter type whose first parameter is an angle in degrees.
constexpr int32_t FILTER_TYPE_ANGLE = 2;

// Whole ticks, rounded down: 120 ms gives 2 and 49 ms gives 0. Zero and negative values pass
// through unchanged instead of being scaled.
int32_t ToTicks(int32_t ms)
{
    return ms > 0 ? ms / MS_PER_TICK : ms;
}

// Degrees to 16-bit angle units; 64 bits keep large file values from overflowing.
int32_t ToAngle(int32_t degrees)
{
    // 360 degrees gives 65535, and 90 gives 16383 because the fraction of 16383.75 is dropped. In
    // 32 bits the product would already overflow above 32768 degrees.
    return static_cast<int32_t>(static_cast<int64_t>(degrees) * 65535 / 360);
}

void LogBadCell(const STabConfigDec* dec, int32_t row, int32_t col, int32_t value)
{
    // The cast turns a negative column into a huge number, so one comparison covers both ends.
    // Without a declaration there is no column name, and nothing is logged.
    if (!dec || static_cast<size_t>(col) >= dec->cols.size())
        return;
    // Row + 1 is the skill id, so the line names the skill and not the row.
    SClientLogLine("Skill template " + std::to_string(row + 1) + ": " +
                   dec->cols[static_cast<size_t>(col)].name + " " + std::to_string(value) +
                   " is out of range");
}
} // namespace

// The declaration is borrowed and must outlive the table; the creator that owns it is a static
// object.
SSkillTemplateSet::SSkillTemplateSet(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec), m_columns(dec)
{
}

SSkillTemplateSet::~SSkillTemplateSet() = default;

int32_t SSkillTemplateSet::Load(ILogicCfg* previous)
{
    // A failure returns before any cell is converted. The checked columns and the converted ones
    // do not overlap, so the rules see plain file values.
    if (!STabConfigHelper::Load(previous) || !CheckRows())
        return 0;
    // The cast gives null when there is no previous table or it is of another type; each file
    // value is then read from the new table's own cells.
    ConvertRows(dynamic_cast<const SSkillTemplateSet*>(previous));
    return 1;
}

// Stops at the first value out of range, so one load logs at most one bad cell. A table without
// rows passes.
int32_t SSkillTemplateSet::CheckRows() const
{
    STabConfigRow row;
    for (int32_t i = 0; i < GetRowNum(); ++i)
    {
        GetRow(&row, i);
        for (const Rule& rule : RULES)
        {
            const int32_t value = row.GetInt(rule.col);
            if (value < rule.low || value > rule.high)
            {
                LogBadCell(m_columns, i, rule.col, value);
                return 0;
            }
        }
    }
    return 1;
}

void SSkillTemplateSet::ConvertRows(const SSkillTemplateSet* previous)
{
    const int32_t rows = GetRowNum();
    // One entry per row, sized before the loop. The next reload reads these entries as the
    // previous table's file values.
    m_raw.assign(static_cast<size_t>(rows), {});
    for (int32_t i = 0; i < rows; ++i)
    {
        std::array<int32_t, CONVERTED_COUNT>& raw = m_raw[static_cast<size_t>(i)];
        for (int32_t k = 0; k < CONVERTED_COUNT; ++k)
        {
            const int32_t col = CONVERTED[k];
            // A kept cell holds the previous table's converted value; its
            // file value is what the conversion starts from.
            const bool kept =
                previous && IsCellKept(i, col) && static_cast<size_t>(i) < previous->m_raw.size();
            // Take a file value of 120 ms, stored as 2 ticks. If the cell is kept on reload,
            // reading it again would give 2 / 50 = 0, while starting from the saved 120 gives 2
            // once more.
            raw[static_cast<size_t>(k)] =
                kept ? previous->m_raw[static_cast<size_t>(i)][k] : GetInt(i, col);
        }
        // The indexes 0 to 3 follow the order of CONVERTED, so a change to that list has to be
        // made here and in CONVERTED_COUNT too.
        SetInt(i, SSkillTemplateCol::MINISTUNTIME, ToTicks(raw[0]));
        SetInt(i, SSkillTemplateCol::COMBAT_EXTIME, ToTicks(raw[1]));
        SetInt(i, SSkillTemplateCol::ACTNO_INTERRUPTIME, ToTicks(raw[2]));
        // The filter type decides the unit of the parameter: a file value of 90 becomes 16383 for
        // type 2 and stays 90 for other types. Starting from the file value keeps this right even
        // if a reload changes the type but keeps the parameter cell.
        const bool angle = GetInt(i, SSkillTemplateCol::FILTER_TYPE) == FILTER_TYPE_ANGLE;
        SetInt(i, SSkillTemplateCol::FILTER_PARAM1, angle ? ToAngle(raw[3]) : raw[3]);
    }
}

int32_t SSkillTemplateSet::FetchRow(STabConfigRow* row, int32_t skillId) const
{
    if (!row)
        return 0;
    // Cleared before the id is tested, so a handle used for an earlier skill does not still point
    // at that row after a failure.
    row->Clear();
    // Skill 0 would be row -1, which no table has.
    if (skillId < 1)
        return 0;
    // Skill 1 is row 0. Ids past the end of the table are left to GetRow, whose result is returned
    // as it is.
    return GetRow(row, skillId - 1);
}

SSkillTemplateSetCreator::SSkillTemplateSetCreator()
    : STabConfigCreator("./settings/skill/skilltemplate.txt")
{
    // Runs once, when the static creator is built, so the tables it creates share one column
    // layout.
    Declare(*this);
}

ILogicCfg* SSkillTemplateSetCreator::Create()
{
    // The table receives a pointer to the creator's declaration, not a copy made here; its rows
    // arrive only with Load.
    return new SSkillTemplateSet(m_path.c_str(), &m_dec);
}

SSkillTemplateSetCreator* SSkillTemplateSetCreator::GetInstance()
{
    static SSkillTemplateSetCreator creator;
    return &creator;
}
