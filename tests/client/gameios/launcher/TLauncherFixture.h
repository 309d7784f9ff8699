#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/gameios/launcher/SLauncherTinyGameHandler.h"
#include "client/gameios/launcher/SLauncherViewController.h"
#include "engine/base/system/SRandom.h"
#include "engine/base/system/STime.h"
#include "platform/launcher/SPlatformHeadlessLauncherView.h"
#include "tests/client/gameios/launcher/TLauncherFakeHost.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/platform/TConsoleCapture.h"

// Draws of the random source, in order, then 0 for ever.
class TLauncherRandom
{
public:
    static void Set(std::vector<int32_t> draws)
    {
        Draws() = std::move(draws);
        Next() = 0;
        SRandSetTestSource(&TLauncherRandom::Draw);
    }
    static void Clear() { SRandSetTestSource(nullptr); }

private:
    static std::vector<int32_t>& Draws()
    {
        static std::vector<int32_t> draws;
        return draws;
    }
    static size_t& Next()
    {
        static size_t next = 0;
        return next;
    }
    static int32_t Draw() { return Next() < Draws().size() ? Draws()[Next()++] : 0; }
};

// The launcher screen on the headless view and the fake host, in a temporary
// application-data folder, with the test clock at START_MS. The mini-game's
// state is reset around every test.
class TLauncherFixture : public ::testing::Test
{
protected:
    static constexpr uint32_t START_MS = 100000;
    static constexpr uint32_t TICK_MS = SLauncherViewController::PUMP_PERIOD_MS;

    void SetUp() override
    {
        STimeSetTestMilliSecondes(START_MS);
        SLauncherTinyGameHandler::shareInstance()->Reset();
        TLauncherRandom::Set({});
        m_host.AppDataPath = m_dir.Path();
        m_view.reset(new SPlatformHeadlessLauncherView(
            m_dir / "bundle", SPlatformRect{0.0f, 0.0f, 1024.0f, 768.0f},
            [this](uint32_t delayMs, std::function<void()> task)
            { m_host.addTimer(delayMs, 0, std::move(task)); }));
    }

    void TearDown() override
    {
        m_screen.reset();
        SLauncherTinyGameHandler::shareInstance()->Reset();
        m_view.reset();
        TLauncherRandom::Clear();
        STimeClearTestClock();
    }

    // Waits (up to a generous limit) until `done` holds; false when it never did.
    static bool WaitFor(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Creates and loads the screen; its launcher thread runs `body`. With `wait`, returns
    // once the body has ended.
    void StartScreen(SIOSLauncher::Body body, bool wait = true)
    {
        m_bodyDone.store(0);
        m_screen.reset(new SLauncherViewController(m_view.get(), &m_host));
        m_screen->SetLauncherBody(
            [this, body](SIOSLauncher& launcher)
            {
                const int32_t result = body ? body(launcher) : 1;
                m_bodyDone.store(1);
                return result;
            });
        m_screen->viewDidLoad();
        if (wait)
        {
            ASSERT_TRUE(WaitFor([this] { return m_bodyDone.load() != 0; }));
        }
    }

    // Makes hideLauncher destroy the screen, as the root view controller does.
    void HideLauncherDestroysScreen()
    {
        m_host.OnHideLauncher = [this]
        {
            m_screen->stop();
            m_screen.reset();
        };
    }

    // Runs `count` pump ticks.
    void Tick(uint32_t count = 1)
    {
        for (uint32_t i = 0; i < count; ++i)
            m_host.Advance(TICK_MS);
    }

    void WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_dir / name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // A PNG file that holds only its signature and header chunk: width x height.
    void WritePng(const std::string& name, uint32_t width, uint32_t height)
    {
        std::string bytes("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16);
        for (uint32_t value : {width, height})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes += static_cast<char>((value >> shift) & 0xFF);
        bytes.append("\x08\x06\x00\x00\x00", 5);
        WriteFile(name, bytes);
    }

    // A JPEG file that holds only what its header says: a frame of width x height.
    void WriteJpeg(const std::string& name, uint32_t width, uint32_t height)
    {
        std::string bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00",
                          20);
        const char frame[] = {'\xFF',
                              '\xC0',
                              0x00,
                              0x11,
                              0x08,
                              static_cast<char>(height >> 8),
                              static_cast<char>(height & 0xFF),
                              static_cast<char>(width >> 8),
                              static_cast<char>(width & 0xFF),
                              0x03};
        bytes.append(frame, sizeof(frame));
        bytes.append(9, '\0');
        bytes.append("\xFF\xD9", 2);
        WriteFile(name, bytes);
    }

    std::string Text(int32_t view) { return m_view->GetText(view); }

    TTempDir m_dir;
    TConsoleCapture m_console;
    TLauncherFakeHost m_host;
    std::unique_ptr<SPlatformHeadlessLauncherView> m_view;
    std::unique_ptr<SLauncherViewController> m_screen;
    std::atomic<uint32_t> m_bodyDone{0};
};
