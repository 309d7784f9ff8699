#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/core/SLogicVector.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/movie/SMovieRole.h"
#include "engine/base/math/SLogicVectorBase.h"

class SNpc;
class SMovieCameraRole;
class SMovieEntityRole;
class SRepresentUnit;

/// The cut-scene module's control record; every field is visible to the scripts (the two texts
/// through their methods).
struct SSceneCtrlData
{
    /// CurState values.
    static constexpr int32_t STATE_NULL = -1;
    static constexpr int32_t STATE_STOPED = 0;
    static constexpr int32_t STATE_PLAYING = 1;

    int32_t CurState = STATE_STOPED;
    uint32_t CurGotoMovieId = 0;
    uint32_t ParentMovieId = 0;
    int32_t CurGotoFrame = -1;
    uint32_t CurGotoMaintain = 0;
    int32_t CurLoopTimes = 0;
    uint32_t CurPlayerChoice = 0;
    uint32_t WaitInput = 0;
    uint32_t Loaded = 0;
    uint32_t CurFrame = 0;
    uint32_t Local = 0;
    uint32_t BeginEndFix = 0;
    uint32_t ContiLoading = 0;
    uint32_t ContiLoadingID = 0;
    SLogicVector RelativePos{0, 0, 0};
    int32_t RelativeRol = 0;
    int32_t RelativePitch = 0;
    int32_t RelativeYaw = 0;
    uint32_t CurMovieId = 0;
    uint32_t PreloadKeeping = 0;
    uint32_t CurCombatEnvID = 0;
    int32_t CurCombatEnvIdx = -1;
    uint32_t CurCombatMoving = 0;
    uint32_t CurCombatInterruptable = 0;
    std::string JumpAction;
    std::string EndAction;
    float TimeScale = 1.0f;
    int32_t KeepScaleTime = 0;

    const char* GetJumpAction() const { return JumpAction.c_str(); }
    void SetJumpAction(const char* text) { JumpAction = text ? text : ""; }
    const char* GetEndAction() const { return EndAction.c_str(); }
    void SetEndAction(const char* text) { EndAction = text ? text : ""; }
};

/// The cut-scene module (`MovieMgr` of the scripts): the scene a movie's scripts build (its
/// map, its local NPCs and its named roles with their key frames), the control record, and
/// the stepping and seeking of the roles. Logic thread only: the tick comes from the core's
/// scheduler, everything else from scripts and server messages on the same thread.
class SMovieSceneMgr : public IClientLogicModule, public IMovieSceneServices
{
public:
    /// Option bits of CurPlayerChoice.
    static constexpr uint32_t OPT_LOOP = 0x001;
    static constexpr uint32_t OPT_START_FLAG = 0x002;
    static constexpr uint32_t OPT_EDGE_VISIBLE = 0x004;
    static constexpr uint32_t OPT_KEEP_CAMERA_SET = 0x008;
    static constexpr uint32_t OPT_START_FLAG2 = 0x010;
    static constexpr uint32_t OPT_SCRIPT = 0x020;
    static constexpr uint32_t OPT_FADE = 0x040;
    static constexpr uint32_t OPT_NO_NPC_ROLES = 0x080;
    static constexpr uint32_t OPT_COPY_ACTORS = 0x100;
    static constexpr uint32_t OPT_ROLE_FILTER = 0x200;
    /// The screen space in which movie images are authored.
    static constexpr int32_t IMAGE_BASE_WIDTH = 1600;
    static constexpr int32_t IMAGE_BASE_HEIGHT = 900;
    /// Local spawns nearer than this to the own NPC (planar) are left to the world.
    static constexpr int64_t LOCAL_SPAWN_MIN_DISTANCE = 40960;
    /// The template of the revive-point markers of EnableLocalSpawn.
    static constexpr int32_t REVIVE_MARKER_TEMPLATE = 258;
    /// The camera name reserved for the movie editor.
    static constexpr const char* EDIT_CAMERA = "EditCamera";

    using SRoleMap = std::map<std::string, std::unique_ptr<SMovieRole>>;

    SMovieSceneMgr();
    ~SMovieSceneMgr() override;
    SMovieSceneMgr(const SMovieSceneMgr&) = delete;
    SMovieSceneMgr& operator=(const SMovieSceneMgr&) = delete;

