/*
 * Holds the PCM of one WAV file and plays it through an output queue that is made on the first
 * play and kept until another file is loaded or the object ends. Load parses the whole file into
 * memory; Play and SetTime both hand a byte offset to PlayFrom, which copies the rest of the sound
 * into the queue's buffers in one go. The count of buffers still out is the only playing state:
 * the main thread raises or clears it, and the output's callback lowers it.
 */
#include "platform/launcher/SPlatformLauncherSound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/voice/SPlatformAudioFormat.h"

namespace
{
// The WAV format tag of integer PCM.
constexpr uint32_t WAV_PCM = 1;
// Bytes of the RIFF header ("RIFF", size, "WAVE") and of a chunk's header (tag, size).
constexpr size_t RIFF_HEADER = 12;
constexpr size_t CHUNK_HEADER = 8;
// Bytes of the PCM part of a "fmt " chunk.
constexpr uint32_t FORMAT_BYTES = 16;
// Sample rates a sound may have.
constexpr uint32_t MIN_RATE = 1000;
constexpr uint32_t MAX_RATE = 192000;

uint32_t Le16(const std::string& bytes, size_t at)
{
    // The step through uint8_t keeps a byte of 0x80 or more from being sign-extended where char is
    // signed. Low byte first: 0x44 0xAC gives 0xAC44, which is 44100.
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
}

uint32_t Le32(const std::string& bytes, size_t at)
{
    return Le16(bytes, at) | Le16(bytes, at + 2) << 16;
}

int32_t Fail(std::string* error, const std::string& text)
{
    // Returning 0 lets a caller report and leave in one statement; `error` may be null.
    if (error != nullptr)
        *error = text;
    return 0;
}

// Reads the PCM format of a "fmt " chunk of `size` bytes at `at`; 1, or 0 with `error`.
int32_t ReadFormat(const std::string& bytes, size_t at, uint32_t size,
                   SPlatformAudioStreamDescription* format, std::string* error)
{
    // The caller has checked that `size` bytes exist at `at`, so with at least 16 of them the
    // reads below stay inside the string. Extra bytes of a longer chunk are ignored.
    if (size < FORMAT_BYTES)
        return Fail(error, "its format chunk is short");
    const uint32_t tag = Le16(bytes, at);
    const uint32_t channels = Le16(bytes, at + 2);
    const uint32_t rate = Le32(bytes, at + 4);
    const uint32_t blockAlign = Le16(bytes, at + 12);
    const uint32_t bits = Le16(bytes, at + 14);
    if (tag != WAV_PCM)
        return Fail(error, "it holds no integer PCM");
    if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16))
        return Fail(error, "it has " + std::to_string(channels) + " channels of " +
                               std::to_string(bits) + " bits (1 or 2 of 8 or 16 play)");
    if (rate < MIN_RATE || rate > MAX_RATE)
        return Fail(error, "its rate of " + std::to_string(rate) + " Hz is out of range");
    // 16-bit stereo needs 2 * 16 / 8 = 4 bytes. Since the accepted channels and bits give at least
    // 1, the frame size is never zero, and later code divides by it.
    if (blockAlign != channels * bits / 8)
        return Fail(error, "its frames are not " + std::to_string(channels * bits / 8) + " bytes");
    SPlatformAudioStreamDescription made;
    made.sampleRate = static_cast<double>(rate);
    made.formatId = PLATFORM_AUDIO_FORMAT_LINEAR_PCM;
    // 8-bit WAV samples are unsigned, 16-bit ones signed.
    made.formatFlags = PLATFORM_AUDIO_FORMAT_FLAG_PACKED |
                       (bits == 16 ? PLATFORM_AUDIO_FORMAT_FLAG_SIGNED_INTEGER : 0u);
    made.bytesPerPacket = blockAlign;
    made.framesPerPacket = 1;
    made.bytesPerFrame = blockAlign;
    made.channelsPerFrame = channels;
    made.bitsPerChannel = bits;
    *format = made;
    return 1;
}
} // namespace

SPlatformLauncherSound::~SPlatformLauncherSound()
{
    CloseOutput();
}

