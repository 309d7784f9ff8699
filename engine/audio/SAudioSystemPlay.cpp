// The play, stop and pause paths of SAudioSystem, its file cache and the
// requests that wait for their files.
#include "engine/audio/SAudioSystem.h"

#include <AL/al.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstring>
#include <string>

#include "engine/audio/CheckALError.h"
#include "engine/audio/IAudioHost.h"
#include "engine/audio/SAudioFile.h"
#include "engine/base/codec/SCrc32.h"
#include "engine/base/core/SCRuntime.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/system/SPath.h"
#include "engine/base/system/STime.h"
#include "engine/script/SScriptSandbox.h"

namespace
{
// Compares the last bytes of `text` with `suffix`, ignoring case. "Step.OGG" (8 characters)
// against ".ogg" (4) starts at index 4 and matches.
bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    // A shorter text ends here; otherwise the unsigned subtraction below would wrap round and
    // index far outside the string.
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        // `std::tolower` is undefined for negative values, which a plain char above 127 can be,
        // hence the unsigned bytes here and in the two helpers below.
        const unsigned char a = static_cast<unsigned char>(text[text.size() - length + i]);
        const unsigned char b = static_cast<unsigned char>(suffix[i]);
        if (std::tolower(a) != std::tolower(b))
            return false;
    }
    return true;
}

// Works on its own copy, so the caller's spelling survives; LoadAudioFile uses it only to look for
// the folder names.
std::string ToUpper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Gives the spelling under which a path is hashed, cached and opened, so names that differ only in
// case share one file.
std::string ToLower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Keeps a requested volume within 0..1: 1.5 becomes 1 and -0.2 becomes 0.
float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// A 2-D request without an owner, as the name-addressed plays make it.
SPlaySoundDesc FlatRequest(SAudioFile* file, int32_t loop, float volume, int32_t key)
{
    SPlaySoundDesc desc;
    desc.file = file;
    // The relative flag makes StartOnChannel put the source at the listener's own position, so
    // these sounds ignore where the listener stands. `file` must not be null here.
    desc.flags = (loop ? SOUND_FLAG_LOOP : 0) | SOUND_FLAG_RELATIVE |
                 (file->IsStreamed() ? SOUND_FLAG_MUSIC : 0);
    desc.referenceDistance = 10.0f;
    desc.volume = volume;
    desc.rolloff = 2.0f;
    desc.maxDistance = FLT_MAX;
    desc.key = key;
    return desc;
}

// The fields a delayed music and a delayed sound share, from `desc` asked for at `now`.
template <class TRecord> void FillDelayed(TRecord& record, const SPlaySoundDesc& desc, uint32_t now)
{
    record.owner = desc.owner;
    // The record keeps the file's id rather than its pointer, so a waiting request holds no
    // reference; OnSoundLoaded and OnMusicLoaded find it again by this id.
    record.fileId = desc.file->GetId();
    record.flags = desc.flags;
    record.referenceDistance = desc.referenceDistance;
    record.volume = desc.volume;
    record.position = desc.position;
    record.key = desc.key;
    record.rolloff = desc.rolloff;
    record.maxDistance = desc.maxDistance;
    // The age of a waiting request counts from this moment, against SOUND_WAIT_MS or
    // MUSIC_WAIT_MS.
    record.timeQueued = now;
    record.priority = desc.priority;
}
} // namespace

// Maps a channel count to a 16-bit OpenAL format; 0 means there is none, as for 3 or 5 channels.
uint32_t SAudioSystem::ALFormatFor(uint32_t channels)
{
    switch (channels)
    {
    case 1:
        return AL_FORMAT_MONO16;
    case 2:
        return AL_FORMAT_STEREO16;
    case 4:
        // The four- and six-channel formats belong to an OpenAL extension, so their values are
        // asked for by name at run time instead of being compiled in.
        return static_cast<uint32_t>(alGetEnumValue("AL_FORMAT_QUAD16"));
    case 6:
        return static_cast<uint32_t>(alGetEnumValue("AL_FORMAT_51CHN16"));
    default:
        return 0;
    }
}

