#pragma once

#include <cstdint>
#include <string>

#include "client/logic/npc/INpcAction.h"
#include "client/logic/npc/SDamageHelper.h"
#include "client/logic/npc/SNpcMotion.h"
#include "engine/base/math/SLogicVectorBase.h"

class SNpc;

/// The action component of every NPC record, which owns it through
/// INpcAction (made by the part factory, one per record): it decides and times the
/// NPC's bodily actions (stand, run, cast, hurt, death, revive, special
/// actions, ...) in action frames of 50 ms, from a current, a previous and a
/// queued command, and moves the NPC through its motion record. Reaches its
/// NPC through the NPC pool by index; unbound (-1) every operation does
/// nothing. Main thread only.
class SNpcAction final : public INpcAction
{
public:
    /// One command: an action kind (0 none) with four numbers whose meaning depends on the kind,
    /// and the animation name of a normal act.
    struct SNpcActionCmd
    {
        int32_t kind = 0;
        int32_t param1 = 0;
        int32_t param2 = 0;
        int32_t param3 = 0;
        int32_t param4 = 0;
        std::string text;
    };

    SNpcAction() = default;

    SNpcAction& Full() override { return *this; }
    const SNpcAction& Full() const override { return *this; }

    /// Binds the component to pool slot `npcIndex` for a new use: interruptible, nothing paused or
    /// blocked, the three commands empty, the motion bound and cleared, the clocks at now,
    /// frame divisor 1, no death started, turns unlocked.
    void Init(int32_t npcIndex) override;
    /// Unbinds the component and its motion (`unused` is not read).
    void Reset(int32_t unused) override;

    /// Runs the action frames of `ms` elapsed milliseconds, scaled by the NPC's action speed
    /// percent (0..255): each frame counts the run block down, eats a pause frame (which ends
    /// the tick and drops its other frames and leftover time) or steps the motion by 50 ms and
    /// keeps the previous command. The model's action rate follows the speed percent.
    void Tick(int32_t ms) override;
    /// Skips the next `frames` action frames; the model pauses for as long.
    void PauseAction(int32_t frames) override;
    /// Ends a pause at once; the model's action resumes.
    void StopPauseAction();
    /// Lets a run start again at once.
    void ClearRunBlock() override { m_runBlockFrames = 0; }
    /// `current` moved by `step` toward `target` the short way round, wrapping by 0xFFFF;
    /// `target` itself when the two are equal.
    static int32_t StepAngleToward(int32_t target, int32_t current, int32_t step);

    int32_t GetNpcIndex() const { return m_npcIndex; }
    uint32_t GetTickRemainderMs() const { return m_tickRemainderMs; }
    const SNpcActionCmd& GetPrevCmd() const { return m_prevCmd; }
    const SNpcActionCmd& GetCurCmd() const { return m_curCmd; }
    const SNpcActionCmd& GetNewCmd() const { return m_newCmd; }
    int32_t GetPauseFrames() const { return m_pauseFrames; }
    int32_t GetRunBlockFrames() const { return m_runBlockFrames; }
    uint32_t IsInterruptible() const override { return m_interruptible; }
    int32_t GetFrameDivisor() const override { return m_frameDivisor; }
    uint32_t IsDeathStarted() const { return m_deathStarted; }
    uint32_t GetInitTime() const { return m_initTime; }
    SNpcMotion& GetMotion() override { return m_motion; }
    const SNpcMotion& GetMotion() const override { return m_motion; }

