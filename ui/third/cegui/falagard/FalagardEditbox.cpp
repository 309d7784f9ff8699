/*
 * Draws an edit box in layers: state imagery, selection highlight, text, then caret. The scroll
 * offset d_lastTextOffset links the methods: render starts from the stored value, corrects it for
 * the caret and stores it again, and getTextIndexFromPosition uses it to map a screen point back
 * into the text. Both take the text from editText, so masked text is measured with the characters
 * that are drawn. The blink state is shared in the same way: update flips d_showCaret and requests
 * a redraw, and render reads it.
 */
#include "ui/third/cegui/falagard/FalagardEditbox.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/FalagardEditboxProperties.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/Editbox.h"
#include "ui/third/cegui/window/CoordConverter.h"

namespace CEGUI
{
namespace
{
// These objects are registered by address and shared by the FalagardEditbox instances, so they
// have static storage and must outlive the renderers.
FalagardEditboxProperties::BlinkCaret s_editboxBlinkCaret;
FalagardEditboxProperties::BlinkCaretTimeout s_editboxBlinkCaretTimeout;
FalagardEditboxProperties::HorzFormatting s_editboxHorzFormatting;
} // namespace

const char* const FalagardEditbox::TypeName = "Falagard/Editbox";

FalagardEditbox::FalagardEditbox(const String& type) : EditboxWindowRenderer(type)
{
    registerProperty(&s_editboxBlinkCaret);
    registerProperty(&s_editboxBlinkCaretTimeout);
    registerProperty(&s_editboxHorzFormatting);
}

Editbox* FalagardEditbox::editbox() const
{
    return dynamic_cast<Editbox*>(d_window);
}

Font* FalagardEditbox::textFont() const
{
    if (Font* font = d_window ? d_window->getFont() : nullptr)
        return font;
    const System* system = System::getSingletonPtr();
    return system ? system->getDefaultFont() : nullptr;
}

String FalagardEditbox::editText() const
{
    const Editbox* box = editbox();
    if (!box)
        return String();
    // The masked string keeps the length of the real text, so caret and selection indices fit
    // both.
    if (box->isTextMasked())
        return String(box->getText().length(), box->getMaskCodePoint());
    return box->getText();
}

colour FalagardEditbox::optionalColour(const char* name) const
{
    const String property(name);
    if (d_window && d_window->isPropertyPresent(property))
        return PropertyHelper::stringToColour(d_window->getProperty(property));
    return colour(0.0f, 0.0f, 0.0f, 1.0f);
}

void FalagardEditbox::setTextFormatting(int32_t formatting)
{
    if (d_textFormatting == formatting)
        return;
    d_textFormatting = formatting;
    if (d_window)
        d_window->invalidateWithFlags(Window::RR_CONTENT);
}

void FalagardEditbox::update(float elapsed)
{
    const Editbox* box = editbox();
    // While one of these conditions fails, the elapsed time and d_showCaret keep their values, so
    // blinking resumes from where it stopped.
    if (!d_blinkCaret || !box || box->isReadOnly() || !box->hasInputFocus())
        return;
    d_caretBlinkElapsed += elapsed;
    // At most one flip happens per call, and the time beyond the timeout is dropped. With the
    // default 0.66, steps of 0.25 flip the caret on the third call, at 0.75.
    if (d_caretBlinkElapsed > d_caretBlinkTimeout)
    {
        d_caretBlinkElapsed = 0.0f;
        d_showCaret = !d_showCaret;
        d_window->invalidateWithFlags(Window::RR_CONTENT);
    }
}

size_t FalagardEditbox::getTextIndexFromPosition(const Point& pt) const
{
    const Editbox* box = editbox();
    Font* font = textFont();
    if (!box || !font)
        return 0;
    // Hit-testing counts from the window's left edge: the alignment shift is not applied.
    const float x = CoordConverter::screenToWindowX(box, pt.d_x) - d_lastTextOffset;
    // Subtracting the offset turns a window position into a text position: x 50 with an offset of
    // -20 looks up pixel 70 of the text.
    return font->getCharAtPixel(editText(), 0, static_cast<uchar>(box->getFontSize()),
                                box->getGlyphType(), x, 1.0f);
}

Rect FalagardEditbox::textArea(const WidgetLookFeel& look, const Window& window)
{
    try
    {
        return look.getNamedArea("EditTextArea").getArea().getPixelRect(window);
    }
    catch (...)
    {
        // An area that cannot be evaluated leaves no room for the text.
        return Rect(0, 0, 0, 0);
    }
}

void FalagardEditbox::render()
{
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardEditbox::render: wlf is null. ");
        return;
    }
    Editbox* box = editbox();
    if (!box)
        return;
    const float scale = box->getEffectiveScale();
    const char* state = box->isDisabled() ? "Disabled" : box->isReadOnly() ? "ReadOnly" : "Enabled";
    look->getStateImagery(state).render(*box, nullptr, nullptr, scale);

    Rect area = textArea(*look, *box);
    Font* font = textFont();
    if (!font)
        return;
    const auto fontSize = static_cast<uchar>(box->getFontSize());
    const uint glyphType = box->getGlyphType();

