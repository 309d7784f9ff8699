#pragma once

// The headless graphics fixtures every graphics test builds on: a bare GL
// context current on the test's thread, or the device (adapter) up on a small
// view. Both need no display server. They start from the platform stand-in's
// defaults and leave no adapter, no GL context (hence no GL object) and no
// platform state behind. Log lines of the device land in the fake facade's
// list (`Lines()`, each with its "Tolvek Graphic " prefix).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphic/device/SAdapterDisplayMode.h"
#include "engine/graphic/device/SAdapterProgress.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "platform/SPlatformApplication.h"
#include "platform/SPlatformFaults.h"
#include "platform/SPlatformGLContext.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TTempDir.h"

// The small screen of the fixtures: an application frame of 48 x 64 points at
// scale 1, so the device renders landscape into 64 x 48 pixels.
constexpr float TGL_SCREEN_WIDTH = 48.0f;
constexpr float TGL_SCREEN_HEIGHT = 64.0f;
constexpr int32_t TGL_FRAME_WIDTH = 64;
constexpr int32_t TGL_FRAME_HEIGHT = 48;

// Puts the platform stand-in's screen, application state and faults back to
// their defaults when made and when gone.
class TPlatformDefaults
{
public:
    TPlatformDefaults() { Reset(); }
    ~TPlatformDefaults() { Reset(); }
    TPlatformDefaults(const TPlatformDefaults&) = delete;
    TPlatformDefaults& operator=(const TPlatformDefaults&) = delete;

    static void Reset()
    {
        SPlatformScreen::ResetMain();
        SPlatformApplication::SetStateProvider(nullptr, nullptr);
        SPlatformClearFaults();
    }
};

// A bare GL context, current on the calling thread while it lives.
class THeadlessContext
{
public:
    THeadlessContext()
    {
        m_context = SPlatformGLContext::Create(SPlatformGLContext::API_GLES2);
        if (m_context != nullptr && SPlatformGLContext::SetCurrent(m_context) == 0)
        {
            m_context->Release();
            m_context = nullptr;
        }
    }
    ~THeadlessContext()
    {
        if (m_context == nullptr)
            return;
        if (SPlatformGLContext::GetCurrent() == m_context)
            SPlatformGLContext::SetCurrent(nullptr);
        m_context->Release();
    }
    THeadlessContext(const THeadlessContext&) = delete;
    THeadlessContext& operator=(const THeadlessContext&) = delete;

    // The context (borrowed), or null when EGL or GL is missing.
    SPlatformGLContext* Get() const { return m_context; }

private:
    SPlatformGLContext* m_context = nullptr;
};

// The device on a small view. Made in steps so that a test can change the
// platform stand-in or install a recording dispatch first: Create (the
// adapter and Init), then SetDisplayMode; BringUp does both. The files the
// device leaves (its start-up markers) land in the working folder, which is
// the device's own temporary folder or the one given.
class THeadlessDevice
{
public:
    THeadlessDevice() : THeadlessDevice(std::string()) {}
    explicit THeadlessDevice(const std::string& folder)
    {
        if (folder.empty())
            m_ownDir = std::make_unique<TTempDir>();
        m_cwd = std::make_unique<TCurrentDir>(folder.empty() ? m_ownDir->Path() : folder);
        SPlatformScreen::Facts screen;
        screen.Scale = 1.0f;
        screen.AppFrameWidth = TGL_SCREEN_WIDTH;
        screen.AppFrameHeight = TGL_SCREEN_HEIGHT;
        SPlatformScreen::SetMain(screen);
        m_view = SPlatformView::Alloc();
        m_mode.Width = TGL_FRAME_WIDTH;
        m_mode.Height = TGL_FRAME_HEIGHT;
        m_mode.View = m_view;
        m_progress.TextCallback = &THeadlessDevice::KeepProgress;
        m_progress.UserData = &m_progressTexts;
    }
    ~THeadlessDevice()
    {
        ReleaseAdapter();
        m_view->Release();
    }
    THeadlessDevice(const THeadlessDevice&) = delete;
    THeadlessDevice& operator=(const THeadlessDevice&) = delete;

    // SCreateAdapter, then Init with the list (null: none); the adapter, or null.
    SOpenGLES2Adapter* Create(const SPreShaderConfigList* list = nullptr)
    {
        m_adapter = static_cast<SOpenGLES2Adapter*>(SCreateAdapter());
        if (m_adapter != nullptr)
            m_adapter->Init(list);
        return m_adapter;
    }
    // The adapter's SetDisplayMode on the view with the fixture's progress record.
    int32_t SetDisplayMode() { return m_adapter->SetDisplayMode(&m_mode, &m_progress); }
    // Create and SetDisplayMode; 1 when the device is up.
    int32_t BringUp(const SPreShaderConfigList* list = nullptr)
    {
        return Create(list) != nullptr ? SetDisplayMode() : 0;
    }
    // Drops the fixture's reference (the last one destroys the adapter and its context).
    void ReleaseAdapter()
    {
        if (m_adapter != nullptr)
            m_adapter->Release();
        m_adapter = nullptr;
    }

    SOpenGLES2Adapter* Adapter() const { return m_adapter; }
    SPlatformView* View() const { return m_view; }
    SAdapterDisplayMode& Mode() { return m_mode; }
    SAdapterProgress& Progress() { return m_progress; }
    // The progress texts so far.
    const std::vector<std::string>& ProgressTexts() const { return m_progressTexts; }
    // The device's log lines since the last call.
    std::vector<std::string> Lines() { return m_host.TakeLines(); }

private:
    static void KeepProgress(const char* text, void* userData)
    {
        static_cast<std::vector<std::string>*>(userData)->push_back(text);
    }

    std::unique_ptr<TTempDir> m_ownDir;
    std::unique_ptr<TCurrentDir> m_cwd;
    TPlatformDefaults m_defaults;
    TResourceHost m_host;
    SPlatformView* m_view = nullptr;
    SOpenGLES2Adapter* m_adapter = nullptr;
    SAdapterDisplayMode m_mode;
    SAdapterProgress m_progress;
    std::vector<std::string> m_progressTexts;
};

// Nothing of the device or of GL may outlive a test.
inline void TExpectNothingLeftBehind()
{
    EXPECT_EQ(nullptr, SOpenGLES2Adapter::GetSingleton());
    EXPECT_EQ(nullptr, SPlatformGLContext::GetCurrent());
    EXPECT_EQ(0u, SPlatformGLContext::GetLiveCount());
}

// A test on a bare current context.
class TGLContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = std::make_unique<THeadlessContext>();
        ASSERT_NE(nullptr, m_context->Get()) << "no EGL or GL";
    }
    void TearDown() override
    {
        m_context.reset();
        TExpectNothingLeftBehind();
    }

    TPlatformDefaults m_defaults;
    std::unique_ptr<THeadlessContext> m_context;
};

// A test with the device up on the small view.
class TGLDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_device = std::make_unique<THeadlessDevice>();
        ASSERT_EQ(1, m_device->BringUp()) << "the device did not come up";
    }
    void TearDown() override
    {
        m_device.reset();
        TExpectNothingLeftBehind();
    }

    SOpenGLES2Adapter* Adapter() const { return m_device->Adapter(); }

    std::unique_ptr<THeadlessDevice> m_device;
};