    // The module.

    /// Registers the 20-a-second tick, resets the record, publishes `MovieMgr` and sets the
    /// facade's image-unit base to 1600 x 900; 1, or 0 when the tick or the global fails.
    int32_t Init() override;
    void UnInit() override;
    /// "SMovieSceneMgr:" and the module's size; returns it.
    uint32_t DumpMemory(SOutput* stream) override;
    void OnExit() override;
    /// The scheduler's entry of the tick.
    static void TimeTrigger20FPSInvoker(void* object);
    /// The movie's 20-a-second step.
    void TimeTrigger20FPS();

    // Playing.

    /// Loads movie `id` (replaced by the own profession's movie when the table has one): ends
    /// the current movie, enters movie mode, runs the movie's scripts (which build the scene),
    /// switches to its scene and seeks it to frame 0. Parameters past the id, in order: local,
    /// placement x, y, z, roll, pitch, yaw, start flag, edge visible, (unused), begin-end camera
    /// fix, keep camera set, preload keeping, script option, fade allowed, no NPC roles, real
    /// actors, (unused), role filter. Nothing for id 0, and refused (one log line) while the
    /// current movie is being unloaded.
    void Load(uint32_t id, uint32_t local = 0, int32_t x = 0, int32_t y = 0, int32_t z = 0,
              int32_t rol = 0, int32_t pitch = 0, int32_t yaw = 0, uint32_t startFlag = 0,
              uint32_t edgeVisible = 1, uint32_t unused11 = 0, uint32_t beginEndFix = 0,
              uint32_t keepCameraSet = 0, uint32_t preloadKeeping = 0, uint32_t scriptOption = 0,
              uint32_t fadeAllowed = 1, uint32_t noNpcRoles = 0, uint32_t realActors = 1,
              uint32_t unused19 = 1, uint32_t roleFilter = 0);
    /// Load with the scripts' twenty values.
    void LoadExt(uint32_t id, uint32_t local, int32_t x, int32_t y, int32_t z, int32_t rol,
                 int32_t pitch, int32_t yaw, uint32_t startFlag, uint32_t edgeVisible,
                 uint32_t unused11, uint32_t beginEndFix, uint32_t keepCameraSet,
                 uint32_t preloadKeeping, uint32_t scriptOption, uint32_t fadeAllowed,
                 uint32_t noNpcRoles, uint32_t realActors, uint32_t unused19, uint32_t roleFilter);
    /// Starts the loaded movie; `loop` joins the options. A movie that is not local gets five
    /// more frames each time.
    void Play(int32_t loop) override;
    /// Load as a script-started movie, then Play(0).
    void DirectPlay(uint32_t id);
    /// A combat movie placed at `npc` (null: at (-1, -1, -1)); with `cameraTarget` the camera
    /// aims at the NPC.
    void CombatPlay(uint32_t id, SNpc* npc, int32_t cameraTarget);
    void CombatPlayEx(uint32_t id, SNpc* npc, int32_t cameraTarget, uint32_t noNpcRoles,
                      uint32_t roleFilter);
    /// Skips the movie: its JumpAction runs, or without one the movie ends.
    void MovieJump() override;
    /// Asks the server to stop waiting for its movie (once per movie).
    void ReqStop();
    /// Ends the movie: the end fade, movie mode left, the scene destroyed, EndMovie raised and a
    /// movie dialogue moved on; nothing without a scene.
    void Unload() override;
    /// Enters movie mode.
    void PushEnv();
    /// Leaves movie mode.
    void PopEnv();
    void PreBegin(int32_t fade);
    /// The end fade and the skip of a local movie to its last frame.
    void PreEnd();
    void Faidout();
    void Faidin();
    void NotiCombatInterruptable();
    void SetOnlyDynamicObjRender(int32_t on, uint32_t mask);

