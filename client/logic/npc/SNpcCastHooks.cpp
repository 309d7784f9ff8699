// The NPC's casts started through the NPC: the cast tests, the cast at an NPC
// with the skill learnt on the way, the re-cast, the current cast's skill, and
// the special action turned toward another NPC. What reaches the skills goes
// through the action part and the skill list.

#include "client/logic/npc/SNpc.h"

#include <cstdint>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/npc/SNpcMotion.h"
#include "engine/base/math/SLogicMath.h"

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
    return m_action->CanCast(*this, skillId, obj);
}

int32_t SNpc::CanActSkill(int32_t skillId) const
{
    (void)skillId;
    return m_action->IsBusy() ? 0 : 1;
}

int32_t SNpc::CastSkillTo(int32_t skillId, SNpc* obj)
{
    return m_action->CastSkillTo(*this, skillId, obj);
}

void SNpc::ContiCastSkill(int32_t skillId)
{
    if (IsCasting())
        m_action->ContiCastSkill(skillId);
    else
        CastSkillTo(skillId, nullptr);
}

SSkill* SNpc::GetCurCastSkill() const
{
    const int32_t id = m_action->GetCurCastSkillID();
    return id != 0 ? m_skillList->FindSkill(id) : nullptr;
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