SAudioFile* SAudioSystem::LoadAudioFile(const char* name)
{
    if (name == nullptr || !m_initialised.load())
        return nullptr;
    const std::string given = name;
    std::string path;
    int32_t music = 0;
    // Names outside 5 to 512 characters skip the folder search and leave `path` empty. A
    // 600-character Ogg name then becomes a 606-character music path, which the MAX_PATH test
    // turns away.
    if (given.size() >= 5 && given.size() <= 512)
    {
        const std::string upper = ToUpper(given);
        // The audio folder is tested first, so a name that holds both "audio/" and "music/" counts
        // as a sound. The match may be anywhere in the name, not only at its start.
        if (upper.find("AUDIO/") != std::string::npos)
            path = given;
        else if (upper.find("MUSIC/") != std::string::npos)
        {
            path = given;
            music = 1;
        }
    }
    if (path.empty())
    {
        // Any other Ogg file is music from the music folder.
        if (given.size() < 5 || !EndsWithNoCase(given, ".ogg"))
            return nullptr;
        path = "Music/" + given;
        music = 1;
    }
    // Names become package paths: one that does not fit, is absolute or
    // climbs out would name another file.
    if (path.size() > MAX_PATH || !SPathIsInside(path.c_str()))
        return nullptr;
    // Lower-casing has to come before the hash: "Audio/Step.ogg" and "audio/step.ogg" must give
    // the same id, or the file would be cached and loaded twice.
    path = ToLower(path);
    const uint32_t id = SToCrc32(path.data(), static_cast<int32_t>(path.size()));
    // A hit skips the extension and sandbox checks below, because a file enters the map only after
    // it has passed them.
    auto cached = m_files.find(id);
    if (cached != m_files.end())
        return cached->second;
    // WAV files are not played.
    if (EndsWithNoCase(path, ".wav"))
        return nullptr;
    if (!EndsWithNoCase(path, ".ogg"))
    {
        SGraphicOutputLine("AudioSystem:" + path + "is unkown format audio file");
        return nullptr;
    }
    // Scripts name sounds, and a link in the data may lead anywhere: a file is read from the
    // application's folders only, as every file a script names is.
    if (SScriptSandbox::Allows(path.c_str(), path.size()) == 0)
    {
        SGraphicOutputLine("AudioSystem: '" + path + "' is outside the application's folders");
        return nullptr;
    }
    SObject* object = SCRuntime::CreateObjectByName("SAudioFile");
    if (object == nullptr)
        return nullptr;
    // The object comes from a lookup by class name, so its type is confirmed before the
    // static_cast; one of another class gives its creation reference back.
    if (!object->IsKindOf(&SAudioFile::s_runtime))
    {
        object->Release();
        return nullptr;
    }
    SAudioFile* file = static_cast<SAudioFile*>(object);
    file->Setup(this, path, id, music);
    // Creating the entry does not start a load here; CheckFileReady does that on the first play.
    m_files[id] = file; // the creation's reference
    return file;
}

// Tells a play whether the file can sound now, and starts its load when nothing has been loaded
// yet. FILE_PENDING means the caller must queue its request, FILE_UNUSABLE that it should give up.
SAudioSystem::SFileState SAudioSystem::CheckFileReady(SAudioFile* file)
{
    if (file == nullptr || !m_initialised.load())
        return FILE_UNUSABLE;
    if (file->IsPending())
    {
        file->UpdateDownLoadRevision();
        return FILE_PENDING;
    }
    // A failed file is answered before the load below is reached, so a broken file is not loaded
    // again on each play.
    if (file->IsFailed())
        return FILE_UNUSABLE;
    if (file->IsLoaded())
        return FILE_READY;
    // A load that has just started counts as pending, so the first play of a file goes through the
    // waiting list and sounds from OnFileLoaded.
    return file->LoadOverlapped(2) ? FILE_PENDING : FILE_UNUSABLE;
}

