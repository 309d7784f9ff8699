/*
 * Runs one cut-scene at a time: owns its roles by name and steps them from a 20-a-second trigger.
 * Load ends the running movie, fills m_ctrl from its arguments and the movie table, runs the
 * movie's Lua files and seeks to frame 0; Play lets the trigger advance until Unload restores the
 * world. Jumps to a frame or another movie are noted in m_ctrl and carried out by a later trigger.
 * Role steps may run scripts that destroy roles, so they run inside an SRoleCallScope, which keeps
 * retired roles alive until the outermost scope ends.
 */
#include "client/logic/movie/SMovieSceneMgr.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/core/SEfStatScope.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/movie/SEffectUnit.h"
#include "client/logic/movie/SImageRole.h"
#include "client/logic/movie/SMovieAudioRole.h"
#include "client/logic/movie/SMovieCameraRole.h"
#include "client/logic/movie/SMovieCfg.h"
#include "client/logic/movie/SMovieDirector.h"
#include "client/logic/movie/SMovieEffectRole.h"
#include "client/logic/movie/SMovieEntityRole.h"
#include "client/logic/movie/SMovieScriptRole.h"
#include "client/logic/movie/SMovieSubtitileRole.h"
#include "client/logic/movie/SRepresentScence.h"
#include "engine/audio/IAudioSystem.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/script/IScriptEnv.h"

namespace
{
// These two are stepped ahead of the others by ForEachRoleInOrder. The subtitle role cannot be
// renamed either, but takes its turn by name.
bool IsFixedRole(const std::string& name)
{
    return name == SMovieScriptRole::GLOBAL_NAME || name == SMovieDirector::NAME;
}

// The flag word of `movieId`'s row, 0 without the table or the row.
int32_t RowFlags(uint32_t movieId)
{
    const SMovieCfg* table = SGetMovieCfg();
    return table ? table->GetFlag(static_cast<int32_t>(movieId)) : 0;
}

// Turns the facade's camera shake off for a seek and on again on every way out of it.
class SShakeOffScope
{
public:
    SShakeOffScope()
    {
        if (ILogicGraphic* graphic = SGetLogicGraphic())
            graphic->SetCameraShakeEnable(0);
    }
    ~SShakeOffScope()
    {
        if (ILogicGraphic* graphic = SGetLogicGraphic())
            graphic->SetCameraShakeEnable(1);
    }
    SShakeOffScope(const SShakeOffScope&) = delete;
    SShakeOffScope& operator=(const SShakeOffScope&) = delete;
};
} // namespace

SMovieSceneMgr::SMovieSceneMgr() = default;

SMovieSceneMgr::~SMovieSceneMgr()
{
    // Withdrawn only when it is this object, so that another manager registered meanwhile stays.
    if (SLogicEnv::Get().movieSceneServices == this)
        SLogicEnv::Get().movieSceneServices = nullptr;
    m_cameraRole = nullptr;
}

SMovieSceneMgr::SRoleCallScope::~SRoleCallScope()
{
    // Scopes nest: a Seek called from a role's step raises the count to 2, and its end leaves the
    // retired roles alone. Only the drop to 0 frees them, when no role's method is left on the
    // stack.
    if (--m_owner->m_roleCalls == 0)
        m_owner->m_retired.clear();
}

void SMovieSceneMgr::Retire(std::unique_ptr<SMovieRole> role)
{
    // Outside a scope the role is destroyed when this method returns, as nothing else owns it.
    if (m_roleCalls > 0)
        m_retired.push_back(std::move(role));
}

int32_t SMovieSceneMgr::Init()
{
    constexpr int32_t PAUSE_CLASS = 0;
    // The trigger outlives UnInit, which only unloads the movie, so a second Init must not
    // register it again.
    if (!m_registered)
    {
        if (!SRegTimeTrigger(STTL_20FPS, &SMovieSceneMgr::TimeTrigger20FPSInvoker, this,
                             PAUSE_CLASS))
            return 0;
        m_registered = true;
    }
    ResetRecord();
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    const int32_t top = env->GetTop();
    const int32_t published = env->PushObject(SSCRIPTOBJARG(this, "SMovieSceneMgr")) && // this
                              env->SetGlobalByPath("MovieMgr");                         //
    // The stack is put back on success and on failure alike, before the result is looked at.
    env->SetTop(top);
    if (!published)
        return 0;
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->SetImageUnitBaseCoordinate(IMAGE_BASE_WIDTH, IMAGE_BASE_HEIGHT);
    return 1;
}

void SMovieSceneMgr::UnInit()
{
    Unload();
}

uint32_t SMovieSceneMgr::DumpMemory(SOutput* stream)
{
    const uint32_t size = static_cast<uint32_t>(sizeof(*this));
    if (stream)
        stream->WriteText("SMovieSceneMgr:").WriteUInt32(size).EndLine(0);
    return size;
}

void SMovieSceneMgr::OnExit()
{
    Unload();
}

void SMovieSceneMgr::TimeTrigger20FPSInvoker(void* object)
{
    static_cast<SMovieSceneMgr*>(object)->TimeTrigger20FPS();
}

