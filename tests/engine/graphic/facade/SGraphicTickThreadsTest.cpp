#include "engine/graphic/facade/SGraphic.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SAudioSystem.h"
#include "engine/base/system/STime.h"
#include "tests/engine/base/support/TWaitUntil.h"
#include "tests/engine/graphic/facade/TGraphicFixture.h"

// A render thread ticks the facade while the logic thread posts numbered
// records mixed with real operations and render switches, drains the
// callbacks and suspends and resumes rendering; small rings make the caches
// work. The render thread's pacing: a row without a limit, a pacing change
// while it waits for its next frame, and how often it wakes over still frames.
namespace
{
constexpr uint32_t RECORDS = 20000;
constexpr uint32_t SCRIPT_EVERY = 4;
constexpr uint32_t SWITCH_EVERY = 1000;
constexpr uint32_t AUDIO_EVERY = 10;

struct SNumberArgs
{
    uint32_t number;
};

// Render thread until joined.
std::vector<uint32_t> g_tickRan;
std::vector<uint32_t> g_wrongFactors;
std::atomic<uint32_t> g_ranCount{0};
// Logic thread.
std::vector<std::string> g_tickScripts;

float FactorOf(uint32_t number)
{
    return static_cast<float>(number % 1000) * 0.001f;
}

void RunNumbered(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<SNumberArgs> r;
    if (!SReadRecord(record, size, &r))
        return;
    const uint32_t number = r.args.number;
    g_tickRan.push_back(number);
    if (number % SCRIPT_EVERY == 0)
        graphic->ExecScript(std::to_string(number).c_str());
    // The audio record posted just before this one has run.
    if (number % AUDIO_EVERY == 0)
    {
        SAudioSystem* audio = g_AudioSystem.load();
        if (audio == nullptr || audio->GetSoundVolumeFactor(0) != FactorOf(number))
            g_wrongFactors.push_back(number);
    }
    g_ranCount.fetch_add(1);
}

void KeepTickScript(const char* text, const void* /*record*/)
{
    g_tickScripts.push_back(text);
}

// How often the calling thread has given up the processor waiting (futex, poll, sleep) so far.
uint64_t VoluntarySwitchesOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<uint64_t>(usage.ru_nvcsw);
}

class SGraphicTickThreadsTest : public TGraphicTest
{
protected:
    void SetUp() override
    {
        // About 2,000 small records fit the command ring; 300 fit the callback ring.
        SGraphic::SetRingCapacities(65536, 4096, 16384, 1200);
        TGraphicTest::SetUp();
    }

    void TearDown() override
    {
        TGraphicTest::TearDown();
        SGraphic::SetRingCapacities(0, 0, 0, 0);
    }
};

