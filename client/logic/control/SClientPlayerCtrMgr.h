#pragma once

#include <cstdint>
#include <string>

#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/world/SPathFollower.h"
#include "engine/base/math/SLogicVectorBase.h"

class SLMap;
class SNpc;
class SObj;

/// A position of the script records: three 32-bit values.
struct SLogicPosParameter
{
    int32_t nX = 0;
    int32_t nY = 0;
    int32_t nZ = 0;
};

/// The result of the last CheckPickResult (script type SLogicPickResult).
struct SLogicPickResult
{
    /// 0 a scene unit, 1 and 2 a ground hit with a position, 3 nothing.
    int32_t Type = 0;
    SLogicPosParameter Pos;
    SNpc* pNodeNpc = nullptr; ///< the picked NPC, borrowed
    SObj* pObj = nullptr;     ///< the picked world object, borrowed
    /// Who the pointers above name (the NPC's pool slot and serial, the object's slot and id):
    /// the record outlives them, and a script reads a pointer only while its NPC or object is
    /// still the one picked.
    int32_t npcIndex = -1;
    uint32_t npcSerial = 0;
    int32_t objIndex = -1;
    uint32_t objId = 0;
};

/// The control of the own player's body on behalf of the user and the
/// scripts (Lua global G_PlayerCtrl): the game camera, touch input and the
/// pick of units on the 3-D view, the special input the server asks for,
/// music by audio id and a few pass-throughs to the graphics facade. Its
/// clock is two scheduler ticks, 10 and 24 a second. It installs itself as
/// the player-control services while it is initialised. Logic thread only,
/// the graphics callback included (the facade drains it on the logic frame).
class SClientPlayerCtrMgr : public IClientLogicModule, public IPlayerCtrServices
{
public:
    /// Default camera distances and angle limits (16-bit game angles).
    static constexpr int32_t NEAR_VIEW_DISTANCE = 120;
    static constexpr int32_t FAR_VIEW_DISTANCE = 400;
    static constexpr int32_t DEF_PITCH_MIN = -3640;
    static constexpr int32_t DEF_PITCH_MAX = 1820;
    static constexpr int32_t DEF_YAW_MIN = -5461;
    static constexpr int32_t DEF_YAW_MAX = 5461;
    /// The number of combat camera lines the camera line is drawn from.
    static constexpr int32_t CAMERA_LINES = 12;
    /// The time-out of the remote calls.
    static constexpr int32_t REQ_TIMEOUT_MS = 30000;

    SClientPlayerCtrMgr();
    ~SClientPlayerCtrMgr() override;
    SClientPlayerCtrMgr(const SClientPlayerCtrMgr&) = delete;
    SClientPlayerCtrMgr& operator=(const SClientPlayerCtrMgr&) = delete;

    // Module frame.
    /// Registers the ticks, publishes G_PlayerCtrl, resets the record and installs the services;
    /// 0 when a tick or the global cannot be registered.
    int32_t Init() override;
    /// Removes the graphics callback and the services.
    void UnInit() override;
    /// Writes "SClientPlayerCtrMgr:" and the record size.
    uint32_t DumpMemory(SOutput* stream) override;
    /// Returns the control state to idle.
    void OnExit() override;

    // The ticks.
    static void Trigger10FPSInvoker(void* object);
    static void Trigger24FPSInvoker(void* object);
    void Trigger10FPS();
    void Trigger24FPS();
    /// The facade's events: the map being loaded is loaded, or failed to load.
    static constexpr int32_t GRAPHIC_EVENT_MAP_LOADED = 1;
    static constexpr int32_t GRAPHIC_EVENT_MAP_FAILED = 2;
    /// The facade's event callback (GRAPHIC_EVENT_*).
    static void GraphicCallBack(void* object, int32_t event);
    void OnGraphicEvent(int32_t event);

