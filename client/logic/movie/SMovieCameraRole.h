#pragma once

#include <cstdint>

#include "client/logic/movie/SMovieRole.h"

/// A camera of a movie scene: only the camera role in use is enabled, and only an enabled one
/// acts on the representation camera. Logic thread only.
class SMovieCameraRole : public SMovieRole
{
public:
    /// Camera types.
    static constexpr uint32_t CAMERA_MAIN = 0;
    static constexpr uint32_t CAMERA_EDIT = 1;

    SMovieCameraRole(const char* name, uint32_t cameraType);

    /// Stores a changed flag; enabling places the camera at its current frame again (unless the
    /// role has not been stepped or sought yet).
    void Enable(int32_t flag);
    uint32_t IsEnabled() const { return m_enabled; }
    uint32_t GetCameraType() const { return m_cameraType; }

private:
    uint32_t m_cameraType;
    uint32_t m_enabled = 0;
};
