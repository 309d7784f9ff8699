#include "client/logic/movie/SMovieSceneMgr.h"

#include <utility>

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/movie/SEffectUnit.h"
#include "client/logic/movie/SMovieCameraRole.h"
#include "client/logic/movie/SMovieCfg.h"
#include "client/logic/movie/SMovieDirector.h"
#include "client/logic/movie/SMovieScriptRole.h"
#include "client/logic/movie/SMovieSubtitileRole.h"
#include "client/logic/movie/SRepresentScence.h"
#include "engine/audio/IAudioSystem.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/script/IScriptEnv.h"

namespace
{
SMovieSceneMgr* g_movieSceneMgr = nullptr; // the initialised module; non-owning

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
    if (g_movieSceneMgr == this)
        g_movieSceneMgr = nullptr;
    if (&SGetMovieSceneServices() == this)
        SSetMovieSceneServices(nullptr);
    m_cameraRole = nullptr;
}

SMovieSceneMgr::SRoleCallScope::~SRoleCallScope()
{
    if (--m_owner->m_roleCalls == 0)
        m_owner->m_retired.clear();
}

void SMovieSceneMgr::Retire(std::unique_ptr<SMovieRole> role)
{
    if (m_roleCalls > 0)
        m_retired.push_back(std::move(role));
}

SMovieSceneMgr* SGetMovieSceneMgr()
{
    return g_movieSceneMgr;
}

int32_t SMovieSceneMgr::Init()
{
    constexpr int32_t PAUSE_CLASS = 0;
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
    env->SetTop(top);
    if (!published)
        return 0;
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->SetImageUnitBaseCoordinate(IMAGE_BASE_WIDTH, IMAGE_BASE_HEIGHT);
    g_movieSceneMgr = this;
    SSetMovieSceneServices(this);
    return 1;
}

void SMovieSceneMgr::UnInit()
{
    if (&SGetMovieSceneServices() == this)
        SSetMovieSceneServices(nullptr);
    if (g_movieSceneMgr == this)
        g_movieSceneMgr = nullptr;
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
}

void SMovieSceneMgr::TimeTrigger20FPSInvoker(void* object)
{
    static_cast<SMovieSceneMgr*>(object)->TimeTrigger20FPS();
}

void SMovieSceneMgr::TimeTrigger20FPS()
{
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
        while (it != m_roles.end() && IsFixedRole(it->first))
            ++it;
        if (it == m_roles.end())
            return;
        name = it->first;
        step(it->second.get());
    }
}

void SMovieSceneMgr::Seek(int32_t frame)
{
    SShakeOffScope shakeOff;
    SRoleCallScope calls(this);
    if (frame < 0 || static_cast<uint32_t>(frame) >= m_totalFrames)
        return;
    m_ctrl.CurGotoFrame = -1;
    SChgTimeScale(1.0f, -1);
    ForEachRoleInOrder([frame](SMovieRole* role) { role->SeekFrame(frame); });
    if (m_ctrl.Loaded)
        m_ctrl.CurFrame = static_cast<uint32_t>(frame);
}

void SMovieSceneMgr::DoOnly(int32_t frame)
{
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
    if (m_ctrl.CurState == SSceneCtrlData::STATE_STOPED)
        return;
    if (!m_ctrl.Local)
    {
        ILogicGraphic* graphic = SGetLogicGraphic();
        if (graphic)
            graphic->PauseScene(0);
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
    m_ctrl.CurGotoFrame = frame;
    m_ctrl.CurGotoMaintain = maintain;
    if (m_ctrl.Loaded)
        m_ctrl.CurState = SSceneCtrlData::STATE_PLAYING;
}

void SMovieSceneMgr::Suspend()
{
    if (m_ctrl.Loaded)
        m_ctrl.CurState = SSceneCtrlData::STATE_STOPED;
}

void SMovieSceneMgr::Resume()
{
    if (m_ctrl.Loaded)
        m_ctrl.CurState = SSceneCtrlData::STATE_PLAYING;
}

void SMovieSceneMgr::ResetEndAction(const char* text)
{
    if (text && text[0] != '\0')
        m_ctrl.EndAction = text;
}

int32_t SMovieSceneMgr::CurNeedLocalAudio() const
{
    if (m_ctrl.Local)
        return 1;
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
    SGetGRepresentScence()->UnloadSceneCurves(m_sceneRes.c_str());
    if (!m_ctrl.ContiLoading)
        ReleaseLocalSpawns(true);
    DestroyRoles();
    if (!m_ctrl.Local)
        UnloadSceneMap();
    m_sceneMapId = 0;
    m_sceneRes.clear();
    m_ctrl.CurState = SSceneCtrlData::STATE_STOPED;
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
            m_cameraRole->Enable(0);
            m_cameraRole = nullptr;
        }
        Retire(std::move(entry.second));
    }
    m_iterName.clear();
    m_iterStarted = false;
}

int32_t SMovieSceneMgr::AddRole(std::unique_ptr<SMovieRole> role)
{
    if (!role)
        return 0;
    const std::string name = role->GetName();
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

SMovieRole* SMovieSceneMgr::FindRole(const char* name) const
{
    if (!name)
        return nullptr;
    const auto it = m_roles.find(name);
    return it == m_roles.end() ? nullptr : it->second.get();
}

void SMovieSceneMgr::DestroyRole(const char* name)
{
    if (!name)
        return;
    auto it = m_roles.find(name);
    if (it == m_roles.end())
        return;
    std::unique_ptr<SMovieRole> role = std::move(it->second);
    m_roles.erase(it);
    if (role.get() == m_cameraRole)
    {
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
    if (it == m_roles.end() || !it->second->GetRenamable() || m_roles.count(newName))
        return 0;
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
    return 1;
}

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
    role->SeekFrame(static_cast<int32_t>(m_ctrl.CurFrame));
    return 1;
}

void SMovieSceneMgr::ChgTotalFrames(uint32_t n)
{
    if (n == 0)
        return;
    m_totalFrames = n;
    if (n - 1 < m_ctrl.CurFrame)
        Seek(static_cast<int32_t>(n - 1));
}

void SMovieSceneMgr::SetRelativePos(int32_t x, int32_t y, int32_t z)
{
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
    if (camera == m_cameraRole)
        return 1;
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
    m_iterStarted = false;
}

SMovieRole* SMovieSceneMgr::NextIterEntityRole()
{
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
    const auto it = role->GetKeyFrames().find(0);
    if (it == role->GetKeyFrames().end())
        return 0;
    out->pos = SLogicVectorBase{it->second.PosX, it->second.PosY, it->second.PosZ};
    out->rot[0] = it->second.Rol;
    out->rot[1] = it->second.Pitch;
    out->rot[2] = it->second.Yaw;
    return 1;
}
