/*
 * Implements one skill: its level, attributes and cool-down, its reads of the template table, and
 * the rules for casting it. Most getters fetch the template row afresh by skill id, so only the
 * level, trigger flags, attributes, owner and next cast round live in the object. A cast is
 * described by the triple mode, a, b: CalcCastTarget builds it, ChkCastCondition tests it and
 * CalcCastDir turns it into angles, so the three must agree on its layout. The cool-down compares
 * the stored round with the current round of the owner's combat unit.
 */
#include "client/logic/combat/SSkill.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "client/logic/combat/SCombatUnit.h"
#include "client/logic/combat/SMainSeriesRelationSet.h"
#include "client/logic/combat/SSkillCtrlSet.h"
#include "client/logic/combat/SSkillMgr.h"
#include "client/logic/combat/SSkillPool.h"
#include "client/logic/combat/SSkillTemplateSet.h"
#include "client/logic/config/STabConfigRow.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientHandles.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/SEfStatScope.h"
#include "client/logic/core/SUserFuncMgr.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/services/INpcSkillUseServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapCell.h"
#include "client/logic/world/SMapGeometry.h"
#include "engine/base/math/SLogicDistance.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"

namespace
{
using Col = SSkillTemplateCol;

// The three damage values and three user-data values, column strides.
constexpr int32_t VALUE_COUNT = 3;
// Each damage value takes three columns: the base, the growth per level and the growth per level
// squared.
constexpr int32_t DAMAGE_STRIDE = 3;
// Each user-data value takes four columns: the base, the linear growth, the square growth and the
// type that ClientShowCurUserValType returns.
constexpr int32_t USERDATA_STRIDE = 4;
// The divisor of the level growth: growth columns are in ten-thousandths, so 5000 adds half a
// point.
constexpr int64_t LEVEL_SCALE = 10000;
constexpr int32_t MAP_LIMIT_COUNT = 5;
// Cost types.
constexpr int32_t COST_NONE = -1;
constexpr int32_t COST_LIFE = 0;
constexpr int32_t COST_MANA = 1;
// Angles: a full turn, its quarter and the pitch limits.
constexpr int32_t TURN = 0x10000;
constexpr int32_t HALF_TURN = 0x8000;
constexpr int32_t PITCH_UP = 0x4000;
constexpr int32_t PITCH_DOWN = 0xC000;
// A quarter turn to either side: anything at a wider angle lies behind the origin and fails the
// strip test.
constexpr int32_t STRIP_MAX_ANGLE = 0x4000;
constexpr int32_t STRIP_MIN_SIZE = 2;
constexpr int32_t STRIP_MAX_SIZE = 81919;
// The output of a strip test that failed by angle, where no sideways distance is worked out.
constexpr int32_t STRIP_FAIL = 2147483647;
// The sight line runs this far above the feet; the sight test applies from this check radius.
constexpr int32_t SIGHT_HEIGHT = 128;
constexpr int32_t SIGHT_RADIUS = 1600;
constexpr int32_t SIGHT_NAV_FLAGS = 3;
// The automatic target search.
constexpr int32_t SEARCH_MAX_DZ = 500;
// The full width of the search strip; StripTest halves it, which leaves 8192 on each side of the
// line.
constexpr int32_t SEARCH_STRIP_SIZE = 16384;
constexpr int32_t NEIGHBOUR_COUNT = 8;
// skill_attr_target bit 0: the caster may be its own target.
constexpr int32_t TARGET_SELF = 0x1;

SNpc* LiveNpc(int32_t index)
{
    return SNpcPool::Get().GetValidNpc(index);
}

// No NPC of this client is of the gamer type, so no cost is ever tested or paid; the cost rule
// stays for the day one is.
int32_t IsGamerType(const SNpc&)
{
    return 0;
}

// The player a player NPC embodies, -1 for any other NPC.
int32_t NpcPlayer(const SNpc& npc)
{
    if (npc.GetKind() != npc_type_player)
        return -1;
    // The stored index alone is not enough: a player the services do not know counts as none.
    const int32_t player = npc.GetPlayerIndex();
    return SGetPlayerServices().GetPlayer(player) ? player : -1;
}

// Pitch runs round the turn, so upward angles are 0 to 0x4000 and downward ones 0xC000 to 0xFFFF.
// The values between are pulled to the nearer limit: 0x5000 becomes 0x4000, 0x9000 becomes 0xC000,
// and 0xF000 stays.
int32_t ClampPitch(int32_t pitch)
{
    if (pitch > PITCH_UP && pitch < HALF_TURN)
        return PITCH_UP;
    if (pitch >= HALF_TURN && pitch < PITCH_DOWN)
        return PITCH_DOWN;
    return pitch;
}

// Reduces an angle difference to 0 .. HALF_TURN whatever its sign or number of turns: -0x2000
// becomes 0xE000 and then 0x2000, and 0xC000 becomes 0x4000.
int32_t FoldAngle(int32_t diff)
{
    int32_t d = diff % TURN;
    if (d < 0)
        d += TURN;
    return d > HALF_TURN ? TURN - d : d;
}

// Wraps a 64-bit result into 32 bits as the 32-bit arithmetic it stands for would.
int32_t Wrap32(int64_t value)
{
    // Going through unsigned types drops the high bits without signed overflow: 2147483648 becomes
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

uint64_t DistSq2D(const SLogicVectorBase& a, const SLogicVectorBase& b)
{
    return SLogicPlaneSquaredDistance(b, a);
}

// Within range: the plane distance below check radius + radius (a negative sum counts as 0).
bool InRange(const SLogicVectorBase& from, const SLogicVectorBase& to, int32_t checkRadius,
             int32_t radius)
{
    // The sum is taken in 64 bits so that two large radii cannot overflow. The clamp matters
    // because a negative reach would turn positive when squared; with a reach of 0 nothing is in
    // range, as the test below is a strict one.
    int64_t reach = static_cast<int64_t>(checkRadius) + radius;
    if (reach < 0)
        reach = 0;
    return DistSq2D(from, to) < SLogicWideSquare(reach);
}

SLogicVectorBase Raised(const SLogicVectorBase& pos)
{
    return SLogicVectorBase{pos.x, pos.y, static_cast<int32_t>(pos.z + SIGHT_HEIGHT)};
}

// The sight line between the caster and `to` (its feet) in the caster's map: 1 when clear.
bool SightClear(const SNpc& caster, const SLogicVectorBase& to)
{
    SLMap* map = caster.GetMap();
    // Without a map there is nothing to trace the line through, and the target counts as blocked.
    if (!map)
        return false;
    return map->GetGeometry().SegmentQuery(Raised(caster.GetPosition()), Raised(to),
                                           SIGHT_NAV_FLAGS, nullptr, nullptr, nullptr,
                                           nullptr) != 0;
}

// Calls UserFunc[id] with the skill and copies the text it returns into `out`; false when the
// function is missing, fails or returns no text.
bool CallTipFunc(int32_t id, SSkill* skill, std::string* out)
{
    SEfStatScope scope(SEFSTAT_CLIENT_SCRIPT);
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env || !env->GetLuaState())
        return false;
    // The stack height is noted before anything is pushed and restored on every path below, so a
    // failed call leaves no function or argument behind.
    const int32_t top = env->GetTop();
    bool done = false;
    if (SPushUserFunc(env, id)) // function
    {
        SScriptCallHelper call(env, -1, 0);
        std::string text;
        // The order of the tests is the order of the call: argument, call, result. The first
        // failure skips the rest and leaves `out` untouched.
        if (call.IsPrepared() && call.PushArg(SSCRIPTOBJARG(skill, "SSkill")) && call.Call() &&
            call.GetResult(text))
        {
            *out = text;
            done = true;
        }
    }
    env->SetTop(top); //
    return done;
}
} // namespace

