/*
 * Key frames and their script texts are turned into operations on one screen image. ApplyKeyFrame
 * makes the image when there is none, places it, starts timed changes toward the next key frame
 * and then runs the texts stored for that frame. The force-visible flag is shared state:
 * ForceVisible sets it, and key frames and transitions read it to decide whether alpha may rise
 * above 0.
 */
#include "client/logic/movie/SImageRole.h"

#include <string>
#include <vector>

#include "client/logic/core/SClientCoreValues.h"
#include "engine/script/IScriptEnv.h"

namespace
{
constexpr const char* IMAGE_ROLE_TYPE = "SImageRole";
constexpr float PERCENT = 100.0f;
// The last value of the facade's alpha change.
constexpr int32_t ALPHA_CHANGE_SCALE = 100;
// Above this alpha an image counts as visible.
constexpr float VISIBLE_ALPHA = 0.005f;

// Turns a whole percentage into a factor: a key frame's Pitch of 50 gives alpha 0.5, a Yaw of 150
// gives scale 1.5.
float Percent(int32_t value)
{
    return static_cast<float>(value) / PERCENT;
}
} // namespace

SImageRole::SImageRole(const char* name, const char* imageName)
    : SMovieRole(name, ROLE_IMAGE), m_imageName(imageName ? imageName : "")
{
}

void SImageRole::ChgAlpha(int32_t percent, int32_t ms)
{
    const float alpha = Percent(percent);
    if (ms)
        m_image.ChangeAlpha(static_cast<float>(ms), alpha, ALPHA_CHANGE_SCALE);
    else
        m_image.SetAlpha(alpha);
}

void SImageRole::FullScreen(int32_t flag)
{
    m_image.SetType(flag != 0 ? 1 : 0);
}

void SImageRole::ExcScript(int32_t type, const char* text)
{
    m_tracks.Append(type, text);
}

int32_t SImageRole::ChgAttr(const char* name, const char* value)
{
    if (!name || !value || std::string(name) != "ImageName")
        return 0;
    m_imageName = value;
    // The old image has to go before the seek, because Valid(1) makes an image from the new name
    // only when none is held.
    m_image.Destroy();
    SeekFrame(GetCurFrame());
    return 1;
}

int32_t SImageRole::SetKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data)
{
    return SetScriptedKeyFrame(frame, data, m_tracks, this, IMAGE_ROLE_TYPE, CUR_MOVIE_ROLE);
}

int32_t SImageRole::RemoveKeyFrame(uint32_t frame)
{
    return RemoveScriptedKeyFrame(frame, m_tracks);
}

void SImageRole::ForceVisible(int32_t flag, int32_t)
{
    // Kept for later key frames, which stay at alpha 0 while the flag is 0. Setting it on a key
    // frame that is not visible changes nothing on screen yet.
    m_forceVisible = flag;
    if (!flag)
        m_image.SetAlpha(0.0f);
    else if (IsCurKeyFrameVisible())
        m_image.SetAlpha(1.0f);
}

void SImageRole::Valid(int32_t flag)
{
    if (!flag)
        m_image.Destroy();
    else if (m_image.GetImageID() == SRepresentImage::NO_IMAGE)
        m_image.Create(m_imageName.c_str());
}

void SImageRole::InitKeyFrameData(SLogicMovieKeyFrameData* data)
{
    SMovieRole::InitKeyFrameData(data);
    if (m_image.GetImageID() == SRepresentImage::NO_IMAGE)
        return;
    // A key frame replaces the whole record, including what the base class filled in.
    if (const SLogicMovieKeyFrameData* key = FindCurKeyFrame())
    {
        *data = *key;
        return;
    }
    // The editor's queries: without an editor they answer zero.
    const SLogicVectorBase pos = m_image.GetEditorPos();
    data->PosX = pos.x;
    data->PosY = pos.y;
    data->PosZ = pos.z;
    data->Rol = m_image.GetEditorValue();
    data->Visible = static_cast<float>(m_image.GetEditorValue()) > VISIBLE_ALPHA ? 1 : 0;
}

void SImageRole::ApplyKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data,
                               const SLogicMovieKeyFrameData* next, uint32_t distance,
                               int32_t prevTrans)
{
    // The image must exist before the setters below.
    Valid(1);
    // Values are set at once only when no transition led here; otherwise the changes started by
    // the previous key frame are left to arrive by themselves.
    if (prevTrans == TRANS_NULL)
    {
        m_image.SetPos(data.PosX, data.PosY, data.PosZ);
        m_image.SetRot(static_cast<float>(data.Rol));
        m_image.SetAlpha(m_forceVisible ? Percent(data.Pitch) : 0.0f);
        m_image.SetScale(Percent(data.Yaw), Percent(data.Yaw));
    }
    // Comes after the placing above so that it overrides the alpha just set.
    if (!data.Visible)
        m_image.SetAlpha(0.0f);
    if (next && (data.TransType == TRANS_NORMAL || data.TransType == TRANS_ACCMOVE))
        StartTransition(data, *next, static_cast<int32_t>(FramesToMs(distance) + MOVE_EXTRA_MS));

    // The texts are copied out first because a script can append to the tracks through ExcScript
    // while they would still be walked.
    std::vector<std::string> texts;
    for (const STrack& track : m_tracks.GetTracks())
    {
        const auto it = track.find(frame);
        if (it != track.end() && !it->second.empty())
            texts.push_back(it->second);
    }
    for (const std::string& text : texts)
        RunRoleScript(text.c_str(), this, IMAGE_ROLE_TYPE, CUR_MOVIE_ROLE);
}

void SImageRole::StartTransition(const SLogicMovieKeyFrameData& data,
                                 const SLogicMovieKeyFrameData& next, int32_t ms)
{
    // Each property gets a timed change only if it differs between the two key frames.
    if (next.PosX != data.PosX || next.PosY != data.PosY || next.PosZ != data.PosZ)
        m_image.ChangePos(next.PosX, next.PosY, next.PosZ, ms,
                          data.TransType == TRANS_ACCMOVE ? 1 : 0);
    if (next.Rol != data.Rol)
        m_image.ChangeRot(static_cast<float>(next.Rol), ms);
    if (next.Pitch != data.Pitch)
    {
        // While the role is forced invisible, a fade toward the next alpha would bring it back
        // into view.
        if (m_forceVisible)
            m_image.ChangeAlpha(static_cast<float>(ms), Percent(next.Pitch), ALPHA_CHANGE_SCALE);
        else
            m_image.SetAlpha(0.0f);
    }
    if (next.Yaw != data.Yaw)
        m_image.ChangeScale(ms, Percent(next.Yaw), Percent(next.Yaw));
}

void SImageRole::Interpolation(uint32_t frames)
{
    m_image.SeekImage(static_cast<int32_t>(FramesToMs(frames)));
}

void SImageRole::SeekLifeUpdate(uint32_t frame)
{
    const std::string alpha = m_tracks.LastTextBefore(SCRIPT_ALPHA, frame);
    if (alpha.empty())
        m_image.SetAlpha(1.0f);
    else
        RunRoleScript(alpha.c_str(), this, IMAGE_ROLE_TYPE, CUR_MOVIE_ROLE);
    const std::string full = m_tracks.LastTextBefore(SCRIPT_FULLSCREEN, frame);
    if (full.empty())
        m_image.SetType(0);
    else
        RunRoleScript(full.c_str(), this, IMAGE_ROLE_TYPE, CUR_MOVIE_ROLE);
}