TEST_F(SGraphicTickThreadsTest, TheLogicPostsWhileTheRenderThreadTicks)
{
    g_tickRan.clear();
    g_wrongFactors.clear();
    g_ranCount.store(0);
    g_tickScripts.clear();
    SGraphicInitInfo info = Info(64, 48, 1);
    info.scriptCallback = &KeepTickScript;
    ASSERT_EQ(1, m_graphic->Init(&info));
    ASSERT_EQ(65536u, m_graphic->GetCommandRing().GetBufferSize());
    // Frames as fast as the render thread goes; set before it starts.
    m_graphic->GetQualityTable().MutableRow(m_graphic->GetRenderQuality()).FPSLimitTime = 1;
    // OpenAL Soft's null backend (the program's environment) stands in for a sound card.
    SAudioSystem* audio = m_graphic->GetAudioSystem();
    ASSERT_EQ(1, audio->Init(8, 0, 0, 1.0f));
    TGraphicEvents::Clear();

    std::atomic<int32_t> stop{0};
    std::thread render(
        [&]
        {
            while (!stop.load())
                m_graphic->Tick();
        });

    int32_t suspendedAfterDisable = 1;
    for (uint32_t i = 0; i < RECORDS; ++i)
    {
        // A logic frame does a bounded amount of work: it stays a little ahead of the render
        // thread and takes the scripts back before their cache could overflow.
        while (i - g_ranCount.load() > 2000 ||
               g_ranCount.load() / SCRIPT_EVERY > g_tickScripts.size() + 1000)
        {
            m_graphic->ProcessCallbacks();
            std::this_thread::yield();
        }
        if (i % AUDIO_EVERY == 0)
            audio->SetSoundVolumeFactor(FactorOf(i));
        EXPECT_EQ(1, m_graphic->PostCommand(&RunNumbered, SNumberArgs{i}, 0, "Numbered"));
        if (i % 7 == 0)
            m_graphic->SetSceneRenderEnable(i % 2);
        if (i % 101 == 0)
            m_graphic->UpdateClientViewport(64, 48 - i % 3);
        if (i % 100 == 0)
            m_graphic->ProcessCallbacks();
        if (i % SWITCH_EVERY == 500)
        {
            m_graphic->EnableRender(0);
            suspendedAfterDisable &= m_graphic->IsRenderEnabled() == 0 ? 1 : 0;
            m_graphic->EnableRender(1);
        }
        // The logic's frames keep the cache short, as a real logic thread's would.
        while (m_graphic->GetCommandRing().GetCacheCount() > 3000)
        {
            m_graphic->ProcessCallbacks();
            std::this_thread::yield();
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while ((g_ranCount.load() < RECORDS || g_tickScripts.size() < RECORDS / SCRIPT_EVERY) &&
           std::chrono::steady_clock::now() < deadline)
    {
        m_graphic->ProcessCallbacks();
        std::this_thread::yield();
    }
    stop.store(1);
    render.join();
    m_graphic->ProcessCallbacks();
    audio->Release();

    EXPECT_EQ(1, suspendedAfterDisable) << "EnableRender(0) returned before the suspension";
    ASSERT_EQ(RECORDS, g_tickRan.size());
    for (uint32_t i = 0; i < RECORDS; ++i)
        ASSERT_EQ(i, g_tickRan[i]);
    ASSERT_EQ(RECORDS / SCRIPT_EVERY, g_tickScripts.size());
    for (uint32_t i = 0; i < g_tickScripts.size(); ++i)
        ASSERT_EQ(std::to_string(i * SCRIPT_EVERY), g_tickScripts[i]);
    EXPECT_TRUE(g_wrongFactors.empty()) << "audio records ran out of order";
    const std::vector<std::string> events = TGraphicEvents::Take();
    EXPECT_GT(std::count(events.begin(), events.end(), "Present 64x48"), 0);
    EXPECT_EQ(1, m_graphic->IsRenderEnabled());
}

TEST_F(SGraphicTickThreadsTest, EnableRenderZeroReturnsWhenItsRecordCannotBeSent)
{
    // No record of 17 bytes or more fits this ring, and no render thread runs.
    SGraphic::SetRingCapacities(4096, 16, 0, 0);
    InitQuietly(1);
    m_graphic->EnableRender(0);
    EXPECT_EQ(1, m_graphic->IsRenderEnabled());
    EXPECT_EQ(0, m_graphic->GetRenderWanted());
}
// The wait of EnableRender(0) is for its own record. An earlier suspension whose resume is still
// queued leaves the suspended flag set: a wait on the flag returned at once, before the render
// thread had run the resume, the records before the new suspension and the suspension itself.
TEST_F(SGraphicTickThreadsTest, EnableRenderZeroWaitsForItsOwnRecordNotForAnEarlierOne)
{
    g_tickRan.clear();
    g_ranCount.store(0);
    InitQuietly(1);
    std::atomic<int32_t> stop{0};
    auto tick = [&]
    {
        while (!stop.load())
            m_graphic->Tick();
    };
    // Suspended once, with a render thread that runs it.
    std::thread render(tick);
    m_graphic->EnableRender(0);
    stop.store(1);
    render.join();
    ASSERT_EQ(0, m_graphic->IsRenderEnabled());
    // The resume is queued, not run: no render thread ticks now.
    m_graphic->EnableRender(1);
    ASSERT_EQ(0, m_graphic->IsRenderEnabled());

    // The logic suspends again behind a numbered record. The render thread starts once the
    // logic returned or a moment passed: a wait on the flag returns within the moment, while
    // the wait for the record returns only after the render thread ran it, whenever it starts.
    std::atomic<int32_t> returned{0};
    std::atomic<uint32_t> ranWhenReturned{0};
    std::atomic<int32_t> enabledWhenReturned{-1};
    std::thread logic(
        [&]
        {
            m_graphic->PostCommand(&RunNumbered, SNumberArgs{1}, 0, "Numbered");
            m_graphic->EnableRender(0);
            ranWhenReturned.store(g_ranCount.load());
            enabledWhenReturned.store(m_graphic->IsRenderEnabled());
            returned.store(1);
        });
    TWaitUntil([&] { return returned.load() != 0; }, 200);
    stop.store(0);
    render = std::thread(tick);
    const bool ended = TWaitUntil([&] { return returned.load() != 0; }, 3 * TWAIT_MS);
    stop.store(1);
    render.join();
    logic.join();
    ASSERT_TRUE(ended) << "EnableRender(0) did not return";
    EXPECT_EQ(1u, ranWhenReturned.load()) << "EnableRender(0) returned before its record ran";
    EXPECT_EQ(0, enabledWhenReturned.load());
    EXPECT_EQ(0, m_graphic->IsRenderEnabled());
    EXPECT_EQ(0, m_graphic->GetRenderWanted());
}

// Nothing but the tick paces the render thread: a row without a limit of its own is held to the
// 33 ms cap instead of running frames back to back. The test clock stands still while a tick
// waits, so only the clock's steps make frames due.
TEST_F(SGraphicTickThreadsTest, ARowWithoutALimitPacesTheRenderThreadAtTheCap)
{
    STimeSetTestMilliSecondes(1000000);
    const SGraphicInitInfo info = Info(64, 48, 1);
    ASSERT_EQ(1, m_graphic->Init(&info));
    SEngineCapability& row = m_graphic->GetQualityTable().MutableRow(m_graphic->GetRenderQuality());
    struct Case
    {
        const char* name;
        int32_t fpsLimit;
        int32_t uiLimit;
        int32_t uiFrameLimit;
    };
    const Case cases[] = {{"no frame limit", 0, 22, 0}, {"no UI frame limit", 30, 0, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        row.FPSLimitTime = c.fpsLimit;
        row.UIFPSLimitTime = c.uiLimit;
        m_graphic->EnableUiFrameLimit(c.uiFrameLimit);
        const auto framesAfter = [&](uint32_t ms)
        {
            STimeAdvanceTestMilliSecondes(ms);
            const uint32_t before = m_graphic->GetFrameCounter();
            m_graphic->Tick();
            return m_graphic->GetFrameCounter() - before;
        };
        EXPECT_EQ(1u, framesAfter(1000));
        EXPECT_EQ(0u, framesAfter(0)) << "a frame ran right after the last one";
        EXPECT_EQ(0u, framesAfter(32));
        EXPECT_EQ(1u, framesAfter(1));
    }
    STimeClearTestClock();
}

// The render thread waits for its next frame in one go; a pacing change on another thread ends
// the wait, so that a frame 90 s away under the old interval does not hold up the new one.
TEST_F(SGraphicTickThreadsTest, APacingChangeEndsTheRenderThreadsWaitForItsFrame)
{
    STimeSetTestMilliSecondes(1000000);
    const SGraphicInitInfo info = Info(64, 48, 1);
    ASSERT_EQ(1, m_graphic->Init(&info));
    SEngineCapability& row = m_graphic->GetQualityTable().MutableRow(m_graphic->GetRenderQuality());
    row.UIFPSLimitTime = 20;
    m_graphic->EnableUiFrameLimit(1);
    m_graphic->Tick();
    ASSERT_EQ(20u, m_graphic->GetFrameInterval());
    const uint32_t frames = m_graphic->GetFrameCounter();

    // The next tick reports the 90 s interval (capped at 33) before it waits.
    row.UIFPSLimitTime = 90000;
    std::atomic<int32_t> returned{0};
    std::thread render(
        [&]
        {
            m_graphic->Tick();
            returned.store(1);
        });
    const bool waiting = TWaitUntil([&] { return m_graphic->GetFrameInterval() == 33u; });
    m_graphic->EnableUiFrameLimit(0);
    const bool ended = TWaitUntil([&] { return returned.load() != 0; });
    render.join();
    STimeClearTestClock();
    ASSERT_TRUE(waiting) << "the render thread did not take the new interval";
    EXPECT_TRUE(ended) << "the tick kept waiting after the pacing changed";
    EXPECT_EQ(frames, m_graphic->GetFrameCounter()) << "the frame is not due yet";
}

// On the real clock a render thread that ticks in a loop, as the host's does, waits once for
// each frame of a still screen: the tick blocks until the frame is due instead of waking every
// millisecond to look at the clock. A wait that ends a moment early (the clock counts whole
// milliseconds) adds a second one; a frame adds none. Polling would give one a millisecond,
// twenty a frame here.
TEST_F(SGraphicTickThreadsTest, StillFramesWakeTheRenderThreadAboutOncePerFrame)
{
    constexpr uint32_t FRAMES = 20;
    constexpr int32_t INTERVAL_MS = 20;
    STimeClearTestClock();
    InitQuietly(1);
    SEngineCapability& row = m_graphic->GetQualityTable().MutableRow(m_graphic->GetRenderQuality());
    row.FPSLimitTime = INTERVAL_MS;
    uint32_t frames = 0;
    uint64_t waits = 0;
    std::thread render(
        [&]
        {
            // A generous deadline only ends a tick that never paces.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            const auto tickUntil = [&](uint32_t count)
            {
                const uint32_t start = m_graphic->GetFrameCounter();
                while (m_graphic->GetFrameCounter() - start < count &&
                       std::chrono::steady_clock::now() < deadline)
                    m_graphic->Tick();
            };
            // The first frames and what they set up come before the count.
            tickUntil(2);
            const uint32_t start = m_graphic->GetFrameCounter();
            const uint64_t before = VoluntarySwitchesOfThisThread();
            tickUntil(FRAMES);
            waits = VoluntarySwitchesOfThisThread() - before;
            frames = m_graphic->GetFrameCounter() - start;
        });
    render.join();
    EXPECT_EQ(FRAMES, frames);
    EXPECT_GE(waits, 1u) << "the thread waits between frames";
    EXPECT_LE(waits, 2u * FRAMES);
}
} // namespace
