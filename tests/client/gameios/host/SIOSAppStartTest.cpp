#include "client/gameios/host/SIOSApp.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/graphic/facade/SGraphic.h"
#include "tests/client/gameios/host/THostFixture.h"

// The host on the real graphics facade (Mesa's llvmpipe, headless) and the
// real audio system (OpenAL Soft's null device), with recording fakes of the
// client, the UI manager and the settings store.
namespace
{
class SIOSAppStartTest : public THostTest
{
public:
    void SetUp() override
    {
        THostTest::SetUp();
        UseView();
        SIOSApp::SetGraphicCreator(&TRealGraphic::Create);
    }

    // The calls of the fakes from the client's creation on.
    static std::vector<std::string> FakeSteps(const std::vector<std::string>& calls)
    {
        // A wait of the client steps the UI only when the real clock has passed the frame
        // interval since the last step: such a step is left out.
        std::vector<std::string> steps;
        uint32_t inWait = 0;
        for (const std::string& call : calls)
        {
            if (call == "client.Wait" || call == "client.WaitDone")
                inWait = call == "client.Wait" ? 1 : 0;
            else if (inWait != 0 && call.rfind("ui.", 0) == 0)
                continue;
            if (call.rfind("client.", 0) == 0 || call.rfind("ui.", 0) == 0 ||
                call.rfind("configs.Load", 0) == 0)
                steps.push_back(call);
        }
        return steps;
    }

    // The calls of the fakes from the client's creation on, with or without the tick between the
    // UI's updates.
    std::vector<std::string> ExpectedSteps() const
    {
        const std::string udid = m_delegate->udid();
        return {"client.Create record 0 " + udid + " 0",
                "client.New",
                "client.Init",
                "configs.Load common_configs '' 0",
                "ui.Create",
                "ui.Init 64x48 '' 0001",
                "ui.SetResourceLanguage en",
                "ui.SetDisplaySize 64x48 0",
                "ui.CreateDefaultSheet 1",
                "ui.Update 0.01",
                "ui.Render",
                "client.InitCore 0 TestModel|" + udid + "|iOS9.0",
                "client.Wait",
                "client.KeepAlive",
                "client.WaitDone",
                "ui.Update 1",
                "ui.Render",
                "client.InitCore 1 ",
                "client.Wait",
                "client.KeepAlive",
                "client.WaitDone",
                "ui.Execute dofile('./scripts/ui/tvk_main.lua')",
                "ui.Execute LoginMgr:ShowStartBackScence();"};
    }

    static const std::vector<std::string>& ReadyEntries(uint32_t multiThread)
    {
        static const std::vector<std::string> single = {
            "App log ................", "Multithread:0",
            "Tolvek Game Logic done..", "Logo show\n",
            "Executing UIScripts.\n",   "End Execute UIScripts.\n",
            "Tolvek Game init done"};
        static const std::vector<std::string> multi = {
            "App log ................", "Multithread:1",
            "Tolvek Game Logic done..", "Logo show\n",
            "Executing UIScripts.\n",   "End Execute UIScripts.\n",
            "Tolvek Game init done"};
        return multiThread != 0 ? multi : single;
    }

    // The host's entries of the log, in order (the graphics' own lines left out).
    std::vector<std::string> HostEntries() const
    {
        std::vector<std::string> entries;
        for (const std::string& entry : LogEntries())
        {
            if (entry.rfind("Tolvek Graphic ", 0) != 0)
                entries.push_back(entry);
        }
        return entries;
    }
};
} // namespace

TEST_F(SIOSAppStartTest, OnManyCoresTheRenderThreadStartsTheGraphicsAndInitRunsOnASecondThread)
{
    SDeviceSetTestCpuCount(2);
    SIOSApp* app = MakeHost();
    ASSERT_EQ(1u, app->m_bMultiThread);
    ASSERT_NE(nullptr, app->m_pRenderThread);

    // The launcher's place: Init once the render thread has the graphics.
    std::atomic<uint32_t> initDone{0};
    std::thread launcher(
        [app, &initDone]
        {
            if (WaitFor([app] { return app->m_bGraphicReady.load(std::memory_order_acquire); }))
                app->Init();
            initDone.store(1);
        });

    // The main thread touches the client only once the host says it is ready.
    const bool ready =
        WaitFor([&] { return app->m_bReady.load(std::memory_order_acquire) || initDone.load(); });
    launcher.join();
    ASSERT_TRUE(ready);
    ASSERT_EQ(1u, app->m_bReady.load(std::memory_order_acquire));
    // The start's steps, taken before the main thread's own step: whether that step updates
    // the UI depends on how long the start took.
    const std::vector<std::string> startSteps = FakeSteps(THostJournal::Peek());
    app->m_Client->Update();
    app->StepUI();
    EXPECT_EQ(1u, m_client.m_updates.load());

    TRealGraphic* graphic = TRealGraphic::s_instance.load();
    ASSERT_NE(nullptr, graphic);
    EXPECT_TRUE(WaitFor([graphic] { return graphic->Ticks() >= 3; })) << "the render thread ticks";
    EXPECT_EQ(1, graphic->Real()->IsThreaded());
    EXPECT_EQ(graphic, app->m_pGraphic.load());
    EXPECT_NE(nullptr, app->m_pAudio.load());

    EXPECT_EQ(ExpectedSteps(), startSteps);
    EXPECT_EQ(ReadyEntries(1), HostEntries());

    // The test's end: the facade goes on the render thread, then the thread ends.
    graphic->AskRelease();
    EXPECT_TRUE(WaitFor([graphic] { return graphic->IsReleased(); }));
    app->m_bQuit.store(1);
    EXPECT_EQ(1, app->m_pRenderThread->Join());
}

TEST_F(SIOSAppStartTest, OnOneCoreInitStartsTheGraphicsAndTicksThemItself)
{
    SIOSApp* app = MakeHost();
    EXPECT_EQ(nullptr, app->m_pRenderThread);
    EXPECT_EQ(nullptr, app->m_pGraphic.load()) << "no graphics before Init";
    app->Init();
    ASSERT_EQ(1u, app->m_bReady.load());
    TRealGraphic* graphic = TRealGraphic::s_instance.load();
    ASSERT_NE(nullptr, graphic);
    EXPECT_EQ(0, graphic->Real()->IsThreaded());

    const std::vector<std::string> calls = THostJournal::Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("graphic.Create", calls.front());
    EXPECT_LT(THostJournal::Find(calls, "graphic.Init"),
              THostJournal::Find(calls, "client.Create record 0 " + m_delegate->udid() + " 0"));
    // The UI's first frame, its start scripts and the waits of both start stages render a frame
    // each.
    const int32_t sheet = THostJournal::Find(calls, "ui.CreateDefaultSheet 1");
    ASSERT_GE(sheet, 0);
    EXPECT_EQ((std::vector<std::string>{"ui.Update 0.01", "ui.Render", "graphic.Tick"}),
              std::vector<std::string>(calls.begin() + sheet + 1, calls.begin() + sheet + 4));
    EXPECT_EQ(ExpectedSteps(), FakeSteps(calls));
    size_t ticks = 0;
    for (const std::string& call : calls)
        ticks += call == "graphic.Tick" ? 1 : 0;
    EXPECT_EQ(4u, ticks);
    EXPECT_EQ(ReadyEntries(0), HostEntries());

    graphic->AskRelease();
    EXPECT_EQ(1u, graphic->IsReleased());
}
