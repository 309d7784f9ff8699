// The music side of SAudioSystem: the decoder it starts, the stream channels
// that feed playing music, the start of a music once its first chunk has
// loaded, and the refill of its buffers every frame.
#include "engine/audio/SAudioSystem.h"

#include <AL/al.h>

#include <string>

#include "engine/audio/CheckALError.h"
#include "engine/audio/SAudioFile.h"
#include "engine/audio/SOggStream.h"
#include "engine/base/resource/IResourceHost.h"

int32_t SAudioSystem::StartDecoder()
{
    m_oggStream = std::make_unique<SOggStream>();
    m_oggStream->SetFillHook(m_fillHook, m_fillHookUser);
    if (m_oggStream->Init(DECODER_SLOTS))
        return 1;
    m_oggStream.reset();
    return 0;
}

void SAudioSystem::StopDecoder()
{
    if (m_oggStream == nullptr)
        return;
    m_oggStream->Stop();
    // The decoder has let go of every scratch; a stream still set up (none
    // after the stops of the shutdown) gives its buffers back.
    for (SStreamChannel& stream : m_streams)
    {
        for (ALuint buffer : stream.buffers)
        {
            if (buffer != 0 && alIsBuffer(buffer))
                alDeleteBuffers(1, &buffer);
        }
        stream = SStreamChannel();
    }
    m_oggStream.reset();
}

int32_t SAudioSystem::AllocStreamChannel()
{
    for (uint32_t i = 0; i < MAX_STREAMS; ++i)
    {
        if (m_streams[i].slot == 0)
        {
            m_streams[i] = SStreamChannel();
            return int32_t(i);
        }
    }
    SGraphicOutputLine("AudioSystem:More than MAX streams in use");
    return -1;
}

SStreamChannel* SAudioSystem::StreamOf(const SSourceChannel& channel)
{
    if (!(channel.flags & SOUND_FLAG_MUSIC) || channel.streamChannel >= MAX_STREAMS)
        return nullptr;
    return &m_streams[channel.streamChannel];
}

void SAudioSystem::MakePlayDesc(const SDelayPlay& request, SAudioFile* file,
                                SPlaySoundDesc* desc) const
{
    desc->owner = request.owner;
    desc->file = file;
    desc->flags = request.flags;
    desc->referenceDistance = request.referenceDistance;
    desc->volume = request.volume;
    desc->position = request.position;
    desc->rolloff = request.rolloff;
    desc->maxDistance = request.maxDistance;
    desc->key = request.key;
    desc->loopPause = request.loopPause;
    desc->priority = request.priority;
}

void SAudioSystem::OnMusicLoaded(int32_t result, SAudioFile* file)
{
    const uint32_t id = file->GetId();
    // A music that failed to load can never play: its request goes now,
    // before it can take a stream channel and a decoder slot that nothing
    // would give back. The file stays failed, as a failed sound does.
    if (result == 0)
    {
        DropDelayedMusic(id);
        file->FreeDecodedData();
        return;
    }
    const SDelayPlay* waiting = FindDelayedMusic(id);
    if (waiting == nullptr)
    {
        file->ReleaseData();
        return;
    }
    if (file->GetTotalPCM() == 0)
    {
        DropDelayedMusic(id);
        file->ReleaseData();
        return;
    }
    const SDelayPlay request = *waiting;
    const int32_t streamIndex = AllocStreamChannel();
    if (streamIndex < 0)
    {
        SGraphicOutputLine("There is no Stream Channel ");
        DropDelayedMusic(id);
        file->ReleaseData();
        return;
    }
    // Without its first chunk the music is primed with silence and streams
    // from its beginning.
    const double start = file->GetData() != nullptr ? file->GetStreamStart() : 0.0;
    const int32_t loop = (request.flags & SOUND_FLAG_LOOP) ? 1 : 0;
    const uint32_t loopPause = request.loopPause > 0 ? uint32_t(request.loopPause) : 0;
    const int32_t slot = m_oggStream->OpenStream(file, nullptr, SStreamChannel::BUFFER_SIZE, loop,
                                                 0, loopPause, start);
    // Every slot taken: the request keeps waiting, the stream channel stays
    // free.
    if (slot < 0)
        return;
    if (file->GetTotalPCM() < int64_t(SAudioFile::MUSIC_CHUNK))
        SGraphicOutputLine("AudioSystem:OggFile<" + file->GetPath() + "> is too small");
    SStreamChannel& stream = m_streams[streamIndex];
    stream.active = 1;
    stream.restart = 0;
    stream.next = 0;
    stream.slot = uint32_t(slot) + 1;
    stream.sampleRate = file->GetSampleRate();
    alGenBuffers(SStreamChannel::BUFFER_COUNT, stream.buffers);
    if (CheckALError("Creating streaming buffer"))
    {
        SGraphicOutputLine("Warning: Play Music Failed! " + file->GetPath());
        m_oggStream->CloseSlot(slot);
        stream = SStreamChannel();
        DropDelayedMusic(id);
        file->ReleaseData();
        return;
    }
    StartStream(file, streamIndex, slot);

    DropDelayedMusic(id);
    SPlaySoundDesc desc;
    MakePlayDesc(request, file, &desc);
    if (!PlayOnChannel(desc))
    {
        // No channel took it: the stream would wait for a channel that never
        // comes, holding its stream channel and decoder slot.
        ReleaseFile(file);
        return;
    }
    ScaleFileMusic(file, request.volumeScale);
    if (request.fadePending)
    {
        for (SSourceChannel& channel : m_channels)
        {
            if (channel.inUse && channel.file == file && channel.key == request.key)
            {
                StartFade(channel, request.fadeTarget, float(request.fadeMs) / 1000.0f,
                          int32_t(request.fadeStopAtEnd));
                break;
            }
        }
    }
}

