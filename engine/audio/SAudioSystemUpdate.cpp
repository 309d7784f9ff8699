// The fades, volume factors, frame update and interruption handling of
// SAudioSystem.
#include "engine/audio/SAudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cmath>
#include <string>

#include "engine/audio/IAudioHost.h"
#include "engine/audio/IAudioSession.h"
#include "engine/audio/SAudioFile.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/system/STime.h"

namespace
{
// Limits a gain to 0..1 after the volume, factor and scale have been multiplied, so an excess in
// one can still be offset by another.
float ClampGain(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// The unit vector of `v`, or zero for one too short to have a direction.
SVector3 Normalised(const SVector3& v)
{
    // For (3, 0, 4) the length is 5 and the result (0.6, 0, 0.8). The length test comes before the
    // division, so a zero vector never divides by zero.
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length < 1e-8f)
        return SVector3{0.0f, 0.0f, 0.0f};
    return SVector3{v.x / length, v.y / length, v.z / length};
}
} // namespace

// Works out the gain from the stored volume without changing it, so the same channel can be
// recomputed whenever a factor or the suspension changes. A suspended host forces 0, whatever the
// volume.
float SAudioSystem::GainOf(const SSourceChannel& channel) const
{
    if (m_host != nullptr && m_host->IsRenderSuspended())
        return 0.0f;
    const float factor =
        (channel.flags & SOUND_FLAG_MUSIC) ? m_musicFactor.load() : m_soundFactor.load();
    return ClampGain(channel.volume * factor);
}

// The scale enters before the clamp: volume 0.8, factor 0.5 and scale 2 give 0.8, not a value cut
// off at 1 and then halved.
float SAudioSystem::ScaledGainOf(const SSourceChannel& channel, float scale) const
{
    if (m_host != nullptr && m_host->IsRenderSuspended())
        return 0.0f;
    const float factor =
        (channel.flags & SOUND_FLAG_MUSIC) ? m_musicFactor.load() : m_soundFactor.load();
    return ClampGain(channel.volume * factor * scale);
}

void SAudioSystem::SetGain(const SSourceChannel& channel, float gain)
{
    alSourcef(channel.source, AL_GAIN, gain);
}

// Only records the fade; StepChannel carries it out frame by frame. It starts from the current
// volume, so a fade that replaces a running one goes on from the level already reached instead of
// jumping.
void SAudioSystem::StartFade(SSourceChannel& channel, float target, float seconds,
                             int32_t stopAtEnd)
{
    channel.fadeStart = channel.volume;
    channel.fadeTarget = target;
    channel.fadeDuration = seconds;
    channel.fadeElapsed = 0.0f;
    channel.fading = 1;
    channel.fadeStopAtEnd = stopAtEnd ? 1 : 0;
}

// Keeps a fade for a music that has no channel yet. A request holds one fade, so a later call
// overwrites the earlier one. The time stays in milliseconds here, while StartFade takes seconds.
void SAudioSystem::StorePendingFade(SDelayPlay& request, float target, int32_t milliseconds,
                                    int32_t stopAtEnd)
{
    request.fadeTarget = target;
    request.fadeMs = milliseconds;
    request.fadeStopAtEnd = stopAtEnd ? 1 : 0;
    request.fadePending = 1;
}

// Fades the first channel in use that plays this file, and falls back to a waiting music request
// only when no channel matches. Key -1 matches any key on a channel.
void SAudioSystem::_IncreaseSound(const char* name, int32_t milliseconds, int32_t stopAtEnd,
                                  int32_t key, float targetVolume)
{
    if (name == nullptr || !m_initialised.load())
        return;
    SAudioFile* file = LoadAudioFile(name);
    if (file == nullptr)
        return;
    for (SSourceChannel& channel : m_channels)
    {
        if (channel.inUse && channel.file == file && (key == -1 || channel.key == key))
        {
            // Milliseconds become seconds: 1500 is passed on as 1.5.
            StartFade(channel, targetVolume, float(milliseconds) * 0.001f, stopAtEnd);
            return;
        }
    }
    SDelayPlay* request = FindDelayedMusic(file->GetId());
    if (request != nullptr)
        StorePendingFade(*request, targetVolume, milliseconds, stopAtEnd);
}

