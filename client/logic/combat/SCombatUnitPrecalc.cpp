// The combat unit's targets, the pre-calculation of its action and the
// application of its pre-calculated damage.

#include "client/logic/combat/SCombatUnit.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "client/logic/combat/SCombatMgr.h"
#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/combat/SSkillDDData.h"
#include "client/logic/combat/SSkillTemplateSet.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicVector.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/INpcSkillUseServices.h"
#include "engine/base/math/SLogicDistance.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/script/IScriptEnv.h"

namespace
{
// Attack types cast where the unit stands (bits 1, 4 and 16).
constexpr int32_t IN_PLACE_TYPES = 0x15;
// Special flag: a skill cast in place turns towards its targets.
constexpr int32_t SPECIAL_FACE_TARGETS = 0x80;
// Control-data flag: the skill needs no run-up frames.
constexpr uint32_t CTRL_NO_RUN_UP = 0x2;
// Closer than this the unit keeps its facing.
constexpr int64_t FACE_MIN_DIST = 64;
// Tested with `<` on a whole distance, so a run-up keeps the NPC's facing up to 64; FACE_MIN_DIST
// is tested with `<=` on squares instead.
constexpr int64_t RUN_UP_MIN_DIST = 65;
// The combat's run-speed percentages of the figure row.
constexpr int32_t RUN_SPEED_ATTR = 13;

// Clamps rather than wraps, so an oversized frame count or distance ends at the 32-bit limit and
// keeps its sign.
int32_t Sat32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Keeps the low 32 bits: INT32_MAX + 1 becomes INT32_MIN. The sum is made in 64 bits by the
// caller, so no signed overflow occurs.
int32_t Wrap32(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// The difference of two 32-bit coordinates may need 33 bits, hence the 64-bit parameters and the
// clamping. Without the math helper the direction is 0.
int32_t Rot(int64_t dx, int64_t dy)
{
    const SLogicMath* math = SGetMathUtil();
    return math ? math->RotByZAxis(Sat32(dx), Sat32(dy)) : 0;
}

// Without the math helper the distance is 0, which CalcRunUpFrames treats as standing on the
// targets.
int64_t Dist(int64_t dx, int64_t dy)
{
    const SLogicMath* math = SGetMathUtil();
    return math ? math->SqrtWide(SLogicSquaredLength(dx, dy, 0)) : 0;
}

// The integer mean of the target units' formation places; `fallback` without targets.
SLogicVectorBase TargetsCentre(const SCombatDmgHelper& set, const SLogicVectorBase& fallback)
{
    int64_t x = 0;
    int64_t y = 0;
    int64_t z = 0;
    int64_t n = 0;
    for (int32_t i = 0; i < set.GetDmgCnt(); ++i)
    {
        const SCombatUnit* unit = set.GetDmgData(i)->DamageUnit;
        // Records without a unit are left out of both the sums and the count, so they do not pull
        // the centre towards the origin.
        if (!unit)
            continue;
        x += unit->GetOrgPos().x;
        y += unit->GetOrgPos().y;
        z += unit->GetOrgPos().z;
        ++n;
    }
    if (n == 0)
        return fallback;
    // Division truncates towards zero: x values -3 and 0 give -1.
    return SLogicVectorBase{static_cast<int32_t>(x / n), static_cast<int32_t>(y / n),
                            static_cast<int32_t>(z / n)};
}

// The largest radius of the target units, 0 without targets.
int32_t TargetsReach(const SCombatDmgHelper& set)
{
    // GetR reads the current NPC's radius, also while the action is worked out on the
    // pre-calculation NPC; a unit without a current NPC counts as 0.
    int32_t reach = 0;
    for (int32_t i = 0; i < set.GetDmgCnt(); ++i)
    {
        const SCombatUnit* unit = set.GetDmgData(i)->DamageUnit;
        if (unit)
            reach = std::max(reach, unit->GetR());
    }
    return reach;
}

// The combat run speed of the NPC's figure: column `column`, when above 0, sets the run speed's
// append member to the value - 100.
void AdjustRunSpeed(SNpc* npc, int32_t column)
{
    // A column value of 130 stores 30 and 100 stores 0. Without a valid row or a value above 0 the
    // member stays as it was, so an adjustment made earlier remains in force.
    SNpcFigureRow row;
    row.Fetch(npc->GetResId());
    if (!row.IsValid())
        return;
    const int32_t value = row.GetInt(column);
    if (value > 0)
        npc->SetCompoundAttr(RUN_SPEED_ATTR, SCompoundVar::compound_append_idx, value - 100);
}

// The callers divide a distance by this result to get a number of frames, so they must deal with 0
// first.
int32_t RunDist(const SNpc* npc, int32_t dir)
{
    return SGetNpcSkillUseServices().GetRunDistDir(npc->GetPoolIndex(), dir, 0, 0);
}

// `aimOther`: the skill hits the other side (a damaging skill), else the own side.
int32_t AimedSide(SSkill* skill, int32_t ownSide)
{
    const int32_t k = skill->GetTemplateInt(SSkillTemplateCol::BASICTYPE) != 0 ? 1 : 0;
    const bool other = skill->GetDamagePercent() >= 0 && skill->GetDamageVal(k) == 0;
    // Sides are 1 and 2: the other side of 1 is 2, and the other side of anything else is 1.
    return other ? (ownSide == 1 ? 2 : 1) : ownSide;
}

// Global `from` copied to global `to` (nil when `from` is nil).
void CopyGlobal(IScriptEnv* env, const char* from, const char* to)
{
    const int32_t top = env->GetTop();
    const char* const path[] = {from, nullptr};
    env->PushFieldPath(path); // value
    // Nothing is written when the lookup pushed no value; `to` then keeps what it held.
    if (env->GetTop() > top)
        env->SetGlobalByPath(to);
    // Resetting to the saved height balances the stack on either path, so callers can rely on
    // their own stack indices.
    env->SetTop(top); //
}

void SetGlobalNil(IScriptEnv* env, const char* name)
{
    const int32_t top = env->GetTop();
    if (env->PushNil()) // nil
        env->SetGlobalByPath(name);
    env->SetTop(top); //
}

void SetGlobalNpc(IScriptEnv* env, const char* name, SNpc* npc)
{
    const int32_t top = env->GetTop();
    if (env->PushObject(SSCRIPTOBJARG(npc, "SNpc"))) // npc
        env->SetGlobalByPath(name);
    env->SetTop(top); //
}
} // namespace

// Keeps the result from going negative: 10000 gives 42768 and 40000 gives 7232.
int32_t SCombatUnit::FlipDir(int32_t dir)
{
    constexpr int32_t HALF_TURN = 32768;
    return dir <= HALF_TURN ? dir + HALF_TURN : dir - HALF_TURN;
}

int32_t SCombatUnit::IsActTargeting(const SCombatUnit* unit) const
{
    return unit ? m_dmgHelper.HasTarget(unit->GetUnitId()) : 0;
}

// Walks the other unit's records and looks each target up here by unit id. One shared target is
// enough, and records without a unit are skipped.
int32_t SCombatUnit::IsActSameTargeting(const SCombatUnit* unit) const
{
    if (!unit)
        return 0;
    const SCombatDmgHelper& other = unit->m_dmgHelper;
    for (int32_t i = 0; i < other.GetDmgCnt(); ++i)
    {
        const SCombatUnit* target = other.GetDmgData(i)->DamageUnit;
        if (target && m_dmgHelper.HasTarget(target->GetUnitId()))
            return 1;
    }
    return 0;
}

// Clears `set` first, so a failed selection leaves no targets of an earlier action. The skill's
// own function has priority; the side search runs only when it chose nobody, and takes at most one
// unit, in the manager's order.
int32_t SCombatUnit::SelectTargets(SSkill* skill, SCombatDmgHelper* set, bool byPre)
{
    set->Clear();
    skill->SelTargetByUserFunc(set, this);
    if (set->GetDmgCnt() == 0 && m_mgr)
    {
        const int32_t side = AimedSide(skill, m_side);
        for (SCombatUnit* unit : m_mgr->GetSideUnits(side))
        {
            // Both checks also return 1 for a missing NPC, so a unit without the NPC in question
            // is passed over like a dead one.
            if (unit && (byPre ? unit->IsPreDead() : unit->IsCurDead()) == 0)
            {
                set->SelTarget(unit, this);
                break;
            }
        }
    }
    if (set->GetDmgCnt() == 0)
        return 0;
    // Must follow the selection, since it works on the records just made; CastEF later reads the
    // centre from this set.
    set->PreCalc();
    return 1;
}

// The order matters: the run speed is set before any run distance is measured, and the targets are
// chosen before the frames, which depend on their places and radii. When only the frame step
// fails, the pre state is cleared but the damage set keeps its targets.
int32_t SCombatUnit::PrecalcActSkill(SSkill* skill)
{
    m_preState.Clear();
    SNpc* pre = GetPreNpc();
    const SSkillDDData* data = skill ? skill->GetCtrlData() : nullptr;
    if (!pre || !data)
        return 0;
    m_preState.SkillId = static_cast<uint32_t>(skill->GetSkillId());
    // The formation direction is the default; the frame calculation replaces it when the unit
    // turns towards its targets.
    m_preState.ActDir = m_orgDir;
    AdjustRunSpeed(pre, SNpcFigureCol::NPC_FIGURE_COMBATFORWARD_RUN_P);
    if (!SelectTargets(skill, &m_dmgHelper, true) || !CalcActFrames(skill, *data, pre))
    {
        m_preState.Clear();
        return 0;
    }
    return 1;
}

// A missing NPC or skill returns before the pre state is cleared, so the old pre state survives
// that failure, unlike a failure in the overload.
int32_t SCombatUnit::PrecalcActSkill()
{
    SNpc* pre = GetPreNpc();
    if (!pre)
        return 0;
    SNpcSkillList& list = pre->GetSkillList();
    const int32_t id = m_strategy != 0 ? static_cast<int32_t>(m_strategy) : list.GetNormSkillId();
    SSkill* skill = list.FindSkill(id);
    return skill ? PrecalcActSkill(skill) : 0;
}

// Works on the current NPC, so a turn or a changed run speed lands on the visible NPC. The pre
// state is not cleared first: after a failed run-up it holds the new direction beside older
// frames.
int32_t SCombatUnit::CalcFrameByActSkill(int32_t skillId)
{
    SNpc* current = GetCurNpc();
    SSkill* skill = current ? current->GetSkillList().FindSkill(skillId) : nullptr;
    const SSkillDDData* data = skill ? skill->GetCtrlData() : nullptr;
    if (!data)
        return 0;
    AdjustRunSpeed(current, SNpcFigureCol::NPC_FIGURE_COMBATFORWARD_RUN_P);
    m_preState.ActDir = m_orgDir;
    return CalcActFrames(skill, *data, current);
}

int32_t SCombatUnit::SelTargetByActSkill(int32_t skillId)
{
    SNpc* current = GetCurNpc();
    SSkill* skill = current ? current->GetSkillList().FindSkill(skillId) : nullptr;
    if (!skill || !skill->GetCtrlData())
        return 0;
    AdjustRunSpeed(current, SNpcFigureCol::NPC_FIGURE_COMBATFORWARD_RUN_P);
    // Although the skill comes from the current NPC, the fallback search judges life by the
    // pre-calculation NPCs.
    return SelectTargets(skill, &m_dmgHelper, true);
}

int32_t SCombatUnit::CalcActFrames(SSkill* skill, const SSkillDDData& data, SNpc* npc)
{
    // One matching bit is enough: type 4 is cast in place, type 2 takes the run-up.
    if ((skill->GetAttackType() & IN_PLACE_TYPES) != 0)
    {
        CalcInPlaceFrames(skill, data, npc);
        return 1;
    }
    return CalcRunUpFrames(data, npc);
}

void SCombatUnit::CalcInPlaceFrames(SSkill* skill, const SSkillDDData& data, SNpc* npc)
{
    const int32_t done = static_cast<int32_t>(data.DoneFrame);
    const int32_t total = static_cast<int32_t>(data.TotalFrames);
    m_preState.TriggerPos = m_orgPos;
    m_preState.PreRunFrame = 0;
    m_preState.CastSkillFrame = 0;
    m_preState.MoveBackFrame = done;
    // The end must not come before the move-back frame: DoneFrame 30 with TotalFrames 20 ends at
    // 31, with TotalFrames 50 at 50.
    m_preState.ActEndFrame = data.TotalFrames < data.DoneFrame ? Wrap32(int64_t(done) + 1) : total;
    if (m_dmgHelper.GetDmgCnt() == 0 || (skill->GetSpecialFlag() & SPECIAL_FACE_TARGETS) == 0)
        return;
    const SLogicVectorBase centre = TargetsCentre(m_dmgHelper, m_orgPos);
    const SLogicVectorBase& pos = npc->GetPosition();
    const int64_t dx = int64_t(centre.x) - pos.x;
    const int64_t dy = int64_t(centre.y) - pos.y;
    // Comparing squares (64 * 64 = 4096) saves the root. The offset runs from the NPC's actual
    // position to the centre of the targets' formation places.
    if (SLogicSquaredLength(dx, dy, 0) <= static_cast<uint64_t>(FACE_MIN_DIST * FACE_MIN_DIST))
        return;
    m_preState.ActDir = Rot(dx, dy);
    SGetNpcServices().Turn(npc->GetPoolIndex(), m_preState.ActDir, 1, 1, 1, 0);
}

// Example: distance 1000, target radius 50, skill reach 200 and 20 per frame leave 750 to run, so
// 37 frames. With DoneFrame 30 and TotalFrames 45 the cast is at 37, the move back at 67 and the
// target end at 82; returning at 25 per frame takes 30 frames, so the action ends at 97.
int32_t SCombatUnit::CalcRunUpFrames(const SSkillDDData& data, SNpc* npc)
{
    constexpr int64_t SCALE_UNIT = 1000;
    const SLogicVectorBase centre = TargetsCentre(m_dmgHelper, m_orgPos);
    const int64_t reach = TargetsReach(m_dmgHelper);
    const int64_t dx = int64_t(centre.x) - m_orgPos.x;
    const int64_t dy = int64_t(centre.y) - m_orgPos.y;
    const int64_t d = Dist(dx, dy);
    if (d < RUN_UP_MIN_DIST)
    {
        // Almost on top of the centre the offset gives no useful direction, so the NPC's own is
        // kept.
        m_preState.ActDir = npc->GetDirection();
    }
    else
    {
        m_preState.ActDir = Rot(dx, dy);
        SGetNpcServices().Turn(npc->GetPoolIndex(), m_preState.ActDir, 1, 1, 1, 0);
    }
    const int32_t dir = m_preState.ActDir;
    // The scale is in thousandths: radius 200 at scale 1500 reaches 300.
    const int64_t skillReach = int64_t(data.Radius) * npc->GetScaleP() / SCALE_UNIT;
    int64_t run = 0;
    SLogicVector trigger(m_orgPos);
    if (skillReach < d - reach)
    {
        const int32_t step = RunDist(npc, dir);
        // Fails the calculation and also guards the division below. The NPC has already been
        // turned by then.
        if (step == 0)
            return 0;
        trigger.ExtendByAngle(dir, Sat32(d - reach - skillReach));
        trigger.z = m_orgPos.z;
        run = (d - reach - skillReach) / step;
    }
    m_preState.TriggerPos = trigger;
    // The flag drops only the frames of the run; the trigger point stays ahead and the way back is
    // still counted.
    const int64_t t = (data.Flags & CTRL_NO_RUN_UP) != 0 ? 0 : run;
    const int64_t done = data.DoneFrame;
    const int64_t total = data.TotalFrames;
    const int64_t moveBack = t + done;
    m_preState.PreRunFrame = Sat32(t);
    m_preState.MoveBackFrame = Sat32(moveBack);
    m_preState.CastSkillFrame = t < 0 ? 1 : Sat32(t);
    const int64_t back = Dist(int64_t(trigger.x) - m_orgPos.x, int64_t(trigger.y) - m_orgPos.y);
    // Must come before the backward distance is measured. The NPC keeps this speed afterwards,
    // which is why each entry point sets the forward one again.
    AdjustRunSpeed(npc, SNpcFigureCol::NPC_FIGURE_COMBATBACKWARD_RUN_P);
    int64_t stepBack = RunDist(npc, FlipDir(dir));
    // Unlike the run-up, a zero step back does not fail; the way back is counted at 1 per frame.
    if (stepBack == 0)
        stepBack = 1;
    m_preState.TargetEndFrame = total < done ? Sat32(moveBack) : Sat32(t + total);
    int64_t end = t + std::max<int64_t>(1, back / stepBack) + done;
    if (end < moveBack)
        end = moveBack + 1;
    m_preState.ActEndFrame = Sat32(end);
    return 1;
}

// Takes the skill id from the current state, not the pre state, so the action must already be in
// the current state and its targets in the damage set.
int32_t SCombatUnit::PrecalcDamage()
{
    SNpc* pre = GetPreNpc();
    SSkill* skill =
        pre ? pre->GetSkillList().FindSkill(static_cast<int32_t>(m_curState.SkillId)) : nullptr;
    if (!skill || !skill->GetCtrlData())
        return 0;
    skill->CalcDamageAll(&m_dmgHelper, pre->GetPoolIndex());
    return 1;
}

int32_t SCombatUnit::ApplyPrecalcDmg()
{
    return RunDmgKeyFrames(INT64_MIN, INT64_MAX, true);
}

// `frame` itself belongs to both ranges, so calling once for each side of the same frame runs its
// scripts twice.
int32_t SCombatUnit::ApplyPrecalcDmgByFrame(int32_t frame, int32_t after)
{
    return after != 0 ? RunDmgKeyFrames(frame, INT64_MAX, false)
                      : RunDmgKeyFrames(INT64_MIN, frame, false);
}

int32_t SCombatUnit::RunDmgKeyFrames(int64_t first, int64_t last, bool keepRole)
{
    SNpc* pre = GetPreNpc();
    SSkill* skill =
        pre ? pre->GetSkillList().FindSkill(static_cast<int32_t>(m_curState.SkillId)) : nullptr;
    const SSkillDDData* data = skill ? skill->GetCtrlData() : nullptr;
    if (!data)
        return 0;
    // The texts are taken first: a script may reload the tables that hold the control data.
    std::vector<std::string> texts;
    for (const auto& entry : data->AtkerKeyFrames)
    {
        const int64_t frame = entry.first;
        if ((entry.second.Flag & SSkillDDTransKeyFrame::FLAG_DAMAGE) != 0 && frame >= first &&
            frame <= last)
            texts.push_back(entry.second.Script);
    }
    IScriptEnv* env = SGetClientScriptEnv();
    // The result tells that the skill data was found, not that a script ran.
    if (!env)
        return 1;
    for (const std::string& text : texts)
    {
        // A script may take the NPC away: it is looked up again for every frame.
        SNpc* role = GetPreNpc();
        const int32_t top = env->GetTop();
        env->SetGlobalModiMode(1);
        // The real G_SD has to be saved before G_PreSD takes its place; the text then works on the
        // pre-calculated data under the usual name.
        CopyGlobal(env, "G_SD", "G_CacheSD");
        CopyGlobal(env, "G_PreSD", "G_SD");
        if (!keepRole)
            SetGlobalNpc(env, "pRole", role);
        env->SetGlobalModiMode(0);
        // The old pRole stays on the stack while the text runs.
        int32_t kept = 0;
        if (keepRole)
        {
            const char* const path[] = {"pRole", nullptr};
            env->PushFieldPath(path); // old
            // Holds the stack index of the old value; 0 means nothing was pushed and there is
            // nothing to put back.
            kept = env->GetTop() > top ? env->GetTop() : 0;
            SetGlobalNpc(env, "pRole", role);
        }
        if (!text.empty())
            env->DoString(text.c_str());
        if (kept != 0)
        {
            // Pushes a copy to the top, since the text may have left values above the saved one.
            env->PushValue(kept); // ... old
            env->SetGlobalByPath("pRole");
        }
        env->SetTop(top); //
        env->SetGlobalModiMode(1);
        if (!keepRole)
            SetGlobalNil(env, "pRole");
        // Puts the real data back before the next frame, so a new value the text assigned to G_SD
        // itself is dropped.
        CopyGlobal(env, "G_CacheSD", "G_SD");
        SetGlobalNil(env, "G_CacheSD");
        env->SetGlobalModiMode(0);
    }
    return 1;
}

void SCombatUnit::CastEF(int32_t where, int32_t dirMode, int32_t dist, const char* name,
                         int32_t zOffset)
{
    const SNpc* npc = GetCurNpc();
    if (!npc || !name)
        return;
    const SLogicVectorBase& pos = npc->GetPosition();
    // This is the centre stored in the damage set, so it reflects the last selection, not where
    // the targets stand now.
    const SLogicVectorBase& centre = m_dmgHelper.GetUnitsCenterRef();
    int32_t dir = npc->GetDirection();
    if (dirMode == 2)
        dir = Rot(int64_t(centre.x) - pos.x, int64_t(centre.y) - pos.y);
    else if (dirMode == 1)
        dir = FlipDir(dir);
    SLogicVector at(-1, -1, -1);
    if (where == 1)
        at = SLogicVector(centre);
    else if (where == 0)
        at = SLogicVector(pos);
    if (dist != 0)
        at.ExtendByAngle(dir, dist);
    // The height offset is added for every `where`, so the (-1, -1, -1) position stays intact only
    // with `dist` and `zOffset` both 0.
    SGetRepresentUnitServices().PlayOneTimeEffect(name, at.x, at.y, Wrap32(int64_t(at.z) + zOffset),
                                                  dir, 0, 0, nullptr);
}
