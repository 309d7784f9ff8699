// The action component's kinds that keep the NPC in place: stand with its idle and turn-in-place
// animations, the end of every kind (EndAction) with falls, jumps, gravity, dodges, waits and
// quarter turns on the spot.

#include "client/logic/action/SNpcAction.h"

#include <algorithm>
#include <cstdint>

#include "client/logic/creature/SMotionRecord.h"
#include "client/logic/creature/SNpcCfg.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/npc/SNpc.h"

namespace
{
// Idle animations.
constexpr int32_t ANI_STAND = 0;
constexpr int32_t ANI_FIGHT_STAND = 1;
constexpr int32_t ANI_WEAK_STAND = 2;
constexpr int32_t ANI_TARGET_STAND = 94;
// Turn-in-place animations: normal, normal other side, fight, fight other side.
constexpr int32_t ANI_TURN = 108;
constexpr int32_t ANI_TURN_OTHER = 110;
constexpr int32_t ANI_FIGHT_TURN = 112;
constexpr int32_t ANI_FIGHT_TURN_OTHER = 114;
// Quarter turns: positive, negative, and their fight forms.
constexpr int32_t ANI_QUARTER_POS = 107;
constexpr int32_t ANI_QUARTER_NEG = 109;
constexpr int32_t ANI_FIGHT_QUARTER_POS = 111;
constexpr int32_t ANI_FIGHT_QUARTER_NEG = 113;
// Jumps: the animation is the level plus this, or plus the fight base when the figure has it.
constexpr int32_t ANI_JUMP_BASE = 17;
constexpr int32_t ANI_FIGHT_JUMP_BASE = 20;
// Dodges of distance type 0 play 27 + direction; the others the stand animation.
constexpr int32_t ANI_DODGE_BASE = 27;
// The combat action state and the NPC's life threshold of the weak fight stand.
constexpr int32_t SYNC_COMBAT_ACTION = 7;
// Idle turns: from this far off the model's facing a turn-in-place animation plays.
constexpr int32_t TURN_THRESHOLD_NPC = 13653;
constexpr int32_t TURN_THRESHOLD_PLAYER = 910;
constexpr int32_t TURN_SPAN_NPC = 19115;
constexpr int32_t TURN_SPAN_PLAYER = 31858;
constexpr int64_t TURN_BASE_MS = 200;
// f x frames x 1000 / 0x50000: the turn animation's frames stretched over the angle.
constexpr int64_t TURN_FRAME_SCALE = 0x50000;
// Beyond this difference a playing idle only turns the model.
constexpr int32_t TURN_ONLY_LIMIT = 1820;
// Play parameters of the model's animations.
constexpr int32_t PLAY_LOOP = -1;
constexpr int32_t PLAY_ONCE = 1;
constexpr int32_t PLAY_TURN_COUNT = 2;
// Falls: from this high above the floor, probed from this much above the NPC.
constexpr int32_t FALL_MIN_HEIGHT = 100;
constexpr int32_t FALL_PROBE_RAISE = 200;
constexpr int32_t FALL_WORD = 0x101;
// Placements: over 136 ms, forced with the animation.
constexpr int32_t PLACE_SMOOTH = 2;
constexpr int32_t PLACE_FORCED = 5;
// Quarter turns.
constexpr int32_t QUARTER = 0x4000;
constexpr int32_t TURN_RATE_LIMIT = 200;

} // namespace

void SNpcAction::StartStand()
{
    if (m_curCmd.kind == KIND_STAND || !GetNpc())
        return;
    BeginKind(SNpcActionCmd{KIND_STAND, 0, 0, 0, 0, ""});
    m_state.standFrames = 0;
    m_state.idleAni = ANI_NONE;
    PlayStandAni(GetDirCtrl(), -1, 0);
}

void SNpcAction::PlayStandAni(int32_t strafe, int32_t direction, int32_t force)
{
    SNpc* npc = GetNpc();
    if (!npc || (!force && m_curCmd.kind != KIND_STAND))
        return;
    int32_t ani = ANI_STAND;
    if (npc->GetTargetNpc() && HasAni(ANI_TARGET_STAND))
    {
        ani = ANI_TARGET_STAND;
    }
    else if (npc->IsFightState())
    {
        SNpcTemplateRow row;
        row.Fetch(npc->GetTemplateId());
        const int32_t threshold =
            row.IsValid() ? row.GetInt(SNpcTemplateCol::NPCTA_HURTSTATE_BLOODPERC) : 0;
        const int32_t base = npc->GetLifePercent() < threshold && npc->GetCombatUnit()
                                 ? ANI_WEAK_STAND
                                 : ANI_FIGHT_STAND;
        const int32_t combatAction = static_cast<int32_t>(npc->GetSyncState(SYNC_COMBAT_ACTION));
        ani = combatAction >= 0 && HasAni(combatAction) ? combatAction : base;
        if (ani == ANI_FIGHT_STAND || ani == ANI_WEAK_STAND)
        {
            if (ani == ANI_WEAK_STAND && HasAni(ANI_WEAK_STAND))
                ani = ANI_WEAK_STAND;
            else
                ani = HasAni(ANI_FIGHT_STAND) ? ANI_FIGHT_STAND : ANI_STAND;
        }
    }
    PlayIdleTurn(ani, strafe, direction, PLAY_LOOP);
}