// The common end of the play paths, also used by OnSoundLoaded and OnMusicLoaded for requests that
// waited. It returns 1 when the sound started, was queued or already loops for its owner. A queued
// request can still be dropped later, when its load fails.
int32_t SAudioSystem::PlayOnChannel(const SPlaySoundDesc& request)
{
    if (request.file == nullptr || !m_initialised.load())
        return 0;
    const SFileState state = CheckFileReady(request.file);
    if (state == FILE_UNUSABLE)
        return 0;
    // Works on a copy, since the flags and the volume are adjusted below and the caller's
    // description is const.
    SPlaySoundDesc desc = request;
    if (desc.file->IsStreamed())
        desc.flags |= SOUND_FLAG_MUSIC;
    // Music plays only through its stream, set up when its load completes.
    // A loaded music without one (its stop let go of the decoder, or no
    // decoder slot was free) loads again and starts anew.
    if (state == FILE_READY && (desc.flags & SOUND_FLAG_MUSIC) &&
        (desc.file->GetStreamChannel() < 0 || desc.file->GetDecoderSlot() < 0))
    {
        // ReleaseFile unloads the file, so the CheckFileReady that follows can start a fresh load.
        // When OnMusicLoaded calls this method, StartStream has already set both indexes, so a
        // music just loaded does not come through here again.
        ReleaseFile(desc.file);
        if (CheckFileReady(desc.file) != FILE_PENDING)
            return 0;
        DelayRequest(desc);
        return 1;
    }
    if (state == FILE_PENDING)
    {
        DelayRequest(desc);
        return 1;
    }
    // An owner has at most one looping channel per file: a repeated request reports success and
    // leaves the running loop as it is. Loops without an owner are not checked and may overlap.
    if ((desc.flags & SOUND_FLAG_LOOP) && desc.owner != nullptr)
    {
        for (const SSourceChannel& channel : m_channels)
        {
            if (channel.inUse && channel.file == desc.file && channel.owner == desc.owner &&
                (channel.flags & SOUND_FLAG_LOOP))
                return 1;
        }
    }
    // Only a request that starts now is clamped; a queued one keeps the volume it was given and is
    // clamped when it comes back through here.
    desc.volume = Clamp01(desc.volume);
    for (SSourceChannel& channel : m_channels)
    {
        if (!channel.inUse)
        {
            StartOnChannel(channel, desc);
            return 1;
        }
    }
    // No stealing: the request is dropped.
    SGraphicOutputLine("Warning: No Channel For Play Sound: " + desc.file->GetPath());
    return 0;
}

// Fills the channel's record first and then sets up its OpenAL source from it. GainOf and StreamOf
// read the record, so flags, volume and stream index must be in place before they are called.
void SAudioSystem::StartOnChannel(SSourceChannel& channel, const SPlaySoundDesc& desc)
{
    // Even a free channel is stopped first: OpenAL refuses a new buffer on a playing source, and a
    // queue on a source that still holds a single buffer.
    StopChannel(channel);
    const bool music = (desc.flags & SOUND_FLAG_MUSIC) != 0;
    const bool relative = (desc.flags & SOUND_FLAG_RELATIVE) != 0;
    channel.inUse = 1;
    channel.active = 1;
    channel.paused = 0;
    channel.flags = desc.flags;
    channel.volume = desc.volume;
    channel.referenceDistance = desc.referenceDistance;
    channel.owner = desc.owner;
    channel.file = desc.file;
    // The channel's own reference, which StopChannel gives back.
    channel.file->AddRef();
    channel.key = desc.key;
    channel.priority = desc.priority;
    // A sound has no stream index (-1) and stores 0 instead; StreamOf tests the music flag first,
    // so this 0 is not taken for stream 0.
    channel.streamChannel =
        desc.file->GetStreamChannel() >= 0 ? uint32_t(desc.file->GetStreamChannel()) : 0;
    channel.position = relative ? SVector3{0.0f, 0.0f, 0.0f} : desc.position;

    const ALuint source = channel.source;
    // Music stays at its natural pitch; the facade's sound play rate applies to the other sounds
    // only.
    const float pitch = music || m_host == nullptr ? 1.0f : m_host->GetSoundPlayRate();
    alSourcef(source, AL_PITCH, pitch);
    // Only the value handed to OpenAL is scaled; the channel's record keeps the distance as
    // requested.
    alSourcef(source, AL_REFERENCE_DISTANCE, desc.referenceDistance * m_distanceScale);
    alSourcef(source, AL_MAX_DISTANCE, desc.maxDistance);
    alSourcef(source, AL_GAIN, GainOf(channel));
    // A music does not loop at the source, because a looping source does not hand queued buffers
    // back as processed and RefillStream would starve. Its loop flag goes to the decoder in
    // OpenStream instead.
    alSourcei(source, AL_LOOPING, !music && (desc.flags & SOUND_FLAG_LOOP) ? AL_TRUE : AL_FALSE);
    // The z axis changes sign on its way to OpenAL; `channel.position` keeps the engine's own.
    alSource3f(source, AL_POSITION, channel.position.x, channel.position.y, -channel.position.z);
    alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, desc.rolloff);
    alSourcei(source, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
    SStreamChannel* stream = StreamOf(channel);
    // A music queues all the buffers that PrimeStream filled, while a sound attaches its one
    // shared buffer, which several channels may play at once.
    if (stream != nullptr)
        alSourceQueueBuffers(source, SStreamChannel::BUFFER_COUNT, stream->buffers);
    else
        alSourcei(source, AL_BUFFER, static_cast<ALint>(desc.file->GetBuffer()));
    PlaySource(source);
    // While everything is paused, a new sound is started and paused at once, so the next resume
    // picks it up like the others. Channels already paused under the same owner, file and key are
    // skipped.
    if (m_allPaused)
        PauseOwnerSound(desc.owner, desc.file, 1, desc.key);
}

