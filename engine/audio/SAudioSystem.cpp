/*
 * Opens an OpenAL device with a context and a pool of sources, and brings the public audio
 * operations to the thread that runs them. Without a render thread an operation calls its
 * underscore-named counterpart at once; with one, it packs its arguments into a plain record,
 * which the host copies and a matching Run function unpacks later. Init builds device, context,
 * sources and decoder in that order, and Shutdown takes them down after the sounds and cached
 * files that depend on them. The initialised flag and the two volume factors are atomics, because
 * callers read them while the render thread works.
 */
#include "engine/audio/SAudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstring>
#include <string>

#include "engine/audio/CheckALError.h"
#include "engine/audio/IAudioHost.h"
#include "engine/audio/IAudioSession.h"
#include "engine/audio/SAudioFile.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SFileAsynLoader.h"
#include "engine/base/system/STime.h"

std::atomic<SAudioSystem*> g_AudioSystem{nullptr};

// The records of the posted operations: plain bytes that the host copies into
// its command ring, each run by its function on the render thread with the
// audio system that exists then. Their fields follow the host's record layout.
namespace
{
// Copies a name into a record's field; 0 when it does not fit (a cut name
// would name another file).
int32_t CopyName(char (&field)[SAudioSystem::COMMAND_NAME_SIZE], const char* name)
{
    // The host copies the whole record, so the bytes behind a short name are zeroed too. A null
    // name becomes an empty one and counts as a success.
    std::memset(field, 0, sizeof(field));
    if (name == nullptr)
        return 1;
    const size_t length = std::strlen(name);
    // The ending zero needs a byte as well: a name of exactly COMMAND_NAME_SIZE characters is
    // refused, one character less fits.
    if (length >= sizeof(field))
        return 0;
    std::memcpy(field, name, length);
    return 1;
}

// Copies the bytes into a proper T, since the posted copy may not be aligned for reading it in
// place. T must be plain data and the same type that was given to Post.
template <class T> T Unpack(const void* bytes)
{
    T record;
    std::memcpy(&record, bytes, sizeof(T));
    return record;
}

struct SPlaySoundRecord
{
    char name[SAudioSystem::COMMAND_NAME_SIZE];
    float volume;
    int32_t loop;
    int32_t key;
    int32_t loopPause;
    float last;
};

struct SPlayNodeSoundRecord
{
    char name[SAudioSystem::COMMAND_NAME_SIZE];
    float volume;
    int32_t loop;
    int32_t nodeId;
    int32_t mode;
    uint32_t priority;
    float last;
};

struct SStopSoundRecord
{
    char name[SAudioSystem::COMMAND_NAME_SIZE];
    int32_t key;
};

struct SIncreaseSoundRecord
{
    char name[SAudioSystem::COMMAND_NAME_SIZE];
    float target;
    int32_t milliseconds;
    int32_t stopAtEnd;
    int32_t key;
};

struct SPauseSoundRecord
{
    char name[SAudioSystem::COMMAND_NAME_SIZE];
    int32_t pause;
    int32_t key;
};

struct SFlagRecord
{
    int32_t flag;
};

struct SFactorRecord
{
    float factor;
};

// The name handed on points into the local copy of the record, so it is valid only until this
// function returns. The same holds for the other Run functions that pass a name.
void RunPlaySound(SAudioSystem* system, const void* bytes)
{
    const auto r = Unpack<SPlaySoundRecord>(bytes);
    system->_PlaySound(r.name, r.loop, r.key, r.loopPause, r.volume);
}

void RunPlayNodeSound(SAudioSystem* system, const void* bytes)
{
    const auto r = Unpack<SPlayNodeSoundRecord>(bytes);
    system->_PlayNodeSound(r.name, r.loop, r.nodeId, r.mode, r.priority, r.volume);
}

void RunStopSound(SAudioSystem* system, const void* bytes)
{
    const auto r = Unpack<SStopSoundRecord>(bytes);
    system->_StopSound(r.name, r.key);
}

void RunIncreaseSound(SAudioSystem* system, const void* bytes)
{
    const auto r = Unpack<SIncreaseSoundRecord>(bytes);
    system->_IncreaseSound(r.name, r.milliseconds, r.stopAtEnd, r.key, r.target);
}

void RunPauseSound(SAudioSystem* system, const void* bytes)
{
    const auto r = Unpack<SPauseSoundRecord>(bytes);
    system->_PauseSound(r.name, r.pause, r.key);
}

void RunPauseAllSound(SAudioSystem* system, const void* bytes)
{
    const auto r = Unpack<SFlagRecord>(bytes);
    system->_PauseAllSound(r.flag);
}

// The record has no fields: stop-all keeps no music.
void RunStopAllSound(SAudioSystem* system, const void* /*bytes*/)
{
    system->_StopAllSound(0);
}

void RunSetSoundVolumeFactor(SAudioSystem* system, const void* bytes)
{
    const auto r = Unpack<SFactorRecord>(bytes);
    system->_SetSoundVolumeFactor(r.factor);
}

void RunSetMusicVolumeFactor(SAudioSystem* system, const void* bytes)
{
    const auto r = Unpack<SFactorRecord>(bytes);
    system->_SetMusicVolumeFactor(r.factor);
}

// Takes the size from the record's type, so it agrees with the Unpack of the same type. The host
// copies the bytes during the call, which lets callers pass a local or a temporary.
template <class T>
int32_t Post(IAudioHost* host, const char* name, SAudioCommandFunc run, const T& record)
{
    return host->PostCommand(name, run, &record, static_cast<uint32_t>(sizeof(T)));
}
} // namespace

