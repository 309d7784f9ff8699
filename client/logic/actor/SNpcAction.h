#pragma once

#include <cstdint>
#include <string>

#include "client/logic/actor/SNpcMotion.h"
#include "client/logic/combat/SDamageHelper.h"

/// The action part embedded in every NPC record: it decides and times the
/// NPC's bodily actions (stand, run, cast, hurt, death, revive, special
/// actions, ...) in action frames of 50 ms, from a current, a previous and a
/// queued command, and moves the NPC through its motion record. Reaches its
/// NPC through the NPC pool by index; unbound (-1) every operation does
/// nothing. Main thread only.
class SNpcAction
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

    /// Binds the part to pool slot `npcIndex` for a new use: interruptible, nothing paused or
    /// blocked, the three commands empty, the motion bound and cleared, the clocks at now,
    /// frame divisor 1, no death started, turns unlocked.
    void Init(int32_t npcIndex);
    /// Unbinds the part and its motion (`unused` is not read).
    void Reset(int32_t unused);

    /// Runs the action frames of `ms` elapsed milliseconds, scaled by the NPC's action speed
    /// percent (0..255): each frame counts the run block down, eats a pause frame (which ends
    /// the tick and drops its other frames and leftover time) or steps the motion by 50 ms and
    /// keeps the previous command. The model's action rate follows the speed percent.
    void Tick(int32_t ms);
    /// Skips the next `frames` action frames; the model pauses for as long.
    void PauseAction(int32_t frames);
    /// Ends a pause at once; the model's action resumes.
    void StopPauseAction();
    /// Lets a run start again at once.
    void ClearRunBlock() { m_runBlockFrames = 0; }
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
    uint32_t IsInterruptible() const { return m_interruptible; }
    int32_t GetFrameDivisor() const { return m_frameDivisor; }
    uint32_t IsDeathStarted() const { return m_deathStarted; }
    uint32_t GetInitTime() const { return m_initTime; }
    SNpcMotion& GetMotion() { return m_motion; }
    const SNpcMotion& GetMotion() const { return m_motion; }

    // What placement, turning and motion ask of the action part.
    /// The kind of the current command (`npcdo_none` .. 15).
    int32_t GetCurKind() const { return m_curCmd.kind; }
    /// The NPC moved: the support test is due again.
    void MarkMoved() { m_supportDirty = 1; }
    uint32_t IsSupportDirty() const { return m_supportDirty; }
    /// The speed handed with every placement to the model (units per frame); 0 until a run
    /// sets it.
    int32_t GetSpeedWord() const { return m_speedWord; }
    void SetSpeedWord(int32_t speed) { m_speedWord = speed; }
    void SetFrameDivisor(int32_t divisor) { m_frameDivisor = divisor; }
    /// The animation id the model plays for the current kind: 3 while running, 0 while
    /// standing, 140 (none) otherwise.
    int32_t GetCurAct() const;
    /// The turn mode of turns outside a cast, and of turns during a cast.
    int32_t GetTurnMode() const { return m_turnMode; }
    int32_t GetCastTurnMode() const { return m_castTurnMode; }
    /// 1 when the NPC may turn now: never before the turn lock time or during a cut-scene;
    /// standing, running and jumping always, a turn on the spot never, a special action by its
    /// turn flag, a cast when its skill turns while casting, any other kind when `a` is 2.
    int32_t CanTurn(int32_t a) const;
    /// Re-faces the model to `direction` when the NPC turns.
    void Reface(int32_t direction, int32_t strafe, int32_t modelFlag);
    /// 1 when the running cast takes the turn itself; 0 leaves the turn to the NPC.
    int32_t AcceptCastTurn(int32_t direction, int32_t mode, int32_t c);
    /// A move of the motion stopped at something; `landed` when it stopped a fall.
    void OnMoveResult(int32_t flags, int32_t landed);

private:
    /// The end of one action frame: the previous command follows a change of kind.
    void KeepPrevCmd();

    int32_t m_npcIndex = -1;
    SNpcActionCmd m_prevCmd;
    SNpcActionCmd m_curCmd;
    SNpcActionCmd m_newCmd;
    // The per-kind state block joins here with the action commands.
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
    // The damage helper of the combat's damage records joins here.
public:
    /// The NPC's older per-NPC damage set, read and cleared by the scripts.
    SDamageHelper& GetDamageHelper() { return m_damageHelper; }

private:
    SDamageHelper m_damageHelper;
    uint32_t m_turnLockUntilMs = 0;
    int32_t m_speedWord = 0;
    int32_t m_turnMode = 0;
    int32_t m_castTurnMode = 0;
};
