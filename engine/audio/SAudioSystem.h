#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/IAudioSystem.h"
#include "engine/audio/SAudioDeviceOpener.h"
#include "engine/audio/SAudioDevicePause.h"
#include "engine/audio/SDelayPlay.h"
#include "engine/audio/SOggStream.h"
#include "engine/audio/SPlaySoundDesc.h"
#include "engine/audio/SSourceChannel.h"
#include "engine/audio/SStreamChannel.h"
#include "engine/base/core/SMutex.h"
#include "engine/base/math/SVector3.h"

class IAudioHost;
class IAudioSession;
class SAudioFile;
class SGraphicObject;

/// The engine's audio system on OpenAL: the output device and context, a fixed set of channels
/// (one OpenAL source each), the cache of sound files, and the requests that wait for their file
/// to load. Sounds play from one buffer each, 2-D or at a world position that may follow an owner
/// scene node; music streams through one of eight stream channels, fed by the music decoder's
/// thread. Every request carries a key that stops, pauses and fades can match. Gains follow
/// one rule: volume × music factor for music, volume × sound factor otherwise, clamped to 0..1,
/// and 0 while the facade's rendering is suspended.
///
/// Threads: everything that touches OpenAL (Init, the direct operations, the posted operations'
/// implementations, Update) runs on the render thread, or on the one thread of an unthreaded
/// facade. The public operations 4 to 12 may come from any thread: they are posted to the render
/// thread through the host when it runs one. The getters read atomics. The music decoder runs
/// its own thread, started by Init and stopped by the shutdown. BeginInterruption,
/// EndInterruption and the session's listener run on the main thread; one lock serialises them
/// with Update and with the pause and resume of the output device, which stops mixing while
/// nothing plays and starts again before any source plays. AddRef and Release belong to the facade
/// and the host at start-up and shutdown.
class SAudioSystem : public IAudioSystem
{
public:
    /// Channels at most.
    static constexpr uint32_t MAX_SOURCES = 32;
    /// A sound request waits this long for its file at most.
    static constexpr uint32_t SOUND_WAIT_MS = 2000;
    /// A music request waits this long for its file at most.
    static constexpr uint32_t MUSIC_WAIT_MS = 10000;
    /// Files unused for longer than this are evicted, by a sweep as often.
    static constexpr uint32_t CACHE_SWEEP_MS = 30000;
    /// The output device stops mixing once nothing has played for this long: a pause waits for
    /// the device's mixer to end its pass, too long to pay between two close sounds.
    static constexpr uint32_t DEVICE_IDLE_MS = 1000;
    /// Bytes of a name field of a posted command, terminator included.
    static constexpr uint32_t COMMAND_NAME_SIZE = 64;
    /// The longest lower-cased path of a file.
    static constexpr uint32_t MAX_PATH = 255;
    /// Musics that stream at once.
    static constexpr uint32_t MAX_STREAMS = 8;
    /// Streams the music decoder serves.
    static constexpr uint32_t DECODER_SLOTS = 16;

    /// The creator's reference is the first; `host` (the facade) outlives the system.
    explicit SAudioSystem(IAudioHost* host);

    uint32_t AddRef() override;
    /// At zero shuts the system down and destroys it.
    uint32_t Release() override;
    uint32_t GetRefCount() override;

    int32_t Init(uint32_t sourceCount, int32_t unused, int32_t useAudioSession,
                 float distanceScale) override;
    int32_t PlaySound(const char* name, int32_t loop, int32_t unused, int32_t key,
                      int32_t loopPause, float volume, float unused1, float unused2) override;
    int32_t PlayNodeSound(const char* name, int32_t loop, int32_t nodeId, int32_t mode,
                          uint32_t priority, float volume, float unused) override;
    int32_t StopSound(const char* name, int32_t key) override;
    void IncreaseSound(const char* name, int32_t milliseconds, int32_t stopAtEnd, int32_t key,
                       float targetVolume) override;
    void PauseSound(const char* name, int32_t pause, int32_t key) override;
    void SetSoundVolumeFactor(float factor) override;
    void PauseAllSound(int32_t pause) override;
    void StopAllSound() override;
    void SetMusicVolumeFactor(float factor) override;
    float GetMusicVolumeFactor(int32_t flag) override;
    float GetSoundVolumeFactor(int32_t flag) override;
    void BeginInterruption() override;
    void EndInterruption() override;

