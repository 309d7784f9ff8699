#pragma once

#include <cstdint>

#include "engine/base/math/SLogicVectorBase.h"

class SCombatUnit;
class SDamageHelper;
class SNpc;
class SNpcAction;
class SNpcMotion;

/// An NPC's action part as the NPC record holds it: the record binds, steps
/// and unbinds it, hands it the commands of the server's messages and of the
/// scripts, asks it what the NPC is doing, and has it make the NPC's casts and
/// the calls on its combat unit, through these calls; the layers that know the
/// action's class reach it through Full (SNpc::GetAction). Made by the
/// installed INpcPartFactory when the record is constructed, destroyed with
/// it, so it never outlives its NPC's slot. Main thread only.
class INpcAction
{
public:
    /// Action kinds (the kind of the current command).
    static constexpr int32_t KIND_NONE = 0;
    static constexpr int32_t KIND_STAND = 1;
    static constexpr int32_t KIND_RUN = 2;
    static constexpr int32_t KIND_SKILL = 3;
    static constexpr int32_t KIND_HURT = 4;
    static constexpr int32_t KIND_DEATH = 5;
    static constexpr int32_t KIND_REVIVE = 6;
    static constexpr int32_t KIND_SPECIAL = 7;
    static constexpr int32_t KIND_ATTACH = 9;
    static constexpr int32_t KIND_NORMAL_ACT = 10;
    static constexpr int32_t KIND_JUMP = 11;
    static constexpr int32_t KIND_DODGE = 13;
    static constexpr int32_t KIND_WAIT = 14;
    static constexpr int32_t KIND_TURN = 15;
    /// The animation id that names none.
    static constexpr int32_t ANI_NONE = 140;
    /// The aim form of a cast in a direction (its first aim value the direction).
    static constexpr int32_t CAST_AIM_DIR = -2;

    virtual ~INpcAction() = default;

    // The record's own calls.

    /// Binds the part to pool slot `npcIndex` for a new use (SNpcAction::Init).
    virtual void Init(int32_t npcIndex) = 0;
    /// Unbinds the part and its motion (SNpcAction::Reset).
    virtual void Reset(int32_t unused) = 0;
    /// Runs the action frames of `ms` elapsed milliseconds (SNpcAction::Tick).
    virtual void Tick(int32_t ms) = 0;
    /// The NPC's motion record, stepped by the action frames.
    virtual SNpcMotion& GetMotion() = 0;
    virtual const SNpcMotion& GetMotion() const = 0;
    /// The NPC's older per-NPC damage set (scripts read and clear it).
    virtual SDamageHelper& GetDamageHelper() = 0;

    // What placement, turning and motion ask.

    /// The kind of the current command (KIND_NONE .. KIND_TURN).
    virtual int32_t GetCurKind() const = 0;
    /// The animation id the model plays for the current kind (SNpcAction::GetCurAct).
    virtual int32_t GetCurAct() const = 0;
    /// The NPC moved: the support test is due again.
    virtual void MarkMoved() = 0;
    /// The speed handed with every placement to the model (units per frame).
    virtual int32_t GetSpeedWord() const = 0;
    /// The divisor of the motion's frame steps.
    virtual int32_t GetFrameDivisor() const = 0;
    /// The turn mode of turns outside a cast, and of turns during a cast.
    virtual int32_t GetTurnMode() const = 0;
    virtual int32_t GetCastTurnMode() const = 0;
    /// 1 when the NPC may turn now (SNpcAction::CanTurn).
    virtual int32_t CanTurn(int32_t a) const = 0;
    /// Re-faces the model to `direction` when the NPC turns.
    virtual void Reface(int32_t direction, int32_t strafe, int32_t modelFlag) = 0;
    /// 1 when the running cast takes the turn itself; 0 leaves the turn to the NPC.
    virtual int32_t AcceptCastTurn(int32_t direction, int32_t mode, int32_t c) = 0;
    /// A move of the motion stopped at something; `landed` when it stopped a fall.
    virtual void OnMoveResult(int32_t flags, int32_t landed) = 0;