// Lifecycle -----------------------------------------------------------------------

SSkill::~SSkill()
{
    // A list's skill goes when the list lets go of it (RemoveSkill, ClearAll, its NPC), a made one
    // with DestorySkill.
    SClientForgetHandle(this, "SSkill");
}

// Binds the object to a template and resets owner and cool-down. It returns 0 only when the pool
// has no attribute block left; a missing template row still returns 1, with level -1 and every
// trigger flag set.
int32_t SSkill::Initialise(int32_t skillId)
{
    m_skillId = skillId;
    m_owner = -1;
    m_nextCastRound = 0;
    // The old block goes back before a new one is taken, so initialising the same object again
    // does not leak a block.
    ReleaseAttrs();
    m_attrs = SSkillPool::Get().AllocAttr();
    if (!m_attrs)
        return 0;
    STabConfigRow row;
    if (FetchRow(&row))
    {
        m_level = row.GetInt(SSkillTemplateCol::LV);
        m_triggerFlags = static_cast<uint32_t>(row.GetInt(SSkillTemplateCol::NOTIFY_TRIGGER_FLAG));
    }
    else
    {
        m_level = -1;
        m_triggerFlags = 0xFFFFFFFFu;
    }
    return 1;
}

// Clearing the pointer makes a second call do nothing; otherwise the same block would be given
// back to the pool twice.
void SSkill::ReleaseAttrs()
{
    if (m_attrs)
    {
        SSkillPool::Get().FreeAttr(m_attrs);
        m_attrs = nullptr;
    }
}

// Copies values between the two blocks, and each skill keeps its own block. The level is copied
// even when one side has no block, while skill id, owner, trigger flags and cool-down stay as they
// are.
void SSkill::CopyAttrsFrom(const SSkill& other)
{
    const int32_t count = SSkillPool::Get().GetAttrCount();
    if (m_attrs && other.m_attrs)
    {
        for (int32_t i = 0; i < count; ++i)
            m_attrs[i] = other.m_attrs[i];
    }
    m_level = other.m_level;
}

// Fields ---------------------------------------------------------------------------

void SSkill::ModTriggerFlag(int32_t bit, int32_t on)
{
    // The bit number wraps at 32, which keeps the shift defined: 33 addresses bit 1 and -1
    // addresses bit 31.
    const uint32_t mask = 1u << (static_cast<uint32_t>(bit) % 32u);
    if (on)
        m_triggerFlags |= mask;
    else
        m_triggerFlags &= ~mask;
}

// A missing block or an index out of range reads 0, so the rules that add an attribute or test its
// override bits see no bonus at all.
int32_t SSkill::GetAttrVal(int32_t index) const
{
    if (!m_attrs || index < 0 || index >= SSkillPool::Get().GetAttrCount())
        return 0;
    return m_attrs[index];
}

void SSkill::SetAttrVal(int32_t index, int32_t value)
{
    if (!m_attrs || index < 0 || index >= SSkillPool::Get().GetAttrCount())
        return;
    m_attrs[index] = value;
}

// The sum wraps at 32 bits instead of saturating. For an index out of range the read gives 0 and
// SetAttrVal then ignores the write.
void SSkill::ModAttrVal(int32_t index, int32_t delta)
{
    SetAttrVal(index, Wrap32(static_cast<int64_t>(GetAttrVal(index)) + delta));
}

// Template reads ---------------------------------------------------------------------

int32_t SSkill::FetchRow(STabConfigRow* row) const
{
    // Looks the row up on each call, so nothing of the template is cached here; 0 when the
    // template set is not there.
    const SSkillTemplateSet* set = SGetSkillTemplateSet();
    return set ? set->FetchRow(row, m_skillId) : 0;
}

