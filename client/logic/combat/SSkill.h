#pragma once

#include <cstdint>

#include "engine/base/math/SLogicVectorBase.h"

class SCombatDmgHelper;
class SCombatUnit;
class SDmgPreData;
class SNpc;
class STabConfigRow;
struct SSkillDDData;

/// Where a caster must go before a cast can reach its target: filled by the
/// cast check when it answers "out of range".
struct SSkillApproach
{
    /// Bit 0: the caster must approach the point.
    static constexpr uint32_t MUST_APPROACH = 0x1;
    uint32_t flags = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

/// The parameters and the result of the strip test: a strip along `direction`
/// + `offset` of width `size`; `output` receives the lateral distance found.
struct SSkillStripParam
{
    int32_t direction = 0;
    int32_t offset = 0;
    int32_t size = 0;
    int32_t output = 0;
};

/// One skill as the client knows it: a row of the skill template table, the
/// NPC that owns it (pool index), its level, the combat round from which it
/// may be used again, a block of script-defined attribute values and trigger
/// flags. Nearly everything else is read from the template row when needed,
/// and the class carries the rules the client applies to skills: the cast
/// check with its result codes, costs, range and sight tests, the target and
/// direction of a cast. Records live in the skill pool (SSkillPool) or are
/// the skill module's description skills; NPC skill lists hold them. Main
/// thread only.
class SSkill
{
public:
    /// Attributes with a meaning in the engine.
    static constexpr int32_t ATTR_FIXED_COST = 0;
    static constexpr int32_t ATTR_COST_P = 1;
    static constexpr int32_t ATTR_OVERRIDES = 2;
    /// Bits of the override attribute.
    static constexpr int32_t OVERRIDE_INTERRUPT_40 = 0x1;
    static constexpr int32_t OVERRIDE_TURN_CAST = 0x4;
    static constexpr int32_t OVERRIDE_MOVE_CAST = 0x8;
    static constexpr int32_t OVERRIDE_INTERRUPT_1 = 0x20;

    /// Skill styles: the kind of target.
    static constexpr int32_t STYLE_TARGET_NPC = 0;
    static constexpr int32_t STYLE_SELF = 1;
    static constexpr int32_t STYLE_DIR = 2;
    static constexpr int32_t STYLE_POINT = 3;

    /// Cast target modes (any other mode is the x of a point).
    static constexpr int32_t MODE_NPC = -1;
    static constexpr int32_t MODE_DIR = -2;

    /// Bits of the checks of ChkCastCondition.
    static constexpr int32_t CHECK_TESTS = 0x2;
    static constexpr int32_t CHECK_RANGE = 0x4;
    static constexpr int32_t CHECK_ALL = 0x7;

    /// Cast-check result codes.
    static constexpr int32_t CAST_OK = 0;
    static constexpr int32_t CAST_INVALID = 1;
    static constexpr int32_t CAST_NO_MANA = 4;
    static constexpr int32_t CAST_NO_LIFE = 5;
    static constexpr int32_t CAST_NO_TARGET = 6;
    static constexpr int32_t CAST_NOT_ATTACKABLE = 7;
    static constexpr int32_t CAST_BLOCKED = 9;
    static constexpr int32_t CAST_OUT_OF_RANGE = 10;
    static constexpr int32_t CAST_MAP_FORBIDS = 11;
    static constexpr int32_t CAST_NO_COST = 12;

    SSkill() = default;
    /// A handle a script kept dies: the pool makes its next skill at this address.
    ~SSkill();
    SSkill(const SSkill&) = delete;
    SSkill& operator=(const SSkill&) = delete;

    // Lifecycle.

    /// Becomes skill `skillId`: no owner, next cast round 0, a zeroed attribute block from the
    /// skill pool, the template's level and trigger flags (all bits without a row). 0 when no
    /// attribute block is available.
    int32_t Initialise(int32_t skillId);
    /// Gives the attribute block back to the skill pool.
    void ReleaseAttrs();
    /// Copies the attribute values (as far as both blocks go) and the level of `other`.
    void CopyAttrsFrom(const SSkill& other);

    // Fields.
    int32_t GetSkillId() const { return m_skillId; }
    int32_t GetOwner() const { return m_owner; }
    void SetOwner(int32_t npcIndex) { m_owner = npcIndex; }
    int32_t GetLevel() const { return m_level; }
    void SetLevel(int32_t level) { m_level = level; }
    int32_t GetNextCastRound() const { return m_nextCastRound; }
    void SetNextCastRound(int32_t round) { m_nextCastRound = round; }
    uint32_t GetTriggerFlags() const { return m_triggerFlags; }
    /// Sets (on nonzero) or clears bit `bit` mod 32 of the trigger flags.
    void ModTriggerFlag(int32_t bit, int32_t on);
    /// Attribute `index`; 0 outside 0 .. count - 1 or without a block.
    int32_t GetAttrVal(int32_t index) const;
    /// Sets attribute `index`; an index outside the block is ignored.
    void SetAttrVal(int32_t index, int32_t value);
    void ModAttrVal(int32_t index, int32_t delta);

    // Template reads (a missing row gives -1 or "" unless said otherwise).

