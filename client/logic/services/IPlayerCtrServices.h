#pragma once

#include <cstdint>

/// What the maps ask of the own player's control module. The control module
/// installs the one implementation when it starts; until then (and in this
/// base class) a call does nothing and a query answers 0. Logic thread only.
class IPlayerCtrServices
{
public:
    virtual ~IPlayerCtrServices() = default;

    /// Plays audio `id` on `channel`.
    virtual void PlayAudio(int32_t id, int32_t channel, int32_t a, int32_t b, int32_t c,
                           void* data);
    /// Stops audio `id`.
    virtual void StopAudio(int32_t id);

    // The scene switch of a map change.

    /// Starts switching to the scene `name`.
    virtual void BeginSwitchScene(const char* name, void* data, int32_t a, int32_t b);
    /// Waits for the scene load to finish.
    virtual void WaitLoadDone(int32_t a, int32_t b);
    /// Keeps the Lua line `script` and runs it when the pending scene switch is carried out.
    virtual void PushDlySwitchScript(const char* script);
    /// Asks for a delayed switch to `scene` with the map music `music`.
    virtual void ReqDlySwitchScene(const char* scene, int32_t a, int32_t b, int32_t c,
                                   const char* music, int32_t d, int32_t e, const char* text,
                                   int32_t f);
    /// Runs the pending automatic act script and clears it: 1 when one ran, else 0.
    virtual int32_t TriggerAutoActScript();
    /// Resets the control state after a map reload.
    virtual void ResetState();
    /// 1 while the control module plays music of its own.
    virtual int32_t GetMusicFlag();
    /// The own player's NPC entered or left the fight state (the module raises
    /// OnPlayerEvent.OnFightChged).
    virtual void OnFightChged();

    // What the own player and the player set ask of the control module.

    /// Ends the presentation of a map switch (SClientPlayerCtrMgr::MarkEndEF).
    virtual void MarkEndEF();
    /// Stops the automatic action (auto-run, auto-goto, automatic acts).
    virtual void StopAutoAct();
    /// The own player's NPC is placed in its map by a teleport: `wait` for the scene, `camera`
    /// reset.
    virtual void OnEnterMap(int32_t wait, int32_t camera);

    // What the combat manager and its units ask of the control.

    /// Busy-waits `ms` milliseconds on the logic thread, keeping the application alive.
    virtual void Wait(int32_t ms);
    /// Enters / leaves the mode in which the player's input cannot interrupt.
    virtual void OnNoInterruptEnter();
    virtual void OnNoInterruptLeave();
    /// Switches the map music to `name` ("" for none) and notes whether music was asked for.
    virtual void SwitchMapMusic(const char* name, int32_t a, int32_t b);
    /// Switches to `scene` at once, with the weather `weather` ("" for none).
    virtual void ReqSwitchScene(const char* scene, int32_t a, int32_t b, int32_t c,
                                const char* weather);
    /// Loads the camera curves of the combat scene.
    virtual void LoadCameraCurves();
    /// Applies the current camera set over `ms` at the zoom `rate`.
    virtual void ApplyCurCameraSet(int32_t ms, float rate);
    /// Changes the progress of effect `effectId` to `progress` over `ms`.
    virtual void ChangeEffectProgress(uint32_t effectId, int32_t ms, float progress);
    /// Ends every automatic control of the own player.
    virtual void OnUnctrl();

    // What the NPC action component asks of the control.

    /// 1 while the player steers the NPC of `npcIndex` by direction (strafing); else 0.
    virtual int32_t IsDirCtrl(int32_t npcIndex);

    // What the own player's casts ask of the control.

    /// 1 while the player steers freely (SClientPlayerCtrMgr::IsFreeControl).
    virtual int32_t IsFreeControl();
};

/// The installed services, or the base class that does nothing.
IPlayerCtrServices& SGetPlayerCtrServices();