// The result of the fetch is not looked at: without a template the caller gets what an unfilled
// row answers. Use RowIntOr0 where the answer must be 0 then.
int32_t SSkill::RowInt(int32_t column) const
{
    STabConfigRow row;
    FetchRow(&row);
    return row.GetInt(column);
}

const char* SSkill::RowStr(int32_t column) const
{
    STabConfigRow row;
    FetchRow(&row);
    return row.GetStr(column);
}

int32_t SSkill::RowIntOr0(int32_t column) const
{
    STabConfigRow row;
    return FetchRow(&row) ? row.GetInt(column) : 0;
}

int32_t SSkill::GetTemplateInt(int32_t column) const
{
    return RowIntOr0(column);
}

const char* SSkill::GetTemplateStr(int32_t column) const
{
    return RowStr(column);
}

int32_t SSkill::GetCtrlId() const
{
    return RowInt(SSkillTemplateCol::CAST_CTRL_ID);
}

// Goes in two steps: the template names a control id, and the control set is asked for the data of
// that id. Null when the set is not there.
SSkillDDData* SSkill::GetCtrlData() const
{
    SSkillCtrlSet* set = SGetSkillCtrlSet();
    return set ? set->GetSkillDDData(GetCtrlId()) : nullptr;
}

int32_t SSkill::GetCombatSpeed() const
{
    return RowIntOr0(SSkillTemplateCol::COMBAT_SPEED);
}

int32_t SSkill::GetTemplateLv() const
{
    return RowInt(SSkillTemplateCol::LV);
}

int32_t SSkill::GetMaxLevel() const
{
    return RowInt(SSkillTemplateCol::MAX_LV);
}

int32_t SSkill::GetReqPlayerLv() const
{
    return RowInt(SSkillTemplateCol::PLAYER_LV);
}

const char* SSkill::GetName() const
{
    return RowStr(SSkillTemplateCol::NAME);
}

int32_t SSkill::GetStyle() const
{
    return RowInt(SSkillTemplateCol::STYLE);
}

int32_t SSkill::GetActStyle() const
{
    return RowInt(SSkillTemplateCol::ACT_STYLE);
}

int32_t SSkill::GetQuality() const
{
    return RowInt(SSkillTemplateCol::QUALITY);
}

// The value comes from the COMBAT_WAIT column.
int32_t SSkill::GetActVal() const
{
    return RowInt(SSkillTemplateCol::COMBAT_WAIT);
}

int32_t SSkill::IsGroup(int32_t group) const
{
    return RowInt(SSkillTemplateCol::GROUP) == group ? 1 : 0;
}

int32_t SSkill::GetActionId() const
{
    return RowInt(SSkillTemplateCol::CASTACION);
}

int32_t SSkill::GetAttackRadius() const
{
    return RowInt(SSkillTemplateCol::ATTACK_RADIUS);
}

// The value is the TARGET column, the mask handed to ChkAttackable; CalcCastTarget tests its
// TARGET_SELF bit as well.
int32_t SSkill::GetAttackType() const
{
    return RowInt(SSkillTemplateCol::TARGET);
}

int32_t SSkill::GetCoolDown() const
{
    return RowInt(SSkillTemplateCol::COMBAT_CD);
}

int32_t SSkill::GetDefFunc() const
{
    return RowInt(SSkillTemplateCol::DEF_USE_TYPE);
}

int32_t SSkill::GetTeamFunc() const
{
    return RowInt(SSkillTemplateCol::COMBAT_TEAMFUNC);
}

int32_t SSkill::GetCombatEFId() const
{
    return RowInt(SSkillTemplateCol::COMBATEFFECT_ID);
}

int32_t SSkill::GetPassityUserFunc() const
{
    return RowInt(SSkillTemplateCol::COMBATPASSITY_USERFUNC);
}

int32_t SSkill::GetDamageUseFilter() const
{
    return RowInt(SSkillTemplateCol::DAMAGE_USE_FILTER);
}

int32_t SSkill::GetSpecialFlag() const
{
    return RowInt(SSkillTemplateCol::SPECIAL_FLAG);
}

// One common bit is enough: flags 2 in the template answer 1 to a question for 6. A question for 0
// is answered 0.
int32_t SSkill::ChkSpecialFlag(int32_t flag) const
{
    return (GetSpecialFlag() & flag) != 0 ? 1 : 0;
}

const char* SSkill::GetIcon() const
{
    return RowStr(SSkillTemplateCol::ICON);
}

const char* SSkill::GetUnableImage() const
{
    return RowStr(SSkillTemplateCol::UNABLE_IMAGE);
}

const char* SSkill::GetUpgradeDesc() const
{
    return RowStr(SSkillTemplateCol::UPGRADE_DESC);
}

const char* SSkill::GetUpgradeDescTips() const
{
    return RowStr(SSkillTemplateCol::UPGRADE_DESC_TIPS);
}

const char* SSkill::GetTipOrgDesc() const
{
    return RowStr(SSkillTemplateCol::TIPS_DESC);
}

// Returns the column text when no user function is named, else the text made by the function. That
// text lies in the one buffer of the skill manager, so the pointer holds only until the next such
// tip is asked for, from whichever skill; callers that keep the text must copy it.
const char* SSkill::TipText(int32_t textColumn, int32_t userIdColumn) const
{
    const int32_t userId = RowInt(userIdColumn);
    if (userId < 1)
        return RowStr(textColumn);
    SSkillMgr* mgr = SGetSkillMgr();
    if (!mgr)
        return "";
    std::string& buffer = mgr->GetTipBuffer();
    // Emptied before the call, so a function that fails yields an empty tip and not the text of an
    // earlier skill.
    buffer.clear();
    std::string text;
    // The function writes to a local string first, because a script that asks for another tip on
    // its way would use the same buffer.
    if (CallTipFunc(userId, const_cast<SSkill*>(this), &text))
        buffer = text;
    return buffer.c_str();
}