    /// Any integer cell: 0 without a row, -1 for a column outside the table or not an integer.
    int32_t GetTemplateInt(int32_t column) const;
    /// Any text cell: "" without a row or for a column that is no text.
    const char* GetTemplateStr(int32_t column) const;
    int32_t GetCtrlId() const;
    /// The cast-control data of GetCtrlId, null when none.
    SSkillDDData* GetCtrlData() const;
    /// 0 without a row.
    int32_t GetCombatSpeed() const;
    int32_t GetTemplateLv() const;
    int32_t GetMaxLevel() const;
    int32_t GetReqPlayerLv() const;
    const char* GetName() const;
    int32_t GetStyle() const;
    int32_t GetActStyle() const;
    int32_t GetQuality() const;
    int32_t GetActVal() const;
    int32_t IsGroup(int32_t group) const;
    int32_t GetActionId() const;
    int32_t GetAttackRadius() const;
    int32_t GetAttackType() const;
    int32_t GetCoolDown() const;
    int32_t GetDefFunc() const;
    int32_t GetTeamFunc() const;
    int32_t GetCombatEFId() const;
    int32_t GetPassityUserFunc() const;
    int32_t GetDamageUseFilter() const;
    int32_t GetSpecialFlag() const;
    /// 1 when the special flag shares a bit with `flag`.
    int32_t ChkSpecialFlag(int32_t flag) const;
    const char* GetIcon() const;
    const char* GetUnableImage() const;
    const char* GetUpgradeDesc() const;
    const char* GetUpgradeDescTips() const;
    const char* GetTipOrgDesc() const;
    /// The tip text: the template's, or when a tip user function is named the text it returns
    /// (kept in the skill module's buffer until the next tip call).
    const char* GetTipDesc() const;
    const char* GetTipDescEx() const;
    /// The main series that lists the skill (its 1-based row); 0 for none.
    int32_t GetMainSeriesId() const;

    // Cool-down in combat rounds: the owner's combat unit counts the rounds (none while the
    // owner is no valid NPC or has no unit).

    /// 1 while the unit's round is below the next cast round; 0 without a unit.
    int32_t IsCooling() const;
    /// The rounds left until the next cast round, at least 0; 0 without a unit.
    int32_t GetLeftCoolDown() const;
    /// The next cast round := `round` + `skill_attr_combat_cd`; returns that cool-down.
    int32_t CoolDown(int32_t round);
    /// The next cast round := the unit's round + `rounds`; nothing without a unit.
    void CoolDownRound(int32_t rounds);

    // Derived values (0 without a row).

    /// The damage percent (per mille) at the skill's level.
    int32_t GetDamagePercent() const;
    int32_t CalcCurNpcDmgP(int32_t) const { return GetDamagePercent(); }
    /// Damage value k (0 .. 2) at the skill's level; 0 for another k.
    int32_t GetDamageVal(int32_t k) const;
    int32_t CalcCurDamageVal(SNpc*, int32_t k) const { return GetDamageVal(k); }
    int32_t ClientShowCurDamageVal(SNpc*, int32_t k) const { return GetDamageVal(k); }
    /// The shown damage value k (0 .. 2): the value scaled by the damage percent.
    int32_t GetShowDamageVal(int32_t k) const;
    int32_t GetCombatVal() const;
    /// User-data value k (0 .. 2); 0 for another k.
    int32_t GetCurUserDataVal(int32_t k) const;
    int32_t ClientShowCurUserVal(SNpc*, int32_t k) const { return GetCurUserDataVal(k); }
    /// The display type of user-data value k (0 .. 2); 0 for another k.
    int32_t ClientShowCurUserValType(int32_t k) const;

    // Rules.

    /// 1 when the row exists, the damage percent is not negative and the damage value of the
    /// skill's basic type is 0.
    int32_t IsNoDamage() const;
    int32_t IsTargetNpcStyle() const { return GetStyle() == STYLE_TARGET_NPC ? 1 : 0; }
    int32_t IsDirStyle() const { return GetStyle() == STYLE_DIR ? 1 : 0; }
    int32_t IsPointStyle() const { return GetStyle() == STYLE_POINT ? 1 : 0; }
    int32_t CanMoveCast() const;
    int32_t CanTurnCast() const;
    int32_t ChkInterruptMode40() const;
    int32_t ChkInterruptMode1() const;
    int32_t GetCastRadius() const;
    /// The cast radius for a point skill, the attack radius for any other.
    int32_t GetCheckRadius() const;
    /// 0 without a row.
    int32_t GetMiniStun() const;

    /// Runs the status user function of the skill from the NPC of `casterIndex` on the NPC of
    /// `targetIndex` when `mask` meets the template's target bits.
    void ApplyStatus(int32_t casterIndex, int32_t targetIndex, int32_t mask);
    /// Runs the passive status-detach user function for the NPC of `npcIndex`.
    void DeppendStatus(int32_t npcIndex);