// Target 0 together with the stop flag is the combination that makes StepChannel stop the sound
// when the fade is over.
void SAudioSystem::FadeOutSound(const char* name, int32_t milliseconds)
{
    _IncreaseSound(name, milliseconds, 1, -1, 0.0f);
}

// Like _IncreaseSound, but picks the channel by owner instead of key and takes seconds. For a
// waiting request the time is turned into whole milliseconds, so 0.25 becomes 250.
void SAudioSystem::IncreaseOwnerSound(const char* name, SGraphicObject* owner, int32_t stopAtEnd,
                                      float targetVolume, float seconds)
{
    if (name == nullptr || !m_initialised.load())
        return;
    SAudioFile* file = LoadAudioFile(name);
    if (file == nullptr)
        return;
    for (SSourceChannel& channel : m_channels)
    {
        if (channel.inUse && channel.file == file && channel.owner == owner)
        {
            StartFade(channel, targetVolume, seconds, stopAtEnd);
            return;
        }
    }
    SDelayPlay* request = FindDelayedMusic(file->GetId());
    if (request != nullptr)
        StorePendingFade(*request, targetVolume, int32_t(seconds * 1000.0f), stopAtEnd);
}

void SAudioSystem::_SetSoundVolumeFactor(float factor)
{
    if (!m_initialised.load())
        return;
    // Must be stored before the loop, because GainOf reads the factor back from the member.
    m_soundFactor.store(factor);
    for (const SSourceChannel& channel : m_channels)
    {
        if (channel.inUse && !(channel.flags & SOUND_FLAG_MUSIC))
            SetGain(channel, GainOf(channel));
    }
}

// The counterpart for channels flagged as music; the flag alone decides which of the two factors a
// channel follows, here and in GainOf.
void SAudioSystem::_SetMusicVolumeFactor(float factor)
{
    if (!m_initialised.load())
        return;
    m_musicFactor.store(factor);
    for (const SSourceChannel& channel : m_channels)
    {
        if (channel.inUse && (channel.flags & SOUND_FLAG_MUSIC))
            SetGain(channel, GainOf(channel));
    }
}

// Scales the music where it already plays; if no channel took the scale, it is left on the waiting
// request instead.
void SAudioSystem::ScaleMusicVolume(const char* name, float scale)
{
    if (name == nullptr || !m_initialised.load())
        return;
    SAudioFile* file = LoadAudioFile(name);
    if (file == nullptr || ScaleFileMusic(file, scale))
        return;
    SDelayPlay* request = FindDelayedMusic(file->GetId());
    if (request != nullptr)
        request->volumeScale = scale;
}

// Applies the scale to all music channels of the file, not just the first, and returns 1 if there
// was at least one, which tells the caller not to look for a waiting request.
int32_t SAudioSystem::ScaleFileMusic(SAudioFile* file, float scale)
{
    int32_t applied = 0;
    for (const SSourceChannel& channel : m_channels)
    {
        if (!channel.inUse || channel.file != file || !(channel.flags & SOUND_FLAG_MUSIC))
            continue;
        // The channel's volume stays: the next fade or factor change drops
        // the scale.
        SetGain(channel, ScaledGainOf(channel, scale));
        applied = 1;
    }
    return applied;
}

void SAudioSystem::SetSoundLevel(const char* name, float level)
{
    if (name == nullptr || !m_initialised.load())
        return;
    SAudioFile* file = LoadAudioFile(name);
    if (file == nullptr)
        return;
    for (const SSourceChannel& channel : m_channels)
    {
        // As a music's scale: the volume stays, so the next fade or factor
        // change drops the level.
        if (channel.inUse && channel.file == file)
            SetGain(channel, ScaledGainOf(channel, level));
    }
}

// Writes the gain directly and stores no mute state, so a later fade step or factor change sets an
// audible gain again. Unmuting recomputes the gain from the stored volume and factor.
void SAudioSystem::MuteAll(int32_t mute)
{
    if (!m_initialised.load())
        return;
    const uint32_t now = SGetMilliSecondes();
    for (const SSourceChannel& channel : m_channels)
    {
        if (channel.file != nullptr)
            channel.file->SetLastUsed(now);
        if (channel.inUse)
            SetGain(channel, mute ? 0.0f : GainOf(channel));
    }
}