const char* SSkill::GetTipDesc() const
{
    return TipText(SSkillTemplateCol::TIPS_DESC, SSkillTemplateCol::TIPS_DESC_USER_ID);
}

const char* SSkill::GetTipDescEx() const
{
    return TipText(SSkillTemplateCol::TIPS_DESC_EX, SSkillTemplateCol::TIPS_DESC_USER_ID_EX);
}

int32_t SSkill::GetMainSeriesId() const
{
    const SMainSeriesRelationSet* set = SGetMainSkillSet();
    return set ? set->GetSeriesOfSkill(m_skillId) : 0;
}

// Derived values ---------------------------------------------------------------------

int32_t SSkill::GetDamagePercent() const
{
    // Grows linearly from level 1, where the base applies unchanged: base 100 with scale 5 gives
    // 110 at level 3.
    STabConfigRow row;
    if (!FetchRow(&row))
        return 0;
    const int64_t l = static_cast<int64_t>(m_level) - 1;
    return Wrap32(row.GetInt(SSkillTemplateCol::NPCDAMAGE_PERCENT) +
                  l * row.GetInt(SSkillTemplateCol::NPCDAMAGE_PERCENT_LV_SCALE));
}

// Base plus a quadratic growth over the levels above 1, where the growth alone is divided by
// LEVEL_SCALE. With base 100, growth 5000 and square growth 1000, level 3 gives l = 2 and 2 * (2 *
// 1000 + 5000) = 14000, which adds 1, so the value is 101.
int32_t SSkill::GetDamageVal(int32_t k) const
{
    STabConfigRow row;
    if (k < 0 || k >= VALUE_COUNT || !FetchRow(&row))
        return 0;
    const int32_t first = SSkillTemplateCol::DAMAGE_VAL_0 + DAMAGE_STRIDE * k;
    const int64_t l = static_cast<int64_t>(m_level) - 1;
    const int64_t val = row.GetInt(first);
    const int64_t lvp = row.GetInt(first + 1);
    const int64_t lvp2 = row.GetInt(first + 2);
    return Wrap32(val + (l * (l * lvp2 + lvp)) / LEVEL_SCALE);
}

// Damage value k multiplied by the damage percent. The base is raised to ten-thousandths and the
// division comes last, so fractions of the growth survive the multiplication: base 100, growth
// 5000, level 2 and percent 3 give 1005000 * 3 / 10000 = 301, where GetDamageVal times 3 would
// give 300.
int32_t SSkill::GetShowDamageVal(int32_t k) const
{
    STabConfigRow row;
    if (k < 0 || k >= VALUE_COUNT || !FetchRow(&row))
        return 0;
    const int32_t first = SSkillTemplateCol::DAMAGE_VAL_0 + DAMAGE_STRIDE * k;
    const int64_t l = static_cast<int64_t>(m_level) - 1;
    const int64_t val = row.GetInt(first);
    const int64_t lvp = row.GetInt(first + 1);
    const int64_t lvp2 = row.GetInt(first + 2);
    return Wrap32(((l * (l * lvp2 + lvp) + val * LEVEL_SCALE) * GetDamagePercent()) / LEVEL_SCALE);
}

int32_t SSkill::GetCombatVal() const
{
    using Col = SSkillTemplateCol;
    STabConfigRow row;
    if (!FetchRow(&row))
        return 0;
    const int64_t level = m_level;
    return Wrap32((level * (level * row.GetInt(Col::COMBATVAL_CALC_C_SQUARE) +
                            row.GetInt(Col::COMBATVAL_CALC_C_SCALE) +
                            row.GetInt(Col::COMBATVAL_CALC_C_FIX))) /
                  LEVEL_SCALE);
}

// The same quadratic form as the damage values but without the division, so these growth columns
// hold whole points: base 10, growth 3 and square growth 1 give 10 + 2 * (2 * 1 + 3) = 20 at level
// 3.
int32_t SSkill::GetCurUserDataVal(int32_t k) const
{
    STabConfigRow row;
    if (k < 0 || k >= VALUE_COUNT || !FetchRow(&row))
        return 0;
    const int32_t first = SSkillTemplateCol::SPECIAL_USERDATA_0 + USERDATA_STRIDE * k;
    const int64_t l = static_cast<int64_t>(m_level) - 1;
    return Wrap32(row.GetInt(first) +
                  l * (l * static_cast<int64_t>(row.GetInt(first + 2)) + row.GetInt(first + 1)));
}

int32_t SSkill::ClientShowCurUserValType(int32_t k) const
{
    STabConfigRow row;
    if (k < 0 || k >= VALUE_COUNT || !FetchRow(&row))
        return 0;
    return row.GetInt(SSkillTemplateCol::SPECIAL_USERDATA_0 + USERDATA_STRIDE * k + 3);
}

// Rules ------------------------------------------------------------------------------

int32_t SSkill::IsNoDamage() const
{
    STabConfigRow row;
    if (!FetchRow(&row))
        return 0;
    // Basic type 0 is judged by damage value 0, the other types by damage value 1. A negative
    // damage percent answers 0 even when that value is 0.
    const int32_t k = row.GetInt(SSkillTemplateCol::BASICTYPE) == 0 ? 0 : 1;
    return GetDamagePercent() >= 0 && GetDamageVal(k) == 0 ? 1 : 0;
}

