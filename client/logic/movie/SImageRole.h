#pragma once

#include <cstdint>
#include <string>

#include "client/logic/movie/SMovieRole.h"
#include "client/logic/movie/SMovieScriptTracks.h"
#include "client/logic/movie/SRepresentImage.h"

/// A 2-D screen image of a movie that key frames place, turn, fade and scale (`Pitch` its alpha
/// and `Yaw` its scale in percent), with two script tracks (alpha and full screen) that seeking
/// restores. The role owns the image. Logic thread only.
class SImageRole : public SMovieRole
{
public:
    /// Image script types (the tracks).
    static constexpr int32_t SCRIPT_ALPHA = 0;
    static constexpr int32_t SCRIPT_FULLSCREEN = 1;
    static constexpr int32_t SCRIPT_TYPE_NUM = 2;

    using STrack = SMovieScriptTracks::STrack;

    SImageRole(const char* name, const char* imageName);

    // The scripts' operations.

    /// Alpha `percent` / 100, over `ms` when it is nonzero.
    void ChgAlpha(int32_t percent, int32_t ms);
    void FullScreen(int32_t flag);
    /// Appends a blank and `text` to track `type` (0 or 1) at the frame being set.
    void ExcScript(int32_t type, const char* text);
    const STrack& GetTrack(int32_t type) const { return m_tracks.GetTrack(type); }
    const SRepresentImage& GetImage() const { return m_image; }
    const std::string& GetImageName() const { return m_imageName; }

    // The role's virtual operations.

    /// "ImageName": the image becomes `value`, is made anew and placed again; 1.
    int32_t ChgAttr(const char* name, const char* value) override;
    int32_t SetKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data) override;
    int32_t RemoveKeyFrame(uint32_t frame) override;
    /// 0: alpha 0; 1: full alpha when the current key frame is visible.
    void ForceVisible(int32_t flag, int32_t fade) override;
    /// 0 gives the image back; 1 makes it when there is none.
    void Valid(int32_t flag) override;
    void InitKeyFrameData(SLogicMovieKeyFrameData* data) override;
    void ApplyKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data,
                       const SLogicMovieKeyFrameData* next, uint32_t distance,
                       int32_t prevTrans) override;
    void Interpolation(uint32_t frames) override;
    /// The last alpha and full-screen texts before `frame` run again, else their defaults.
    void SeekLifeUpdate(uint32_t frame) override;

private:
    /// Starts the changes toward `next` over `ms`.
    void StartTransition(const SLogicMovieKeyFrameData& data, const SLogicMovieKeyFrameData& next,
                         int32_t ms);

    SMovieScriptTracks m_tracks{SCRIPT_TYPE_NUM};
    std::string m_imageName;
    SRepresentImage m_image;
};
