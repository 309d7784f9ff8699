// The action component's death and revive: the death word with its hold, fall value and phases, the
// death cut-scene and animations, and the revive animation and effect.

#include "client/logic/action/SNpcAction.h"

#include <algorithm>
#include <cstdint>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/creature/SNpcCfg.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/represent/SNpcRepresent.h"

namespace
{
// Animations of the dying body, the dead body and the revive.
constexpr int32_t ANI_DYING = 14;
constexpr int32_t ANI_DEAD = 15;
constexpr int32_t ANI_REVIVE = 16;
// A limited hold: frames before the settled body is done, and the frames a death may last.
constexpr int32_t HOLD_FRAMES = 2;
constexpr int32_t HOLD_REMAINING = 200;
constexpr int32_t HOLD_UNLIMITED_REMAINING = 0x7FFFFFFF;
constexpr uint32_t FALL_MASK = 0xFF;
constexpr uint32_t PHASE_MASK = 0xF;
// A revive on a floor closer than this places the NPC on it; the probe's raise.
constexpr int32_t REVIVE_FLOOR_HEIGHT = 100;
constexpr int32_t REVIVE_PROBE_RAISE = 200;
// The figure's revive effect plays on the model, with no value.
constexpr int32_t REVIVE_EF_ON_MODEL = 1;
constexpr int32_t REVIVE_EF_NO_VALUE = -1;

uint32_t WithPhase(uint32_t word, int32_t phase)
{
    return (word & ~(PHASE_MASK << SNpcAction::DEATH_PHASE_SHIFT)) |
           ((static_cast<uint32_t>(phase) & PHASE_MASK) << SNpcAction::DEATH_PHASE_SHIFT);
}

// Plays `ani` on the model once (`a` the first-play flag) at the normal rate.
void PlayOnce(SNpc& npc, int32_t ani, int32_t a)
{
    npc.GetRepresent().SetAction(ani, a, 1, 2, 0, 0, 1.0f);
}
} // namespace

int32_t SNpcAction::GetDeathPhase() const
{
    if (m_curCmd.kind != KIND_DEATH)
        return -1;
    return static_cast<int32_t>((static_cast<uint32_t>(m_curCmd.param4) >> DEATH_PHASE_SHIFT) &
                                PHASE_MASK);
}

void SNpcAction::StartDeathPacked(int32_t p1, int32_t p2, int32_t p3, int32_t fall, int32_t phase)
{
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    SNpcTemplateRow row;
    row.Fetch(npc->GetTemplateId());
    const int32_t hold = row.IsValid() ? row.GetInt(SNpcTemplateCol::NPCTA_DEATHLIEFRAME) : 0;
    // The phase goes where the death word keeps it, so that the phase asked for is the one run.
    const uint32_t word = WithPhase((static_cast<uint32_t>(fall) & FALL_MASK) << DEATH_FALL_SHIFT |
                                        (static_cast<uint32_t>(hold) & DEATH_HOLD_MASK),
                                    phase);
    m_newCmd = SNpcActionCmd{KIND_DEATH, p1, p2, p3, static_cast<int32_t>(word), ""};
    StartDeath();
    m_newCmd.kind = KIND_NONE;
}

