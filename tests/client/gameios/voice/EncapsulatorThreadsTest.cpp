/*
 * Feeds PCM to the Speex voice file writer, then reads the finished file back and splits it into
 * Ogg pages. The writer works on a task of its own, so a test gives it a counter as delegate and
 * waits for the end report before it opens the file. The calls have a fixed order: set the
 * delegate, prepare, input, then stop with false to finish or true to cancel. A cancelled
 * recording reports no end; there the destructor or the reset waits for the task.
 */
#include "client/gameios/voice/Encapsulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "client/gameios/voice/EncapsulatingDelegate.h"
#include "tests/client/gameios/voice/TVoiceFiles.h"
#include "tests/client/gameios/voice/TVoiceLogCapture.h"
#include "tests/engine/base/support/TTempDir.h"

using TVoiceFiles::TPage;

namespace
{
// Counts end reports that may arrive on another thread, hence the lock. The count is not reset, so
// one object serves one wait: after the first report WaitForEnd returns at once.
class TEndCounter final : public EncapsulatingDelegate
{
public:
    void encapsulatingOver() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_count;
        m_changed.notify_all();
    }
    bool WaitForEnd()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // The predicate covers a report that came before the wait began. After 30 seconds without
        // one the result is false.
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_count > 0; });
    }
    int Count()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_count;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_count = 0;
};

std::string Joined(const std::vector<std::string>& parts)
{
    std::string all;
    for (const std::string& part : parts)
        all += part;
    return all;
}

// Writes the PCM in pieces of `piece` bytes and waits for the end of the file.
std::vector<TPage> WriteFile(const std::string& path, const std::string& pcm, size_t piece,
                             TEndCounter& ends)
{
    Encapsulator writer(path);
    writer.setDelegate(&ends);
    writer.prepareForEncapsulating();
    // The last piece is cut to what is left. With 65,930 bytes (206 frames and ten bytes) and
    // pieces of 7, 9,418 full pieces leave a last one of 4.
    for (size_t at = 0; at < pcm.size(); at += piece)
        writer.inputPCMDataFromBuffer(pcm.data() + at,
                                      static_cast<uint32_t>(std::min(piece, pcm.size() - at)));
    writer.stopEncapsulating(false);
    EXPECT_TRUE(ends.WaitForEnd());
    return TVoiceFiles::ParsePages(TVoiceFiles::ReadFile(path));
}

void ExpectHeaderAndComment(const std::vector<TPage>& pages)
{
    // A failed ASSERT leaves just this helper, so callers that read audio pages check the page
    // count themselves.
    ASSERT_GE(pages.size(), 2u);
    const TPage& header = pages[0];
    EXPECT_TRUE(header.Bos());
    EXPECT_FALSE(header.Eos());
    EXPECT_EQ(header.granule, 0);
    EXPECT_EQ(header.sequence, 0u);
    EXPECT_LT(header.serial, 8888u);
    ASSERT_EQ(header.packets.size(), 1u);
    // The length is given because the text holds NUL bytes: 8 characters, then the 14 of the
    // version padded to 20, make 28. The 13 fields of 4 bytes add 52, which gives the 80 that the
    // second field states.
    std::string expected("Speex   speex-1.2beta3\0\0\0\0\0\0", 28);
    const int32_t fields[13] = {1, 80, 8000, 0, 4, 1, -1, 160, 1, 1, 0, 0, 0};
    for (int32_t field : fields)
    {
        // Lowest byte first: 8000 is 0x1F40 and becomes 40 1F 00 00. The cast to unsigned turns -1
        // into four bytes of FF.
        for (int i = 0; i < 4; ++i)
            expected += static_cast<char>(static_cast<uint32_t>(field) >> (8 * i));
    }
    EXPECT_EQ(header.packets[0], expected);

    const TPage& comment = pages[1];
    EXPECT_FALSE(comment.Bos());
    EXPECT_EQ(comment.granule, 0);
    EXPECT_EQ(comment.serial, header.serial);
    EXPECT_EQ(comment.sequence, 1u);
    ASSERT_EQ(comment.packets.size(), 1u);
    // 0x1B is 27, the length of the text that follows, its closing space included; with the 4
    // length bytes and 4 zero bytes that makes 35.
    EXPECT_EQ(comment.packets[0], std::string("\x1B\0\0\0Encoded with:test by qorvy \0\0\0\0", 35));
}
} // namespace

