/*
 * Checks the streaming decoder byte for byte against PCM decoded from the same files in one go. A
 * test opens a slot, submits a 64 KiB buffer, waits until the decoder thread marks it filled, and
 * compares; Next wraps that round trip. The cases cover loops, loop pauses, stream ends, immediate
 * opens, refused requests, and closing or stopping while work is under way. The clock is a test
 * clock, so pauses pass when a test advances it, whereas waiting for the thread takes real time.
 */
#include "engine/audio/SOggStream.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/SAudioFile.h"
#include "engine/base/codec/SCrc32.h"
#include "engine/base/system/STime.h"
#include "tests/engine/audio/TStreamSupport.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TZipMaker.h"

namespace
{
// The decoder alone, its thread serving plain files of a test folder; the
// test thread stands in for the render thread.
class SOggStreamTest : public ::testing::Test
{
protected:
    static constexpr uint32_t START_MS = 5000;
    // Half a second of the test music: 2.25 s decode to 294912 bytes, which is 131072 bytes a
    // second. The 2.0 s stream start is therefore byte 262144.
    static constexpr uint32_t FILL = 65536;
    // The stream time after the first 256 KiB of a music: where the audio
    // system starts its stream.
    static constexpr double STREAM_START = 2.0;

    void SetUp() override
    {
        STimeSetTestMilliSecondes(START_MS);
        // The music paths are relative, so the working directory has to change before the files
        // are written.
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        std::filesystem::create_directories("music");
        TWriteFileBytes("music/bgm.ogg", TMusicOgg(2.25)); // 294912 bytes of PCM
        TWriteFileBytes("music/even.ogg", TMusicOgg(2.5)); // ends on a 64 KiB boundary
        TWriteFileBytes("music/bad.ogg", std::string(5000, 'x'));
        m_bgm = TReferencePCM("music/bgm.ogg");
        m_even = TReferencePCM("music/even.ogg");
        ASSERT_EQ(m_bgm.size(), 294912u);
        ASSERT_EQ(m_even.size(), 327680u);
    }

    void TearDown() override
    {
        // The order matters: a fill held in the latch would keep the thread from ending, and the
        // files may be released only once no thread reads them.
        m_latch.Release();
        m_stream.Stop();
        for (SAudioFile* file : m_files)
            file->Release();
        m_cwd.reset();
        STimeClearTestClock();
    }

    // The fixture keeps the reference and releases it in TearDown, after the decoder has stopped.
    SAudioFile* File(const std::string& path)
    {
        SAudioFile* file = new SAudioFile();
        file->Setup(nullptr, path, SToCrc32(path.data(), int32_t(path.size())), 1);
        m_files.push_back(file);
        return file;
    }

    // Opens the music as the audio system does: the decoder opens it at its
    // first fill, at the stream start.
    int32_t Open(const std::string& path, int32_t loop, uint32_t loopPause = 0,
                 double start = STREAM_START)
    {
        return m_stream.OpenStream(File(path), nullptr, FILL, loop, 0, loopPause, start);
    }

    // Requests the next 64 KiB and waits for them; "<timeout>" when the
    // decoder never hands them back.
    std::string Next(int32_t slot)
    {
        // The filler differs from silence, so bytes the decoder leaves untouched show up in the
        // comparison.
        m_buffer.assign(FILL, 0xAB);
        if (!m_stream.SubmitBuffer(slot, m_buffer.data(), FILL))
            return "<refused>";
        if (!TWaitFor([this, slot]() { return m_stream.IsFilled(slot) == 1; }))
            return "<timeout>";
        return std::string(m_buffer.begin(), m_buffer.end());
    }

    // Returns once the decoder has looked at every slot since the call: two
    // fills in a row on a slot after all others.
    void WaitForTwoPasses(int32_t helperSlot)
    {
        // One fill would not do: the pass that serves it may have gone by the lower slots before
        // this call. The second is requested after that, so its pass has looked at them first.
        std::vector<uint8_t> bytes(FILL);
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_EQ(m_stream.SubmitBuffer(helperSlot, bytes.data(), FILL), 1);
            ASSERT_TRUE(TWaitFor([this, helperSlot]() { return m_stream.IsFilled(helperSlot); }));
        }
    }

    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
    SOggStream m_stream;
    TFillLatch m_latch;
    std::vector<SAudioFile*> m_files;
    // Reassigned by each Next, so a test must not call Next while a request on this buffer is
    // pending.
    std::vector<uint8_t> m_buffer;
    std::string m_bgm;
    std::string m_even;
};

