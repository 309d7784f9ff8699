/*
 * Draws a multi-line edit box: state imagery, then the visible lines with their selection, then
 * the caret. getTextRenderArea() gives the rectangle that text and caret are placed in and clipped
 * to, and the scroll positions shift the content under it. update() flips the caret's visible flag
 * over time and render() reads it. Text positions come from the box's formatted lines, which hold
 * start and length indices into its full text.
 */
#include "ui/third/cegui/falagard/FalagardMultiLineEditbox.h"

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/FalagardMultiLineEditboxProperties.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/widgets/MultiLineEditbox.h"
#include "ui/third/cegui/widgets/Scrollbar.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
// Shared by the renderers of this type, which register pointers to them, so they need static
// storage to outlive those renderers' use.
FalagardMultiLineEditboxProperties::BlinkCaret s_mleBlinkCaret;
FalagardMultiLineEditboxProperties::BlinkCaretTimeout s_mleBlinkCaretTimeout;
} // namespace

const char* const FalagardMultiLineEditbox::TypeName = "Falagard/MultiLineEditbox";

FalagardMultiLineEditbox::FalagardMultiLineEditbox(const String& type)
    : MultiLineEditboxWindowRenderer(type)
{
    registerProperty(&s_mleBlinkCaret);
    registerProperty(&s_mleBlinkCaretTimeout);
}

MultiLineEditbox* FalagardMultiLineEditbox::editbox() const
{
    return dynamic_cast<MultiLineEditbox*>(d_window);
}

// Opaque black stands in when the window lacks the property, so a colour may be left out.
colour FalagardMultiLineEditbox::optionalColour(const char* name) const
{
    const String property(name);
    if (d_window && d_window->isPropertyPresent(property))
        return PropertyHelper::stringToColour(d_window->getProperty(property));
    return colour(0.0f, 0.0f, 0.0f, 1.0f);
}

Rect FalagardMultiLineEditbox::getTextRenderArea() const
{
    const MultiLineEditbox* box = editbox();
    const WidgetLookFeel* look = getLookNFeel();
    if (!box || !look)
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    const Scrollbar* vert = box->getVertScrollbar();
    const Scrollbar* horz = box->getHorzScrollbar();
    String name("TextArea");
    const bool horzShown = horz && horz->isVisible(true);
    const bool vertShown = vert && vert->isVisible(true);
    if (horzShown || vertShown)
    {
        // The plain name is kept unless the look defines the variant, for instance
        // "TextAreaVScroll" with just the vertical bar shown.
        String scrolled("TextArea");
        if (horzShown)
            scrolled += "H";
        if (vertShown)
            scrolled += "V";
        scrolled += "Scroll";
        if (look->isNamedAreaDefined(scrolled))
            name = scrolled;
    }
    if (!look->isNamedAreaDefined(name))
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    return look->getNamedArea(name).getArea().getPixelRect(*box);
}

void FalagardMultiLineEditbox::update(float elapsed)
{
    const MultiLineEditbox* box = editbox();
    // Time stops counting while the box is read-only or lacks input focus, and the flag is left as
    // it was.
    if (!d_blinkCaret || !box || box->isReadOnly() || !box->hasInputFocus())
        return;
    d_caretBlinkElapsed += elapsed;
    // With a timeout of 0.66 and steps of 0.25 the sum reaches 0.75 on the third call and flips
    // the caret; the excess 0.09 is dropped, not carried over.
    if (d_caretBlinkElapsed > d_caretBlinkTimeout)
    {
        d_caretBlinkElapsed = 0.0f;
        d_showCaret = !d_showCaret;
        d_window->invalidateWithFlags(Window::RR_CONTENT);
    }
}