// One step of the movie. At most one thing happens per call, in this order: a jump to another
// movie, a jump to a frame, the end of the movie, or one frame forward. While the movie waits for
// input none of them does, so a noted jump waits as well.
void SMovieSceneMgr::TimeTrigger20FPS()
{
    constexpr int32_t PROFILE_COUNTER = 7;
    SEfStatScope profile(PROFILE_COUNTER);
    if (m_ctrl.CurState != SSceneCtrlData::STATE_PLAYING)
        return;
    if (m_ctrl.WaitInput)
        return;
    if (m_ctrl.CurGotoMovieId != 0)
    {
        // Taken before Load, which unloads the running movie and thereby clears its id, its
        // placement and its options.
        const uint32_t parent = m_ctrl.CurMovieId;
        const SLogicVectorBase pos = m_ctrl.RelativePos;
        const uint32_t realActors = (m_ctrl.CurPlayerChoice & OPT_COPY_ACTORS) ? 0 : 1;
        Load(m_ctrl.CurGotoMovieId, m_ctrl.Local, pos.x, pos.y, pos.z, m_ctrl.RelativeRol,
             m_ctrl.RelativePitch, m_ctrl.RelativeYaw, 0, 1, 1, 0, 0, 0, 0, 1, 0, realActors, 1, 0);
        Play(0);
        // Written only while it is 0: in a chain of movies 5, 6 and 7 the parent stays 5.
        if (m_ctrl.ParentMovieId == 0)
            m_ctrl.ParentMovieId = parent;
        return;
    }
    if (m_ctrl.CurGotoFrame != -1)
    {
        SGetGRepresentScence()->GetCamera().StopInterpolation();
        const int32_t frame = m_ctrl.CurGotoFrame;
        // Stored here because DoOnly does not set the movie's frame itself.
        m_ctrl.CurFrame = static_cast<uint32_t>(frame);
        // A jump that maintains applies only key frames lying exactly on the frame and leaves the
        // other roles as they are; a plain one rebuilds every role's state through Seek.
        if (m_ctrl.CurGotoMaintain)
            DoOnly(frame);
        else
            Seek(frame);
        m_ctrl.CurGotoFrame = -1;
        m_ctrl.CurGotoMaintain = 0;
        return;
    }
    const uint32_t total = m_totalFrames;
    // With 100 frames the server is asked to stop from frame 97 on. The test keeps the unsigned
    // subtraction from wrapping for a very short movie.
    const uint32_t requestAt = total > 3 ? total - 3 : total;
    if (m_ctrl.CurFrame >= requestAt)
        RequestServerStop();
    // The sum is made in 64 bits so that it cannot wrap. With 100 frames the movie ends on the
    // trigger that finds it at frame 99; a frame count of 0 ends it at once.
    if (static_cast<uint64_t>(m_ctrl.CurFrame) + 1 >= total)
    {
        if (m_ctrl.CurPlayerChoice & OPT_LOOP)
        {
            ++m_ctrl.CurLoopTimes;
            Seek(0);
        }
        else
        {
            Unload();
        }
        return;
    }
    // The movie's frame goes up before the roles tick, and each role raises its own counter in
    // Tick. Seek sets both to the same frame, so they advance together.
    ++m_ctrl.CurFrame;
    SRoleCallScope calls(this);
    ForEachRoleInOrder([](SMovieRole* role) { role->Tick(); });
}

void SMovieSceneMgr::ResetRecord()
{
    m_sceneMapId = 0;
    m_sceneRes.clear();
    m_totalFrames = 0;
    m_originPos = SLogicVectorBase{0, 0, 0};
    m_originRol = m_originPitch = m_originYaw = 0;
    m_ctrl = SSceneCtrlData{};
    m_cameraRole = nullptr;
    m_iterName.clear();
    m_iterStarted = false;
}

// Steps the global script role, the director and then the others by name. The walk keeps a name
// instead of an iterator: after "b" it goes on with the first name greater than "b", even when the
// step erased "b" or added roles. A role added as "a" meanwhile is not reached in this pass.
template <class Step> void SMovieSceneMgr::ForEachRoleInOrder(Step step)
{
    // A role's step may run scripts that destroy the scene (and with it the roles), so the
    // loaded flag is tested before each role and every role is looked up afresh by name.
    if (SMovieRole* global = FindRole(SMovieScriptRole::GLOBAL_NAME))
        step(global);
    if (!m_ctrl.Loaded)
        return;
    if (SMovieRole* director = FindRole(SMovieDirector::NAME))
        step(director);
    std::string name;
    bool first = true;
    while (m_ctrl.Loaded)
    {
        auto it = first ? m_roles.begin() : m_roles.upper_bound(name);
        first = false;
        // The fixed roles have had their step above and would otherwise get a second one.
        while (it != m_roles.end() && IsFixedRole(it->first))
            ++it;
        if (it == m_roles.end())
            return;
        // Copied before the step, which may destroy the entry the name belongs to.
        name = it->first;
        step(it->second.get());
    }
}

void SMovieSceneMgr::Seek(int32_t frame)
{
    SShakeOffScope shakeOff;
    SRoleCallScope calls(this);
    // With 100 frames the valid targets are 0 to 99. Without a frame count every target is
    // refused.
    if (frame < 0 || static_cast<uint32_t>(frame) >= m_totalFrames)
        return;
    // A noted jump is dropped, as this seek takes its place.
    m_ctrl.CurGotoFrame = -1;
    SChgTimeScale(1.0f, -1);
    ForEachRoleInOrder([frame](SMovieRole* role) { role->SeekFrame(frame); });
    // A role's script may have unloaded the scene, which sets the frame to 0; that value must
    // stand.
    if (m_ctrl.Loaded)
        m_ctrl.CurFrame = static_cast<uint32_t>(frame);
}

void SMovieSceneMgr::DoOnly(int32_t frame)
{
    // Frame 0 applies nothing here; Seek is the way to the start.
    if (frame == 0)
        return;
    SRoleCallScope calls(this);
    if (SMovieRole* director = FindRole(SMovieDirector::NAME))
        director->SeekExact(frame);
    std::string name;
    bool first = true;
    while (m_ctrl.Loaded)
    {
        auto it = first ? m_roles.begin() : m_roles.upper_bound(name);
        first = false;
        // Only the director is stepped ahead, so only it is passed over; the global script role
        // gets its turn by name.
        if (it != m_roles.end() && it->first == SMovieDirector::NAME)
            ++it;
        if (it == m_roles.end())
            return;
        name = it->first;
        it->second->SeekExact(frame);
    }
}

void SMovieSceneMgr::Stop()
{
    // A second Stop would pause the scene and the sounds again and reset a time scale set since.
    if (m_ctrl.CurState == SSceneCtrlData::STATE_STOPED)
        return;
    if (!m_ctrl.Local)
    {
        ILogicGraphic* graphic = SGetLogicGraphic();
        if (graphic)
            graphic->PauseScene(0);
        // Sounds are left running when another movie follows directly or when the row asks for
        // local audio.
        if (!m_ctrl.ContiLoading && !CurNeedLocalAudio())
        {
            if (IAudioSystem* audio = graphic ? graphic->GetAudioSystem() : nullptr)
                audio->PauseAllSound(1);
        }
    }
    SChgTimeScale(1.0f, -1);
    m_ctrl.CurState = SSceneCtrlData::STATE_STOPED;
}

void SMovieSceneMgr::Goto(int32_t frame, uint32_t maintain)
{
    // The jump is only noted and happens in the next trigger that is not waiting for input.
    // Setting the state below makes a stopped movie run, as the trigger does nothing for any other
    // state.
    m_ctrl.CurGotoFrame = frame;
    m_ctrl.CurGotoMaintain = maintain;
    if (m_ctrl.Loaded)
        m_ctrl.CurState = SSceneCtrlData::STATE_PLAYING;
}

