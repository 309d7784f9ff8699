/*
 * Checks the static conversions between window, screen, other windows and device inches against
 * windows placed at known pixels. One test runs a table of calls with a null window or value and
 * expects zeros and one log line from each. The others use valid arguments, compare results that
 * can be worked out by hand and expect an empty log.
 */
#include "ui/third/cegui/window/CoordConverter.h"
#include "tests/ui/third/cegui/window/TWindowFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using CEGUI::CoordConverter;
using CEGUI::Rect;
using CEGUI::String;
using CEGUI::UDim;
using CEGUI::URect;
using CEGUI::UVector2;
using CEGUI::Vector2;
using CEGUI::Window;

using CoordConverterTest = TWindowFixture;

TEST_F(CoordConverterTest, NullArgumentsAreLoggedOnceAndGiveZeros)
{
    TWindow* w = Make("w");
    // The window sits away from the origin and the inputs are mostly not zero, so a zero result
    // comes from the null check and not from the geometry.
    w->setArea(URect(UDim(0, 10), UDim(0, 20), UDim(0, 110), UDim(0, 70)));
    const UDim dim(0.5f, 1.0f);
    const UVector2 uvec;
    const URect urect;
    const Vector2 vec(1, 2);
    const Rect rect(1, 2, 3, 4);
    // A typed null, so that it can stand for the window argument in each call below.
    const Window* none = nullptr;
    struct Case
    {
        const char* name;
        std::function<bool()> zero;
    };
    // Overloads share a name, hence the repeated entries; the name also builds the expected
    // message. The lambdas capture locals by reference, which is fine as they run before the
    // function returns.
    const std::vector<Case> cases = {
        {"windowToScreenX", [&] { return CoordConverter::windowToScreenX(none, 5.0f) == 0.0f; }},
        {"windowToScreenX", [&] { return CoordConverter::windowToScreenX(w, nullptr) == 0.0f; }},
        {"windowToScreenY", [&] { return CoordConverter::windowToScreenY(none, &dim) == 0.0f; }},
        {"windowToScreen",
         [&] { return CoordConverter::windowToScreen(none, &vec) == Vector2(0, 0); }},
        {"windowToScreen",
         [&]
         {
             // The cast picks the overload, since a bare nullptr would fit several pointer types.
             return CoordConverter::windowToScreen(w, static_cast<const UVector2*>(nullptr)) ==
                    Vector2(0, 0);
         }},
        {"windowToScreen", [&] { return CoordConverter::windowToScreen(none, &urect) == Rect(); }},
        {"windowToScreen",
         [&] {
             return CoordConverter::windowToScreen(w, static_cast<const Rect*>(nullptr)) == Rect();
         }},
        {"screenToWindowX", [&] { return CoordConverter::screenToWindowX(w, nullptr) == 0.0f; }},
        {"screenToWindowY", [&] { return CoordConverter::screenToWindowY(none, 3.0f) == 0.0f; }},
        {"screenToWindow",
         [&] { return CoordConverter::screenToWindow(none, &vec) == Vector2(0, 0); }},
        {"screenToWindow",
         [&] { return CoordConverter::screenToWindow(none, &uvec) == Vector2(0, 0); }},
        {"screenToWindow", [&] { return CoordConverter::screenToWindow(none, &rect) == Rect(); }},
        {"windowToWindowX", [&] { return CoordConverter::windowToWindowX(w, none, 5.0f) == 0.0f; }},
        {"windowToWindowY", [&] { return CoordConverter::windowToWindowY(none, w, 5.0f) == 0.0f; }},
        {"windowToWindow",
         [&] { return CoordConverter::windowToWindow(w, w, nullptr) == Vector2(0, 0); }},
        {"getBaseXValue", [&] { return CoordConverter::getBaseXValue(none) == 0.0f; }},
        {"getBaseYValue", [&] { return CoordConverter::getBaseYValue(none) == 0.0f; }},
        {"getBaseValue", [&] { return CoordConverter::getBaseValue(none) == Vector2(0, 0); }},
        {"windowToDeviceInch",
         [&] { return CoordConverter::windowToDeviceInch(none, &vec) == Vector2(0, 0); }},
        {"windowToDeviceInch",
         [&] { return CoordConverter::windowToDeviceInch(w, nullptr) == Vector2(0, 0); }},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, as the whole list is compared: a conversion that passed its null
        // on to another checked one would log twice and fail.
        log->Clear();
        EXPECT_TRUE(c.zero()) << c.name;
        EXPECT_EQ(log->Messages(),
                  (std::vector<std::string>{std::string("error param at calling CoordConverter::") +
                                            c.name + ". "}))
            << c.name;
    }
}

