/*
 * Steers the shared representation camera from a movie's key frames while the role is enabled.
 * ApplyKeyFrame stops any camera action, places the camera, starts a linear or curve move toward
 * the next key and then runs the key's script, which may set a focus. Interpolation then seeks
 * move and focus to the time between keys, and SeekLifeUpdate restores the focus after a jump by
 * rerunning an earlier script. Placement, fixed start and end, and the edit camera's state are
 * read from the movie scene manager on each call.
 */
#include "client/logic/movie/SMovieCameraRole.h"

#include <iterator>
#include <string>

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/movie/IMovieWorld.h"
#include "client/logic/movie/SMovieSceneMgr.h"
#include "client/logic/movie/SRepresentCamera.h"
#include "client/logic/movie/SRepresentScence.h"

namespace
{
constexpr const char* CAMERA_ROLE_TYPE = "SMovieCameraRole";
constexpr const char* CUR_CAMERA = "CurCamera";

SRepresentCamera& Camera()
{
    return SGetGRepresentScence()->GetCamera();
}

bool SamePos(const SLogicMovieKeyFrameData& a, const SLogicMovieKeyFrameData& b)
{
    return a.PosX == b.PosX && a.PosY == b.PosY && a.PosZ == b.PosZ;
}

// Compares the raw values, so angles a full turn apart count as different.
bool SameRot(const SLogicMovieKeyFrameData& a, const SLogicMovieKeyFrameData& b)
{
    return a.Rol == b.Rol && a.Pitch == b.Pitch && a.Yaw == b.Yaw;
}
} // namespace

SMovieCameraRole::SMovieCameraRole(const char* name, uint32_t cameraType)
    : SMovieRole(name, ROLE_CAMERA), m_cameraType(cameraType)
{
}

void SMovieCameraRole::Enable(int32_t flag)
{
    const uint32_t enabled = flag ? 1 : 0;
    if (enabled == m_enabled)
        return;
    // Stored before the seek, because ApplyKeyFrame returns at once while the role is disabled.
    m_enabled = enabled;
    if (m_enabled && GetCurFrame() != -1)
        SeekFrame(GetCurFrame());
}

void SMovieCameraRole::LockFocusPos(int32_t x, int32_t y, int32_t z, int32_t ms)
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    if (movies)
    {
        // While the edit camera is in use, scripts must not pull the focus away from it. Without a
        // manager the point is used as authored, with no placement applied.
        if (movies->IsEditCameraUsing())
            return;
        movies->ToPlaced(&x, &y, &z, nullptr, nullptr, nullptr);
    }
    Camera().LockFocusPos(x, y, z, ms);
}

void SMovieCameraRole::LockFocusNode(const char* roleName, int32_t ms, int32_t value,
                                     const char* text)
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    if (!movies || movies->IsEditCameraUsing())
        return;
    // A negative id means no node was found and has to be caught before the cast to unsigned,
    // where -1 would become 0xFFFFFFFF.
    const int32_t node =
        movies->IsCombatMoving() ? CombatNpcUnitId() : movies->FindNodeRole(roleName);
    if (node < 0)
        return;
    Camera().LockFocusNode(static_cast<uint32_t>(node), ms, value, text ? text : "");
}

void SMovieCameraRole::StopFocus()
{
    Camera().StopFocus();
}

void SMovieCameraRole::InitKeyFrameData(SLogicMovieKeyFrameData* data)
{
    SMovieRole::InitKeyFrameData(data);
    // The base lookup is named explicitly: the override would give an edit camera the key at frame
    // 0 whatever the current frame is.
    if (const SLogicMovieKeyFrameData* key = SMovieRole::FindCurKeyFrame())
    {
        data->CopyPlaceFrom(*key);
        return;
    }
    const SRepresentCamera& camera = Camera();
    camera.GetPos(&data->PosX, &data->PosY, &data->PosZ);
    camera.GetRot(&data->Pitch, &data->Yaw, &data->Rol);
}

void SMovieCameraRole::ApplyKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data,
                                     const SLogicMovieKeyFrameData* next, uint32_t distance,
                                     int32_t prevTrans)
{
    if (!m_enabled)
        return;
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->StopCameraAction();
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    // Stands in for the control data when there is no manager, so the tests below need no further
    // null checks.
    const SSceneCtrlData empty;
    const SSceneCtrlData& ctrl = movies ? movies->GetCtrl() : empty;
    const bool fixedStart = ctrl.BeginEndFix && ctrl.CurFrame == 0;
    // Frame 90 with distance 9 gives 100, so in a movie of 100 frames the next key is the last
    // frame. The 64-bit sum cannot wrap.
    const uint64_t nextEnd = static_cast<uint64_t>(frame) + distance + 1;
    const bool fixedEnd = ctrl.BeginEndFix && next && movies && nextEnd == movies->GetTotalFrames();

    // After a transition the camera is already arriving here by its move, and setting it again
    // would cut that move. A maintained jump and the fixed start likewise keep the camera where it
    // is.
    if (!ctrl.CurGotoMaintain && prevTrans == TRANS_NULL && !fixedStart)
    {
        Camera().SetPos(data.PosX, data.PosY, data.PosZ);
        Camera().SetRot(data.Rol, data.Pitch, data.Yaw);
    }
    if (next && data.TransType == TRANS_NORMAL)
        StartLinearMove(data, *next, static_cast<int32_t>(FramesToMs(distance) + MOVE_EXTRA_MS),
                        fixedEnd);
    // The manager is tested here because StartCurveMove uses it unchecked.
    if (movies && data.TransType == TRANS_CURVE && movies->SceneMapHasTemplate())
        StartCurveMove(data, prevTrans, fixedStart);

    // The script of the key frame at this frame as it stands now (ApplyKeyFrame got a copy).
    const auto it = GetKeyFrames().find(frame);
    if (it != GetKeyFrames().end() && !it->second.Script.empty())
    {
        // A copy, so the text stays valid even if the script changes the key frames while it runs.
        const std::string text = it->second.Script;
        RunCameraScript(text.c_str());
        Camera().SeekFocus(0);
    }
}