TEST_F(SOggStreamTest, ALoopWithoutPauseGoesOnFromTheStartInsideTheFill)
{
    ASSERT_EQ(m_stream.Init(16), 1);
    EXPECT_EQ(m_stream.GetSlotCount(), 16u);
    const int32_t slot = Open("music/bgm.ogg", 1);
    ASSERT_EQ(slot, 0);
    std::string streamed;
    // Six fills are 393216 bytes: the last 32768 of the file, one whole pass of 294912, and 65536
    // of the next. The loop point is thus crossed twice.
    for (int i = 0; i < 6; ++i)
        streamed += Next(slot);
    // The end (32 KiB after the stream start) falls inside the first fill.
    EXPECT_EQ(TFirstDifference(streamed, TLooped(m_bgm, 262144, 6 * FILL)), "");
    EXPECT_EQ(m_stream.IsFinished(slot), 0);
}

TEST_F(SOggStreamTest, AStreamEndingOnAFillBoundaryLoopsOrEndsWithTheNextFill)
{
    ASSERT_EQ(m_stream.Init(16), 1);
    // From byte 262144 exactly one fill of 65536 is left in this file, so the first fill is full
    // without the end having been met. The second fill then either starts over or is pure silence
    // and marks the stream finished.
    struct Case
    {
        int32_t loop;
        std::string second;
        int32_t finished;
    };
    const Case cases[] = {
        {1, m_even.substr(0, FILL), 0},
        {0, std::string(FILL, '\0'), 1},
    };
    for (const Case& c : cases)
    {
        const int32_t slot = Open("music/even.ogg", c.loop);
        EXPECT_EQ(TFirstDifference(Next(slot), m_even.substr(262144, FILL)), "") << c.loop;
        EXPECT_EQ(m_stream.IsFinished(slot), 0) << "the end is not known yet";
        EXPECT_EQ(TFirstDifference(Next(slot), c.second), "") << c.loop;
        EXPECT_EQ(m_stream.IsFinished(slot), c.finished) << c.loop;
        m_stream.CloseSlot(slot);
    }
}

TEST_F(SOggStreamTest, ALoopPauseIsSilenceUntilItsTimeHasPassed)
{
    ASSERT_EQ(m_stream.Init(16), 1);
    // The clock stands at 5000 when the end is reached, so the pause still holds at 8000 and is
    // over at 8001.
    const int32_t slot = Open("music/bgm.ogg", 1, 3000);
    const std::string tail = m_bgm.substr(262144) + std::string(32768, '\0');
    EXPECT_EQ(TFirstDifference(Next(slot), tail), "");
    const std::string silence(FILL, '\0');
    EXPECT_EQ(TFirstDifference(Next(slot), silence), "");
    STimeAdvanceTestMilliSecondes(3000);
    EXPECT_EQ(TFirstDifference(Next(slot), silence), "") << "3000 ms is still the pause";
    STimeAdvanceTestMilliSecondes(1);
    // The music resumes at the start of a fill, from its first byte.
    EXPECT_EQ(TFirstDifference(Next(slot), m_bgm.substr(0, FILL)), "");
    EXPECT_EQ(TFirstDifference(Next(slot), m_bgm.substr(FILL, FILL)), "");
    EXPECT_EQ(m_stream.IsFinished(slot), 0);
}

TEST_F(SOggStreamTest, AStreamThatDoesNotLoopEndsWithSilenceAndLaterRequestsStayPending)
{
    ASSERT_EQ(m_stream.Init(16), 1);
    const int32_t slot = Open("music/bgm.ogg", 0);
    // Opened second so that it gets the higher slot, which WaitForTwoPasses depends on.
    const int32_t helper = Open("music/even.ogg", 1);
    ASSERT_EQ(helper, slot + 1);
    EXPECT_EQ(TFirstDifference(Next(slot), m_bgm.substr(262144) + std::string(32768, '\0')), "");
    EXPECT_EQ(m_stream.IsFinished(slot), 1);
    // The request is accepted although the stream has ended, but it is not served.
    // WaitForTwoPasses has a buffer of its own, as this one stays pending.
    EXPECT_EQ(m_stream.SubmitBuffer(slot, m_buffer.data(), FILL), 1);
    WaitForTwoPasses(helper);
    EXPECT_EQ(m_stream.IsFilled(slot), 0);
    EXPECT_EQ(m_stream.SubmitBuffer(slot, m_buffer.data(), FILL), 0) << "still pending";
    EXPECT_EQ(m_stream.IsSlotInUse(slot), 1) << "an ended stream keeps its slot until closed";
    m_stream.CloseSlot(slot);
    EXPECT_EQ(m_stream.IsSlotInUse(slot), 0);
    // After the close the abandoned request no longer reads as pending: the slot reports filled
    // and finished.
    EXPECT_EQ(m_stream.IsFilled(slot), 1);
    EXPECT_EQ(m_stream.IsFinished(slot), 1);
}