// Queues a request until OnFileLoaded reports its file. Sounds pile up, one record per request,
// while a music keeps only its latest.
void SAudioSystem::DelayRequest(const SPlaySoundDesc& desc)
{
    const uint32_t now = SGetMilliSecondes();
    if (desc.flags & SOUND_FLAG_MUSIC)
    {
        // One request per music: a second one while it loads replaces it.
        SDelayPlay* request = FindDelayedMusic(desc.file->GetId());
        if (request == nullptr)
        {
            m_delayedMusic.emplace_back();
            request = &m_delayedMusic.back();
        }
        // Built afresh and copied over the old record, so a fade or volume scale stored for the
        // replaced request does not carry over, and the wait starts again from now.
        SDelayPlay record;
        // Only music carries a loop pause, so it is set here and not in FillDelayed.
        record.loopPause = desc.loopPause;
        FillDelayed(record, desc, now);
        *request = record;
        return;
    }
    SDelayPlaySound record;
    FillDelayed(record, desc, now);
    m_delayedSounds.push_back(record);
}

// Returns the file's first channel in use, paused ones included, or null.
SSourceChannel* SAudioSystem::FindPlayingChannel(SAudioFile* file)
{
    for (SSourceChannel& channel : m_channels)
    {
        if (channel.inUse && channel.file == file)
            return &channel;
    }
    return nullptr;
}

// Keeps a music that already has a channel instead of starting it again; returns 0 when there is
// none and the caller must play it. The running channel keeps its own key, loop flag and volume,
// so those of the new request have no effect.
int32_t SAudioSystem::RescueMusic(SAudioFile* file, const char* name)
{
    SSourceChannel* channel = FindPlayingChannel(file);
    if (channel == nullptr)
        return 0;
    SGraphicOutputLine(std::string("Warning: Replay Music: ") + name);
    // A music fading out to stop is caught where its fade has got to and
    // keeps playing at that level.
    if (channel->fading && channel->fadeTarget == 0.0f && channel->fadeStopAtEnd)
        StartFade(*channel, channel->volume, 0.5f, 0);
    return 1;
}

int32_t SAudioSystem::_PlaySound(const char* name, int32_t loop, int32_t key, int32_t loopPause,
                                 float volume)
{
    SAudioFile* file = LoadAudioFile(name);
    if (file == nullptr)
        return 0;
    if (file->IsStreamed() && RescueMusic(file, name))
        return 1;
    SPlaySoundDesc desc = FlatRequest(file, loop, volume, key);
    desc.loopPause = loopPause;
    return PlayOnChannel(desc);
}

