// The skill's part in a combat action: target selection through its user
// function, the damage calculation of a damage set and the application of
// the results.

#include "client/logic/combat/SSkill.h"

#include <algorithm>

#include "client/logic/combat/SCombatDmgHelper.h"
#include "client/logic/combat/SCombatUnit.h"
#include "client/logic/combat/SNpcStatusList.h"
#include "client/logic/combat/SSkillDDData.h"
#include "client/logic/combat/SSkillDamageApplySelector.h"
#include "client/logic/combat/SSkillNumeric.h"
#include "client/logic/combat/SSkillTemplateSet.h"
#include "client/logic/combat/SSkillUserSelector.h"
#include "client/logic/config/STabConfigRow.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientHandles.h"
#include "client/logic/core/SUserFuncMgr.h"
#include "client/logic/creature/SNpcCfg.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/services/INpcSkillUseServices.h"
#include "client/logic/world/SLMap.h"

namespace
{
// Products of table values and attributes may pass 64 bits; they are formed in 128 bits and
// saturated where they meet a 32-bit value.
using Wide = __int128;

constexpr int32_t NUMERIC_EXPLODE = 0;
constexpr int32_t NUMERIC_BREAK = 1;
constexpr int32_t CHANCE_SCALE = 100000;
constexpr int32_t PER_MILLE = 1000;
constexpr int32_t PERCENT = 100;
// PER_MILLE squared, because the minimum-damage formula multiplies by two per-mille factors.
constexpr int32_t MIN_DAMAGE_SCALE = 1000000;
// The dice channels of the caster's unit.
constexpr int32_t DICE_EXPLODE = 10;
constexpr int32_t DICE_BREAK = 11;
constexpr int32_t DICE_RESULT = 12;
constexpr int32_t DICE_MINISTUN = 13;
// Status-list common events of the caster and the target.
constexpr int32_t EVENT_CASTER_HIT = 7;
constexpr int32_t EVENT_TARGET_HIT = 8;
// ApplyDamage: flags bit 2 makes the hits empty; the explode and break bits of a record.
constexpr int32_t FLAG_NO_AMOUNT = 0x4;
constexpr uint32_t HIT_BITS = SDmgValues::FLAG_EXPLODED | SDmgValues::FLAG_BROKEN;
constexpr uint32_t DMG_FLAG_BITS = HIT_BITS | SDmgValues::FLAG_MINISTUN;
constexpr int32_t ATTR_BREAK = 9;
constexpr int32_t ATTR_BREAK_RST = 10;
constexpr int32_t ATTR_IGNORE_RESIST = 7;
constexpr int32_t ATTR_DEC_DMG = 8;

int32_t Sat32(Wide value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// 32-bit arithmetic as the rules state it: wrapping, without undefined behaviour.
int32_t Wrap32(int64_t value)
{
    // The value is taken modulo 2^32, so 2147483648 becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

int32_t Cfg(int32_t key)
{
    const SNpcCfg* cfg = SNpcComVar();
    return cfg ? cfg->GetInt(0, key) : 0;
}

// Integer column `col` of row `row` of skill numeric table `n`; 0 without the table or row.
int64_t Num(int32_t n, int64_t row, int32_t col)
{
    const SSkillNumeric* table = SGetSkillNumeric(n);
    // Callers pass level - 1, so level 0 gives row -1 and reads as 0. The row is tested in 64 bits
    // before it is narrowed.
    if (!table || row < 0 || row >= table->GetRowNum())
        return 0;
    return table->GetInt(static_cast<int32_t>(row), col);
}

int32_t Attr(const SNpc* npc, int32_t attr)
{
    return npc->GetCompoundAttr(attr);
}

int32_t Total(const SCompoundVar& value)
{
    return value.Get(SCompoundVar::compound_current_idx);
}

void AddBase(SCompoundVar* value, Wide delta)
{
    // Contributions go into the base slot, while Total and ClampTotal work on the current slot.
    value->Modify(SCompoundVar::compound_base_idx, Sat32(delta));
}

// The result put into lo .. hi, the lower bound tested first.
void ClampTotal(SCompoundVar* value, int32_t lo, int32_t hi)
{
    const int32_t total = Total(*value);
    if (total < lo)
        value->Set(SCompoundVar::compound_current_idx, lo);
    else if (total > hi)
        value->Set(SCompoundVar::compound_current_idx, hi);
}

// a / b for the damage bases, 0 for a divisor 0.
int64_t DivOr0(int64_t a, int64_t b)
{
    return b == 0 ? 0 : a / b;
}

// An NPC that the scripts may take away while the calculation runs: its pointer holds only
// while its slot keeps the serial id.
struct SHeldNpc
{
    explicit SHeldNpc(SNpc* npc) : npc(npc), serial(npc->GetSerial()) {}
    bool Alive() const { return npc->GetSerial() == serial; }

    SNpc* npc;
    uint32_t serial;
};

// G_SkillMgr:<function>(skill, record, caster, target); true when it took the calculation over.
bool Hook(const char* function, SSkill* skill, SDmgPreData* record, SNpc* caster, SNpc* target)
{
    // Starts at 0, so a script that sets nothing lets the calculation go on.
    int32_t handled = 0;
    SClientCallScriptInt(&handled, "G_SkillMgr", function, 1, SSCRIPTOBJARG(skill, "SSkill"),
                         SSCRIPTOBJARG(record, "SDmgPreData"), SSCRIPTOBJARG(caster, "SNpc"),
                         SSCRIPTOBJARG(target, "SNpc"));
    return handled != 0;
}

int32_t Sign(int32_t value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}
} // namespace

void SSkill::SelTargetByUserFunc(SCombatDmgHelper* set, SCombatUnit* unit)
{
    STabConfigRow row;
    if (!FetchRow(&row))
        return;
    const int32_t func = row.GetInt(SSkillTemplateCol::COMBAT_TARGETSEL_FUNC);
    if (func <= 0)
        return;
    // The selector must be declared before the handle: locals are destroyed in reverse order, so
    // the loan ends while the selector still exists.
    SSkillUserSelector selector(this, set, unit);
    // The selector lives for the call only.
    const SClientLentHandle lent(&selector, "SSkillUserSelector");
    SCallUserFunc(func, SSCRIPTOBJARG(unit, "SCombatUnit"),
                  SSCRIPTOBJARG(&selector, "SSkillUserSelector"), SSCRIPTOBJARG(this, "SSkill"));
}

void SSkill::CalcDamageAll(SCombatDmgHelper* set, int32_t casterIndex)
{
    STabConfigRow row;
    SNpc* caster = SNpcPool::Get().GetValidNpc(casterIndex);
    if (!set || !caster || !FetchRow(&row))
        return;
    // The serial number tells whether the slot still holds the same caster. Scripts may remove it
    // during a calculation, which ends the loop and also keeps the filter function from running.
    const uint32_t serial = caster->GetSerial();
    // The scripts the calculation raises may change the set: its count is read every time.
    for (int32_t i = 0; i < set->GetDmgCnt() && caster->GetSerial() == serial; ++i)
    {
        SDmgPreData* record = set->GetDmgData(i);
        SNpc* target = record->DamageUnit ? record->DamageUnit->GetPreNpc() : nullptr;
        if (target && record->DamageUnit->GetPreNpcRef().IsInMapOfNpc(casterIndex))
            CalcDamage(record, caster, target);
    }
    const int32_t filter = row.GetInt(SSkillTemplateCol::DAMAGE_USE_SELF_FILTER);
    if (filter >= 1 && caster->GetSerial() == serial)
    {
        if (SUserFuncMgr* userFuncs = SGetUserFuncMgr())
            userFuncs->CallUserFunc3(filter, caster, this, nullptr);
    }
}

// Works in fixed stages: chances and damage parts go in as base values, the status lists of both
// sides get the record, then the totals are clamped, the dice are thrown and Result and Flag are
// written. Hooks and status events may remove either NPC, so alive() has to be asked after them
// before the pointers are used again.
void SSkill::CalcDamage(SDmgPreData* record, SNpc* casterNpc, SNpc* targetNpc)
{
    const SHeldNpc held[] = {SHeldNpc(casterNpc), SHeldNpc(targetNpc)};
    auto alive = [&held]() { return held[0].Alive() && held[1].Alive(); };
    SNpc* caster = casterNpc;
    SNpc* target = targetNpc;
    if (!caster->GetMap() || Hook("BCalcDamage", this, record, caster, target) || !alive())
        return;
    const int64_t pct = GetDamagePercent();
    // This index selects the skill's damage value, the caster's damage, the target's defence and
    // the record part together: 0 for basic type 0, otherwise 1.
    const int32_t k = GetTemplateInt(SSkillTemplateCol::BASICTYPE) == 0 ? 0 : 1;
    const int64_t lc = caster->GetLevel();
    const int64_t lt = target->GetLevel();

    // The break chance.
    AddBase(&record->Break,
            (Wide(Cfg(npc_def_break_p)) * PERCENT + Num(NUMERIC_BREAK, lt - 1, 4) +
             Wide(Num(NUMERIC_BREAK, lt - 1, 0)) * Attr(target, ATTR_BREAK_RST) -
             Wide(Num(NUMERIC_BREAK, lc - 1, 1)) * Attr(caster, ATTR_BREAK) +
             Wide(Num(NUMERIC_BREAK, lt - 1, 2)) * lt - Wide(Num(NUMERIC_BREAK, lc - 1, 3)) * lc) /
                CHANCE_SCALE);

    // The damage of the skill's type.
    const int32_t v = GetDamageVal(k);
    const int32_t a = Wrap32(int64_t(caster->GetDotDamage(k)) + v);
    const bool heal = v < 0 || pct < 0;
    Wide f = a;
    if (!heal)
    {
        const int32_t dv = target->GetDotDefense(k);
        const int32_t m = Cfg(npc_min_damage_fix);
        // The minimum share also replaces a small positive difference. With m 100, attack 500 and
        // defence 480, the difference 20 is below 100 * 500 / 1000 = 50, so the result is 500 *
        // 500 * 100 * 900 / (480 * 1000000) = 46.
        f = Wrap32(int64_t(a) - dv);
        // A defence above the attack leaves a share that falls with the square of the attack;
        // formed in 128 bits, it would pass 64 bits for attacks above about 6 million.
        if (m >= 0 && dv != 0 && f < Wrap32(int64_t(m) * a) / PER_MILLE)
            f = Sat32(Wide(a) * a * m * (Wide(PER_MILLE) - m) / (Wide(dv) * MIN_DAMAGE_SCALE));
    }
    if ((k == 0 && a != 0) || (k == 1 && (v != 0 || pct != 0)))
    {
        const Wide p = pct * f;
        // The percent is in thousandths: 46 at 1500 gives 69. A damaging skill whose product is
        // negative adds 0, while a heal keeps its sign. Division truncates toward zero, so -999 is
        // the last product that gives 0 by itself.
        AddBase(&record->Parts[k], !heal && p < -999 ? Wide(0) : p / PER_MILLE);
    }
    // The third value is a fixed amount, taken without the percent and without the target's
    // defence.
    const int32_t x2 = GetDamageVal(2);
    if (x2 != 0)
        AddBase(&record->Parts[2], x2);
    // False for a heal or a negative fixed value. It then selects the heal settings for the
    // explode chance and value, rules out a break, and makes the result negative.
    const bool ok = !heal && x2 >= 0;

    // The explode chance.
    if (ok)
        AddBase(&record->Explode,
                (Wide(Cfg(npc_def_explode_p)) * PERCENT + Num(NUMERIC_EXPLODE, lc - 1, 4) +
                 Wide(Num(NUMERIC_EXPLODE, lc - 1, 0)) * caster->GetExplode() -
                 Wide(Num(NUMERIC_EXPLODE, lt - 1, 1)) * target->GetExplodeRist() +
                 Wide(Num(NUMERIC_EXPLODE, lc - 1, 2)) * lc -
                 Wide(Num(NUMERIC_EXPLODE, lt - 1, 3)) * lt) /
                    CHANCE_SCALE);
    else
        AddBase(&record->Explode, (Wide(caster->GetExplode()) * Cfg(npc_hel_damage_explode_p) +
                                   Cfg(npc_hel_damage_explode_c)) /
                                      CHANCE_SCALE);
    if (Hook("MCalcDamage", this, record, caster, target) || !alive())
        return;
    const uint32_t skillId = static_cast<uint32_t>(m_skillId);
    // The caster's list goes first, so the target's list gets the record as the caster's has left
    // it.
    caster->GetStatusList().OnDotOut(target->GetPoolIndex(), record, 0, skillId);
    if (!alive())
        return;
    target->GetStatusList().OnDotIn(caster->GetPoolIndex(), record, 0, skillId);
    if (!alive())
        return;
    AddBase(&record->ExplodeVal, ok ? Cfg(npc_def_explode_v) : Cfg(npc_hel_explode_append_p));
    // The limits come after the hooks and both status lists, so that nothing these added can pass
    // them.
    ClampTotal(&record->Explode, Cfg(npc_min_explode_p), Cfg(npc_max_explode_p));
    ClampTotal(&record->Break, Cfg(npc_min_break_p), Cfg(npc_max_break_p));
    ClampTotal(&record->ExplodeVal, Cfg(npc_min_explode_v), Cfg(npc_max_explode_v));

    // The dice, in channel order.
    SCombatUnit* unit = caster->GetCombatUnit();
    // Without a combat unit each roll is 0, which lies under any chance above 0.
    auto roll = [unit](int32_t n, int32_t channel)
    { return unit ? unit->CombatRand(n, channel) : 0; };
    const int32_t r1 = roll(Cfg(explode_prob_calcnum), DICE_EXPLODE);
    // Thrown even when a break is ruled out, so the dice used do not depend on the kind of skill.
    const int32_t r2 = roll(Cfg(explode_prob_calcnum), DICE_BREAK);
    // The comparison is strict: against a chance of 2500, a roll of 2499 succeeds and 2500 fails.
    const bool exploded = r1 < Total(record->Explode);
    const bool broken = ok && r2 < Total(record->Break);

    // The result.
    int64_t p0 = record->Get(0);
    int64_t p1 = record->Get(1);
    if (ok)
    {
        // Each part is raised to 0 on its own, so a negative one cannot eat into the other.
        p0 = std::max<int64_t>(p0, 0);
        p1 = std::max<int64_t>(p1, 0);
    }
    const Wide s = Wide(p0) + p1;
    // The multiplier is in thousandths. An explode value of 800 gives 1800, and a break setting of
    // 300 brings it down to 1500, so a sum of 400 becomes 600.
    const Wide m = Wide(exploded ? int64_t(Total(record->ExplodeVal)) + PER_MILLE : PER_MILLE) -
                   (broken ? Cfg(npc_dmg_rist_p) : 0);
    Wide b = m * s;
    b = ok && b < -999 ? Wide(0) : b / PER_MILLE;
    // These fixed amounts are added after the multiplier, so neither explode nor break scales
    // them. A divisor setting of 0 drops its term.
    int32_t e = Wrap32(int64_t(record->Get(2)) +
                       DivOr0(Attr(caster, ATTR_IGNORE_RESIST), Cfg(npc_ignore_base)) +
                       DivOr0(-int64_t(Attr(target, ATTR_DEC_DMG)), Cfg(npc_nodmg_base)));
    // Held at 0 or more, so on a damaging hit the target's reduction can use up the fixed amount
    // but not the scaled damage.
    e = std::max(e, 0);
    const Wide r = b + e;
    const int32_t r3 = roll(Cfg(calcdmg_result_probnum), DICE_RESULT);
    // Spreads the result by a percent made of the minimum and half the roll. With minimum 90 and
    // roll 21 the percent is 90 + 10 = 100, so 600 stays 600. Damage then ends at 1 or more and a
    // heal at -1 or less, so Result is not 0 after this step.
    const Wide z = (Wide(Cfg(calcdmg_result_prob_min)) + r3 / 2) * r;
    if (ok)
        record->Result = z < PERCENT ? 1 : Sat32(z / PERCENT);
    else
        record->Result = z > -PERCENT ? -1 : Sat32(z / PERCENT);
    // Assigned, not merged, so bits from an earlier calculation of this record are dropped; the
    // mini-stun bit is added further down.
    record->Flag =
        (exploded ? SDmgValues::FLAG_EXPLODED : 0u) | (broken ? SDmgValues::FLAG_BROKEN : 0u);

    // The mini-stun.
    const int32_t r4 = roll(Cfg(ministun_prob_num), DICE_MINISTUN);
    // Skill 200 plus caster 100, with minimum 80 and roll 20, gives 300 * 100 / 100 = 300. An
    // explode then scales this side by its own percent, while a break scales the target's
    // resistance.
    Wide stun = (Wide(GetMiniStun()) + caster->GetMiniStun()) *
                (Wide(Cfg(ministun_rand_min)) + r4) / PERCENT;
    if (exploded)
        stun = stun * Cfg(ministun_exploed_delta) / PERCENT;
    Wide resist = target->GetMiniStunRist();
    if (broken)
        resist = resist * Cfg(ministun_breaked_delta) / PERCENT;
    if (resist > stun)
        record->Flag |= SDmgValues::FLAG_MINISTUN;
    if (SCombatUnit* targetUnit = target->GetCombatUnit())
    {
        // All three bits are changed with 0 first and then only this record's bits with 1, so that
        // those of an earlier hit do not linger on the unit.
        targetUnit->ChgDmgFlags(DMG_FLAG_BITS, 0);
        targetUnit->ChgDmgFlags(record->Flag & DMG_FLAG_BITS, 1);
    }
    // Result, Flag and the unit's bits are already in place here, so a script that takes over at
    // this point holds back just the two hit events.
    if (Hook("ECalcDamage", this, record, caster, target) || !alive())
        return;
    caster->GetStatusList().OnCommonEvent(EVENT_CASTER_HIT, m_skillId, 0, "", target);
    if (alive())
        target->GetStatusList().OnCommonEvent(EVENT_TARGET_HIT, m_skillId, 0, "", caster);
}

void SSkill::ApplyPreDmg(SCombatDmgHelper* set, int32_t casterIndex, int32_t, int32_t percent,
                         int32_t extra, int32_t)
{
    STabConfigRow row;
    SNpc* caster = SNpcPool::Get().GetValidNpc(casterIndex);
    if (percent == 0 || !set || !caster || !caster->GetMap() || !FetchRow(&row))
        return;
    // Declared before its handle for the same reason as the target selector: the loan must end
    // first.
    SSkillDamageApplySelector selector(set, casterIndex);
    // The selector lives for this application only.
    const SClientLentHandle lent(&selector, "SSkillDamageApplySelector");
    const int32_t func = row.GetInt(SSkillTemplateCol::COMBAT_APPLYSEL_FUNC);
    if (func >= 1)
        SCallUserFunc(func, SSCRIPTOBJARG(caster, "SNpc"),
                      SSCRIPTOBJARG(&selector, "SSkillDamageApplySelector"),
                      SSCRIPTOBJARG(this, "SSkill"), extra);
    // Counted after the user function has run, since that call fills the selection. Without a
    // function each record of the set is visited at the full ratio.
    const int32_t visits = func >= 1 ? selector.GetSeledCnt() : set->GetDmgCnt();
    for (int32_t i = 0; i < visits; ++i)
    {
        const int32_t index = func >= 1 ? selector.GetSeledRecIdx(i) : i;
        // The selection gives percents, turned into thousandths here: 50 becomes 500.
        const int64_t ratio =
            func >= 1 ? int64_t(selector.GetSeledRecApplyP(i)) * PER_MILLE / PERCENT : PER_MILLE;
        SDmgPreData* record = set->GetDmgData(index);
        SNpc* target = record ? record->GetDamageNpc(1) : nullptr;
        // A target that is already dead is passed over, so its life is not changed again.
        if (!target || !record->IsValidToLauncher(casterIndex, 1) || target->IsDead())
            continue;
        // Result is scaled by the percent first and by the ratio second, truncating both times.
        // Result 333 at 50 percent gives 166, and ratio 500 makes that 83. The amount is negated
        // for ModLife, so a positive Result takes life and a negative one gives it back.
        const Wide share = Wide(ratio) * ((int64_t(percent) * record->Result) / PERCENT);
        int32_t value = Sat32(share / PER_MILLE);
        // Shares in this range would truncate to 0, so they count as one point with the sign of
        // Result. Result 50 at 1 percent gives 0 and is applied as 1; a Result of 0 changes
        // nothing.
        if (share >= -999 && share <= 999)
        {
            if (record->Result == 0)
                continue;
            value = Sign(record->Result);
        }
        // The value is at most 2147483647 in size, so its negation is defined.
        target->ModLife(value == INT32_MIN ? INT32_MAX : -value);
        if (target->GetLife() < 1)
            target->SetCombatUnitDead(1, 0);
    }
}

void SSkill::ApplyDamage(SCombatDmgHelper* set, int32_t casterIndex, int32_t, int32_t percent,
                         int32_t value, int32_t flags, int32_t frame)
{
    if (!set)
        return;
    const SSkillDDData* data = GetCtrlData();
    // With control data, the explode and break bits go out only on the first damage key frame, so
    // a skill that hits on frames 5 and 9 reports them at 5 alone. Without it they go out on each
    // call.
    const bool bitsPass = !data || int64_t(frame) == int64_t(data->StartDmgKeyFrame);
    INpcSkillUseServices& npcs = SGetNpcSkillUseServices();
    for (int32_t i = 0; i < set->GetDmgCnt(); ++i)
    {
        SDmgPreData* record = set->GetDmgData(i);
        const SNpc* target = record->GetDamageNpc(0);
        if (!target || !record->IsValidToLauncher(casterIndex, 0))
            continue;
        int32_t amount = 0;
        // With the flag set, OnDamaged is still called, with an amount of 0.
        if ((flags & FLAG_NO_AMOUNT) == 0)
        {
            // Two 32-bit factors always fit in 64 bits. Products from -99 to 99 would divide to 0
            // and become one point instead: Result 3 at 30 percent gives 90 and is sent as 1.
            const int64_t product = int64_t(percent) * record->Result;
            amount =
                product >= -99 && product <= 99 ? Sign(record->Result) : Sat32(product / PERCENT);
        }
        // The mask leaves the mini-stun bit out of what is passed on.
        const int32_t bits = bitsPass ? static_cast<int32_t>(record->Flag & HIT_BITS) : 0;
        npcs.OnDamaged(target->GetPoolIndex(), casterIndex, amount, 0, m_skillId, 0, bits, value,
                       flags, frame, 1);
    }
}
