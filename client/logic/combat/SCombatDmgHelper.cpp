/*
 * Keeps the damage records of a combat unit, each pairing a damaged unit with its launcher; the
 * first m_count entries are in use. SelTarget and SelAll append records, CopyDmgData replaces
 * them, and the queries scan the used part. PreCalc stores the average position of the damaged
 * units; appending does not refresh it, so it has to run again after a selection. The units are
 * borrowed, so ForgetUnit has to run before a listed unit is freed.
 */
#include "client/logic/combat/SCombatDmgHelper.h"

#include "client/logic/combat/SCombatMgr.h"
#include "client/logic/combat/SCombatUnit.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/npc/SNpc.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SToluaSupport.h"

namespace
{
// The visibility vote of units shown and hidden by the scripts, and its fade.
constexpr int32_t VOTE_UNITS = 6;
} // namespace

SCombatDmgHelper::~SCombatDmgHelper()
{
    // The set lives in its unit, which its manager's pool frees and makes again at the same
    // address: a script that kept unit:GetDamageHelper(), one of its records or its centre must
    // reach neither the freed set nor the next unit's.
    IScriptEnv* env = SGetClientScriptEnv();
    lua_State* L = env ? env->GetLuaState() : nullptr;
    if (!L)
        return;
    SToluaForgetObject(L, this, "SCombatDmgHelper");
    // Covers the whole array, not just the first m_count entries, since a script may still hold a
    // record from a longer, earlier list.
    for (const SDmgPreData& record : m_records)
        SToluaForgetObject(L, &record, "SDmgPreData");
    SToluaForgetObject(L, &m_unitsCenter, "SLogicVector");
}

void SCombatDmgHelper::Clear()
{
    for (SDmgPreData& record : m_records)
        record.Clear();
    m_count = 0;
    m_unitsCenter = SLogicVector();
    m_deadedRef = 0;
}

void SCombatDmgHelper::PreCalc()
{
    // The sums are 64-bit because two coordinates of 2000000000 already exceed int32_t, while
    // their average fits again.
    int64_t sum[3] = {0, 0, 0};
    int64_t n = 0;
    for (int32_t i = 0; i < m_count; ++i)
    {
        const SCombatUnit* unit = m_records[i].DamageUnit;
        // A forgotten unit counts neither in the sum nor in the divisor.
        if (!unit)
            continue;
        const SLogicVector& pos = unit->GetOrgPos();
        sum[0] += pos.x;
        sum[1] += pos.y;
        sum[2] += pos.z;
        ++n;
    }
    if (n == 0)
    {
        m_unitsCenter = SLogicVector();
        return;
    }
    // Integer division drops the fraction: x values 10, 20 and 25 sum to 55 and give 18.
    m_unitsCenter = SLogicVector(static_cast<int32_t>(sum[0] / n), static_cast<int32_t>(sum[1] / n),
                                 static_cast<int32_t>(sum[2] / n));
}

SDmgPreData* SCombatDmgHelper::GetDmgData(int32_t i)
{
    return i >= 0 && i < m_count ? &m_records[i] : nullptr;
}

const SDmgPreData* SCombatDmgHelper::GetDmgData(int32_t i) const
{
    return i >= 0 && i < m_count ? &m_records[i] : nullptr;
}

SDmgPreData* SCombatDmgHelper::FindDmgData(int32_t unitId)
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        // A unit selected twice has two records; the lower index is returned.
        if (m_records[i].DamageUnit && m_records[i].DamageUnit->GetUnitId() == unitId)
            return &m_records[i];
    }
    return nullptr;
}

void SCombatDmgHelper::ForgetUnit(const SCombatUnit* unit)
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        // The record keeps its place with a null pointer, so the indexes of the others do not
        // shift. Both pointers are tested because one unit can be target and launcher of the same
        // record.
        if (m_records[i].DamageUnit == unit)
            m_records[i].DamageUnit = nullptr;
        if (m_records[i].LauncherUnit == unit)
            m_records[i].LauncherUnit = nullptr;
    }
}

int32_t SCombatDmgHelper::HasTarget(int32_t unitId) const
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        if (m_records[i].DamageUnit && m_records[i].DamageUnit->GetUnitId() == unitId)
            return 1;
    }
    return 0;
}

int32_t SCombatDmgHelper::ChkUnitDead(int32_t pre) const
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        const SCombatUnit* unit = m_records[i].DamageUnit;
        // A forgotten unit makes the answer 0, whereas an empty list gives 1.
        if (!unit)
            return 0;
        if ((pre != 0 ? unit->IsPreDead() : unit->IsCurDead()) == 0)
            return 0;
    }
    return 1;
}

void SCombatDmgHelper::CopyDmgData(const SCombatDmgHelper* other)
{
    if (!other || other == this)
        return;
    // This also resets m_deadedRef, which is not copied from the other set.
    Clear();
    for (int32_t i = 0; i < other->m_count; ++i)
    {
        const SDmgPreData& record = other->m_records[i];
        // Records that lost a unit are left behind, so an index here may differ from the one in
        // the other set.
        if (record.DamageUnit && record.LauncherUnit && m_count < MAX_RECORDS)
            m_records[m_count++] = record;
    }
    PreCalc();
}

void SCombatDmgHelper::SelTarget(SCombatUnit* target, SCombatUnit* launcher)
{
    // A full list drops the target without notice; a target already listed is added again.
    if (!target || !launcher || m_count >= MAX_RECORDS)
        return;
    m_records[m_count++].Reset(target, launcher);
}

void SCombatDmgHelper::SelAll(int32_t other, SCombatUnit* launcher)
{
    const SCombatMgr* mgr = launcher ? launcher->GetMgr() : nullptr;
    if (!mgr)
        return;
    const int32_t own = launcher->GetSide();
    // With other = 0 the launcher's own side is taken; otherwise side 1 selects 2, and any other
    // side selects 1.
    const int32_t side = other == 0 ? own : (own == 1 ? 2 : 1);
    for (SCombatUnit* unit : mgr->GetSideUnits(side))
    {
        if (unit && !unit->IsPreDead())
            SelTarget(unit, launcher);
    }
}

void SCombatDmgHelper::ModDeadedRef(int32_t delta)
{
    // Added as unsigned so that an overflow wraps instead of being undefined.
    m_deadedRef =
        static_cast<int32_t>(static_cast<uint32_t>(m_deadedRef) + static_cast<uint32_t>(delta));
}

int32_t SCombatDmgHelper::IsAllFlagged(uint32_t bit) const
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        // If `bit` holds several bits, one match is enough: Flag 2 passes for 6. An empty list
        // gives 1.
        if ((m_records[i].Flag & bit) == 0)
            return 0;
    }
    return 1;
}

void SCombatDmgHelper::SetUnitVisible(int32_t show, int32_t)
{
    constexpr int32_t FADE_MS = 1250;
    for (int32_t i = 0; i < m_count; ++i)
    {
        const SCombatUnit* unit = m_records[i].DamageUnit;
        // Records without a unit, or whose unit has no NPC at present, are skipped.
        if (SNpc* npc = unit ? unit->GetCurNpc() : nullptr)
            npc->GetRepresent().SetVisible(VOTE_UNITS, show, 0, FADE_MS);
    }
}