    // Alignment goes by the real text's width, masked or not; the clip area moves with it.
    if (d_textFormatting != TF_LEFT_ALIGNED)
    {
        const float extent = font->getTextExtent(box->getText(), fontSize, glyphType, 1.0f);
        // In an area 100 wide, a text of 40 shifts by 60 when right aligned and by 30 when
        // centred. A wider text gives a negative shift, and an unknown formatting value acts as
        // left aligned.
        float shift = area.getWidth() - extent;
        if (d_textFormatting == TF_CENTRED)
            shift *= 0.5f;
        else if (d_textFormatting != TF_RIGHT_ALIGNED)
            shift = 0.0f;
        area.d_left += shift;
        area.d_right += shift;
    }

    const String text = editText();
    // Distance from the start of the shown text to the caret; the scrolling below and the caret
    // drawing both build on it.
    const float caretExtent =
        font->getTextExtent(text.substr(0, box->getCaratIndex()), fontSize, glyphType, 1.0f);
    const ImagerySection* caret = look->getImagerySection("Carat");
    // The caret's width is needed for the scrolling, so without this section the method ends after
    // the state imagery, before selection and text.
    if (!caret)
    {
        logThroughRoute("FalagardEditbox::render: caratImagery is null. ");
        return;
    }
    const float caretWidth = caret->getBoundingRect(*box, area).getWidth();

    // Scroll only while focused, so that the caret stays inside the area.
    float offset = d_lastTextOffset;
    // With area width 100, caret width 2 and offset 0, a caret extent of 150 passes the limit of
    // 98 and gives offset -52, which puts the caret at 98. If the caret then moves to extent 30,
    // -52 + 30 is negative and the offset becomes -30, which puts it at the left edge.
    if (box->hasInputFocus())
    {
        if (d_lastTextOffset + caretExtent < 0.0f)
            offset = -caretExtent;
        else if (d_lastTextOffset + caretExtent >= area.getWidth() - caretWidth)
            offset = area.getWidth() - caretExtent - caretWidth;
    }
    const float x0 = area.d_left + offset;
    const float y =
        area.d_top + (area.getHeight() - font->getFontHeight(fontSize, glyphType, 1.0f)) * 0.5f;
    // Decides both the kind of selection imagery and whether a caret is drawn at all, so a
    // read-only box shows its selection as inactive even with focus.
    const bool active = !box->isReadOnly() && box->hasInputFocus();

    if (box->getSelectionLength() != 0)
    {
        const float start = font->getTextExtent(text.substr(0, box->getSelectionStartIndex()),
                                                fontSize, glyphType, 1.0f);
        const float end = font->getTextExtent(text.substr(0, box->getSelectionEndIndex()), fontSize,
                                              glyphType, 1.0f);
        Rect highlight(area);
        // The highlight may reach past the area when the text is scrolled; the area passed as
        // clipper below cuts it.
        highlight.d_left = area.d_left + offset + start;
        highlight.d_right = highlight.d_left + (end - start);
        look->getStateImagery(active ? "ActiveSelection" : "InactiveSelection")
            .render(*box, highlight, nullptr, &area, scale);
    }

    renderText(*box, *font, text, area, x0, y);
    // Stored only once the text has been drawn; the early returns above leave the previous offset
    // in place.
    d_lastTextOffset = offset;

    // With blinking off d_showCaret is ignored, so switching it off during a hidden phase does not
    // leave the caret hidden.
    if (active && (!d_blinkCaret || d_showCaret))
    {
        Rect caretArea(area);
        // Only the left edge moves, so the caret section is evaluated against the rest of the area
        // from the caret to the right edge.
        caretArea.d_left += caretExtent + offset;
        caret->render(*box, caretArea, nullptr, &area, false, scale);
    }
}

void FalagardEditbox::renderText(const Editbox& box, Font& font, const String& text,
                                 const Rect& area, float x0, float y) const
{
    GeometryBuffer* buffer = box.getGeometryBuffer();
    if (!buffer)
        return;
    const auto fontSize = static_cast<uchar>(box.getFontSize());
    const uint glyphType = box.getGlyphType();
    const float scale = box.getEffectiveScale();
    const float alpha = box.getEffectiveAlpha();
    // The colours are read from the window on each draw, and its effective alpha is applied to
    // both so that the text fades with the window.
    ColourRect normal(optionalColour("NormalTextColour"));
    normal.modulateAlpha(alpha);
    ColourRect selected(optionalColour("SelectedTextColour"));
    selected.modulateAlpha(alpha);

    const size_t selStart = box.getSelectionStartIndex();
    const size_t selEnd = box.getSelectionEndIndex();
    // The three runs join up to the whole text: "abcdefgh" with a selection from 2 to 5 splits
    // into "ab", "cde" and "fgh". With equal start and end the middle run is empty.
    const String before = text.substr(0, selStart);
    const String inside = text.substr(selStart, selEnd - selStart);
    const String after = text.substr(selEnd);
    float x = x0;
    font.drawText(*buffer, before, Vector2(x, y), &area, normal, fontSize, glyphType, scale, 0.0f,
                  1.0f, 1.0f, 0);
    // This is the same extent that render uses for the highlight, so the selected run starts at
    // the highlight's left edge.
    x += font.getTextExtent(before, fontSize, glyphType, 1.0f);
    font.drawText(*buffer, inside, Vector2(x, y), &area, selected, fontSize, glyphType, scale, 0.0f,
                  1.0f, 1.0f, 0);
    x += font.getTextExtent(inside, fontSize, glyphType, 1.0f);
    font.drawText(*buffer, after, Vector2(x, y), &area, normal, fontSize, glyphType, scale, 0.0f,
                  1.0f, 1.0f, 0);
}
} // namespace CEGUI