    /// Repositions every role at `frame` (GlobalScript, Director, then the rest by name);
    /// nothing but the shake switch for a frame at or beyond the total.
    void Seek(int32_t frame);
    /// Applies only the key frames lying exactly at `frame` (Director first); nothing for 0.
    void DoOnly(int32_t frame);
    /// Stops playing: a movie that is not local pauses its scene (and the sounds, unless the
    /// movie keeps the world's).
    void Stop() override;
    void Goto(int32_t frame, uint32_t maintain);
    void ContiPlay(uint32_t id) { m_ctrl.CurGotoMovieId = id; }
    void Suspend();
    void Resume();
    void SetWaitInput(uint32_t value) { m_ctrl.WaitInput = value; }
    void OnUserInput() { m_ctrl.WaitInput = 0; }
    void ResetJumpAction(const char* text) { m_ctrl.SetJumpAction(text); }
    /// An empty text keeps the EndAction.
    void ResetEndAction(const char* text);
    SSceneCtrlData* GetCtrlData() { return &m_ctrl; }
    const SSceneCtrlData& GetCtrl() const { return m_ctrl; }
    int32_t FilterMovies(int32_t) const { return 1; }
    int32_t ReloadScripts() const { return 1; }

    // Queries.

    int32_t IsCurLocal() override { return static_cast<int32_t>(m_ctrl.Local); }
    int32_t NeedHideLocalNpc() { return IsCurLocal(); }
    int32_t NeedHideLocalSound() { return IsCurLocal(); }
    int32_t NeedHideLocalEf() { return IsCurLocal(); }
    /// 1 when the movie keeps the world's sounds: a local one, or row flag 0x01 of the
    /// replacing movie (else of the current one).
    int32_t CurNeedLocalAudio() const;
    /// Row flag 0x01 of the replacing movie; 0 without one.
    int32_t CurNeedHoldAudio() const;
    int32_t IsPlaying() override { return m_ctrl.CurState == SSceneCtrlData::STATE_PLAYING; }
    int32_t IsStoped() const { return m_ctrl.CurState == SSceneCtrlData::STATE_STOPED; }
    uint32_t IsProcess() const { return m_ctrl.Loaded; }
    int32_t IsLoaded() override { return m_ctrl.Loaded ? 1 : 0; }
    int32_t GetCurMovieId() override { return static_cast<int32_t>(m_ctrl.CurMovieId); }
    uint32_t IsInputWaiting() const { return m_ctrl.WaitInput; }
    uint32_t IsContiLoading() const { return m_ctrl.ContiLoading; }
    uint32_t IsPreloadKeeping() const { return m_ctrl.PreloadKeeping; }
    uint32_t IsMaintainSeeking() const { return m_ctrl.CurGotoMaintain; }
    uint32_t IsCombatMoving() const { return m_ctrl.CurCombatMoving; }
    uint32_t IsInterruptable() const { return m_ctrl.CurCombatInterruptable; }
    int32_t IsJustStart() const { return m_ctrl.CurFrame == 0; }
    uint32_t GetCurFrame() const { return m_ctrl.CurFrame; }
    /// Total frames - 1 (wrapping to 0xFFFFFFFF without a total).
    uint32_t GetEndFrame() const { return m_totalFrames - 1; }
    uint32_t GetTotalFrames() const { return m_totalFrames; }
    uint32_t GetLoadingMovieId() const { return m_ctrl.CurMovieId; }
    uint32_t GetCurPlayChoice() const { return m_ctrl.CurPlayerChoice; }
    uint32_t GetCurSceneMapId() const { return m_sceneMapId; }
    const char* GetCurSceneMapRes() const { return m_sceneRes.c_str(); }
    SLogicVectorBase GetRelativeDPos() const { return m_ctrl.RelativePos; }
    /// (RelativeRol, RelativePitch, RelativeYaw).
    SLogicVectorBase GetRelativeDRot() const;
    SLogicVectorBase GetOriginalDPos() const { return m_originPos; }
    /// 1 when no component of RelativePos is negative.
    int32_t IsRelativePlaying() const;
    /// 1 when any component of RelativePos is nonzero.
    int32_t ShowTargetOnly() const;
    uint32_t GetCombatEnvID() const { return m_ctrl.CurCombatEnvID; }
    void SetCombatEnvID(uint32_t id) { m_ctrl.CurCombatEnvID = id; }
    int32_t GetCombatEnvIndex() const { return m_ctrl.CurCombatEnvIdx; }
    void SetCombatEnvIndex(int32_t index) { m_ctrl.CurCombatEnvIdx = index; }
    /// The movie table's flag word of `movieId`; 0 without a row or a table.
    int32_t GetMovieFlags(int32_t movieId) override;
    int32_t Load(int32_t movieId, int32_t flag, const SLogicVectorBase& pos) override;
    int32_t LoadFacing(int32_t movieId, int32_t flags, const SLogicVectorBase& pos,
                       int32_t direction) override;

