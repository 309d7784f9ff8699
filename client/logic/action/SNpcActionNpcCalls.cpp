// The calls the NPC makes through its action part that reach the skills and
// the combat: the cast test and the cast at an NPC with the skill learnt on the
// way, the client-side cast whose results the client makes, the end of a
// special action, and the calls on the NPC's combat unit.

#include "client/logic/action/SNpcAction.h"

#include <cstdint>

#include "client/logic/action/SNpcCombatEFHelper.h"
#include "client/logic/combat/SCombatMgr.h"
#include "client/logic/combat/SCombatUnit.h"
#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/combat/SSkillMgr.h"
#include "client/logic/combat/SSkillTemplateSet.h"
#include "client/logic/config/STabConfigRow.h"
#include "client/logic/npc/SNpc.h"

static_assert(INpcAction::CAST_AIM_DIR == SSkill::MODE_DIR,
              "the NPC's cast in a direction uses the skill's aim form of a direction");

namespace
{
constexpr int32_t MODE_UNDER_CONTROL = 2;
constexpr int32_t ENDLESS_WORD = -1;
// The spread of the results the client makes for its own casts, and their count (not used).
constexpr int32_t AUTO_RESULT_SPREAD = 100;
constexpr int32_t AUTO_RESULT_COUNT = 1;

// The aim of a cast as the skill works it out (form, then two values).
struct SNpcCastAim
{
    int32_t mode = 0;
    int32_t a = 0;
    int32_t b = 0;
};

// 1 when the skill's template row exists and lets an NPC learn the skill on the spot.
bool MayLearn(int32_t skillId)
{
    const SSkillTemplateSet* skills = SGetSkillTemplateSet();
    STabConfigRow row;
    return skills && skills->FetchRow(&row, skillId) && row.GetInt(SSkillTemplateCol::SAVE) == 0;
}

// 1 while `npc` is still the NPC of `serial` (the scripts may take it away).
bool StillSame(const SNpc& npc, uint32_t serial)
{
    return npc.GetSerial() == serial && serial != 0;
}
} // namespace

void SNpcAction::EndSpecial()
{
    constexpr uint32_t BYTE = 0xFF;
    if (m_curCmd.kind != KIND_SPECIAL)
        return;
    if (m_curCmd.param4 == ENDLESS_WORD)
    {
        ForceStand();
        return;
    }
    const uint32_t p2 = static_cast<uint32_t>(m_curCmd.param2);
    Special(m_curCmd.param1, MODE_UNDER_CONTROL, 1, -1, 0, 0, static_cast<int32_t>(p2 >> 16),
            static_cast<int32_t>(p2 & BYTE), 0, ANI_NONE, 0);
}

int32_t SNpcAction::CanCast(SNpc& caster, int32_t skillId, SNpc* obj)
{
    SNpcSkillList& list = caster.GetSkillList();
    SSkill* skill = list.FindSameSubSkill(skillId);
    const bool learned = skill != nullptr;
    if (!skill)
    {
        SSkillMgr* mgr = SGetSkillMgr();
        skill = mgr ? mgr->GetDescSkill(skillId) : nullptr;
    }
    if (!skill)
        return 0;
    const uint32_t serial = caster.GetSerial();
    SNpcCastAim aim;
    if (skill->CalcCastTarget(&caster, obj, nullptr, &aim.mode, &aim.a, &aim.b, nullptr) !=
        SSkill::CAST_OK)
        return 0;
    // The own player's target may call the scripts, which can take the NPC away.
    if (!StillSame(caster, serial))
        return 0;
    const int32_t checked =
        learned ? list.CanCast(skillId, aim.mode, aim.a, aim.b, SSkill::CHECK_ALL, nullptr, nullptr)
                : skill->ChkCastCondition(caster.GetPoolIndex(), aim.mode, aim.a, aim.b,
                                          SSkill::CHECK_ALL, nullptr);
    if (checked != SSkill::CAST_OK)
        return 0;
    return IsBusy() ? 0 : 1;
}

int32_t SNpcAction::CastSkillTo(SNpc& caster, int32_t skillId, SNpc* obj)
{
    const uint32_t serial = caster.GetSerial();
    const uint32_t objSerial = obj ? obj->GetSerial() : 0;
    SNpcSkillList& list = caster.GetSkillList();
    SSkill* skill = list.FindSameSubSkill(skillId);
    if (!skill)
    {
        if (!MayLearn(skillId) || !list.AddSkill(skillId, 1))
            return 0;
        // The own player's skill event runs scripts.
        if (!StillSame(caster, serial))
            return 0;
        skill = list.FindSameSubSkill(skillId);
        if (!skill)
            return 0;
    }
    SNpcCastAim aim;
    if (skill->CalcCastTarget(&caster, obj, nullptr, &aim.mode, &aim.a, &aim.b, nullptr) !=
        SSkill::CAST_OK)
        return 0;
    // A target taken away meanwhile is not aimed at in its slot's next NPC.
    if (!StillSame(caster, serial) || (obj && obj->GetSerial() != objSerial))
        return 0;
    caster.SetCastTarget(obj ? obj->GetPoolIndex() : -1);
    return CastSkill(skillId, aim.mode, aim.a, aim.b) == 0 ? 1 : 0;
}

void SNpcAction::ClientCastSkillToNpc(SNpc& caster, SNpc* target, int32_t skill, int32_t resultKind)
{
    SSkillMgr* mgr = SGetSkillMgr();
    const SSkill* desc = target && mgr ? mgr->GetDescSkill(skill) : nullptr;
    if (!desc)
        return;
    const uint32_t serial = caster.GetSerial();
    const uint32_t targetSerial = target->GetSerial();
    if (desc->IsTargetNpcStyle())
    {
        SNpcSkillList& list = caster.GetSkillList();
        if (!list.FindSkill(skill))
            list.AddSkill(skill, 1);
        // The own player's skill event runs scripts.
        if (!StillSame(caster, serial) || target->GetSerial() != targetSerial)
            return;
        ForceStand();
        // The target goes as its pool index: the cast does not look a serial id up.
        CastSkill(skill, SSkill::MODE_NPC, target->GetPoolIndex(), 0);
    }
    else if (desc->IsDirStyle())
    {
        DoCmd(KIND_SKILL, skill, SSkill::MODE_DIR, caster.AngleTo(target->GetPosition()), 0);
    }
    else
    {
        const SLogicVectorBase at = target->GetPosition();
        DoCmd(KIND_SKILL, skill, at.x, at.y, at.z);
    }
    if (!StillSame(caster, serial) || target->GetSerial() != targetSerial)
        return;
    if (SNpcCombatEFHelper* helper = caster.GetCombatEFHelper())
        helper->ClientAutoSkillResult(resultKind, AUTO_RESULT_SPREAD, target, AUTO_RESULT_COUNT);
}

void SNpcAction::CastCallbackEF(SCombatUnit& unit, int32_t group, const char* hitEf,
                                const char* beatenEf, const char* callbackEf, int32_t frame)
{
    unit.CastCallbackEF(group, hitEf, beatenEf, callbackEf, frame);
}

void SNpcAction::CombatCastEF(SCombatUnit& unit, int32_t posKind, int32_t dirKind, int32_t dist,
                              const char* effect, int32_t dz)
{
    unit.CastEF(posKind, dirKind, dist, effect, dz);
}

void SNpcAction::OnCombatUnitDeath(SCombatUnit& unit, const SNpc& npc)
{
    if (SCombatMgr* mgr = unit.GetMgr())
        mgr->OnUnitDeath(&unit, unit.GetPreNpc() == &npc ? 1u : 0u);
}