// Template or attribute can each allow it, so the override bit adds the ability but cannot take it
// away. Only the lowest bit of the column counts here.
int32_t SSkill::CanMoveCast() const
{
    return (RowInt(SSkillTemplateCol::CANMOVECAST) & 1) != 0 ||
                   (GetAttrVal(ATTR_OVERRIDES) & OVERRIDE_MOVE_CAST) != 0
               ? 1
               : 0;
}

// Unlike CanMoveCast, any column value other than 0 allows it, and without a template row the
// answer is 0 even when the override bit is set.
int32_t SSkill::CanTurnCast() const
{
    STabConfigRow row;
    if (!FetchRow(&row))
        return 0;
    return row.GetInt(SSkillTemplateCol::CANTURNCAST) != 0 ||
                   (GetAttrVal(ATTR_OVERRIDES) & OVERRIDE_TURN_CAST) != 0
               ? 1
               : 0;
}

// Tests bit 0x40 of the interrupt mode; as in ChkInterruptMode1, the override attribute can switch
// the mode on but not off.
int32_t SSkill::ChkInterruptMode40() const
{
    return (RowInt(SSkillTemplateCol::INTERRUPTMODE) & 0x40) != 0 ||
                   (GetAttrVal(ATTR_OVERRIDES) & OVERRIDE_INTERRUPT_40) != 0
               ? 1
               : 0;
}

int32_t SSkill::ChkInterruptMode1() const
{
    return (RowInt(SSkillTemplateCol::INTERRUPTMODE) & 0x1) != 0 ||
                   (GetAttrVal(ATTR_OVERRIDES) & OVERRIDE_INTERRUPT_1) != 0
               ? 1
               : 0;
}

int32_t SSkill::GetCastRadius() const
{
    return RowInt(SSkillTemplateCol::CAST_RADIUS);
}

// Casts at a point are limited by the cast radius, the other styles by the attack radius. The
// range test, the sight test and the automatic search all measure with this value.
int32_t SSkill::GetCheckRadius() const
{
    return GetStyle() == STYLE_POINT ? GetCastRadius() : GetAttackRadius();
}

int32_t SSkill::GetMiniStun() const
{
    return RowIntOr0(SSkillTemplateCol::MINISTUN);
}

void SSkill::ApplyStatus(int32_t casterIndex, int32_t targetIndex, int32_t mask)
{
    using Col = SSkillTemplateCol;
    SNpc* caster = LiveNpc(casterIndex);
    SNpc* target = LiveNpc(targetIndex);
    STabConfigRow row;
    if (!caster || !target || !FetchRow(&row))
        return;
    const int32_t func = row.GetInt(Col::INCOSTATUS_0);
    // The caller's mask must share a bit with the template's target mask, so a mask of 0 applies
    // nothing. Function ids of 0 or below mean that the skill has no status to apply.
    if ((mask & row.GetInt(Col::INCOSTATUS_TGT_0)) == 0 || func <= 0)
        return;
    if (SUserFuncMgr* userFuncs = SGetUserFuncMgr())
        userFuncs->CallUserFunc3(func, caster, this, target);
}

void SSkill::DeppendStatus(int32_t npcIndex)
{
    SNpc* npc = LiveNpc(npcIndex);
    STabConfigRow row;
    if (!npc || !FetchRow(&row))
        return;
    const int32_t func = row.GetInt(SSkillTemplateCol::PASSIVE_STATUSDETTACH);
    // Only 0 stands for no function here, while ApplyStatus takes negative ids as none too.
    if (func == 0)
        return;
    // The function gets the same argument order as in ApplyStatus, with null in the place of the
    // target.
    if (SUserFuncMgr* userFuncs = SGetUserFuncMgr())
        userFuncs->CallUserFunc3(func, npc, this, nullptr);
}

// The cast check -----------------------------------------------------------------------

int32_t SSkill::ChkCastCondition(int32_t casterIndex, int32_t mode, int32_t a, int32_t b,
                                 int32_t checks, SSkillApproach* approach) const
{
    using Col = SSkillTemplateCol;
    // The tests run from general to particular and the first failure decides the code, so their
    // order settles which reason the player is told.
    const SNpc* caster = LiveNpc(casterIndex);
    if (!caster)
        return CAST_INVALID;
    // Without CHECK_TESTS a live caster is all that is asked for; neither cost nor target is
    // looked at.
    if ((checks & CHECK_TESTS) == 0)
        return CAST_OK;
    STabConfigRow row;
    if (!FetchRow(&row))
        return CAST_INVALID;
    const int32_t style = row.GetInt(Col::STYLE);
    // Skills cast on oneself pass before the death, cost and map tests, so none of those can
    // refuse them.
    if (style == STYLE_SELF)
        return CAST_OK;
    if (caster->IsDead())
        return CAST_INVALID;
    // The 1 asks for a test only: the check may run many times for one cast and must not spend
    // life or mana.
    if (!ChkCost(casterIndex, 1))
    {
        // ChkCost says only that it failed; the cost type is read again to tell which resource was
        // short.
        const int32_t costType = row.GetInt(Col::COST_TYPE);
        if (costType == COST_MANA)
            return CAST_NO_MANA;
        return costType == COST_LIFE ? CAST_NO_LIFE : CAST_NO_COST;
    }
    if (style == STYLE_TARGET_NPC && mode != MODE_NPC)
        return CAST_NO_TARGET;
    return ChkCastTarget(*caster, style, mode, a, b, checks, approach);
}

