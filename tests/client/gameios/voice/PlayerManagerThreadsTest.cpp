/*
 * Drives the shared player through whole playbacks and checks the bytes, end reports, log lines
 * and audio session events that come out. A reader decodes the file in the background while the
 * sound goes to a test queue, so the test sets the pace by completing buffers and can stop at a
 * chosen point. Reports and log lines may come from other threads, which is why tests wait for
 * them before they compare counts. Odd or damaged files are built page by page, with header
 * packets taken from a real recording.
 */
#include "client/gameios/voice/PlayerManager.h"

#include <gtest/gtest.h>

#include "client/gameios/voice/Decapsulator.h"
#include "platform/voice/SPlatformAudioSessionRecorder.h"
#include "platform/voice/SPlatformProximitySensor.h"
#include "platform/voice/SPlatformTestOutputFactory.h"
#include "platform/voice/SPlatformTestOutputQueue.h"
#include "tests/client/gameios/voice/TPlaybackFixture.h"

using TVoiceFiles::MakePage;

namespace
{
using Session = SPlatformAudioSessionRecorder;

// Playback through test queues, which play only when the test completes their buffers.
class PlayerManagerThreadsTest : public TPlaybackFixture
{
protected:
    void SetUp() override
    {
        // Made before the events are cleared, so that session events from making the manager
        // cannot show up in a test.
        PlayerManager::sharedManager();
        SPlatformSetAudioOutputFactory(&m_factory);
        Session::Shared().ClearEvents();
    }
    void TearDown() override
    {
        // The base tears down while the factory is still installed. The pointer must then be taken
        // back, because m_factory dies with the test; the proximity state is shared by the
        // process.
        TPlaybackFixture::TearDown();
        SPlatformSetAudioOutputFactory(nullptr);
        SPlatformProximitySensor::Shared().SetProximityState(false);
    }

    SPlatformTestOutputQueue* StartPlaying(const std::string& path)
    {
        // Queues are numbered from 0 in the order they are made, so the count before the call is
        // the index of the new one. Callers check the result for null.
        const uint32_t before = m_factory.GetQueueCount();
        PlayerManager::sharedManager()->playAudioWithFileName(path, &m_stops);
        EXPECT_EQ(m_factory.GetQueueCount(), before + 1);
        return m_factory.GetQueue(before);
    }

    // Plays the file to its end: waits until the reader has decoded everything, then lets the
    // queue play buffer after buffer until the end is reported; returns the bytes played.
    std::string PlayToEnd(const std::string& path)
    {
        // The reader's last line names the file's size; an earlier playback's is another.
        const std::string decoded =
            "decode ogg to pcm: " + std::to_string(TVoiceFiles::ReadFile(path).size()) + " -> ";
        // The same line may already be in the log from an earlier playback of a file of this size,
        // so the wait is for one more than now.
        const size_t decodedBefore = m_log.Count(decoded);
        SPlatformTestOutputQueue* queue = StartPlaying(path);
        if (queue == nullptr)
            return std::string();
        EXPECT_TRUE(m_log.WaitFor(decoded, decodedBefore + 1));
        // Works once per test, since m_stops keeps its count and a second call would skip the
        // loop. The bound ends the loop even if the player goes on queueing without a report.
        for (int i = 0; i < 100000 && m_stops.Count() == 0; ++i)
        {
            if (!queue->CompleteNextBuffer())
                break;
        }
        EXPECT_TRUE(m_stops.WaitFor(1));
        EXPECT_EQ(queue->GetQueuedCount(), 0u);
        // The sound is cut into buffers of 1,000 bytes and just the last may be shorter: 230
        // frames are 73,600 bytes, so 73 full buffers and one of 600.
        const std::vector<uint32_t> sizes = queue->GetEnqueuedSizes();
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            EXPECT_LE(sizes[i], 1000u);
            if (i + 1 < sizes.size())
            {
                EXPECT_EQ(sizes[i], 1000u) << i;
            }
        }
        return queue->GetEnqueuedBytes();
    }

    SPlatformTestOutputFactory m_factory;
    TStopCounter m_stops;
};

