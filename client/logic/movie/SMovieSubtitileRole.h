#pragma once

#include <cstdint>

#include "client/logic/movie/SMovieRole.h"

/// The fixed role "Subtitle" of every movie scene: it hands the movie's text to the UI scripts
/// (OnPlayerEvent.SceneSetText and SceneClear). Logic thread only.
class SMovieSubtitileRole : public SMovieRole
{
public:
    static constexpr const char* NAME = "Subtitle";

    SMovieSubtitileRole();

    /// Shows `text` (OnPlayerEvent.SceneSetText).
    void ResetContent(const char* text);
    /// Clears the text (OnPlayerEvent.SceneClear).
    void ClearContent();

    /// Absent: the text is cleared.
    void Valid(int32_t flag) override;
    /// Runs the key frame's script with the role as CurMovieRole.
    void ApplyKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data,
                       const SLogicMovieKeyFrameData* next, uint32_t distance,
                       int32_t prevTrans) override;
};