TEST_F(CoordConverterTest, ConvertsBetweenWindowScreenAndOtherWindows)
{
    TWindow* root = Make("root");
    // The root fills the display from the origin, so its children's offsets are also their screen
    // positions.
    root->setArea(URect(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(1, 0)));
    TWindow* w = Make("w");
    root->addChildWindow(w);
    // w is 100 x 50 pixels at (20, 30); the expected values below follow from these numbers.
    w->setArea(URect(UDim(0, 20), UDim(0, 30), UDim(0, 120), UDim(0, 80)));
    TWindow* other = Make("other");
    root->addChildWindow(other);
    other->setArea(URect(UDim(0, 5), UDim(0, 6), UDim(0, 15), UDim(0, 16)));

    const UVector2 half(UDim(0.5f, 0), UDim(0, 0));
    // Across, 0.5 * 100 + 20 = 70; down, 0 + 30 = 30.
    EXPECT_EQ(CoordConverter::windowToScreen(w, &half), Vector2(70, 30))
        << "a unified point is made absolute against the window's size";
    const UDim x(0.5f, 1.0f);
    // The offset is added after scaling: 0.5 * 100 + 1 + 20 = 71.
    EXPECT_FLOAT_EQ(CoordConverter::windowToScreenX(w, &x), 71.0f);
    const Vector2 screen(25, 35);
    EXPECT_EQ(CoordConverter::screenToWindow(w, &screen), Vector2(5, 5));
    const UDim screenX(0.5f, 0);
    // The display is 1024 wide, so half of it is 512, less the window's left edge at 20. Scaling
    // by the window's width would give 50 - 20 = 30.
    EXPECT_FLOAT_EQ(CoordConverter::screenToWindowX(w, &screenX), 512.0f - 20.0f)
        << "a unified screen value is made absolute against the display";
    const URect area(UDim(0, 1), UDim(0, 2), UDim(0.5f, 0), UDim(1, 0));
    // Each edge is converted by itself: 1 + 20, 2 + 30, 0.5 * 100 + 20 and 1 * 50 + 30.
    EXPECT_EQ(CoordConverter::windowToScreen(w, &area), Rect(21, 32, 70, 80));
    // The value goes through the screen: 0 + 20 is the screen position, less 5 for the other
    // window's left edge.
    EXPECT_FLOAT_EQ(CoordConverter::windowToWindowX(w, other, 0.0f), 15.0f);
    EXPECT_FLOAT_EQ(CoordConverter::windowToWindowY(w, w, 7.0f), 7.0f);
    EXPECT_EQ(CoordConverter::getBaseValue(w), Vector2(20, 30));
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(CoordConverterTest, DeviceInchesFollowTheSystemDpiWhereverTheWindowSits)
{
    TWindow* w = Make("w");
    const Vector2 point(160, 0);
    Sys().setDPI(Vector2(160, 160));
    for (float x : {0.0f, 37.0f, 500.0f})
    {
        w->setArea(URect(UDim(0, x), UDim(0, x), UDim(0, x + 10), UDim(0, x + 10)));
        // 160 pixels at 160 dots per inch make 1 inch. The window's position must not enter: with
        // x at 37, adding it would give 197 / 160, about 1.23.
        EXPECT_EQ(CoordConverter::windowToDeviceInch(w, &point), Vector2(1, 0)) << x;
    }
    // A zero on one axis would mean dividing by zero, so the point comes back unconverted, still
    // in pixels, and nothing is logged.
    Sys().setDPI(Vector2(0, 160));
    EXPECT_EQ(CoordConverter::windowToDeviceInch(w, &point), point);
    EXPECT_TRUE(log->Messages().empty());
}
} // namespace