    // What other parts call (the player-control services and more).
    void PlayAudio(int32_t id, int32_t a, int32_t b, int32_t c, int32_t d, void* data) override;
    void StopAudio(int32_t id) override;
    void ResetState() override;
    int32_t GetMusicFlag() override { return static_cast<int32_t>(m_explicitMapMusic); }
    void OnFightChged() override;
    void Wait(int32_t ms) override;
    void OnNoInterruptEnter() override;
    void OnNoInterruptLeave() override;
    void SwitchMapMusic(const char* name, int32_t a, int32_t b) override;
    void LoadCameraCurves() override;
    void ApplyCurCameraSet(int32_t ms, float rate) override;
    void ChangeEffectProgress(uint32_t effectId, int32_t ms, float progress) override;
    /// Raises OnPlayerEvent.SetVisible(0, 1, in game) and stops the UI-edge timer.
    void OnSetVisible();
    /// 1 when the own body may be steered freely now.
    int32_t IsFreeControl() override;
    /// 0: the control has no steering by direction (strafing), so no NPC is steered that way.
    int32_t IsDirCtrl(int32_t) override { return 0; }
    SClientPlayerCtrMgr* Self() { return this; }

    // Script methods: small services.
    void Revive();
    void SwitchMapAudio(int32_t id);
    void DlySwitchMapAudio(const char* name, int32_t value = 1, int32_t delay = 0);
    /// 1 when the player's NPC became the own NPC's target, else 0 (the target cleared).
    int32_t SetPlayerTarget(uint32_t playerId);
    void ResponseDialogInput(const char* text);
    void ReqCloseCurDlg();
    void DialogNpcByTmplteId(int32_t templateId);
    static int32_t BitAnd(int32_t a, int32_t b) { return a & b; }
    static int32_t BitOr(int32_t a, int32_t b) { return a | b; }
    static int32_t BitShiftLeft(int32_t a, int32_t n);
    static int32_t BitShiftRight(int32_t a, int32_t n);
    static int32_t BitNot(int32_t a) { return ~a; }
    void TurnBack();
    void SwitchFight();
    int32_t CanSwitchFight();
    void StepGame();
    const char* GetCurDesplayTime();
    int32_t NeedHideLocalEf();
    void OnUIEdgeVisible(int32_t visible);
    void Fade(int32_t a, int32_t b);
    void MovieJump();
    void ForceLoadResource(const char* name, int32_t flag = 0);
    void PauseScene(int32_t flag = 0);
    void GoOnScene();
    void PauseAllSound(int32_t flag);
    void EnableSceneRender(int32_t on);
    void SetSceneNodeHeadInfoHeight(int32_t a, int32_t b, int32_t c);
    void SetOnlyDynamicObjRender(int32_t on, uint32_t colour = 0xFF000000u);
    /// The script order: the facade takes `c` second and the progress third.
    void ChangeEffectProgress(int32_t id, int32_t progress, int32_t c);
    void EnableBlur(int32_t on);
    void SetLogFlags(int32_t flags);
    void EnableHighQualityRender(int32_t on);
    // Methods without effect.
    void FreshDisplaySettings() {}
    void Catch(int32_t, int32_t) {}
    void SendInput(int32_t) {}
    void TriggerTest() {}
    void SwitchView() {}
    void TouchDown(int32_t, int32_t) {}
    void TouchUp(int32_t, int32_t) {}
    void TouchClick(int32_t, int32_t) {}
    void StopAutorun() {}
    void PushCameraNear() {}
    void PushCameraFar() {}

    // Touch, pick and special input.
    void TouchScroll(int32_t direction);
    void TouchMove(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t e = 0);
    void ScreenPick(int32_t x, int32_t y, int32_t mask = 2);
    /// The module's pick result (the same record every call).
    SLogicPickResult* CheckPickResult(int32_t x, int32_t y, int32_t third = 15);
    void BeginCatchUserInput(int32_t kind, int32_t b);
    void UserInput(int32_t value);
    void EndCatchUserInput();

