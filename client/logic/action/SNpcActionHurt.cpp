// The action component's hurt reaction: the start with its turn toward or away from the attacker,
// and the frames that push the NPC by the hurt data's key frames.

#include "client/logic/action/SNpcAction.h"

#include <cstdint>

#include "client/logic/combat/SSkillCtrlSet.h"
#include "client/logic/combat/SSkillDDData.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicRand.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcRef.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
// Turn modes in the low byte of the third parameter: away from the attacker, toward it.
constexpr int32_t TURN_AWAY = 0;
constexpr int32_t TURN_TOWARD = 1;
constexpr int32_t TURN_MODE_MASK = 0xFF;
constexpr int32_t VARIANT_SHIFT = 8;
// Key-frame flag: the offset is taken from the attacker.
constexpr uint32_t KEY_FROM_ATTACKER = 0x2;
constexpr int32_t ANGLE_HALF = 0x8000;
constexpr int32_t ANGLE_MASK = 0xFFFF;
// A hurt's turns and pushes wobble by -5 .. 4.
constexpr int32_t JITTER_RANGE = 10;
constexpr int32_t JITTER_BASE = 5;

int32_t Jitter()
{
    return SLogicRand(JITTER_RANGE) - JITTER_BASE;
}

// The hurt data of the command's skill and variant, null when missing.
SSkillDDDeferData* HurtData(int32_t skillId, int32_t param3)
{
    SSkillCtrlSet* ctrls = SGetSkillCtrlSet();
    return ctrls ? ctrls->GetSkillDDeferData(skillId, param3 >> VARIANT_SHIFT) : nullptr;
}

// The model position of the NPC, its logic position without a model.
SLogicVectorBase ModelPos(const SNpc& npc)
{
    SLogicVectorBase pos = npc.GetPosition();
    npc.GetRepresent().GetPosition(&pos);
    return pos;
}

int32_t Scaled(int32_t value, int32_t scale)
{
    constexpr int64_t SCALE_UNIT = 1000;
    return SNpcMotion::Saturate(int64_t{value} * scale / SCALE_UNIT);
}

int32_t Diff(int32_t a, int32_t b)
{
    return SNpcMotion::Saturate(int64_t{a} - b);
}
} // namespace

int32_t SNpcAction::Hurt(int32_t skillId, int32_t variant, int32_t attacker, int32_t turnMode)
{
    if (!GetNpc())
        return 0;
    const uint32_t word = (static_cast<uint32_t>(variant) << VARIANT_SHIFT) |
                          (static_cast<uint32_t>(turnMode) & TURN_MODE_MASK);
    m_newCmd = SNpcActionCmd{KIND_HURT, skillId, attacker, static_cast<int32_t>(word), 0, ""};
    const int32_t result = StartHurt();
    m_newCmd.kind = KIND_NONE;
    return result;
}

int32_t SNpcAction::StartHurt()
{
    SNpc* npc = GetNpc();
    if (!npc || !npc->GetMap() || npc->IsPendingDestroy() || npc->IsActDead())
        return 0;
    const SNpc* attacker = SNpcPool::Get().GetValidNpc(m_newCmd.param2);
    if (!attacker)
        return 0;
    SNpcRef ref;
    ref.Set(attacker->GetSerial(), m_newCmd.param2);
    const SSkillDDDeferData* data = HurtData(m_newCmd.param1, m_newCmd.param3);
    if (!ref.IsInMapOfNpc(m_npcIndex) || !data)
        return 0;
    const int32_t endFrame = static_cast<int32_t>(data->EndFrame);
    const int32_t attackerDir = attacker->GetDirection();
    const SLogicVectorBase attackerPos = attacker->GetPosition();
    BeginOwnKind(KIND_HURT);
    m_interruptible = 0;
    const int32_t turnMode = m_curCmd.param3 & TURN_MODE_MASK;
    if (turnMode == TURN_AWAY)
    {
        int32_t dir = attackerDir + ANGLE_HALF;
        if (dir > ANGLE_MASK)
            dir -= ANGLE_HALF * 2;
        npc->Turn(dir + Jitter(), SNpc::ROT_CHG_SYNC, 1, 1, 0);
    }
    else if (turnMode == TURN_TOWARD)
    {
        const SLogicMath* math = SGetMathUtil();
        const SLogicVectorBase& pos = npc->GetPosition();
        const int32_t dir =
            math ? math->RotByZAxis(Diff(attackerPos.x, pos.x), Diff(attackerPos.y, pos.y)) : 0;
        npc->Turn(dir + Jitter(), SNpc::ROT_CHG_SYNC, 1, 1, 0);
    }
    if (!GetNpc())
        return 0;
    m_motion.SetModelDriven(1);
    m_motion.SetMode(SNpcMotion::MODE_NONE);
    m_state.hurtFrames = 0;
    m_state.hurtEndFrame = endFrame;
    m_state.hurtAttackerIndex = ref.GetPoolIndex();
    m_state.hurtAttackerSerial = ref.GetSerial();
    return 1;
}