    // What placement, turning and motion ask of the action component.
    /// The kind of the current command (`npcdo_none` .. 15).
    int32_t GetCurKind() const override { return m_curCmd.kind; }
    /// The NPC moved: the support test is due again.
    void MarkMoved() override { m_supportDirty = 1; }
    uint32_t IsSupportDirty() const { return m_supportDirty; }
    /// The speed handed with every placement to the model (units per frame); 0 until a run
    /// sets it.
    int32_t GetSpeedWord() const override { return m_speedWord; }
    void SetFrameDivisor(int32_t divisor) { m_frameDivisor = divisor; }
    /// The animation id the model plays for the current kind: 3 while running, 0 while
    /// standing, 140 (none) otherwise.
    int32_t GetCurAct() const override;
    /// The turn mode of turns outside a cast, and of turns during a cast.
    int32_t GetTurnMode() const override { return m_turnMode; }
    int32_t GetCastTurnMode() const override { return m_castTurnMode; }
    /// 1 when the NPC may turn now: never before the turn lock time or during a cut-scene;
    /// standing, running and jumping always, a turn on the spot never, a special action by its
    /// turn flag, a cast when its skill turns while casting, any other kind when `a` is 2.
    int32_t CanTurn(int32_t a) const override;
    /// Re-faces the model to `direction` when the NPC turns.
    void Reface(int32_t direction, int32_t strafe, int32_t modelFlag) override;
    /// 1 when the running cast takes the turn itself; 0 leaves the turn to the NPC.
    int32_t AcceptCastTurn(int32_t direction, int32_t mode, int32_t c) override;
    /// A move of the motion stopped at something; `landed` when it stopped a fall.
    void OnMoveResult(int32_t flags, int32_t landed) override;

    // Commands, kinds and queries.

    /// The per-kind working values; each kind uses only its own fields.
    struct SNpcActionState
    {
        // Stand: frames spent standing, the idle animation playing (ANI_NONE none).
        int32_t standFrames = 0;
        int32_t idleAni = ANI_NONE;
        // Run: the animation choice's result mode (1 walk, 0 run), the given speed (0: the
        // figure's), the move direction, the target, the frames, the blocked mark, the scale.
        int32_t runMode = 0;
        int32_t runSpeed = 0;
        int32_t runDir = 0;
        int32_t runTargetX = 0;
        int32_t runTargetY = 0;
        int32_t runFrames = 0;
        int32_t runArrived = 0;
        float runScale = 1.0f;
        // Cast: frames, the flags word (bit 3 cancelled, bit 2 move permit), the aim pitch and
        // three extra aim values.
        int32_t castFrames = 0;
        int32_t castFlags = 0;
        int32_t castPitch = 0;
        int32_t castExtra[3] = {};
        // Hurt: frames, end frame, the attacker's pool index and serial id.
        int32_t hurtFrames = 0;
        int32_t hurtEndFrame = 0;
        int32_t hurtAttackerIndex = 0;
        uint32_t hurtAttackerSerial = 0;
        // Death: frames (or a negative hold), frames left, the settled mark.
        int32_t deathFrames = 0;
        int32_t deathRemaining = 0;
        int32_t deathSettled = 0;
        // Special: the move mark, the chained action and its count, the base animation, speed.
        int32_t specialMove = 0;
        int32_t specialChained = 0;
        int32_t specialChainedCount = 0;
        int32_t specialBaseAni = 0;
        float specialSpeed = 0.0f;
        // Attach: the other NPC's pool index (-1 until found), the hold (-1 unlimited).
        int32_t attachOther = 0;
        int32_t attachHold = 0;
        // Normal act: the countdown and the loop-ended mark.
        int32_t actCountdown = 0;
        int32_t actLoopEnded = 0;
        // Jump: the level and the landed mark.
        int32_t jumpLevel = 0;
        int32_t jumpLanded = 0;
        // Dodge and wait: their frames.
        int32_t dodgeFrames = 0;
        int32_t waitFrames[3] = {};
    };

    /// What the animation choice of a move gives: the animation, the direction class (0
    /// forward, 1 backward, 2 and 3 sideways), the result mode (1 walk, 0 run) and whether the
    /// figure has backward and sideways animations.
    struct SNpcMoveAni
    {
        int32_t ani = ANI_NONE;
        int32_t dirClass = 0;
        int32_t mode = 0;
        int32_t hasBackward = 1;
        int32_t hasSide = 1;
    };