int32_t SPlatformLauncherSound::ParseWav(const std::string& bytes,
                                         SPlatformAudioStreamDescription* format,
                                         std::vector<uint8_t>* pcm, std::string* error)
{
    if (bytes.size() < RIFF_HEADER || bytes.compare(0, 4, "RIFF") != 0 ||
        bytes.compare(8, 4, "WAVE") != 0)
        return Fail(error, "it is no RIFF WAVE file");
    SPlatformAudioStreamDescription read;
    bool haveFormat = false;
    size_t at = RIFF_HEADER;
    // `at` never passes the end of the bytes here, which the unsigned subtraction relies on. With
    // a 16-byte format chunk first, the walk goes from 12 to 12 + 8 + 16 = 36.
    while (bytes.size() - at >= CHUNK_HEADER)
    {
        const std::string tag = bytes.substr(at, 4);
        const uint32_t size = Le32(bytes, at + 4);
        const size_t body = at + CHUNK_HEADER;
        const size_t left = bytes.size() - body;
        if (tag == "fmt ")
        {
            if (size > left)
                return Fail(error, "its format chunk runs past the file's end");
            if (ReadFormat(bytes, body, size, &read, error) == 0)
                return 0;
            haveFormat = true;
        }
        else if (tag == "data")
        {
            if (!haveFormat)
                return Fail(error, "its data comes before its format");
            // A data chunk cut by the file's end keeps what is there, in whole frames.
            size_t count = std::min<size_t>(size, left);
            // Safe to divide by: a data chunk is accepted only after ReadFormat has filled `read`.
            // With 4-byte frames, 1003 bytes become 1000.
            count -= count % read.bytesPerFrame;
            if (count > MAX_PCM_BYTES)
                return Fail(error, "it holds more than " + std::to_string(MAX_PCM_BYTES) +
                                       " bytes of sound");
            if (count == 0)
                return Fail(error, "it holds no sound");
            *format = read;
            pcm->assign(bytes.begin() + static_cast<std::ptrdiff_t>(body),
                        bytes.begin() + static_cast<std::ptrdiff_t>(body + count));
            return 1;
        }
        if (size > left)
            break;
        // Chunks are padded to an even size.
        at = body + size + (size & 1u);
        // The pad byte of an odd chunk may be absent at the file's end, which puts `at` one past
        // it; going on would wrap the subtraction in the loop's condition.
        if (at > bytes.size())
            break;
    }
    return Fail(error, haveFormat ? "it has no data chunk" : "it has no format chunk");
}

int32_t SPlatformLauncherSound::Load(const std::string& path, std::string* error)
{
    // The queue was made for the old format and its buffers counted for the old PCM, so neither
    // can serve another sound. A load that fails leaves the player empty.
    CloseOutput();
    m_pcm.clear();
    m_position = 0;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The file is opened at its end, so the position read here is its size; -1 stands for a file
    // that did not open.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0)
        return Fail(error, "it cannot be read");
    // A file longer than the largest sound with its headers is refused unread.
    if (size > static_cast<std::streamoff>(MAX_PCM_BYTES) + 4096)
        return Fail(error, "the file is too large");
    std::string bytes(static_cast<size_t>(size), '\0');
    in.seekg(0);
    in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
    // A read that comes up short keeps only the bytes received, and the parser judges those.
    bytes.resize(static_cast<size_t>(in.gcount()));
    std::vector<uint8_t> pcm;
    SPlatformAudioStreamDescription format;
    if (ParseWav(bytes, &format, &pcm, error) == 0)
        return 0;
    m_format = format;
    m_pcm = std::move(pcm);
    return 1;
}

double SPlatformLauncherSound::GetDuration() const
{
    if (m_pcm.empty())
        return 0.0;
    // Whole frames over the rate: 176400 bytes of 4-byte frames at 44100 Hz are 44100 frames, or 1
    // second.
    return static_cast<double>(m_pcm.size() / m_format.bytesPerFrame) / m_format.sampleRate;
}

void SPlatformLauncherSound::OnPlayed(void* userData, IPlatformAudioOutputQueue*,
                                      SPlatformAudioQueueBuffer*)
{
    auto* self = static_cast<SPlatformLauncherSound*>(userData);
    uint32_t out = self->m_buffersOut.load();
    // Lowers the count but never below zero. A plain decrement after the main thread had cleared
    // it would wrap to a huge number and IsPlaying would stay true. A failed exchange reloads
    // `out`, so each round tests the current value.
    while (out != 0 && !self->m_buffersOut.compare_exchange_weak(out, out - 1))
    {
    }
}

