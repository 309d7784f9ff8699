#pragma once

#include <cstdint>
#include <string>

#include "engine/base/resource/SGraphicObject.h"

class SAudioSystem;
class SOggVorbisFile;

/// A sound or music file of the audio system's cache, found by its lower-cased path and keyed by
/// the CRC-32 of that path. Its load runs on the resource loader's thread and decodes the Ogg
/// Vorbis file into 16-bit PCM: a sound whole (it becomes one OpenAL buffer when the load
/// completes), music only its first MUSIC_CHUNK bytes (they prime its stream). Created by class
/// name through LoadAudioFile of the audio system, which holds one reference in its cache.
///
/// Threads: Load (and LoadByLoader) on the loader's thread, touching only the decoded data, which
/// nothing else reads before the completion; everything else on the render thread.
class SAudioFile : public SGraphicObject
{
    S_DECLARE_CLASS(SAudioFile)

public:
    /// The only format the cache gives: Ogg Vorbis.
    static constexpr uint32_t FORMAT_OGG = 1;
    /// Bytes of PCM a music file keeps after its load.
    static constexpr uint32_t MUSIC_CHUNK = 262144;
    /// Bytes of the first PCM block of a sound; the block doubles while the stream decodes.
    static constexpr uint32_t PCM_FIRST_BLOCK = 262144;

    SAudioFile();

    /// Sets the file up for the cache: its audio system (not owned), path, id and kind.
    void Setup(SAudioSystem* system, const std::string& path, uint32_t id, int32_t streamed);
    /// Forgets the audio system, which is going away; a load that completes later changes only
    /// the file.
    void Detach() { m_system = nullptr; }

    /// Nothing: audio files are not stored in resource files.
    void Serialize(SArchive& archive) override;
    /// Ends a load (nonzero ok, 0 failed, -1 cancelled), logs a failure and hands the file to its
    /// audio system.
    void FileOverlapAsynComplete(void* reserved, int32_t result) override;
    /// Queues the load of the path with the loader unless the file failed or is loading; the
    /// loader's answer, 0 when refused (the file is then not loading).
    int32_t LoadOverlapped(int32_t priority) override;
    /// While on-demand downloading is on, tells the loader the file is wanted now.
    void UpdateDownLoadRevision() override;
    /// The PCM bytes after the load, plus the object.
    uint32_t GetMemorySize() override;

    /// Decodes the file at `path` through the package files; 1, or 0 (logged for music too short
    /// to stream and for PCM that cannot be held).
    int32_t Load(const char* path);
    /// The loader's hook for sounds: Load of an SAudioFile, 0 for any other object.
    static int32_t LoadByLoader(SGraphicObject* sound, const char* fileName);

    /// Frees the decoded bytes; the sizes are kept.
    void FreeDecodedData();
    /// Unloads the file: load flags, last use, data, buffer, stream indexes and sizes cleared; it
    /// loads again on its next play.
    void ReleaseData();

    const std::string& GetPath() const { return m_path; }
    uint32_t GetId() const { return m_id; }
    uint32_t GetFormat() const { return m_format; }
    /// Test seam: another format makes the load fail.
    void SetFormat(uint32_t format) { m_format = format; }
    /// 1 for music.
    int32_t IsStreamed() const { return m_streamed; }
    uint32_t GetLastUsed() const { return m_lastUsed; }
    void SetLastUsed(uint32_t ms) { m_lastUsed = ms; }
    /// The decoded bytes, or null.
    const uint8_t* GetData() const { return m_data; }
    /// Bytes of the decoded data's block (a sound's PCM fills its start).
    uint32_t GetDataSize() const { return m_dataSize; }
    uint32_t GetALFormat() const { return m_alFormat; }
    void SetALFormat(uint32_t format) { m_alFormat = format; }
    /// Bytes of PCM decoded: a sound's decoded stream, cut at its stated total.
    uint32_t GetPCMSize() const { return m_pcmSize; }
    uint32_t GetSampleRate() const { return m_sampleRate; }
    /// The OpenAL buffer of a loaded sound, 0 when none.
    uint32_t GetBuffer() const { return m_buffer; }
    void SetBuffer(uint32_t buffer) { m_buffer = buffer; }
    int32_t GetStreamChannel() const { return m_streamChannel; }
    int32_t GetDecoderSlot() const { return m_decoderSlot; }
    void SetStreamIndexes(int32_t streamChannel, int32_t decoderSlot);
    uint32_t GetChannels() const { return m_channels; }
    /// 2 × channels × samples of the whole stream.
    int64_t GetTotalPCM() const { return m_totalPCM; }
    /// Music: the stream time in seconds just after the first chunk.
    double GetStreamStart() const { return m_streamStart; }

protected:
    /// Frees the decoded data.
    ~SAudioFile() override;

private:
    int32_t LoadMusic(SOggVorbisFile& vorbis);
    int32_t LoadSound(SOggVorbisFile& vorbis);

    std::string m_path;
    uint32_t m_id = 0;
    uint32_t m_format = 0;
    int32_t m_streamed = 0;
    uint32_t m_lastUsed = 0;
    uint8_t* m_data = nullptr;
    uint32_t m_dataSize = 0;
    uint32_t m_alFormat = 0;
    uint32_t m_pcmSize = 0;
    uint32_t m_sampleRate = 0;
    uint32_t m_buffer = 0;
    int32_t m_streamChannel = -1;
    int32_t m_decoderSlot = -1;
    uint32_t m_channels = 0;
    int64_t m_totalPCM = 0;
    double m_streamStart = 0.0;
    uint32_t m_memorySize = 0;
    SAudioSystem* m_system = nullptr; // not owned
};