    // Camera.
    void SwitchCameraCtrl(int32_t mode, int32_t smooth = 1, int32_t ms = 1000,
                          int32_t distance = -1);
    void DoUseCamera(int32_t line, int32_t smooth = 1, int32_t ms = 2000);
    void CombatCamera(int32_t smooth = 1, int32_t ms = 2000);
    void ChkCamera(int32_t smooth, int32_t ms = -1);
    void UseCurSetCamera() { DoUseCamera(m_cameraLine, 1, 2000); }
    void ApplyCameraPos(int32_t line, int32_t ms, float rate);
    void RefreshCameraStyle(int32_t style);
    void RereshCameraLine(int32_t line);
    void SetCameraDirty() { m_cameraDirty = 1; }
    int32_t GetCurUseLine() const { return m_cameraLine; }
    int32_t GetCurGCStyle() const { return m_cameraStyle; }
    int32_t GetCurCameraMode() const { return m_cameraMode; }
    void ChgCameraVDist(int32_t index, int32_t distance);
    void DefCameraAngle();
    int32_t GetCurCameraYawMin() const;
    int32_t GetCurCameraYawMax() const;
    int32_t GetCurCameraPitchMin() const;
    int32_t GetCurCameraPitchMax() const;
    int32_t GetCurCameraYaw();
    int32_t GetCurCameraPitch();
    void SetCurCameraPos(int32_t x, int32_t y, int32_t z);
    void SetCurCameraRot(int32_t a, int32_t b, int32_t c);
    void SetCurCameraControlModel(int32_t model, int32_t ms, int32_t c = 1, int32_t d = 0,
                                  int32_t e = 0);
    void SetCurCameraViewFocus(int32_t unit);
    void CameraFollow(SNpc* npc, int32_t a = 500, int32_t b = 1, int32_t c = 0,
                      const char* name1 = "", const char* name2 = "");
    void CameraCurveMove(const char* name1, const char* name2, const char* name3, int32_t ms);
    /// Editor export of the camera points of cut-scene 16 into
    /// "./settings/map/revive/11.txt.output"; 1 when the file was written, 0 (nothing written)
    /// without an editor host.
    int32_t BuildCameraCfg();

    // The loading presentation of a scene switch (bits of the load flags: 0x01 the loading
    // effect, 0x02 EndLoadMap at the end, 0x08 faded out, 0x10 requested once, 0x20 a marker,
    // 0x80 the scripts' loading screen, 0x100 the effect suppressed).
    static constexpr uint32_t LOAD_EFFECT = 0x01;
    static constexpr uint32_t LOAD_END_MAP_EVENT = 0x02;
    static constexpr uint32_t LOAD_FADED = 0x08;
    static constexpr uint32_t LOAD_ONCE = 0x10;
    static constexpr uint32_t LOAD_MARKER = 0x20;
    static constexpr uint32_t LOAD_SCREEN = 0x80;
    static constexpr uint32_t LOAD_NO_EFFECT = 0x100;
    /// The wait after the scripts' loading screen was raised.
    static constexpr int32_t LOAD_SCREEN_WAIT_MS = 200;
    /// on non-zero: load flags |= bits; on 0: load flags &= ~bits.
    void SetPreloadingStyle(int32_t bits, int32_t on);
    /// Begins the parts of the loading presentation that `bits` asks for and the flags lack.
    void BeginEF(int32_t bits);
    /// The script form: ends the parts of a copy of `bits`; the module's flags stay.
    void EndEF(int32_t bits);
    /// Ends the parts of the presentation that `*bits` holds and clears them there.
    void EndEF(uint32_t* bits);
    /// The end of the presentation is due 200 ms from now (the 10-per-second tick ends it).
    void MarkEndEF() override;
    uint32_t GetLoadFlags() const { return m_loadFlags; }
    int32_t GetLoadEffectHandle() const { return m_loadEffectHandle; }
    uint32_t GetEndEffectTime() const { return m_endEffectTime; }

