#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/system/STime.h"
#include "tests/ui/gameui/widgets/window/TCommonWindowTest.h"
#include "ui/gameui/widgets/container/SContainerWindow.h"
#include "ui/gameui/widgets/container/SFalContainerWindow.h"
#include "ui/gameui/widgets/container/SMoveContainer.h"
#include "ui/third/cegui/event/InputEvent.h"

// The common-window tests' UI system (800 x 600, DPI 160: 16 pixels make 0.1 inch) with the
// container's renderer, both clocks under the test's hand (the UI clock through time pulses, the
// millisecond clock through its test seam, moved together by `Advance`), touch helpers that draw
// a frame before each move as the game does, and a journal of window events.
class TContainerTest : public TCommonWindowTest
{
protected:
    TContainerTest()
    {
        CEGUI::WindowRendererManager::getSingleton()
            .addFactory<CEGUI::TplWindowRendererFactory<CEGUI::SFalContainerWindow>>();
        STimeSetTestMilliSecondes(10000);
        // A touch-down at UI time 0 never counts as held: start the UI clock.
        Advance(1000);
    }
    ~TContainerTest() override { STimeClearTestClock(); }

    /// Both clocks moved on by `ms` milliseconds; the windows are updated by the pulse.
    void Advance(uint32_t ms)
    {
        STimeAdvanceTestMilliSecondes(ms);
        Sys().injectTimePulse(static_cast<float>(ms) / 1000.0f);
    }
    void Down(uint32_t id, float x, float y) { Sys().injectTouchDown(id, x, y); }
    /// Touch `id` moved to (x, y) of the screen, from where the System last saw it.
    void MoveTo(uint32_t id, float x, float y)
    {
        Sys().renderGUI();
        const CEGUI::Vector2 previous = Sys().getTouchPosition(id);
        Sys().injectTouchMove(id, x, y, previous.d_x, previous.d_y);
    }
    void Up(uint32_t id, float x, float y) { Sys().injectTouchUp(id, x, y); }

    /// Journals each firing of `id` on `window` as "<window> <id> <event window>".
    void Watch(CEGUI::Window* window, int id)
    {
        const std::string label = std::string(window->getName().c_str()) + " " + std::to_string(id);
        window->subscribeEvent(id,
                               CEGUI::Event::Subscriber(
                                   [this, label](const CEGUI::EventArgs& args)
                                   {
                                       const CEGUI::Window* window =
                                           static_cast<const CEGUI::WindowEventArgs&>(args).window;
                                       journal.push_back(label + " " + window->getName().c_str());
                                       return false;
                                   }));
    }

    std::vector<std::string> journal;
};