void SNpcAction::PlayIdleTurn(int32_t ani, int32_t strafe, int32_t direction, int32_t count)
{
    // Directions.
    constexpr int32_t ANGLE_HALF = 0x8000;
    // Directions.
    constexpr int32_t ANGLE_FULL = 0x10000;
    // |a - b| folded into 0..32768.
    const auto AngleDist = [](int32_t a, int32_t b) -> int32_t
    {
        const int32_t d = ((a - b) % ANGLE_FULL + ANGLE_FULL) % ANGLE_FULL;
        return d > ANGLE_HALF ? ANGLE_FULL - d : d;
    };
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    SNpcRepresent& model = npc->GetRepresent();
    const int32_t target = direction == -1 ? npc->GetDirection() : direction;
    if (!HasAni(ani))
    {
        model.SetDir(target, strafe, 0, -1, 0);
        return;
    }
    // The facing of the model's part 1: 0 without a model.
    const int32_t facing = model.GetPartRotation(1);
    const int32_t diff = AngleDist(target, facing);
    const bool player = npc->GetKind() == npc_type_player;
    const int32_t threshold = player ? TURN_THRESHOLD_PLAYER : TURN_THRESHOLD_NPC;
    int64_t duration = TURN_BASE_MS;
    if (diff >= threshold)
    {
        // The other side: the target lies past the half turn from the model's facing.
        const bool other = ((target - facing) % ANGLE_FULL + ANGLE_FULL) % ANGLE_FULL > ANGLE_HALF;
        int32_t turnAni = other ? ANI_TURN_OTHER : ANI_TURN;
        const int32_t fightAni = other ? ANI_FIGHT_TURN_OTHER : ANI_FIGHT_TURN;
        if (npc->IsFightState() && HasAni(fightAni))
            turnAni = fightAni;
        duration =
            int64_t{diff - threshold} * TURN_BASE_MS / (player ? TURN_SPAN_PLAYER : TURN_SPAN_NPC) +
            TURN_BASE_MS;
        const SMotionRecord* motion = npc->GetMotion(turnAni);
        if (motion && motion->frameCount != 0)
            duration = int64_t{diff} * motion->frameCount * 1000 / TURN_FRAME_SCALE;
        if (count == PLAY_LOOP && !model.IsActionPlayed(turnAni))
        {
            m_state.idleAni = turnAni;
            model.SetAction(turnAni, 1, PLAY_TURN_COUNT, 2, 0, 0, 1.0f);
        }
        model.SetDir(target, strafe, 0, SNpcMotion::Saturate(duration), 0);
        return;
    }
    if (m_state.idleAni != ANI_NONE && model.IsActionPlayed(m_state.idleAni))
    {
        if (diff <= TURN_ONLY_LIMIT)
        {
            if (count != 0)
                model.SetAction(ani, 1, count, 2, 0, 0, 1.0f);
            else
                model.EnableActLoop(m_state.idleAni, 0);
        }
    }
    else if (!model.IsActionPlayed(ani))
    {
        m_state.idleAni = ANI_NONE;
        if (count != 0)
            model.SetAction(ani, 1, count, 2, 0, 0, 1.0f);
    }
    model.SetDir(target, strafe, 0, SNpcMotion::Saturate(duration), 0);
}

void SNpcAction::UpdateStandMode(int32_t value)
{
    // The player record keeps no stand-mode lock: the own player's NPC always passes its mode.
    SNpc* npc = GetNpc();
    if (!npc || !npc->IsClientPlayer())
        return;
    const int32_t mode = GetDirCtrl() ? value : 0;
    if (mode == m_standMode)
        return;
    // The model has no stand mode of its own: the mode is kept here for the action's checks.
    m_standMode = mode;
}

void SNpcAction::EndAction()
{
    constexpr int32_t FLAG_NO_SUPPORT = 0x800;
    constexpr int32_t ANI_FALL = 18;
    SNpc* npc = GetNpc();
    if (!npc || npc->IsDead())
        return;
    if (!(npc->GetTemplateFlags() & FLAG_NO_SUPPORT))
    {
        SLogicVectorBase floor = npc->GetPosition();
        const int32_t height = npc->GetFallHeight(&floor, FALL_PROBE_RAISE);
        if (height > FALL_MIN_HEIGHT && HasAni(ANI_FALL))
        {
            StartNewCmd(KIND_STAND);
            m_newCmd = SNpcActionCmd{KIND_JUMP, 0, 0, 0, FALL_WORD, ""};
            StartNewCmd(KIND_JUMP);
            return;
        }
        npc->MoveToPos(floor, PLACE_SMOOTH, 1);
        if (!GetNpc())
            return;
    }
    StartNewCmd(KIND_STAND);
}