std::string Packet(size_t size, char fill)
{
    return std::string(size, fill);
}
} // namespace

TEST_F(PlayerManagerThreadsTest, PlaysEveryDecodedByteInOrderAndReportsTheEndOnce)
{
    const std::string path = WriteVoiceFile("voice.spx", 230);
    const std::string file = TVoiceFiles::ReadFile(path);
    // Header, comment, 205 packets and 25 packets: the sound must span two audio pages for the
    // byte order to be a real check.
    ASSERT_EQ(TVoiceFiles::ParsePages(file).size(), 4u);
    const std::string played = PlayToEnd(path);
    EXPECT_EQ(played.size(), 230u * 320u);
    EXPECT_EQ(played, TVoiceFiles::ReferenceDecodeFile(file));
    EXPECT_EQ(m_stops.Count(), 1);
    EXPECT_EQ(m_log.Count("decode ogg to pcm: "), 1u);
    EXPECT_EQ(m_log.Count("audio queue play over"), 1u);
    EXPECT_EQ(m_log.Count("byteSizeToRead = 4096, oggByteSize = " + std::to_string(file.size()) +
                          ", readedBytes = 0\n"),
              1u);
}

TEST_F(PlayerManagerThreadsTest, FilesPagedOtherwiseDecodeToTheSamplesOfTheirPackets)
{
    // Flushed every three packets, another serial, the end flag on the last page.
    const std::vector<std::string> packets = TVoiceFiles::ReferenceEncode(TVoiceFiles::MakePcm(20));
    const std::string header =
        TVoiceFiles::ParsePages(TVoiceFiles::ReadFile(WriteVoiceFile("model.spx", 1)))[0]
            .packets[0];
    std::string file = MakePage(4242, 0, 0, 2, {header}) +
                       MakePage(4242, 1, 0, 0, {std::string("\x05\0\0\0vendor\0\0\0\0", 13)});
    uint32_t sequence = 2;
    // Twenty packets give six pages of three and one of two; the granules run 480, 960 and so on
    // to 2,880 and end at 3,200. Flag 4 marks the last page, as 2 marks the first.
    for (size_t at = 0; at < packets.size(); at += 3)
    {
        const size_t end = std::min(packets.size(), at + 3);
        file += MakePage(4242, sequence++, static_cast<int64_t>(160 * end),
                         end == packets.size() ? 4 : 0,
                         std::vector<std::string>(packets.begin() + static_cast<long>(at),
                                                  packets.begin() + static_cast<long>(end)));
    }
    const std::string path = m_dir / "paged.spx";
    TVoiceFiles::WriteFile(path, file);
    const std::string played = PlayToEnd(path);
    EXPECT_EQ(played.size(), 20u * 320u);
    EXPECT_EQ(played, TVoiceFiles::ReferenceDecodeFile(file));
}

TEST_F(PlayerManagerThreadsTest, PagesBeforeTheHeaderAreSkipped)
{
    const std::string model = TVoiceFiles::ReadFile(WriteVoiceFile("model.spx", 12));
    // The leading page is well formed but its packet is no Speex header. The seven loose bytes
    // after it make the reader search for the next page start, hence the one sync line in the log.
    const std::string file = MakePage(99, 0, 0, 2, {Packet(40, 'j')}) + "garbage" + model;
    const std::string path = m_dir / "junk.spx";
    TVoiceFiles::WriteFile(path, file);
    const std::string played = PlayToEnd(path);
    EXPECT_EQ(played.size(), 12u * 320u);
    EXPECT_EQ(played, TVoiceFiles::ReferenceDecodeFile(model));
    EXPECT_EQ(m_log.Count("error:stream has not yet captured sync"), 1u);
}