void SNpcAction::UpdateHurt()
{
    constexpr int32_t FRAME_MS = 50;
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    SSkillDDDeferData* data = HurtData(m_curCmd.param1, m_curCmd.param3);
    if (!data)
    {
        EndAction();
        return;
    }
    const int32_t frame = m_state.hurtFrames++;
    SNpcRef ref;
    ref.Set(m_state.hurtAttackerSerial, m_state.hurtAttackerIndex);
    if (frame >= m_state.hurtEndFrame || !ref.IsInMapOfNpc(m_npcIndex))
    {
        EndAction();
        return;
    }
    const SSkillDDTransKeyFrame* key = data->GetKeyFrame(frame);
    const SNpc* attacker = SNpcPool::Get().GetValidNpc(m_state.hurtAttackerIndex);
    const SLogicMath* math = SGetMathUtil();
    if (!key || !attacker || !math)
        return;
    // A copy: the text may run scripts that reload the control data.
    const SSkillDDTransKeyFrame keyFrame = *key;
    const int32_t scale = npc->GetScaleP();
    SLogicVectorBase d{0, 0, keyFrame.DeltaZ};
    if (keyFrame.Flag & KEY_FROM_ATTACKER)
    {
        // The NPC moves only along the attacker's facing, to the point the offset names in
        // the attacker's frame.
        const int32_t attackerDir = attacker->GetDirection();
        const SLogicVectorBase a = ModelPos(*attacker);
        const SLogicVectorBase p = ModelPos(*npc);
        SLogicVectorBase offset{0, 0, 0};
        math->TransDeltaLocalToWorld(Scaled(keyFrame.DeltaX, scale), Scaled(keyFrame.DeltaY, scale),
                                     attackerDir, &offset.x, &offset.y);
        const int32_t gx = SNpcMotion::Saturate(int64_t{a.x} + offset.x);
        const int32_t gy = SNpcMotion::Saturate(int64_t{a.y} + offset.y);
        const int32_t gz = SNpcMotion::Saturate(int64_t{a.z} + keyFrame.DeltaZ);
        int32_t localX = 0;
        int32_t localY = 0;
        math->TransDeltaWorldToLocal(Diff(gx, p.x), Diff(gy, p.y), attackerDir, &localX, &localY);
        math->TransDeltaLocalToWorld(localX, 0, attackerDir, &d.x, &d.y);
        d.z = Diff(gz, p.z);
    }
    else
    {
        // Knocked backward: the offset is taken facing away from the NPC's direction.
        const int32_t back = (npc->GetDirection() + ANGLE_HALF) & ANGLE_MASK;
        math->TransDeltaLocalToWorld(Scaled(keyFrame.DeltaX, scale), Scaled(keyFrame.DeltaY, scale),
                                     back, &d.x, &d.y);
    }
    if (d.x != 0 || d.y != 0 || d.z != 0)
    {
        d.x = SNpcMotion::Saturate(int64_t{d.x} + Jitter());
        d.y = SNpcMotion::Saturate(int64_t{d.y} + Jitter());
        npc->GetRepresent().ChgMovement(
            d, SNpcMotion::Saturate(int64_t{keyFrame.DeltaFrame} * FRAME_MS));
    }
    RunKeyFrameText(keyFrame.GetScript());
}

void SNpcAction::SetHurtEndFrameByCur(int32_t frames)
{
    if (m_curCmd.kind == KIND_HURT)
        m_state.hurtEndFrame = SNpcMotion::Saturate(int64_t{m_state.hurtFrames} + frames);
}
