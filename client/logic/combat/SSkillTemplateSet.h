#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

class STabConfigRow;

/// Positions of the skill template columns that the logic reads by meaning
/// (the declaration order of SSkillTemplateSetCreator).
struct SSkillTemplateCol
{
    static constexpr int32_t ID = 0;
    static constexpr int32_t NAME = 1;
    static constexpr int32_t TIPS_DESC = 2;
    static constexpr int32_t TIPS_DESC_USER_ID = 3;
    static constexpr int32_t TIPS_DESC_EX = 4;
    static constexpr int32_t TIPS_DESC_USER_ID_EX = 5;
    static constexpr int32_t QUALITY = 6;
    static constexpr int32_t UPGRADE_DESC = 8;
    static constexpr int32_t UPGRADE_DESC_TIPS = 9;
    static constexpr int32_t STYLE = 12;
    static constexpr int32_t ACT_STYLE = 14;
    static constexpr int32_t BASICTYPE = 15;
    static constexpr int32_t LV = 16;
    static constexpr int32_t PLAYER_LV = 17;
    static constexpr int32_t MAX_LV = 18;
    static constexpr int32_t COMBAT_CD = 19;
    static constexpr int32_t COMBAT_SPEED = 21;
    static constexpr int32_t COMBAT_WAIT = 22;
    static constexpr int32_t COMBAT_EXTIME = 23;
    static constexpr int32_t ACTNO_INTERRUPTIME = 24;
    static constexpr int32_t COMBAT_TARGETSEL_FUNC = 25;
    static constexpr int32_t COMBAT_APPLYSEL_FUNC = 26;
    static constexpr int32_t COMBAT_TEAMFUNC = 27;
    static constexpr int32_t TARGET = 28;
    static constexpr int32_t INTERRUPTMODE = 30;
    static constexpr int32_t GROUP = 31;
    static constexpr int32_t HURTPERCENT = 33;
    /// Categories 0 to 2 follow one another.
    static constexpr int32_t CATEGORY_0 = 34;
    static constexpr int32_t CASTACION = 38;
    static constexpr int32_t NPCDAMAGE_PERCENT = 39;
    static constexpr int32_t NPCDAMAGE_PERCENT_LV_SCALE = 40;
    static constexpr int32_t DAMAGE_TYPE = 42;
    /// Damage values 0 to 2, each as value, linear and quadratic level factor.
    static constexpr int32_t DAMAGE_VAL_0 = 43;
    static constexpr int32_t DAMAGE_USE_FILTER = 52;
    static constexpr int32_t DAMAGE_USE_SELF_FILTER = 53;
    static constexpr int32_t CAST_RADIUS = 54;
    static constexpr int32_t ATTACK_RADIUS = 55;
    static constexpr int32_t CANMOVECAST = 57;
    static constexpr int32_t COST_TYPE = 58;
    static constexpr int32_t COST_VAL = 59;
    static constexpr int32_t COST_P = 60;
    static constexpr int32_t INCOSTATUS_0 = 63;
    static constexpr int32_t INCOSTATUS_TGT_0 = 65;
    static constexpr int32_t PASSIVE_STATUSDETTACH = 67;
    static constexpr int32_t FILTER_TYPE = 70;
    static constexpr int32_t FILTER_PARAM1 = 71;
    static constexpr int32_t FILTER_PARAM2 = 72;
    static constexpr int32_t ICON = 73;
    static constexpr int32_t UNABLE_IMAGE = 74;
    static constexpr int32_t HURT_EF_NAME = 77;
    static constexpr int32_t CASTTYPE = 84;
    static constexpr int32_t CANTURNCAST = 86;
    static constexpr int32_t MINISTUN = 88;
    static constexpr int32_t MINISTUNTIME = 91;
    static constexpr int32_t CHGDIR_ANGLE_LIMIT = 96;
    static constexpr int32_t SAVE = 97;
    static constexpr int32_t DEF_USE_TYPE = 99;
    static constexpr int32_t NOTIFY_TRIGGER_FLAG = 102;
    static constexpr int32_t SPECIAL_FLAG = 105;
    /// User-data values 0 to 2, each as value, linear and quadratic factor, display type.
    static constexpr int32_t SPECIAL_USERDATA_0 = 108;
    static constexpr int32_t COMBATVAL_CALC_C_SQUARE = 136;
    static constexpr int32_t COMBATVAL_CALC_C_SCALE = 137;
    static constexpr int32_t COMBATVAL_CALC_C_FIX = 138;
    static constexpr int32_t COMBATEFFECT_ID = 139;
    static constexpr int32_t COMBATPASSITY_USERFUNC = 140;
    static constexpr int32_t CAST_CTRL_ID = 141;
    /// Five attacker, five defender and five callback effect names follow one another.
    static constexpr int32_t CAST_CTRL_HIT_ATKEF_0 = 142;
    static constexpr int32_t CAST_CTRL_HIT_DEFEF_0 = 147;
    static constexpr int32_t CAST_CTRL_HIT_CALLBACKEF_0 = 152;
    /// The number of columns.
    static constexpr int32_t COUNT = 157;
};

/// The skill template table ("SkillTemplate"): skill id n is row n - 1 (the
/// `skill_attr_id` column is not consulted). After the framework's load every
/// row is checked (a value out of range fails the load) and the tick and
/// angle columns are converted from the file's milliseconds and degrees.
/// Built on the loading thread, read without locks afterwards.
class SSkillTemplateSet : public STabConfigHelper
{
public:
    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SSkillTemplateSet(const char* path, const STabConfigDec* dec);

    /// The framework's load, then the checks and conversions; 1, or 0 when either fails.
    int32_t Load(ILogicCfg* previous) override;
    /// Binds the handle to row skillId - 1; 1 when bound, 0 (the handle emptied) for a missing
    /// row or handle.
    int32_t FetchRow(STabConfigRow* row, int32_t skillId) const;

protected:
    ~SSkillTemplateSet() override;

private:
    /// The converted columns, in the order of m_raw's entries.
    static constexpr int32_t CONVERTED_COUNT = 4;

    /// 1 when every row holds values the logic accepts.
    int32_t CheckRows() const;
    /// Converts the tick and angle columns from their file values; cells kept from `previous`
    /// start from its file values, so a reload never converts twice.
    void ConvertRows(const SSkillTemplateSet* previous);

    const STabConfigDec* m_columns; // the creator's, for the names in log lines
    // The file values of the converted columns, per row.
    std::vector<std::array<int32_t, CONVERTED_COUNT>> m_raw;
};

/// The creator of "SkillTemplate": "./settings/skill/skilltemplate.txt" with its 157 columns.
class SSkillTemplateSetCreator : public STabConfigCreator
{
public:
    SSkillTemplateSetCreator();
    /// A new, empty SSkillTemplateSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "SkillTemplate".
    static SSkillTemplateSetCreator* GetInstance();
};

/// The skill template table held by the core's reader (borrowed), null while the reader is
/// missing or holds no table.
SSkillTemplateSet* SGetSkillTemplateSet();