TEST_F(PlayerManagerThreadsTest, APageTheStreamRefusesEndsTheReadingAndWhatCameBeforePlays)
{
    const std::vector<std::string> packets = TVoiceFiles::ReferenceEncode(TVoiceFiles::MakePcm(10));
    const std::vector<TVoiceFiles::TPage> model =
        TVoiceFiles::ParsePages(TVoiceFiles::ReadFile(WriteVoiceFile("model.spx", 1)));
    const std::vector<std::string> first(packets.begin(), packets.begin() + 5);
    const std::vector<std::string> second(packets.begin() + 5, packets.end());
    // The last page has serial 8 while the stream was opened with 7, so the stream refuses it. The
    // five packets before it still play: 5 x 320 = 1,600 bytes.
    const std::string file = MakePage(7, 0, 0, 2, model[0].packets) +
                             MakePage(7, 1, 0, 0, model[1].packets) +
                             MakePage(7, 2, 800, 0, first) + MakePage(8, 3, 1600, 4, second);
    const std::string path = m_dir / "refused.spx";
    TVoiceFiles::WriteFile(path, file);
    const std::string played = PlayToEnd(path);
    EXPECT_EQ(played, TVoiceFiles::ReferenceDecodeGroup(first));
    EXPECT_EQ(m_log.Count("error:ogg_stream_pagein failure"), 1u);
}

TEST_F(PlayerManagerThreadsTest, PacketsLongerThanTwoHundredBytesAreSkippedAndLoggedOnce)
{
    std::vector<std::string> packets = TVoiceFiles::ReferenceEncode(TVoiceFiles::MakePcm(8));
    const std::vector<TVoiceFiles::TPage> model =
        TVoiceFiles::ParsePages(TVoiceFiles::ReadFile(WriteVoiceFile("model.spx", 1)));
    std::vector<std::string> withBig = packets;
    // The second insert counts the first, so the order is two packets, the 300-byte one, two
    // packets, the 201-byte one, then the last four. 201 is the smallest size over the limit.
    withBig.insert(withBig.begin() + 2, Packet(300, 'x'));
    withBig.insert(withBig.begin() + 5, Packet(201, 'y'));
    const std::string file = MakePage(7, 0, 0, 2, model[0].packets) +
                             MakePage(7, 1, 0, 0, model[1].packets) +
                             MakePage(7, 2, 1280, 4, withBig);
    const std::string path = m_dir / "big.spx";
    TVoiceFiles::WriteFile(path, file);
    const std::string played = PlayToEnd(path);
    EXPECT_EQ(played, TVoiceFiles::ReferenceDecodeGroup(packets));
    EXPECT_EQ(m_log.Count("packet of 300 bytes is not decoded: "), 1u);
    EXPECT_EQ(m_log.Count("packet of 201 bytes"), 0u);
}

TEST_F(PlayerManagerThreadsTest, AMissingFileReportsTheEndAtOnce)
{
    const std::string path = m_dir / "nowhere.spx";
    // A queue is made even for a missing file; it gets no data, and the delegate still hears of
    // the end.
    SPlatformTestOutputQueue* queue = StartPlaying(path);
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(m_stops.WaitFor(1));
    EXPECT_EQ(m_log.Count("要播放的文件不存在:" + path + "\n"), 1u);
    EXPECT_TRUE(queue->GetEnqueuedBytes().empty());
    EXPECT_EQ(m_stops.Count(), 1);
}

TEST_F(PlayerManagerThreadsTest, AnEmptyFileLogsOnePlainLineAndEnds)
{
    const std::string path = m_dir / "empty.spx";
    TVoiceFiles::WriteFile(path, "");
    // PlayToEnd waits for the reader's last line, so an empty file has to log one too, with size
    // 0.
    EXPECT_TRUE(PlayToEnd(path).empty());
    EXPECT_EQ(m_log.Count("voice file is empty: " + path + "\n"), 1u);
    EXPECT_EQ(m_log.Count("error:"), 0u);
    EXPECT_EQ(m_stops.Count(), 1);
}

// Three frames are 960 bytes, less than one buffer of 1,000, and nothing is queued. A short rest
// does play when full buffers came before it, as in the longer files.
TEST_F(PlayerManagerThreadsTest, ThreeFramesStaySilentAndStillEnd)
{
    SPlatformTestOutputQueue* queue = StartPlaying(WriteVoiceFile("three.spx", 3));
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(m_stops.WaitFor(1));
    EXPECT_TRUE(m_log.WaitFor("decode ogg to pcm: "));
    EXPECT_TRUE(queue->GetEnqueuedBytes().empty());
    EXPECT_TRUE(queue->IsDisposed());
    EXPECT_EQ(m_stops.Count(), 1);
}

