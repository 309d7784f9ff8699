/*
 * Checks how SGraphic paces, gates and orders its frames, by calling Tick on the test thread and
 * comparing counters, getters, recorded device events and ring records with expected values.
 * TickAfter drives the tests: it moves the test clock and ticks once, and MeasureThreshold builds
 * on it to find the pace. After InitQuietly(0) a switch takes effect inside the call; after
 * InitQuietly(1) a posted call waits in the command ring, so those tests check that nothing has
 * changed yet and then tick. Recorded events pile up until Take or Clear empties them, so a test
 * empties them before the step it looks at.
 */
#include "engine/graphic/facade/SGraphic.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SAudioSystem.h"
#include "engine/base/system/STime.h"
#include "engine/graphic/device/SViewport.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/graphic/facade/TGraphicFixture.h"

// The render-thread tick on the recording fakes, driven on the test thread
// with the test clock: pacing, frame time, the gates of a render, the order
// of a frame, the render switches, the display-size operations, the quality
// levels and the audio host.
namespace
{
constexpr uint32_t START_MS = 1000000;

class SGraphicFrameTest : public TGraphicTest
{
protected:
    void SetUp() override
    {
        // The clock is fixed before the base set-up, so whatever that reads of the time is already
        // test time.
        STimeSetTestMilliSecondes(START_MS);
        TGraphicTest::SetUp();
    }

    void TearDown() override
    {
        // The slot is emptied before the scene is destroyed, and both come before the base
        // tear-down, so the facade does not go down holding a pointer to a dead scene.
        if (m_scene != nullptr)
        {
            m_graphic->GetMapSlot(0).sceneManager = nullptr;
            m_scene->Destroy();
            m_scene = nullptr;
        }
        TGraphicTest::TearDown();
        // Cleared last, so the tear-down above still runs on the test clock and the next test does
        // not inherit it.
        STimeClearTestClock();
    }

    // Ticks once the clock moved on by `ms`; 1 when a frame ran.
    int32_t TickAfter(uint32_t ms)
    {
        STimeAdvanceTestMilliSecondes(ms);
        // The result comes from the change in the frame counter, because Tick also runs posted
        // commands when no frame is due; a 0 therefore does not mean that the tick did nothing.
        const uint32_t before = m_graphic->GetFrameCounter();
        m_graphic->Tick();
        return m_graphic->GetFrameCounter() != before ? 1 : 0;
    }

    // The milliseconds from one frame to the next, found by ticking every millisecond.
    uint32_t MeasureThreshold()
    {
        // A frame now starts the measure.
        while (TickAfter(1) == 0)
        {
        }
        // Counting starts right after a frame, so the number of one-millisecond steps to the next
        // is the threshold itself. The search ends at 200 ms and gives 0, which matches no
        // expected pace; the loop before it has no such bound and relies on a frame coming due.
        for (uint32_t waited = 1; waited <= 200; ++waited)
            if (TickAfter(1))
                return waited;
        return 0;
    }

    void PlaceScene()
    {
        // The fixture keeps the pointer beside the slot's so that TearDown can destroy the scene.
        // Call this once a test: a second call would overwrite m_scene and the first scene would
        // not be destroyed.
        m_scene = new TFakeScene();
        m_graphic->GetMapSlot(0).sceneManager = m_scene;
    }

    static int32_t Count(const std::vector<std::string>& events, const std::string& event)
    {
        return static_cast<int32_t>(std::count(events.begin(), events.end(), event));
    }

    static int32_t CountStarting(const std::vector<std::string>& events, const std::string& start)
    {
        // rfind with position 0 can match only at the start of the text, which makes it a prefix
        // test. It serves events that end in a time, such as "camera Update 0.04", when the time
        // does not matter.
        return static_cast<int32_t>(std::count_if(events.begin(), events.end(),
                                                  [&](const std::string& event)
                                                  { return event.rfind(start, 0) == 0; }));
    }

