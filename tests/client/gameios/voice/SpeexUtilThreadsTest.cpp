/*
 * Runs the voice service end to end: recording to a file, uploading it, fetching it by id and
 * playing it, with the audio devices, clock and server under the test's control. A recording
 * reports its start, then a finish with status 2 and its length, then a second finish for the
 * upload, 1 when it succeeded and 0 when it failed; status 3 means that no recording could be
 * made. Some reports come at once, while others need the loop to run or a wait for the writer or
 * the network. The recorder, audio session and input device are shared objects, so a test that
 * starts another recording first waits for the writer to be idle.
 */
#include "client/gameios/voice/SpeexUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/client/gameios/voice/TVoiceServiceFixture.h"

namespace
{
using Session = SPlatformAudioSessionRecorder;

class SpeexUtilThreadsTest : public TVoiceServiceFixture
{
protected:
    // Puts the list inside a call's parentheses. The preprocessor splits macro arguments at commas
    // within bare braces, so a list of several events could not be written directly in EXPECT_EQ.
    std::vector<std::string> Expected(std::initializer_list<std::string> events)
    {
        return std::vector<std::string>(events);
    }
};

TEST_F(SpeexUtilThreadsTest, RecordingIsWrittenReportedUploadedFetchedAndPlayed)
{
    // 7.1 s of capture (14 whole buffers delivered), the stop, then the 0.5 s tail.
    RecordAndStop("1", 14, 7100);
    const std::string id = ID;
    // 7.1 s plus the 0.5 s tail is 7.6 s, reported as "07": the seconds are cut down, not rounded.
    EXPECT_EQ(m_events.events, Expected({"onRecordStart:" + id, "onRecordFinish:2:07:" + id,
                                         "onRecordFinish:1:0:" + id}));
    EXPECT_EQ(m_service.voiceUniqueId(), id);
    EXPECT_EQ(m_service.filename(), PersistentPath(id));

    // The file holds what was captured: 160 samples for every whole 320 bytes.
    const std::string file = TVoiceFiles::ReadFile(PersistentPath(id));
    // A packet here is one 16-bit sample, hence the factor of 2.
    const int64_t received = RecorderManager::sharedManager()->queueState()->packetCount.load() * 2;
    EXPECT_EQ(received, 15 * BUFFER_BYTES);
    // The integer division drops a last piece shorter than 320 bytes, which the file does not
    // hold.
    EXPECT_EQ(static_cast<int64_t>(TVoiceFiles::ReferenceDecodeFile(file).size()),
              received / 320 * 320);

    // The form went to the server with the file under the id.
    EXPECT_EQ(m_server.Gets(), std::vector<std::string>{"POST /acceptVoice/index.php"});
    const std::string body = m_server.PostBody(1);
    EXPECT_EQ(FormFile(body), file);
    EXPECT_NE(body.find("name=\"name\"\r\n\r\n" + id + "\r\n"), std::string::npos);

    // The server keeps it; another storage type fetches it and plays it.
    TVoiceFiles::WriteFile(m_dir / id, FormFile(body));
    m_events.events.clear();
    // Type "1" stored the recording under the persistent path, while type "2" looks under the
    // temporary one. Nothing is there yet, so the file is fetched first and isPlaying stays false
    // until it has arrived.
    m_service.startPlay("2", id);
    EXPECT_FALSE(m_service.isPlaying());
    ASSERT_TRUE(WaitForEvents(1));
    EXPECT_EQ(m_events.events, Expected({"onPlayerStart:" + id}));
    EXPECT_EQ(TVoiceFiles::ReadFile(TemporaryPath(id)), file);
    EXPECT_TRUE(m_service.isPlaying());
    ASSERT_TRUE(PlayToEnd(0));
    EXPECT_EQ(m_events.events, Expected({"onPlayerStart:" + id, "onPlayerFinish:" + id}));
    EXPECT_FALSE(m_service.isPlaying());
    EXPECT_EQ(m_server.Gets()[1],
              "GET /acceptVoice/index.php?act=sendVoice&file=7_10234_1418371200");

    // The second play of that type uses the stored copy.
    m_events.events.clear();
    m_service.startPlay("2", id);
    // No wait is needed this time: with the file already stored, playback starts inside the call,
    // and the request count below stays at 2.
    EXPECT_EQ(m_events.events, Expected({"onPlayerStart:" + id}));
    ASSERT_TRUE(PlayToEnd(1));
    EXPECT_EQ(m_server.Gets().size(), 2u);
}

TEST_F(SpeexUtilThreadsTest, TemporaryRecordingAndAmbientSessionAfterIt)
{
    RecordAndStop("0", 2, 1000);
    EXPECT_TRUE(FileHelper::sharedInstance()->isExistPath(TemporaryPath(ID)));
    EXPECT_FALSE(FileHelper::sharedInstance()->isExistPath(PersistentPath(ID)));
    // Event 0 is the start. 1000 ms plus the 500 ms tail is 1.5 s, cut down to "01".
    EXPECT_EQ(m_events.events[1], std::string("onRecordFinish:2:01:") + ID);
    EXPECT_EQ(Session::Shared().GetCategory(), Session::CATEGORY_AMBIENT);
}

TEST_F(SpeexUtilThreadsTest, UploadRefusedByTheServerReportsStatusZero)
{
    m_server.SetSwitches("{\"/acceptVoice/index.php\": {\"status\": [500]}}");
    // RecordAndStop comes back after the upload has reported, so the last event is the upload's
    // result.
    RecordAndStop("1", 2, 1000);
    EXPECT_EQ(m_events.events.back(), std::string("onRecordFinish:0:0:") + ID);
}

TEST_F(SpeexUtilThreadsTest, EmptyServerUsesTheDefaultServerAndWithoutOneFails)
{
    m_service.init(GAME, USER, "");
    RecordAndStop("1", 1, 500);
    EXPECT_EQ(m_events.events.back(), std::string("onRecordFinish:0:0:") + ID);
    EXPECT_TRUE(m_server.Gets().empty());

    m_events.events.clear();
    m_service.setDefaultServer(Server());
    // The failed upload left the recording's file in place, so it can be sent again without a new
    // recording. The return value only says that the upload began; its result arrives as an event.
    EXPECT_TRUE(m_service.uploadRecord("1", ID));
    ASSERT_TRUE(WaitForEvents(1));
    EXPECT_EQ(m_events.events, Expected({std::string("onRecordFinish:1:0:") + ID}));
    EXPECT_EQ(m_server.Gets(), std::vector<std::string>{"POST /acceptVoice/index.php"});
}

TEST_F(SpeexUtilThreadsTest, RecordingLeftRunningEndsAtThirtySeconds)
{
    m_service.startRecord("1");
    ASSERT_EQ(Deliver(3), 3u);
    // One millisecond short of the limit. The reported 30 s follow the loop's clock, not the
    // amount of audio, since only three buffers were delivered.
    m_loop.Advance(29999);
    EXPECT_TRUE(m_service.isRecording());
    m_loop.Advance(1);
    EXPECT_FALSE(m_service.isRecording());
    EXPECT_EQ(m_log.Count("录音超时"), 1u);
    EXPECT_EQ(Deliver(1), 0u); // stopped at once: no tail
    ASSERT_TRUE(WaitForEvents(3));
    EXPECT_EQ(m_events.events[1], std::string("onRecordFinish:2:30:") + ID);
    EXPECT_EQ(m_events.events[2], std::string("onRecordFinish:1:0:") + ID);
}

TEST_F(SpeexUtilThreadsTest, SecondStartStopsAtOnceThenBothReports)
{
    m_service.startRecord("1");
    ASSERT_EQ(Deliver(4), 4u);
    m_loop.Advance(2300);
    // While a recording runs, a second start acts as a stop without a tail: the length stays at
    // 2.3 s, reported as "02", and the queue takes no further buffer.
    m_service.startRecord("1");
    EXPECT_FALSE(m_service.isRecording());
    EXPECT_EQ(Deliver(1), 0u);
    ASSERT_TRUE(WaitForEvents(3));
    EXPECT_EQ(m_events.events, Expected({std::string("onRecordStart:") + ID,
                                         std::string("onRecordFinish:2:02:") + ID,
                                         std::string("onRecordFinish:1:0:") + ID}));
}

TEST_F(SpeexUtilThreadsTest, InterruptionAndRouteChangesDuringARecording)
{
    m_service.startRecord("1");
    ASSERT_EQ(Deliver(2), 2u);
    // A change of category takes no device away, so the recording goes on; losing the device in
    // use, posted further down, ends it.
    Session::Shared().PostRouteChange(Session::ROUTE_CHANGE_CATEGORY_CHANGE);
    m_loop.Advance(1000);
    EXPECT_TRUE(m_service.isRecording());
    Session::Shared().PostRouteChange(Session::ROUTE_CHANGE_OLD_DEVICE_UNAVAILABLE);
    // The notice is handled on the main loop, so the recording stops only once the posted work has
    // run.
    m_loop.RunPosted();
    EXPECT_FALSE(m_service.isRecording());
    ASSERT_TRUE(WaitForEvents(3));
    EXPECT_EQ(m_events.events[1], std::string("onRecordFinish:2:01:") + ID);

    // An interruption stops without the tail; notices after the stop reach nothing.
    ASSERT_TRUE(WaitForWriterIdle());
    m_events.events.clear();
    // The id is built from game, user and clock seconds, so a new time gives the new id
    // 7_10234_1418371300. No loop time passes during this recording, hence the length "00".
    m_service.setWallClock([] { return 1418371300.0; });
    m_service.startRecord("1");
    ASSERT_EQ(Deliver(1), 1u);
    Session::Shared().PostInterruption(Session::INTERRUPTION_BEGAN);
    m_loop.RunPosted();
    EXPECT_FALSE(m_service.isRecording());
    EXPECT_EQ(Deliver(1), 0u);
    ASSERT_TRUE(WaitForEvents(3));
    EXPECT_EQ(m_events.events[1], "onRecordFinish:2:00:7_10234_1418371300");
    EXPECT_EQ(Session::Shared().GetCategory(), Session::CATEGORY_AMBIENT);
}

TEST_F(SpeexUtilThreadsTest, QueueThatCannotBeMadeReportsStatusThree)
{
    SPlatformAudioInputDevice::Shared().SetNewInputResult(PLATFORM_AUDIO_ERR_DEVICE);
    m_service.startRecord("1");
    EXPECT_FALSE(m_service.isRecording());
    // The start is reported before the queue is made, so its failure follows as a second event,
    // with status 3 and no length. Both arrive inside startRecord, without a wait.
    EXPECT_EQ(m_events.events, Expected({std::string("onRecordStart:") + ID,
                                         std::string("onRecordFinish:3:0:") + ID}));
    EXPECT_EQ(m_log.Count("-----程序错误，无法继续录音，请重启程序试试"), 1u);
    EXPECT_FALSE(RecorderManager::sharedManager()->isWriterBusy());

    // The next recording works, and the failed one never reports a finish.
    SPlatformAudioInputDevice::Shared().SetNewInputResult(PLATFORM_AUDIO_OK);
    m_events.events.clear();
    RecordAndStop("1", 1, 500);
    // 500 ms plus the tail make exactly 1 s; without the tail this would read "00".
    EXPECT_EQ(m_events.events, Expected({std::string("onRecordStart:") + ID,
                                         std::string("onRecordFinish:2:01:") + ID,
                                         std::string("onRecordFinish:1:0:") + ID}));
}

TEST_F(SpeexUtilThreadsTest, UploadDoesNotHoldTheNextRecording)
{
    // The server answers the uploads only once the test lets it; the held upload must not give up
    // while the second recording runs, however slow the machine.
    m_service.setUploadTimeout(600);
    const std::string release = m_dir / "release";
    // The server holds its answer until the release file exists, so the test decides when the
    // uploads can end.
    m_server.SetSwitches("{\"/acceptVoice/index.php\": {\"wait_for\": \"" + release + "\"}}");
    m_service.startRecord("1");
    ASSERT_EQ(Deliver(2), 2u);
    m_loop.Advance(1000);
    m_service.startRecord("1"); // stops at once
    ASSERT_TRUE(WaitForEvents(2));
    // The writer becomes idle although the first upload is still held; this is what lets the
    // second recording start.
    ASSERT_TRUE(WaitForWriterIdle());

    const std::string second = "7_10234_1418371205";
    m_service.setWallClock([] { return 1418371205.0; });
    m_service.startRecord("1");
    EXPECT_TRUE(m_service.isRecording());
    ASSERT_EQ(Deliver(1), 1u);
    m_service.startRecord("1");
    ASSERT_TRUE(WaitForEvents(4));
    // Exactly four events: neither upload may have reported before the release file is written.
    EXPECT_EQ(
        m_events.events,
        Expected({std::string("onRecordStart:") + ID, std::string("onRecordFinish:2:01:") + ID,
                  "onRecordStart:" + second, "onRecordFinish:2:00:" + second}));
    TVoiceFiles::WriteFile(release, "go");
    ASSERT_TRUE(WaitForEvents(6));
    std::vector<std::string> uploads(m_events.events.begin() + 4, m_events.events.end());
    // The two uploads may end in either order, so their reports are sorted before the comparison.
    std::sort(uploads.begin(), uploads.end());
    EXPECT_EQ(uploads,
              Expected({std::string("onRecordFinish:1:0:") + ID, "onRecordFinish:1:0:" + second}));
    ASSERT_TRUE(WaitForWriterIdle());
}

TEST_F(SpeexUtilThreadsTest, BusyInTheOtherDirection)
{
    RecordAndStop("1", 1, 500); // a voice file to play
    m_events.events.clear();
    m_service.startPlay("1", ID);
    EXPECT_TRUE(m_service.isPlaying());
    // Refused because a playback is running: no recording begins, and the upload below returns
    // false for the same reason.
    m_service.startRecord("1");
    EXPECT_FALSE(m_service.isRecording());
    EXPECT_FALSE(m_service.uploadRecord("1", ID));

    // A second play stops the first and reports with the new id; nothing new plays.
    const uint32_t queues = m_outputs.GetQueueCount();
    m_service.startPlay("1", "v2");
    EXPECT_FALSE(m_service.isPlaying());
    // The finish is posted to the loop and would be missing from the list without this. It carries
    // "v2" because the second startPlay had already replaced the current id.
    m_loop.RunPosted();
    EXPECT_EQ(m_events.events, Expected({std::string("onPlayerStart:") + ID, "onPlayerFinish:v2"}));
    EXPECT_EQ(m_outputs.GetQueueCount(), queues);

    // Playing while recording does nothing and keeps the recording's id.
    m_events.events.clear();
    m_service.setWallClock([] { return 1418371210.0; });
    m_service.startRecord("1");
    m_service.startPlay("1", "v2");
    EXPECT_EQ(m_service.voiceUniqueId(), "7_10234_1418371210");
    EXPECT_FALSE(m_service.isPlaying());
    EXPECT_FALSE(m_service.uploadRecord("1", ID));
    // Ends the recording begun above, so that its three events can be awaited before the test
    // finishes.
    m_service.startRecord("1");
    ASSERT_TRUE(WaitForEvents(3));
    EXPECT_EQ(m_events.events[0], "onRecordStart:7_10234_1418371210");
}

TEST_F(SpeexUtilThreadsTest, FetchThatFailsReportsTheEndAndStopPlayReportsToo)
{
    m_service.startPlay("2", "missing");
    ASSERT_TRUE(WaitForEvents(1));
    // A fetch that fails gives a finish with no start before it, so a caller waiting for the end
    // is still told.
    EXPECT_EQ(m_events.events, Expected({"onPlayerFinish:missing"}));
    EXPECT_FALSE(m_service.isPlaying());
    EXPECT_FALSE(FileHelper::sharedInstance()->isExistPath(TemporaryPath("missing")));

    // A peer that closes in the middle of the file: the same, and nothing is stored.
    TVoiceFiles::WriteFile(m_dir / "half", std::string(5000, 'x'));
    // The connection closes after 100 of the 5000 bytes; the part received must not be left under
    // the temporary path, where a later play would take it for the stored copy.
    m_server.SetSwitches(
        "{\"/acceptVoice/index.php?act=sendVoice&file=half\": {\"drop_after\": 100}}");
    m_events.events.clear();
    m_service.startPlay("2", "half");
    ASSERT_TRUE(WaitForEvents(1));
    EXPECT_EQ(m_events.events, Expected({"onPlayerFinish:half"}));
    EXPECT_FALSE(FileHelper::sharedInstance()->isExistPath(TemporaryPath("half")));

    // stopPlay with nothing playing still reports once a playback had a delegate.
    RecordAndStop("1", 1, 500);
    m_service.startPlay("1", ID);
    m_service.stopPlay();
    m_loop.RunPosted();
    // The first stop's report has been run and is cleared here, so the event checked below can
    // only come from the second stopPlay.
    m_events.events.clear();
    m_service.stopPlay();
    m_loop.RunPosted();
    EXPECT_EQ(m_events.events, Expected({std::string("onPlayerFinish:") + ID}));
}

TEST_F(SpeexUtilThreadsTest, ReUploadAndClearing)
{
    m_service.startPlay("1", "known"); // makes "known" the current id (its fetch fails)
    ASSERT_TRUE(WaitForEvents(1));
    m_events.events.clear();
    EXPECT_FALSE(m_service.uploadRecord("1", "absent"));
    // The failure is reported under the current id, not the id asked for: an upload that finds no
    // file leaves "known" in place.
    EXPECT_EQ(m_events.events, Expected({"onRecordFinish:0:0:known"}));

    FileHelper* files = FileHelper::sharedInstance();
    TVoiceFiles::WriteFile(files->defaultFileName("v9"), "voice");
    TVoiceFiles::WriteFile(files->defaultTempFileName("v9"), "voice");
    TVoiceFiles::WriteFile(files->defaultTempFileName("v8"), "voice");
    m_events.events.clear();
    EXPECT_TRUE(m_service.uploadRecord("2", "v9"));
    ASSERT_TRUE(WaitForEvents(1));
    // This upload did begin, so "v9" has become the current id and is the one reported.
    EXPECT_EQ(m_events.events, Expected({"onRecordFinish:1:0:v9"}));
    EXPECT_EQ(FormFile(m_server.PostBody(1)), "voice");

    // Both copies of "v9" go although just one type is named, while another id's file stays.
    m_service.clearRecord("v9", "1");
    EXPECT_FALSE(files->isExistPath(PersistentPath("v9")));
    EXPECT_FALSE(files->isExistPath(TemporaryPath("v9")));
    EXPECT_TRUE(files->isExistPath(TemporaryPath("v8")));
    // Removes the two voice directories themselves but not the Documents directory above them.
    m_service.clearAll();
    EXPECT_FALSE(files->isExistPath(m_dir / "tmp/voice"));
    EXPECT_FALSE(files->isExistPath(m_dir / "Documents/voice"));
    EXPECT_TRUE(files->isExistPath(m_dir / "Documents"));
}

TEST_F(SpeexUtilThreadsTest, RefusedIdsTouchNothing)
{
    // Gives the service a current id, so the loop can check that a refused id does not replace it.
    m_service.startPlay("1", "known");
    ASSERT_TRUE(WaitForEvents(1));
    const size_t requests = m_server.Gets().size();
    // Files where the refused ids would point.
    std::filesystem::create_directories(m_dir / "tmp/voice");
    TVoiceFiles::WriteFile(m_dir / "Documents/x", "keep");
    TVoiceFiles::WriteFile(m_dir / "tmp/x", "keep");
    for (const char* bad : {"../x", "a/b", "a'b", "", ".", ".."})
    {
        SCOPED_TRACE(bad);
        m_events.events.clear();
        m_service.startPlay("1", bad);
        EXPECT_EQ(m_events.events, Expected({"onPlayerFinish:known"}));
        m_events.events.clear();
        EXPECT_FALSE(m_service.uploadRecord("2", bad));
        EXPECT_EQ(m_events.events, Expected({"onRecordFinish:0:0:known"}));
        m_service.clearRecord(bad, "1");
        m_service.clearRecord(bad, "2");
        // Runs whatever the calls may have posted, so that a late change of the id would show in
        // the check below.
        m_loop.RunPosted();
        EXPECT_EQ(m_service.voiceUniqueId(), "known");
    }
    EXPECT_EQ(TVoiceFiles::ReadFile(m_dir / "Documents/x"), "keep");
    EXPECT_EQ(TVoiceFiles::ReadFile(m_dir / "tmp/x"), "keep");
    EXPECT_EQ(m_server.Gets().size(), requests);

    // Game or user ids that make no file name start no recording.
    m_events.events.clear();
    // The game id becomes part of the recording's file name, so "../7" is refused as well. Unlike
    // the queue that could not be made, this gives status 3 with no start before it, still under
    // the old id.
    m_service.init("../7", USER, Server());
    m_service.startRecord("1");
    EXPECT_FALSE(m_service.isRecording());
    EXPECT_EQ(m_events.events, Expected({"onRecordFinish:3:0:known"}));
    // The same rule for the user id, here with a quote in it.
    m_service.init("7", "a'b", Server());
    m_service.startRecord("1");
    EXPECT_FALSE(m_service.isRecording());
    EXPECT_EQ(m_service.voiceUniqueId(), "known");
}
} // namespace