void FalagardMultiLineEditbox::render()
{
    const WidgetLookFeel* look = getLookNFeel();
    MultiLineEditbox* box = editbox();
    if (!look || !box)
        return;
    const float scale = box->getEffectiveScale();
    const char* state = box->isDisabled() ? "Disabled" : box->isReadOnly() ? "ReadOnly" : "Enabled";
    look->getStateImagery(state).render(*box, nullptr, nullptr, scale);

    // The box draws in its own pixels, as the area is given.
    const Rect area = getTextRenderArea();
    renderLines(*box, area);

    Font* font = box->getFont(true);
    const ImagerySection* caret = look->getImagerySection("Carat");
    const auto& lines = box->getFormattedLines();
    // Just the caret is left to draw by now, so returning here keeps the imagery and text. The
    // check for empty lines must precede the indexing below. With blinking off, d_showCaret is
    // ignored and the caret stays on.
    if (!font || !caret || lines.empty() || box->isReadOnly() || !box->hasInputFocus() ||
        (d_blinkCaret && !d_showCaret))
        return;
    const auto fontSize = static_cast<uchar>(box->getFontSize());
    const uint glyphType = box->getGlyphType();
    // Measured at scale 1.0 as in renderLines(), so the caret's row matches the text rows.
    const float spacing = font->getLineSpacing(fontSize, glyphType, 1.0f);
    const size_t line = box->getLineNumberFromIndex(box->getCaratIndex());
    const auto& info = lines[line];
    const Scrollbar* vert = box->getVertScrollbar();
    const Scrollbar* horz = box->getHorzScrollbar();
    Rect caretArea(area);
    // Adds the width of the text between the line's start and the caret, less the horizontal
    // scroll.
    caretArea.d_left +=
        font->getTextExtent(
            box->getText().substr(info.d_startIdx, box->getCaratIndex() - info.d_startIdx),
            fontSize, glyphType, 1.0f) -
        (horz ? horz->getScrollPosition() : 0.0f);
    caretArea.d_top +=
        static_cast<float>(line) * spacing - (vert ? vert->getScrollPosition() : 0.0f);
    caretArea.d_bottom = caretArea.d_top + spacing;
    caret->render(*box, caretArea, nullptr, &area, false, scale);
}

void FalagardMultiLineEditbox::renderLines(const MultiLineEditbox& box, const Rect& area) const
{
    GeometryBuffer* buffer = box.getGeometryBuffer();
    Font* font = box.getFont(true);
    if (!buffer || !font)
        return;
    const auto fontSize = static_cast<uchar>(box.getFontSize());
    const uint glyphType = box.getGlyphType();
    const float scale = box.getEffectiveScale();
    const float alpha = box.getEffectiveAlpha();
    ColourRect normal(optionalColour("NormalTextColour"));
    normal.modulateAlpha(alpha);
    ColourRect selected(optionalColour("SelectedTextColour"));
    selected.modulateAlpha(alpha);
    // A read-only box keeps the inactive colour even with input focus.
    ColourRect brush(optionalColour(box.hasInputFocus() && !box.isReadOnly()
                                        ? "ActiveSelectionColour"
                                        : "InactiveSelectionColour"));
    brush.modulateAlpha(alpha);

    const float spacing = font->getLineSpacing(fontSize, glyphType, 1.0f);
    const Scrollbar* vert = box.getVertScrollbar();
    const Scrollbar* horz = box.getHorzScrollbar();
    const float x0 = area.d_left - (horz ? horz->getScrollPosition() : 0.0f);
    float y = area.d_top - (vert ? vert->getScrollPosition() : 0.0f);
    const size_t selStart = box.getSelectionStartIndex();
    const size_t selEnd = box.getSelectionEndIndex();
    const String& text = box.getText();
    for (const auto& line : box.getFormattedLines())
    {
        // Skips rows that lie wholly above or below the area; one that is partly inside is drawn
        // and clipped.
        if (y + spacing >= area.d_top && y <= area.d_bottom)
        {
            const size_t lineEnd = line.d_startIdx + line.d_length;
            // Clamping both ends to the line splits it in three. For a line from 10 to 15 and a
            // selection from 12 to 40, the parts are 10 to 12, 12 to 15 and an empty one; a
            // selection ending before the line clamps to 10 at both ends and leaves the whole line
            // in the last part.
            const size_t from = std::clamp(selStart, line.d_startIdx, lineEnd);
            const size_t to = std::clamp(selEnd, line.d_startIdx, lineEnd);
            const String before = text.substr(line.d_startIdx, from - line.d_startIdx);
            const String inside = text.substr(from, to - from);
            const String after = text.substr(to, lineEnd - to);
            float x = x0;
            const float beforeWidth = font->getTextExtent(before, fontSize, glyphType, 1.0f);
            const float insideWidth = font->getTextExtent(inside, fontSize, glyphType, 1.0f);
            // The brush goes down before the text so that it doesn't cover the selected
            // characters.
            if (!inside.empty() && box.getSelectionBrushImage())
                box.getSelectionBrushImage()->draw(
                    *buffer, Rect(x + beforeWidth, y, x + beforeWidth + insideWidth, y + spacing),
                    &area, brush, TopLeftToBottomRight, false, scale);
            font->drawText(*buffer, before, Vector2(x, y), &area, normal, fontSize, glyphType,
                           scale);
            x += beforeWidth;
            font->drawText(*buffer, inside, Vector2(x, y), &area, selected, fontSize, glyphType,
                           scale);
            x += insideWidth;
            font->drawText(*buffer, after, Vector2(x, y), &area, normal, fontSize, glyphType,
                           scale);
        }
        // Outside the test, so skipped rows still push the later ones down.
        y += spacing;
    }
}
} // namespace CEGUI