// Sets the host's rate as the pitch of effects in use; music channels are left at their own pitch.
void SAudioSystem::ApplySoundPlayRate()
{
    if (!m_initialised.load() || m_host == nullptr)
        return;
    const float rate = m_host->GetSoundPlayRate();
    for (const SSourceChannel& channel : m_channels)
    {
        if (channel.inUse && !(channel.flags & SOUND_FLAG_MUSIC))
            alSourcef(channel.source, AL_PITCH, rate);
    }
}

// Runs one frame. Finished channels are handled before the stepping, so a music marked for restart
// is seen by its refill in the same frame, and files on channels get a fresh time before the cache
// sweep looks at it.
void SAudioSystem::Update(const SVector3& position, const SVector3& up, const SVector3& direction,
                          float seconds)
{
    if (!m_initialised.load())
        return;
    // Held for the whole frame, so an interruption can't take the context away halfway.
    // PauseDeviceWhenIdle takes the same lock again further down, so the lock must be re-entrant.
    SScopedLock guard(m_interruptLock);
    // A resume that failed earlier is tried again here each frame until ResumeSession clears the
    // flag.
    if (m_resumeRetry.load())
        ResumeSession();
    const uint32_t now = SGetMilliSecondes();
    m_listenerPosition = position;
    const SVector3 upUnit = Normalised(up);
    const SVector3 directionUnit = Normalised(direction);

    EndFinishedChannels(now);
    const int32_t suspended = m_host != nullptr && m_host->IsRenderSuspended() ? 1 : 0;
    for (SSourceChannel& channel : m_channels)
        StepChannel(channel, seconds, suspended);

    // The z axis is flipped for OpenAL. The source positions in StepChannel are flipped the same
    // way; changing only one side would mirror sounds front to back.
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    // OpenAL expects the facing direction first and the up vector second.
    const ALfloat orientation[6] = {directionUnit.x, directionUnit.y, -directionUnit.z,
                                    upUnit.x,        upUnit.y,        -upUnit.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);

    SweepDelayed(now);
    if (now - m_lastCacheSweep > CACHE_SWEEP_MS)
    {
        m_lastCacheSweep = now;
        SweepCache(now);
    }
    PauseDeviceWhenIdle(now);
}

void SAudioSystem::PlaySource(uint32_t source)
{
    // A source started on a stopped device would stand still.
    ResumeDevice();
    alSourcePlay(source);
}

// Restarts the idle time as well, so the source about to be played gets a full idle period before
// PauseDeviceWhenIdle may stop the device again.
void SAudioSystem::ResumeDevice()
{
    SScopedLock guard(m_interruptLock);
    m_devicePause.Resume();
    m_devicePaused.store(0);
    m_lastPlayed = SGetMilliSecondes();
}

// Pauses the device only after nothing has played for DEVICE_IDLE_MS; each frame with something
// playing pushes that moment back. The stored flag is what Pause returns, not an assumed success.
void SAudioSystem::PauseDeviceWhenIdle(uint32_t now)
{
    SScopedLock guard(m_interruptLock);
    if (m_devicePause.IsPaused())
        return;
    if (AnythingPlays())
        m_lastPlayed = now;
    else if (now - m_lastPlayed >= DEVICE_IDLE_MS)
        m_devicePaused.store(m_devicePause.Pause());
}

bool SAudioSystem::AnythingPlays()
{
    for (const SSourceChannel& channel : m_channels)
    {
        // A music between two refills may have run dry: its stream still plays.
        const SStreamChannel* stream = StreamOf(channel);
        if (channel.inUse && !channel.paused && stream != nullptr && stream->active)
            return true;
        // A query that fails (no current context during an interruption) counts as playing.
        ALint state = AL_PLAYING;
        alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING)
            return true;
    }
    return false;
}

// Finds sources that have stopped by themselves. Effects are finished at once, while music is only
// marked, since a stopped source doesn't mean its stream is over.
void SAudioSystem::EndFinishedChannels(uint32_t now)
{
    for (SSourceChannel& channel : m_channels)
    {
        // Done before the check for use, so a file still attached to an idle channel also counts
        // as recently used and isn't swept from the cache.
        if (channel.file != nullptr)
            channel.file->SetLastUsed(now);
        if (!channel.inUse)
            continue;
        SStreamChannel* stream = StreamOf(channel);
        const bool loop = (channel.flags & SOUND_FLAG_LOOP) != 0;
        // A loop without an active stream is never treated as finished. A streamed loop goes on to
        // the check, because its source can run out of buffers.
        if (loop && (stream == nullptr || !stream->active))
            continue;
        // Starts as "not stopped": a query that fails (no current context
        // during an interruption) ends nothing.
        ALint state = AL_PLAYING;
        alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
        if (state != AL_STOPPED)
            continue;
        // A music's source stops when its buffers ran dry: the refill plays
        // it again, or ends it once its stream has ended.
        if (channel.flags & SOUND_FLAG_MUSIC)
        {
            if (stream != nullptr)
                stream->restart = 1;
        }
        else
        {
            FinishChannel(channel);
        }
    }
}