    // Null as long as a test has placed no scene, which is what TearDown goes by.
    TFakeScene* m_scene = nullptr;
};

TEST_F(SGraphicFrameTest, PacingFollowsTheQualityRowAndTheSwitches)
{
    InitQuietly(0);
    // A reference into the live table: the loop writes through it and the next ticks follow the
    // new limits without a further call.
    SEngineCapability& row = m_graphic->GetQualityTable().MutableRow(1);
    struct Case
    {
        const char* name;
        int32_t fpsLimit;
        int32_t uiLimit;
        int32_t uiFrameLimit;
        int32_t onlyDynamic;
        int32_t applicationState;
        uint32_t threshold;
        uint32_t reported;
    };
    // Limits are waits in milliseconds, so a larger one means fewer frames. The row's 40 is cut to
    // 33, but the UI limit of 50 holds as it is, and a row of 10 does not speed up the
    // background's 60. The last column is the interval reported to callers, which differs from the
    // real pace: a 30 ms threshold reports 33, and 60 ms also reports 33.
    const Case cases[] = {
        {"table 30", 30, 22, 0, 0, 0, 30, 33},     {"table 40 capped", 40, 22, 0, 0, 0, 33, 33},
        {"UI limit 50", 30, 50, 1, 0, 0, 50, 33},  {"UI limit 20", 30, 20, 1, 0, 0, 20, 20},
        {"only dynamic", 40, 22, 0, 1, 0, 15, 16}, {"resigning", 30, 22, 0, 0, 1, 60, 33},
        {"background", 10, 22, 0, 0, 2, 60, 33},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        row.FPSLimitTime = c.fpsLimit;
        row.UIFPSLimitTime = c.uiLimit;
        m_graphic->EnableUiFrameLimit(c.uiFrameLimit);
        m_graphic->SetOnlyDynamicObjRender(c.onlyDynamic, 0);
        m_graphic->SetApplicationState(c.applicationState);
        // Measured before the interval is read, so at least one frame has run under the new
        // settings. The measure also uses up whatever wait the case before left over.
        EXPECT_EQ(c.threshold, MeasureThreshold());
        EXPECT_EQ(c.reported, m_graphic->GetFrameInterval());
    }
}

TEST_F(SGraphicFrameTest, BelowTheThresholdATickRunsNoFrame)
{
    InitQuietly(0);
    // The first tick after Init runs a frame although the clock has not moved. The tests use it to
    // get a known starting point for the waits that follow.
    ASSERT_EQ(1, TickAfter(0));
    TGraphicEvents::Clear();
    EXPECT_EQ(0, TickAfter(10));
    EXPECT_TRUE(TGraphicEvents::Take().empty()) << "nothing of a frame ran";
    // The waits add up across ticks: 10 ms ran nothing, and 23 more make 33 ms since the last
    // frame.
    EXPECT_EQ(1, TickAfter(23));
}

// Unthreaded, the caller is the display-driven frame: a tick with no frame due hands its thread
// back without waiting, since the caller's loop waits for the next refresh anyway.
TEST_F(SGraphicFrameTest, UnthreadedATickWithNoFrameDueReturnsWithoutWaiting)
{
    constexpr uint32_t TICKS = 20;
    InitQuietly(0);
    ASSERT_EQ(1, TickAfter(0));
    const auto voluntarySwitches = []
    {
        // RUSAGE_THREAD limits the count to the calling thread, so other threads of the process do
        // not disturb it. A voluntary switch is counted when the thread gives up the processor
        // itself, as it does in a sleep or a blocking wait.
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return static_cast<uint64_t>(usage.ru_nvcsw);
    };
    const uint64_t before = voluntarySwitches();
    for (uint32_t i = 0; i < TICKS; ++i)
        ASSERT_EQ(0, TickAfter(0));
    // A wait inside each tick gives at least one switch a tick.
    EXPECT_LT(voluntarySwitches() - before, TICKS);
}

TEST_F(SGraphicFrameTest, TheFrameIntervalAverageKeepsTheLastTwoSamples)
{
    // One sample spans no interval, so the average is 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(0.0f, m_graphic->FrameIntervalAverage(1000));
    EXPECT_FLOAT_EQ(10.0f, m_graphic->FrameIntervalAverage(1010));
    // The average is the span of the kept samples over their gaps: 1000, 1010 and 1020 give 20 / 2
    // = 10.
    EXPECT_FLOAT_EQ(10.0f, m_graphic->FrameIntervalAverage(1020));
    // The long gap drops 1000 and 1010, but 1020 stays although it is 280 ms old, since two
    // samples are needed for an interval: 1300 - 1020 = 280.
    EXPECT_FLOAT_EQ(280.0f, m_graphic->FrameIntervalAverage(1300));
    EXPECT_EQ(2u, m_graphic->GetFrameTimes().size());
    // Now 1020 can go, because 1300 and 1345 are enough without it, and the long gap no longer
    // weighs on the average: 1345 - 1300 = 45.
    EXPECT_FLOAT_EQ(45.0f, m_graphic->FrameIntervalAverage(1345));
    EXPECT_EQ(2u, m_graphic->GetFrameTimes().size());
    EXPECT_FLOAT_EQ(45.0f, m_graphic->FrameIntervalAverage(1390));
    EXPECT_EQ(3u, m_graphic->GetFrameTimes().size()) << "1300 is 90 ms old: it stays";
}

TEST_F(SGraphicFrameTest, TheFirstFrameAfterAResumeHasNoTime)
{
    InitQuietly(0);
    ASSERT_EQ(1, TickAfter(0));
    EXPECT_FLOAT_EQ(0.0f, m_graphic->GetSceneDelta());
    ASSERT_EQ(1, TickAfter(40));
    EXPECT_FLOAT_EQ(0.04f, m_graphic->GetSceneDelta());
    // Suspending and resuming empties the frame samples. Without that the next delta would span
    // the time away, and the scene would jump by it.
    m_graphic->EnableRender(0);
    m_graphic->EnableRender(1);
    ASSERT_EQ(1, TickAfter(40));
    EXPECT_FLOAT_EQ(0.0f, m_graphic->GetSceneDelta());
}

TEST_F(SGraphicFrameTest, DilationsScaleTimeButOnlyTheFirstOneRuns)
{
    InitQuietly(0);
    ASSERT_EQ(1, TickAfter(0));
    std::vector<STimeDilation>& dilations = m_graphic->GetTimeDilations();
    // The fields are the elapsed time, the duration and the factor. The factors of all entries
    // multiply, here 2 * 3 = 6, so a 40 ms frame gives the scene 0.04 * 6 = 0.24 s.
    dilations.push_back({0.0f, 0.1f, 2.0f});
    dilations.push_back({0.0f, 10.0f, 3.0f});
    ASSERT_EQ(1, TickAfter(40));
    EXPECT_FLOAT_EQ(6.0f, m_graphic->GetDilation());
    EXPECT_FLOAT_EQ(0.24f, m_graphic->GetSceneDelta());
    ASSERT_EQ(1u, dilations.size()) << "the first one's 0.1 s ran out";
    // The entry now in front has not aged during that frame: a dilation starts to run only once
    // those before it are gone, even though its factor already counted.
    EXPECT_FLOAT_EQ(0.0f, dilations.front().elapsed);

    dilations.front() = {0.0f, 10.0f, 0.01f};
    ASSERT_EQ(1, TickAfter(40));
    EXPECT_FLOAT_EQ(0.1f, m_graphic->GetDilation()) << "time runs at least at a tenth";
    // The factor 0.01 is raised to 0.1, so 0.04 s becomes 0.004 s. The floor keeps the scene from
    // coming almost to a stop.
    EXPECT_FLOAT_EQ(0.004f, m_graphic->GetSceneDelta());
}

TEST_F(SGraphicFrameTest, TheSecondTimerRestartsAt1800Seconds)
{
    InitQuietly(0);
    ASSERT_EQ(1, TickAfter(0));
    // The huge factor reaches the limit in one frame: 0.04 s * 50000 = 2000 s, past 1800. The
    // duration of 1e9 keeps the entry from running out meanwhile.
    m_graphic->GetTimeDilations().push_back({0.0f, 1e9f, 50000.0f});
    ASSERT_EQ(1, TickAfter(40));
    EXPECT_FLOAT_EQ(2000.0f, m_graphic->GetTotalTime());
    // The excess of 200 s is dropped, not carried over, while the total time keeps its 2000 s.
    EXPECT_FLOAT_EQ(0.0f, m_graphic->GetCycleTime()) << "it restarts at 0";
    m_graphic->GetTimeDilations().clear();
    ASSERT_EQ(1, TickAfter(40));
    EXPECT_FLOAT_EQ(0.04f, m_graphic->GetCycleTime());
}

TEST_F(SGraphicFrameTest, AFrameUpdatesTheWorldThenRendersInOrder)
{
    InitQuietly(0);
    PlaceScene();
    // The first frame has a delta of 0, which is why the updates in the list below end in 0.
    ASSERT_EQ(1, TickAfter(0));
    // The clear is the post processor's BeginScene: without targets on these fakes the scene
    // goes to the frame buffer.
    const std::vector<std::string> expected = {"image units Update 0",    "camera Update 0",
                                               "scene Update 0",          "controller Update 0",
                                               "controller PostUpdate 0", "BeginRender 64x48",
                                               "Clear 1 0 1 1 0 1",       "camera CopyViewTo",
                                               "camera UpdateMatrices",   "SetTransform 1",
                                               "SetTransform 2",          "scene Render",
                                               "camera effect",           "image units pass 1",
                                               "image units pass 0",      "EndRender",
                                               "Present 64x48",           "device Tick 0"};
    EXPECT_EQ(expected, TGraphicEvents::Take());

    // Only the scene's own drawing drops out: the view set-up, the scene and the camera effect.
    // The updates, the clear, both image unit passes and the present stay, so the interface is
    // still shown on a cleared frame.
    m_graphic->SetSceneRenderEnable(0);
    ASSERT_EQ(1, TickAfter(40));
    const std::vector<std::string> cleared = {"image units Update 0.04",
                                              "camera Update 0.04",
                                              "scene Update 0.04",
                                              "controller Update 0.04",
                                              "controller PostUpdate 0.04",
                                              "BeginRender 64x48",
                                              "Clear 1 0 1 1 0 1",
                                              "image units pass 1",
                                              "image units pass 0",
                                              "EndRender",
                                              "Present 64x48",
                                              "device Tick 0.04"};
    EXPECT_EQ(cleared, TGraphicEvents::Take());
}

TEST_F(SGraphicFrameTest, APausedSceneUpdatesWithNoTime)
{
    InitQuietly(0);
    ASSERT_EQ(1, TickAfter(0));
    m_graphic->SetScenePaused(1, 0);
    TGraphicEvents::Clear();
    ASSERT_EQ(1, TickAfter(40));
    const std::vector<std::string> events = TGraphicEvents::Take();
    EXPECT_EQ(1, Count(events, "camera Update 0"));
    EXPECT_EQ(1, Count(events, "device Tick 0.04")) << "the device ages by real time";
}

TEST_F(SGraphicFrameTest, GatesStopTheRenderButNotTheWorld)
{
    // Each case closes one gate. deviceTicks tells the gates apart: an audio interruption skips
    // the drawing but still ticks the device, while the other three leave the device alone.
    struct Case
    {
        const char* name;
        void (*close)(SGraphic* graphic);
        int32_t deviceTicks;
    };
    const Case cases[] = {
        {"suspended", [](SGraphic* g) { g->EnableRender(0); }, 0},
        {"background", [](SGraphic* g) { g->SetApplicationState(2); }, 0},
        {"window ended", [](SGraphic* g) { g->HandleWindowTerm(); }, 0},
        {"audio interrupted",
         [](SGraphic* g)
         {
             SAudioSystem* audio = g->GetAudioSystem();
             audio->BeginInterruption();
             // GetAudioSystem hands out a counted reference, so the case gives it back; otherwise
             // the audio system would outlive the facade.
             audio->Release();
         },
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new facade for each case, because a gate stays closed and the end of the window cannot
        // be undone.
        ReleaseGraphic();
        m_graphic = CreateGraphic(&m_log);
        InitQuietly(0);
        ASSERT_EQ(1, TickAfter(0));
        c.close(m_graphic);
        TGraphicEvents::Clear();
        // Even the background's pace has passed.
        ASSERT_EQ(1, TickAfter(60));
        const std::vector<std::string> events = TGraphicEvents::Take();
        EXPECT_EQ(0, Count(events, "BeginRender 64x48"));
        EXPECT_EQ(1, CountStarting(events, "camera Update ")) << "the world still runs";
        EXPECT_EQ(c.deviceTicks, CountStarting(events, "device Tick "));
    }
}

TEST_F(SGraphicFrameTest, APendingWindowEndStopsTheRenderBeforeItsRecordRuns)
{
    InitQuietly(1);
    m_graphic->HandleWindowTerm();
    // The record of the window's end still waits in the ring, yet Render already draws nothing:
    // HandleWindowTerm closes the gate at once and leaves only the release of the device to the
    // tick.
    m_graphic->Render();
    EXPECT_TRUE(TGraphicEvents::Take().empty());
    ASSERT_EQ(1, TickAfter(0));
    const std::vector<std::string> events = TGraphicEvents::Take();
    EXPECT_EQ(1, Count(events, "ReleaseDevice"));
    EXPECT_EQ(1, m_graphic->IsDeviceReleased());
    ASSERT_EQ(1, TickAfter(40));
    EXPECT_EQ(0, Count(TGraphicEvents::Take(), "BeginRender 64x48")) << "never again";
}

TEST_F(SGraphicFrameTest, AResumeRestoresTheFrameBuffersOnce1Point5SecondsLater)
{
    InitQuietly(0);
    ASSERT_EQ(1, TickAfter(0));
    TGraphicEvents::Clear();
    m_graphic->EnableRender(0);
    EXPECT_EQ((std::vector<std::string>{"ReleaseFrameBuffers", "Finish"}), TGraphicEvents::Take());
    EXPECT_EQ(0, m_graphic->IsRenderEnabled());
    m_graphic->EnableRender(1);
    EXPECT_EQ(1, m_graphic->IsRenderEnabled());
    // The resume only notes that the buffers must come back; the restore itself waits for enough
    // frame time to add up.
    EXPECT_EQ(1, m_graphic->IsRestorePending());
    int32_t restores = 0;
    int32_t firstRestoreFrame = -1;
    // Sixty frames go well past the restore, to about 2.4 s, so a second restore would show up in
    // the count.
    for (int32_t frame = 0; frame < 60; ++frame)
    {
        ASSERT_EQ(1, TickAfter(40));
        const int32_t now = Count(TGraphicEvents::Take(), "RestoreFrameBuffers");
        if (now != 0 && firstRestoreFrame < 0)
            firstRestoreFrame = frame;
        restores += now;
    }
    EXPECT_EQ(1, restores);
    // The first frame has no time; 37 more make 1.48 s.
    EXPECT_GE(firstRestoreFrame, 38);
    // Frame 0 adds nothing, so frame 37 reaches 1.48 s and frame 38 reaches 1.52 s, the first past
    // 1.5. One frame more is allowed for rounding in the float sum.
    EXPECT_LE(firstRestoreFrame, 39);
}

TEST_F(SGraphicFrameTest, EnableRenderWaitsForNothingBeforeInit)
{
    m_graphic->EnableRender(0);
    // Before Init the call changes nothing at all: the flag stays 1 and no device call is made.
    EXPECT_EQ(1, m_graphic->IsRenderEnabled());
    EXPECT_TRUE(TGraphicEvents::Take().empty());
}

TEST_F(SGraphicFrameTest, EnableRenderDirectLeavesTheDeviceToTheRenderThread)
{
    InitQuietly(1);
    ASSERT_EQ(1, TickAfter(0));
    TGraphicEvents::Clear();
    m_graphic->EnableRenderDirect(0);
    EXPECT_EQ(0, m_graphic->IsRenderEnabled()) << "the flag changes at once";
    EXPECT_TRUE(TGraphicEvents::Take().empty()) << "no device call on this thread";
    // No frame is due, as the clock stands still, but the tick still runs the posted record.
    // Commands do not wait for the pacing.
    EXPECT_EQ(0, TickAfter(0));
    EXPECT_EQ((std::vector<std::string>{"ReleaseFrameBuffers", "Finish"}), TGraphicEvents::Take());
    m_graphic->EnableRenderDirect(1);
    EXPECT_EQ(1, m_graphic->IsRenderEnabled());
    // The flag is back at once, but the restore is noted only when the render thread runs the
    // record in the next tick.
    EXPECT_EQ(0, m_graphic->IsRestorePending());
    ASSERT_EQ(1, TickAfter(40));
    EXPECT_EQ(1, m_graphic->IsRestorePending());
    EXPECT_FLOAT_EQ(0.0f, m_graphic->GetSceneDelta()) << "the samples were emptied first";
}

TEST_F(SGraphicFrameTest, ResetDisplaySettingAppliesRefusesOrKeeps)
{
    InitQuietly(1);
    // 64x48 is the size set at Init, so the setting matches the present one and counts as a
    // success without work.
    SGraphicDisplaySetting same;
    same.width = 64;
    same.height = 48;
    same.displayMode = 1;
    EXPECT_EQ(1, m_graphic->_ResetDisplaySetting(same));
    EXPECT_TRUE(TGraphicEvents::Take().empty()) << "same size: no device call";

    SGraphicDisplaySetting bigger = same;
    bigger.width = 128;
    bigger.height = 96;
    bigger.multisample = 1;
    TFakeAdapter::s_resetResult = 0;
    EXPECT_EQ(0, m_graphic->_ResetDisplaySetting(bigger));
    // The adapter refused, so viewport and main view keep the old size. They must change only
    // after the device has, or they would describe a display that does not exist.
    EXPECT_EQ(64u, m_graphic->GetViewport().Width);
    EXPECT_EQ(64u, m_graphic->GetMainView()->Width);

    TFakeAdapter::s_resetResult = 1;
    EXPECT_EQ(1, m_graphic->_ResetDisplaySetting(bigger));
    EXPECT_EQ(128u, m_graphic->GetViewport().Width);
    EXPECT_EQ(96u, m_graphic->GetMainView()->Height);
    // The client size is still 64x48 here, which gives 32x24; the new 128x96 display does not
    // enter into it.
    EXPECT_EQ(32u, m_graphic->GetOffscreenWidth()) << "half the client size";
    EXPECT_EQ(24u, m_graphic->GetOffscreenHeight());
    EXPECT_EQ(32u, m_graphic->GetOffscreenView()->Width);
    std::vector<uint8_t> record;
    m_graphic->GetCallbackRing().ReadCopy(record); // the "Init" record
    // One record follows the one from Init, which belongs to the accepted reset. The call with the
    // same size posted none either.
    ASSERT_EQ(1, m_graphic->GetCallbackRing().ReadCopy(record));
    EXPECT_EQ(24u, record.size());
    EXPECT_EQ(0, m_graphic->GetCallbackRing().ReadCopy(record)) << "the refusal posted nothing";

    // Posted, it runs with the next tick.
    bigger.width = 100;
    // The 1 says only that the record was queued; the width stays 128 until the tick.
    EXPECT_EQ(1, m_graphic->ResetDisplaySetting(&bigger));
    EXPECT_EQ(128u, m_graphic->GetViewport().Width);
    TickAfter(0);
    EXPECT_EQ(100u, m_graphic->GetViewport().Width);
}

TEST_F(SGraphicFrameTest, UpdateClientViewportIsPostedAndNarrowsToTheDisplay)
{
    InitQuietly(1);
    std::vector<uint8_t> record;
    ASSERT_EQ(1, m_graphic->GetCallbackRing().ReadCopy(record)); // "Init"
    // Each side is limited on its own: the width of 100 is cut to the display's 64, while 30 fits
    // into 48 and is kept.
    m_graphic->UpdateClientViewport(100, 30);
    EXPECT_EQ(64u, m_graphic->GetMainView()->Width) << "nothing changes on this thread";
    TickAfter(0);
    EXPECT_EQ(64u, m_graphic->GetMainView()->Width);
    EXPECT_EQ(30u, m_graphic->GetMainView()->Height);
    EXPECT_EQ(64u, m_graphic->GetClientWidth());
    EXPECT_EQ(30u, m_graphic->GetOffscreenHeight());
    ASSERT_EQ(1, m_graphic->GetCallbackRing().ReadCopy(record));
    // The new size goes back to the logic thread in a record of the same 24 bytes as after a
    // display reset.
    EXPECT_EQ(24u, record.size());
}

TEST_F(SGraphicFrameTest, SwitchesRunAtOnceUnthreaded)
{
    InitQuietly(0);
    m_graphic->EnableLowMemState(2);
    EXPECT_EQ(2u, m_graphic->GetTextureQuality());
    // Saving power sets the application state to 1 and turns on down-sampling, which halves the
    // offscreen width from 64 to 32. Switching it off undoes both.
    m_graphic->EnableSavePowerRender(1);
    EXPECT_EQ(1, m_graphic->GetApplicationState());
    EXPECT_EQ(1u, m_graphic->GetQualityTable().GetDownSample());
    EXPECT_EQ(32u, m_graphic->GetOffscreenWidth()) << "down-sampled";
    m_graphic->EnableSavePowerRender(0);
    EXPECT_EQ(0, m_graphic->GetApplicationState());
    EXPECT_EQ(64u, m_graphic->GetOffscreenWidth());
    // Only the low-memory switch reached the device; saving power made no recorded call.
    EXPECT_EQ((std::vector<std::string>{"SetLowMemState 2 1"}), TGraphicEvents::Take());
}

// The texts the script callback was given.
std::vector<std::string> g_scripts;

void KeepScript(const char* text, const void* /*record*/)
{
    // The string makes its own copy, so the later checks do not depend on how long the text passed
    // in lives.
    g_scripts.push_back(text);
}

TEST_F(SGraphicFrameTest, ExecScriptReachesTheScriptCallbackCutTo511Characters)
{
    g_scripts.clear();
    SGraphicInitInfo info = Info(64, 48, 1);
    // The callback is part of the init data, so this test fills in its own instead of using
    // InitQuietly.
    info.scriptCallback = &KeepScript;
    ASSERT_EQ(1, m_graphic->Init(&info));
    const std::string longText(600, 'x');
    m_graphic->ExecScript("print(1)");
    m_graphic->ExecScript(longText.c_str());
    std::vector<uint8_t> record;
    ASSERT_EQ(1, m_graphic->GetCallbackRing().ReadCopy(record)); // "Init"
    EXPECT_TRUE(g_scripts.empty()) << "threaded: the logic thread runs them";
    // Stands in for the logic thread's frame: it drains the callback ring and runs the scripts in
    // the order they were posted.
    m_graphic->ProcessCallbacks();
    ASSERT_EQ(2u, g_scripts.size());
    EXPECT_EQ("print(1)", g_scripts[0]);
    EXPECT_EQ(std::string(511, 'x'), g_scripts[1]);
}

// What the graphic callback was given.
int32_t g_graphicEvents = 0;

void CountGraphicEvent(int32_t event, int32_t, int32_t)
{
    // Adds the event's number rather than 1, so the expected sum of 1 stands for a single call
    // with event 1.
    g_graphicEvents += event;
}

TEST_F(SGraphicFrameTest, TheGraphicCallbackIsSetByItsRecord)
{
    g_graphicEvents = 0;
    InitQuietly(0);
    m_graphic->SetGraphicCallBackFun(&CountGraphicEvent);
    // A bare header with the function to run and no arguments behind it. Unthreaded, posting it
    // runs the function before the call returns, so the count can be checked straight after.
    const SRecordHeader record{&SGraphic::ExecGraphicEvent, 0};
    m_graphic->PostCommandRecord(&record, sizeof(record), 0, "FileOverlapAsynComplete");
    EXPECT_EQ(1, g_graphicEvents);
}

class SGraphicQualityTest : public SGraphicFrameTest
{
protected:
    void SetUp() override
    {
        // The folder is changed first, because the config file is written and looked up by a
        // relative path, and it must exist before a test calls Init.
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        std::filesystem::create_directories("resbase/graphic");
        TWriteFileBytes(
            "resbase/graphic/gpucardinfo.cfg",
            "[fake_ios]\r\nMaxRenderLevel=Low\r\nFPSLimitTime=30\r\nShadowMapSize=4096\r\n");
        SGraphicFrameTest::SetUp();
    }

    void TearDown() override
    {
        // The facade goes down while the temporary folder is still current; only then is the
        // former folder restored, before m_dir is destroyed.
        SGraphicFrameTest::TearDown();
        m_cwd.reset();
    }

    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
};

TEST_F(SGraphicQualityTest, InitMakesTheFilesLevelCurrentAndTheGameMayChangeIt)
{
    InitQuietly(0);
    EXPECT_EQ(3u, m_graphic->GetMaxRenderQuality());
    EXPECT_EQ(3u, m_graphic->GetRenderQuality());
    // The device is given the current level's row: 40 at level 3 here, and 30 once level 0 is set
    // below.
    EXPECT_EQ(40, static_cast<TFakeAdapter*>(m_graphic->GetDevice())->m_rowFpsLimit);

    // 3 is already current, and 5 and -1 are ignored. The call returns 1 in each case, so the
    // result does not tell whether the level changed.
    for (int32_t level : {3, 5, -1})
    {
        SCOPED_TRACE(level);
        EXPECT_EQ(1, m_graphic->SetRenderQuality(level));
        EXPECT_EQ(3u, m_graphic->GetRenderQuality());
        EXPECT_TRUE(TGraphicEvents::Take().empty());
    }
    EXPECT_EQ(1, m_graphic->SetRenderQuality(0));
    EXPECT_EQ(0u, m_graphic->GetRenderQuality());
    // Level 0 carries the values from the file, the shadow map size of 4096 and the limit of 30.
    // As 30 is below the cap of 33, it is also the pace measured.
    EXPECT_EQ((std::vector<std::string>{"shadow map 4096"}), TGraphicEvents::Take());
    EXPECT_EQ(30, static_cast<TFakeAdapter*>(m_graphic->GetDevice())->m_rowFpsLimit);
    EXPECT_EQ(30u, MeasureThreshold());
}

TEST_F(SGraphicQualityTest, ThreadedTheLevelIsPostedAndTheFileAllowsAStepMore)
{
    InitQuietly(1);
    // The same file gives 3 unthreaded and 2 here, so the level allowed depends on the threading
    // as well.
    EXPECT_EQ(2u, m_graphic->GetMaxRenderQuality());
    EXPECT_EQ(2u, m_graphic->GetRenderQuality());
    EXPECT_EQ(1, m_graphic->SetRenderQuality(4));
    EXPECT_EQ(2u, m_graphic->GetRenderQuality()) << "not run yet";
    TickAfter(0);
    // The file's maximum sets the starting level but does not bind later calls: 4 is accepted
    // although the maximum is 2.
    EXPECT_EQ(4u, m_graphic->GetRenderQuality());
}

TEST_F(SGraphicFrameTest, TheAudioSystemComesBeforeInitAndGoesWithTheFacade)
{
    SAudioSystem* audio = m_graphic->GetAudioSystem();
    ASSERT_NE(nullptr, audio);
    EXPECT_EQ(audio, g_AudioSystem.load());
    // One reference is the facade's and one the caller's. The second call adds another, so both
    // have to be released before the facade's is the last.
    EXPECT_EQ(2u, audio->GetRefCount());
    SAudioSystem* again = m_graphic->GetAudioSystem();
    EXPECT_EQ(audio, again);
    again->Release();
    audio->Release();
    ReleaseGraphic();
    // Null shows that the facade's reference was the last one and that the global pointer is reset
    // along with it.
    EXPECT_EQ(nullptr, g_AudioSystem.load());
}

TEST_F(SGraphicFrameTest, AudioRecordsHaveTheirSizes)
{
    InitQuietly(1);
    std::vector<uint8_t> record;
    ASSERT_EQ(1, m_graphic->GetCallbackRing().ReadCopy(record)); // "Init"
    SAudioSystem* audio = m_graphic->GetAudioSystem();
    audio->PlayNodeSound("audio/step.ogg", 0, 7, 0, 1, 0.5f, 0.0f);
    audio->PauseAllSound(1);
    audio->StopAllSound();
    audio->SetMusicVolumeFactor(0.5f);
    std::vector<uint32_t> sizes;
    // The test reads the command ring itself instead of ticking, so the records are measured but
    // not run, in the order of the calls.
    while (m_graphic->GetCommandRing().ReadCopy(record) != 0)
        sizes.push_back(static_cast<uint32_t>(record.size()));
    // StopAllSound has no arguments and takes 16 bytes, the two calls with one argument take 24,
    // and PlayNodeSound with its path takes 104. There are exactly four, so fetching the audio
    // system posts no record.
    EXPECT_EQ((std::vector<uint32_t>{104, 24, 16, 24}), sizes);
    audio->Release();
}
} // namespace
