// The client-side casts and acts of SNpc: casts that scripts and cut-scenes
// show without the server (with the results the client makes itself), the
// cast stop, normal acts and the UI's special actions.

#include "client/logic/npc/SNpc.h"

#include <cstdint>

#include "client/logic/movie/IMovieSceneServices.h"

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
} // namespace

void SNpc::ClientCastSkill(int32_t skill, int32_t ignored)
{
    (void)ignored;
    m_action->DoCmd(INpcAction::KIND_SKILL, skill, INpcAction::CAST_AIM_DIR, GetDirection(), 0);
}

void SNpc::ClientCastSkillToNpc(SNpc* target, int32_t skill, int32_t resultKind)
{
    m_action->ClientCastSkillToNpc(*this, target, skill, resultKind);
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
    return m_action->CastSkill(skill, a, b, c);
}

void SNpc::StopAction()
{
    m_action->CancelCast(0);
}

void SNpc::ClientNormalAct(const char* actName, int32_t a, int32_t b, int32_t c, int32_t seek)
{
    const uint32_t serial = m_serial;
    m_action->NormalAct(actName, a, b, c);
    if (seek != 0 && m_serial == serial && serial != 0)
        m_represent.Seek(seek);
}

void SNpc::UIStartSpecial(int32_t act, int32_t a, int32_t b, int32_t c)
{
    constexpr int32_t SPEED_NORMAL = 100;
    // Negative ids from scripts would index the animation tables as well.
    if (act < 0 || act >= SPECIAL_ACTION_END)
        return;
    m_action->Special(act, UI_SPECIAL_MODE, a, OWN_FACING, 0, UI_SPECIAL_INTERRUPTIBLE,
                      SPEED_NORMAL, UI_SPECIAL_TURN, 0, b, c);
}
