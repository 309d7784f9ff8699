// The NPC's casts started through the NPC: the cast tests, the cast at an NPC
// with the skill learnt on the way, the re-cast, the current cast's skill, and
// the special action turned toward another NPC.

#include "client/logic/npc/SNpc.h"

#include <cstdint>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/combat/SSkillMgr.h"
#include "client/logic/combat/SSkillTemplateSet.h"
#include "client/logic/config/STabConfigRow.h"
#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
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
} // namespace

int32_t SNpc::AngleTo(const SLogicVectorBase& point) const
{
    const SLogicMath* math = SGetMathUtil();
    if (!math)
        return GetDirection();
    return math->RotByZAxis(SNpcMotion::Saturate(int64_t{point.x} - m_pos.x),
                            SNpcMotion::Saturate(int64_t{point.y} - m_pos.y));
}

int32_t SNpc::CanCast(int32_t skillId, SNpc* obj)
{
    SSkill* skill = GetSkillList().FindSameSubSkill(skillId);
    const bool learned = skill != nullptr;
    if (!skill)
    {
        SSkillMgr* mgr = SGetSkillMgr();
        skill = mgr ? mgr->GetDescSkill(skillId) : nullptr;
    }
    if (!skill)
        return 0;
    const uint32_t serial = m_serial;
    SNpcCastAim aim;
    if (skill->CalcCastTarget(this, obj, nullptr, &aim.mode, &aim.a, &aim.b, nullptr) !=
        SSkill::CAST_OK)
        return 0;
    // The own player's target may call the scripts, which can take the NPC away.
    if (m_serial != serial || serial == 0)
        return 0;
    const int32_t checked = learned ? GetSkillList().CanCast(skillId, aim.mode, aim.a, aim.b,
                                                             SSkill::CHECK_ALL, nullptr, nullptr)
                                    : skill->ChkCastCondition(m_poolIndex, aim.mode, aim.a, aim.b,
                                                              SSkill::CHECK_ALL, nullptr);
    if (checked != SSkill::CAST_OK)
        return 0;
    return GetAction().IsBusy() ? 0 : 1;
}

int32_t SNpc::CanActSkill(int32_t skillId) const
{
    (void)skillId;
    return GetAction().IsBusy() ? 0 : 1;
}

int32_t SNpc::CastSkillTo(int32_t skillId, SNpc* obj)
{
    const uint32_t serial = m_serial;
    const uint32_t objSerial = obj ? obj->GetSerial() : 0;
    SSkill* skill = GetSkillList().FindSameSubSkill(skillId);
    if (!skill)
    {
        if (!MayLearn(skillId) || !GetSkillList().AddSkill(skillId, 1))
            return 0;
        // The own player's skill event runs scripts.
        if (m_serial != serial || serial == 0)
            return 0;
        skill = GetSkillList().FindSameSubSkill(skillId);
        if (!skill)
            return 0;
    }
    SNpcCastAim aim;
    if (skill->CalcCastTarget(this, obj, nullptr, &aim.mode, &aim.a, &aim.b, nullptr) !=
        SSkill::CAST_OK)
        return 0;
    // A target taken away meanwhile is not aimed at in its slot's next NPC.
    if (m_serial != serial || serial == 0 || (obj && obj->GetSerial() != objSerial))
        return 0;
    SetCastTarget(obj ? obj->GetPoolIndex() : -1);
    return GetAction().CastSkill(skillId, aim.mode, aim.a, aim.b) == 0 ? 1 : 0;
}

void SNpc::ContiCastSkill(int32_t skillId)
{
    if (IsCasting())
        GetAction().ContiCastSkill(skillId);
    else
        CastSkillTo(skillId, nullptr);
}

SSkill* SNpc::GetCurCastSkill() const
{
    const int32_t id = GetAction().GetCurCastSkillID();
    return id != 0 ? GetSkillList().FindSkill(id) : nullptr;
}

void SNpc::StartSpecialToNpc(SNpc* obj, int32_t actionId, int32_t mode, int32_t count,
                             int32_t moveBreak, int32_t interruptValue, int32_t turnFlag,
                             int32_t firstPlay, int32_t standFirst)
{
    if (!obj)
        return;
    StartSpecial(actionId, mode, count, AngleTo(obj->GetPosition()), moveBreak, interruptValue,
                 turnFlag, firstPlay, standFirst);
}