void SMovieSceneMgr::Suspend()
{
    // Changes the state alone: unlike Stop, it leaves the scene, the sounds and the time scale
    // untouched.
    if (m_ctrl.Loaded)
        m_ctrl.CurState = SSceneCtrlData::STATE_STOPED;
}

void SMovieSceneMgr::Resume()
{
    // Unlike Play, this neither lengthens the movie nor resets its loop count.
    if (m_ctrl.Loaded)
        m_ctrl.CurState = SSceneCtrlData::STATE_PLAYING;
}

void SMovieSceneMgr::ResetEndAction(const char* text)
{
    // A null or empty text keeps the present action, so a script can replace the end action
    // through this method but not remove it.
    if (text && text[0] != '\0')
        m_ctrl.EndAction = text;
}

void SMovieSceneMgr::Load(uint32_t id, uint32_t local, int32_t x, int32_t y, int32_t z, int32_t rol,
                          int32_t pitch, int32_t yaw, uint32_t startFlag, uint32_t edgeVisible,
                          uint32_t, uint32_t beginEndFix, uint32_t keepCameraSet,
                          uint32_t preloadKeeping, uint32_t scriptOption, uint32_t fadeAllowed,
                          uint32_t noNpcRoles, uint32_t realActors, uint32_t, uint32_t roleFilter)
{
    constexpr int32_t PROFILE_COUNTER = 7;
    SEfStatScope profile(PROFILE_COUNTER);
    if (m_unloading)
    {
        // A script run by the end of a movie (its EndAction) starts another: loading now would
        // unload the same movie again and run its end again, without end.
        SClientLogLine("SMovieSceneMgr::Load refused while movie " +
                       std::to_string(m_ctrl.CurMovieId) + " is unloading");
        return;
    }
    if (id == 0)
        return;
    // Replaced before anything reads the id, so flags, actions and script files all belong to the
    // replacement.
    id = ReplaceByProfession(id);
    // Set before Unload, which acts on it: the local spawns stay for the next movie, and the end
    // action receives the next id. A movie held by preload keeping does not count as one that is
    // being followed.
    if (m_ctrl.CurMovieId != 0 && !m_ctrl.PreloadKeeping)
    {
        m_ctrl.ContiLoading = 1;
        m_ctrl.ContiLoadingID = id;
    }
    else
    {
        m_ctrl.ContiLoading = 0;
        m_ctrl.ContiLoadingID = 0;
    }
    const int32_t flags = RowFlags(id);
    // A fade needs both the caller's consent and the row's flag.
    const bool fade = fadeAllowed && (flags & SMovieCfg::FLAG_FADE);
    PreBegin(fade ? 1 : 0);
    Unload();

    // The fields are filled after Unload, which would clear several of them. The row's flag makes
    // a movie local even when the caller passes 0.
    m_ctrl.Local = (flags & SMovieCfg::FLAG_LOCAL) ? 1 : local;
    m_ctrl.RelativePos = SLogicVector(x, y, z);
    m_ctrl.RelativeRol = rol;
    m_ctrl.RelativePitch = pitch;
    m_ctrl.RelativeYaw = yaw;
    m_ctrl.CurGotoFrame = -1;
    m_ctrl.CurGotoMaintain = 0;
    m_ctrl.CurPlayerChoice = 0;
    m_ctrl.CurGotoMovieId = 0;
    m_ctrl.CurMovieId = id;
    m_ctrl.BeginEndFix = beginEndFix;
    m_ctrl.PreloadKeeping = preloadKeeping;
    const SMovieCfg* table = SGetMovieCfg();
    const bool hasRow = table && table->HasMovie(static_cast<int32_t>(id));
    // Movie ids count from 1 and the rows read here from 0: movie 12 reads row 11. Without a row
    // both actions are empty, which makes MovieJump unload the movie.
    m_ctrl.SetJumpAction(
        hasRow ? table->GetStr(static_cast<int32_t>(id) - 1, SMovieCfg::COL_JUMP_ACTION) : "");
    m_ctrl.SetEndAction(
        hasRow ? table->GetStr(static_cast<int32_t>(id) - 1, SMovieCfg::COL_END_ACTION) : "");

    // Built up from the 0 set above. The order counts further down, where the row's flags overrule
    // the caller.
    uint32_t& choice = m_ctrl.CurPlayerChoice;
    if (startFlag)
        choice |= OPT_START_FLAG;
    if (edgeVisible)
        choice |= OPT_EDGE_VISIBLE;
    if (keepCameraSet)
        choice |= OPT_KEEP_CAMERA_SET;
    if (scriptOption)
        choice |= OPT_SCRIPT;
    if (fade)
        choice |= OPT_FADE;
    // This option works the other way round: it is on unless the row switches it off.
    if (!(flags & SMovieCfg::FLAG_NO_SECOND_START_ARG))
        choice |= OPT_START_FLAG2;
    if (noNpcRoles)
        choice |= OPT_NO_NPC_ROLES;
    if (roleFilter)
        choice |= OPT_ROLE_FILTER;
    if (flags & SMovieCfg::FLAG_FORCE_OPTION2)
        choice |= OPT_START_FLAG;
    // Must follow the caller's option above, which it takes away again.
    if (flags & SMovieCfg::FLAG_NO_EDGE)
        choice &= ~OPT_EDGE_VISIBLE;
    if (!realActors)
        choice |= OPT_COPY_ACTORS;

    // Saves the time scale before the movie's scripts can change it; PopEnv puts it back at the
    // end.
    PushEnv();
    m_sceneSwitched = false;
    if (IScriptEnv* env = SGetClientScriptEnv())
    {
        // The movie's files and its load function are named by the integer id alone.
        char text[160];
        std::snprintf(text, sizeof(text), "./scripts/movie/%u.lua", id);
        env->DoFile(text);
        std::snprintf(text, sizeof(text), "./scripts/movie/%upre.lua", id);
        env->DoFile(text);
        // For movie 7 this runs MovieEnv:Load7() and then sets MovieEnv.Load7 to nil, so the
        // function can be collected once it has run.
        std::snprintf(text, sizeof(text),
                      "MovieEnv:Load%u();MovieEnv.Load%u=nil;collectgarbage('step',1000);", id, id);
        env->DoString(text);
    }
    // A local movie without a fade stays in the scene the player is in.
    if (fade || !m_ctrl.Local)
        SwitchToMovieScene();
    Seek(0);
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->GoOnMoveCamera();
    SResetTimeTrigger(STTL_20FPS, &SMovieSceneMgr::TimeTrigger20FPSInvoker);
    // Held until here because Unload, and Stop within CreateScene, read them.
    m_ctrl.ContiLoading = 0;
    m_ctrl.ContiLoadingID = 0;
}