    /// The cast check of the NPC of `casterIndex` at the target (mode, a, b); the first result
    /// code that applies. `approach` (may be null) is filled with code 10.
    int32_t ChkCastCondition(int32_t casterIndex, int32_t mode, int32_t a, int32_t b,
                             int32_t checks, SSkillApproach* approach) const;
    /// Whether the caster can pay the cost; unless `checkOnly`, pays it. 1 passes, 0 fails.
    int32_t ChkCost(int32_t casterIndex, int32_t checkOnly) const;
    /// The direction and pitch of a cast from `casterPos` at (mode, a, b); always 1.
    static int32_t CalcCastDir(const SLogicVectorBase& casterPos, int32_t mode, int32_t a,
                               int32_t b, int32_t* dir, int32_t* pitch);
    /// Works out the cast target (mode, a, b) of `caster` at `target` or `point` (each may be
    /// null); `fetchFlag` (may be null) receives the fetch flag. 0 when a target was set, 1 for no
    /// caster, a missing row or a point skill without a point, 6 when no target NPC was found.
    int32_t CalcCastTarget(SNpc* caster, SNpc* target, const SLogicVectorBase* point, int32_t* mode,
                           int32_t* a, int32_t* b, int32_t* fetchFlag) const;
    /// The nearest NPC the caster may hit in a strip along `direction` within twice the check
    /// radius, searched in the caster's map cell and its eight neighbours; -1 when none.
    int32_t SearchAutoTarget(const SNpc& caster, int32_t direction) const;
    /// The strip test of `other` (radius `radius`) seen from `origin`; 1 passes.
    static int32_t StripTest(const SLogicVectorBase& origin, const SLogicVectorBase& other,
                             int32_t radius, SSkillStripParam* param);

    // Combat targets and damage (SSkillDamage.cpp).

    /// Runs the target-selection user function (`skill_attr_combat_targetsel_func` above 0)
    /// with the unit, a selector that fills `set` with the unit as launcher, and the skill.
    void SelTargetByUserFunc(SCombatDmgHelper* set, SCombatUnit* unit);
    /// The damage calculation of every record of `set` whose target's pre-calculation NPC stands
    /// in the map of the caster (`casterIndex`), then the self-filter user function. Nothing
    /// without set, row or caster.
    void CalcDamageAll(SCombatDmgHelper* set, int32_t casterIndex);
    /// Lowers the life of the targets of the records the damage-application user function
    /// selects (every record without one) by `percent` of their results, at once; a target whose
    /// life falls below 1 becomes combat-dead. Nothing for percent 0, without set, row or a
    /// caster in a map.
    void ApplyPreDmg(SCombatDmgHelper* set, int32_t casterIndex, int32_t ignored, int32_t percent,
                     int32_t extra, int32_t ignored2);
    /// Hands every record's result, scaled by `percent`, as a hit to its target's current NPC
    /// (SNpc::OnDamaged); `flags` bit 2 makes the hits 0; the explode and break bits pass only
    /// at the control data's first damage key frame.
    void ApplyDamage(SCombatDmgHelper* set, int32_t casterIndex, int32_t ignored, int32_t percent,
                     int32_t value, int32_t flags, int32_t frame);
    /// Shows every record of `set` whose target is valid to the caster as a hurt result of this
    /// skill through the caster's combat display: group `groupIdx`, cast id the skill id, the
    /// hit flag, frame, effect names and user functions given, Param1 the cast-control id,
    /// Param2 `param2`, Param3 the caster index, Param4 `param4`. `ignored` is not used.
    /// Nothing without set or caster.
    void DisplayApply(SCombatDmgHelper* set, int32_t casterIndex, int32_t param2, int32_t ignored,
                      int32_t groupIdx, uint32_t hitFlag, int32_t frame, int32_t param4,
                      const char* hitEf, const char* beatenEf, const char* callbackEf,
                      int32_t selfUserFunc, int32_t targetUserFunc);

private:
    /// The damage calculation of one record; `casterUnit` (may be null) rolls the dice.
    void CalcDamage(SDmgPreData* record, SNpc* caster, SNpc* target);
    /// Binds `row` to the skill's template row; 1 when it exists.
    int32_t FetchRow(STabConfigRow* row) const;
    /// The integer cell of the row; -1 without a row.
    int32_t RowInt(int32_t column) const;
    /// The text cell of the row; "" without a row.
    const char* RowStr(int32_t column) const;
    /// The integer cell of the row; 0 without a row.
    int32_t RowIntOr0(int32_t column) const;
    /// The tip of the text column, or of the user function named by the id column.
    const char* TipText(int32_t textColumn, int32_t userIdColumn) const;
    /// The cast check's target half, run once the caster, the row and the cost passed.
    int32_t ChkCastTarget(const SNpc& caster, int32_t style, int32_t mode, int32_t a, int32_t b,
                          int32_t checks, SSkillApproach* approach) const;
    /// 1 when the map forbids one of the skill's categories.
    int32_t IsForbiddenInMap(const SNpc& caster) const;

    int32_t m_skillId = 0;
    int32_t m_owner = -1;
    int32_t m_nextCastRound = 0;
    int32_t* m_attrs = nullptr; // owned, from the skill pool's attribute blocks
    int32_t m_level = 0;
    uint32_t m_triggerFlags = 0;
};
