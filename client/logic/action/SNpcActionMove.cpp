// The action component's run (kind 2): the start, the animation choice by direction class, the
// speed scale, the motion's set-up and refresh, the arrival and the stop animation.

#include "client/logic/action/SNpcAction.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "engine/base/math/SLogicDistance.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
constexpr int32_t ANGLE_FULL = 0x10000;
constexpr int32_t ANGLE_HALF = 0x8000;
constexpr int32_t ANGLE_QUARTER = 0x4000;
constexpr int32_t ANGLE_WRAP = 0xFFFF;
// Within this of a direction a move counts as forward (or backward).
constexpr int32_t MOVE_CLASS_SPAN = 0x1555;
// A sideways move without side animations becomes backward beyond this.
constexpr int32_t SIDE_FALLBACK_SPAN = 0x5000;
// The stop animations: within this of a direction, and the backward fallback beyond.
constexpr int32_t STOP_CLASS_SPAN = 5462;
constexpr int32_t STOP_FALLBACK_SPAN = 20480;
constexpr int32_t ANI_STOP = 96;
constexpr int32_t ANI_FIGHT_STOP = 100;
// Direction classes.
constexpr int32_t CLASS_FORWARD = 0;
constexpr int32_t CLASS_BACKWARD = 1;
// Move animations by class (forward, backward, side 2, side 3).
constexpr int32_t WALK[4] = {24, 25, 35, 36};
constexpr int32_t FIGHT_WALK[4] = {118, 119, 116, 117};
constexpr int32_t RUN[4] = {3, 4, 31, 32};
constexpr int32_t FIGHT_RUN[4] = {5, 6, 33, 34};
constexpr int32_t NO_MOVE[4] = {140, 0, 0, 0};
constexpr int32_t MODE_WALK = 1;
constexpr int32_t MODE_RUN = 0;
// A run of a type that turns the NPC toward its direction.
constexpr int32_t MOVE_TYPE_TURN = 3;
// Runs shorter than this (after adding 1) do not move.
constexpr int64_t MIN_RUN_DIST = 4;
// Arrival: within 4 units (squared 16).
constexpr uint64_t ARRIVE_SQ = 16;
// The speed scale: an expected distance this far off the straight one rescales the run.
constexpr int64_t SCALE_MIN_GAP = 65;
constexpr float SCALE_MIN = 0.7f;
constexpr float SCALE_MAX = 1.3f;
constexpr float SCALE_OWN_SNAP = 0.05f;
// Speeds above this are in 1/1024 units.
constexpr int64_t RAW_SPEED = 1024;
// The model's body part turned to the body direction, and over how long.
constexpr int32_t BODY_TURN_DIRCTRL_MS = 64;
// The stop turn step after a run.
constexpr int32_t STOP_TURN_NPC = 10922;
constexpr int32_t STOP_TURN_PLAYER = 8192;
// The stop action after a run plays at its normal pace.
constexpr int32_t STOP_SPEED_PERCENT = 100;

int32_t AngleDist(int32_t a, int32_t b)
{
    const int32_t d = ((a - b) % ANGLE_FULL + ANGLE_FULL) % ANGLE_FULL;
    return d > ANGLE_HALF ? ANGLE_FULL - d : d;
}

// The class of a move in `v` for an NPC facing `f` beyond the forward and backward spans: 3 when
// `v` lies in the half turn from `f` upward, else 2.
int32_t SideClass(int32_t v, int32_t f)
{
    const int32_t ahead = ((v - f) % ANGLE_FULL + ANGLE_FULL) % ANGLE_FULL;
    return ahead <= ANGLE_HALF ? 3 : 2;
}

uint64_t DistSq(int64_t dx, int64_t dy)
{
    return SLogicSquaredLength(dx, dy, 0);
}

int32_t Isqrt(uint64_t value)
{
    return SNpcMotion::Saturate(int64_t{SLogicExactRoot(value)});
}

bool IsWeak(SNpc& npc)
{
    SNpcTemplateRow row;
    row.Fetch(npc.GetTemplateId());
    const int32_t threshold =
        row.IsValid() ? row.GetInt(SNpcTemplateCol::NPCTA_HURTSTATE_BLOODPERC) : 0;
    return npc.GetLifePercent() < threshold && npc.GetCombatUnit();
}

// The slot-0 velocity of `step` along `direction` from the 16.16 tables.
SLogicVectorBase AlongDir(int64_t step, int32_t direction)
{
    // The 16.16 sine and cosine tables.
    constexpr int32_t TABLE_SHIFT = 16;
    const SLogicMath* math = SGetMathUtil();
    if (!math)
        return SLogicVectorBase{0, 0, 0};
    return SLogicVectorBase{SNpcMotion::Saturate((step * math->Cos(direction)) >> TABLE_SHIFT),
                            SNpcMotion::Saturate((step * math->Sin(direction)) >> TABLE_SHIFT), 0};
}
} // namespace