TEST_F(SOggStreamTest, EveryFillStartsOnTheSampleWherePreviousEndedAtAnyRate)
{
    ASSERT_EQ(m_stream.Init(16), 1);
    // At 44100 Hz the time of a fill's end, read back as seconds, lies below
    // its sample for the fifteenth fill first.
    TWriteFileBytes("music/cd.ogg", TEncodeOgg(TTone(44100 * 6, 2, 44100), 2, 44100));
    const std::string reference = TReferencePCM("music/cd.ogg");
    const int32_t slot = m_stream.OpenStream(File("music/cd.ogg"), nullptr, FILL, 0, 0, 0, 0.0);
    std::string streamed;
    // The sixteenth fill begins where the fifteenth ended, so a position rounded down by one
    // sample would repeat a sample there and shift the rest.
    for (int i = 0; i < 16; ++i)
        streamed += Next(slot);
    EXPECT_EQ(TFirstDifference(streamed, reference.substr(0, 16 * FILL)), "");
}

TEST_F(SOggStreamTest, AnImmediateOpenFillsOnTheCallingThread)
{
    ASSERT_EQ(m_stream.Init(16), 1);
    std::vector<uint8_t> first(FILL, 0xAB);
    const int32_t slot =
        m_stream.OpenStream(File("music/bgm.ogg"), first.data(), FILL, 0, 1, 0, STREAM_START);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(m_stream.IsFilled(slot), 1);
    EXPECT_EQ(TFirstDifference(std::string(first.begin(), first.end()), m_bgm.substr(0, FILL)), "")
        << "an immediate open starts at the beginning";
    EXPECT_EQ(TFirstDifference(Next(slot), m_bgm.substr(FILL, FILL)), "");

    for (const char* path : {"music/missing.ogg", "music/bad.ogg"})
    {
        // An immediate open reads the file during the call, so it can report failure at once. Slot
        // 0 is still held by the first stream; slot 1 is the one a failed open could have left
        // taken.
        EXPECT_EQ(m_stream.OpenStream(File(path), first.data(), FILL, 0, 1, 0, 0.0), -1) << path;
        EXPECT_EQ(m_stream.IsSlotInUse(1), 0) << path;
    }
}

TEST_F(SOggStreamTest, SlotsAndRequestsAreRefusedWhereTheyCannotBeServed)
{
    EXPECT_EQ(Open("music/bgm.ogg", 1), -1) << "before Init";
    // A slot that does not exist reads as not filled but finished, before Init as well as for the
    // out-of-range numbers below.
    EXPECT_EQ(m_stream.IsFilled(0), 0);
    EXPECT_EQ(m_stream.IsFinished(0), 1);
    ASSERT_EQ(m_stream.Init(16), 1);
    // A second Init reports success but changes nothing: 16 slots remain, not 4.
    EXPECT_EQ(m_stream.Init(4), 1) << "started once";
    EXPECT_EQ(m_stream.GetSlotCount(), 16u);
    // m_buffer is still empty here, so the refusal must come before anything is written.
    EXPECT_EQ(m_stream.SubmitBuffer(3, m_buffer.data(), FILL), 0) << "not in use";
    EXPECT_EQ(m_stream.OpenStream(nullptr, nullptr, FILL, 1, 0, 0, 0.0), -1);
    for (int32_t i = 0; i < 16; ++i)
        ASSERT_EQ(Open("music/bgm.ogg", 1), i);
    EXPECT_EQ(Open("music/bgm.ogg", 1), -1) << "every slot taken";
    EXPECT_EQ(m_stream.IsFilled(16), 0);
    EXPECT_EQ(m_stream.IsFinished(-1), 1);
    m_stream.CloseSlot(7);
    // With all others taken, the slot just closed is the one given out again.
    EXPECT_EQ(Open("music/bgm.ogg", 1), 7);
}

