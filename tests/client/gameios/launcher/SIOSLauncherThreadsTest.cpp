/*
 * Checks how a launcher thread hands records to the main thread through a ring, and how it blocks
 * when it needs an answer. Each test starts a screen, mostly with a body that runs against the
 * launcher and posts records. The test then plays the main thread: it either calls Tick so the
 * launcher handles the records, or takes them off the ring itself. PostMsg returns at once with 1
 * or 0, while PostAndWait holds its caller until the record is answered or the screen is
 * destroyed. Values shared with a body that is still running are atomics.
 */
#include "client/gameios/launcher/SIOSLauncher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "tests/client/gameios/launcher/TLauncherFixture.h"

namespace
{
class SIOSLauncherThreadsTest : public TLauncherFixture
{
protected:
    // Dereferences m_screen, so it is valid only after StartScreen and before m_screen is reset.
    SIOSLauncher& Launcher() { return *m_screen->GetLauncher(); }
};
} // namespace

TEST_F(SIOSLauncherThreadsTest, InitCreatesTheRingAndResetsTheScreenState)
{
    StartScreen(nullptr);
    SIOSLauncher& launcher = Launcher();
    EXPECT_EQ(270336u, launcher.GetFifo().GetCapacity());
    // Comes to 265852 bytes, the figure that decides how many records fit before PostMsg starts
    // returning 0.
    EXPECT_EQ(268000u - 2144u - 4u, launcher.GetFifo().GetRingSize());
    EXPECT_EQ(2144u, launcher.GetFifo().GetLargestPacket());
    EXPECT_EQ(0.0f, launcher.GetProgressTarget());
    EXPECT_EQ(1.0f, launcher.GetProgressStep());
    EXPECT_EQ(START_MS, launcher.GetStepBase());
    EXPECT_EQ(0u, launcher.GetHoldUntil());
    EXPECT_EQ(0u, launcher.GetTipsOn());
    EXPECT_EQ(0u, launcher.GetCustomTipSet());
    EXPECT_EQ(0, launcher.GetTipIndex());
    EXPECT_EQ(&m_host, launcher.GetAppDelegate());
}

TEST_F(SIOSLauncherThreadsTest, RecordCrossesTheRingWholeWithItsTextCut)
{
    StartScreen(
        [](SIOSLauncher& launcher)
        {
            // Longer than the text field, so the copy has to be cut: 511 characters survive, plus
            // the terminator.
            const std::string text(600, 'v');
            return launcher.PostMsg(LMSG_VERSION_TEXT, 7, 9, text.c_str());
        });
    // The test reads the ring itself, as the main thread's pump would.
    uint32_t length = 0;
    const uint8_t* payload = Launcher().GetFifo().GetPacket(&length);
    ASSERT_NE(nullptr, payload);
    // Four 32-bit integers (16 bytes), 512 bytes of text and an 8-byte pointer: 16 + 512 + 8 =
    // 536. The offsets below rely on this layout.
    ASSERT_EQ(536u, length);
    int32_t fields[4];
    std::memcpy(fields, payload, sizeof(fields));
    EXPECT_EQ(LMSG_VERSION_TEXT, fields[0]);
    EXPECT_EQ(7, fields[1]);
    EXPECT_EQ(9, fields[2]);
    EXPECT_EQ(0, fields[3]);
    EXPECT_EQ(std::string(511, 'v'), std::string(reinterpret_cast<const char*>(payload + 16)));
    EXPECT_EQ(0, payload[16 + 511]);
    // Starts as a non-null pointer so that the null check passes only if the bytes copied from the
    // record are zero.
    void* reply = &length;
    std::memcpy(&reply, payload + 528, sizeof(reply));
    EXPECT_EQ(nullptr, reply);
    // GetPacket consumes what it returns, so a second call finds the ring empty; one post made
    // exactly one record.
    EXPECT_EQ(nullptr, Launcher().GetFifo().GetPacket(&length));
}

