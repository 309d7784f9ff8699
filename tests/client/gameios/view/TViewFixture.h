#pragma once

// The view controllers on the headless driver with the test clock, over a
// host object that is shared by every test of the process (a host is never
// destroyed) and reset around each test: ready, single-core, on the
// recording fakes of the client, the UI manager and the facade. A device
// profile of a 480 x 320 point screen at scale 2 is written for tests that
// make an application delegate (not launched: the shared host has none).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/gameios/host/SAppDelegate.h"
#include "client/gameios/host/SIOSApp.h"
#include "engine/base/io/SLog.h"
#include "engine/base/system/SDevice.h"
#include "engine/base/system/STime.h"
#include "platform/SPlatformScreen.h"
#include "platform/driver/SPlatformHeadlessDriver.h"
#include "tests/client/gameios/host/THostFakes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/platform/TConsoleCapture.h"

class TViewTest : public ::testing::Test
{
public:
    static constexpr uint32_t START_MS = 100000;

    // The process's host, made once before any delegate exists.
    static SIOSApp* Host()
    {
        static SIOSApp* host = new SIOSApp();
        return host;
    }

    void SetUp() override
    {
        SDeviceSetTestCpuCount(1);
        STimeSetTestMilliSecondes(START_MS);
        SPlatformScreen::Facts screen;
        screen.Scale = 2.0f;
        screen.AppFrameWidth = 480.0f;
        screen.AppFrameHeight = 320.0f;
        SPlatformScreen::SetMain(screen);
        m_app = Host();
        ASSERT_EQ(nullptr, m_app->m_pDelegate) << "the shared host must be made without a delegate";
        m_app->m_ScriptRing.Create(SIOSApp::SCRIPT_RING_SIZE, SIOSApp::SCRIPT_RING_PACKET);
        m_app->m_bMultiThread = 0;
        m_app->m_bPaused.store(0);
        m_app->m_bGraphicReady.store(1);
        m_app->m_bStatEnabled.store(0);
        m_app->m_nLastNetStateTime = 0;
        m_app->m_nLastUITime = START_MS;
        m_app->m_Client = &m_client;
        m_app->m_pUIManager = &m_ui;
        m_app->m_pGraphic.store(&m_graphic);
        m_app->m_pAudio.store(&m_graphic.m_audio);
        m_app->m_LogicTime.Clear();
        m_app->m_UITime.Clear();
        m_app->m_KeyTime.Clear();
        m_app->m_bReady.store(1);
        SLogSetTestSink(&TViewTest::CollectLog, this);
        THostJournal::Take();
    }

    void TearDown() override
    {
        SLogSetTestSink(nullptr, nullptr);
        m_app->m_bReady.store(0);
        m_app->m_Client = nullptr;
        m_app->m_pUIManager = nullptr;
        m_app->m_pGraphic.store(nullptr);
        m_app->m_pAudio.store(nullptr);
        m_app->m_pDelegate = nullptr;
        STimeClearTestClock();
        SPlatformScreen::ResetMain();
        SDeviceSetTestCpuCount(0);
    }

    // A delegate on the driver with a device profile (not launched).
    SAppDelegate* MakeDelegate(const std::string& profileJson = "")
    {
        m_options.DataRoot = m_dir / "data";
        m_options.Bundle = m_dir / "bundle";
        m_options.Profile = m_dir / "profile.json";
        std::ofstream(m_options.Profile)
            << (profileJson.empty()
                    ? R"({"idiom": 0, "scale": 2, "width": 320, "height": 480, "netState": 2})"
                    : profileJson);
        m_delegate = std::make_unique<SAppDelegate>(&m_driver, m_options);
        EXPECT_EQ(1u, m_delegate->loadProfile());
        return m_delegate.get();
    }

    // The log lines written so far (the text after the stamp, without the line end).
    std::vector<std::string> LogLines()
    {
        std::lock_guard<std::mutex> guard(m_logLock);
        return m_log;
    }

    // The journal's entries that start with `prefix`, in order.
    static std::vector<std::string> Calls(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& call : THostJournal::Take())
            if (call.compare(0, prefix.size(), prefix) == 0)
                found.push_back(call);
        return found;
    }

    TTempDir m_dir;
    TConsoleCapture m_console;
    SPlatformHeadlessDriver m_driver;
    SAppLaunchOptions m_options;
    std::unique_ptr<SAppDelegate> m_delegate;
    SIOSApp* m_app = nullptr;
    TFakeGraphic m_graphic;
    TFakeClient m_client;
    TFakeUiManager m_ui;

private:
    static void CollectLog(const char* line, void* self)
    {
        TViewTest* test = static_cast<TViewTest*>(self);
        std::string text = line;
        const size_t marker = text.find(" -> ");
        if (marker != std::string::npos)
            text = text.substr(marker + 4);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        std::lock_guard<std::mutex> guard(test->m_logLock);
        test->m_log.push_back(text);
    }

    std::mutex m_logLock;
    std::vector<std::string> m_log;
};