    // What the posted operations run (render thread).

    /// PlaySound's work; 1 when played or queued, 0 when the file is unknown or cannot play.
    int32_t _PlaySound(const char* name, int32_t loop, int32_t key, int32_t loopPause,
                       float volume);
    /// PlayNodeSound's work.
    void _PlayNodeSound(const char* name, int32_t loop, int32_t nodeId, int32_t mode,
                        uint32_t priority, float volume);
    /// StopSound's work; whether something was stopped (0 for an unknown name).
    int32_t _StopSound(const char* name, int32_t key);
    /// IncreaseSound's work.
    void _IncreaseSound(const char* name, int32_t milliseconds, int32_t stopAtEnd, int32_t key,
                        float targetVolume);
    /// PauseSound's work.
    void _PauseSound(const char* name, int32_t pause, int32_t key);
    /// PauseAllSound's work.
    void _PauseAllSound(int32_t pause);
    /// StopAllSound's work (posted with 0): every channel stops and every waiting request goes;
    /// with `keepMusic` music channels and waiting music are left alone.
    void _StopAllSound(int32_t keepMusic);
    /// SetSoundVolumeFactor's work.
    void _SetSoundVolumeFactor(float factor);
    /// SetMusicVolumeFactor's work.
    void _SetMusicVolumeFactor(float factor);

    // Direct operations (render thread).

    /// Plays a sound owned by a scene node or effect at a world position; 1 when played, queued
    /// or (music) already playing, 0 for no name, before Init or a file that cannot play.
    int32_t PlayOwnerSound(SGraphicObject* owner, const char* name, uint32_t flags,
                           const SVector3& position, float referenceDistance, float volume,
                           float rolloff, float maxDistance);
    /// Stops matching channels and drops matching waiting requests (the owner, file and key
    /// narrow it; null and -1 do not); 1 when something was stopped or dropped.
    int32_t StopOwnerSound(SGraphicObject* owner, SAudioFile* file, int32_t key);
    /// Pauses or resumes the channels whose owner, file and key all equal the arguments.
    void PauseOwnerSound(SGraphicObject* owner, SAudioFile* file, int32_t pause, int32_t key);
    /// 0 playing or waiting for its file, 1 stopped or unknown, 2 paused.
    int32_t GetSoundState(SGraphicObject* owner, const char* name, int32_t key);
    /// GetSoundState without an owner; 1 for a null name.
    int32_t GetSoundStateByName(const char* name, int32_t key);
    /// The cached file of the name (borrowed; the cache holds it), created on first use; null
    /// before Init, for a WAV or unclassified name, a path over MAX_PATH characters, absolute or
    /// with a ".." segment (all silent), an unknown extension, or a path that lies outside the
    /// application's folders once its links are followed (SScriptSandbox::Allows; both logged).
    SAudioFile* LoadAudioFile(const char* name);
    /// Fades the file's first channel out over `milliseconds` and stops it.
    void FadeOutSound(const char* name, int32_t milliseconds);
    /// Gives every channel of the file its gain times `level` (0 while rendering is suspended);
    /// the channel's volume stays, so the next fade or factor change drops the level.
    void SetSoundLevel(const char* name, float level);
    /// Fades the file's channel of that owner to `targetVolume` over `seconds`.
    void IncreaseOwnerSound(const char* name, SGraphicObject* owner, int32_t stopAtEnd,
                            float targetVolume, float seconds);
    /// Gives the file's music channels the gain volume × music factor × `scale`, or keeps the
    /// scale for its waiting request.
    void ScaleMusicVolume(const char* name, float scale);
    /// 1 silences every channel, 0 gives them their gains back.
    void MuteAll(int32_t mute);
    /// Sets the facade's sound play rate as the pitch of every sound that is not music.
    void ApplySoundPlayRate();
    /// The frame's work: listener, finished channels, fades, owners' positions, and the sweep of
    /// waiting requests and unused files. When no source has played and no music has streamed
    /// for DEVICE_IDLE_MS, the output device stops mixing until the next source starts.
    void Update(const SVector3& position, const SVector3& up, const SVector3& direction,
                float seconds);