// Only prepares the lock; no device is touched until Init. The host is borrowed and must outlive
// this object.
SAudioSystem::SAudioSystem(IAudioHost* host) : m_host(host)
{
    m_interruptLock.Init();
}

SAudioSystem::~SAudioSystem()
{
    if (m_initialised.load())
        Shutdown();
    // The exchange needs a variable it can write to, hence the copy of `this`. The global is
    // cleared only if it still names this object, so destroying another instance leaves the
    // registered one in place.
    SAudioSystem* self = this;
    g_AudioSystem.compare_exchange_strong(self, nullptr);
}

uint32_t SAudioSystem::AddRef()
{
    return m_refCount.fetch_add(1) + 1;
}

uint32_t SAudioSystem::Release()
{
    // The count comes from the subtraction itself: once it is done, another thread's Release may
    // delete the object, so no member may be read again. Only the call that goes from 1 to 0
    // deletes.
    const uint32_t count = m_refCount.fetch_sub(1) - 1;
    if (count == 0)
        delete this;
    return count;
}

uint32_t SAudioSystem::GetRefCount()
{
    return m_refCount.load();
}

// Takes effect at the next OpenDevice, so it has to be set before Init; null selects the system
// opener.
void SAudioSystem::SetDeviceOpener(IAudioDeviceOpener* opener)
{
    m_opener = opener;
}

void SAudioSystem::SetAudioSession(IAudioSession* session)
{
    m_session = session;
}

void SAudioSystem::SetStreamFillHook(SOggStreamFillHook hook, void* user)
{
    m_fillHook = hook;
    m_fillHookUser = user;
}