int32_t SSkill::IsForbiddenInMap(const SNpc& caster) const
{
    constexpr int32_t CATEGORY_COUNT = 3;
    const SLMap* map = caster.GetMap();
    if (!map)
        return 0;
    // Compares each limit of the map with each of the skill's three categories; one match forbids
    // the skill.
    for (int32_t n = 0; n < MAP_LIMIT_COUNT; ++n)
    {
        const int32_t category = map->GetSkillLimitCate(n);
        // Unused limits are skipped, since a limit of 0 would otherwise match every skill with an
        // empty category cell.
        if (category <= 0)
            continue;
        for (int32_t c = 0; c < CATEGORY_COUNT; ++c)
        {
            if (RowInt(SSkillTemplateCol::CATEGORY_0 + c) == category)
                return 1;
        }
    }
    return 0;
}

int32_t SSkill::ChkCastTarget(const SNpc& caster, int32_t style, int32_t mode, int32_t a, int32_t b,
                              int32_t checks, SSkillApproach* approach) const
{
    if (!caster.GetMap() || caster.IsDead())
        return CAST_INVALID;
    if (IsForbiddenInMap(caster))
        return CAST_MAP_FORBIDS;
    const int32_t casterIndex = caster.GetPoolIndex();
    INpcSkillUseServices& npcs = SGetNpcSkillUseServices();
    const SNpc* target = nullptr;
    // For this style `a` is a pool index, and the target must be live and attackable under the
    // skill's target mask. The sight and range tests below rely on `target` being set here.
    if (style == STYLE_TARGET_NPC)
    {
        target = LiveNpc(a);
        if (!target)
            return CAST_NO_TARGET;
        if (!npcs.ChkAttackable(casterIndex, a, GetAttackType()))
            return CAST_NOT_ATTACKABLE;
    }
    // A direction must lie within one turn, 0 to 0xFFFF.
    if (style == STYLE_DIR && (mode != MODE_DIR || a < 0 || a >= TURN))
        return CAST_INVALID;
    // NPCs that are not players are done here: sight and range are tested for player NPCs only.
    if (caster.GetKind() != npc_type_player)
        return CAST_OK;
    if (NpcPlayer(caster) < 0)
        return CAST_INVALID;
    const int32_t checkRadius = GetCheckRadius();
    // Sight is tested only for check radii above SIGHT_RADIUS; a skill of exactly 1600 passes
    // without it.
    if (style == STYLE_TARGET_NPC && checkRadius > SIGHT_RADIUS)
    {
        bool clear;
        // A target on another map counts as blocked before any line is traced, since the line runs
        // through the caster's map only.
        if (mode == MODE_NPC)
            clear = target->GetMapIndex() == caster.GetMapIndex() &&
                    SightClear(caster, target->GetPosition());
        else
            clear = SightClear(caster, SLogicVectorBase{mode, a, b});
        if (!clear)
            return CAST_BLOCKED;
    }
    // A check radius below 1 means that the skill has no range limit.
    if ((checks & CHECK_RANGE) == 0 || checkRadius < 1)
        return CAST_OK;
    SLogicVectorBase goal;
    if (style == STYLE_POINT)
    {
        // For a point cast mode, a and b are x, y and z; a negative x or y lies off the map, while
        // z may be negative.
        if (mode < 0 || a < 0)
            return CAST_INVALID;
        goal = SLogicVectorBase{mode, a, b};
        // The caster's own radius widens the reach here, as a point has none.
        if (InRange(caster.GetPosition(), goal, checkRadius, npcs.GetR(casterIndex)))
            return CAST_OK;
    }
    else if (style == STYLE_TARGET_NPC)
    {
        goal = target->GetPosition();
        // The target's radius widens the reach: check radius 300 and target radius 50 accept plane
        // distances below 350.
        if (InRange(caster.GetPosition(), goal, checkRadius, npcs.GetR(a)))
            return CAST_OK;
    }
    else
    {
        return CAST_OK;
    }
    // Filled in only for a cast that failed by range alone, so the caller can walk to the goal and
    // try again. The flag is added to those already set, so a reused object must be cleared by the
    // caller.
    if (approach)
    {
        approach->flags |= SSkillApproach::MUST_APPROACH;
        approach->x = goal.x;
        approach->y = goal.y;
        approach->z = goal.z;
    }
    return CAST_OUT_OF_RANGE;
}

// Returns 1 when the cost can be met, and pays it unless `checkOnly` is set.
int32_t SSkill::ChkCost(int32_t casterIndex, int32_t checkOnly) const
{
    SNpc* caster = LiveNpc(casterIndex);
    if (!caster)
        return 0;
    if (!IsGamerType(*caster))
        return 1;
    // Template and attribute percentages are added in 64 bits, which also carries the
    // multiplication by the upper limit below.
    const int64_t pct =
        static_cast<int64_t>(GetAttrVal(ATTR_COST_P)) + RowInt(SSkillTemplateCol::COST_P);
    const int32_t fixed = GetAttrVal(ATTR_FIXED_COST);
    const int32_t costType = RowInt(SSkillTemplateCol::COST_TYPE);
    if (costType == COST_NONE)
        return 1;
    if (costType == COST_LIFE)
    {
        // A share of the upper limit, not of the current life, plus the fixed part: limit 2000, 5
        // percent and fixed 10 cost 2000 * 5 / 100 + 10 = 110.
        const int32_t amount = Wrap32(caster->GetLifeUpLimit() * pct / 100 + fixed);
        if (amount < 1)
            return 1;
        // The caster must survive the payment: a cost of 110 needs at least 111 life. Mana below
        // may be spent to the last point, so 110 is enough there.
        if (caster->GetLife() <= amount)
            return 0;
        if (!checkOnly)
            caster->ModLife(-amount);
        return 1;
    }
    if (costType == COST_MANA)
    {
        const int32_t amount = Wrap32(caster->GetManaUpLimit() * pct / 100 + fixed);
        if (amount < 1)
            return 1;
        if (caster->GetMana() < amount)
            return 0;
        if (!checkOnly)
            caster->ModMana(-amount);
        return 1;
    }
    // A cost type not handled above is refused, not taken as free.
    return 0;
}