void SMovieSceneMgr::LoadExt(uint32_t id, uint32_t local, int32_t x, int32_t y, int32_t z,
                             int32_t rol, int32_t pitch, int32_t yaw, uint32_t startFlag,
                             uint32_t edgeVisible, uint32_t unused11, uint32_t beginEndFix,
                             uint32_t keepCameraSet, uint32_t preloadKeeping, uint32_t scriptOption,
                             uint32_t fadeAllowed, uint32_t noNpcRoles, uint32_t realActors,
                             uint32_t unused19, uint32_t roleFilter)
{
    Load(id, local, x, y, z, rol, pitch, yaw, startFlag, edgeVisible, unused11, beginEndFix,
         keepCameraSet, preloadKeeping, scriptOption, fadeAllowed, noNpcRoles, realActors, unused19,
         roleFilter);
}

int32_t SMovieSceneMgr::Load(int32_t movieId, int32_t flag, const SLogicVectorBase& pos)
{
    Load(static_cast<uint32_t>(movieId), static_cast<uint32_t>(flag), pos.x, pos.y, pos.z);
    // Load returns nothing, so success is read from the loaded state afterwards.
    return IsLoaded();
}

int32_t SMovieSceneMgr::LoadFacing(int32_t movieId, int32_t flags, const SLogicVectorBase& pos,
                                   int32_t direction)
{
    // The direction becomes the yaw of the placement; rol and pitch are 0.
    Load(static_cast<uint32_t>(movieId), static_cast<uint32_t>(flags), pos.x, pos.y, pos.z, 0, 0,
         direction);
    return IsLoaded();
}

void SMovieSceneMgr::SwitchToMovieScene()
{
    // Load clears the mark, so the scene is switched at most once for each movie.
    if (m_sceneSwitched || !SGetClientScriptEnv())
        return;
    const SLogicVectorBase& p = m_ctrl.RelativePos;
    // A movie given a placement plays where the player is: any coordinate other than 0 prevents
    // the switch.
    if (p.x != 0 || p.y != 0 || p.z != 0 || !SceneMapHasTemplate())
        return;
    m_sceneSwitched = true;
    SwitchPlayerScene();
    if (m_ctrl.PreloadKeeping)
    {
        if (ILogicGraphic* graphic = SGetLogicGraphic())
            graphic->PauseCamera();
        SRoleCallScope calls(this);
        // Under preload keeping only the director and the active camera are put on frame 0; the
        // other roles are not moved here.
        if (SMovieRole* director = FindRole(SMovieDirector::NAME))
            director->SeekFrame(0);
        if (m_cameraRole)
            m_cameraRole->SeekFrame(0);
    }
}

void SMovieSceneMgr::Play(int32_t loop)
{
    if (!m_ctrl.Loaded)
        return;
    ILogicGraphic* graphic = SGetLogicGraphic();
    if (graphic)
        graphic->GoOnScene();
    if (IAudioSystem* audio = graphic ? graphic->GetAudioSystem() : nullptr)
        audio->PauseAllSound(0);
    // A movie of 100 frames that is not local runs for 105, a quarter of a second longer at 20
    // frames a second.
    if (!m_ctrl.Local)
        m_totalFrames += 5;
    m_ctrl.CurState = SSceneCtrlData::STATE_PLAYING;
    m_ctrl.CurLoopTimes = 0;
    // `loop` is a set of option bits rather than a yes or no: OPT_LOOP makes the movie repeat, and
    // any other bit would switch on the option it stands for.
    m_ctrl.CurPlayerChoice |= static_cast<uint32_t>(loop);
}

void SMovieSceneMgr::DirectPlay(uint32_t id)
{
    // Not local, without a placement, with the edge visible, the fade allowed and real actors; the
    // remaining options are off.
    Load(id, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0);
    Play(0);
}

void SMovieSceneMgr::CombatPlay(uint32_t id, SNpc* npc, int32_t cameraTarget)
{
    CombatPlayEx(id, npc, cameraTarget, 1, 0);
}

void SMovieSceneMgr::MovieJump()
{
    if (!m_ctrl.Loaded)
        return;
    // Without a jump action, skipping ends the movie. With one, what happens is left to its text,
    // and nothing is unloaded here.
    if (m_ctrl.JumpAction.empty())
    {
        Unload();
        return;
    }
    if (IScriptEnv* env = SGetClientScriptEnv())
    {
        // A copy: the text may reset the action it runs from.
        const std::string text = m_ctrl.JumpAction;
        env->DoString(text.c_str());
    }
}

void SMovieSceneMgr::ReqStop()
{
    RequestServerStop();
}

void SMovieSceneMgr::Unload()
{
    // The second test stops a script run by the ending movie from ending it again.
    if (!m_ctrl.Loaded || m_unloading)
        return;
    // Kept aside because both fields are cleared before the EndMovie event passes them on.
    const uint32_t id = m_ctrl.CurMovieId;
    const uint32_t local = m_ctrl.Local;
    m_unloading = true;
    PreEnd();
    m_ctrl.CurState = SSceneCtrlData::STATE_STOPED;
    // Runs before the fields below are cleared, as it reads the movie's id, its local flag and its
    // options.
    PopEnv();
    DestroyScene();
    // Cleared before the event, so that a script answering EndMovie can load the next movie; Load
    // refuses while the flag is set.
    m_unloading = false;
    m_ctrl.Local = 0;
    m_ctrl.BeginEndFix = 0;
    m_ctrl.CurCombatEnvID = 0;
    m_ctrl.CurMovieId = 0;
    m_ctrl.RelativePos = SLogicVector(0, 0, 0);
    m_ctrl.RelativeRol = m_ctrl.RelativePitch = m_ctrl.RelativeYaw = 0;
    m_ctrl.CurCombatMoving = 0;
    m_ctrl.CurCombatInterruptable = 0;
    m_ctrl.CurCombatEnvIdx = -1;
    // Sent after the old movie's fields are cleared, so a movie loaded from this event does not
    // lose its own.
    SClientCallScriptUntimed("OnPlayerEvent", "EndMovie", 0, id, local);
    ContinueDialogue(id);
}

