/*
 * Gives window tests a live System on a fake renderer, and a window class that writes down the
 * order in which its hooks and watched events run. A hook notes its name in `calls` before it
 * hands over to the base class, so whatever the base sets off is listed after its cause. The
 * fixture brings System up before the first window is made and takes windows, log and System down
 * in the reverse order. Tests hold raw pointers from `Make`, valid until the fixture ends.
 */
#pragma once

#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A window that records what its protected hooks were told, and exposes them to tests.
class TWindow : public CEGUI::Window
{
public:
    TWindow(const CEGUI::String& type, const CEGUI::String& name) : Window(type, name) {}

    using Window::addWindowToDrawList;
    using Window::onParentSized;
    using Window::removeChild_impl;

    std::vector<std::string> calls;

    /// Records every firing of `id` in `calls` as "event <id>".
    void Watch(int id)
    {
        // The handler captures `this`, so the window must not be freed while the subscription can
        // still fire.
        subscribeEvent(id, CEGUI::Event::Subscriber(
                               [this, id](const CEGUI::EventArgs&)
                               {
                                   calls.push_back("event " + std::to_string(id));
                                   // False reports the event as not handled, so watching it does
                                   // not claim it.
                                   return false;
                               }));
    }

protected:
    void onChildAdded(CEGUI::WindowEventArgs& e) override
    {
        calls.push_back("childAdded");
        Window::onChildAdded(e);
    }
    void onChildRemoved(CEGUI::WindowEventArgs& e) override
    {
        calls.push_back("childRemoved");
        Window::onChildRemoved(e);
    }
    void onParentSized(CEGUI::WindowEventArgs& e) override
    {
        calls.push_back("parentSized");
        Window::onParentSized(e);
    }
    void updateSelf(float elapsed) override
    {
        calls.push_back("updateSelf");
        Window::updateSelf(elapsed);
    }
};

// A System over the fake renderer with the toolkit's log recorded. Windows made with `Make`
// are kept alive by the fixture (not destroyed by their parents) and destroyed at its end.
class TWindowFixture : public ::testing::Test
{
protected:
    TWindowFixture()
    {
        CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        log = std::make_unique<TRecordingLogRoute>();
    }
    ~TWindowFixture() override
    {
        // Every window gets destroy() before clear() frees the first one, since they may still
        // refer to each other as parent and child.
        for (auto& window : windows)
            window->destroy();
        windows.clear();
        log.reset();
        CEGUI::System::destroy();
    }

    TWindow* Make(const char* name, const char* type = "DefaultWindow")
    {
        windows.push_back(std::make_unique<TWindow>(CEGUI::String(type), CEGUI::String(name)));
        // `windows` owns the object, so a parent being destroyed must leave it alone.
        windows.back()->setDestroyedByParent(false);
        return windows.back().get();
    }

    static std::vector<std::string> Names(const CEGUI::Window::ChildList& list)
    {
        std::vector<std::string> names;
        for (const CEGUI::Window* window : list)
            names.emplace_back(window->getName().c_str());
        return names;
    }

    static CEGUI::System& Sys() { return CEGUI::System::getSingleton(); }

    // System gets pointers to the renderer and the provider. Both outlive it, because the
    // destructor body destroys System before members are torn down.
    FakeRenderer renderer;
    CEGUI::DefaultResourceProvider provider;
    std::unique_ptr<TRecordingLogRoute> log;
    std::vector<std::unique_ptr<TWindow>> windows;
};
