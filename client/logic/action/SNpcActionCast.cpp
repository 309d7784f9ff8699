// The action component's casts: the start and the frames of a cast with the skill control data's
// key frames, its cancel, aim, extra values, re-cast and cast motion, and DoCmd's starts of the
// kinds whose body is driven by the model and by data.

#include "client/logic/action/SNpcAction.h"

#include <cstdint>

#include "client/logic/action/SNpcCombatEFHelper.h"
#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/combat/SSkillCtrlSet.h"
#include "client/logic/combat/SSkillDDData.h"
#include "client/logic/combat/SSkillTemplateSet.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcRef.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
// Aim forms of a cast's second parameter.
constexpr int32_t AIM_TARGET_NPC = -1;
// The aim form decides how the last two parameters are read. With AIM_ANGLE, param3 is the
// direction and param4 the pitch. With AIM_TARGET_NPC, param3 names the target, and param4 packs
// the direction in its high 16 bits and the pitch in its low 16.
constexpr int32_t AIM_ANGLE = -2;
// The skill ids a cast may be cancelled for.
constexpr int32_t CANCEL_SKILL_MIN = 1;
// Both bounds are inclusive; CancelCast ignores a cast whose id lies outside them.
constexpr int32_t CANCEL_SKILL_MAX = 4000;
// The aim pitch value that keeps the pitch.
constexpr int32_t PITCH_KEEP = -1;
// Placement mode of SetPos that forces the model's animation: with "none" it stops the cast's.
constexpr int32_t PLACE_FORCE_ACTION = 5;

// The offset (x, y) scaled by `scale` thousandths (toward zero) and turned into the world by
// `direction`; (0, 0) without the math tables.
SLogicVectorBase ScaledWorldDelta(int32_t x, int32_t y, int32_t scale, int32_t direction)
{
    // Key-frame offsets are scaled by the NPC's scale in thousandths.
    constexpr int64_t SCALE_UNIT = 1000;
    SLogicVectorBase out{0, 0, 0};
    const SLogicMath* math = SGetMathUtil();
    if (!math)
        return out;
    // The product is formed in 64 bits because offset times scale can exceed 32. Division drops
    // the fraction toward zero: x = -15 at scale 1500 gives -22500 / 1000 = -22.
    const int32_t sx = SNpcMotion::Saturate(int64_t{x} * scale / SCALE_UNIT);
    const int32_t sy = SNpcMotion::Saturate(int64_t{y} * scale / SCALE_UNIT);
    math->TransDeltaLocalToWorld(sx, sy, direction, &out.x, &out.y);
    return out;
}

// The control data of a held skill, null when the skill or its data is missing.
SSkillDDData* CastCtrlData(const SSkill* skill)
{
    SSkillCtrlSet* ctrls = SGetSkillCtrlSet();
    return skill && ctrls ? ctrls->GetSkillDDData(skill->GetCtrlId()) : nullptr;
}
} // namespace

void SNpcAction::BeginOwnKind(int32_t kind)
{
    BeginNewKind(kind);
}

// The result has no common meaning across kinds: a cast gives 0 for a start and 1 for a refusal, a
// special action gives the reverse, and death and revive give 0 regardless. A caller that must
// know whether a kind began has to compare m_kindsBegun.
int32_t SNpcAction::StartBodyKind(int32_t kind)
{
    switch (kind)
    {
    case KIND_SKILL:
        return DoCastCmd();
    case KIND_HURT:
        return StartHurt();
    case KIND_DEATH:
        StartDeath();
        return 0;
    case KIND_REVIVE:
        StartRevive();
        return 0;
    case KIND_SPECIAL:
        return StartSpecial(1, ANI_NONE, 0);
    case KIND_ATTACH:
        return StartAttach();
    default:
        return 0;
    }
}

void SNpcAction::UpdateBodyKind()
{
    switch (m_curCmd.kind)
    {
    case KIND_SKILL:
        UpdateCast();
        break;
    case KIND_HURT:
        UpdateHurt();
        break;
    case KIND_DEATH:
        UpdateDeath();
        break;
    case KIND_REVIVE:
        UpdateRevive();
        break;
    case KIND_SPECIAL:
        UpdateSpecial();
        break;
    case KIND_ATTACH:
        UpdateAttach();
        break;
    case KIND_NORMAL_ACT:
        UpdateNormalAct();
        break;
    default:
        break;
    }
}

