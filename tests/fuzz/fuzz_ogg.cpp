#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/SAudioFile.h"
#include "engine/audio/SOggStream.h"
#include "engine/audio/SOggVorbisFile.h"
#include "engine/base/pak/SPakfile.h"
#include "tests/fuzz/TFuzzTarget.h"

// Ogg Vorbis sounds and music as the packages deliver them: the file decoded
// through the package file handle by the stream reader (reads, loops, seeks),
// loaded whole as a sound and in its first chunk as music, and opened as a
// music stream that fills its first buffer. No decode writes past its buffer
// or reports more bytes than it was given.
namespace fuzz_ogg
{
constexpr uint32_t BLOCK = 4096;
// Enough blocks to pass a short stream's end a few times when it loops.
constexpr int DECODES = 24;

void DecodeStream(const std::string& path)
{
    SPakfile file;
    if (!file.Open(path.c_str()))
        return;
    SOggVorbisFile vorbis;
    if (!vorbis.Open(&file))
        return;
    vorbis.GetChannels();
    vorbis.GetRate();
    vorbis.GetTotalSamples();
    std::vector<uint8_t> buffer(BLOCK);
    TFUZZ_CHECK(vorbis.Read(buffer.data(), BLOCK) <= BLOCK);
    for (int i = 0; i < DECODES; ++i)
    {
        const SOggDecodeEnd end = vorbis.Decode(buffer.data(), BLOCK, 1, 0);
        TFUZZ_CHECK(end == SOGG_DECODE_FULL || end == SOGG_DECODE_ENDED);
    }
    if (vorbis.TimeSeek(0.25))
        vorbis.Decode(buffer.data(), BLOCK, 0, 0);
    if (vorbis.TimeSeek(0.0))
        TFUZZ_CHECK(vorbis.TimeTell() >= 0.0);
    vorbis.Decode(buffer.data(), BLOCK, 0, 100);
}

void LoadAudioFile(const std::string& path, int32_t streamed)
{
    auto* audio = new SAudioFile;
    audio->Setup(nullptr, path, 1, streamed);
    if (audio->Load(path.c_str()))
    {
        TFUZZ_CHECK(audio->GetData() != nullptr);
        if (streamed)
            TFUZZ_CHECK(audio->GetDataSize() == SAudioFile::MUSIC_CHUNK);
        else
            // The block grows with what decodes up to the stated total; a
            // stream that ends early fills only its start.
            TFUZZ_CHECK(audio->GetPCMSize() <= audio->GetDataSize() &&
                        int64_t(audio->GetDataSize()) <= audio->GetTotalPCM());
    }
    audio->Release();
}

void OpenMusicStream(const std::string& path)
{
    // One decoder thread for the whole run; the first fill of a stream runs
    // on this thread.
    static SOggStream stream;
    if (!stream.IsStarted() && !stream.Init(1))
        return;
    auto* music = new SAudioFile;
    music->Setup(nullptr, path, 2, 1);
    std::vector<uint8_t> buffer(BLOCK + 1, 0xA5);
    const int32_t slot = stream.OpenStream(music, buffer.data(), BLOCK, 1, 1, 0, 0.0);
    // The byte behind the buffer stays as it was.
    TFUZZ_CHECK(buffer[BLOCK] == 0xA5);
    if (slot >= 0)
        stream.CloseSlot(slot);
    music->Release();
}
} // namespace fuzz_ogg

TFUZZ_TARGET(ogg)
{
    if (size > 1u << 16)
        return;
    const std::string path = TFuzzWriteFile("sound.ogg", data, size);
    fuzz_ogg::DecodeStream(path);
    fuzz_ogg::LoadAudioFile(path, 0);
    fuzz_ogg::LoadAudioFile(path, 1);
    fuzz_ogg::OpenMusicStream(path);
}