// Targets and directions -----------------------------------------------------------------

int32_t SSkill::CalcCastDir(const SLogicVectorBase& casterPos, int32_t mode, int32_t a, int32_t b,
                            int32_t* dir, int32_t* pitch)
{
    // Both results start at 0, which is what a point cast keeps as its pitch, and as its direction
    // too when the math service is missing.
    int32_t outDir = 0;
    int32_t outPitch = 0;
    if (mode == MODE_DIR)
    {
        outDir = a;
        outPitch = ClampPitch(b);
    }
    else if (mode == MODE_NPC)
    {
        // Undoes the packing of CalcCastTarget: 0x4000F000 gives direction 0x4000 and pitch
        // 0xF000. The shift is done unsigned because directions from 0x8000 up set the sign bit
        // and would otherwise come out negative.
        outDir = static_cast<int32_t>(static_cast<uint32_t>(b) >> 16);
        outPitch = ClampPitch(b & 0xFFFF);
    }
    else if (const SLogicMath* math = SGetMathUtil())
    {
        // In the remaining modes `mode` and `a` are the x and y of the goal, and the direction is
        // that of the line from the caster to it.
        outDir = math->RotByZAxis(Wrap32(static_cast<int64_t>(mode) - casterPos.x),
                                  Wrap32(static_cast<int64_t>(a) - casterPos.y));
    }
    if (dir)
        *dir = outDir;
    if (pitch)
        *pitch = outPitch;
    return 1;
}

int32_t SSkill::CalcCastTarget(SNpc* caster, SNpc* target, const SLogicVectorBase* point,
                               int32_t* mode, int32_t* a, int32_t* b, int32_t* fetchFlag) const
{
    // Set before the first return, so the caller never reads a stale flag. Unlike this pointer,
    // `mode`, `a` and `b` must not be null.
    if (fetchFlag)
        *fetchFlag = 0;
    if (!caster)
        return CAST_INVALID;
    *mode = 0;
    *a = 0;
    *b = 0;
    INpcSkillUseServices& npcs = SGetNpcSkillUseServices();
    const SLogicVectorBase& from = caster->GetPosition();
    // A given point decides the direction even when there is also a target.
    const SLogicVectorBase* toward = point ? point : (target ? &target->GetPosition() : nullptr);
    int32_t direction = npcs.GetDir(caster->GetPoolIndex());
    const SLogicMath* math = SGetMathUtil();
    // A goal at the caster's own x and y has no direction, so the caster keeps the one it faces.
    if (toward && math && (toward->x != from.x || toward->y != from.y))
        direction = math->RotByZAxis(Wrap32(static_cast<int64_t>(toward->x) - from.x),
                                     Wrap32(static_cast<int64_t>(toward->y) - from.y));
    int32_t pitch = 0;
    // The own player's casts follow the screen and the camera.
    if (caster->IsClientPlayer())
    {
        int32_t fetch = 0;
        // Receives the direction worked out so far and may replace both it and the pitch, so it
        // has to run before they are stored in `a` and `b`.
        caster->CalcFetchPos(this, &direction, &pitch, &fetch);
        if (fetchFlag)
            *fetchFlag = fetch;
    }
    STabConfigRow row;
    if (!FetchRow(&row))
        return CAST_INVALID;
    const int32_t style = row.GetInt(SSkillTemplateCol::STYLE);
    if (style == STYLE_POINT)
    {
        if (!point)
            return CAST_INVALID;
        *mode = point->x;
        *a = point->y;
        *b = point->z;
        return CAST_OK;
    }
    if (style == STYLE_DIR)
    {
        *mode = MODE_DIR;
        *a = direction;
        *b = pitch;
        return CAST_OK;
    }
    // The styles left over need no goal and keep the zeros set above. For an NPC target `b`
    // carries the direction in its high and the pitch in its low 16 bits.
    if (style != STYLE_TARGET_NPC)
        return CAST_OK;
    *mode = MODE_NPC;
    *b = static_cast<int32_t>((static_cast<uint32_t>(direction) << 16) |
                              (static_cast<uint32_t>(pitch) & 0xFFFFu));
    // The target is chosen in a fixed order: the given NPC if attackable, then the caster if the
    // mask allows it, then the nearest NPC found by the search. The search runs only when a point
    // was given.
    const int32_t targetMask = row.GetInt(SSkillTemplateCol::TARGET);
    if (target && npcs.ChkAttackable(caster->GetPoolIndex(), target->GetPoolIndex(), targetMask))
        *a = target->GetPoolIndex();
    else if (targetMask & TARGET_SELF)
        *a = caster->GetPoolIndex();
    else if (point)
    {
        const int32_t found = SearchAutoTarget(*caster, direction);
        if (found < 0)
            return CAST_NO_TARGET;
        *a = found;
    }
    else
        return CAST_NO_TARGET;
    return CAST_OK;
}