// A music is played without an owner, with the node's id as its key and without looking the node
// up. Any other sound needs an existing node, and `mode` decides how it gets on with what that
// node already plays.
void SAudioSystem::_PlayNodeSound(const char* name, int32_t loop, int32_t nodeId, int32_t mode,
                                  uint32_t priority, float volume)
{
    SAudioFile* file = LoadAudioFile(name);
    if (file == nullptr)
        return;
    if (file->IsStreamed())
    {
        if (FindPlayingChannel(file) != nullptr)
            return;
        SPlaySoundDesc desc = FlatRequest(file, loop, volume, nodeId);
        desc.priority = priority;
        PlayOnChannel(desc);
        return;
    }
    if (nodeId == -1 || m_host == nullptr)
        return;
    SGraphicObject* node = m_host->FindSceneNode(nodeId);
    if (node == nullptr)
        return;
    for (SSourceChannel& channel : m_channels)
    {
        if (!channel.inUse || channel.owner != node)
            continue;
        // Mode 2 gives way to whatever the node is playing. Modes other than 1 and 2 pass this
        // loop untouched, so their sounds overlap.
        if (mode == 2)
            return;
        if (mode == 1)
        {
            // Mode 1 needs a strictly higher priority: against a channel of priority 5, a request
            // of 5 is dropped, while one of 6 stops it and plays.
            if (channel.priority >= priority)
                return;
            StopChannel(channel);
        }
    }
    // Listener-relative: a node sound does not follow its node. The volume
    // argument is not used for node sounds.
    SPlaySoundDesc desc = FlatRequest(file, loop, 1.0f, nodeId);
    desc.owner = node;
    desc.priority = priority;
    PlayOnChannel(desc);
}

// The caller chooses flags, position and distances, unlike the name-addressed plays. The sound
// gets key -1 and priority 0, so stops and pauses tell it from others by owner and file. No
// reference is taken on the owner here.
int32_t SAudioSystem::PlayOwnerSound(SGraphicObject* owner, const char* name, uint32_t flags,
                                     const SVector3& position, float referenceDistance,
                                     float volume, float rolloff, float maxDistance)
{
    if (name == nullptr || !m_initialised.load())
        return 0;
    SAudioFile* file = LoadAudioFile(name);
    if (file == nullptr)
        return 0;
    if (file->IsStreamed())
    {
        if (RescueMusic(file, name))
            return 1;
        flags |= SOUND_FLAG_MUSIC;
    }
    SPlaySoundDesc desc;
    desc.owner = owner;
    desc.file = file;
    desc.flags = flags;
    desc.position = position;
    desc.referenceDistance = referenceDistance;
    desc.volume = volume;
    desc.rolloff = rolloff;
    desc.maxDistance = maxDistance;
    desc.key = -1;
    desc.priority = 0;
    return PlayOnChannel(desc);
}

// Ends whatever the channel plays and makes it free again. The file itself stays loaded; a music
// loses its decoder slot, which is how PlayOnChannel later knows that it must load again.
void SAudioSystem::StopChannel(SSourceChannel& channel)
{
    SAudioFile* file = channel.file;
    // The decoder lets go of a music first (a fill in progress ends).
    if ((channel.flags & SOUND_FLAG_MUSIC) && file != nullptr)
        CloseDecoderSlot(file);
    alSourceStop(channel.source);
    // Detaching the buffer, or the whole queue, must follow the stop and come before any delete:
    // OpenAL neither changes the buffer of a playing source nor deletes one still attached.
    alSourcei(channel.source, AL_BUFFER, 0);
    // The source belongs to the channel for good, so its name is carried over the reset of the
    // record.
    const uint32_t source = channel.source;
    channel = SSourceChannel();
    channel.source = source;
    // The cache keeps the last reference.
    if (file != nullptr && file->GetRefCount() >= 2)
        file->Release();
}