void SNpcAction::StartDeath()
{
    SNpc* npc = GetNpc();
    if (!npc || npc->IsDead() || m_deathStarted)
        return;
    m_deathStarted = 1;
    npc->GetGroundState();
    uint32_t word = static_cast<uint32_t>(m_newCmd.param4);
    if (((word >> DEATH_FALL_SHIFT) & FALL_MASK) == 0)
    {
        const SNpcCfg* cfg = SNpcComVar();
        const int32_t fall = std::max(1, cfg ? cfg->GetInt(0, npc_defg_normal) : 1);
        word |= (static_cast<uint32_t>(fall) & FALL_MASK) << DEATH_FALL_SHIFT;
    }
    m_newCmd.param4 = static_cast<int32_t>(word);
    // The death's settling runs scripts, which may command the action component: the death goes on
    // with its own command.
    const SNpcActionCmd cmd = m_newCmd;
    npc->OnDeath();
    if (!GetNpc())
        return;
    m_newCmd = cmd;
    BeginOwnKind(KIND_DEATH);
    m_interruptible = 0;
    m_state = SNpcActionState{};
    const uint32_t hold = word & DEATH_HOLD_MASK;
    if (hold & DEATH_HOLD_UNLIMITED)
    {
        m_state.deathFrames = static_cast<int16_t>(hold);
        m_state.deathRemaining = HOLD_UNLIMITED_REMAINING;
    }
    else
    {
        m_state.deathFrames = HOLD_FRAMES;
        m_state.deathRemaining = HOLD_REMAINING;
    }
    if (GetDeathPhase() == DEATH_DYING)
    {
        SNpcTemplateRow row;
        row.Fetch(npc->GetTemplateId());
        const int32_t movieId = row.IsValid() ? row.GetInt(SNpcTemplateCol::NPCTA_DEATHMOVIEID) : 0;
        if (movieId > 0)
        {
            IMovieSceneServices& movies = SGetMovieSceneServices();
            if (movies.LoadFacing(movieId, movies.GetMovieFlags(movieId), npc->GetPosition(),
                                  npc->GetDirection()))
                movies.Play(0);
        }
        PlayOnce(*npc, ANI_DYING, 1);
        m_motion.SetModelDriven(1);
        m_state.deathSettled = 0;
    }
    else
    {
        PlayOnce(*npc, ANI_DEAD, 0);
        m_motion.SetModelDriven(1);
        m_state.deathSettled = 1;
    }
}

void SNpcAction::UpdateDeath()
{
    const int32_t phase = GetDeathPhase();
    if (phase == DEATH_DONE)
        return;
    if (m_state.deathRemaining == 0 || --m_state.deathRemaining == 0 || phase == DEATH_END_NOW)
    {
        FinishDeath();
        return;
    }
    if (phase == DEATH_SETTLED)
    {
        // A negative counter is an unlimited hold.
        if (m_state.deathFrames < 0)
            return;
        if (m_state.deathFrames == 0 || --m_state.deathFrames == 0)
            FinishDeath();
    }
    else if (phase == DEATH_DYING)
    {
        m_state.deathSettled = 1;
        if (SNpc* npc = GetNpc())
            npc->GetRepresent().EnableFade(1);
        m_curCmd.param4 =
            static_cast<int32_t>(WithPhase(static_cast<uint32_t>(m_curCmd.param4), DEATH_SETTLED));
    }
}

void SNpcAction::FinishDeath()
{
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    npc->ResetAppendAttrs();
    if (m_curCmd.kind == KIND_DEATH)
        m_curCmd.param4 =
            static_cast<int32_t>(WithPhase(static_cast<uint32_t>(m_curCmd.param4), DEATH_DONE));
}

void SNpcAction::Revive()
{
    StartRevive();
}

void SNpcAction::StartRevive()
{
    SNpc* npc = GetNpc();
    if (!npc || m_curCmd.kind == KIND_REVIVE)
        return;
    m_newCmd = SNpcActionCmd{KIND_REVIVE, 0, 0, 0, 0, ""};
    BeginOwnKind(KIND_REVIVE);
    m_newCmd.kind = KIND_NONE;
    m_interruptible = 0;
    m_state = SNpcActionState{};
    SLogicVectorBase floor = npc->GetPosition();
    if (npc->GetFallHeight(&floor, REVIVE_PROBE_RAISE) < REVIVE_FLOOR_HEIGHT)
        npc->MoveToPos(floor, 1);
    if (!GetNpc())
        return;
    const int32_t hasRevive = HasAni(ANI_REVIVE);
    if (hasRevive)
        PlayOnce(*npc, ANI_REVIVE, 0);
    if (npc->GetKind() != npc_type_player)
    {
        SNpcFigureRow figure;
        figure.Fetch(npc->GetResId());
        const char* effect =
            figure.IsValid() ? figure.GetStr(SNpcFigureCol::NPC_FIGURE_REVIVE_EF) : nullptr;
        if (effect && *effect)
            npc->GetRepresent().CastEF(effect, REVIVE_EF_ON_MODEL, nullptr, REVIVE_EF_NO_VALUE);
    }
    if (hasRevive)
    {
        m_motion.SetModelDriven(1);
    }
    else
    {
        StartStand();
        EndAction();
    }
    if (SNpc* revived = GetNpc())
        revived->OnRevive();
}

void SNpcAction::UpdateRevive()
{
    StartStand();
    EndAction();
}
