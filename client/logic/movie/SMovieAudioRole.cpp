/*
 * Drives one movie sound through the audio system. A key frame's script, run when the role stands
 * exactly on that frame, calls the role's operations. Play draws an id from a counter shared by
 * the roles and keeps it, and Fade, Stop and the destructor pass it with the sound name to reach
 * that same play.
 */
#include "client/logic/movie/SMovieAudioRole.h"

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/movie/IMovieWorld.h"
#include "engine/audio/IAudioSystem.h"

namespace
{
constexpr const char* AUDIO_ROLE_TYPE = "SMovieAudioRole";
constexpr float VOLUME_UNIT = 1000.0f;

IAudioSystem* Audio()
{
    ILogicGraphic* graphic = SGetLogicGraphic();
    return graphic ? graphic->GetAudioSystem() : nullptr;
}
} // namespace

uint32_t SMovieAudioRole::s_lastPlayId = 0;

// A null sound name becomes an empty string, since std::string must not be built from null.
SMovieAudioRole::SMovieAudioRole(const char* name, const char* soundName)
    : SMovieRole(name, ROLE_SOUND), m_soundName(soundName ? soundName : "")
{
}

SMovieAudioRole::~SMovieAudioRole()
{
    // The flag comes from the latest Play; set, it also leaves switched scene music running.
    if (m_keep)
        return;
    if (m_playId != NO_PLAY)
        if (IAudioSystem* audio = Audio())
            audio->StopSound(m_soundName.c_str(), static_cast<int32_t>(m_playId));
    if (m_sceneMusic)
        SwitchMapMusic("", 1, 1);
}

uint32_t SMovieAudioRole::NextPlayId()
{
    // After 0xFFFFFFFE the sum is NO_PLAY, so one more is added and the counter wraps to 0.
    uint32_t id = s_lastPlayId + 1;
    if (id == NO_PLAY)
        id += 1;
    s_lastPlayId = id;
    return id;
}

void SMovieAudioRole::Play(int32_t volume, int32_t loop, int32_t keep)
{
    IAudioSystem* audio = Audio();
    // The old play has to be stopped before m_playId is overwritten, as its id is needed to name
    // it.
    if (audio && m_playId != NO_PLAY)
        audio->StopSound(m_soundName.c_str(), static_cast<int32_t>(m_playId));
    m_keep = keep ? 1 : 0;
    m_playId = NextPlayId();
    if (audio)
        audio->PlaySound(m_soundName.c_str(), loop, 1, static_cast<int32_t>(m_playId), 0,
                         static_cast<float>(volume) / VOLUME_UNIT, 1.0f, -1.0f);
}

void SMovieAudioRole::Stop()
{
    if (IAudioSystem* audio = Audio())
        audio->StopSound(m_soundName.c_str(), static_cast<int32_t>(m_playId));
    m_playId = NO_PLAY;
}

void SMovieAudioRole::Fade(int32_t volume, int32_t frames)
{
    if (IAudioSystem* audio = Audio())
        audio->IncreaseSound(
            m_soundName.c_str(), static_cast<int32_t>(FramesToMs(static_cast<uint32_t>(frames))), 0,
            static_cast<int32_t>(m_playId), static_cast<float>(volume) / VOLUME_UNIT);
}

void SMovieAudioRole::SwitchSceneMusic(int32_t flag, int32_t a)
{
    if (flag)
    {
        SwitchMapMusic(m_soundName.c_str(), a, 1);
        // Remembered so that the destructor ends the map music only if this role switched it.
        m_sceneMusic = 1;
    }
    else
    {
        SwitchMapMusic("", 1, 1);
        m_sceneMusic = 0;
    }
}

int32_t SMovieAudioRole::ChgAttr(const char* name, const char* value)
{
    if (!name || !value || std::string(name) != "Audioname")
        return 0;
    m_soundName = value;
    SeekFrame(GetCurFrame());
    return 1;
}

void SMovieAudioRole::ApplyKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data,
                                    const SLogicMovieKeyFrameData*, uint32_t, int32_t)
{
    if (GetCurFrame() != static_cast<int32_t>(frame))
        return;
    RunRoleScript(data.Script.c_str(), this, AUDIO_ROLE_TYPE, CUR_MOVIE_ROLE);
}

void SMovieAudioRole::SwitchMapMusic(const char* name, int32_t a, int32_t b)
{
    SGetMovieWorld().SwitchMapMusic(name, a, b);
}