    // The files' side (render thread).

    /// A load of the file ended with `result`: a sound gets its buffer and its waiting requests
    /// play, a music gets a stream channel and a decoder slot and its waiting request plays; they
    /// are dropped when the load failed.
    void OnFileLoaded(int32_t result, SAudioFile* file);
    /// Unloads a loaded file: its channels stop, its buffer or its stream goes and its data is
    /// freed; a loading file only loses its waiting music request.
    void ReleaseFile(SAudioFile* file);
    /// Takes the first free stream channel, zeroed; its index, or -1 (logged) when all are taken.
    int32_t AllocStreamChannel();

    // Set-up seams, before Init.

    /// Devices come from `opener` (null: the system's); it outlives the system.
    void SetDeviceOpener(IAudioDeviceOpener* opener);
    /// The audio session used with Init's flag (null: none, the session steps succeed); it
    /// outlives the system.
    void SetAudioSession(IAudioSession* session);
    /// Test seam: the music decoder runs `hook` at the start of every fill.
    void SetStreamFillHook(SOggStreamFillHook hook, void* user);

    // State, for the facade and tests.

    /// 1 after a successful Init.
    int32_t IsInitialised() const { return m_initialised.load(); }
    /// 1 during an interruption of the audio output; the facade skips rendering then.
    int32_t IsInterrupted() const { return m_interrupted.load(); }
    /// 1 while a resume after an interruption failed and Update retries it.
    int32_t IsResumeRetrying() const { return m_resumeRetry.load(); }
    /// 1 while the output device's mixing is stopped because nothing plays.
    int32_t IsDevicePaused() const { return m_devicePaused.load(); }
    /// The channels (render thread).
    const std::vector<SSourceChannel>& GetChannels() const { return m_channels; }
    /// The waiting music requests (render thread).
    const std::vector<SDelayPlay>& GetDelayedMusic() const { return m_delayedMusic; }
    /// The waiting sound requests (render thread).
    const std::vector<SDelayPlaySound>& GetDelayedSounds() const { return m_delayedSounds; }
    /// The cached file of that id (borrowed), or null (render thread).
    SAudioFile* FindCachedFile(uint32_t id) const;
    /// The number of cached files (render thread).
    uint32_t GetCachedFileCount() const { return static_cast<uint32_t>(m_files.size()); }
    /// The last value given to PauseAllSound.
    int32_t IsAllPaused() const { return m_allPaused; }
    /// The stream channel of an index below MAX_STREAMS (render thread).
    const SStreamChannel& GetStreamChannel(uint32_t index) const { return m_streams[index]; }
    /// The music decoder, null before Init and after the shutdown (render thread).
    SOggStream* GetOggStream() const { return m_oggStream.get(); }

protected:
    /// Shuts down when still initialised.
    ~SAudioSystem() override;

private:
    enum SFileState
    {
        FILE_UNUSABLE,
        FILE_PENDING,
        FILE_READY,
    };