void SMovieSceneMgr::PushEnv()
{
    EnterWorldMode();
    m_ctrl.TimeScale = SGetScriptTimeScale();
    // The time left of the scale, from the scheduler's last tick; -1 while it lasts until
    // changed.
    const int64_t end = SGetScriptTimeScaleEnd();
    const STimeTaskScheduler* scheduler = SGetTimeTaskScheduler();
    // A scale that ends at 5000 with the last tick at 4200 has 800 left; an end already past gives
    // 0, as does a missing scheduler.
    int64_t left = -1;
    if (end != 0)
        left = scheduler ? std::max<int64_t>(0, end - scheduler->GetLastTickTime()) : 0;
    m_ctrl.KeepScaleTime = static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
    if (m_ctrl.CurCombatMoving)
        SClientCallScriptUntimed("G_CombatMgr", "MoviePushEnv", 1);
}

void SMovieSceneMgr::PopEnv()
{
    SRepresentScence* scene = SGetGRepresentScence();
    scene->GetCamera().StopEffect();
    if (ILogicGraphic* graphic = SGetLogicGraphic())
    {
        graphic->ClearPreLoadResource();
        graphic->GoOnScene();
        graphic->GoOnMoveCamera();
        graphic->StopCurrentCurve();
        graphic->StopCameraAction();
        graphic->StopShakeCamera();
    }
    SetOnlyDynamicObjRender(0, 0);
    // A movie with BeginEndFix set keeps the camera's target.
    if (!m_ctrl.BeginEndFix)
        scene->GetCamera().Target(nullptr, 0);
    const int32_t switching = m_ctrl.Local ? 0 : RestoreWorld();
    // When another movie follows, the camera is not given back in between.
    if (m_ctrl.Local && m_ctrl.ContiLoadingID == 0)
        RestoreLocalCamera();
    if (SGetClientScriptEnv())
    {
        LeaveNotices();
        // A movie that is being loaded again over itself does not run its end action. Otherwise
        // the action gets the id of the movie that follows, or 0 when none does.
        if (m_ctrl.ContiLoadingID != m_ctrl.CurMovieId && !m_ctrl.EndAction.empty())
            RunEndAction(m_ctrl.ContiLoadingID);
    }
    else
    {
        LeaveNotices();
    }
    scene->EnableBlur(0);
    // A saved scale other than normal gets only the time it had left when the movie began: 0.5
    // with 800 left is set for 800. The normal scale is set with -1, without an end.
    SChgTimeScale(m_ctrl.TimeScale, m_ctrl.TimeScale != 1.0f ? m_ctrl.KeepScaleTime : -1);
    m_ctrl.CurPlayerChoice = 0;
    if (m_ctrl.CurCombatMoving)
    {
        CombatCameraBack();
        SClientCallScriptUntimed("G_CombatMgr", "MoviePopEnv", 1);
    }
    if (!switching)
        ShowAllNpcs();
}

void SMovieSceneMgr::RunEndAction(uint32_t value)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return;
    // A copy: the text may replace the action it runs from.
    const std::string action = m_ctrl.EndAction;
    std::string text;
    // A text that cannot be formatted runs as it is, after a line in the log.
    if (!SFormatEndAction(action, value, &text))
    {
        SClientLogLine("SMovieSceneMgr EndAction run unformatted: " + action);
        text = action;
    }
    env->DoString(text.c_str());
}

void SMovieSceneMgr::PreBegin(int32_t fade)
{
    if (!fade)
        return;
    SGetGRepresentScence()->Fade(1, 10);
    WaitMs(10);
}

void SMovieSceneMgr::PreEnd()
{
    const int32_t flags = RowFlags(m_ctrl.CurMovieId);
    // A movie whose row marks it local counts as skipped when more than 10 frames are left: at
    // frame 150 of 200 it does, at 195 it does not. The signed 64-bit difference turns negative,
    // instead of wrapping, when the frame lies past the end.
    const bool skip = (flags & SMovieCfg::FLAG_LOCAL) &&
                      static_cast<int64_t>(m_totalFrames) - m_ctrl.CurFrame > 10;
    if (skip)
        m_ctrl.CurPlayerChoice |= OPT_FADE;
    // A local movie fades only when it is skipped, which sets the option just above.
    if ((!m_ctrl.Local || skip) && (m_ctrl.CurPlayerChoice & OPT_FADE))
    {
        SGetGRepresentScence()->Fade(1, 10);
        WaitMs(10);
    }
    // The roles are brought to the last frame, so a skipped movie leaves the state it would have
    // ended in. More than 10 frames were left, so the subtraction cannot wrap.
    if (skip)
        Seek(static_cast<int32_t>(m_totalFrames - 1));
}

void SMovieSceneMgr::Faidout()
{
    // Unlike Faidin, this returns without waiting.
    SGetGRepresentScence()->Fade(0, 10);
}

void SMovieSceneMgr::Faidin()
{
    SGetGRepresentScence()->Fade(1, 10);
    WaitMs(10);
}

void SMovieSceneMgr::NotiCombatInterruptable()
{
    // Taken note of only in a movie with BeginEndFix; Unload clears the mark.
    if (m_ctrl.BeginEndFix)
        m_ctrl.CurCombatInterruptable = 1;
}

int32_t SMovieSceneMgr::CurNeedLocalAudio() const
{
    if (m_ctrl.Local)
        return 1;
    // While another movie is being loaded its row decides, not that of the movie still ending.
    const uint32_t id = m_ctrl.ContiLoadingID ? m_ctrl.ContiLoadingID : m_ctrl.CurMovieId;
    return (RowFlags(id) & SMovieCfg::FLAG_LOCAL_AUDIO) ? 1 : 0;
}

int32_t SMovieSceneMgr::CurNeedHoldAudio() const
{
    if (!m_ctrl.ContiLoadingID)
        return 0;
    return (RowFlags(m_ctrl.ContiLoadingID) & SMovieCfg::FLAG_LOCAL_AUDIO) ? 1 : 0;
}

SLogicVectorBase SMovieSceneMgr::GetRelativeDRot() const
{
    return SLogicVectorBase{m_ctrl.RelativeRol, m_ctrl.RelativePitch, m_ctrl.RelativeYaw};
}

int32_t SMovieSceneMgr::IsRelativePlaying() const
{
    const SLogicVectorBase& p = m_ctrl.RelativePos;
    return p.x >= 0 && p.y >= 0 && p.z >= 0 ? 1 : 0;
}

