#include "platform/launcher/SPlatformLauncherSound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/launcher/SPlatformDrawnLauncherView.h"
#include "platform/voice/SPlatformAudioFormat.h"
#include "platform/voice/SPlatformTestOutputFactory.h"
#include "platform/voice/SPlatformTestOutputQueue.h"
#include "tests/engine/base/support/TTempDir.h"

// The launcher screen's sound players: WAV files read into PCM, the PCM handed to an audio
// output queue from the player's position (a recording queue shows the bytes), and the drawn
// screen's players sounding on OpenAL Soft's output (its null backend, which plays in real time).
namespace
{
// Little-endian words and tags of a WAV file, field by field.
std::string U16(uint32_t value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string U32(uint32_t value)
{
    return U16(value & 0xFFFF) + U16(value >> 16);
}

std::string Chunk(const std::string& tag, const std::string& body, uint32_t statedSize)
{
    return tag + U32(statedSize) + body;
}

std::string Chunk(const std::string& tag, const std::string& body)
{
    std::string chunk = Chunk(tag, body, static_cast<uint32_t>(body.size()));
    if (body.size() % 2 != 0)
        chunk.push_back('\0');
    return chunk;
}

// A "fmt " body: format tag, channels, rate, byte rate, block align, bits.
std::string Format(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits,
                   uint32_t blockAlign)
{
    return U16(tag) + U16(channels) + U32(rate) + U32(rate * blockAlign) + U16(blockAlign) +
           U16(bits);
}

std::string Format(uint32_t channels, uint32_t rate, uint32_t bits)
{
    return Format(1, channels, rate, bits, channels * bits / 8);
}

std::string Riff(const std::string& chunks)
{
    return "RIFF" + U32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// `count` bytes counting up from `first`.
std::string Counting(size_t count, uint8_t first = 1)
{
    std::string bytes;
    for (size_t i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>(static_cast<uint8_t>(first + i)));
    return bytes;
}

std::string Bytes(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Waits for `done` with a generous deadline (the output plays in real time).
bool WaitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return done();
}

// The players on the recording output queues of the test factory.
class SPlatformLauncherSoundThreadsTest : public ::testing::Test
{
protected:
    SPlatformLauncherSoundThreadsTest() { SPlatformSetAudioOutputFactory(&m_outputs); }
    ~SPlatformLauncherSoundThreadsTest() override
    {
        m_sound.reset();
        SPlatformSetAudioOutputFactory(nullptr);
    }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    TTempDir m_dir;
    SPlatformTestOutputFactory m_outputs;
    std::unique_ptr<SPlatformLauncherSound> m_sound = std::make_unique<SPlatformLauncherSound>();
};
} // namespace

// What a WAV file holds: its format and the PCM of its data chunk; chunks before the data are
// skipped (an odd one with its pad byte), a data chunk cut by the file's end keeps its whole
// frames.
TEST_F(SPlatformLauncherSoundThreadsTest, WavFilesGiveTheirFormatAndPcm)
{
    struct Case
    {
        const char* what;
        std::string file;
        uint32_t channels;
        uint32_t bits;
        double rate;
        uint32_t flags;
        std::string pcm;
    };
    const uint32_t signedPacked =
        PLATFORM_AUDIO_FORMAT_FLAG_SIGNED_INTEGER | PLATFORM_AUDIO_FORMAT_FLAG_PACKED;
    const Case cases[] = {
        {"16-bit mono", Riff(Chunk("fmt ", Format(1, 22050, 16)) + Chunk("data", Counting(8))), 1,
         16, 22050.0, signedPacked, Counting(8)},
        {"8-bit stereo after an odd chunk",
         Riff(Chunk("LIST", "abc") + Chunk("fmt ", Format(2, 8000, 8)) +
              Chunk("data", Counting(6, 100))),
         2, 8, 8000.0, PLATFORM_AUDIO_FORMAT_FLAG_PACKED, Counting(6, 100)},
        {"a longer format chunk",
         Riff(Chunk("fmt ", Format(1, 8000, 16) + U16(0)) + Chunk("data", Counting(4))), 1, 16,
         8000.0, signedPacked, Counting(4)},
        {"data cut by the file's end",
         Riff(Chunk("fmt ", Format(2, 44100, 16)) + Chunk("data", Counting(10), 4000)), 2, 16,
         44100.0, signedPacked, Counting(8)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SPlatformAudioStreamDescription format;
        std::vector<uint8_t> pcm;
        std::string error;
        ASSERT_EQ(1, SPlatformLauncherSound::ParseWav(c.file, &format, &pcm, &error)) << error;
        EXPECT_EQ(PLATFORM_AUDIO_FORMAT_LINEAR_PCM, format.formatId);
        EXPECT_EQ(c.channels, format.channelsPerFrame);
        EXPECT_EQ(c.bits, format.bitsPerChannel);
        EXPECT_EQ(c.rate, format.sampleRate);
        EXPECT_EQ(c.flags, format.formatFlags);
        EXPECT_EQ(c.channels * c.bits / 8, format.bytesPerFrame);
        EXPECT_EQ(c.pcm, Bytes(pcm));
    }
}

// Files this cannot play are told, and leave nothing.
TEST_F(SPlatformLauncherSoundThreadsTest, WavFilesThatCannotPlayAreRefused)
{
    const std::string data = Chunk("data", Counting(8));
    struct Case
    {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"empty", ""},
        {"no RIFF", "RIFX" + U32(4) + "WAVE"},
        {"no WAVE", "RIFF" + U32(4) + "AVI "},
        {"no format", Riff(data)},
        {"no data", Riff(Chunk("fmt ", Format(1, 8000, 16)))},
        {"float samples", Riff(Chunk("fmt ", Format(3, 1, 8000, 32, 4)) + data)},
        {"three channels", Riff(Chunk("fmt ", Format(3, 8000, 16)) + data)},
        {"24 bits", Riff(Chunk("fmt ", Format(1, 8000, 24)) + data)},
        {"rate 0", Riff(Chunk("fmt ", Format(1, 0, 16)) + data)},
        {"rate too high", Riff(Chunk("fmt ", Format(1, 400000, 16)) + data)},
        {"block size not a frame", Riff(Chunk("fmt ", Format(1, 2, 8000, 16, 2)) + data)},
        {"short format", Riff(Chunk("fmt ", Format(1, 8000, 16).substr(0, 14)) + data)},
        {"format past the end", Riff(Chunk("fmt ", Format(1, 8000, 16), 400))},
        {"a chunk past the end",
         Riff(Chunk("fmt ", Format(1, 8000, 16)) + Chunk("LIST", "ab", 9000) + data)},
        {"no whole frame", Riff(Chunk("fmt ", Format(2, 8000, 16)) + Chunk("data", "abc"))},
        {"empty data", Riff(Chunk("fmt ", Format(1, 8000, 16)) + Chunk("data", ""))},
        {"too much data", Riff(Chunk("fmt ", Format(1, 8000, 16)) +
                               Chunk("data", Counting(SPlatformLauncherSound::MAX_PCM_BYTES + 2)))},
        {"a file longer than any sound",
         Riff(Chunk("fmt ", Format(1, 8000, 16)) +
              Chunk("data", Counting(SPlatformLauncherSound::MAX_PCM_BYTES + 8192)))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SPlatformAudioStreamDescription format;
        format.sampleRate = 7.0;
        std::vector<uint8_t> pcm{9};
        std::string error;
        EXPECT_EQ(0, SPlatformLauncherSound::ParseWav(c.file, &format, &pcm, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(7.0, format.sampleRate);
        EXPECT_EQ(std::vector<uint8_t>{9}, pcm);
        // A player given the file holds no sound.
        error.clear();
        EXPECT_EQ(0, m_sound->Load(Write("refused.wav", c.file), &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(0, m_sound->Play());
        EXPECT_EQ(0.0, m_sound->GetDuration());
    }
    EXPECT_EQ(0u, m_outputs.GetQueueCount());
}

// A play hands the PCM from the position to one output queue of the file's format, in buffers of
// BUFFER_BYTES; it sounds until the output has played every buffer. Moving the position of a
// playing sound plays on from there; a silent one starts there at its next play, and the play
// after one that ran to its end starts at the beginning.
TEST_F(SPlatformLauncherSoundThreadsTest, APlayHandsThePcmFromThePositionToTheOutput)
{
    // 16-bit stereo at 8000 Hz: 4 bytes a frame; 10,000 frames of 40,000 bytes, 1.25 s.
    const std::string pcm = Counting(40000);
    std::string error;
    ASSERT_EQ(1, m_sound->Load(Write("voice.wav",
                                     Riff(Chunk("fmt ", Format(2, 8000, 16)) + Chunk("data", pcm))),
                               &error))
        << error;
    EXPECT_DOUBLE_EQ(1.25, m_sound->GetDuration());
    EXPECT_FALSE(m_sound->IsPlaying());

    ASSERT_EQ(1, m_sound->Play());
    ASSERT_EQ(1u, m_outputs.GetQueueCount());
    SPlatformTestOutputQueue* output = m_outputs.GetQueue(0);
    EXPECT_EQ(4u, output->GetFormat().bytesPerFrame);
    EXPECT_EQ(8000.0, output->GetFormat().sampleRate);
    EXPECT_EQ(pcm, output->GetEnqueuedBytes());
    EXPECT_EQ((std::vector<uint32_t>{SPlatformLauncherSound::BUFFER_BYTES,
                                     40000 - SPlatformLauncherSound::BUFFER_BYTES}),
              output->GetEnqueuedSizes());
    EXPECT_EQ(1u, output->IsStarted());
    EXPECT_TRUE(m_sound->IsPlaying());
    // Playing on: a second play changes nothing.
    EXPECT_EQ(1, m_sound->Play());
    EXPECT_EQ(pcm.size(), output->GetEnqueuedBytes().size());

    // Half a second in (frame 4000, byte 16000) while it plays: the rest from there.
    ASSERT_EQ(1, output->CompleteNextBuffer());
    EXPECT_TRUE(m_sound->IsPlaying());
    m_sound->SetTime(0.5);
    EXPECT_EQ(pcm + pcm.substr(16000), output->GetEnqueuedBytes());
    EXPECT_TRUE(m_sound->IsPlaying());
    ASSERT_EQ(1, output->CompleteNextBuffer());
    EXPECT_FALSE(m_sound->IsPlaying());
    EXPECT_EQ(0, output->CompleteNextBuffer());

    // Silent: the position waits for the next play; after it the start again.
    m_sound->SetTime(1.0);
    EXPECT_FALSE(m_sound->IsPlaying());
    const size_t before = output->GetEnqueuedBytes().size();
    ASSERT_EQ(1, m_sound->Play());
    EXPECT_EQ(pcm.substr(32000), output->GetEnqueuedBytes().substr(before));
    ASSERT_EQ(1, output->CompleteNextBuffer());
    EXPECT_FALSE(m_sound->IsPlaying());
    const size_t second = output->GetEnqueuedBytes().size();
    ASSERT_EQ(1, m_sound->Play());
    EXPECT_EQ(pcm, output->GetEnqueuedBytes().substr(second));
    // Positions beyond the ends hold at them.
    m_sound->SetTime(-3.0);
    EXPECT_EQ(pcm,
              output->GetEnqueuedBytes().substr(output->GetEnqueuedBytes().size() - pcm.size()));
    m_sound->SetTime(99.0);
    EXPECT_FALSE(m_sound->IsPlaying());
    // One output all along; the sound's end disposes it.
    EXPECT_EQ(1u, m_outputs.GetQueueCount());
    m_sound.reset();
    EXPECT_EQ(1u, output->IsDisposed());
}

// The drawn launcher screen's players sound on OpenAL Soft: a tap's sound starts, sounds while the
// output plays it and ends by itself; a file that is no WAV leaves its player silent.
TEST(SPlatformLauncherSoundOpenALThreadsTest, TheDrawnScreenPlaysItsSoundsOnTheAudioOutput)
{
    TTempDir dir;
    const std::string click = dir / "click.wav";
    // A tenth of a second of a 16-bit mono square wave at 22,050 Hz.
    std::string samples;
    for (uint32_t i = 0; i < 2205; ++i)
        samples += U16((i / 25) % 2 != 0 ? 0x3000 : 0xD000);
    std::ofstream(click, std::ios::binary)
        << Riff(Chunk("fmt ", Format(1, 22050, 16)) + Chunk("data", samples));
    const std::string noise = dir / "noise.wav";
    std::ofstream(noise, std::ios::binary) << "not a sound";

    SPlatformDrawnLauncherView view(
        dir.Path(), SPlatformRect{0.0f, 0.0f, 960.0f, 640.0f},
        [](uint32_t, std::function<void()>) {}, nullptr, nullptr, PLATFORM_SYSTEM_FONT_PATH,
        nullptr, nullptr);
    EXPECT_EQ(1u, view.LoadSound(0, click.c_str()));
    EXPECT_EQ(0u, view.LoadSound(1, noise.c_str()));
    EXPECT_EQ(0u, view.LoadSound(2, (dir / "missing.wav").c_str()));
    EXPECT_EQ(0u, view.IsSoundPlaying(0));

    view.PlaySound(0);
    EXPECT_EQ(1u, view.IsSoundPlaying(0));
    EXPECT_EQ(1u, view.GetSoundPlayCount(0));
    ASSERT_TRUE(WaitFor([&] { return view.IsSoundPlaying(0) == 0; })) << "the click still sounds";
    // Again from its start, moved back to it while it sounds, as the mini-game rewinds a player.
    view.PlaySound(0);
    EXPECT_EQ(1u, view.IsSoundPlaying(0));
    view.SetSoundTime(0, 0.0);
    EXPECT_EQ(1u, view.IsSoundPlaying(0));
    ASSERT_TRUE(WaitFor([&] { return view.IsSoundPlaying(0) == 0; })) << "the click still sounds";

    view.PlaySound(1);
    view.PlaySound(2);
    EXPECT_EQ(0u, view.IsSoundPlaying(1));
    EXPECT_EQ(0u, view.IsSoundPlaying(2));
}
