/*
 * Draws a progress bar in three layers, back to front: state imagery, the filled part with its two
 * end caps, then front imagery. render() turns the bar's progress into a filled length in pixels
 * along the bar's axis and hands it to one of two layout methods, which share drawCap() and
 * progressState(). The flags that choose axis, direction and method are set through the properties
 * registered in the constructor and read afresh on each render.
 */
#include "ui/third/cegui/falagard/FalagardProgressBar.h"

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/falagard/FalagardProgressBarProperties.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/widgets/ProgressBar.h"

namespace CEGUI
{
namespace
{
// Registered by address in the constructor, so one static object of each kind serves all renderers
// of this class; the values live in each renderer.
FalagardProgressBarProperties::VerticalProgress s_progressVertical;
FalagardProgressBarProperties::ReversedProgress s_progressReversed;
FalagardProgressBarProperties::ShowProgressByCut s_progressByCut;

/// The pixel rectangle of the look's "ProgressArea"; empty when it cannot be evaluated.
Rect progressArea(const WidgetLookFeel& look, const Window& window)
{
    try
    {
        return look.getNamedArea("ProgressArea").getArea().getPixelRect(window);
    }
    catch (...)
    {
        // An area that cannot be evaluated leaves nothing to fill.
        return Rect(0, 0, 0, 0);
    }
}
} // namespace

const char* const FalagardProgressBar::TypeName = "Falagard/ProgressBar";

FalagardProgressBar::FalagardProgressBar(const String& type)
    : WindowRenderer(type, String("ProgressBar"))
{
    registerProperty(&s_progressVertical);
    registerProperty(&s_progressReversed);
    registerProperty(&s_progressByCut);
}

ProgressBar* FalagardProgressBar::progressBar() const
{
    return dynamic_cast<ProgressBar*>(d_window);
}

// Reads d_window without a null check: the layout methods that call it run only once progressBar()
// has returned a window.
const char* FalagardProgressBar::progressState() const
{
    return d_window->isDisabled() ? "DisabledProgress" : "EnabledProgress";
}

void FalagardProgressBar::render()
{
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardProgressBar::render: wlf is null. ");
        return;
    }
    const ProgressBar* bar = progressBar();
    if (!bar)
        return;
    const float scale = bar->getEffectiveScale();
    // The caps are drawn directly as images, not through state imagery, so the window's alpha is
    // put into their colours here.
    ColourRect capColours(colour(0xFFFFFFFF));
    capColours.setAlpha(bar->getEffectiveAlpha());
    const bool disabled = bar->isDisabled();
    look->getStateImagery(disabled ? "Disabled" : "Enabled").render(*bar, nullptr, nullptr, scale);

    const Rect area = progressArea(*look, *bar);
    const float filled = (d_vertical ? area.getHeight() : area.getWidth()) * bar->getProgress();
    if (d_showProgressByCut)
        renderByCut(*bar, *look, area, filled, capColours);
    else
        renderStretched(*bar, *look, area, filled, capColours);

    look->getStateImagery(disabled ? "DisabledFront" : "EnabledFront")
        .render(*bar, nullptr, nullptr, scale);
}

// The layout stays fixed while `cut` follows the progress. With a horizontal area from 0 to 100,
// caps of 10 and progress 0.3, the imagery is laid out over 10 to 90 and cut to 0 to 30: the left
// cap shows whole, the middle shows from 10 to 30, and the right cap at 90 to 100 stays hidden.
void FalagardProgressBar::renderByCut(const ProgressBar& bar, const WidgetLookFeel& look,
                                      const Rect& area, float filled,
                                      const ColourRect& capColours) const
{
    const float lw = bar.getLeftCapWidth();
    const float rw = bar.getRightCapWidth();
    Rect layout = area;
    Rect cut = area;
    Rect leftCap = area;
    Rect rightCap = area;
    if (d_vertical)
    {
        layout.d_top += lw;
        layout.d_bottom -= rw;
        // A vertical bar fills from the bottom up, or from the top down when reversed; the left
        // cap is the top one in both cases.
        if (d_reversed)
            cut.d_bottom = area.d_top + filled;
        else
            cut.d_top = area.d_bottom - filled;
        leftCap.d_bottom = area.d_top + lw;
        rightCap.d_top = area.d_bottom - rw;
    }
    else
    {
        layout.d_left += lw;
        layout.d_right -= rw;
        if (d_reversed)
            cut.d_left = area.d_right - filled;
        else
            cut.d_right = area.d_left + filled;
        leftCap.d_right = area.d_left + lw;
        rightCap.d_left = area.d_right - rw;
    }
    drawCap(bar.getLeftCapImage(), lw, leftCap, &cut, capColours);
    drawCap(bar.getRightCapImage(), rw, rightCap, &cut, capColours);
    if (filled > 0.0f)
        look.getStateImagery(progressState())
            .render(bar, layout, nullptr, &cut, bar.getEffectiveScale());
}

// With a horizontal area from 0 to 100, caps of 10 and progress 0.3, `middle` is 10: the left cap
// takes 0 to 10, the fill 10 to 20 and the right cap 20 to 30. Reversed, the same three pieces sit
// at 70 to 80, 80 to 90 and 90 to 100.
void FalagardProgressBar::renderStretched(const ProgressBar& bar, const WidgetLookFeel& look,
                                          const Rect& area, float filled,
                                          const ColourRect& capColours) const
{
    float lw = bar.getLeftCapWidth();
    float rw = bar.getRightCapWidth();
    float middle = 0.0f;
    // A length too short for both caps drops the middle and gives each cap half: 12 pixels with
    // caps of 10 make two caps of 6.
    if (filled > lw + rw)
        middle = filled - (lw + rw);
    else
        lw = rw = filled * 0.5f;

    Rect fill = area;
    if (d_vertical)
    {
        fill.d_top = d_reversed ? area.d_top + lw : area.d_bottom - rw - middle;
        fill.d_bottom = fill.d_top + middle;
    }
    else
    {
        fill.d_left = d_reversed ? area.d_right - rw - middle : area.d_left + lw;
        fill.d_right = fill.d_left + middle;
    }
    // The caps are placed from the edges of `fill`, so it must be final by now. With no middle its
    // two edges coincide and the caps meet there.
    const Rect leftCap =
        d_vertical ? Rect(fill.d_left, fill.d_top - lw, fill.d_left + area.getWidth(), fill.d_top)
                   : Rect(fill.d_left - lw, fill.d_top, fill.d_left, fill.d_bottom);
    const Rect rightCap =
        d_vertical
            ? Rect(fill.d_left, fill.d_bottom, fill.d_left + area.getWidth(), fill.d_bottom + rw)
            : Rect(fill.d_right, fill.d_top, fill.d_right + rw, fill.d_bottom);
    drawCap(bar.getLeftCapImage(), lw, leftCap, nullptr, capColours);
    drawCap(bar.getRightCapImage(), rw, rightCap, nullptr, capColours);
    if (middle > 0.0f)
        look.getStateImagery(progressState())
            .render(bar, fill, nullptr, &fill, bar.getEffectiveScale());
}

void FalagardProgressBar::drawCap(const Image* image, float width, const Rect& dest,
                                  const Rect* clip, const ColourRect& colours) const
{
    GeometryBuffer* buffer = d_window->getGeometryBuffer();
    if (!image || width <= 0.0f || !buffer)
        return;
    image->draw(*buffer, dest, clip, colours, TopLeftToBottomRight, false,
                d_window->getEffectiveScale());
}
} // namespace CEGUI