    /// What the stop animation choice gives: the animation (ANI_NONE none), the direction
    /// class and whether that class had its animation.
    struct SNpcStopAni
    {
        int32_t ani = ANI_NONE;
        int32_t dirClass = 0;
        int32_t direct = 1;
    };

    /// Starts kind `kind` with the parameters now (kinds 8, 10, 12 and 14 do nothing; a turn
    /// during a turn waits for its end); the start routine's result. A refused start leaves
    /// `interruptible` as it was.
    int32_t DoCmd(int32_t kind, int32_t p1, int32_t p2, int32_t p3, int32_t p4) override;
    /// Stands at once.
    void ForceStand() override;
    /// Stands at once unless the NPC is dead.
    void StandIfAlive() override;
    /// The end of every kind: a fall when high above the floor, else placed on it, and stand.
    void EndAction() override;
    /// The support test is due; a run is re-issued to its target, else an interruptible NPC
    /// stands.
    void RefreshRun() override;
    /// Queues a run to (x, y) (z is not read) and tries to start it at once; then the queued
    /// command is dropped. StartRun's result.
    int32_t RunTo(int32_t x, int32_t y, int32_t z, int32_t mode, int32_t word);
    /// A jump (or fall) with the velocity per frame, at `level` (low byte) with `extra`.
    int32_t Jump(int32_t vx, int32_t vy, int32_t vz, int32_t level, int32_t extra) override;
    /// A dodge in `direction` (0..3) of distance type `type` (0..2).
    void Dodge(int32_t direction, int32_t type) override;
    /// Holds the NPC at the point for the AI; only for a count above 0.
    void StartWait(int32_t x, int32_t y, int32_t z, int32_t frames) override;
    /// An unlimited attach ends two frames later.
    void Detach() override;
    /// The editor's free act: no kind, interruptible, the model drives the movement.
    void EdFreeAct() override;
    /// Motion slot 0 gets the velocity and acceleration (whole units), unlimited.
    void SetMotionVelocity(const SLogicVectorBase& velocity,
                           const SLogicVectorBase& acceleration) override;
    /// Flag 2: `a` goes to the model; flag 1: slot 0's velocity; flag 4: its acceleration.
    void SetMotionSlot0(int32_t a, const SLogicVectorBase& velocity,
                        const SLogicVectorBase& acceleration, int32_t flags) override;
    /// Dying: the model's body part 2 tilts to `angle` (at once with `immediate`, else over
    /// 200 ms); casting: body part 0 over 200 ms; nothing in other kinds.
    void SetBodyAngle(int32_t angle, int32_t immediate) override;
    /// Plays the idle animation that fits the NPC's state (only while standing unless
    /// `force`), turning the model toward `direction` (-1: the NPC's).
    void PlayStandAni(int32_t strafe, int32_t direction, int32_t force) override;
    /// Where the NPC will be after `frames` frames into `out`; the direction it moves in.
    int32_t PredictPos(int32_t frames, SLogicVectorBase* out) override;
    /// Runs key-frame Lua `text` with the global `pRole` set to the NPC, restored afterwards;
    /// skipped without a script environment.
    void RunKeyFrameText(const char* text);

