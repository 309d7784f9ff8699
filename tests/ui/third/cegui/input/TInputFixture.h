#pragma once

#include "engine/base/system/STime.h"
#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/render/FakeSoundPlayer.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/GlobalEventSet.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/GUISheet.h"
#include "ui/third/cegui/window/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A window (or sheet) whose input handlers tests call directly, as System's injections do.
template <typename Base> class TInputWindowOf : public Base
{
public:
    explicit TInputWindowOf(const CEGUI::String& name) : Base(CEGUI::String("T"), name) {}

    using Base::moveToFront_impl;
    using Base::onAccelerationChanged;
    using Base::onCharacter;
    using Base::onClickedShieldingWindow;
    using Base::onDoubleKeyDown;
    using Base::onGyroscopeChanged;
    using Base::onJoystickAxisPosition;
    using Base::onJoystickAxisRotation;
    using Base::onJoystickButtonDown;
    using Base::onJoystickButtonUp;
    using Base::onJoystickDirection;
    using Base::onKeyDown;
    using Base::onKeyUp;
    using Base::onMouseButtonDown;
    using Base::onMouseButtonUp;
    using Base::onMouseClicked;
    using Base::onMouseDoubleClicked;
    using Base::onMouseEnters;
    using Base::onMouseLeaves;
    using Base::onMouseMove;
    using Base::onMouseTripleClicked;
    using Base::onMouseWheel;
    using Base::onNotClickedShieldingWindow;
    using Base::onStringInput;
    using Base::onTouchClick;
    using Base::onTouchDoubleClick;
    using Base::onTouchDown;
    using Base::onTouchLongDown;
    using Base::onTouchMove;
    using Base::onTouchUp;
};

using TInputWindow = TInputWindowOf<CEGUI::Window>;
using TInputSheet = TInputWindowOf<CEGUI::GUISheet>;

// A System over the fake renderer (1024 x 768) and sound player, the toolkit's log recorded, a
// test millisecond clock, and a journal that subscribers write to. Windows made here are destroyed
// at the fixture's end (not by their parents).
class TInputFixture : public ::testing::Test
{
protected:
    TInputFixture()
    {
        // Click and key runs are timed by the millisecond clock: a test clock, moved by hand.
        STimeSetTestMilliSecondes(CLOCK_START_MS);
        CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              &sound, nullptr, nullptr);
        log = std::make_unique<TRecordingLogRoute>();
    }
    ~TInputFixture() override
    {
        for (auto& window : windows)
            window->destroy();
        windows.clear();
        log.reset();
        CEGUI::System::destroy();
        STimeClearTestClock();
    }

    /// Moves the test clock on by `ms` milliseconds.
    static void Advance(uint32_t ms) { STimeAdvanceTestMilliSecondes(ms); }

    template <typename T = TInputWindow> T* Make(const char* name)
    {
        return Own(std::make_unique<T>(CEGUI::String(name)));
    }

    /// Keeps `window` until the fixture's end.
    template <typename T> T* Own(std::unique_ptr<T> window)
    {
        T* const owned = window.get();
        owned->setDestroyedByParent(false);
        windows.push_back(std::move(window));
        return owned;
    }

    /// A sheet, made System's GUI sheet.
    TInputSheet* MakeSheet(const char* name)
    {
        TInputSheet* const sheet = Make<TInputSheet>(name);
        Sys().setGUISheet(sheet);
        return sheet;
    }

    /// Journals each firing of `id` on `window` as "<window> <id>"; the subscriber answers
    /// `handles`.
    void Watch(CEGUI::Window* window, int id, bool handles = false)
    {
        const std::string label = std::string(window->getName().c_str()) + " " + std::to_string(id);
        window->subscribeEvent(id, CEGUI::Event::Subscriber(
                                       [this, label, handles](const CEGUI::EventArgs&)
                                       {
                                           journal.push_back(label);
                                           return handles;
                                       }));
    }

    /// Journals each firing of `id` that reaches the global set as "global <id>".
    void WatchGlobal(int id)
    {
        CEGUI::GlobalEventSet::getSingleton().subscribeEvent(
            id, CEGUI::Event::Subscriber(
                    [this, id](const CEGUI::EventArgs&)
                    {
                        journal.push_back("global " + std::to_string(id));
                        return false;
                    }));
    }

    static CEGUI::System& Sys() { return CEGUI::System::getSingleton(); }

    static constexpr uint32_t CLOCK_START_MS = 1000000;

    FakeRenderer renderer;
    FakeSoundPlayer sound;
    CEGUI::DefaultResourceProvider provider;
    std::unique_ptr<TRecordingLogRoute> log;
    std::vector<std::unique_ptr<CEGUI::Window>> windows;
    std::vector<std::string> journal;
};
