#include "client/logic/movie/SMovieCameraRole.h"

SMovieCameraRole::SMovieCameraRole(const char* name, uint32_t cameraType)
    : SMovieRole(name, ROLE_CAMERA), m_cameraType(cameraType)
{
}

void SMovieCameraRole::Enable(int32_t flag)
{
    const uint32_t enabled = flag ? 1 : 0;
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (m_enabled && GetCurFrame() != -1)
        SeekFrame(GetCurFrame());
}