void SNpcAction::ApplyGravity()
{
    SLogicVectorBase velocity;
    SLogicVectorBase acceleration;
    m_motion.GetSlot0(&velocity, &acceleration, 1);
    if (acceleration.x == 0 && acceleration.y == 0 && acceleration.z == 0)
    {
        const SNpcCfg* cfg = SNpcComVar();
        const int32_t g = std::max(1, cfg ? cfg->GetInt(0, npc_defg_normal) : 1);
        const SLogicVectorBase down{0, 0,
                                    SNpcMotion::Saturate(-(int64_t{g} << SNpcMotion::FIXED_SHIFT))};
        m_motion.SetSlot0VA(velocity, down, 1);
    }
    if (!m_motion.IsVelocityEnabled())
        m_motion.SetVelocityEnabled(1);
    m_motion.SetMode(SNpcMotion::MODE_3D);
}

int32_t SNpcAction::StartJump()
{
    SNpc* npc = GetNpc();
    if (!npc)
        return 0;
    BeginNewKind(KIND_JUMP);
    const int32_t level = m_curCmd.param4 & 0xFF;
    int32_t ani = level + ANI_JUMP_BASE;
    if (npc->IsFightState() && HasAni(level + ANI_FIGHT_JUMP_BASE))
        ani = level + ANI_FIGHT_JUMP_BASE;
    m_state.jumpLevel = level;
    m_state.jumpLanded = 0;
    const SLogicVectorBase velocity{m_curCmd.param1, m_curCmd.param2, m_curCmd.param3};
    npc->MoveToPos(npc->GetPosition(), PLACE_FORCED, 1);
    npc = GetNpc();
    if (!npc)
        return 0;
    SNpcRepresent& model = npc->GetRepresent();
    model.SetAction(ani, 1, PLAY_ONCE, 2, 0, 0, 1.0f);
    model.SetDir(npc->GetDirection(), 0, 0, -1, 0);
    m_motion.SetModelDriven(1);
    m_motion.SetSlot0(velocity, SLogicVectorBase{0, 0, 0}, 0);
    m_motion.SetMode(SNpcMotion::MODE_3D);
    return 1;
}

void SNpcAction::StartDodge()
{
    SNpc* npc = GetNpc();
    // Directions 0..3 (forth, back, left, right) and distance types 0..2 only.
    if (!npc || static_cast<uint32_t>(m_newCmd.param1) > 3u ||
        static_cast<uint32_t>(m_newCmd.param2) > 2u)
        return;
    BeginNewKind(KIND_DODGE);
    const int32_t ani = m_curCmd.param2 == 0 ? ANI_DODGE_BASE + m_curCmd.param1 : ANI_STAND;
    m_state.dodgeFrames = 0;
    npc->MoveToPos(npc->GetPosition(), PLACE_FORCED, 1);
    npc = GetNpc();
    if (!npc)
        return;
    SNpcRepresent& model = npc->GetRepresent();
    model.SetAction(ani, 1, PLAY_ONCE, 2, 0, 0, 1.0f);
    model.SetDir(npc->GetDirection(), 0, 0, -1, 0);
    m_motion.SetModelDriven(1);
}

void SNpcAction::StartTurn()
{
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    SNpcActionCmd turn = m_newCmd;
    turn.kind = KIND_TURN;
    turn.param4 = 0;
    BeginKind(turn);
    const bool positive = m_curCmd.param2 == 1;
    int32_t ani = positive ? ANI_QUARTER_POS : ANI_QUARTER_NEG;
    const int32_t fightAni = positive ? ANI_FIGHT_QUARTER_POS : ANI_FIGHT_QUARTER_NEG;
    if (npc->IsFightState() && HasAni(fightAni))
        ani = fightAni;
    // Without the animation the next frame still completes the quarter turn.
    if (!HasAni(ani))
        return;
    const int32_t start = m_curCmd.param1 == -1 ? npc->GetDirection() : m_curCmd.param1;
    npc->Turn(start, 0, 1, 0, 1);
    if (!GetNpc())
        return;
    const int32_t percent = m_curCmd.param3 == 0 ? 1 : m_curCmd.param3;
    const float rate = percent > TURN_RATE_LIMIT ? 2.0f : static_cast<float>(percent) / 100.0f;
    GetNpc()->GetRepresent().SetAction(ani, 1, PLAY_ONCE, 2, 1, positive ? QUARTER : -QUARTER,
                                       rate);
    m_motion.SetModelDriven(1);
}

void SNpcAction::UpdateTurn()
{
    constexpr int32_t ANGLE_WRAP = 0xFFFF;
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    const int32_t start = m_curCmd.param1 == -1 ? npc->GetDirection() : m_curCmd.param1;
    int32_t direction = m_curCmd.param2 == 1 ? start + QUARTER : start - QUARTER;
    if (direction > ANGLE_WRAP)
        direction -= ANGLE_WRAP;
    else if (direction < 0)
        direction += ANGLE_WRAP;
    npc->Turn(direction, 1, 1, 0, 2);
    // A turn queued behind this one stays queued: the stand does not touch the new command.
    if (GetNpc())
        StartStand();
}