int32_t SNpcAction::StartRun()
{
    SNpc* npc = GetNpc();
    if (!npc || m_runBlockFrames > 0)
        return 0;
    const int32_t mode = m_newCmd.param3;
    const int32_t perFrame = mode == 1 ? npc->WalkDist(1, 0) : npc->GetRunDist(1, 0);
    if (perFrame < 1 || !npc->GetMap())
        return 1;
    if (!CanBreakForMove())
        return 0;
    if (m_curCmd.kind == KIND_SKILL && !m_interruptible)
    {
        // A cast that passes its interrupt test is cancelled for the run (the run then waits).
        const SSkill* skill = npc->GetSkillList().FindSkill(m_curCmd.param1);
        if (!skill || !skill->ChkInterruptMode1())
            return 0;
        CancelCast(0);
    }
    if (!m_interruptible)
        return 1;
    const SLogicVectorBase target{m_newCmd.param1, m_newCmd.param2, 0};
    const int32_t expected = m_newCmd.param4 >> 8;
    BeginNewKind(KIND_RUN);
    m_interruptible = 1;
    m_motion.SetModelDriven(0);
    if (!BeginMove(target, 0, MOVE_TYPE_TURN, mode, expected) && GetNpc())
        StartStand();
    return 1;
}

int32_t SNpcAction::BeginMove(const SLogicVectorBase& target, int32_t speed, int32_t type,
                              int32_t mode, int32_t expected)
{
    SNpc* npc = GetNpc();
    const SLogicMath* math = SGetMathUtil();
    if (!npc || !math)
        return 0;
    const SLogicVectorBase pos = npc->GetPosition();
    const int64_t dx = int64_t{target.x} - pos.x;
    const int64_t dy = int64_t{target.y} - pos.y;
    const int32_t dir = math->RotByZAxis(SNpcMotion::Saturate(dx), SNpcMotion::Saturate(dy));
    const SNpcMoveAni choice = ChooseMoveAni(mode, dir, npc->GetDirection(), IsFight());
    const int64_t m = speed > 0 ? speed : npc->GetRunDistDir(dir, choice.mode, 1);
    m_state.runMode = choice.mode;
    m_state.runSpeed = speed;
    m_state.runDir = dir;
    m_state.runTargetX = target.x;
    m_state.runTargetY = target.y;
    m_state.runFrames = 0;
    // A block reported to an earlier run must not end this one at its first step.
    m_state.runArrived = 0;
    const int64_t dist = int64_t{Isqrt(DistSq(dx, dy))} + 1;
    if (dist < MIN_RUN_DIST)
        return 0;
    if (npc->GetDoing() == KIND_RUN &&
        (m < 8 || (RAW_SPEED <= m && m < 8 * RAW_SPEED) || !IsFight()))
        m_frameDivisor = 2;
    float scale = 1.0f;
    if (expected != 0 && std::llabs(int64_t{expected} - dist) >= SCALE_MIN_GAP)
    {
        scale = static_cast<float>(dist) / static_cast<float>(expected);
        if (npc->IsClientPlayer())
        {
            if (std::fabs(scale - 1.0f) <= SCALE_OWN_SNAP)
                scale = 1.0f;
        }
        else if (scale > SCALE_MAX)
        {
            scale = SCALE_MAX;
        }
        if (scale < SCALE_MIN)
            scale = SCALE_MIN;
    }
    m_state.runScale = scale;
    const int64_t step = static_cast<int64_t>(static_cast<double>(m) * m_frameDivisor * scale);
    const int32_t dirCtrl = GetDirCtrl();
    PlayMoveAni(dir, choice.mode, dirCtrl, scale);
    npc = GetNpc();
    if (!npc)
        return 0;
    if (type == MOVE_TYPE_TURN && choice.dirClass != CLASS_BACKWARD)
    {
        npc->Turn(dir, 0, 1, 1, 0);
        if (!GetNpc())
            return 0;
    }
    m_motion.SetModelDriven(0);
    const int32_t raw = m * m_frameDivisor > RAW_SPEED ? 1 : 0;
    m_motion.SetSlot(0, AlongDir(step, dir), SLogicVectorBase{0, 0, 0}, 1,
                     SNpcMotion::Saturate(dist), raw);
    m_motion.SetTarget(SLogicVectorBase{target.x, target.y, 0});
    m_motion.SetVelocityEnabled(1);
    return 1;
}