// Prepares m_newCmd in place and hands it to StartCast. CastSkill skips this step, so its callers
// must pass a pool index, not a serial, for a target NPC.
int32_t SNpcAction::DoCastCmd()
{
    SNpc* npc = GetNpc();
    if (!npc)
        return 1;
    if (m_newCmd.param2 == AIM_TARGET_NPC)
    {
        const SNpcSet* set = SGetNpcSet();
        const int32_t index =
            set ? set->FindIndexBySerial(static_cast<uint32_t>(m_newCmd.param3)) : -1;
        if (!SNpcPool::Get().GetValidNpc(index))
            return 1;
        // From here on param3 is a pool index, which is how GetCastTargetNpc and ContiCastSkill
        // read it. Running this step twice on one command would look up the index as if it were a
        // serial.
        m_newCmd.param3 = index;
    }
    // The server casts skills that other NPCs were never given: they learn them at level 1.
    if (!npc->IsClientPlayer() && !npc->GetSkillList().FindSameSubSkill(m_newCmd.param1))
        npc->GetSkillList().AddSkill(m_newCmd.param1, 1);
    // The skill must be learned before this call, since StartCast refuses a skill the list does
    // not hold. The own player is not taught, so its cast of a missing skill is refused.
    return StartCast();
}

int32_t SNpcAction::CastSkill(int32_t id, int32_t p2, int32_t p3, int32_t p4)
{
    if (!GetNpc())
        return 1;
    // StartCast takes its input from m_newCmd, so the command is staged there, replacing whatever
    // was queued.
    m_newCmd = SNpcActionCmd{KIND_SKILL, id, p2, p3, p4, ""};
    const int32_t result = StartCast();
    // Clearing the kind drops the command whether it started or not, so nothing is left queued;
    // the parameters stay behind unused.
    m_newCmd.kind = KIND_NONE;
    return result;
}

// Every refusal comes before BeginOwnKind, so a refused cast leaves the current action, its state
// and its motion untouched.
int32_t SNpcAction::StartCast()
{
    SNpc* npc = GetNpc();
    if (!npc || npc->IsDead() || !npc->GetMap())
        return 1;
    const SSkill* skill = npc->GetSkillList().FindSkill(m_newCmd.param1);
    if (!CastCtrlData(skill))
        return 1;
    // This must come first: it leaves the old kind and sets the interruptible value for the new
    // one, which the lines below then override for the cast.
    BeginOwnKind(KIND_SKILL);
    m_interruptible = 0;
    m_motion.SetModelDriven(1);
    m_motion.SetMode(SNpcMotion::MODE_NONE);
    if (SNpcCombatEFHelper* helper = npc->GetCombatEFHelper())
        helper->ClearDlyInfo();
    // Frame 0 makes the next UpdateCast look up the key frame at 0, and cleared flags let
    // CancelCast work on this cast. The pitch is lost here, which is why ContiCastSkill saves it
    // beforehand.
    m_state.castFrames = 0;
    m_state.castFlags = 0;
    m_state.castPitch = 0;
    m_state.castExtra[0] = m_state.castExtra[1] = m_state.castExtra[2] = 0;
    return 0;
}