    /// The current kind, its parameters into the outs given.
    int32_t GetCurCmd(int32_t* p1, int32_t* p2, int32_t* p3, int32_t* p4) const;
    int32_t GetStandFrames() const;
    int32_t IsMoving() const override { return m_curCmd.kind == KIND_RUN ? 1 : 0; }
    /// The run direction while running, else the NPC's direction.
    int32_t GetMoveDir() const override;
    /// The run target (z 0) while running, else the NPC's position.
    SLogicVectorBase GetMoveTarget() const;
    /// 0 while casting; else 1 when not interruptible.
    int32_t IsBusy() const override;
    /// 1 when a move may break into the current kind now.
    int32_t CanBreakForMove() const override;
    int32_t CanJump() const override;
    /// 1 when the figure has animation `n` and the NPC is interruptible.
    int32_t CanPlay(int32_t n) const override;
    int32_t IsCancelableCast() const;
    int32_t CanCancelCast() const;
    int32_t IsCastMovePermitted() const override;
    int32_t IsAirAction() const override { return m_curCmd.kind == KIND_JUMP ? 1 : 0; }
    int32_t IsSettled() const override;
    int32_t IsAttached() const override;
    int32_t IsSpecialEndless() const;
    const SNpcActionState& GetState() const { return m_state; }
    /// Runs may not start for `frames` frames.
    void SetRunBlockFrames(int32_t frames) { m_runBlockFrames = frames; }
    /// The field the scripts' ForceInterrupt writes.
    void SetInterruptible(uint32_t on) { m_interruptible = on; }
    /// The current kind may be broken into again until the next command decides anew.
    void ForceInterrupt() { m_interruptible = 1; }
    /// 1 while reviving.
    int32_t IsReviving() const { return m_curCmd.kind == KIND_REVIVE ? 1 : 0; }

    /// The animation choice of a move in direction `moveDir` for an NPC facing `npcDir`.
    SNpcMoveAni ChooseMoveAni(int32_t mode, int32_t moveDir, int32_t npcDir, int32_t fight) const;
    /// The stop animation after a run in direction `moveDir` for an NPC facing `npcDir`.
    SNpcStopAni ChooseStopAni(int32_t moveDir, int32_t npcDir, int32_t fight, int32_t weak) const;
    /// The direction the body faces while moving in `direction` with the class given.
    int32_t GetBodyDir(int32_t direction, int32_t dirClass, int32_t hasBackward, int32_t hasSide,
                       int32_t dirCtrl) const;
    /// Plays animation `ani` as an idle (replayed `count` times, -1: the turn-in-place choice)
    /// and turns the model toward `direction` (-1: the NPC's).
    void PlayIdleTurn(int32_t ani, int32_t strafe, int32_t direction, int32_t count);

private:
    /// The end of one action frame: the previous command follows a change of kind.
    void KeepPrevCmd();

    int32_t m_npcIndex = -1;
    SNpcActionCmd m_prevCmd;
    SNpcActionCmd m_curCmd;
    SNpcActionCmd m_newCmd;
    SNpcActionState m_state;
    int32_t m_pauseFrames = 0;
    int32_t m_runBlockFrames = 0;
    uint32_t m_tickRemainderMs = 0;
    uint32_t m_interruptible = 1;
    SNpcMotion m_motion;
    uint32_t m_initTime = 0;
    uint32_t m_supportCheckTime = 0;
    uint32_t m_supportDirty = 0;
    int32_t m_frameDivisor = 1;
    uint32_t m_deathStarted = 0;

public:
    /// The NPC's older per-NPC damage set, read and cleared by the scripts.
    SDamageHelper& GetDamageHelper() override { return m_damageHelper; }

private:
    SDamageHelper m_damageHelper;
    uint32_t m_turnLockUntilMs = 0;
    int32_t m_speedWord = 0;
    int32_t m_turnMode = 0;
    int32_t m_castTurnMode = 0;

    // Commands and kinds.
    /// The live NPC of the index, null when none.
    SNpc* GetNpc() const;
    /// Starts a turn left queued by DoCmd once the current turn is over.
    void ProcessNewCmd();
    /// The current kind's work of one frame.
    void UpdateFrame();
    /// What the NPC stands on, when due.
    void CheckSupport();
    /// The steps every start shares: the previous command, the leave of the old kind, the
    /// current command `cmd` and its interruptible value.
    void BeginKind(const SNpcActionCmd& cmd);
    /// BeginKind with the new command's parameters as kind `kind`.
    void BeginNewKind(int32_t kind);
    void LeaveAction(int32_t newKind, int32_t newParam1);
    int32_t StartNewCmd(int32_t kind);
    void StartStand();
    void UpdateStandMode(int32_t value);
    int32_t StartRun();
    int32_t BeginMove(const SLogicVectorBase& target, int32_t speed, int32_t type, int32_t mode,
                      int32_t expected);
    void PlayMoveAni(int32_t direction, int32_t mode, int32_t dirCtrl, float scale);
    int32_t StepMove(int32_t type);
    void UpdateRun();
    int32_t StartJump();
    void ApplyGravity();
    void StartDodge();
    void StartWaitKind();
    void StartTurn();
    void UpdateTurn();
    /// 1 when the NPC's figure has animation `ani`.
    int32_t HasAni(int32_t ani) const;
    /// The player control's directional control of the NPC.
    int32_t GetDirCtrl() const;
    /// The NPC's fight state.
    int32_t IsFight() const;

