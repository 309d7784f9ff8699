#pragma once

#include <cstdint>

/// What the maps ask of the own player's control module. The composition root
/// installs the control module (SClientPlayerCtrMgr) once its Init succeeded
/// and removes it after its UnInit; a caller that may run while it is not there
/// (before it started, during the shutdown) reads the environment's entry
/// first. Logic thread only.
class IPlayerCtrServices
{
public:
    virtual ~IPlayerCtrServices() = default;

    /// Plays audio `id` on `channel`.
    virtual void PlayAudio(int32_t id, int32_t channel, int32_t a, int32_t b, int32_t c,
                           void* data) = 0;
    /// Stops audio `id`.
    virtual void StopAudio(int32_t id) = 0;

    // The scene switch of a map change.

    /// Starts switching to the scene `name`: 1 when its load began (or the scene is held
    /// already), 0 when the scene cannot be opened, which starts no load (the cause is logged).
    virtual int32_t BeginSwitchScene(const char* name, void* data, int32_t a, int32_t b) = 0;
    /// Waits for the scene load to finish: 1 when the wait ended with the load (or its time
    /// limit), 0 when it was given up because the client stops (its connection lost, the game
    /// ending, the host stopping; the cause is logged).
    virtual int32_t WaitLoadDone(int32_t a, int32_t b) = 0;
    /// Keeps the Lua line `script` and runs it when the pending scene switch is carried out.
    virtual void PushDlySwitchScript(const char* script) = 0;
    /// Makes the pending delayed switch (none: nothing) one the server asked for: it is carried
    /// out only while the client is connected, and the end of the game drops it.
    virtual void HoldSwitchUntilConnected() = 0;
    /// Asks for a delayed switch to `scene` with the map music `music`.
    virtual void ReqDlySwitchScene(const char* scene, int32_t a, int32_t b, int32_t c,
                                   const char* music, int32_t d, int32_t e, const char* text,
                                   int32_t f) = 0;
    /// Runs the pending automatic act script and clears it: 1 when one ran, else 0.
    virtual int32_t TriggerAutoActScript() = 0;
    /// Resets the control state after a map reload.
    virtual void ResetState() = 0;
    /// 1 while the control module plays music of its own.
    virtual int32_t GetMusicFlag() = 0;
    /// The own player's NPC entered or left the fight state (the module raises
    /// OnPlayerEvent.OnFightChged).
    virtual void OnFightChged() = 0;

    // What the own player and the player set ask of the control module.

    /// Ends the presentation of a map switch (SClientPlayerCtrMgr::MarkEndEF).
    virtual void MarkEndEF() = 0;
    /// Stops the automatic action (auto-run, auto-goto, automatic acts).
    virtual void StopAutoAct() = 0;
    /// The own player's NPC is placed in its map by a teleport: `wait` for the scene, `camera`
    /// reset.
    virtual void OnEnterMap(int32_t wait, int32_t camera) = 0;

    // What the combat manager and its units ask of the control.

    /// Busy-waits `ms` milliseconds on the logic thread, keeping the application alive.
    virtual void Wait(int32_t ms) = 0;
    /// Enters / leaves the mode in which the player's input cannot interrupt.
    virtual void OnNoInterruptEnter() = 0;
    virtual void OnNoInterruptLeave() = 0;
    /// Switches the map music to `name` ("" for none) and notes whether music was asked for.
    virtual void SwitchMapMusic(const char* name, int32_t a, int32_t b) = 0;
    /// Switches to `scene` at once, with the weather `weather` ("" for none).
    virtual void ReqSwitchScene(const char* scene, int32_t a, int32_t b, int32_t c,
                                const char* weather) = 0;
    /// Loads the camera curves of the combat scene.
    virtual void LoadCameraCurves() = 0;
    /// Applies the current camera set over `ms` at the zoom `rate`.
    virtual void ApplyCurCameraSet(int32_t ms, float rate) = 0;
    /// Changes the progress of effect `effectId` to `progress` over `ms`.
    virtual void ChangeEffectProgress(uint32_t effectId, int32_t ms, float progress) = 0;
    /// Ends every automatic control of the own player.
    virtual void OnUnctrl() = 0;

    // What the NPC action component asks of the control.

    /// 1 while the player steers the NPC of `npcIndex` by direction (strafing); else 0.
    virtual int32_t IsDirCtrl(int32_t npcIndex) = 0;

    // What the own player's casts ask of the control.

    /// 1 while the player steers freely (SClientPlayerCtrMgr::IsFreeControl).
    virtual int32_t IsFreeControl() = 0;
};

/// The installed services; only while the environment holds them.
IPlayerCtrServices& SGetPlayerCtrServices();
