/*
 * Turns window-relative positions into screen pixels and back by adding or subtracting one number
 * per axis, the window's base. The base comes from the parent's content rectangle, the window's
 * area position and its alignment. That rectangle is cached by the parent, and computing it asks
 * this code for the parent's own base, so the calculation climbs the tree one parent at a time.
 * The public methods check their pointers first, then resolve relative values to pixels, then
 * shift by the base.
 */
#include "ui/third/cegui/window/CoordConverter.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/render/Renderer.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
// Returns true when the caller must stop. Two pointers are tested in one call, so a method with
// only a window to check passes it twice.
bool refused(const void* a, const void* b, const char* name)
{
    if (a && b)
        return false;
    logThroughRoute(String("error param at calling CoordConverter::") + name + ". ");
    return true;
}

// Without a system or renderer this is a default `Size`, so the conversions still give an answer
// early in start-up or late in shutdown.
Size displaySize()
{
    const System* system = System::getSingletonPtr();
    return system && system->getRenderer() ? system->getRenderer()->getDisplaySize() : Size();
}

// The rectangle a window's area is relative to.
Rect contentRectOf(const Window& window)
{
    // A client child starts at the parent's inner rectangle, inside its frame; a non-client child,
    // such as a part of the frame, starts at the outer one.
    if (const Window* parent = window.getParent())
        return parent->getUnclippedRect(!window.isNonClientWindow());
    return Rect(Vector2(0.0f, 0.0f), displaySize());
}

// The alignment picks the zero point and the area position is added to it. In a content rectangle
// from 0 to 800, a window 200 wide with position 0 gets base 0 when left-aligned, (800 - 200) *
// 0.5 = 300 when centred and 800 - 200 = 600 when right-aligned.
float baseX(const Window& window)
{
    // Held by value: the parent's cached rectangle is copied, so the sums below work on one fixed
    // state.
    const Rect content = contentRectOf(window);
    float x = content.d_left + window.getArea().d_min.d_x.asAbsolute(content.getWidth());
    if (window.getHorizontalAlignment() == HA_CENTRE)
        x += (content.getWidth() - window.getPixelSize().d_width) * 0.5f;
    else if (window.getHorizontalAlignment() == HA_RIGHT)
        x += content.getWidth() - window.getPixelSize().d_width;
    return x;
}

// The vertical twin of `baseX`, with top, centre and bottom in place of left, centre and right. A
// window 100 high, centred in a content height of 600 with position 20, gets 20 + 250 = 270.
float baseY(const Window& window)
{
    const Rect content = contentRectOf(window);
    float y = content.d_top + window.getArea().d_min.d_y.asAbsolute(content.getHeight());
    if (window.getVerticalAlignment() == VA_CENTRE)
        y += (content.getHeight() - window.getPixelSize().d_height) * 0.5f;
    else if (window.getVerticalAlignment() == VA_BOTTOM)
        y += content.getHeight() - window.getPixelSize().d_height;
    return y;
}
} // namespace

float CoordConverter::windowToScreenX(const Window* window, const UDim* x)
{
    if (refused(window, x, "windowToScreenX"))
        return 0.0f;
    // The relative part is taken from the window's own width. With base 300 and width 200, a scale
    // of 0.5 and offset 10 give 300 + 110 = 410.
    return baseX(*window) + x->asAbsolute(window->getPixelSize().d_width);
}

float CoordConverter::windowToScreenX(const Window* window, float x)
{
    if (refused(window, window, "windowToScreenX"))
        return 0.0f;
    return baseX(*window) + x;
}

float CoordConverter::windowToScreenY(const Window* window, const UDim* y)
{
    if (refused(window, y, "windowToScreenY"))
        return 0.0f;
    return baseY(*window) + y->asAbsolute(window->getPixelSize().d_height);
}

float CoordConverter::windowToScreenY(const Window* window, float y)
{
    if (refused(window, window, "windowToScreenY"))
        return 0.0f;
    return baseY(*window) + y;
}

Vector2 CoordConverter::windowToScreen(const Window* window, const UVector2* vec)
{
    if (refused(window, vec, "windowToScreen"))
        return Vector2();
    return Vector2(baseX(*window), baseY(*window)) + vec->asAbsolute(window->getPixelSize());
}

Vector2 CoordConverter::windowToScreen(const Window* window, const Vector2* vec)
{
    if (refused(window, vec, "windowToScreen"))
        return Vector2();
    return Vector2(baseX(*window), baseY(*window)) + *vec;
}

Rect CoordConverter::windowToScreen(const Window* window, const URect* rect)
{
    if (refused(window, rect, "windowToScreen"))
        return Rect();
    // Made absolute against the window's size first and moved afterwards: the scales refer to the
    // size, not to the place on the screen.
    Rect result = rect->asAbsolute(window->getPixelSize());
    return result.offset(Vector2(baseX(*window), baseY(*window)));
}