int32_t SAudioSystem::Init(uint32_t sourceCount, int32_t /*unused*/, int32_t useAudioSession,
                           float distanceScale)
{
    // The device is opened once; a second Init would lose it.
    if (m_initialised.load())
        return 1;
    m_soundFactor.store(0.7f);
    m_musicFactor.store(0.7f);
    m_distanceScale = distanceScale;
    // A negative rolloff means none was chosen. It is settled before OpenDevice, which writes it
    // to each new source.
    if (m_rolloff < 0.0f)
        m_rolloff = 1.0f;
    if (!OpenDevice(sourceCount))
        return 0;
    for (SStreamChannel& stream : m_streams)
        stream = SStreamChannel();
    // Distance model and Doppler factor belong to the current context, so they can be set only
    // after OpenDevice has made one current.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(m_dopplerFactor);
    if (!StartDecoder())
    {
        SGraphicOutputLine("OggStream Init Failed! ");
        CloseDevice();
        return 0;
    }
    // From here the resource loader decodes sounds through SAudioFile; LoadByLoader answers 0 for
    // an object of another class.
    SSetAudioFileLoadFunc(&SAudioFile::LoadByLoader);
    // Set once device and decoder both exist, because the name-based operations test this flag
    // before they go on.
    m_initialised.store(1);
    SGraphicOutputLine("AudioSystem:Initialized");
    m_lastCacheSweep = SGetMilliSecondes();
    m_allPaused = 0;
    if (useAudioSession && m_session != nullptr)
    {
        const int32_t code = m_session->Initialize(&SAudioSystem::SessionListener, m_context);
        if (code != 0)
        {
            SGraphicOutputLine("Warning: AudioSessionInitialize Failed! " + std::to_string(code));
            return 0;
        }
    }
    return 1;
}

// Tries the default device, then three named ones, and a context with default attributes, then one
// at 44100 Hz. On failure it leaves no device or context open, so Init can simply return 0.
int32_t SAudioSystem::OpenDevice(uint32_t sourceCount)
{
    IAudioDeviceOpener* opener = m_opener != nullptr ? m_opener : &m_systemOpener;
    m_device = opener->OpenDevice(nullptr);
    if (m_device == nullptr)
    {
        SGraphicOutputLine("AudioSystem:Not Support Default Device");
        for (const char* name : {"DirectSound3D", "DirectSound", "MMSYSTEM"})
        {
            m_device = opener->OpenDevice(name);
            if (m_device != nullptr)
                break;
        }
    }
    if (m_device == nullptr)
    {
        SGraphicOutputLine("AudioSystem:Create device failed");
        // No device exists to ask, so the error is read with a null device, where ALC keeps the
        // failure of an open.
        SGraphicOutputLine("AudioSystem:" + std::to_string(alcGetError(nullptr)));
        return 0;
    }
    ALCdevice* device = static_cast<ALCdevice*>(m_device);
    const char* specifier = alcGetString(device, ALC_DEVICE_SPECIFIER);
    SGraphicOutputLine(std::string("AudioSystem: Use ") + (specifier ? specifier : ""));

    m_context = opener->CreateContext(m_device, nullptr);
    if (m_context == nullptr)
    {
        SGraphicOutputLine("AudioSystem:Create context failed ErrorCode: " +
                           std::to_string(alcGetError(device)));
        const int32_t attributes[] = {ALC_FREQUENCY, 44100, 0};
        m_context = opener->CreateContext(m_device, attributes);
    }
    if (m_context == nullptr)
    {
        // Read before CloseDevice, after which the device handle can no longer be asked.
        SGraphicOutputLine("AudioSystem:Create context failed ErrorCode: " +
                           std::to_string(alcGetError(device)));
        CloseDevice();
        return 0;
    }
    // Source creation and the other al calls act on the current context, so this must come before
    // the loop below.
    alcMakeContextCurrent(static_cast<ALCcontext*>(m_context));
    {
        // The pause state is shared with the interruption handling, which may run on another
        // thread.
        SScopedLock guard(m_interruptLock);
        m_devicePause.Attach(m_device);
        m_devicePaused.store(0);
        m_lastPlayed = SGetMilliSecondes();
    }

    // The request is capped first and reduced after: 29 stays 29, while 30 becomes 25.
    uint32_t count = sourceCount < MAX_SOURCES ? sourceCount : MAX_SOURCES;
    // Requests of 30 and more give five fewer: 32 gives 27 channels.
    if (count >= 30)
        count -= 5;
    m_channels.clear();
    for (uint32_t i = 0; i < count; ++i)
    {
        ALuint source = 0;
        alGenSources(1, &source);
        // The first refused source ends the loop and those already made are kept: if 27 are wanted
        // and the device grants 16, the system runs with 16 channels.
        if (CheckALError("Init ( creating sources)"))
            break;
        SSourceChannel channel;
        channel.source = source;
        alSourcef(source, AL_ROLLOFF_FACTOR, m_rolloff);
        m_channels.push_back(channel);
    }
    SGraphicOutputLine("AudioSystem:Number Channels: " + std::to_string(m_channels.size()));
    // A request for 0 channels ends here as well and fails like a device without sources.
    if (m_channels.empty())
    {
        SGraphicOutputLine("AudioSystem:Couldn't allocate sources");
        CloseDevice();
        return 0;
    }
    return 1;
}