    int32_t m_standMode = 0;

    // Casts, hurts, deaths, revives, special actions, attaches and normal acts.
public:
    /// Queues a cast (skill `id`, aim form `p2`, aim values `p3`, `p4`) and starts it: 0 when
    /// it started, 1 when it was refused.
    int32_t CastSkill(int32_t id, int32_t p2, int32_t p3, int32_t p4) override;
    /// While casting a held skill of id 1..4000 not yet cancelled: marks the cast cancelled
    /// and, unless `quiet`, stops the model's cast animation. The cast runs on to its end.
    void CancelCast(int32_t quiet) override;
    /// CancelCast (not quiet) when the cast may be cancelled now.
    void ChkCancelSkill();
    /// While casting: the aim values from `a` and `b` by the aim form; the aim pitch from `c`
    /// unless it is -1.
    void SetCastAim(int32_t a, int32_t b, int32_t c);
    /// While casting a skill whose template column 96 is above 0: stores the three extra aim
    /// values and returns 1; else 0.
    int32_t SetCastExtra(int32_t first, int32_t second, int32_t third);
    /// While casting and holding skill `skillId`: casts it again from the current aim.
    void ContiCastSkill(int32_t skillId) override;
    /// While casting: motion slot 1 gets the velocity and acceleration (whole units), limited
    /// to `distance` when it is above 0.
    void SetCastMotion(const SLogicVectorBase& velocity, const SLogicVectorBase& acceleration,
                       int32_t distance) override;
    /// The cast skill id while casting, else 0.
    int32_t GetCurCastSkillID() const override;
    /// The cast frame counter while casting, else 0.
    int32_t GetCurCastSkillFrame() const;
    /// While casting at a target NPC: that NPC when it is still live in this NPC's map; else
    /// null.
    SNpc* GetCastTargetNpc() const;
    /// A hurt by skill `skillId` (data group `variant`) from the NPC of pool slot `attacker`,
    /// turning by `turnMode` (0 away from the attacker, 1 toward it, else none); 1 when it
    /// started.
    int32_t Hurt(int32_t skillId, int32_t variant, int32_t attacker, int32_t turnMode) override;
    /// While hurt: the hurt ends `frames` frames after the current one.
    void SetHurtEndFrameByCur(int32_t frames);
    /// A death with the parameters and the death word of the phase (low 4 bits), the fall
    /// byte and the template's hold (column 40).
    void StartDeathPacked(int32_t p1, int32_t p2, int32_t p3, int32_t fall, int32_t phase) override;
    /// Revives the NPC.
    void Revive() override;
    /// Death word fields: the hold (bit 15 unlimited), the fall value and the phase.
    static constexpr uint32_t DEATH_HOLD_MASK = 0xFFFF;
    static constexpr uint32_t DEATH_HOLD_UNLIMITED = 0x8000;
    static constexpr int32_t DEATH_FALL_SHIFT = 16;
    static constexpr int32_t DEATH_PHASE_SHIFT = 28;
    /// Death phases: dying, settled, immediate end, done.
    static constexpr int32_t DEATH_DYING = 0;
    static constexpr int32_t DEATH_SETTLED = 1;
    static constexpr int32_t DEATH_END_NOW = 2;
    static constexpr int32_t DEATH_DONE = 3;
    /// The phase of the current death word.
    int32_t GetDeathPhase() const;
    /// A special action `actionId` (0..139) in `mode` (0..2), played `count` times (255
    /// endless) facing `direction` (packed as the command's words); the start's result (1
    /// started, 0 refused).
    int32_t Special(int32_t actionId, int32_t mode, int32_t count, int32_t direction,
                    int32_t moveBreak, int32_t interruptValue, int32_t speedPercent,
                    int32_t turnFlag, int32_t firstPlay, int32_t chained,
                    int32_t chainedCount) override;
    /// Plays the named animation as a normal act (`p2` non-zero loops it; `p3` the rate in
    /// thousandths).
    void NormalAct(const char* name, int32_t p1, int32_t p2, int32_t p3) override;
    /// Switches off the loop of the model's action in action channel 1 and lets the normal act end.
    void ClientEndNormalActLoop();
    /// During a special action: an endless one (param4 -1) stands at once, any other plays its
    /// action once more under control with its speed and turn flag.
    void EndSpecial() override;