    // The scene.

    /// Builds the scene of map template `mapId` (destroying a scene that exists first): the
    /// movie map or the pending scene switch, the scene's curves, the local spawns and the
    /// fixed roles; nothing for 0.
    void CreateScene(uint32_t mapId);
    /// Hands over or releases the local spawns, destroys every role and unloads the movie map;
    /// nothing without a scene.
    void DestroyScene();
    /// 0: the local spawns go; nonzero: every NPC row of the scene map's spawn table and a
    /// marker NPC at every revive point are spawned.
    void EnableLocalSpawn(int32_t flag);
    /// The live NPC of the combat movie (pool index CurCombatEnvIdx with serial CurCombatEnvID),
    /// or null.
    SNpc* GetCombatEnvNpc() const;
    const std::set<int32_t>& GetLocalSpawns() const { return m_localSpawns; }

    // The roles.

    /// A script role `name`; 1, or 0 when the name is taken.
    int32_t CreateScriptRole(const char* name);
    /// A main camera role `name`; 1, also for the editor's name, which creates nothing; 0 when
    /// the name is taken.
    int32_t CreateCameraRole(const char* name);
    /// An entity role `name` of a normal NPC of `templateId`; 1 also when the movie's options
    /// make no NPC roles (nothing made), 0 when the name is taken.
    int32_t CreateNpcRole(const char* name, int32_t templateId);
    /// An entity role `name` of runtime kind `kind` (0 the own player, 1 to 4 team members),
    /// `templateId` the template of a copy; 1 also when the options make none, 0 when the name
    /// is taken.
    int32_t CreateNpcRole(const char* name, int32_t kind, int32_t templateId);
    int32_t CreateNormalNpcRole(const char* name, int32_t templateId);
    int32_t CreateRefNpcRole(const char* name, int32_t kind);
    /// An effect role `name` of effect `effectName`; 1, or 0 when the name is taken.
    int32_t CreateEffectRole(const char* name, const char* effectName);
    /// An audio role `name` of sound `soundName`; 1, or 0 when the name is taken.
    int32_t CreateAudioRole(const char* name, const char* soundName);
    /// An image role `name` of image `imageName`; 1, or 0 when the name is taken.
    int32_t CreateImageRole(const char* name, const char* imageName);
    /// The role `name`, or null.
    SMovieRole* FindRole(const char* name) override;
    const SMovieRole* FindRole(const char* name) const;
    /// Removes and destroys role `name`; nothing when missing.
    void DestroyRole(const char* name);
    /// 1 when role `oldName` took the free name `newName`; 0 (nothing changed) when the role is
    /// missing or fixed, or the new name is taken.
    int32_t RenameRole(const char* oldName, const char* newName);
    /// SeekExact (exact nonzero) or SeekFrame on role `name`; nothing when missing.
    void SeekRole(const char* name, int32_t frame, int32_t exact);
    /// The role's ForceVisible(flag, 1); 1, or 0 when the role is missing.
    int32_t ForceRoleVisible(const char* name, int32_t flag);
    /// Sets a key frame of role `name` from authored values, turned to the movie's placement;
    /// 1, or 0 while playing, for an empty or missing role or when the role refuses it.
    int32_t ChgRoleKeyFrame(const char* name, uint32_t frame, uint32_t visible, int32_t x,
                            int32_t y, int32_t z, int32_t rol, int32_t pitch, int32_t yaw,
                            const char* script, int32_t transType, const char* param1 = nullptr,
                            const char* param2 = nullptr);
    /// Removes a key frame of role `name` and places the role at the current frame again; 1, or
    /// 0 while playing, for a missing role or frame.
    int32_t RmvRoleKeyFrame(const char* name, uint32_t frame);
    /// Total frames = n (0 ignored); seeks to n - 1 when the current frame lies beyond it.
    void ChgTotalFrames(uint32_t n);
    void SetRelativePos(int32_t x, int32_t y, int32_t z);
    void SetRelativeRoltation(int32_t rol, int32_t pitch, int32_t yaw);
    /// Turns the authored position and angles of a key frame (or focus point) to the movie's
    /// placement.
    void ToPlaced(int32_t* x, int32_t* y, int32_t* z, int32_t* rol, int32_t* pitch,
                  int32_t* yaw) const;
    /// Makes camera role `name` the camera in use; 1, or 0 when it is missing or no camera.
    int32_t SwitchCamera(const char* name);
    SMovieCameraRole* GetCameraInUse() const { return m_cameraRole; }
    /// 1 when the camera role in use is the editor's.
    int32_t IsEditCameraUsing() const;
    void RestartIterEntityRole();
    /// The next entity role in name order, or null at the end.
    SMovieRole* NextIterEntityRole();
    void PreloadRoles();
    /// Stops every audio role's sound.
    void StopAllAudioRole();
    void PreloadRes(const char* name);
    void ClearAllPreloadRes();
    /// A one-shot effect at (a, b, c) turned to (d, e, f); 1 when it started.
    int32_t CreateOneTimeEffect(const char* name, int32_t a, int32_t b, int32_t c, int32_t d,
                                int32_t e, int32_t f);
    void ChgRoleHairColor() {}
    void OnNpcAtkMotionDone() {}
    /// While no movie plays, hands attribute `name` = `value` to role `role` when it is the
    /// selected one; the role's answer, or 0 (nothing changed).
    int32_t ChgRoleAttr(const char* role, const char* name, const char* value);
    // The movie editor's operations: the client has no editor.
    int32_t SelectRole(const char*) { return 0; }
    int32_t NeedCapture() { return 0; }
    void SwitchEditView(const char*) {}
    const SRoleMap& GetRoles() const { return m_roles; }