TEST_F(SOggStreamTest, AFileThatIsNoStreamEndsAndAMissingOneIsSilenceUntilItComes)
{
    ASSERT_EQ(m_stream.Init(16), 1);
    const int32_t bad = Open("music/bad.ogg", 1);
    // The open itself succeeded because the file is read at the first fill. Looping does not help
    // a file that cannot be decoded: it gives silence and is finished.
    EXPECT_EQ(TFirstDifference(Next(bad), std::string(FILL, '\0')), "");
    EXPECT_EQ(m_stream.IsFinished(bad), 1);
    EXPECT_EQ(m_stream.IsSlotInUse(bad), 1) << "given back by its close";

    const int32_t late = Open("music/late.ogg", 1);
    EXPECT_EQ(TFirstDifference(Next(late), std::string(FILL, '\0')), "");
    EXPECT_EQ(m_stream.IsFinished(late), 0);
    TWriteFileBytes("music/late.ogg", TMusicOgg(2.25));
    // The file is tried again at the next fill, and it begins at the 2.0 s stream start, not at
    // the beginning: 32 KiB of tail, then the loop.
    EXPECT_EQ(TFirstDifference(Next(late), m_bgm.substr(262144) + m_bgm.substr(0, 32768)), "");
}

TEST_F(SOggStreamTest, ClosingASlotWaitsForTheFillInProgress)
{
    // Installed before Init, so the hook is in place before the decoder thread exists.
    m_stream.SetFillHook(&TFillLatch::Hook, &m_latch);
    ASSERT_EQ(m_stream.Init(16), 1);
    const int32_t slot = Open("music/bgm.ogg", 1);
    // On the heap so that it can really be freed after the close, while the test goes on.
    auto buffer = std::make_unique<std::vector<uint8_t>>(FILL);
    // Armed before the request, or the fill could run past the hook unheld.
    m_latch.Arm(slot);
    ASSERT_EQ(m_stream.SubmitBuffer(slot, buffer->data(), FILL), 1);
    ASSERT_TRUE(m_latch.WaitEntered());

    std::atomic<bool> closing{false};
    // CloseSlot blocks this thread while the fill is held, so another one has to let it go. It
    // waits for the flag, which keeps the release from coming before the close is about to start.
    std::thread releaser(
        [this, &closing]()
        {
            TWaitFor([&closing]() { return closing.load(); });
            m_latch.Release();
        });
    closing.store(true);
    m_stream.CloseSlot(slot);
    EXPECT_TRUE(m_latch.WasReleased()) << "the close returned while the fill was held";
    // A fill that outlived the close would write into freed memory.
    buffer.reset();
    releaser.join();
    EXPECT_EQ(m_stream.IsSlotInUse(slot), 0);
    EXPECT_EQ(Open("music/bgm.ogg", 1), slot);
}

TEST_F(SOggStreamTest, StopEndsTheThreadWithStreamsOpenAndInitStartsAgain)
{
    ASSERT_EQ(m_stream.Init(16), 1);
    const int32_t playing = Open("music/bgm.ogg", 1);
    EXPECT_FALSE(Next(playing).empty());
    std::vector<uint8_t> pending(FILL);
    Open("music/even.ogg", 0);
    // This may be waiting or being filled when Stop is called; the buffer lives until the test
    // ends, beyond the stop.
    m_stream.SubmitBuffer(1, pending.data(), FILL);
    m_stream.Stop();
    EXPECT_EQ(m_stream.IsStarted(), 0);
    EXPECT_EQ(m_stream.GetSlotCount(), 0u);
    EXPECT_EQ(Open("music/bgm.ogg", 1), -1);

    // A different count shows that the slots are built anew, and slot 0 is free although its
    // stream was open at the stop.
    ASSERT_EQ(m_stream.Init(2), 1);
    const int32_t again = Open("music/bgm.ogg", 0);
    ASSERT_EQ(again, 0);
    EXPECT_EQ(TFirstDifference(Next(again), m_bgm.substr(262144) + std::string(32768, '\0')), "");
}
} // namespace