// Undoes OpenDevice from whatever point it reached: missing handles are skipped and both end as
// null. The order matters, since sources live in the context and the context must be gone before
// its device closes.
void SAudioSystem::CloseDevice()
{
    {
        // The pause helper must forget the device while it is still open; the lock is dropped
        // again before the OpenAL teardown.
        SScopedLock guard(m_interruptLock);
        m_devicePause.Detach();
        m_devicePaused.store(0);
    }
    for (const SSourceChannel& channel : m_channels)
    {
        if (alIsSource(channel.source))
            alDeleteSources(1, &channel.source);
    }
    m_channels.clear();
    ALCcontext* context = static_cast<ALCcontext*>(m_context);
    if (context != nullptr)
    {
        // Lifts a suspension that may still be on the context before it is destroyed.
        alcProcessContext(context);
        // A current context must not be destroyed. One that belongs to somebody else stays
        // current.
        if (alcGetCurrentContext() == context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (m_device != nullptr)
        alcCloseDevice(static_cast<ALCdevice*>(m_device));
    m_context = nullptr;
    m_device = nullptr;
}

void SAudioSystem::Shutdown()
{
    // Its own context, also when another one was made current since (or
    // none, during an interruption).
    alcMakeContextCurrent(static_cast<ALCcontext*>(m_context));
    // Sounds stop before their files are released, because OpenAL refuses to delete a buffer that
    // a source still uses.
    StopOwnerSound(nullptr, nullptr, -1);
    for (auto& entry : m_files)
    {
        SAudioFile* file = entry.second;
        // A file still loading belongs to the loader until its completion;
        // its data goes with the file.
        if (!file->IsPending())
            ReleaseFile(file);
        // The loader may keep a loading file alive past this Release. Detached, its completion no
        // longer calls into this system.
        file->Detach();
        file->Release();
    }
    m_files.clear();
    m_delayedMusic.clear();
    m_delayedSounds.clear();
    // The decoder ends before the device and context are closed.
    StopDecoder();
    CloseDevice();
    m_initialised.store(0);
}

// Looks the file up by the id of its path; null when it is not cached. No reference is added for
// the caller.
SAudioFile* SAudioSystem::FindCachedFile(uint32_t id) const
{
    auto found = m_files.find(id);
    return found != m_files.end() ? found->second : nullptr;
}

// Name and state are checked on the caller's thread. With a render thread, 1 means only that the
// command was posted; whether the file can play is found out later.
int32_t SAudioSystem::PlaySound(const char* name, int32_t loop, int32_t /*unused*/, int32_t key,
                                int32_t loopPause, float volume, float /*unused1*/, float last)
{
    if (name == nullptr || name[0] == '\0' || !m_initialised.load())
        return 0;
    if (m_host == nullptr || !m_host->IsThreaded())
        return _PlaySound(name, loop, key, loopPause, volume);
    // The braces fill the record in its field order, not in parameter order: volume comes right
    // after the name.
    SPlaySoundRecord record{{}, volume, loop, key, loopPause, last};
    if (!CopyName(record.name, name))
        return 0;
    return Post(m_host, "PlaySound", &RunPlaySound, record) ? 1 : 0;
}

int32_t SAudioSystem::PlayNodeSound(const char* name, int32_t loop, int32_t nodeId, int32_t mode,
                                    uint32_t priority, float volume, float last)
{
    if (m_host == nullptr || !m_host->IsThreaded())
    {
        _PlayNodeSound(name, loop, nodeId, mode, priority, volume);
        return 1;
    }
    SPlayNodeSoundRecord record{{}, volume, loop, nodeId, mode, priority, last};
    if (CopyName(record.name, name))
        Post(m_host, "PlayNodeSound", &RunPlayNodeSound, record);
    return 1;
}

int32_t SAudioSystem::StopSound(const char* name, int32_t key)
{
    if (name == nullptr || !m_initialised.load())
        return 1;
    if (m_host == nullptr || !m_host->IsThreaded())
        return _StopSound(name, key);
    SStopSoundRecord record{{}, key};
    if (CopyName(record.name, name))
        Post(m_host, "StopSound", &RunStopSound, record);
    return 1;
}

void SAudioSystem::IncreaseSound(const char* name, int32_t milliseconds, int32_t stopAtEnd,
                                 int32_t key, float targetVolume)
{
    if (name == nullptr || !m_initialised.load())
        return;
    if (m_host == nullptr || !m_host->IsThreaded())
    {
        _IncreaseSound(name, milliseconds, stopAtEnd, key, targetVolume);
        return;
    }
    // The target volume is the last parameter but the first field after the name; RunIncreaseSound
    // turns the order back.
    SIncreaseSoundRecord record{{}, targetVolume, milliseconds, stopAtEnd, key};
    if (CopyName(record.name, name))
        Post(m_host, "IncreaseSound", &RunIncreaseSound, record);
}

void SAudioSystem::PauseSound(const char* name, int32_t pause, int32_t key)
{
    if (name == nullptr || !m_initialised.load())
        return;
    if (m_host == nullptr || !m_host->IsThreaded())
    {
        _PauseSound(name, pause, key);
        return;
    }
    SPauseSoundRecord record{{}, pause, key};
    if (CopyName(record.name, name))
        Post(m_host, "PauseSound", &RunPauseSound, record);
}

// Init stores 0.7 in both factors when it opens the device, so a factor applied before that does
// not last.
void SAudioSystem::SetSoundVolumeFactor(float factor)
{
    if (m_host == nullptr || !m_host->IsThreaded())
        _SetSoundVolumeFactor(factor);
    else
        Post(m_host, "SetSoundVolumeFactor", &RunSetSoundVolumeFactor, SFactorRecord{factor});
}

void SAudioSystem::PauseAllSound(int32_t pause)
{
    if (m_host == nullptr || !m_host->IsThreaded())
        _PauseAllSound(pause);
    else
        Post(m_host, "PauseAllSound", &RunPauseAllSound, SFlagRecord{pause});
}

// Posted without a record, in order with the other commands: sounds posted earlier are stopped,
// and those posted later still play.
void SAudioSystem::StopAllSound()
{
    if (m_host == nullptr || !m_host->IsThreaded())
        _StopAllSound(0);
    else
        m_host->PostCommand("StopAllSound", &RunStopAllSound, nullptr, 0);
}

void SAudioSystem::SetMusicVolumeFactor(float factor)
{
    if (m_host == nullptr || !m_host->IsThreaded())
        _SetMusicVolumeFactor(factor);
    else
        Post(m_host, "SetMusicVolumeFactor", &RunSetMusicVolumeFactor, SFactorRecord{factor});
}

// Reads the atomic directly instead of posting, so a factor still waiting in the command queue
// does not show yet.
float SAudioSystem::GetMusicVolumeFactor(int32_t flag)
{
    return flag ? 1.0f : m_musicFactor.load();
}

float SAudioSystem::GetSoundVolumeFactor(int32_t flag)
{
    return flag ? 1.0f : m_soundFactor.load();
}
