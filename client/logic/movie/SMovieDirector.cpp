/*
 * Runs the scripts of the director's key frames, but only while the role is enabled. New key
 * frames take their place and angles from the current camera, while applying one uses nothing but
 * its script.
 */
#include "client/logic/movie/SMovieDirector.h"

#include "client/logic/movie/SMovieSceneMgr.h"
#include "client/logic/movie/SRepresentCamera.h"
#include "client/logic/movie/SRepresentScence.h"

SMovieDirector::SMovieDirector() : SMovieRole(NAME, ROLE_DIRECTOR)
{
}

void SMovieDirector::Enable(int32_t flag)
{
    // Any non-zero flag becomes 1, so Enable(5) after Enable(1) is no change and does not seek
    // again.
    const uint32_t enabled = flag ? 1 : 0;
    if (enabled == m_enabled)
        return;
    // Stored before the seek, because ApplyKeyFrame tests it.
    m_enabled = enabled;
    if (m_enabled)
        SeekFrame(GetCurFrame());
}

int32_t SMovieDirector::SwitchCamera(const char* name)
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    return movies ? movies->SwitchCamera(name) : 0;
}

void SMovieDirector::InitKeyFrameData(SLogicMovieKeyFrameData* data)
{
    SMovieRole::InitKeyFrameData(data);
    const SRepresentCamera& camera = SGetGRepresentScence()->GetCamera();
    camera.GetPos(&data->PosX, &data->PosY, &data->PosZ);
    camera.GetRot(&data->Pitch, &data->Yaw, &data->Rol);
}

void SMovieDirector::ApplyKeyFrame(uint32_t, const SLogicMovieKeyFrameData& data,
                                   const SLogicMovieKeyFrameData*, uint32_t, int32_t)
{
    if (m_enabled)
        RunRoleScript(data.Script.c_str(), this, "SMovieDirector", "CurMovieRole");
}