void SMovieCameraRole::StartLinearMove(const SLogicMovieKeyFrameData& data,
                                       const SLogicMovieKeyFrameData& next, int32_t ms,
                                       bool fixedEnd)
{
    if (fixedEnd)
    {
        // The movie's last segment hands the camera back to the player.
        const int32_t own = OwnNpcUnitId();
        // Without an own unit the camera gets no move at all, as the return below applies either
        // way.
        if (own >= 0)
            Camera().FollowId(own, ms, 0, 0, "", "");
        return;
    }
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    const bool maintain = movies && movies->GetCtrl().CurGotoMaintain;
    const bool samePos = SamePos(data, next);
    // Equal positions normally need no move, since the camera was placed there. After a maintained
    // jump it was not placed at this key and may be elsewhere, so the move is sent even between
    // equal keys. The rotation follows the same rule.
    if (!samePos || maintain)
        Camera().ChgPos(next.PosX, next.PosY, next.PosZ, ms);
    const bool sameRot = SameRot(data, next);
    if (!sameRot || maintain)
        Camera().ChgRot(next.Rol, next.Pitch, next.Yaw, ms);
}

void SMovieCameraRole::StartCurveMove(const SLogicMovieKeyFrameData& data, int32_t prevTrans,
                                      bool fixedStart)
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    const SSceneCtrlData& ctrl = movies->GetCtrl();
    const SLogicVectorBase origin = movies->GetOriginalDPos();
    const SLogicVectorBase originRot = movies->GetOriginalDRot();
    const SLogicVectorBase& place = ctrl.RelativePos;
    // One nonzero coordinate or angle is enough: a place of (100, 0, 0) with zero angles counts as
    // relative and sends 1 in values[12].
    const bool relative = place.x != 0 || place.y != 0 || place.z != 0 || ctrl.RelativeRol != 0 ||
                          ctrl.RelativePitch != 0 || ctrl.RelativeYaw != 0;
    // A curve that follows a curve, or begins at the fixed start, finds the camera already
    // somewhere else and blends over 1000 ms; otherwise the blend is 0.
    const int32_t blend = prevTrans == TRANS_CURVE || fixedStart ? CURVE_BLEND_MS : 0;
    // CurveMove gets these by position, so the order must stay: 0 to 5 the movie's placement, 6 to
    // 11 the original position and rotation, 12 the relative flag, 13 the blend.
    const int32_t values[14] = {place.x,
                                place.y,
                                place.z,
                                ctrl.RelativeRol,
                                ctrl.RelativePitch,
                                ctrl.RelativeYaw,
                                origin.x,
                                origin.y,
                                origin.z,
                                originRot.x,
                                originRot.y,
                                originRot.z,
                                relative ? 1 : 0,
                                blend};
    Camera().CurveMove(movies->GetCurSceneMapRes(), data.ExtParam1.c_str(), values);
}

void SMovieCameraRole::Interpolation(uint32_t frames)
{
    if (!m_enabled)
        return;
    const int32_t ms = static_cast<int32_t>(FramesToMs(frames));
    Camera().Seek(ms);
    Camera().SeekFocus(ms);
}

void SMovieCameraRole::SeekLifeUpdate(uint32_t frame)
{
    if (!m_enabled)
        return;
    const SKeyFrames& keys = GetKeyFrames();
    // Walks back from the first key at or after `frame`, stepping before reading, so a key at
    // `frame` itself is left to ApplyKeyFrame. With scripts at 0, 10 and 20, frame 20 reruns the
    // one at 10 and seeks its focus 10 frames on.
    for (auto it = keys.lower_bound(frame); it != keys.begin();)
    {
        --it;
        if (it->second.Script.empty())
            continue;
        const uint32_t at = it->first;
        const std::string text = it->second.Script;
        RunCameraScript(text.c_str());
        Camera().SeekFocus(static_cast<int32_t>(FramesToMs(frame - at)));
        return;
    }
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    // No earlier script set a focus, so an old target is dropped, except at frame 0 of a movie
    // with a fixed start, which begins from the camera as it is.
    const bool keepTarget = frame == 0 && movies && movies->GetCtrl().BeginEndFix;
    if (!keepTarget)
        Camera().Target(nullptr, 0);
}

const SLogicMovieKeyFrameData* SMovieCameraRole::FindCurKeyFrame() const
{
    if (m_cameraType != CAMERA_EDIT)
        return SMovieRole::FindCurKeyFrame();
    // Null when no key stands at frame 0; other keys are not considered.
    const auto it = GetKeyFrames().find(0);
    return it == GetKeyFrames().end() ? nullptr : &it->second;
}

int32_t SMovieCameraRole::RunCameraScript(const char* text)
{
    return RunRoleScript(text, this, CAMERA_ROLE_TYPE, CUR_CAMERA);
}

int32_t SMovieCameraRole::OwnNpcUnitId()
{
    return SGetMovieWorld().GetOwnNpcUnitId();
}

int32_t SMovieCameraRole::CombatNpcUnitId()
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    const SNpc* npc = movies ? movies->GetCombatEnvNpc() : nullptr;
    if (!npc)
        return -1;
    // Cast to signed so that LockFocusNode can test one value for both the missing NPC and a
    // missing unit.
    return static_cast<int32_t>(SGetMovieWorld().GetNpcMainUnitId(*npc));
}