    // Commands.

    /// Starts kind `kind` with the parameters now; the start routine's result
    /// (SNpcAction::DoCmd).
    virtual int32_t DoCmd(int32_t kind, int32_t p1, int32_t p2, int32_t p3, int32_t p4) = 0;
    /// Stands at once.
    virtual void ForceStand() = 0;
    /// The end of every kind: a fall when high above the floor, else placed on it, and stand.
    virtual void EndAction() = 0;
    /// Skips the next `frames` action frames.
    virtual void PauseAction(int32_t frames) = 0;
    /// A jump (or fall) with the velocity per frame, at `level` with `extra`.
    virtual int32_t Jump(int32_t vx, int32_t vy, int32_t vz, int32_t level, int32_t extra) = 0;
    /// A dodge in `direction` (0..3) of distance type `type` (0..2).
    virtual void Dodge(int32_t direction, int32_t type) = 0;
    /// Holds the NPC at the point for the AI; only for a count above 0.
    virtual void StartWait(int32_t x, int32_t y, int32_t z, int32_t frames) = 0;
    /// An unlimited attach ends two frames later.
    virtual void Detach() = 0;
    /// The editor's free act: no kind, interruptible, the model drives the movement.
    virtual void EdFreeAct() = 0;
    /// Motion slot 0 gets the velocity and acceleration (whole units), unlimited.
    virtual void SetMotionVelocity(const SLogicVectorBase& velocity,
                                   const SLogicVectorBase& acceleration) = 0;
    /// Flag 2: `a` goes to the model; flag 1: slot 0's velocity; flag 4: its acceleration.
    virtual void SetMotionSlot0(int32_t a, const SLogicVectorBase& velocity,
                                const SLogicVectorBase& acceleration, int32_t flags) = 0;
    /// While casting: motion slot 1 gets the velocity and acceleration, limited to `distance`
    /// when it is above 0.
    virtual void SetCastMotion(const SLogicVectorBase& velocity,
                               const SLogicVectorBase& acceleration, int32_t distance) = 0;
    /// Tilts the model's body while dying or casting (SNpcAction::SetBodyAngle).
    virtual void SetBodyAngle(int32_t angle, int32_t immediate) = 0;
    /// Plays the idle animation that fits the NPC's state (SNpcAction::PlayStandAni).
    virtual void PlayStandAni(int32_t strafe, int32_t direction, int32_t force) = 0;
    /// A hurt by skill `skillId` from the NPC of pool slot `attacker`; 1 when it started.
    virtual int32_t Hurt(int32_t skillId, int32_t variant, int32_t attacker, int32_t turnMode) = 0;
    /// Revives the NPC.
    virtual void Revive() = 0;
    /// Stands at once unless the NPC is dead.
    virtual void StandIfAlive() = 0;
    /// The support test is due; a run is re-issued to its target, else an interruptible NPC
    /// stands.
    virtual void RefreshRun() = 0;
    /// Lets a run start again at once.
    virtual void ClearRunBlock() = 0;
    /// A death with the parameters, the fall byte and the death phase
    /// (SNpcAction::StartDeathPacked).
    virtual void StartDeathPacked(int32_t p1, int32_t p2, int32_t p3, int32_t fall,
                                  int32_t phase) = 0;
    /// During a special action: an endless one stands at once, any other is played once more
    /// under control with its speed and turn flag, and then ends.
    virtual void EndSpecial() = 0;
    /// Plays the named animation as a normal act (SNpcAction::NormalAct).
    virtual void NormalAct(const char* name, int32_t p1, int32_t p2, int32_t p3) = 0;
    /// A special action `actionId` in `mode`, played `count` times facing `direction`; 1 when
    /// it started, 0 when refused (SNpcAction::Special).
    virtual int32_t Special(int32_t actionId, int32_t mode, int32_t count, int32_t direction,
                            int32_t moveBreak, int32_t interruptValue, int32_t speedPercent,
                            int32_t turnFlag, int32_t firstPlay, int32_t chained,
                            int32_t chainedCount) = 0;