    // The scene switch: the map scene opens behind the loading presentation, the logic thread
    // waits for the facade's load, and the switch completes with the scene made current, its
    // music, weather and camera, and the queued after-switch script.
    /// The longest load wait, except for the web host, whose wait has no limit.
    static constexpr uint32_t LOAD_WAIT_LIMIT_MS = 60000;
    /// A load that takes longer than this brings up the scripts' loading screen.
    static constexpr uint32_t LOAD_SCREEN_AFTER_MS = 1000;
    /// The presentation of a map change ends this long after its end-effect time.
    static constexpr uint32_t END_EF_DELAY_MS = 200;
    /// Starts loading the map scene `name` behind the presentation of `bits`; nothing when the
    /// scene is held already. `data` and `a` are not used. 1, or 0 when the scene cannot be
    /// opened: then nothing loads and nothing waits for it (loading is 0), the refusal is logged
    /// and the switch that completes later fails as for a map that did not load.
    int32_t BeginSwitchScene(const char* name, void* data, int32_t a, int32_t bits) override;
    /// With `wait`: blocks until the map is loaded, the time limit passes, the host's wait
    /// callback asks to stop or the client core's stop test holds (the game ends or the
    /// connection is lost). With `mark`: the end-effect time is now. 0 when the host or the stop
    /// test ended the wait (the cause is logged), else 1.
    int32_t WaitLoadDone(int32_t wait, int32_t mark) override;
    /// Completes the stored switch and resets the request.
    void FinishSwitchScene();
    /// Forgets the stored switch without carrying it out and ends its presentation.
    void DropSwitchScene();
    /// Resets the stored switch's request.
    void ClearSwitchRequest();
    /// Switches to `scene` at once, with `weather` ("" or null: none) and no music; a, b and c
    /// are not used.
    void ReqSwitchScene(const char* scene, int32_t a, int32_t b, int32_t c,
                        const char* weather) override;
    /// Stores a switch that the 10-per-second tick completes after `player_dlyswitch_time` ms;
    /// `showNpcs` counts only while no show was asked for. a, b, c and d are not used.
    void ReqDlySwitchScene(const char* scene, int32_t a, int32_t b, int32_t c, const char* music,
                           int32_t d, int32_t musicOn, const char* weather,
                           int32_t showNpcs) override;
    /// Completes a waiting delayed switch at once.
    void FlushDlySwitchScene();
    /// Appends " " and `text` to the after-switch script.
    void PushDlySwitchScript(const char* text) override;
    /// The waiting delayed switch came from the server: the tick carries it out only while the
    /// client holds a connected connection (a lost one holds it, logged once), and OnExit drops
    /// it. Nothing without a waiting switch.
    void HoldSwitchUntilConnected() override;
    /// 1 while a delayed switch waits, else 0.
    int32_t IsDlySwitchScene() const { return m_dlySwitchTime != 0 ? 1 : 0; }
    /// After the own NPC entered a map: faces the nearest camera point, drops the pending run,
    /// with `wait` waits `player_trans_waittime` ms and marks the end effect, with `camera`
    /// chooses the camera.
    void OnEnterMap(int32_t wait, int32_t camera) override;
    /// Steps of the 10-per-second tick: the due delayed switch, and the end of the presentation
    /// after a map change (for the living own NPC).
    void RunDlySwitchStep();
    void RunEndEFStep();
    const std::string& GetSceneName() const { return m_sceneName; }
    const std::string& GetAfterSwitchScript() const { return m_afterSwitchScript; }
    uint32_t GetShowAllNpcs() const { return m_showAllNpcs; }

    /// -1: nothing sets it after Init.
    int32_t GetSwitchSceneMapIndex() const { return m_switchSceneMapIndex; }

    // State the tests and the scene switch read.
    int32_t GetCurViewDistance() const { return m_curViewDistance; }
    uint32_t IsLoading() const { return m_loading; }
    void SetLoading(uint32_t on) { m_loading = on; }
    uint32_t GetUIEdgeTime() const { return m_uiEdgeTime; }

private:
    /// The own player's NPC, null without the player or its NPC.
    SNpc* OwnNpc() const;
    /// The own NPC's active model unit, -1 without one.
    int32_t OwnUnit() const;
    /// 1 while a combat runs on the client map.
    static bool IsClientMapInCombat();
    /// The music name of audio id `id`, "" outside the table.
    static const char* AudioName(int32_t id);
    /// The 10-per-second tick's steps for the living own NPC.
    void RunDelayedMusic();
    void ClearRecord();
    /// Stops a running loading effect and plays the one of common.ini over the view centre.
    void ShowLoadEffect();
    /// Stops the loading effect (when one runs) and forgets its handle.
    void StopLoadEffect();