    // What the other logic modules ask.

    int32_t GetRoleFrame0(const char* name, SMovieRoleFrame* out) override;

    // The roles' NPCs and nodes (the NPCs are reached through IMovieWorld).

    /// The live NPC of entity role `name`, or null.
    SNpc* FindNpcRole(const char* name) override;
    /// The live NPC of the first entity role (name order) whose NPC has serial id `serial`.
    SNpc* FindNpcRoleById(uint32_t serial) override;
    /// The unit of node role `name`: an effect role's effect, an entity role's active model;
    /// null for another role or without one.
    SRepresentUnit* FindNodeRoleUnit(const char* name);
    /// The represent id of FindNodeRoleUnit's node, -1 when none.
    int32_t FindNodeRole(const char* name) override;
    /// Takes the NPC of entity role `name` out of its map; 1 when it was in one.
    int32_t DetachMap(const char* name);
    /// The NPC of entity role `name` takes the resource and figure parts 0 to 3 of `npc`; 1, or
    /// 0 when the role's NPC or `npc` is missing.
    int32_t ChgRoleByNpc(const char* name, SNpc* npc);
    /// The resource of the NPC of entity role `name`; 1, or 0 without one.
    int32_t ChgRoleRes(const char* name, int32_t res);
    /// Figure part `part` of the NPC of entity role `name`; 1, or 0 without one.
    int32_t ChgRoleFigure(const char* name, int32_t part, int32_t res);
    /// A figure change of the own player reaches the NPCs of every player role (not in a local
    /// movie, nor for part 4).
    void OnNpcFigureChged(int32_t npcIndex, int32_t part, int32_t res) override;
    /// 1 when the scene map has a row of the map template table.
    int32_t SceneMapHasTemplate() const;
    /// The origin angles (roll, pitch, yaw) in which key frames are authored.
    SLogicVectorBase GetOriginalDRot() const
    {
        return SLogicVectorBase{m_originRol, m_originPitch, m_originYaw};
    }

private:
    /// Marks a call into roles: a role destroyed meanwhile (a key-frame script may destroy the
    /// scene) is retired, not freed, until the outermost such call returns, so that the role
    /// running the script is never freed under it.
    class SRoleCallScope
    {
    public:
        explicit SRoleCallScope(SMovieSceneMgr* owner) : m_owner(owner) { ++m_owner->m_roleCalls; }
        ~SRoleCallScope();
        SRoleCallScope(const SRoleCallScope&) = delete;
        SRoleCallScope& operator=(const SRoleCallScope&) = delete;

