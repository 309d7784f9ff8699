// The client-side casts and acts of SNpc: casts that scripts and cut-scenes
// show without the server (with the results the client makes itself), the
// cast stop, normal acts and the UI's special actions.

#include "client/logic/npc/SNpc.h"

#include <cstdint>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/combat/SSkillMgr.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/npc/SNpcCombatEFHelper.h"
#include "client/logic/services/INpcRepresentServices.h"

namespace
{
// Special actions below this id exist.
constexpr int32_t SPECIAL_ACTION_END = 140;
// What a UI special action plays with: mode 0, the NPC's own facing, no move break,
// interruptible, full speed, turning allowed, not the first play.
constexpr int32_t UI_SPECIAL_MODE = 0;
constexpr int32_t OWN_FACING = -1;
constexpr int32_t UI_SPECIAL_INTERRUPTIBLE = 1;
constexpr int32_t UI_SPECIAL_TURN = 1;
// The spread of the results the client makes for its own casts, and their count (not used).
constexpr int32_t AUTO_RESULT_SPREAD = 100;
constexpr int32_t AUTO_RESULT_COUNT = 1;
} // namespace

void SNpc::ClientCastSkill(int32_t skill, int32_t ignored)
{
    (void)ignored;
    GetAction().DoCmd(SNpcAction::KIND_SKILL, skill, SSkill::MODE_DIR, GetDirection(), 0);
}

void SNpc::ClientCastSkillToNpc(SNpc* target, int32_t skill, int32_t resultKind)
{
    SSkillMgr* mgr = SGetSkillMgr();
    const SSkill* desc = target && mgr ? mgr->GetDescSkill(skill) : nullptr;
    if (!desc)
        return;
    const uint32_t serial = m_serial;
    const uint32_t targetSerial = target->GetSerial();
    if (desc->IsTargetNpcStyle())
    {
        if (!GetSkillList().FindSkill(skill))
            GetSkillList().AddSkill(skill, 1);
        // The own player's skill event runs scripts.
        if (m_serial != serial || serial == 0 || target->GetSerial() != targetSerial)
            return;
        GetAction().ForceStand();
        // The target goes as its pool index: the cast does not look a serial id up.
        GetAction().CastSkill(skill, SSkill::MODE_NPC, target->GetPoolIndex(), 0);
    }
    else if (desc->IsDirStyle())
    {
        GetAction().DoCmd(SNpcAction::KIND_SKILL, skill, SSkill::MODE_DIR,
                          AngleTo(target->GetPosition()), 0);
    }
    else
    {
        const SLogicVectorBase at = target->GetPosition();
        GetAction().DoCmd(SNpcAction::KIND_SKILL, skill, at.x, at.y, at.z);
    }
    if (m_serial != serial || serial == 0 || target->GetSerial() != targetSerial)
        return;
    if (SNpcCombatEFHelper* helper = GetCombatEFHelper())
        helper->ClientAutoSkillResult(resultKind, AUTO_RESULT_SPREAD, target, AUTO_RESULT_COUNT);
}

void SNpc::ClientCastSkillToMovieRole(const char* roleName, int32_t skill, int32_t resultKind)
{
    if (!roleName)
        return;
    if (SNpc* role = SGetMovieSceneServices().FindNpcRole(roleName))
        ClientCastSkillToNpc(role, skill, resultKind);
}

int32_t SNpc::CastSkillNow(int32_t skill, int32_t a, int32_t b, int32_t c)
{
    return GetAction().CastSkill(skill, a, b, c);
}

void SNpc::StopAction()
{
    GetAction().CancelCast(0);
}

void SNpc::ClientNormalAct(const char* actName, int32_t a, int32_t b, int32_t c, int32_t seek)
{
    const uint32_t serial = m_serial;
    GetAction().NormalAct(actName, a, b, c);
    if (seek != 0 && m_serial == serial && serial != 0)
        SGetNpcRepresentServices().Seek(m_poolIndex, seek);
}

void SNpc::UIStartSpecial(int32_t act, int32_t a, int32_t b, int32_t c)
{
    constexpr int32_t SPEED_NORMAL = 100;
    // Negative ids from scripts would index the animation tables as well.
    if (act < 0 || act >= SPECIAL_ACTION_END)
        return;
    GetAction().Special(act, UI_SPECIAL_MODE, a, OWN_FACING, 0, UI_SPECIAL_INTERRUPTIBLE,
                        SPEED_NORMAL, UI_SPECIAL_TURN, 0, b, c);
}
