/*
 * Lets a live window take part in the layout of a line of text: measuring answers its size with
 * padding, and drawing turns a place in the line into a window position, so buffer, colours, clip
 * and scale go unused. Measuring and drawing look the window up again through `getWindow`, so one
 * that has gone takes no room and is not moved.
 */
#include "ui/third/cegui/text/RenderedStringWidgetComponent.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

namespace CEGUI
{
RenderedStringWidgetComponent::RenderedStringWidgetComponent(const String& windowName)
    : d_windowName(windowName)
{
    // The only lookup that sets `d_window`: a window registered under the name later is not picked
    // up, and the component stays empty.
    const WindowManager* manager = WindowManager::getSingletonPtr();
    if (manager && manager->isWindowPresent(windowName))
        d_window = manager->getWindow(windowName);
}

Window* RenderedStringWidgetComponent::getWindow() const
{
    if (!d_window)
        return nullptr;
    const WindowManager* manager = WindowManager::getSingletonPtr();
    if (!manager || !manager->isWindowPresent(d_windowName))
        return nullptr;
    // Another window may hold the name by now. The stored pointer is only compared, not followed,
    // until the registry has answered with the same one.
    Window* registered = manager->getWindow(d_windowName);
    return registered == d_window ? registered : nullptr;
}

void RenderedStringWidgetComponent::draw(GeometryBuffer&, const Vector2& position,
                                         const ColourRect*, const Rect*, float verticalSpace, float,
                                         uint, float) const
{
    Window* window = getWindow();
    if (!window)
        return;
    // This height includes the padding, so the offset places the padded box and the top padding is
    // added after it. Stretched in a space of 40, a window 20 high with padding 4 above and 2
    // below measures 26: offset 7, window top at 11.
    const float ownHeight = getPixelSize().d_height;
    float offset = 0.0f;
    if (d_verticalFormatting == VF_STRETCHED)
        offset = (verticalSpace - ownHeight) / 2.0f;
    else if (!alignedOffset(verticalSpace, ownHeight, offset))
    {
        logThroughRoute(
            "RenderedStringWidgetComponent::draw: unknown VerticalFormatting option specified.");
        return;
    }
    placeWindow(*window,
                Vector2(position.d_x + d_padding.d_left, position.d_y + offset + d_padding.d_top));
}

void RenderedStringWidgetComponent::drawVertical(GeometryBuffer&, const Vector2& position,
                                                 const ColourRect*, const Rect*, float, float,
                                                 float) const
{
    if (Window* window = getWindow())
        placeWindow(*window,
                    Vector2(position.d_x + d_padding.d_left, position.d_y + d_padding.d_top));
}

void RenderedStringWidgetComponent::placeWindow(Window& window, const Vector2& at)
{
    // The window is positioned against its parent's inner rectangle: take out the parent's
    // frame so that the component lands where the line has it.
    float xAdjust = 0.0f;
    float yAdjust = 0.0f;
    if (const Window* parent = window.getParent())
    {
        const Rect& outer = parent->getUnclippedOuterRect();
        const Rect& inner = parent->getUnclippedInnerRect();
        xAdjust = inner.d_left - outer.d_left;
        yAdjust = inner.d_top - outer.d_top;
    }
    // Zero scales make this a plain pixel offset. With an inner rectangle 5 right of and 20 below
    // the outer one, (30, 50) becomes (25, 30).
    window.setPosition(UVector2(UDim(0.0f, at.d_x - xAdjust), UDim(0.0f, at.d_y - yAdjust)));
}

void RenderedStringWidgetComponent::drawPolychrome(GeometryBuffer& buffer, const Vector2& position,
                                                   const colour&, const colour&, const colour&,
                                                   const Rect* clip, float verticalSpace,
                                                   float spaceExtra, uint decorations,
                                                   float drawScale) const
{
    draw(buffer, position, nullptr, clip, verticalSpace, spaceExtra, decorations, drawScale);
}

Size RenderedStringWidgetComponent::getPixelSize() const
{
    const Window* window = getWindow();
    if (!window)
        return Size(0.0f, 0.0f);
    Size size = window->getPixelSize();
    size.d_width += d_padding.d_left + d_padding.d_right;
    size.d_height += d_padding.d_top + d_padding.d_bottom;
    return size;
}

// Changes nothing. `RenderedStringWrapSplitter` asks `canSplit` first and moves the component
// whole.
RenderedStringComponent* RenderedStringWidgetComponent::split(float, bool)
{
    logThroughRoute(
        "RenderedStringWidgetComponent::split: this component does not support being split.");
    return nullptr;
}

RenderedStringComponent* RenderedStringWidgetComponent::splitVertical(float splitPoint,
                                                                      bool firstInLine)
{
    return split(splitPoint, firstInLine);
}

RenderedStringComponent* RenderedStringWidgetComponent::clone() const
{
    // The copy keeps the found window without a new lookup, so copies share one window and the
    // last one drawn decides where it stands. The caller owns the copy.
    return new RenderedStringWidgetComponent(*this);
}
} // namespace CEGUI