    // Casts.

    /// Queues a cast (skill `id`, aim form `p2`, aim values `p3`, `p4`) and starts it: 0 when
    /// it started, 1 when it was refused.
    virtual int32_t CastSkill(int32_t id, int32_t p2, int32_t p3, int32_t p4) = 0;
    /// Marks the running cast cancelled; unless `quiet`, its animation stops.
    virtual void CancelCast(int32_t quiet) = 0;
    /// While casting and holding skill `skillId`: casts it again from the current aim.
    virtual void ContiCastSkill(int32_t skillId) = 0;
    /// The cast skill id while casting, else 0.
    virtual int32_t GetCurCastSkillID() const = 0;
    /// 0 while casting; else 1 when not interruptible.
    virtual int32_t IsBusy() const = 0;
    /// The cast test of SNpc::CanCast for `caster`, the NPC that owns this part: 1 when skill
    /// `skillId` (held, else the skill module's description) finds its target `obj`, passes
    /// every cast check and the part is not busy.
    virtual int32_t CanCast(SNpc& caster, int32_t skillId, SNpc* obj) = 0;
    /// The cast of SNpc::CastSkillTo for `caster`, the NPC that owns this part: a skill it lacks
    /// learnt first when allowed; 1 when the cast started.
    virtual int32_t CastSkillTo(SNpc& caster, int32_t skillId, SNpc* obj) = 0;
    /// The client-side cast of SNpc::ClientCastSkillToNpc for `caster`, the NPC that owns this
    /// part, with the results the client makes itself.
    virtual void ClientCastSkillToNpc(SNpc& caster, SNpc* target, int32_t skill,
                                      int32_t resultKind) = 0;

    // The NPC's combat unit, whose class lies above the NPC: the part passes the NPC's calls on.

    /// The callback effects of the unit's action (SCombatUnit::CastCallbackEF).
    virtual void CastCallbackEF(SCombatUnit& unit, int32_t group, const char* hitEf,
                                const char* beatenEf, const char* callbackEf, int32_t frame) = 0;
    /// A one-time effect of the unit's action (SCombatUnit::CastEF).
    virtual void CombatCastEF(SCombatUnit& unit, int32_t posKind, int32_t dirKind, int32_t dist,
                              const char* effect, int32_t dz) = 0;
    /// The unit's manager learns that `npc`, the unit's NPC, died (SCombatMgr::OnUnitDeath).
    virtual void OnCombatUnitDeath(SCombatUnit& unit, const SNpc& npc) = 0;

    // Queries.

    /// Where the NPC will be after `frames` frames into `out`; the direction it moves in.
    virtual int32_t PredictPos(int32_t frames, SLogicVectorBase* out) = 0;
    /// The run direction while running, else the NPC's direction.
    virtual int32_t GetMoveDir() const = 0;
    /// 1 while running.
    virtual int32_t IsMoving() const = 0;
    /// 1 while the current kind may be broken into.
    virtual uint32_t IsInterruptible() const = 0;
    /// 1 when a move may break into the current kind now.
    virtual int32_t CanBreakForMove() const = 0;
    virtual int32_t CanJump() const = 0;
    /// 1 when the figure has animation `n` and the NPC is interruptible.
    virtual int32_t CanPlay(int32_t n) const = 0;
    virtual int32_t IsCastMovePermitted() const = 0;
    /// 1 while jumping or falling.
    virtual int32_t IsAirAction() const = 0;
    virtual int32_t IsSettled() const = 0;
    virtual int32_t IsAttached() const = 0;

    /// The action itself.
    virtual SNpcAction& Full() = 0;
    virtual const SNpcAction& Full() const = 0;
};