// One call handles the key frame at the current counter, then advances the counter and tests for
// the end. With TotalFrames 3, counters 0, 1 and 2 get their key frames, and the third call raises
// the counter to 3 and ends the cast.
void SNpcAction::UpdateCast()
{
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    SSkillDDData* data = CastCtrlData(npc->GetSkillList().FindSkill(m_curCmd.param1));
    if (!data)
    {
        EndAction();
        return;
    }
    // The key frame is copied: its text may run scripts that reload the control data.
    if (const SSkillDDTransKeyFrame* key = data->GetAtkerKeyFrame(m_state.castFrames))
    {
        const SSkillDDTransKeyFrame frame = *key;
        const SLogicVectorBase d =
            ScaledWorldDelta(frame.DeltaX, frame.DeltaY, npc->GetScaleP(), npc->GetDirection());
        ApplyKeyFrameMove(d, static_cast<uint32_t>(frame.DeltaFrame));
        RunKeyFrameText(frame.GetScript());
        // The key frame's text may have removed the NPC or begun another kind, so the NPC is
        // fetched again and the frame stops if this is no longer a cast.
        npc = GetNpc();
        if (!npc || m_curCmd.kind != KIND_SKILL)
            return;
    }
    ++m_state.castFrames;
    // The control data is looked up anew because the pointer from before the script may no longer
    // be valid.
    data = CastCtrlData(npc->GetSkillList().FindSkill(m_curCmd.param1));
    if (!data || static_cast<int64_t>(m_state.castFrames) >= int64_t{data->TotalFrames})
        EndAction();
}

void SNpcAction::ApplyKeyFrameMove(const SLogicVectorBase& d, uint32_t frames)
{
    constexpr int32_t FRAME_MS = 50;
    // A key frame without an offset does not touch the model's movement, so one that only carries
    // text leaves a movement already under way alone.
    if (d.x == 0 && d.y == 0 && d.z == 0)
        return;
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    // A key frame counts its duration in action frames: 4 frames become 200 ms.
    const int64_t ms = int64_t{frames} * FRAME_MS;
    npc->GetRepresent().ChgMovement(d, SNpcMotion::Saturate(ms));
}

void SNpcAction::CancelCast(int32_t quiet)
{
    // The cast flags word's cancel mark.
    constexpr int32_t CAST_CANCELLED = 0x8;
    SNpc* npc = GetNpc();
    if (!npc || m_curCmd.kind != KIND_SKILL || m_curCmd.param1 < CANCEL_SKILL_MIN ||
        m_curCmd.param1 > CANCEL_SKILL_MAX || (m_state.castFlags & CAST_CANCELLED) ||
        !npc->GetSkillList().FindSkill(m_curCmd.param1))
        return;
    // The mark makes later calls for the same cast return early, so a cancel that follows a quiet
    // one no longer stops the animation. UpdateCast does not test the mark, so the remaining key
    // frames still run.
    m_state.castFlags |= CAST_CANCELLED;
    if (!quiet)
        npc->GetRepresent().SetPos(npc->GetPosition(), PLACE_FORCE_ACTION, 0, 0, ANI_NONE, 0);
}

void SNpcAction::ChkCancelSkill()
{
    if (CanCancelCast())
        CancelCast(0);
}

void SNpcAction::SetCastAim(int32_t a, int32_t b, int32_t c)
{
    if (!GetNpc() || m_curCmd.kind != KIND_SKILL)
        return;
    if (m_curCmd.param2 == AIM_TARGET_NPC)
    {
        // Masking keeps a negative b out of the direction half: a = 0x40 with b = -1 gives
        // 0x0040FFFF. A cast at a point matches neither form and keeps its target.
        m_curCmd.param4 = static_cast<int32_t>((static_cast<uint32_t>(a) << 16) |
                                               (static_cast<uint32_t>(b) & 0xFFFFu));
    }
    else if (m_curCmd.param2 == AIM_ANGLE)
    {
        m_curCmd.param3 = a;
        m_curCmd.param4 = b;
    }
    if (c != PITCH_KEEP)
        m_state.castPitch = c;
}

int32_t SNpcAction::SetCastExtra(int32_t first, int32_t second, int32_t third)
{
    SNpc* npc = GetNpc();
    if (!npc || m_curCmd.kind != KIND_SKILL)
        return 0;
    const SSkill* skill = npc->GetSkillList().FindSkill(m_curCmd.param1);
    // Only skills with a positive limit in this column take the values; StartCast zeroes them, so
    // they last for one cast.
    if (!skill || skill->GetTemplateInt(SSkillTemplateCol::CHGDIR_ANGLE_LIMIT) <= 0)
        return 0;
    m_state.castExtra[0] = first;
    m_state.castExtra[1] = second;
    m_state.castExtra[2] = third;
    return 1;
}