TEST_F(PlayerManagerThreadsTest, StopInTheMiddleStopsTheQueueAtOnceAndReportsOnce)
{
    SPlatformTestOutputQueue* queue = StartPlaying(WriteVoiceFile("long.spx", 100));
    ASSERT_NE(queue, nullptr);
    // Four waiting buffers show that playback is under way; completing one puts the stop in the
    // middle, well before the 32,000 bytes are through.
    ASSERT_TRUE(queue->WaitForQueued(4, 30000));
    ASSERT_EQ(queue->CompleteNextBuffer(), 1);
    PlayerManager::sharedManager()->stopPlaying();
    EXPECT_EQ(queue->GetStopCount(), 1u);
    EXPECT_TRUE(queue->IsDisposed());
    EXPECT_EQ(queue->GetQueuedCount(), 0u);
    // The reader's task and the queue are joined: nothing else reports.
    EXPECT_EQ(m_stops.Count(), 1);
    EXPECT_LT(queue->GetEnqueuedBytes().size(), 100u * 320u);
    EXPECT_EQ(Session::Shared().GetCategory(), Session::CATEGORY_AMBIENT);
    EXPECT_FALSE(SPlatformProximitySensor::Shared().IsMonitoringEnabled());
}

TEST_F(PlayerManagerThreadsTest, AQueueThatCannotStartOrBeMadeEndsAtOnce)
{
    const std::string path = WriteVoiceFile("voice.spx", 10);
    m_factory.SetStartResult(-7);
    // A queue is made here although its start fails, so StartPlaying's count holds. The second
    // playback gets no queue and therefore calls the manager directly.
    StartPlaying(path);
    ASSERT_TRUE(m_stops.WaitFor(1));
    EXPECT_EQ(m_log.Count("AudioQueueStart result = -7"), 1u);

    m_factory.SetNewOutputResult(PLATFORM_AUDIO_ERR_DEVICE);
    PlayerManager::sharedManager()->playAudioWithFileName(path, &m_stops);
    // One report for stopping the first playback, one for the second that could not start.
    ASSERT_TRUE(m_stops.WaitFor(3));
    EXPECT_TRUE(m_log.WaitFor("decode ogg to pcm: ", 2));
    EXPECT_EQ(m_stops.Count(), 3);
}

TEST_F(PlayerManagerThreadsTest, ANewFileStopsThePlayingOneWhichReportsToItsOwnDelegate)
{
    TStopCounter first;
    PlayerManager* manager = PlayerManager::sharedManager();
    manager->playAudioWithFileName(WriteVoiceFile("a.spx", 50), &first);
    // Waits until the first file is really playing; its queue is the newest one.
    ASSERT_TRUE(m_factory.GetQueue(m_factory.GetQueueCount() - 1)->WaitForQueued(4, 30000));
    const std::string played = PlayToEnd(WriteVoiceFile("b.spx", 20));
    EXPECT_EQ(played.size(), 20u * 320u);
    EXPECT_EQ(first.Count(), 1);
    EXPECT_EQ(m_stops.Count(), 1);
    // Nothing is played twice; an empty path changes nothing.
    manager->playAudioWithFileName("", &first);
    EXPECT_EQ(first.Count(), 1);
}