int32_t SMovieSceneMgr::ShowTargetOnly() const
{
    const SLogicVectorBase& p = m_ctrl.RelativePos;
    return p.x != 0 || p.y != 0 || p.z != 0 ? 1 : 0;
}

int32_t SMovieSceneMgr::GetMovieFlags(int32_t movieId)
{
    return RowFlags(static_cast<uint32_t>(movieId));
}

void SMovieSceneMgr::CreateScene(uint32_t mapId)
{
    if (mapId == 0)
        return;
    // A script run by a role may create a scene over the present one; the scope keeps the old
    // roles alive until the new scene stands.
    SRoleCallScope calls(this);
    if (m_ctrl.Loaded)
        DestroyScene();
    m_sceneMapId = mapId;
    LoadSceneMap();
    SGetGRepresentScence()->LoadSceneCurves(m_sceneRes.c_str());
    if (!m_ctrl.Local)
        SpawnFarLocalNpcs();

    auto director = std::make_unique<SMovieDirector>();
    auto subtitle = std::make_unique<SMovieSubtitileRole>();
    auto global = std::make_unique<SMovieScriptRole>(SMovieScriptRole::GLOBAL_NAME);
    SMovieDirector* directorRole = director.get();
    director->SetRenamable(0);
    subtitle->SetRenamable(0);
    global->SetRenamable(0);
    AddRole(std::move(director));
    AddRole(std::move(subtitle));
    AddRole(std::move(global));
    directorRole->Enable(1);

    // Stop returns at once for a stopped movie, so the state is set to STATE_NULL first to make it
    // pause the scene and the sounds.
    m_ctrl.CurState = SSceneCtrlData::STATE_NULL;
    Stop();
    m_ctrl.WaitInput = 0;
    m_ctrl.Loaded = 1;
    m_ctrl.CurFrame = 0;
}

void SMovieSceneMgr::DestroyScene()
{
    if (!m_ctrl.Loaded)
        return;
    // Needs the resource name that is cleared further down.
    SGetGRepresentScence()->UnloadSceneCurves(m_sceneRes.c_str());
    if (!m_ctrl.ContiLoading)
        ReleaseLocalSpawns(true);
    DestroyRoles();
    if (!m_ctrl.Local)
        UnloadSceneMap();
    m_sceneMapId = 0;
    m_sceneRes.clear();
    m_ctrl.CurState = SSceneCtrlData::STATE_STOPED;
    // This also ends the role walks in progress, which test the flag before going on to the next
    // role.
    m_ctrl.Loaded = 0;
    m_ctrl.CurFrame = 0;
    m_ctrl.WaitInput = 0;
    m_totalFrames = 0;
    m_originPos = SLogicVectorBase{0, 0, 0};
    m_originRol = m_originPitch = m_originYaw = 0;
    m_cameraRole = nullptr;
}

void SMovieSceneMgr::DestroyRoles()
{
    // Taken out of the registry first: a role's destructor may run scripts that look roles
    // up, and they must find none of the scene's.
    SRoleMap roles;
    roles.swap(m_roles);
    for (auto& entry : roles)
    {
        if (entry.second.get() == m_cameraRole)
        {
            // Switched off while the role is still alive; the pointer does not own it and must not
            // outlast it.
            m_cameraRole->Enable(0);
            m_cameraRole = nullptr;
        }
        Retire(std::move(entry.second));
    }
    // The cursor of the entity role walk names a role of the old scene, so it starts over.
    m_iterName.clear();
    m_iterStarted = false;
}

int32_t SMovieSceneMgr::AddRole(std::unique_ptr<SMovieRole> role)
{
    if (!role)
        return 0;
    const std::string name = role->GetName();
    // The first role of a name stays; a later one does not replace it.
    if (m_roles.count(name))
        return 0; // the new role is destroyed here
    m_roles.emplace(name, std::move(role));
    return 1;
}

int32_t SMovieSceneMgr::CreateScriptRole(const char* name)
{
    return AddRole(std::make_unique<SMovieScriptRole>(name ? name : ""));
}

int32_t SMovieSceneMgr::CreateCameraRole(const char* name)
{
    const std::string roleName = name ? name : "";
    // The editor's camera is never made in the client; the scripts that ask for it go on.
    if (roleName == EDIT_CAMERA)
        return 1;
    return AddRole(
        std::make_unique<SMovieCameraRole>(roleName.c_str(), SMovieCameraRole::CAMERA_MAIN));
}

SMovieRole* SMovieSceneMgr::FindRole(const char* name)
{
    // A null pointer must not reach the map, whose keys are strings built from it.
    if (!name)
        return nullptr;
    const auto it = m_roles.find(name);
    return it == m_roles.end() ? nullptr : it->second.get();
}

const SMovieRole* SMovieSceneMgr::FindRole(const char* name) const
{
    if (!name)
        return nullptr;
    const auto it = m_roles.find(name);
    return it == m_roles.end() ? nullptr : it->second.get();
}

SMovieEntityRole* SMovieSceneMgr::FindEntityRole(const char* name) const
{
    if (!name)
        return nullptr;
    const auto it = m_roles.find(name);
    // The cast below relies on this test: only a role of kind ROLE_NPC is taken for an entity
    // role.
    if (it == m_roles.end() || it->second->GetKind() != SMovieRole::ROLE_NPC)
        return nullptr;
    return static_cast<SMovieEntityRole*>(it->second.get());
}

int32_t SMovieSceneMgr::SkipsNpcRole(const char* name) const
{
    const uint32_t choice = m_ctrl.CurPlayerChoice;
    if (choice & OPT_NO_NPC_ROLES)
        return 1;
    if (!(choice & OPT_ROLE_FILTER))
        return 0;
    // Only the roles whose names hold the movie's special role text are made.
    const SMovieCfg* table = SGetMovieCfg();
    const char* special =
        table ? table->GetShowSpecaiRoleName(static_cast<int32_t>(m_ctrl.CurMovieId)) : nullptr;
    if (!special || special[0] == '\0')
        return 1;
    const std::string roleName = name ? name : "";
    // With the special text "Boss" a role "Boss_1" is made and "Guard" is skipped. A row without a
    // text skips every NPC role while the filter is on.
    return roleName.find(special) == std::string::npos ? 1 : 0;
}

int32_t SMovieSceneMgr::CreateNpcRole(const char* name, int32_t templateId)
{
    return CreateNormalNpcRole(name, templateId);
}

