/*
 * Turns a font measure into a layout length. The source window is looked up from the evaluated
 * window by suffix, the font is the named one or that window's own, and the padding is added to
 * the chosen metric. Failures yield a number instead of stopping the layout.
 */
#include "ui/third/cegui/falagard/FontDim.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
size_t FontDim::GetUsedBytes() const
{
    return 32 + d_font.GetUsedBytes() + d_text.GetUsedBytes() + d_childSuffix.GetUsedBytes() +
           operandUsedBytes();
}

float FontDim::getValue_impl(const Window& wnd) const
{
    const Window* sourceWindow = findSourceWindow(wnd, d_childSuffix);
    if (!sourceWindow)
    {
        logThroughRoute("FontDim::getValue_impl(const Window& wnd) const: sourceWindow is null. ");
        return 0.0f;
    }
    Font* font = findFont(*sourceWindow);
    // Without a font the padding still counts, whereas a missing source window or an unknown
    // metric gives 0 without it.
    if (!font)
        return d_padding;
    // Measured at the size and glyph type of the window being evaluated, whichever window
    // gives the font and text.
    const uchar size = static_cast<uchar>(wnd.getFontSize());
    const uint glyphType = wnd.getGlyphType();
    switch (d_metric)
    {
    case FMT_LINE_SPACING:
        return font->getLineSpacing(size, glyphType) + d_padding;
    case FMT_BASELINE:
        return font->getBaseline(size, glyphType) + d_padding;
    case FMT_HORZ_EXTENT:
        // An empty text means the source window's current text; an extent of 40 with padding 4
        // gives 44.
        return font->getTextExtent(d_text.empty() ? sourceWindow->getText() : d_text, size,
                                   glyphType) +
               d_padding;
    default:
        logThroughRoute("FontDim::getValue - unknown or unsupported FontMetricType encountered.");
        return 0.0f;
    }
}

float FontDim::getValue_impl(const Window& wnd, const Rect&) const
{
    return getValue(wnd);
}

Font* FontDim::findFont(const Window& sourceWindow) const
{
    if (d_font.empty())
        return sourceWindow.getFont();
    // A name that is not defined gives null; it does not fall back to the source window's font.
    const FontManager* fonts = FontManager::getSingletonPtr();
    return fonts && fonts->isDefined(d_font) ? &fonts->get(d_font) : nullptr;
}
} // namespace CEGUI