// Advances one channel by a frame: fade, stream refill, position, then suspension. Each part tests
// the channel's use again, because an earlier part may have ended it.
void SAudioSystem::StepChannel(SSourceChannel& channel, float seconds, int32_t suspended)
{
    if (channel.inUse && channel.fading)
    {
        channel.fadeElapsed += seconds;
        if (channel.fadeElapsed > channel.fadeDuration)
        {
            channel.fading = 0;
            channel.fadeElapsed = channel.fadeDuration;
            // The stop needs a target of 0 or less; a fade to 0.3 with the stop flag set just ends
            // there and plays on. After the stop the channel must not be touched further, hence
            // the return.
            if (channel.fadeStopAtEnd && channel.fadeTarget <= 0.0f)
            {
                StopOwnerSound(channel.owner, channel.file, channel.key);
                return;
            }
        }
        // Linear blend: from 1.0 to 0.2 over 2 seconds, 0.5 seconds in, t is 0.25 and the volume
        // 0.8. A zero duration would divide by zero, so it goes straight to the target.
        const float t =
            channel.fadeDuration > 0.0f ? channel.fadeElapsed / channel.fadeDuration : 1.0f;
        channel.volume = channel.fadeStart * (1.0f - t) + channel.fadeTarget * t;
        SetGain(channel, GainOf(channel));
    }
    if (channel.inUse && !channel.paused && channel.active && (channel.flags & SOUND_FLAG_MUSIC))
        RefillStream(channel);
    // Channels with an owner follow it, except relative ones. If the host can't give a position,
    // the last one stays in force.
    if (channel.inUse && !channel.paused && channel.owner != nullptr &&
        !(channel.flags & SOUND_FLAG_RELATIVE) && m_host != nullptr)
    {
        SVector3 at{0.0f, 0.0f, 0.0f};
        if (m_host->GetOwnerWorldPosition(channel.owner, &at))
        {
            channel.position = at;
            alSource3f(channel.source, AL_POSITION, at.x, at.y, -at.z);
        }
    }
    // A channel without a running fade has had no gain set above, so the silence of a suspended
    // host has to be written here.
    if (channel.inUse && suspended)
        SetGain(channel, 0.0f);
}

// Drops requests that have waited too long for their file, with separate limits for effects and
// music. erase returns the next element, so the iterator moves on only when nothing was removed.
void SAudioSystem::SweepDelayed(uint32_t now)
{
    // Looping requests wait for their file without limit.
    for (auto it = m_delayedSounds.begin(); it != m_delayedSounds.end();)
    {
        if (!(it->flags & SOUND_FLAG_LOOP) && now - it->timeQueued >= SOUND_WAIT_MS)
            it = m_delayedSounds.erase(it);
        else
            ++it;
    }
    for (auto it = m_delayedMusic.begin(); it != m_delayedMusic.end();)
    {
        if (!(it->flags & SOUND_FLAG_LOOP) && now - it->timeQueued >= MUSIC_WAIT_MS)
            it = m_delayedMusic.erase(it);
        else
            ++it;
    }
}

void SAudioSystem::SweepCache(uint32_t now)
{
    for (auto it = m_files.begin(); it != m_files.end();)
    {
        SAudioFile* file = it->second;
        // All three must hold: unused for longer than the sweep interval, a single reference left,
        // and no load pending. A reference count of 2 means someone else still holds the file.
        if (now - file->GetLastUsed() > CACHE_SWEEP_MS && file->GetRefCount() == 1 &&
            !file->IsPending())
        {
            // The entry leaves the map before the file is released, so the map never holds a
            // pointer to a freed file.
            it = m_files.erase(it);
            EvictFile(file);
        }
        else
        {
            ++it;
        }
    }
}