SNpcAction::SNpcMoveAni SNpcAction::ChooseMoveAni(int32_t mode, int32_t moveDir, int32_t npcDir,
                                                  int32_t fight) const
{
    SNpcMoveAni out;
    const int32_t diff = AngleDist(moveDir, npcDir);
    int32_t reverse = npcDir + ANGLE_HALF;
    if (reverse >= ANGLE_FULL)
        reverse = npcDir - 0x7FFF;
    int32_t cls = CLASS_FORWARD;
    if (diff > MOVE_CLASS_SPAN)
        cls = AngleDist(moveDir, reverse) <= MOVE_CLASS_SPAN ? CLASS_BACKWARD
                                                             : SideClass(moveDir, npcDir);
    const auto sideFallback = [&]()
    {
        cls = diff > SIDE_FALLBACK_SPAN ? CLASS_BACKWARD : CLASS_FORWARD;
        out.hasSide = 0;
    };
    const int32_t* table = NO_MOVE;
    int32_t resultMode = mode;
    bool useRun = mode == MODE_RUN;
    if (mode == MODE_WALK)
    {
        table = fight ? FIGHT_WALK : WALK;
        if (cls >= 2 && !HasAni(table[cls]))
            sideFallback();
        if (cls == CLASS_FORWARD && !HasAni(table[CLASS_FORWARD]))
            useRun = true;
        else
            resultMode = MODE_WALK;
    }
    if (useRun)
    {
        resultMode = MODE_RUN;
        const auto runTable = [&]() { return fight && HasAni(FIGHT_RUN[cls]) ? FIGHT_RUN : RUN; };
        table = runTable();
        if (cls >= 2 && !HasAni(table[cls]))
        {
            sideFallback();
            table = runTable();
        }
    }
    if (!HasAni(table[2]) || !HasAni(table[3]))
        out.hasSide = 0;
    if (!HasAni(table[CLASS_BACKWARD]))
    {
        out.hasBackward = 0;
        if (cls == CLASS_BACKWARD)
            cls = CLASS_FORWARD;
    }
    out.ani = table[cls];
    out.dirClass = cls;
    out.mode = resultMode;
    return out;
}

int32_t SNpcAction::GetBodyDir(int32_t direction, int32_t dirClass, int32_t hasBackward,
                               int32_t hasSide, int32_t dirCtrl) const
{
    switch (dirClass)
    {
    case CLASS_FORWARD:
        return direction;
    case CLASS_BACKWARD:
    {
        if (!hasBackward)
            return direction;
        const int32_t back = direction + ANGLE_HALF;
        return back >= ANGLE_FULL ? back - ANGLE_FULL : back;
    }
    default:
    {
        if (!hasSide)
            return direction;
        if (dirCtrl)
        {
            const SNpc* npc = GetNpc();
            return npc ? npc->GetDirection() : direction;
        }
        // The side directions wrap by 0xBFFF, one short of a turn less a quarter.
        if (dirClass == 2)
        {
            const int32_t side = direction + ANGLE_QUARTER;
            return side > ANGLE_WRAP ? direction - 0xBFFF : side;
        }
        const int32_t side = direction - ANGLE_QUARTER;
        return side < 0 ? direction + 0xBFFF : side;
    }
    }
}

void SNpcAction::PlayMoveAni(int32_t direction, int32_t mode, int32_t dirCtrl, float scale)
{
    constexpr int32_t BODY_TURN_MS = 150;
    // The model's body part turned to the body direction, and over how long.
    constexpr int32_t BODY_PART_LOWER = 2;
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    SNpcRepresent& model = npc->GetRepresent();
    const SNpcMoveAni choice = ChooseMoveAni(mode, direction, npc->GetDirection(), IsFight());
    if (!model.IsActionPlayed(choice.ani))
        model.SetAction(choice.ani, 1, -1, 2, 0, 0, 1.0f);
    const int32_t body =
        GetBodyDir(direction, choice.dirClass, choice.hasBackward, choice.hasSide, dirCtrl);
    // Over its time, not at once (the turn's last arguments: no same-angle skip, a plain turn).
    model.TurnPart(BODY_PART_LOWER, body, 0, 0, dirCtrl ? BODY_TURN_DIRCTRL_MS : BODY_TURN_MS, 0);
    const int32_t speed = choice.mode == MODE_WALK ? npc->GetCompoundAttr(SNpc::CA_WALKSPEED)
                                                   : npc->GetCompoundAttr(SNpc::CA_RUNSPEED);
    model.SetActionRate(choice.ani, static_cast<float>(speed) / 100.0f * scale);
    const bool straight = choice.dirClass == CLASS_FORWARD || choice.dirClass == CLASS_BACKWARD;
    model.EnableMoveRPCtrl(straight && m_motion.ArePushesIdle() ? 1 : 0);
}