    // The automatic act and the route (run by the auto-run steps).
    int32_t m_actCountdown = 0;
    int32_t m_actKind = 0;
    int32_t m_actTarget = 0;
    int32_t m_attackCast[5] = {};
    int32_t m_attackExtra = 0;
    int32_t m_gotoKind = 0;
    uint8_t m_arrivalRecord[260] = {};
    SLogicVectorBase m_curDest{0, 0, 0};
    char m_arrivalScript[256] = {};
    char m_transferScript[256] = {};
    SLogicVectorBase m_curWayPoint{0, 0, 0};
    uint32_t m_targetMapId = 0;
    SLogicVectorBase m_targetPos{-1, -1, -1};
    uint32_t m_autoRunShown = 0;
    uint32_t m_autoRunOn = 0;
    char m_dateTimeText[256] = {};
    // The camera.
    int32_t m_nearViewDistance = NEAR_VIEW_DISTANCE;
    int32_t m_farViewDistance = FAR_VIEW_DISTANCE;
    uint32_t m_loading = 0;
    int32_t m_cameraStyle = 0;
    int32_t m_cameraLine = 1;
    uint32_t m_cameraDirty = 1;
    int32_t m_curViewDistance = 0;
    SLogicVectorBase m_lastWayPoint{-1, -1, -1};
    SLogicVectorBase m_pendingRunTarget{-1, -1, -1};
    uint32_t m_pendingRun = 0;
    int32_t m_cameraMode = 2;
    SPathFollower m_pathFollower;
    // The scene switch.
    int32_t m_loadEffectHandle = -1;
    uint32_t m_explicitMapMusic = 0;
    uint32_t m_loadFlags = 0;
    std::string m_sceneName;
    // The scene whose load the facade reported failed; the switch to it does not happen.
    std::string m_failedScene;
    std::string m_musicName;
    std::string m_weatherName;
    std::string m_afterSwitchScript;
    uint32_t m_musicOn = 0;
    uint32_t m_dlySwitchTime = 0;
    // The waiting switch is the server's: it waits for a connection (HoldSwitchUntilConnected),
    // and the hold was logged.
    uint32_t m_switchNeedsConnection = 0;
    uint32_t m_switchHeld = 0;
    uint32_t m_showAllNpcs = 0;
    uint32_t m_endEffectTime = 0;
    uint32_t m_uiEdgeTime = 0;
    uint32_t m_switchStartTime = 0;
    int32_t m_pitchMin = -1;
    int32_t m_pitchMax = -1;
    int32_t m_yawMin = -1;
    int32_t m_yawMax = -1;
    SLogicPickResult m_pickResult;
    // A delayed map-music switch.
    int32_t m_dlyMusicKind = 0;
    uint32_t m_dlyMusicTime = 0;
    char m_dlyMusicName[256] = {};
    int32_t m_dlyMusicValue = 0;
    int32_t m_switchSceneMapIndex = -1;

    // Auto-run, auto-goto and the automatic acts.
public:
    /// Goto kinds: what happens on arrival.
    static constexpr int32_t GOTO_PLAIN = 0;
    static constexpr int32_t GOTO_NPC = 1;
    static constexpr int32_t GOTO_MAIL = 2;
    static constexpr int32_t GOTO_PLAYER = 3;
    static constexpr int32_t GOTO_TEAM_MEMBER = 4;
    static constexpr int32_t GOTO_INSTANCE = 5;
    /// Act kinds.
    static constexpr int32_t ACT_NONE = 0;
    static constexpr int32_t ACT_FOLLOW_NPC = 1;
    static constexpr int32_t ACT_FOLLOW_ATTACK = 2;
    static constexpr int32_t ACT_TALK = 3;
    static constexpr int32_t ACT_PICKUP = 4;
    static constexpr int32_t ACT_FOLLOW_PLAYER = 5;
    /// The arrival record: a 32-bit id and a terminated text.
    static constexpr int32_t RECORD_SIZE = 260;
    static constexpr int32_t SCRIPT_SIZE = 256;