    // The NPC's casts and its combat unit's calls, which the NPC makes through this part
    // (SNpcActionNpcCalls.cpp).
    int32_t CanCast(SNpc& caster, int32_t skillId, SNpc* obj) override;
    int32_t CastSkillTo(SNpc& caster, int32_t skillId, SNpc* obj) override;
    void ClientCastSkillToNpc(SNpc& caster, SNpc* target, int32_t skill,
                              int32_t resultKind) override;
    void CastCallbackEF(SCombatUnit& unit, int32_t group, const char* hitEf, const char* beatenEf,
                        const char* callbackEf, int32_t frame) override;
    void CombatCastEF(SCombatUnit& unit, int32_t posKind, int32_t dirKind, int32_t dist,
                      const char* effect, int32_t dz) override;
    void OnCombatUnitDeath(SCombatUnit& unit, const SNpc& npc) override;

    /// Turns the model toward `direction` (-1 the NPC's) while the special action stays.
    void FaceSpecial(int32_t strafe, int32_t direction);
    /// Formats a name of the resource common settings with `value` when it holds exactly one
    /// %d and otherwise only %%; any other text is copied as it stands. Bounded by `size`.
    static void FormatTagName(const char* format, int32_t value, char* out, size_t size);

private:
    /// The common start steps for `kind` with the new command's parameters.
    void BeginOwnKind(int32_t kind);
    /// DoCmd's starts of kinds 3 to 7 and 9; the start routine's result.
    int32_t StartBodyKind(int32_t kind);
    /// The frame work of kinds 3 to 7, 9 and 10.
    void UpdateBodyKind();
    /// DoCmd's cast: the target serial becomes a pool index, a missing skill is added (NPCs
    /// other than the own player's), then StartCast.
    int32_t DoCastCmd();
    int32_t StartCast();
    void UpdateCast();
    int32_t StartHurt();
    void UpdateHurt();
    /// Moves the model by a key frame's offset `d` (when not zero) over `frames` frames.
    void ApplyKeyFrameMove(const SLogicVectorBase& d, uint32_t frames);
    void StartDeath();
    void UpdateDeath();
    /// The end of a death: the NPC's added attributes go and the phase becomes done.
    void FinishDeath();
    void StartRevive();
    void UpdateRevive();
    /// Starts the special action of the new command; 1 started, 0 refused.
    int32_t StartSpecial(int32_t firstPlay, int32_t chained, int32_t chainedCount);
    void UpdateSpecial();
    /// A chained special action, or the end of the special.
    void FinishSpecial();
    int32_t StartAttach();
    void UpdateAttach();
    /// Attaches the model to the other NPC's model by the common tag names.
    void MakeAttachment(SNpc* npc, SNpc* other);
    void StartNormalAct();
    void UpdateNormalAct();

    /// Kinds begun so far (wrapping): a DoCmd whose start began none was refused.
    uint32_t m_kindsBegun = 0;
};