// The limit follows from the ring size: at 540 bytes a record, 4 more than the payload, 492 take
// 265680 of 265852 bytes, and the 172 left cannot hold another.
TEST_F(SIOSLauncherThreadsTest, UndrainedRingTakes492RecordsAndLosesThe493rd)
{
    std::vector<int32_t> results;
    StartScreen(
        [&results](SIOSLauncher& launcher)
        {
            for (int i = 0; i < 493; ++i)
                results.push_back(launcher.PostMsg(LMSG_FAILED, 0, i, nullptr));
            return 1;
        });
    ASSERT_EQ(493u, results.size());
    for (size_t i = 0; i < 492; ++i)
        ASSERT_EQ(1, results[i]) << "record " << i;
    // A full ring makes PostMsg return 0 at once instead of blocking; that record is dropped.
    EXPECT_EQ(0, results[492]);
    // Failure records change nothing; one tick drains them all.
    Tick(2);
    uint32_t length = 0;
    EXPECT_EQ(nullptr, Launcher().GetFifo().GetPacket(&length));
    EXPECT_TRUE(m_host.Calls.empty());
}

TEST_F(SIOSLauncherThreadsTest, AnsweredRecordWaitsForRoomInAFullRing)
{
    std::atomic<uint32_t> filled{0};
    std::atomic<uint32_t> released{0};
    m_host.NetState = 2;
    StartScreen(
        [&](SIOSLauncher& launcher)
        {
            // Posts until the first refusal, so the ring is full whatever its size when
            // PostAndWait is called.
            while (launcher.PostMsg(LMSG_FAILED, 0, 0, nullptr) != 0)
            {
            }
            filled.store(1);
            launcher.PostAndWait(LMSG_WAIT_NETWORK, nullptr);
            released.store(1);
            return 1;
        },
        false);
    ASSERT_TRUE(WaitFor([&] { return filled.load() != 0; }));
    // Nothing has ticked yet, so no room was made and no answer can have been given.
    EXPECT_EQ(0u, released.load());
    // Each tick drains the ring; the network record gets in after that and is answered.
    ASSERT_TRUE(WaitFor(
        [&]
        {
            Tick();
            return released.load() != 0;
        }));
    EXPECT_TRUE(m_host.Alerts.empty()); // a network was there
    ASSERT_TRUE(WaitFor([this] { return m_bodyDone.load() != 0; }));
}

TEST_F(SIOSLauncherThreadsTest, NetworkWaitHoldsBothSidesUntilTheAlertFindsANetwork)
{
    m_host.Strings.Parse("NetworkNeed=Please connect\nTry=Retry\n");
    m_host.NetState = 0;
    std::atomic<uint32_t> released{0};
    StartScreen(
        [&](SIOSLauncher& launcher)
        {
            // Both go in ahead of the network record, so the tips and the bar are already active
            // when the alert opens and would visibly move if the pump stepped.
            launcher.PostMsg(LMSG_TIPS, 1, 0, nullptr);
            launcher.PostMsg(LMSG_PROGRESS, 50, 1000, nullptr);
            launcher.PostAndWait(LMSG_WAIT_NETWORK, nullptr);
            released.store(1);
            return 1;
        },
        false);
    std::string tipDuringAlert;
    float barDuringAlert = -1.0f;
    m_host.OnAlert = [&](const TLauncherFakeHost::Alert&)
    {
        EXPECT_EQ(0u, released.load());
        const std::string tip = Text(IPlatformLauncherView::VIEW_TIPTXT);
        const float bar = m_view->GetProgress();
        // The alert's loop runs the main loop's timers: the pump must not step meanwhile.
        m_host.Advance(6000);
        tipDuringAlert = Text(IPlatformLauncherView::VIEW_TIPTXT);
        barDuringAlert = m_view->GetProgress();
        EXPECT_EQ(tip, tipDuringAlert);
        EXPECT_EQ(bar, barDuringAlert);
        // The network is looked up again after every alert: the first two leave it at 0 and bring
        // another, the third sets it to 1 and ends the wait, hence three alerts.
        if (m_host.Alerts.size() == 3)
            m_host.NetState = 1;
        return 0;
    };
    ASSERT_TRUE(WaitFor(
        [&]
        {
            Tick();
            return released.load() != 0;
        }));
    ASSERT_EQ(3u, m_host.Alerts.size());
    for (const TLauncherFakeHost::Alert& alert : m_host.Alerts)
    {
        EXPECT_EQ("Please connect", alert.Title);
        EXPECT_EQ("Retry", alert.Button1);
        EXPECT_EQ("", alert.Button2);
    }
    // Once the alert is gone the pump goes on: the tip turns and the bar glides.
    Tick(200);
    EXPECT_NE(tipDuringAlert, Text(IPlatformLauncherView::VIEW_TIPTXT));
    // Progress was posted as 50, which the view shows as the fraction 0.5.
    EXPECT_FLOAT_EQ(0.5f, m_view->GetProgress());
}