TEST_F(PlayerManagerThreadsTest, SessionFollowsPlaybackAndTheProximitySensor)
{
    SPlatformProximitySensor& sensor = SPlatformProximitySensor::Shared();
    SPlatformTestOutputQueue* queue = StartPlaying(WriteVoiceFile("voice.spx", 40));
    ASSERT_NE(queue, nullptr);
    Session& session = Session::Shared();
    EXPECT_EQ(session.GetCategory(), Session::CATEGORY_PLAYBACK);
    EXPECT_TRUE(session.IsSpeakerOverridden());
    EXPECT_TRUE(session.IsActive());
    EXPECT_TRUE(sensor.IsMonitoringEnabled());
    EXPECT_EQ(m_log.Count("开启距离监听"), 1u);

    // During playback the session follows the sensor: near means play and record, far means
    // playback again. The change is done when the call returns, so no wait is needed.
    sensor.SetProximityState(true);
    EXPECT_EQ(session.GetCategory(), Session::CATEGORY_PLAY_AND_RECORD);
    EXPECT_EQ(m_log.Count("Device is close to user"), 1u);
    sensor.SetProximityState(false);
    EXPECT_EQ(session.GetCategory(), Session::CATEGORY_PLAYBACK);
    EXPECT_EQ(m_log.Count("Device is not close to user"), 1u);

    EXPECT_TRUE(m_log.WaitFor("decode ogg to pcm: "));
    // Cleared once the reader is done, so the list compared below holds just what the end of
    // playback causes.
    session.ClearEvents();
    const size_t monitoringEnds = m_log.Count("关闭距离监听");
    while (m_stops.Count() == 0 && queue->CompleteNextBuffer())
    {
    }
    ASSERT_TRUE(m_stops.WaitFor(1));
    // Order counts: the session passes through two other categories and is made active before it
    // rests at ambient.
    const std::vector<Session::SEvent> expected = {
        {Session::EVENT_CATEGORY, Session::CATEGORY_PLAY_AND_RECORD},
        {Session::EVENT_CATEGORY, Session::CATEGORY_PLAYBACK},
        {Session::EVENT_ACTIVE, 1},
        {Session::EVENT_CATEGORY, Session::CATEGORY_AMBIENT},
    };
    EXPECT_EQ(session.GetEvents(), expected);
    EXPECT_FALSE(sensor.IsMonitoringEnabled());
    EXPECT_EQ(m_log.Count("关闭距离监听"), monitoringEnds + 1);

    // Monitoring is off: the sensor no longer moves the sound.
    sensor.SetProximityState(true);
    EXPECT_EQ(session.GetCategory(), Session::CATEGORY_AMBIENT);
}

TEST_F(PlayerManagerThreadsTest, DecodingStopsAtTwoMinutesOfSound)
{
    // 6,120 one-byte packets would decode to 1,958,400 bytes; 6,000 of them are played.
    const std::vector<TVoiceFiles::TPage> model =
        TVoiceFiles::ParsePages(TVoiceFiles::ReadFile(WriteVoiceFile("model.spx", 1)));
    std::string file =
        MakePage(7, 0, 0, 2, model[0].packets) + MakePage(7, 1, 0, 0, model[1].packets);
    // An Ogg page holds at most 255 packets of this size, one length byte each, and 24 pages give
    // 6,120. At 320 bytes a frame, 6,000 packets make the 1,920,000 bytes of the limit, 120
    // seconds at 16,000 bytes each.
    for (uint32_t page = 0; page < 24; ++page)
        file += MakePage(7, 2 + page, 160 * 255 * (page + 1), 0,
                         std::vector<std::string>(255, std::string(1, '\x11')));
    const std::string path = m_dir / "endless.spx";
    TVoiceFiles::WriteFile(path, file);
    const std::string played = PlayToEnd(path);
    EXPECT_EQ(played.size(), static_cast<size_t>(Decapsulator::MAX_DECODED_BYTES));
    EXPECT_EQ(m_log.Count("voice file decodes past 1920000 bytes, the rest is dropped: "), 1u);
}

TEST_F(PlayerManagerThreadsTest, AFileLargerThanTheLimitIsNotReadAndEndsAtOnce)
{
    const std::string path = m_dir / "huge.spx";
    // A playable recording comes first and the padding alone reaches the limit. Silence then shows
    // that the file was refused for its size and not for its content.
    TVoiceFiles::WriteFile(path, TVoiceFiles::ReadFile(WriteVoiceFile("model.spx", 10)) +
                                     std::string(Decapsulator::MAX_FILE_BYTES, '\0'));
    SPlatformTestOutputQueue* queue = StartPlaying(path);
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(m_stops.WaitFor(1));
    EXPECT_EQ(m_log.Count("voice file too large ("), 1u);
    EXPECT_TRUE(queue->GetEnqueuedBytes().empty());
}
