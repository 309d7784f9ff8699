#pragma once

// A launched application delegate in a test folder, the host's game files in
// its data folder, and the recording fakes installed. The host itself is made
// by the test (MakeHost): it is never destroyed and g_App and the working
// folder belong to the whole process, so each test that makes one runs in a
// process of its own (one shard per test) and the fixture checks that.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client/gameios/host/IRootViewController.h"
#include "client/gameios/host/SAppDelegate.h"
#include "client/gameios/host/SIOSApp.h"
#include "engine/base/system/SDevice.h"
#include "engine/base/system/STime.h"
#include "platform/SPlatformApplication.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "platform/device/SPlatformTrace.h"
#include "platform/driver/SPlatformHeadlessDriver.h"
#include "tests/client/gameios/host/THostFakes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/platform/TConsoleCapture.h"

// The root view controller as the host sees it: the game view to draw into.
class THostRoot : public IRootViewController
{
public:
    void notifyApplicationWillResignActive() override {}
    void notifyApplicationDidBecomeActive() override {}
    void notifyApplicationDidEnterBackground() override {}
    void notifyApplicationWillEnterForeground() override {}
    void notifyAudioBeginInterruption() override {}
    void notifyAudioEndInterruption() override {}
    SPlatformView* renderView() override { return m_view; }

    SPlatformView* m_view = nullptr;
};

class THostTest : public ::testing::Test
{
public:
    static constexpr uint32_t START_MS = 100000;

    void SetUp() override
    {
        // llvmpipe draws on threads of its own, whose hand-overs the thread sanitizer cannot
        // see; drawing on the calling thread keeps its reports to ours.
        setenv("LP_NUM_THREADS", "0", 0);
        SPlatformTrace::SetTestTraced(1);
        SDeviceSetTestCpuCount(1);
        m_options.DataRoot = m_dir / "data";
        m_options.Bundle = m_dir / "bundle";
        std::filesystem::create_directories(m_options.Bundle);
        std::ofstream(m_options.Bundle + "/Info.json")
            << R"({"CFBundleIdentifier": "com.example.tolvek", "CFBundleVersion": "1.0.7"})";
        m_options.Profile = m_dir / "profile.json";
        // A 64 x 48 pixel screen at scale 1 (a phone: 163 pixels per inch).
        std::ofstream(m_options.Profile)
            << R"({"idiom": 0, "scale": 1, "width": 48, "height": 64, "systemVersion": "9.0",)"
            << R"( "model": "TestModel", "netState": 1})";
        // The driver's loop does not run here: the application is active from the start.
        SPlatformApplication::SetStateProvider(nullptr, nullptr);
        m_delegate = std::make_unique<SAppDelegate>(&m_driver, m_options);
        ASSERT_EQ(1u, m_delegate->loadProfile());
        ASSERT_EQ(1u, m_delegate->didFinishLaunching());
        m_delegate->setViewController(&m_root);
        m_data = m_delegate->appDataPath();
        WriteFile("gamesettings.ini", "[Game]\r\nResLang=en\r\n");
        WriteFile("launcher.cfg", "[Cfg]\r\nGameResUrl=http://127.0.0.1:9/res\r\n");
        WriteFile("paklist.txt", "");
        // The UI's main script, which the start runs in the client's state.
        std::filesystem::create_directories(m_data + "/scripts/ui");
        WriteFile("scripts/ui/tvk_main.lua", "UiMainRan = 1\n");

        TFakeGraphic::s_instance = &m_graphic;
        SIOSApp::SetGraphicCreator(&TFakeGraphic::Create);
        TFakeClient::s_instance = &m_client;
        TFakeClient::Install(1);
        TFakeUiManager::s_instance = &m_ui;
        SSetUiManagerCreator(&TFakeUiManager::Create);
        SSetGameCommonConfigs(&m_configs);
        THostJournal::Take();
    }

    void TearDown() override
    {
        SSetGameCommonConfigs(nullptr);
        SSetUiManagerCreator(nullptr);
        SSetClientInterfaceCreators(nullptr);
        SIOSApp::SetGraphicCreator(nullptr);
        SIOSApp::SetBackgroundPollHook(nullptr);
        SDeviceSetTestCpuCount(0);
        STimeClearTestClock();
        if (m_view != nullptr)
            m_view->Release();
        SPlatformScreen::ResetMain();
    }

    // The host; once per process.
    SIOSApp* MakeHost()
    {
        static std::atomic<int32_t> s_hosts{0};
        EXPECT_EQ(1, ++s_hosts) << "one host per process: give the program a shard per test";
        return new SIOSApp();
    }

    // A single-core host started on the fakes, ready.
    SIOSApp* StartHost()
    {
        SIOSApp* app = MakeHost();
        app->Init();
        EXPECT_EQ(1u, app->m_bReady.load());
        return app;
    }

    // A game view for the real facade.
    void UseView()
    {
        m_view = SPlatformView::Alloc();
        m_root.m_view = m_view;
    }

    void WriteFile(const std::string& name, const std::string& text)
    {
        std::ofstream(m_data + "/" + name, std::ios::binary) << text;
    }

    void RemoveFile(const std::string& name) { std::filesystem::remove(m_data + "/" + name); }

    // The texts of the log's entries, in order (stamp and last line end taken off).
    std::vector<std::string> LogEntries() const
    {
        std::ifstream file(m_data + "/gameclient.log", std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        const std::string text = content.str();
        const std::string marker = " -> ";
        std::vector<std::string> entries;
        // An entry starts at a line that begins with a 19-character stamp and the marker.
        size_t start = std::string::npos;
        size_t lineStart = 0;
        auto close = [&](size_t end)
        {
            if (start == std::string::npos)
                return;
            std::string entry = text.substr(start, end - start);
            if (!entry.empty() && entry.back() == '\n')
                entry.pop_back();
            entries.push_back(entry);
        };
        while (lineStart < text.size())
        {
            if (text.size() >= lineStart + 19 + marker.size() && text[lineStart + 4] == '-' &&
                text.compare(lineStart + 19, marker.size(), marker) == 0)
            {
                close(lineStart);
                start = lineStart + 19 + marker.size();
            }
            const size_t end = text.find('\n', lineStart);
            if (end == std::string::npos)
                break;
            lineStart = end + 1;
        }
        close(text.size());
        return entries;
    }

    // Waits until `done` holds, for at most a minute.
    template <class F> static bool WaitFor(F done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    TTempDir m_dir;
    TConsoleCapture m_console;
    SAppLaunchOptions m_options;
    SPlatformHeadlessDriver m_driver;
    THostRoot m_root;
    std::unique_ptr<SAppDelegate> m_delegate;
    std::string m_data;
    SPlatformView* m_view = nullptr;
    TFakeGraphic m_graphic;
    TFakeClient m_client;
    TFakeUiManager m_ui;
    TFakeConfigs m_configs;
};