int32_t SPlatformLauncherSound::OpenOutput()
{
    // An open queue still fits the sound, because Load closes it before changing the format or
    // PCM.
    if (m_queue != nullptr)
        return 1;
    IPlatformAudioOutputQueue* queue = nullptr;
    if (SPlatformAudioQueueNewOutput(m_format, &SPlatformLauncherSound::OnPlayed, this, &queue) !=
            PLATFORM_AUDIO_OK ||
        queue == nullptr)
        return 0;
    m_queue = queue;
    // Rounded up so a play from the start fits: 100000 bytes take 4 buffers, three full ones and
    // one with 1696 bytes.
    const size_t count = (m_pcm.size() + BUFFER_BYTES - 1) / BUFFER_BYTES;
    for (size_t i = 0; i < count; ++i)
    {
        SPlatformAudioQueueBuffer* buffer = nullptr;
        if (m_queue->AllocateBuffer(BUFFER_BYTES, &buffer) != PLATFORM_AUDIO_OK)
        {
            // A queue with too few buffers must not stay, since the next call would take it for
            // ready.
            CloseOutput();
            return 0;
        }
        m_buffers.push_back(buffer);
    }
    return 1;
}

void SPlatformLauncherSound::CloseOutput()
{
    if (m_queue != nullptr)
        m_queue->Dispose();
    m_queue = nullptr;
    // The buffers belong to the queue, so only the pointers are dropped here.
    m_buffers.clear();
    m_buffersOut.store(0);
}

// Needs an open queue and an offset on a frame boundary. Buffers are reused from the first one
// whatever the offset, and a later offset simply needs fewer of them.
int32_t SPlatformLauncherSound::PlayFrom(uint32_t offset)
{
    // After the stop no buffer is out and none is given back any more: all are the player's.
    m_queue->Stop();
    m_buffersOut.store(0);
    uint32_t queued = 0;
    for (size_t at = offset; at < m_pcm.size(); at += BUFFER_BYTES)
    {
        SPlatformAudioQueueBuffer* buffer = m_buffers[queued];
        const uint32_t bytes =
            static_cast<uint32_t>(std::min<size_t>(BUFFER_BYTES, m_pcm.size() - at));
        std::memcpy(buffer->audioData, m_pcm.data() + at, bytes);
        buffer->audioDataByteSize = bytes;
        // Counted before it is queued: the output may give it back at once.
        m_buffersOut.fetch_add(1);
        // One refused buffer ends the whole play, as going on would leave a gap in the sound; the
        // count is cleared so IsPlaying turns false.
        if (m_queue->EnqueueBuffer(buffer) != PLATFORM_AUDIO_OK)
        {
            m_queue->Stop();
            m_buffersOut.store(0);
            return 0;
        }
        ++queued;
    }
    // Nothing is queued when the offset is the end of the PCM, as when a playing sound is moved
    // past its length; the output then stays stopped.
    if (queued == 0 || m_queue->Start() != PLATFORM_AUDIO_OK)
    {
        m_queue->Stop();
        m_buffersOut.store(0);
        return 0;
    }
    return 1;
}

int32_t SPlatformLauncherSound::Play()
{
    if (m_pcm.empty())
        return 0;
    // A second call leaves the running sound alone instead of restarting it.
    if (IsPlaying())
        return 1;
    if (OpenOutput() == 0)
        return 0;
    const uint32_t from = m_position;
    // A play runs to the end, after which the next one starts at the beginning.
    m_position = 0;
    return PlayFrom(from);
}

void SPlatformLauncherSound::SetTime(double seconds)
{
    if (m_pcm.empty())
        return;
    // Rounding down to a frame keeps samples and channels aligned: 1.5 s at 44100 Hz is frame
    // 66150, byte 264600 with 4-byte frames. NaN and infinity count as the start.
    const double frames = std::isfinite(seconds) ? std::floor(seconds * m_format.sampleRate) : 0.0;
    const uint32_t total = static_cast<uint32_t>(m_pcm.size() / m_format.bytesPerFrame);
    // Clamped while still a double, because converting a value outside the range of uint32_t is
    // undefined.
    const uint32_t frame =
        frames <= 0.0 ? 0u : static_cast<uint32_t>(std::min(frames, static_cast<double>(total)));
    const uint32_t offset = frame * m_format.bytesPerFrame;
    // Only a playing sound is queued again at once; otherwise the offset waits for the next Play.
    if (IsPlaying() && m_queue != nullptr)
        PlayFrom(offset);
    else
        m_position = offset;
}