int32_t SNpcAction::StepMove(int32_t type)
{
    (void)type;
    SNpc* npc = GetNpc();
    if (!npc)
        return 0;
    ++m_state.runFrames;
    const SLogicVectorBase pos = npc->GetPosition();
    const int64_t dx = int64_t{m_state.runTargetX} - pos.x;
    const int64_t dy = int64_t{m_state.runTargetY} - pos.y;
    const bool pushesIdle = m_motion.ArePushesIdle() != 0;
    bool arrived = m_motion.IsSlotIdle(0) != 0;
    if (pushesIdle)
        arrived = m_state.runArrived || DistSq(dx, dy) < ARRIVE_SQ;
    if (arrived)
    {
        // The run lasts while the model lags behind the logic position. Without a graphics
        // facade that always applies; with one only while the model is shown.
        const SNpcRepresent& represent = npc->GetRepresent();
        SLogicVectorBase model = pos;
        if (!represent.GetPosition(&model))
            model = pos;
        const bool watched = !SGetLogicGraphic() || represent.IsVisible();
        return watched && SLogicSquaredDistance(model, pos) > ARRIVE_SQ ? 1 : 0;
    }
    const int64_t speed = m_state.runSpeed != 0
                              ? m_state.runSpeed
                              : npc->GetRunDistDir(m_state.runDir, m_state.runMode, 1);
    if (m_state.runFrames % 2 == 0)
    {
        const int64_t step =
            static_cast<int64_t>(static_cast<double>(speed) * m_state.runScale) * m_frameDivisor;
        const int32_t raw = speed * m_frameDivisor > RAW_SPEED ? 1 : 0;
        const SLogicVectorBase velocity = AlongDir(step, m_state.runDir);
        if (pushesIdle)
            m_motion.SetSlot(0, velocity, SLogicVectorBase{0, 0, 0}, 1, Isqrt(DistSq(dx, dy)), raw);
        else
            m_motion.SetSlot0VA(velocity, SLogicVectorBase{0, 0, 0}, raw);
    }
    PlayMoveAni(m_state.runDir, m_state.runMode, GetDirCtrl(), m_state.runScale);
    return 1;
}

void SNpcAction::UpdateRun()
{
    if (StepMove(MOVE_TYPE_TURN))
        return;
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    if (m_state.runMode != MODE_WALK && !m_state.runArrived)
    {
        const int32_t npcDir = npc->GetDirection();
        const SNpcStopAni stop = ChooseStopAni(m_state.runDir, npcDir, IsFight(), IsWeak(*npc));
        if (HasAni(stop.ani))
        {
            int32_t finalDir = npcDir;
            if (!stop.direct)
            {
                int32_t want = m_state.runDir;
                if (stop.dirClass == CLASS_BACKWARD)
                    want = (want + ANGLE_HALF) % ANGLE_FULL;
                const int32_t limit =
                    npc->GetKind() == npc_type_player ? STOP_TURN_PLAYER : STOP_TURN_NPC;
                finalDir =
                    AngleDist(want, npcDir) <= limit ? want : StepAngleToward(want, npcDir, limit);
            }
            // Once at 100 %, mode 0, turning, interruptible, facing finalDir.
            if (Special(stop.ani, 0, 1, finalDir, 0, 1, STOP_SPEED_PERCENT, 1, 1, ANI_NONE, 0))
                return;
        }
    }
    StartStand();
}

SNpcAction::SNpcStopAni SNpcAction::ChooseStopAni(int32_t moveDir, int32_t npcDir, int32_t fight,
                                                  int32_t weak) const
{
    SNpcStopAni out;
    const int32_t base = fight ? ANI_FIGHT_STOP : ANI_STOP;
    const int32_t diff = AngleDist(moveDir, npcDir);
    int32_t reverse = npcDir + ANGLE_HALF;
    if (reverse > ANGLE_WRAP)
        reverse -= ANGLE_WRAP;
    int32_t cls = CLASS_FORWARD;
    if (diff >= STOP_CLASS_SPAN)
        cls = AngleDist(moveDir, reverse) < STOP_CLASS_SPAN ? CLASS_BACKWARD
                                                            : SideClass(moveDir, npcDir);
    const auto pick = [&](int32_t c)
    {
        int32_t ani = base + c;
        if (!HasAni(ani) && weak)
            ani = ANI_FIGHT_STOP + c;
        if (!HasAni(ani) && fight)
            ani = ANI_STOP + c;
        return HasAni(ani) ? ani : ANI_NONE;
    };
    if (cls >= 2 && pick(cls) == ANI_NONE)
    {
        cls = diff > STOP_FALLBACK_SPAN ? CLASS_BACKWARD : CLASS_FORWARD;
        out.direct = 0;
    }
    out.ani = pick(cls);
    out.dirClass = cls;
    return out;
}
