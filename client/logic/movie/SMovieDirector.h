#pragma once

#include <cstdint>

#include "client/logic/movie/SMovieRole.h"

/// The fixed role "Director" of every movie scene: its key-frame scripts (typically camera
/// switches) run while it is enabled. Logic thread only.
class SMovieDirector : public SMovieRole
{
public:
    static constexpr const char* NAME = "Director";

    SMovieDirector();

    /// Stores a changed flag; enabling places the director at its current frame again.
    void Enable(int32_t flag);
    uint32_t IsEnabled() const { return m_enabled; }
    /// Makes camera role `name` of the movie the camera in use; 1, or 0 without such a camera.
    int32_t SwitchCamera(const char* name);

    /// Defaults, with the position and angles of the camera (SRepresentCamera::GetPos, GetRot).
    void InitKeyFrameData(SLogicMovieKeyFrameData* data) override;
    /// Runs the key frame's script with the director as CurMovieRole while enabled.
    void ApplyKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data,
                       const SLogicMovieKeyFrameData* next, uint32_t distance,
                       int32_t prevTrans) override;

private:
    uint32_t m_enabled = 0;
};