int32_t SMovieSceneMgr::CreateNpcRole(const char* name, int32_t kind, int32_t templateId)
{
    // A skipped role answers 1, so the script goes on as if it had been made; later calls that
    // look the name up do not find it.
    if (SkipsNpcRole(name))
        return 1;
    return AddRole(std::make_unique<SMovieEntityRole>(name, kind, templateId));
}

int32_t SMovieSceneMgr::CreateNormalNpcRole(const char* name, int32_t templateId)
{
    if (SkipsNpcRole(name))
        return 1;
    return AddRole(
        std::make_unique<SMovieEntityRole>(name, SMovieEntityRole::RUNTIME_NORMAL, templateId));
}

int32_t SMovieSceneMgr::CreateRefNpcRole(const char* name, int32_t kind)
{
    // The template is 0, so a copied person has no fallback template of its own.
    return CreateNpcRole(name, kind, 0);
}

int32_t SMovieSceneMgr::ChgRoleAttr(const char* role, const char* name, const char* value)
{
    // Attributes change only while the movie is not playing, and only on a role that is selected.
    if (IsPlaying())
        return 0;
    SMovieRole* found = FindRole(role);
    if (found == nullptr || !found->GetSelect())
        return 0;
    return found->ChgAttr(name, value);
}

int32_t SMovieSceneMgr::CreateEffectRole(const char* name, const char* effectName)
{
    return AddRole(std::make_unique<SMovieEffectRole>(name ? name : "", effectName));
}

int32_t SMovieSceneMgr::CreateAudioRole(const char* name, const char* soundName)
{
    return AddRole(std::make_unique<SMovieAudioRole>(name ? name : "", soundName));
}

int32_t SMovieSceneMgr::CreateImageRole(const char* name, const char* imageName)
{
    return AddRole(std::make_unique<SImageRole>(name ? name : "", imageName));
}

void SMovieSceneMgr::DestroyRole(const char* name)
{
    if (!name)
        return;
    auto it = m_roles.find(name);
    if (it == m_roles.end())
        return;
    // Taken out of the registry before it is retired, so that a script run by its destructor no
    // longer finds it by name.
    std::unique_ptr<SMovieRole> role = std::move(it->second);
    m_roles.erase(it);
    if (role.get() == m_cameraRole)
    {
        // No other camera takes over here; that takes a call of SwitchCamera.
        m_cameraRole->Enable(0);
        m_cameraRole = nullptr;
    }
    Retire(std::move(role));
}

int32_t SMovieSceneMgr::RenameRole(const char* oldName, const char* newName)
{
    if (!oldName || !newName)
        return 0;
    auto it = m_roles.find(oldName);
    // A name already in use is refused, which includes the role's own present name.
    if (it == m_roles.end() || !it->second->GetRenamable() || m_roles.count(newName))
        return 0;
    // The key of a map entry cannot be changed, so the role is taken out and put in again. Its own
    // name changes with the key, as the two have to agree.
    std::unique_ptr<SMovieRole> role = std::move(it->second);
    m_roles.erase(it);
    role->SetName(newName);
    m_roles.emplace(newName, std::move(role));
    return 1;
}

void SMovieSceneMgr::SeekRole(const char* name, int32_t frame, int32_t exact)
{
    SRoleCallScope calls(this);
    SMovieRole* role = FindRole(name);
    if (!role)
        return;
    // Moves this role's counter alone; the movie's frame and the other roles stay.
    if (exact)
        role->SeekExact(frame);
    else
        role->SeekFrame(frame);
}

int32_t SMovieSceneMgr::ForceRoleVisible(const char* name, int32_t flag)
{
    SRoleCallScope calls(this);
    SMovieRole* role = FindRole(name);
    if (!role)
        return 0;
    role->ForceVisible(flag, 1);
    // Tells that the role was found, not that it can be seen now.
    return 1;
}

// Takes a place from the authored scene to where the movie plays: the offset from the origin is
// turned by the difference of the angles and added to the placement. Rotation aside, x 150 with
// origin 100 and placement 1000 becomes 50 + 1000 = 1050.
void SMovieSceneMgr::ToPlaced(int32_t* x, int32_t* y, int32_t* z, int32_t* rol, int32_t* pitch,
                              int32_t* yaw) const
{
    // The placement's angles relative to the origin's; 16-bit angle units wrap like the
    // 32-bit values they are kept in.
    const int32_t dRol = m_ctrl.RelativeRol - m_originRol;
    const int32_t dPitch = m_ctrl.RelativePitch - m_originPitch;
    const int32_t dYaw = m_ctrl.RelativeYaw - m_originYaw;
    int32_t wx = *x - m_originPos.x;
    int32_t wy = *y - m_originPos.y;
    int32_t wz = *z - m_originPos.z;
    // The angles go in as yaw, pitch, rol, the reverse of this method's own order. Without the
    // math object the place is shifted but not turned.
    if (const SLogicMath* math = SGetMathUtil())
        math->TransDeltaLocalToWorld(wx, wy, wz, dYaw, dPitch, dRol, &wx, &wy, &wz);
    *x = wx + m_ctrl.RelativePos.x;
    *y = wy + m_ctrl.RelativePos.y;
    *z = wz + m_ctrl.RelativePos.z;
    if (rol)
        *rol += dRol;
    if (pitch)
        *pitch += dPitch;
    if (yaw)
        *yaw += dYaw;
}

int32_t SMovieSceneMgr::ChgRoleKeyFrame(const char* name, uint32_t frame, uint32_t visible,
                                        int32_t x, int32_t y, int32_t z, int32_t rol, int32_t pitch,
                                        int32_t yaw, const char* script, int32_t transType,
                                        const char* param1, const char* param2)
{
    if (m_ctrl.CurState == SSceneCtrlData::STATE_PLAYING || !name || name[0] == '\0')
        return 0;
    // Storing a key frame can run its script, which may destroy the very role being changed.
    SRoleCallScope calls(this);
    SMovieRole* role = FindRole(name);
    if (!role)
        return 0;
    SLogicMovieKeyFrameData data;
    data.Visible = visible;
    data.PosX = x;
    data.PosY = y;
    data.PosZ = z;
    data.Rol = rol;
    data.Pitch = pitch;
    data.Yaw = yaw;
    // Key frames are stored already placed, so a later change of origin or placement does not move
    // them.
    ToPlaced(&data.PosX, &data.PosY, &data.PosZ, &data.Rol, &data.Pitch, &data.Yaw);
    data.Script = script ? script : "";
    data.TransType = transType;
    data.ExtParam1 = param1 ? param1 : "";
    data.ExtParam2 = param2 ? param2 : "";
    return role->SetKeyFrame(frame, data) ? 1 : 0;
}