    private:
        SMovieSceneMgr* m_owner; // non-owning
    };

    /// Frees `role` now, or when the outermost call into roles returns.
    void Retire(std::unique_ptr<SMovieRole> role);
    /// Registers `role` under its name: 1, or 0 (the role destroyed) when the name is taken.
    int32_t AddRole(std::unique_ptr<SMovieRole> role);
    /// Steps `step` over GlobalScript, then (while loaded) Director, then (while loaded) every
    /// other role by name.
    template <class Step> void ForEachRoleInOrder(Step step);
    void ResetRecord();
    /// Destroys every role (name order), the camera in use disabled first.
    void DestroyRoles();

    /// Switches to the movie's scene, at most once per load.
    void SwitchToMovieScene();
    /// Runs EndAction with `value` for its one number (see SFormatEndAction).
    void RunEndAction(uint32_t value);

    // What reaches the world (through IMovieWorld).

    /// `id` replaced by the movie of the own NPC's profession (else of the role selected at
    /// login) when the table names one.
    uint32_t ReplaceByProfession(uint32_t id) const;
    /// The player control's scene switch to the movie's scene.
    void SwitchPlayerScene();
    /// The player control's wait of `ms`.
    static void WaitMs(int32_t ms);
    /// The own player's stop request to the server: once per server movie.
    static void RequestServerStop();
    /// Movie mode's notices to the player control and its hiding of the world.
    void EnterWorldMode();
    /// Restores the world after a movie that is not local; 1 when a delayed scene switch was
    /// requested.
    int32_t RestoreWorld();
    /// The player control's camera after a local movie.
    void RestoreLocalCamera();
    /// Movie mode's notices at its end (the script environment exists).
    void LeaveNotices();
    void CombatCameraBack();
    void ShowAllNpcs();
    /// The dialogue module moves on when `movieId` ended its stage.
    static void ContinueDialogue(uint32_t movieId);

    /// Names the scene's resource after the map module and loads the movie map (not local) or
    /// completes the pending scene switch (local).
    void LoadSceneMap();
    void UnloadSceneMap();
    /// The scene map's spawn rows that lie far from the own NPC and stay in movies.
    void SpawnFarLocalNpcs();
    /// Every local spawn released, or (with `handOver`) handed to the client map when its
    /// template asks for it.
    void ReleaseLocalSpawns(bool handOver);
    /// 1 when the options say that an NPC role `name` is not made.
    int32_t SkipsNpcRole(const char* name) const;
    /// Entity role `name`, or null.
    SMovieEntityRole* FindEntityRole(const char* name) const;

    uint32_t m_sceneMapId = 0;
    std::string m_sceneRes;
    SRoleMap m_roles;
    std::set<int32_t> m_localSpawns;
    uint32_t m_totalFrames = 0;
    SLogicVectorBase m_originPos{0, 0, 0};
    int32_t m_originRol = 0;
    int32_t m_originPitch = 0;
    int32_t m_originYaw = 0;
    SSceneCtrlData m_ctrl;
    SMovieCameraRole* m_cameraRole = nullptr; // non-owning: a role of m_roles
    // The entity-role iteration: the name of the role returned last ("" and not started: from
    // the first). A name survives roles destroyed between the calls, an iterator would not.
    std::string m_iterName;
    bool m_iterStarted = false;
    bool m_registered = false;
    int32_t m_roleCalls = 0;
    // Unload is under way: a Load entered now (a script of the end) is refused.
    bool m_unloading = false;
    // The scene switch of the current load was made.
    bool m_sceneSwitched = false;
    std::vector<std::unique_ptr<SMovieRole>> m_retired;
};

/// The cut-scene module of the logic's module container, null when there is no container.
SMovieSceneMgr* SGetMovieSceneMgr();

/// The text of an EndAction with `value` put in: "%%" becomes "%" and one %d, %i or %u takes
/// the value; the result is cut to 1,023 characters. False (`out` untouched) for a text with
/// any other conversion, which is then run as it stands.
bool SFormatEndAction(const std::string& text, uint32_t value, std::string* out);
