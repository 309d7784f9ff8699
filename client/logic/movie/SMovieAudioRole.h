#pragma once

#include <cstdint>
#include <string>

#include "client/logic/movie/SMovieRole.h"

/// A sound of a movie: its key frames' scripts play, fade and stop it through the audio system,
/// each play under a play id of its own; with the keep flag the sound outlives the role.
/// Logic thread only.
class SMovieAudioRole : public SMovieRole
{
public:
    /// The play id of no play; the counter never hands it out.
    static constexpr uint32_t NO_PLAY = 0xFFFFFFFFu;

    SMovieAudioRole(const char* name, const char* soundName);
    /// Stops the sound (and the scene music it switched) unless it is kept.
    ~SMovieAudioRole() override;

    // The scripts' operations.

    /// Plays the sound at `volume` / 1000 (`loop` the audio system's loop value) under the next
    /// play id, stopping the play before; `keep` lets it outlive the role.
    void Play(int32_t volume, int32_t loop, int32_t keep);
    void Stop();
    /// Fades the play to `volume` / 1000 over `frames` frames.
    void Fade(int32_t volume, int32_t frames);
    /// Nonzero: the sound becomes the map music (`a` the player control's value); 0: the map
    /// music stops.
    void SwitchSceneMusic(int32_t flag, int32_t a);

    const std::string& GetSoundName() const { return m_soundName; }
    uint32_t GetPlayId() const { return m_playId; }

    /// The play id handed out last (the next is one more, skipping NO_PLAY); for tests.
    static void SetLastPlayId(uint32_t id) { s_lastPlayId = id; }

    // The role's virtual operations.

    /// "Audioname": the sound becomes `value` and the role is placed again; 1.
    int32_t ChgAttr(const char* name, const char* value) override;
    /// Runs the key frame's script when the role stands at that frame (a seek past it does
    /// not start the sound again).
    void ApplyKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data,
                       const SLogicMovieKeyFrameData* next, uint32_t distance,
                       int32_t prevTrans) override;

private:
    static uint32_t NextPlayId();
    /// The player control's map music.
    static void SwitchMapMusic(const char* name, int32_t a, int32_t b);

    std::string m_soundName;
    uint32_t m_playId = NO_PLAY;
    uint32_t m_sceneMusic = 0;
    uint32_t m_keep = 0;
    // Shared by every audio role, so that no two plays of a session share an id.
    static uint32_t s_lastPlayId;
};