int32_t SMovieSceneMgr::RmvRoleKeyFrame(const char* name, uint32_t frame)
{
    if (m_ctrl.CurState == SSceneCtrlData::STATE_PLAYING)
        return 0;
    SRoleCallScope calls(this);
    SMovieRole* role = FindRole(name);
    if (!role || !role->RemoveKeyFrame(frame))
        return 0;
    // Shows the role without the removed key frame: with keys 0 and 30 and the movie at 35,
    // removing 30 brings it back to the one at 0. When no earlier key frame is left, SeekFrame
    // makes the role absent.
    role->SeekFrame(static_cast<int32_t>(m_ctrl.CurFrame));
    return 1;
}

void SMovieSceneMgr::ChgTotalFrames(uint32_t n)
{
    // Refusing 0 keeps n - 1 below from wrapping.
    if (n == 0)
        return;
    m_totalFrames = n;
    // Shortening the movie to 50 frames while it stands at 80 moves it to 49, the new last frame.
    if (n - 1 < m_ctrl.CurFrame)
        Seek(static_cast<int32_t>(n - 1));
}

void SMovieSceneMgr::SetRelativePos(int32_t x, int32_t y, int32_t z)
{
    // ToPlaced reads the origin whenever a key frame is stored, so it has to be set before the key
    // frames it is meant for.
    m_originPos = SLogicVectorBase{x, y, z};
}

void SMovieSceneMgr::SetRelativeRoltation(int32_t rol, int32_t pitch, int32_t yaw)
{
    m_originRol = rol;
    m_originPitch = pitch;
    m_originYaw = yaw;
}

int32_t SMovieSceneMgr::SwitchCamera(const char* name)
{
    SRoleCallScope calls(this);
    SMovieRole* role = FindRole(name);
    if (!role || role->GetKind() != SMovieRole::ROLE_CAMERA)
        return 0;
    auto* camera = static_cast<SMovieCameraRole*>(role);
    // The active camera is not switched off and on again.
    if (camera == m_cameraRole)
        return 1;
    // The old camera goes off before the new one comes on, so two are not enabled at once by this
    // method.
    if (m_cameraRole)
        m_cameraRole->Enable(0);
    m_cameraRole = camera;
    camera->Enable(1);
    return 1;
}

int32_t SMovieSceneMgr::IsEditCameraUsing() const
{
    return m_cameraRole && m_cameraRole->GetName() == EDIT_CAMERA ? 1 : 0;
}

void SMovieSceneMgr::RestartIterEntityRole()
{
    m_iterName.clear();
    // The flag marks the start, not the empty name, because a role may itself have an empty name.
    m_iterStarted = false;
}

SMovieRole* SMovieSceneMgr::NextIterEntityRole()
{
    // The cursor is a name, so roles may come and go between two calls: the walk goes on with the
    // next greater name, even if the role returned last is gone.
    auto it = m_iterStarted ? m_roles.upper_bound(m_iterName) : m_roles.begin();
    while (it != m_roles.end() && it->second->GetKind() != SMovieRole::ROLE_NPC)
        ++it;
    if (it == m_roles.end())
    {
        // At the end the cursor stays there until it is restarted.
        if (!m_roles.empty())
        {
            m_iterName = m_roles.rbegin()->first;
            m_iterStarted = true;
        }
        return nullptr;
    }
    m_iterName = it->first;
    m_iterStarted = true;
    return it->second.get();
}

void SMovieSceneMgr::PreloadRoles()
{
    for (auto& entry : m_roles)
        entry.second->Preload();
}

void SMovieSceneMgr::StopAllAudioRole()
{
    for (auto& entry : m_roles)
        if (entry.second->GetKind() == SMovieRole::ROLE_SOUND)
            static_cast<SMovieAudioRole*>(entry.second.get())->Stop();
}

void SMovieSceneMgr::PreloadRes(const char* name)
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->PreLoadResource(name ? name : "");
}

void SMovieSceneMgr::ClearAllPreloadRes()
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->ClearPreLoadResource();
}

int32_t SMovieSceneMgr::CreateOneTimeEffect(const char* name, int32_t a, int32_t b, int32_t c,
                                            int32_t d, int32_t e, int32_t f)
{
    return SEffectUnit::PlayOneTimeEffect(name, a, b, c, d, e, f, nullptr);
}

int32_t SMovieSceneMgr::GetRoleFrame0(const char* name, SMovieRoleFrame* out)
{
    const SMovieRole* role = FindRole(name);
    if (!role || !out)
        return 0;
    // Only a key frame lying exactly at 0 counts; without one `out` is left untouched. The place
    // is the one stored, with the placement already in it.
    const auto it = role->GetKeyFrames().find(0);
    if (it == role->GetKeyFrames().end())
        return 0;
    out->pos = SLogicVectorBase{it->second.PosX, it->second.PosY, it->second.PosZ};
    out->rot[0] = it->second.Rol;
    out->rot[1] = it->second.Pitch;
    out->rot[2] = it->second.Yaw;
    return 1;
}

// Puts `value` into the text: "Go(%d, '100%%')" with 12 becomes "Go(12, '100%')". A second number
// or any other conversion gives false, and `out` is then left as it was.
bool SFormatEndAction(const std::string& text, uint32_t value, std::string* out)
{
    // The texts come from the movie table or a script: only the one number a format of the
    // table can name is put in, never a conversion that would read what is not there.
    constexpr size_t MAX_LENGTH = 1023;
    std::string result;
    bool numbered = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            result += text[i];
            continue;
        }
        // A percent sign at the very end has no letter after it and is refused like an unknown
        // conversion.
        const char kind = i + 1 < text.size() ? text[i + 1] : '\0';
        if (kind == '%')
            result += '%';
        else if ((kind == 'd' || kind == 'i') && !numbered)
            result += std::to_string(static_cast<int32_t>(value));
        else if (kind == 'u' && !numbered)
            result += std::to_string(value);
        else
            return false;
        // Only a number uses up the single place; "%%" may come as often as it likes.
        numbered = numbered || kind != '%';
        ++i;
    }
    // A longer result is cut to 1023 characters and still counts as formatted.
    if (result.size() > MAX_LENGTH)
        result.resize(MAX_LENGTH);
    *out = std::move(result);
    return true;
}