// StopChannel followed by the unloading of a music.
void SAudioSystem::FinishChannel(SSourceChannel& channel)
{
    // Both values are read before StopChannel clears the record. The file pointer stays valid
    // after it, since the cache still holds a reference.
    SAudioFile* file = channel.file;
    const bool music = (channel.flags & SOUND_FLAG_MUSIC) != 0;
    StopChannel(channel);
    // The next play of the music starts its stream anew.
    if (music)
        ReleaseFile(file);
}

int32_t SAudioSystem::StopOwnerSound(SGraphicObject* owner, SAudioFile* file, int32_t key)
{
    if (!m_initialised.load())
        return 0;
    // Without an owner or a key, everything of the file goes, whoever asked for it.
    const bool narrowed = owner != nullptr || key != -1;
    // For a waiting request one match is enough, the owner or the key. A null owner or a key of -1
    // matches nothing by itself.
    auto ownerOrKey = [owner, key](SGraphicObject* recordOwner, int32_t recordKey)
    { return (owner != nullptr && recordOwner == owner) || (key != -1 && recordKey == key); };
    int32_t stopped = 0;
    auto dropMusic = [&](auto&& test)
    {
        const size_t before = m_delayedMusic.size();
        m_delayedMusic.erase(std::remove_if(m_delayedMusic.begin(), m_delayedMusic.end(), test),
                             m_delayedMusic.end());
        if (m_delayedMusic.size() != before)
            stopped = 1;
    };
    auto dropSounds = [&](auto&& test)
    {
        const size_t before = m_delayedSounds.size();
        m_delayedSounds.erase(std::remove_if(m_delayedSounds.begin(), m_delayedSounds.end(), test),
                              m_delayedSounds.end());
        if (m_delayedSounds.size() != before)
            stopped = 1;
    };

    if (file == nullptr)
    {
        if (owner == nullptr)
        {
            dropMusic([key](const SDelayPlay& r) { return key == -1 || r.key == key; });
            dropSounds([key](const SDelayPlaySound& r) { return key == -1 || r.key == key; });
        }
        else
        {
            dropMusic([&](const SDelayPlay& r) { return ownerOrKey(r.owner, r.key); });
            dropSounds([&](const SDelayPlaySound& r) { return ownerOrKey(r.owner, r.key); });
        }
        for (SSourceChannel& channel : m_channels)
        {
            if (channel.inUse && (owner == nullptr || channel.owner == owner))
            {
                // FinishChannel rather than StopChannel, so a music also gives its stream and data
                // back. It may free further channels of the same file; the loop reads `inUse` anew
                // for each one.
                FinishChannel(channel);
                stopped = 1;
            }
        }
        return stopped;
    }

    const uint32_t id = file->GetId();
    // A music has a single stream, so all its channels stop whatever their owner or key, and then
    // the stream itself goes.
    if (file->IsStreamed())
    {
        dropMusic([&](const SDelayPlay& r)
                  { return r.fileId == id && (!narrowed || ownerOrKey(r.owner, r.key)); });
        for (SSourceChannel& channel : m_channels)
        {
            if (channel.inUse && channel.file == file)
                StopChannel(channel);
        }
        // The channels are already stopped here; what remains is to delete the stream's buffers
        // and free the data or, while the file is still loading, to drop its waiting request.
        ReleaseFile(file);
        return 1;
    }
    dropSounds([&](const SDelayPlaySound& r)
               { return r.fileId == id && (!narrowed || ownerOrKey(r.owner, r.key)); });
    for (SSourceChannel& channel : m_channels)
    {
        if (!channel.inUse || channel.file != file)
            continue;
        // A playing channel must equal both the owner and the key once either is given. A key
        // alone therefore reaches only channels without an owner.
        if (narrowed && (channel.owner != owner || channel.key != key))
            continue;
        StopChannel(channel);
        stopped = 1;
    }
    return stopped;
}

int32_t SAudioSystem::_StopSound(const char* name, int32_t key)
{
    SAudioFile* file = LoadAudioFile(name);
    if (file == nullptr)
        return 0;
    return StopOwnerSound(nullptr, file, key);
}