// Release has to come last: it gives up the reference that SweepCache found to be the only one, so
// the file must not be used after it.
void SAudioSystem::EvictFile(SAudioFile* file)
{
    StopOwnerSound(nullptr, file, -1);
    ReleaseFile(file);
    file->Detach();
    file->Release();
}

// Brings back the session, then the context, and stops at the first step that fails. Returns 1 on
// success. Both callers here hold m_interruptLock.
int32_t SAudioSystem::ResumeSession()
{
    ALCdevice* device = static_cast<ALCdevice*>(m_device);
    ALCcontext* context = static_cast<ALCcontext*>(m_context);
    // A result of 0 means success for the session calls. Without a session this step counts as
    // done.
    bool resumed = m_session == nullptr ||
                   (m_session->SetAmbientCategory() == 0 && m_session->SetActive(1) == 0);
    if (resumed && context != nullptr)
    {
        // alcGetError clears the error it returns, so the later check after alcProcessContext
        // reports on that call alone.
        resumed = alcMakeContextCurrent(context) == ALC_TRUE && alcGetError(device) == ALC_NO_ERROR;
        if (resumed)
        {
            alcProcessContext(context);
            resumed = alcGetError(device) == ALC_NO_ERROR;
        }
    }
    // m_interrupted stays set on failure, and the retry flag makes Update try again next frame.
    if (!resumed)
    {
        m_resumeRetry.store(1);
        return 0;
    }
    m_interrupted.store(0);
    SGraphicOutputLine("kAudioSessionEndInterruption");
    m_resumeRetry.store(0);
    return 1;
}

// A plain callback has no object to work on, so it goes through the global pointer and does
// nothing while that is null.
void SAudioSystem::SessionListener(void* /*userData*/, uint32_t state)
{
    SAudioSystem* system = g_AudioSystem.load();
    if (system != nullptr)
        system->HandleSessionInterruption(state);
}

// Beginning and end arrive through the same call; other states are ignored. At the end, clearing
// m_interrupted is left to ResumeSession, which does so only once the context works again.
void SAudioSystem::HandleSessionInterruption(uint32_t state)
{
    SScopedLock guard(m_interruptLock);
    ALCcontext* context = static_cast<ALCcontext*>(m_context);
    if (state == AUDIO_SESSION_BEGIN)
    {
        m_interrupted.store(1);
        if (m_session != nullptr)
            m_session->SetActive(0);
        // With no current context, OpenAL state queries fail; AnythingPlays and
        // EndFinishedChannels preset their state to playing for this case.
        alcMakeContextCurrent(nullptr);
        if (context != nullptr)
            alcSuspendContext(context);
        SGraphicOutputLine("kAudioSessionBeginInterruption");
    }
    else if (state == AUDIO_SESSION_END)
    {
        ResumeSession();
    }
}

// Suspends the context without touching the session. The flag is set even when there is no
// context.
void SAudioSystem::BeginInterruption()
{
    SScopedLock guard(m_interruptLock);
    m_interrupted.store(1);
    ALCcontext* context = static_cast<ALCcontext*>(m_context);
    if (context == nullptr)
        return;
    alcMakeContextCurrent(nullptr);
    alcSuspendContext(context);
    SGraphicOutputLine("kAudioSessionBeginInterruption");
}

// Undoes BeginInterruption. Unlike ResumeSession it clears the flag first, logs errors instead of
// asking for a retry, and leaves the session alone.
void SAudioSystem::EndInterruption()
{
    SScopedLock guard(m_interruptLock);
    m_interrupted.store(0);
    ALCcontext* context = static_cast<ALCcontext*>(m_context);
    if (context == nullptr)
        return;
    ALCdevice* device = static_cast<ALCdevice*>(m_device);
    alcMakeContextCurrent(context);
    ALCenum error = alcGetError(device);
    // Without a current context there is no point in processing it, so the function ends here.
    if (error != ALC_NO_ERROR)
    {
        SGraphicOutputLine("alcMakeContextCurrent: Error " + std::to_string(error));
        return;
    }
    alcProcessContext(context);
    error = alcGetError(device);
    if (error != ALC_NO_ERROR)
        SGraphicOutputLine("alcProcessContext: Error " + std::to_string(error));
    SGraphicOutputLine("kAudioSessionEndInterruption");
}
