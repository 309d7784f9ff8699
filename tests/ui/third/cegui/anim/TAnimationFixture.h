#pragma once

#include "tests/ui/third/cegui/window/TWindowFixture.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/event/EventIds.h"

#include <algorithm>
#include <string>

// A visible sheet of 1024 x 768, a 200 x 100 parent on it at (0, 0) and the animated window
// `w` (50 x 40 at (0, 0)) in the parent, watching every finishing event. `Step` drives the
// System's time pulse so that the windows get exactly the step asked for.
class TAnimationFixture : public TWindowFixture
{
protected:
    TAnimationFixture()
    {
        sheet = Make("sheet");
        sheet->setArea(Box(0, 0, 1024, 768));
        Sys().setGUISheet(sheet);
        parent = Make("parent");
        sheet->addChildWindow(parent);
        parent->setArea(Box(0, 0, 200, 100));
        w = Make("w");
        parent->addChildWindow(w);
        w->setArea(Box(0, 0, 50, 40));
        for (int id : {CEGUI::EventAlphaFadingFinished, CEGUI::EventScalingFinished,
                       CEGUI::EventAutoMovingFinished, CEGUI::EventAutoResizeFinished,
                       CEGUI::EventAutoFadeInOutFinished, CEGUI::EventAutoAreaFinished,
                       CEGUI::EventBlowUpFinished, CEGUI::EventTransformScalingFinished,
                       CEGUI::EventTransformRotationFinished})
            w->Watch(id);
    }

    static CEGUI::URect Box(float x, float y, float width, float height)
    {
        return CEGUI::URect(CEGUI::UDim(0, x), CEGUI::UDim(0, y), CEGUI::UDim(0, x + width),
                            CEGUI::UDim(0, y + height));
    }

    /// One time pulse whose step is exactly `dt`: a pulse of 1/16 s (below the clamp) at the
    /// game speed 16 * dt (scaling by a power of two is exact).
    void Step(float dt)
    {
        Sys().setGameSpeed(dt / 0.0625f);
        ASSERT_TRUE(Sys().injectTimePulse(0.0625f));
    }

    /// How often `w` fired `id`.
    long Fired(int id) const
    {
        return std::count(w->calls.begin(), w->calls.end(), "event " + std::to_string(id));
    }

    /// How many events `w` fired.
    long Events() const
    {
        return std::count_if(w->calls.begin(), w->calls.end(),
                             [](const std::string& call) { return call.rfind("event ", 0) == 0; });
    }

    static ::testing::AssertionResult SameArea(const CEGUI::URect& actual,
                                               const CEGUI::URect& expected)
    {
        if (actual.d_min == expected.d_min && actual.d_max == expected.d_max)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "area " << Text(actual) << ", expected " << Text(expected);
    }

    static std::string Text(const CEGUI::URect& area)
    {
        return CEGUI::PropertyHelper::urectToString(area).c_str();
    }

    /// The bits `window` has in System's animating map; -1 when it has no entry.
    static long long MapBits(const CEGUI::Window* window)
    {
        const auto& map = Sys().getAnimatedWindows();
        const auto pos = map.find(const_cast<CEGUI::Window*>(window));
        return pos == map.end() ? -1 : static_cast<long long>(pos->second);
    }

    /// The motion flags of `w` without the two stale marks.
    CEGUI::uint32 Running() const
    {
        return w->getMotionFlags() &
               ~(CEGUI::Window::MF_TRANSFORMS_STALE | CEGUI::Window::MF_EFFECTIVE_SCALE_STALE);
    }

    TWindow* sheet = nullptr;
    TWindow* parent = nullptr;
    TWindow* w = nullptr;
};