// One byte short of a 320-byte frame encodes to nothing, so no audio page follows the two header
// pages. The end must be reported all the same.
TEST(EncapsulatorThreadsTest, ShortRecordingGivesHeaderAndCommentPagesAndStillEnds)
{
    TTempDir dir;
    TVoiceLogCapture log;
    TEndCounter ends;
    const std::vector<TPage> pages =
        WriteFile(dir / "short.spx", TVoiceFiles::MakePcm(1).substr(0, 319), 319, ends);
    ASSERT_EQ(pages.size(), 2u);
    ExpectHeaderAndComment(pages);
    EXPECT_EQ(ends.Count(), 1);
    EXPECT_EQ(log.Count("size of version(speex-1.2beta3) chars array:20\n"), 1u);
    EXPECT_EQ(log.Count("ogg header writed\n"), 1u);
    EXPECT_EQ(log.Count("ogg comment writed\n"), 1u);
    EXPECT_EQ(log.Count("end of stream\n"), 1u);
    EXPECT_EQ(log.Count("encapsulatingOver by <EncapsulatingOperation: "), 1u);
}

TEST(EncapsulatorThreadsTest, AudioPagesCarryTheFramesTheirGranulesAndTheEndFlag)
{
    struct Case
    {
        size_t frames;
        size_t piece; // bytes handed over at a time
        std::vector<size_t> packetsPerPage;
    };
    // A page closes when its packets pass 4,096 bytes: 204 packets of 20 bytes are 4,080, 205 are
    // 4,100. So 206 frames split into 205 and 1, and 1,500 into seven pages of 205 and one of 65.
    const Case cases[] = {
        {1, 330, {1}},
        {161, 8000, {161}},
        {206, 7, {205, 1}},
        {1500, 8000, {205, 205, 205, 205, 205, 205, 205, 65}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frames);
        TTempDir dir;
        TEndCounter ends;
        // Ten bytes past the last whole frame are never encoded.
        const std::string pcm = TVoiceFiles::MakePcm(c.frames + 1).substr(0, c.frames * 320 + 10);
        const std::vector<TPage> pages = WriteFile(dir / "voice.spx", pcm, c.piece, ends);
        ExpectHeaderAndComment(pages);
        ASSERT_EQ(pages.size(), 2 + c.packetsPerPage.size());

        std::vector<std::string> packets;
        int64_t packetCount = 0;
        for (size_t p = 0; p < c.packetsPerPage.size(); ++p)
        {
            const TPage& page = pages[2 + p];
            EXPECT_EQ(page.packets.size(), c.packetsPerPage[p]);
            packetCount += static_cast<int64_t>(page.packets.size());
            // The granule counts samples up to the page's end, 160 per packet: 32,800 after 205
            // packets, 32,960 after 206.
            EXPECT_EQ(page.granule, 160 * packetCount);
            EXPECT_EQ(page.serial, pages[0].serial);
            EXPECT_EQ(page.sequence, 2 + p);
            EXPECT_EQ(page.Eos(), p + 1 == c.packetsPerPage.size());
            EXPECT_FALSE(page.Bos());
            for (const std::string& packet : page.packets)
            {
                EXPECT_EQ(packet.size(), 20u);
                packets.push_back(packet);
            }
        }
        EXPECT_EQ(pages.back().granule, static_cast<int64_t>(160 * c.frames));
        EXPECT_EQ(Joined(packets), Joined(TVoiceFiles::ReferenceEncode(pcm)));
        EXPECT_EQ(ends.Count(), 1);
    }
}