// Finds the nearest attackable NPC ahead of the caster in its own cell and the eight around it, or
// -1. NPCs further off than those cells are not seen, however large the radius is.
int32_t SSkill::SearchAutoTarget(const SNpc& caster, int32_t direction) const
{
    SLMap* map = caster.GetMap();
    SLMapCell* home = map ? map->GetCell(caster.GetCellIndex()) : nullptr;
    if (!home)
        return -1;
    // The entries after the first start as null, and neighbours that give no cell are skipped in
    // the loop.
    SLMapCell* cells[1 + NEIGHBOUR_COUNT] = {home};
    for (int32_t dir = 0; dir < NEIGHBOUR_COUNT; ++dir)
        cells[1 + dir] = map->GetCell(home->GetNeighbour(dir));
    INpcSkillUseServices& npcs = SGetNpcSkillUseServices();
    const int32_t casterIndex = caster.GetPoolIndex();
    const int32_t targetMask = GetAttackType();
    // The search reaches twice the check radius: a radius of 600 finds targets up to 1200 away, so
    // the one found may still be out of casting range.
    const int64_t reach = 2 * static_cast<int64_t>(GetCheckRadius());
    const SLogicVectorBase& from = caster.GetPosition();
    int32_t best = -1;
    uint64_t bestDistSq = 0;
    for (SLMapCell* cell : cells)
    {
        if (!cell)
            continue;
        for (int32_t index : cell->GetNpcs())
        {
            const SNpc* npc = LiveNpc(index);
            if (!npc || npc->IsPendingDestroy())
                continue;
            const SLogicVectorBase& pos = npc->GetPosition();
            if (std::llabs(static_cast<int64_t>(pos.z) - from.z) > SEARCH_MAX_DZ)
                continue;
            if (!npcs.ChkAttackable(casterIndex, index, targetMask))
                continue;
            const uint64_t distSq = DistSq2D(from, pos);
            if (distSq > SLogicWideSquare(reach))
                continue;
            SSkillStripParam strip;
            strip.direction = direction;
            strip.size = SEARCH_STRIP_SIZE;
            // A fresh parameter is used for each candidate because the test writes its output into
            // it. Those more than a quarter turn off the direction drop out here.
            if (!StripTest(from, pos, npcs.GetR(index), &strip))
                continue;
            // The strict comparison keeps the first of several equally near NPCs, so the caster's
            // own cell, searched first, wins a tie.
            if (best < 0 || distSq < bestDistSq)
            {
                best = index;
                bestDistSq = distSq;
            }
        }
    }
    return best;
}

// Tells whether a circle around `other` touches a strip that runs from `origin` along the heading.
// `output` receives the sideways distance from the middle line, 0 when the test passes without
// measuring, or STRIP_FAIL.
int32_t SSkill::StripTest(const SLogicVectorBase& origin, const SLogicVectorBase& other,
                          int32_t radius, SSkillStripParam* param)
{
    param->output = 0;
    // A size outside the limits switches the test off: everything passes.
    if (param->size < STRIP_MIN_SIZE || param->size > STRIP_MAX_SIZE)
        return 1;
    const SLogicMath* math = SGetMathUtil();
    if (!math)
        return 1;
    const int64_t dx = static_cast<int64_t>(other.x) - origin.x;
    const int64_t dy = static_cast<int64_t>(other.y) - origin.y;
    const int64_t dz = static_cast<int64_t>(other.z) - origin.z;
    const int64_t d = math->SqrtWide(SLogicSquaredLength(dx, dy, dz));
    // When the origin lies inside the circle the angle does not matter, and the target passes even
    // from behind.
    if (d < radius)
        return 1;
    // The mask wraps the sum into one turn, negative sums included: -0x1000 becomes 0xF000.
    const int32_t heading =
        static_cast<int32_t>((static_cast<int64_t>(param->direction) + param->offset) & (TURN - 1));
    const int32_t diff = FoldAngle(heading - math->RotByZAxis(Wrap32(dx), Wrap32(dy)));
    if (diff > STRIP_MAX_ANGLE)
    {
        param->output = STRIP_FAIL;
        return 0;
    }
    // The sine is scaled by 65536, which the shift takes out again. At distance 1000 and an eighth
    // of a turn h is about 707; with radius 50 and size 1000 the limit is 550, so the test fails.
    const int64_t h = (d * math->Sin(diff)) >> 16;
    param->output = Wrap32(h);
    return h < static_cast<int64_t>(radius) + param->size / 2 ? 1 : 0;
}

// Cool-down.

namespace
{
// The combat unit of the skill's owner, null when there is none.
const SCombatUnit* OwnerUnit(int32_t owner)
{
    const SNpc* npc = SNpcPool::Get().GetValidNpc(owner);
    return npc ? npc->GetCombatUnit() : nullptr;
}
} // namespace

// The stored round is the first in which the skill may be cast again. Without an owner or its
// combat unit there is no round to compare with, and the skill is not cooling.
int32_t SSkill::IsCooling() const
{
    const SCombatUnit* unit = OwnerUnit(m_owner);
    return unit && unit->GetCurRound() < m_nextCastRound ? 1 : 0;
}

int32_t SSkill::GetLeftCoolDown() const
{
    const SCombatUnit* unit = OwnerUnit(m_owner);
    if (!unit)
        return 0;
    // The subtraction is done in 64 bits because the rounds may lie further apart than 32 bits can
    // hold; the result is then capped at INT32_MAX.
    const int64_t left = static_cast<int64_t>(m_nextCastRound) - unit->GetCurRound();
    return left > 0 ? static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX)) : 0;
}

// Starts the template's cool-down from the given round and returns its length, not the round it
// ends in. With round 100 and length 20 the stored round is 120: the skill still cools in round
// 119 and is ready in 120.
int32_t SSkill::CoolDown(int32_t round)
{
    const int32_t cd = GetCoolDown();
    m_nextCastRound =
        static_cast<int32_t>(static_cast<uint32_t>(round) + static_cast<uint32_t>(cd));
    return cd;
}

void SSkill::CoolDownRound(int32_t rounds)
{
    // Counts from the owner's current round and ignores the template's length, so 0 makes the
    // skill ready at once. Without a combat unit the old cool-down stays.
    if (const SCombatUnit* unit = OwnerUnit(m_owner))
        m_nextCastRound = static_cast<int32_t>(static_cast<uint32_t>(unit->GetCurRound()) +
                                               static_cast<uint32_t>(rounds));
}