void SAudioSystem::_StopAllSound(int32_t keepMusic)
{
    if (!m_initialised.load())
        return;
    // One call may stop several channels, as it does for a sound without owner and key; the later
    // ones are then found free and skipped. The channel vector keeps its size throughout, so the
    // loop stays valid.
    for (SSourceChannel& channel : m_channels)
    {
        if (channel.inUse && !(keepMusic && (channel.flags & SOUND_FLAG_MUSIC)))
            StopOwnerSound(channel.owner, channel.file, channel.key);
    }
    // Emptied as a whole, because the loop above only reaches requests whose file also has a
    // channel.
    if (!keepMusic)
        m_delayedMusic.clear();
    m_delayedSounds.clear();
}

void SAudioSystem::PauseOwnerSound(SGraphicObject* owner, SAudioFile* file, int32_t pause,
                                   int32_t key)
{
    const uint32_t paused = pause ? 1 : 0;
    for (SSourceChannel& channel : m_channels)
    {
        // A channel already in the wanted state is left alone: playing a source that is already
        // playing would start it again from the beginning.
        if (!channel.inUse || channel.owner != owner || channel.file != file ||
            channel.key != key || channel.paused == paused)
            continue;
        channel.paused = paused;
        if (paused)
            alSourcePause(channel.source);
        else
            PlaySource(channel.source);
    }
}

void SAudioSystem::_PauseSound(const char* name, int32_t pause, int32_t key)
{
    SAudioFile* file = LoadAudioFile(name);
    if (file != nullptr)
        PauseOwnerSound(nullptr, file, pause, key);
}

// Uses the same flag per channel as PauseOwnerSound, so a general resume also wakes the sounds
// that were paused one by one.
void SAudioSystem::_PauseAllSound(int32_t pause)
{
    if (!m_initialised.load())
        return;
    const uint32_t paused = pause ? 1 : 0;
    for (SSourceChannel& channel : m_channels)
    {
        if (!channel.inUse || channel.paused == paused)
            continue;
        channel.paused = paused;
        if (paused)
            alSourcePause(channel.source);
        else
            PlaySource(channel.source);
    }
    // Kept for StartOnChannel, which pauses the sounds that start from now on.
    m_allPaused = pause;
}

// Asks the channels first and the waiting requests after them, so a sound that already has a
// channel is judged by its source. The file may enter the cache here, but no load is started.
int32_t SAudioSystem::GetSoundState(SGraphicObject* owner, const char* name, int32_t key)
{
    // Nothing plays before Init: stopped.
    if (!m_initialised.load())
        return 1;
    SAudioFile* file = LoadAudioFile(name);
    if (file == nullptr)
        return 1;
    for (const SSourceChannel& channel : m_channels)
    {
        if (!channel.inUse || channel.owner != owner || channel.file != file || channel.key != key)
            continue;
        // A source still in its initial state matches none of the three tests, and the search goes
        // on.
        ALint state = AL_INITIAL;
        alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING)
            return 0;
        if (state == AL_STOPPED)
            return 1;
        if (state == AL_PAUSED)
            return 2;
    }
    // A music waits at most once, so its request counts for any owner and key.
    if (FindDelayedMusic(file->GetId()) != nullptr)
        return 0;
    for (const SDelayPlaySound& request : m_delayedSounds)
    {
        if (request.fileId != file->GetId())
            continue;
        // A waiting sound matches by owner or by key; without either, any request for the file
        // will do.
        if ((owner != nullptr && request.owner == owner) || (key != -1 && request.key == key) ||
            (key == -1 && owner == nullptr))
            return 0;
    }
    return 1;
}

int32_t SAudioSystem::GetSoundStateByName(const char* name, int32_t key)
{
    if (name == nullptr)
        return 1;
    return GetSoundState(nullptr, name, key);
}

// At most one request exists per music, since DelayRequest replaces it. The pointer is good only
// until the list changes, which is why OnMusicLoaded copies the request.
SDelayPlay* SAudioSystem::FindDelayedMusic(uint32_t fileId)
{
    for (SDelayPlay& request : m_delayedMusic)
    {
        if (request.fileId == fileId)
            return &request;
    }
    return nullptr;
}

