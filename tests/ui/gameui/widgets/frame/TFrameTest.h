#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/frame/SFixture.h"
#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/Logger.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// The UI system's log sink of the frame tests: every line as written ("Tolvek GameUI " first).
class TFrameLog : public CEGUI::Logger
{
public:
    void logEvent(const CEGUI::String& message, CEGUI::LoggingLevel) override
    {
        lines.emplace_back(message.c_str());
    }
    void setLogFilename(const CEGUI::String&, bool) override {}

    /// How many lines are "Tolvek GameUI " and `text`.
    size_t Count(const std::string& text) const
    {
        return static_cast<size_t>(
            std::count(lines.begin(), lines.end(), CEGUI::System::LogPrefix + text));
    }

    std::vector<std::string> lines;
};

// A UI system over the toolkit's fake renderer with a recording log sink, an imageset "Frame"
// whose images the tests define at the sizes they need, a fake geometry buffer to draw into
// (its quads are what was drawn, clipped and scaled), and the test widget's window type and
// renderer type registered.
class TFrameTest : public ::testing::Test
{
protected:
    TFrameTest()
    {
        CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        CEGUI::System::getSingleton().setLogSink(&log);
        images = &CEGUI::ImagesetManager::getSingleton().create("Frame", renderer.createTexture());
        CEGUI::WindowFactoryManager::getSingleton().addFactory(&FixtureFactory());
        CEGUI::WindowRendererManager::getSingleton()
            .addFactory<CEGUI::TplWindowRendererFactory<CEGUI::SFalFixture>>();
    }
    ~TFrameTest() override
    {
        for (CEGUI::Window* window : windows)
            CEGUI::WindowManager::getSingleton().destroyWindow(window);
        CEGUI::System::destroy();
    }

    /// A test widget `name` made by the window manager, drawn by its renderer, `width` x
    /// `height`, destroyed with the test.
    CEGUI::SFixture* CreateFixture(const char* name, float width, float height)
    {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow(
            CEGUI::SFixture::WidgetTypeName, name);
        windows.push_back(window);
        window->setWindowRenderer("Falagard/Fixture");
        window->setArea(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, width),
                        CEGUI::UDim(0, height));
        return static_cast<CEGUI::SFixture*>(window);
    }
    /// Lives as long as the program: the dead-window pool frees the windows through it.
    static CEGUI::SFixtureFactory& FixtureFactory()
    {
        static CEGUI::SFixtureFactory factory;
        return factory;
    }

    /// Image `name` of imageset "Frame", `width` x `height` with the drawing offset (x, y).
    const CEGUI::Image* DefineImage(const char* name, float width, float height, float x = 0.0f,
                                    float y = 0.0f)
    {
        images->defineImage(name, CEGUI::Rect(0.0f, 0.0f, width, height), CEGUI::Point(x, y));
        return images->getImage(name);
    }
    std::vector<FakeGeometryBuffer::Quad> Quads() const { return buffer.Quads(); }

    FakeRenderer renderer;
    CEGUI::DefaultResourceProvider provider;
    TFrameLog log;
    CEGUI::Imageset* images = nullptr;
    FakeGeometryBuffer buffer{"frame", nullptr};
    std::vector<CEGUI::Window*> windows;
};