// 300 frames fill one page of 205 packets; the other 95 wait for a page that a cancel does not
// write.
TEST(EncapsulatorThreadsTest, CancelKeepsThePagesWrittenWithoutLastPageOrEndReport)
{
    TTempDir dir;
    TEndCounter ends;
    const std::string path = dir / "cancel.spx";
    {
        Encapsulator writer(path);
        writer.setDelegate(&ends);
        writer.prepareForEncapsulating();
        const std::string pcm = TVoiceFiles::MakePcm(300);
        writer.inputPCMDataFromBuffer(pcm.data(), static_cast<uint32_t>(pcm.size()));
        writer.stopEncapsulating(true);
        // A cancelled writer ignores further input.
        writer.inputPCMDataFromBuffer(pcm.data(), 320);
    } // joins the task
    const std::vector<TPage> pages = TVoiceFiles::ParsePages(TVoiceFiles::ReadFile(path));
    ExpectHeaderAndComment(pages);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[2].packets.size(), 205u);
    EXPECT_FALSE(pages[2].Eos());
    // Final, because the destructor has already joined the task and no late report can follow.
    EXPECT_EQ(ends.Count(), 0);
}

TEST(EncapsulatorThreadsTest, ResetCancelsTheRunningTaskAndStartsAFileOfItsOwn)
{
    TTempDir dir;
    TEndCounter ends;
    const std::string first = dir / "first.spx";
    const std::string second = dir / "second.spx";
    TVoiceFiles::WriteFile(second, "old bytes at the new path");
    Encapsulator writer(first);
    writer.setDelegate(&ends);
    writer.prepareForEncapsulating();
    const std::string pcm = TVoiceFiles::MakePcm(20);
    writer.inputPCMDataFromBuffer(pcm.data(), 3000); // 9 frames and a rest of 120 bytes
    // Still recording: the reset cancels the task and waits for it.
    writer.resetWithFileName(second);
    EXPECT_EQ(ends.Count(), 0);
    EXPECT_EQ(writer.getFileName(), second);
    EXPECT_FALSE(TVoiceFiles::ParsePages(TVoiceFiles::ReadFile(first)).back().Eos());

    writer.prepareForEncapsulating();
    writer.inputPCMDataFromBuffer(pcm.data(), static_cast<uint32_t>(pcm.size()));
    writer.stopEncapsulating(false);
    ASSERT_TRUE(ends.WaitForEnd());
    const std::vector<TPage> pages = TVoiceFiles::ParsePages(TVoiceFiles::ReadFile(second));
    ExpectHeaderAndComment(pages);
    // Had the 120 bytes survived, the first frame would mix them with 200 new ones and the later
    // frames would be shifted. The 20 frames fit one audio page, hence three pages.
    ASSERT_EQ(pages.size(), 3u);
    // The rest of the first recording did not leak into the second one.
    EXPECT_EQ(Joined(pages[2].packets), Joined(TVoiceFiles::ReferenceEncode(pcm)));
    EXPECT_TRUE(pages[2].Eos());
    EXPECT_EQ(ends.Count(), 1);
}

TEST(EncapsulatorThreadsTest, MakingAWriterDeletesAFileAlreadyAtItsPath)
{
    TTempDir dir;
    const std::string path = dir / "voice.spx";
    TVoiceFiles::WriteFile(path, "left over");
    TEndCounter ends;
    const std::vector<TPage> pages = WriteFile(path, TVoiceFiles::MakePcm(2), 640, ends);
    ExpectHeaderAndComment(pages);
    EXPECT_EQ(pages.size(), 3u);
}

TEST(EncapsulatorThreadsTest, InputBeforeTheFileStartsIsIgnored)
{
    TTempDir dir;
    TEndCounter ends;
    const std::string path = dir / "voice.spx";
    Encapsulator writer(path);
    writer.setDelegate(&ends);
    const std::string pcm = TVoiceFiles::MakePcm(3);
    // Two frames come too early and are dropped rather than kept for later, so of three frames one
    // packet remains.
    writer.inputPCMDataFromBuffer(pcm.data(), 640);
    writer.prepareForEncapsulating();
    writer.inputPCMDataFromBuffer(pcm.data() + 640, 320);
    writer.stopEncapsulating(false);
    ASSERT_TRUE(ends.WaitForEnd());
    const std::vector<TPage> pages = TVoiceFiles::ParsePages(TVoiceFiles::ReadFile(path));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[2].packets.size(), 1u);
}