SNpc* SNpcAction::GetCastTargetNpc() const
{
    SNpc* npc = GetNpc();
    if (!npc || m_curCmd.kind != KIND_SKILL || m_curCmd.param2 != AIM_TARGET_NPC)
        return nullptr;
    SNpc* target = SNpcPool::Get().GetValidNpc(m_curCmd.param3);
    if (!target)
        return nullptr;
    // The reference serves the map test: a target that is live but in another map gives null.
    SNpcRef ref;
    ref.Set(target->GetSerial(), m_curCmd.param3);
    return ref.IsInMapOfNpc(m_npcIndex) ? target : nullptr;
}

// The new skill's style, not the running cast's form, picks the aim form of the next command.
void SNpcAction::ContiCastSkill(int32_t skillId)
{
    SNpc* npc = GetNpc();
    if (!npc || m_curCmd.kind != KIND_SKILL)
        return;
    const SSkill* skill = npc->GetSkillList().FindSkill(skillId);
    if (!skill)
        return;
    SNpcActionCmd next{KIND_SKILL, skillId, 0, 0, 0, ""};
    if (skill->IsTargetNpcStyle())
    {
        const SNpc* target = GetCastTargetNpc();
        if (!target)
            return;
        // The direction and pitch of the current aim, as the skill reads them from its forms.
        int32_t dir = npc->GetDirection();
        int32_t pitch = 0;
        if (m_curCmd.param2 == AIM_TARGET_NPC)
        {
            // The unsigned shift keeps the direction in 0..0xFFFF: param4 0x80000010 gives
            // direction 0x8000 and pitch 0x10.
            dir = static_cast<int32_t>(static_cast<uint32_t>(m_curCmd.param4) >> 16);
            pitch = m_curCmd.param4 & 0xFFFF;
        }
        else if (m_curCmd.param2 == AIM_ANGLE)
        {
            dir = m_curCmd.param3;
            pitch = m_curCmd.param4;
        }
        next.param2 = AIM_TARGET_NPC;
        // This is already a pool index, so the command goes straight to StartCast instead of
        // through DoCastCmd.
        next.param3 = m_curCmd.param3;
        next.param4 = static_cast<int32_t>((static_cast<uint32_t>(dir) << 16) |
                                           (static_cast<uint32_t>(pitch) & 0xFFFFu));
    }
    else if (skill->IsDirStyle())
    {
        next.param2 = AIM_ANGLE;
        next.param3 = m_curCmd.param3;
        next.param4 = m_curCmd.param4;
    }
    else
    {
        // Skills of neither style are cast at the NPC's own position.
        const SLogicVectorBase& pos = npc->GetPosition();
        next.param2 = pos.x;
        next.param3 = pos.y;
        next.param4 = pos.z;
    }
    const int32_t pitch = m_state.castPitch;
    m_newCmd = next;
    const int32_t refused = StartCast();
    m_newCmd.kind = KIND_NONE;
    // CanTurn is asked after the start, so the new cast decides; if it may not turn, the pitch
    // stays at the 0 that StartCast set.
    if (!refused && CanTurn(0))
        m_state.castPitch = pitch;
}

void SNpcAction::SetCastMotion(const SLogicVectorBase& velocity,
                               const SLogicVectorBase& acceleration, int32_t distance)
{
    if (!GetNpc() || m_curCmd.kind != KIND_SKILL)
        return;
    // A distance of 0 or below means no limit, and 0 is then passed on.
    const int32_t limited = distance > 0 ? 1 : 0;
    m_motion.SetSlot(1, velocity, acceleration, limited, limited ? distance : 0, 0);
}

int32_t SNpcAction::GetCurCastSkillID() const
{
    return m_curCmd.kind == KIND_SKILL ? m_curCmd.param1 : 0;
}

// UpdateCast raises the counter after running a key frame's text, so a script run by the key frame
// at 5 reads 5 here.
int32_t SNpcAction::GetCurCastSkillFrame() const
{
    return m_curCmd.kind == KIND_SKILL ? m_state.castFrames : 0;
}