Rect CoordConverter::windowToScreen(const Window* window, const Rect* rect)
{
    if (refused(window, rect, "windowToScreen"))
        return Rect();
    Rect result = *rect;
    return result.offset(Vector2(baseX(*window), baseY(*window)));
}

float CoordConverter::screenToWindowX(const Window* window, const UDim* x)
{
    if (refused(window, x, "screenToWindowX"))
        return 0.0f;
    // Here the relative part is taken from the display, since the input is a screen position. On a
    // display 800 wide, a scale of 0.5 is screen x 400, which is 100 in a window with base 300.
    return x->asAbsolute(displaySize().d_width) - baseX(*window);
}

float CoordConverter::screenToWindowX(const Window* window, float x)
{
    if (refused(window, window, "screenToWindowX"))
        return 0.0f;
    return x - baseX(*window);
}

float CoordConverter::screenToWindowY(const Window* window, const UDim* y)
{
    if (refused(window, y, "screenToWindowY"))
        return 0.0f;
    return y->asAbsolute(displaySize().d_height) - baseY(*window);
}

float CoordConverter::screenToWindowY(const Window* window, float y)
{
    if (refused(window, window, "screenToWindowY"))
        return 0.0f;
    return y - baseY(*window);
}

Vector2 CoordConverter::screenToWindow(const Window* window, const UVector2* vec)
{
    if (refused(window, vec, "screenToWindow"))
        return Vector2();
    return vec->asAbsolute(displaySize()) - Vector2(baseX(*window), baseY(*window));
}

Vector2 CoordConverter::screenToWindow(const Window* window, const Vector2* vec)
{
    if (refused(window, vec, "screenToWindow"))
        return Vector2();
    return *vec - Vector2(baseX(*window), baseY(*window));
}

Rect CoordConverter::screenToWindow(const Window* window, const URect* rect)
{
    if (refused(window, rect, "screenToWindow"))
        return Rect();
    Rect result = rect->asAbsolute(displaySize());
    // Moving by the negated base is the subtraction for a rectangle; its size stays as it was.
    return result.offset(Vector2(-baseX(*window), -baseY(*window)));
}

Rect CoordConverter::screenToWindow(const Window* window, const Rect* rect)
{
    if (refused(window, rect, "screenToWindow"))
        return Rect();
    Rect result = *rect;
    return result.offset(Vector2(-baseX(*window), -baseY(*window)));
}

float CoordConverter::windowToWindowX(const Window* from, const Window* to, float x)
{
    if (refused(from, to, "windowToWindowX"))
        return 0.0f;
    // Goes through the screen: adding the first base gives screen pixels, subtracting the second
    // makes them relative to `to`. With bases 300 and 250, x = 10 becomes 60.
    return x + baseX(*from) - baseX(*to);
}

float CoordConverter::windowToWindowY(const Window* from, const Window* to, float y)
{
    if (refused(from, to, "windowToWindowY"))
        return 0.0f;
    return y + baseY(*from) - baseY(*to);
}

Vector2 CoordConverter::windowToWindow(const Window* from, const Window* to, const Vector2* point)
{
    // The second check runs only when both windows are there, so one bad call logs one message.
    if (refused(from, to, "windowToWindow") || refused(point, point, "windowToWindow"))
        return Vector2();
    return Vector2(point->d_x + baseX(*from) - baseX(*to), point->d_y + baseY(*from) - baseY(*to));
}

float CoordConverter::getBaseXValue(const Window* window)
{
    if (refused(window, window, "getBaseXValue"))
        return 0.0f;
    return baseX(*window);
}

float CoordConverter::getBaseYValue(const Window* window)
{
    if (refused(window, window, "getBaseYValue"))
        return 0.0f;
    return baseY(*window);
}

Vector2 CoordConverter::getBaseValue(const Window* window)
{
    if (refused(window, window, "getBaseValue"))
        return Vector2();
    return Vector2(baseX(*window), baseY(*window));
}

Vector2 CoordConverter::windowToDeviceInch(const Window* window, const Vector2* point)
{
    if (refused(window, point, "windowToDeviceInch"))
        return Vector2();
    const System* system = System::getSingletonPtr();
    const Vector2 dpi = system ? system->getDPI() : Vector2();
    // Checked before the division below. It also covers a missing system when a default `Vector2`
    // is zero.
    if (dpi.d_x == 0.0f || dpi.d_y == 0.0f)
        return *point;
    const Vector2 origin;
    // Both points carry the same base, so the difference leaves the pure offset in the window. At
    // 96 pixels per inch, a point at (96, 48) gives (1, 0.5).
    const Vector2 offset = windowToScreen(window, point) - windowToScreen(window, &origin);
    return Vector2(offset.d_x / dpi.d_x, offset.d_y / dpi.d_y);
}
} // namespace CEGUI