void SAudioSystem::StartStream(SAudioFile* file, int32_t streamIndex, int32_t slot)
{
    SStreamChannel& stream = m_streams[streamIndex];
    stream.alFormat = ALFormatFor(file->GetChannels());
    if (stream.alFormat == 0)
        SGraphicOutputLine("Warning: Unkown Format ");
    PrimeStream(stream, file);
    file->SetStreamIndexes(streamIndex, slot);
    file->SetBuffer(0);
    // The decoder goes on with what follows the first chunk while the four
    // primed buffers play.
    stream.scratch.assign(SStreamChannel::BUFFER_SIZE, 0);
    m_oggStream->SubmitBuffer(slot, stream.scratch.data(), SStreamChannel::BUFFER_SIZE);
}

void SAudioSystem::PrimeStream(SStreamChannel& stream, SAudioFile* file)
{
    const uint32_t size = SStreamChannel::BUFFER_SIZE;
    const uint8_t* chunk = file->GetData();
    const bool whole =
        chunk != nullptr && file->GetDataSize() >= SStreamChannel::BUFFER_COUNT * size;
    if (!whole)
        stream.scratch.assign(size, 0);
    for (uint32_t k = 0; k < SStreamChannel::BUFFER_COUNT; ++k)
    {
        const uint8_t* bytes = whole ? chunk + size_t(k) * size : stream.scratch.data();
        alBufferData(stream.buffers[k], ALenum(stream.alFormat), bytes, ALsizei(size),
                     ALsizei(stream.sampleRate));
        CheckALError("Creating streaming buffer");
    }
    file->FreeDecodedData();
}

void SAudioSystem::RefillStream(SSourceChannel& channel)
{
    SStreamChannel* stream = StreamOf(channel);
    if (stream == nullptr || !stream->active || stream->slot == 0 || m_oggStream == nullptr)
        return;
    const int32_t slot = int32_t(stream->slot) - 1;
    ALint processed = 0;
    alGetSourcei(channel.source, AL_BUFFERS_PROCESSED, &processed);
    const int32_t filled = m_oggStream->IsFilled(slot);
    const int32_t finished = m_oggStream->IsFinished(slot);
    if (finished && processed >= ALint(SStreamChannel::BUFFER_COUNT))
    {
        // Drained: the stop closes the slot and gives the stream back.
        stream->active = 0;
        StopOwnerSound(nullptr, channel.file, -1);
        return;
    }
    // One buffer a frame, and only with what the decoder has handed back.
    if (processed < 1 || !filled)
        return;
    ALuint buffer = 0;
    alSourceUnqueueBuffers(channel.source, 1, &buffer);
    if (buffer == 0)
        return;
    alBufferData(buffer, ALenum(stream->alFormat), stream->scratch.data(),
                 ALsizei(SStreamChannel::BUFFER_SIZE), ALsizei(stream->sampleRate));
    alSourceQueueBuffers(channel.source, 1, &buffer);
    m_oggStream->SubmitBuffer(slot, stream->scratch.data(), SStreamChannel::BUFFER_SIZE);
    stream->next = (stream->next + 1) % int32_t(SStreamChannel::BUFFER_COUNT);
    if (stream->restart)
    {
        PlaySource(channel.source);
        stream->restart = 0;
    }
}

void SAudioSystem::CloseDecoderSlot(SAudioFile* file)
{
    const int32_t slot = file->GetDecoderSlot();
    if (slot < 0)
        return;
    if (m_oggStream != nullptr)
        m_oggStream->CloseSlot(slot);
    // The slot may serve another music from now on.
    file->SetStreamIndexes(file->GetStreamChannel(), -1);
}

void SAudioSystem::ReleaseStream(SAudioFile* file)
{
    // The decoder lets go of the scratch before the record goes.
    CloseDecoderSlot(file);
    const int32_t index = file->GetStreamChannel();
    if (index < 0 || index >= int32_t(MAX_STREAMS))
        return;
    SStreamChannel& stream = m_streams[index];
    for (ALuint buffer : stream.buffers)
    {
        if (buffer != 0 && alIsBuffer(buffer))
            alDeleteBuffers(1, &buffer);
    }
    CheckALError("DeleteBuffer");
    stream = SStreamChannel();
    file->SetStreamIndexes(-1, -1);
}