TEST_F(SIOSLauncherThreadsTest, DownloadNoticeAsksOnlyAwayFromWifi)
{
    m_host.Strings.Parse("Acpt=OK\n");
    // State 1 lets the notice through without asking; state 2 counts as a network but still brings
    // up the alert.
    for (int32_t netState : {1, 2})
    {
        m_host.NetState = netState;
        m_host.Alerts.clear();
        std::atomic<uint32_t> released{0};
        StartScreen(
            [&released](SIOSLauncher& launcher)
            {
                launcher.PostAndWait(LMSG_DOWNLOAD_NOTICE, "Download 80 MB?");
                released.store(1);
                return 1;
            },
            false);
        ASSERT_TRUE(WaitFor(
            [&]
            {
                Tick();
                return released.load() != 0;
            }));
        if (netState == 1)
        {
            EXPECT_TRUE(m_host.Alerts.empty());
        }
        else
        {
            ASSERT_EQ(1u, m_host.Alerts.size());
            EXPECT_EQ("Download 80 MB?", m_host.Alerts[0].Title);
            EXPECT_EQ("OK", m_host.Alerts[0].Button1);
        }
        // The body must have ended before the next pass starts another screen and this pass's
        // atomic goes out of scope.
        ASSERT_TRUE(WaitFor([this] { return m_bodyDone.load() != 0; }));
    }
}

TEST_F(SIOSLauncherThreadsTest, DestroyingTheScreenReleasesAThreadWaitingForAnAnswer)
{
    // Starts at -1 so that the 0 expected later can only come from PostAndWait having returned.
    std::atomic<int32_t> waited{-1};
    std::atomic<int32_t> queued{-1};
    StartScreen(
        [&](SIOSLauncher& launcher)
        {
            waited.store(launcher.PostAndWait(LMSG_WAIT_NETWORK, nullptr));
            // Nothing drains the ring any more: the next wait never gets its record in.
            while (launcher.PostMsg(LMSG_FAILED, 0, 0, nullptr) != 0)
            {
            }
            queued.store(launcher.PostAndWait(LMSG_DOWNLOAD_NOTICE, "notice"));
            return 1;
        },
        false);
    // The test takes the network record off the ring itself and never answers it.
    uint32_t length = 0;
    // Taking the record proves the thread has posted its request, so the reset below meets a wait
    // already under way.
    ASSERT_TRUE(WaitFor([&] { return Launcher().GetFifo().GetPacket(&length) != nullptr; }));
    // Destruction must release both waits, the one for an answer and the one for room in the ring,
    // or the join would never finish. After it the results are final.
    m_screen.reset(); // joins the launcher thread
    EXPECT_EQ(0, waited.load());
    EXPECT_EQ(0, queued.load());
    EXPECT_EQ(1u, m_bodyDone.load());
}