    /// Starts a goto of `kind` to (x, y, z) of map `mapId` with the arrival record (null: none)
    /// and runs its first step; 1 when it goes on.
    int32_t AutoGotoCore(int32_t mapId, int32_t x, int32_t y, int32_t z, int32_t kind,
                         const uint8_t* record);
    int32_t AutoGoto(int32_t mapId, int32_t x, int32_t y, int32_t z, int32_t leave = 0);
    int32_t AutoGotoByPosId(int32_t mapId, int32_t reviveId);
    int32_t AutoGotoInst(int32_t entryId);
    int32_t AutoGotoDoScript(int32_t mapId, int32_t x, int32_t y, int32_t z, int32_t kind,
                             uint32_t id = 0, const char* text = "");
    int32_t AutoFindNpc(int32_t templateId, const char* text = "");
    int32_t AutoRecvTask(int32_t templateId, uint32_t taskId);
    int32_t AutoRwdTask(int32_t templateId, uint32_t taskId);
    int32_t AutoFindRepair();
    int32_t AutoFindMail();
    int32_t AutoFindPlayer(uint32_t playerId);
    int32_t AutoFollowTeamMemb(uint32_t playerId);
    void InstProcess();
    /// A single run without route planning.
    int32_t Goto(const SLogicVectorBase& point, int32_t a = 0, int32_t b = 0);
    int32_t CoordGoto(int32_t x, int32_t y, int32_t z, int32_t a, int32_t b);
    /// Ends a running goto.
    void StopAutoPath();
    void StartAutorun() { StopAutoPath(); }
    int32_t IsAutoPathing() const { return m_autoRunOn != 0 ? 1 : 0; }
    int32_t GetCurAutoPathDestX() const { return m_curDest.x; }
    int32_t GetCurAutoPathDestY() const { return m_curDest.y; }
    int32_t GetCurAutoPathDestZ() const { return m_curDest.z; }
    int32_t CalcCurAutoPathTime(int32_t speed);
    int32_t TriggerAutoActScript() override;
    void FollowNpc(uint32_t serial);
    void PickupObject(uint32_t objectId);
    void FollowAttack(uint32_t serial, int32_t skillId, int32_t extra = -1);
    void StopAutoAct() override;
    void OnUnctrl() override;
    /// One step of a goto; 1 while it goes on. The 24-per-second tick runs it.
    int32_t AutoRunStep();
    /// The step of the current act kind (1, 3, 4, 5); the 24-per-second tick runs it.
    void AutoActStep();
    // State the tests read.
    int32_t GetActKind() const { return m_actKind; }
    int32_t GetActTarget() const { return m_actTarget; }
    int32_t GetActCountdown() const { return m_actCountdown; }
    int32_t GetGotoKind() const { return m_gotoKind; }
    const SLogicVectorBase& GetTargetPos() const { return m_targetPos; }
    const SLogicVectorBase& GetCurWayPoint() const { return m_curWayPoint; }
    const SLogicVectorBase& GetPendingRunTarget() const { return m_pendingRunTarget; }
    const char* GetArrivalScript() const { return m_arrivalScript; }
    const char* GetTransferScript() const { return m_transferScript; }
    const uint8_t* GetArrivalRecord() const { return m_arrivalRecord; }
    const SPathFollower& GetPathFollower() const { return m_pathFollower; }

private:
    /// The arrival distance (squared) of the goto kind.
    int64_t ArrivalThreshold() const;
    /// Plans the current destination; 0 when the goto ended.
    int32_t PlanDestination(SNpc* npc);
    /// Raises OnPlayerEvent.EndAutoRun when shown and clears shown.
    void EndShownAutoRun();
    /// The way point to run to now; 0 when none remains.
    int32_t WayPointStep(const SNpc& npc);
    /// Plans a new leg to the destination; 1 with a way point to run to.
    int32_t PlanLeg(SNpc* npc);
    /// Turns to and runs for the current way point.
    void RunToWayPoint(SNpc* npc);
    /// The exit of the current map towards `targetMapId` into `exit` and the text to run there
    /// into `text` (SCRIPT_SIZE bytes); 0 when the map cannot be left that way.
    int32_t PlanExit(uint32_t targetMapId, SLogicVectorBase* exit, char* text);
    /// The first NPC with a function of `mask`: live, else from the spawn table of the current
    /// map; 0 when none.
    static int32_t FindNpcByFunction(int32_t mask, SLogicVectorBase* pos, int32_t* templateId);
    /// The goto of AutoFindRepair and AutoFindMail.
    int32_t AutoFindByFunction(int32_t mask, int32_t mail);
    /// AutoFindNpc with the record text `text` (null: none).
    int32_t AutoFindTemplateNpc(int32_t templateId, const char* text);
    void RunArrivalAction(int32_t kind, const uint8_t* record);
    /// Runs `text` as Lua.
    static void RunLua(const char* text);
    /// Stops the own NPC's run and the pending run.
    void StopTheRun();
    /// Sends "ReqRecPos" with the revive point nearest to the own NPC.
    void ReportPosition();
    /// Runs toward `point`, stopping `shorten` units short of it; 1 when the run was issued.
    int32_t RunToPoint(const SLogicVectorBase& point, int32_t shorten);
    /// A run toward `point` when the action may give way, the act waiting three ticks.
    void StepTowards(const SLogicVectorBase& point, int32_t shorten);
    void StepFollowNpc();
    void StepTalk();
    void StepPickup();
    void StepFollowPlayer();
};

/// The player-control module of the core's container, or null while no container is set.
SClientPlayerCtrMgr* SGetPlayerCtrMgr();
