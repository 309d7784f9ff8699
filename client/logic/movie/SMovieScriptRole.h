#pragma once

#include <cstdint>
#include <string>

#include "client/logic/movie/SMovieRole.h"
#include "client/logic/movie/SMovieScriptTracks.h"

/// A movie's script track role (the fixed "GlobalScript" is one): beside its key frames it keeps
/// seven tracks of Lua texts by frame, one per common script type, which the key frames' own
/// scripts fill through ExcScript and which run when the movie reaches their frame. Logic
/// thread only.
class SMovieScriptRole : public SMovieRole
{
public:
    static constexpr const char* GLOBAL_NAME = "GlobalScript";
    /// Common script types (the tracks).
    static constexpr int32_t SCRIPT_FOG_CTRL = 0;
    static constexpr int32_t SCRIPT_SCENE_EF_CTRL = 1;
    static constexpr int32_t SCRIPT_DEF = 2;
    static constexpr int32_t SCRIPT_PLAY_ONLY = 3;
    static constexpr int32_t SCRIPT_LOAD = 4;
    static constexpr int32_t SCRIPT_SCENE_SWITCH = 5;
    static constexpr int32_t SCRIPT_CAMERA_FOCUS = 6;
    static constexpr int32_t SCRIPT_TYPE_NUM = 7;

    using STrack = SMovieScriptTracks::STrack;

    explicit SMovieScriptRole(const char* name);

    /// Stores the key frame, empties every track at its frame and runs its script, which fills
    /// the tracks at that frame through ExcScript; 1.
    int32_t SetKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data) override;
    /// Also empties every track at the frame when a key frame was removed.
    int32_t RemoveKeyFrame(uint32_t frame) override;
    /// Runs the texts of the tracks at exactly `frame` (the load track never), stopping as soon
    /// as a text has unloaded the movie.
    void ApplyKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data,
                       const SLogicMovieKeyFrameData* next, uint32_t distance,
                       int32_t prevTrans) override;
    /// Restores the fog (in a movie that is not local) and the scene effects of the last texts
    /// before `frame`, and switches the blur off.
    void SeekLifeUpdate(uint32_t frame) override;

    /// Appends a blank and `text` to track `type` (0 to 6) at the frame being set; nothing while
    /// no key frame is being set or for another type.
    void ExcScript(int32_t type, const char* text);
    /// The track of `type` (0 to 6).
    const STrack& GetTrack(int32_t type) const { return m_tracks.GetTrack(type); }

    // The scripts' operations on the scene and the UI.
    void EnableFog(int32_t flag);
    /// The time scale n / 1000 until changed.
    void ChgSceneTimeScale(int32_t n);
    void Fadin(int32_t ms);
    void Fadout(int32_t ms);
    void Blur(int32_t flag);
    void HoldScene(const char* name);
    void SwitchScene(const char* name);
    /// A forced camera shake with the four values as its description.
    void ShakeScreen(int32_t a, int32_t b, int32_t c, int32_t d);
    /// OnPlayerEvent.PlayUIEffect(name, a / 1000, b / 1000, c, d, e, text, n).
    void PlayUiEF(const char* name, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                  const char* text, int32_t n);
    /// OnPlayerEvent.StopUIEffect(name).
    void StopUiEF(const char* name);
    void Hit(int32_t n);
    /// The movie waits for the user's input.
    void WaitInput();
    /// Vote 3 of every NPC of the client map but the own player's (and those the map leaves
    /// out) becomes `flag`.
    void ShowHidePlayerUnRlNpc(int32_t flag);
    /// Shows the login-account screen when UIHelper.WhetherFirstPlays() answers `value`.
    void ChkShowAccount(int32_t value);

private:
    SMovieScriptTracks m_tracks{SCRIPT_TYPE_NUM};
};