void SAudioSystem::DropDelayedMusic(uint32_t fileId)
{
    m_delayedMusic.erase(std::remove_if(m_delayedMusic.begin(), m_delayedMusic.end(),
                                        [fileId](const SDelayPlay& r)
                                        { return r.fileId == fileId; }),
                         m_delayedMusic.end());
}

void SAudioSystem::DropDelayedSounds(uint32_t fileId)
{
    m_delayedSounds.erase(std::remove_if(m_delayedSounds.begin(), m_delayedSounds.end(),
                                         [fileId](const SDelayPlaySound& r)
                                         { return r.fileId == fileId; }),
                          m_delayedSounds.end());
}

// Where a finished load comes back in. After a shutdown, or before Init, the result is ignored.
void SAudioSystem::OnFileLoaded(int32_t result, SAudioFile* file)
{
    if (file == nullptr || !m_initialised.load())
        return;
    if (file->IsStreamed())
        OnMusicLoaded(result, file);
    else
        OnSoundLoaded(result, file);
}

// Turns the decoded data into the file's one OpenAL buffer and then plays the requests that waited
// for it, through the normal path.
void SAudioSystem::OnSoundLoaded(int32_t result, SAudioFile* file)
{
    if (result == 0 || file->GetData() == nullptr)
    {
        DropDelayedSounds(file->GetId());
        return;
    }
    file->SetALFormat(ALFormatFor(file->GetChannels()));
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (CheckALError("alGenBuffers (generating buffer)"))
    {
        file->ReleaseData();
        return;
    }
    alBufferData(buffer, static_cast<ALenum>(file->GetALFormat()), file->GetData(),
                 static_cast<ALsizei>(file->GetPCMSize()),
                 static_cast<ALsizei>(file->GetSampleRate()));
    CheckALError("alBufferData (generating buffer)");
    // OpenAL has copied the samples into its buffer, so the decoded ones are no longer needed.
    file->FreeDecodedData();
    file->SetStreamIndexes(-1, -1);
    // Must come before the waiting requests play, because StartOnChannel attaches the buffer it
    // reads from the file.
    file->SetBuffer(buffer);

    // Taken out first, in their order: playing them must not see them again.
    std::vector<SDelayPlaySound> waiting;
    const uint32_t id = file->GetId();
    for (auto it = m_delayedSounds.begin(); it != m_delayedSounds.end();)
    {
        if (it->fileId == id)
        {
            waiting.push_back(*it);
            it = m_delayedSounds.erase(it);
        }
        else
        {
            ++it;
        }
    }
    for (const SDelayPlaySound& request : waiting)
    {
        SPlaySoundDesc desc;
        desc.owner = request.owner;
        desc.file = file;
        desc.flags = request.flags;
        desc.referenceDistance = request.referenceDistance;
        desc.volume = request.volume;
        desc.position = request.position;
        desc.rolloff = request.rolloff;
        desc.maxDistance = request.maxDistance;
        desc.key = request.key;
        desc.priority = request.priority;
        PlayOnChannel(desc);
        CheckALError("PlayVoice (generating buffer)");
    }
}

// Takes a file back to its unloaded state while the cache keeps the object, so a later play can
// load it again. A file that has failed or was never loaded is left as it is.
void SAudioSystem::ReleaseFile(SAudioFile* file)
{
    if (file == nullptr || !m_initialised.load())
        return;
    // The load itself runs on; OnMusicLoaded then finds no request and frees the data.
    if (file->IsPending())
    {
        DropDelayedMusic(file->GetId());
        return;
    }
    if (!file->IsLoaded())
        return;
    // The channels come first: they hold the buffers that are deleted next, and OpenAL does not
    // delete a buffer in use.
    for (SSourceChannel& channel : m_channels)
    {
        if (channel.inUse && channel.file == file)
            StopChannel(channel);
    }
    if (file->IsStreamed())
    {
        ReleaseStream(file);
    }
    else
    {
        const ALuint buffer = file->GetBuffer();
        if (buffer != 0 && alIsBuffer(buffer))
            alDeleteBuffers(1, &buffer);
    }
    file->ReleaseData();
}