    int32_t OpenDevice(uint32_t sourceCount);
    void CloseDevice();
    void Shutdown();
    SFileState CheckFileReady(SAudioFile* file);
    int32_t PlayOnChannel(const SPlaySoundDesc& desc);
    void StartOnChannel(SSourceChannel& channel, const SPlaySoundDesc& desc);
    void DelayRequest(const SPlaySoundDesc& desc);
    void StopChannel(SSourceChannel& channel);
    void FinishChannel(SSourceChannel& channel);
    SSourceChannel* FindPlayingChannel(SAudioFile* file);
    void MakePlayDesc(const SDelayPlay& request, SAudioFile* file, SPlaySoundDesc* desc) const;
    int32_t RescueMusic(SAudioFile* file, const char* name);
    void OnSoundLoaded(int32_t result, SAudioFile* file);
    void OnMusicLoaded(int32_t result, SAudioFile* file);
    void StartStream(SAudioFile* file, int32_t streamIndex, int32_t slot);
    void PrimeStream(SStreamChannel& stream, SAudioFile* file);
    void RefillStream(SSourceChannel& channel);
    SStreamChannel* StreamOf(const SSourceChannel& channel);
    void CloseDecoderSlot(SAudioFile* file);
    void ReleaseStream(SAudioFile* file);
    int32_t StartDecoder();
    void StopDecoder();
    SDelayPlay* FindDelayedMusic(uint32_t fileId);
    void DropDelayedMusic(uint32_t fileId);
    void DropDelayedSounds(uint32_t fileId);
    void StartFade(SSourceChannel& channel, float target, float seconds, int32_t stopAtEnd);
    void StorePendingFade(SDelayPlay& request, float target, int32_t milliseconds,
                          int32_t stopAtEnd);
    float GainOf(const SSourceChannel& channel) const;
    float ScaledGainOf(const SSourceChannel& channel, float scale) const;
    int32_t ScaleFileMusic(SAudioFile* file, float scale);
    void SetGain(const SSourceChannel& channel, float gain);
    void EndFinishedChannels(uint32_t now);
    void PlaySource(uint32_t source);
    void ResumeDevice();
    void PauseDeviceWhenIdle(uint32_t now);
    bool AnythingPlays();
    void StepChannel(SSourceChannel& channel, float seconds, int32_t suspended);
    void SweepDelayed(uint32_t now);
    void SweepCache(uint32_t now);
    void EvictFile(SAudioFile* file);
    int32_t ResumeSession();
    void HandleSessionInterruption(uint32_t state);
    static void SessionListener(void* userData, uint32_t state);
    static uint32_t ALFormatFor(uint32_t channels);

    std::vector<SSourceChannel> m_channels;
    void* m_device = nullptr;  // ALCdevice*
    void* m_context = nullptr; // ALCcontext*
    float m_distanceScale = 1.0f;
    float m_rolloff = 2.0f;
    float m_dopplerFactor = 1.0f;
    SVector3 m_listenerPosition{0.0f, 0.0f, 0.0f};
    std::map<uint32_t, SAudioFile*> m_files; // one reference each
    std::vector<SDelayPlay> m_delayedMusic;
    std::vector<SDelayPlaySound> m_delayedSounds;
    std::array<SStreamChannel, MAX_STREAMS> m_streams;
    std::unique_ptr<SOggStream> m_oggStream; // made and started by Init
    SOggStreamFillHook m_fillHook = nullptr;
    void* m_fillHookUser = nullptr; // not owned
    std::atomic<int32_t> m_initialised{0};
    std::atomic<float> m_soundFactor{1.0f};
    std::atomic<float> m_musicFactor{1.0f};
    uint32_t m_lastCacheSweep = 0;
    int32_t m_allPaused = 0;
    std::atomic<uint32_t> m_refCount{1};
    std::atomic<int32_t> m_interrupted{0};
    std::atomic<int32_t> m_resumeRetry{0};
    std::atomic<int32_t> m_devicePaused{0};
    SMutex m_interruptLock; // serialises the interruption handlers, Update and the device pause
    SAudioDevicePause m_devicePause;        // under m_interruptLock
    uint32_t m_lastPlayed = 0;              // under m_interruptLock: when a source last played
    IAudioHost* m_host;                     // not owned
    IAudioSession* m_session = nullptr;     // not owned
    IAudioDeviceOpener* m_opener = nullptr; // not owned; null: m_systemOpener
    SAudioDeviceOpener m_systemOpener;
};

/// The audio system the graphics facade created (one reference), or null; the session's
/// interruption listener reaches it here.
extern std::atomic<SAudioSystem*> g_AudioSystem;
