/*
 * Draws a scroll bar's state imagery and converts between scroll position and thumb position.
 * updateThumb() places the thumb from the bar's document size, page size and position, while
 * getValueFromThumb() does the reverse; both rely on trackArea() and slideLength(), and their
 * formulas must stay inverse to each other. getAdjustDirectionFromPoint() tells on which side of
 * the thumb a point lies. These three fetch the bar and the thumb anew on each call and leave
 * early when one is null.
 */
#include "ui/third/cegui/falagard/FalagardScrollbar.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/falagard/FalagardScrollbarProperties.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/widgets/Thumb.h"

namespace CEGUI
{
namespace
{
// One static object serves all scroll-bar renderers; the orientation itself is kept in each
// renderer.
FalagardScrollbarProperties::VerticalScrollbar s_scrollbarVertical;

/// `value` ÷ `base`, 0 for an empty base.
float fraction(float value, float base)
{
    return base > 0.0f ? value / base : 0.0f;
}
} // namespace

const char* const FalagardScrollbar::TypeName = "Falagard/Scrollbar";

FalagardScrollbar::FalagardScrollbar(const String& type) : ScrollbarWindowRenderer(type)
{
    registerProperty(&s_scrollbarVertical);
}

Scrollbar* FalagardScrollbar::scrollbar() const
{
    return dynamic_cast<Scrollbar*>(d_window);
}

Rect FalagardScrollbar::trackArea(const WidgetLookFeel& look, const Window& window)
{
    try
    {
        return look.getNamedArea("ThumbTrackArea").getArea().getPixelRect(window);
    }
    catch (...)
    {
        // An area that cannot be evaluated leaves the thumb no room.
        return Rect(0, 0, 0, 0);
    }
}

// The track less the thumb's own length, since the position is that of the thumb's near edge. A
// thumb longer than the track makes it negative.
float FalagardScrollbar::slideLength(const Rect& track, const Thumb& thumb) const
{
    const Size& size = thumb.getPixelSize();
    return d_vertical ? track.getHeight() - size.d_height : track.getWidth() - size.d_width;
}

void FalagardScrollbar::render()
{
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardScrollbar::render: wlf is null. ");
        return;
    }
    look->getStateImagery(d_window->isDisabled() ? "Disabled" : "Enabled")
        .render(*d_window, nullptr, nullptr, d_window->getEffectiveScale());
}

void FalagardScrollbar::performChildWindowLayout()
{
    updateThumb();
}

// For a vertical bar 240 high with a track from 20 to 220 and a thumb of 40, `slide` is 160. A
// document of 1000 and a page of 200 give an extent of 800, so position 400 gives a travel of 80
// and puts the thumb's top at 100, stored as 100/240.
void FalagardScrollbar::updateThumb()
{
    const Scrollbar* bar = scrollbar();
    if (!bar)
        return;
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardScrollbar::updateThumb: wlf is null. ");
        return;
    }
    Thumb* thumb = bar->getThumb();
    if (!thumb)
    {
        logThroughRoute("FalagardScrollbar::updateThumb: theThumb is null. ");
        return;
    }
    const Rect track = trackArea(*look, *bar);
    const float slide = slideLength(track, *thumb);
    const float extent = bar->getDocumentSize() - bar->getPageSize();
    // A document that fits the page has nowhere to scroll: the thumb stays at the start.
    const float travel = extent > 0.0f ? bar->getScrollPosition() * slide / extent : 0.0f;
    const Size& size = bar->getPixelSize();
    if (d_vertical)
    {
        // Along the bar's axis the range and the position are fractions of the bar's size; across
        // it the position is in pixels.
        thumb->setVertRange(fraction(track.d_top, size.d_height),
                            fraction(track.d_top + slide, size.d_height));
        thumb->setPosition(UVector2(UDim(0.0f, track.d_left),
                                    UDim(fraction(track.d_top + travel, size.d_height), 0.0f)));
    }
    else
    {
        thumb->setHorzRange(fraction(track.d_left, size.d_width),
                            fraction(track.d_left + slide, size.d_width));
        thumb->setPosition(UVector2(UDim(fraction(track.d_left + travel, size.d_width), 0.0f),
                                    UDim(0.0f, track.d_top)));
    }
}

// Undoes updateThumb(): with the numbers given there, a thumb top at 100 less the track's 20 is an
// offset of 80, and 80 * 800 / 160 gives back 400.
float FalagardScrollbar::getValueFromThumb() const
{
    const Scrollbar* bar = scrollbar();
    if (!bar)
        return 0.0f;
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardScrollbar::getValueFromThumb: wlf is null. ");
        return 0.0f;
    }
    const Thumb* thumb = bar->getThumb();
    if (!thumb)
    {
        logThroughRoute("FalagardScrollbar::getValueFromThumb: theThumb is null. ");
        return 0.0f;
    }
    const Rect track = trackArea(*look, *bar);
    const float slide = slideLength(track, *thumb);
    const float extent = bar->getDocumentSize() - bar->getPageSize();
    // Guards the division below, and gives 0 when there is nothing to scroll or no room to slide.
    if (extent <= 0.0f || slide <= 0.0f)
        return 0.0f;
    const Size& size = bar->getPixelSize();
    const float offset = d_vertical
                             ? thumb->getPosition().d_y.asAbsolute(size.d_height) - track.d_top
                             : thumb->getPosition().d_x.asAbsolute(size.d_width) - track.d_left;
    return offset * extent / slide;
}

float FalagardScrollbar::getAdjustDirectionFromPoint(const Point& pt) const
{
    const Scrollbar* bar = scrollbar();
    const Thumb* thumb = bar ? bar->getThumb() : nullptr;
    if (!thumb)
    {
        logThroughRoute(
            "FalagardScrollbar::getAdjustDirectionFromPoint(const Point& pt) const: theThumb is "
            "null. ");
        return 0.0f;
    }
    // `pt` must be in the same coordinates as the thumb's outer rectangle. A point exactly on
    // either edge counts as on the thumb and gives 0.
    const Rect& rect = thumb->getUnclippedOuterRect();
    const float at = d_vertical ? pt.d_y : pt.d_x;
    const float nearEdge = d_vertical ? rect.d_top : rect.d_left;
    const float farEdge = d_vertical ? rect.d_bottom : rect.d_right;
    if (at > farEdge)
        return 1.0f;
    return at < nearEdge ? -1.0f : 0.0f;
}
} // namespace CEGUI
