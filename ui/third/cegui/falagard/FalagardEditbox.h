#pragma once

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/widgets/EditboxWindowRenderer.h"

#include <cstdint>

namespace CEGUI
{
class Editbox;
class Font;
class ImagerySection;
class WidgetLookFeel;
class Window;

/// "Falagard/Editbox": the edit box's state imagery, its text in the look's area "EditTextArea"
/// (left aligned, right aligned or centred by the real text's width) in three runs round the
/// selection with the selection imagery behind them, and the "Carat" section at the caret while
/// the box is editable and focused. The text scrolls so that the caret stays inside the area
/// while the box has focus; without focus it keeps where it was. The caret blinks in `update`
/// when blinking is on. UI thread only.
class FalagardEditbox : public EditboxWindowRenderer
{
public:
    /// Values of the text formatting.
    enum TextFormatting : int32_t
    {
        TF_LEFT_ALIGNED = 0,
        TF_RIGHT_ALIGNED = 1,
        TF_CENTRED = 2
    };

    static const char* const TypeName;
    static constexpr float DEFAULT_CARET_BLINK_TIMEOUT = 0.66f;

    explicit FalagardEditbox(const String& type);

    void render() override;
    /// Steps the caret blink while blinking is on and the box is editable and focused.
    void update(float elapsed) override;
    /// The index under `pt` (screen pixels), measured from the window's left edge less the last
    /// text offset on the text as shown (mask characters when masked). 0 without a window or a
    /// font.
    size_t getTextIndexFromPosition(const Point& pt) const override;

    int32_t getTextFormatting() const { return d_textFormatting; }
    /// A different value is stored and redraws the window.
    void setTextFormatting(int32_t formatting);
    bool isCaretBlinkEnabled() const { return d_blinkCaret; }
    void setCaretBlinkEnabled(bool setting) { d_blinkCaret = setting; }
    float getCaretBlinkTimeout() const { return d_caretBlinkTimeout; }
    void setCaretBlinkTimeout(float seconds) { d_caretBlinkTimeout = seconds; }
    float getLastTextOffset() const { return d_lastTextOffset; }
    bool isCaretShown() const { return d_showCaret; }

private:
    /// The window as an edit box; null while none is attached.
    Editbox* editbox() const;
    /// The pixel rectangle of the look's "EditTextArea" in window pixels; empty when it cannot
    /// be evaluated.
    static Rect textArea(const WidgetLookFeel& look, const Window& window);
    /// The window's font, else the System's default.
    Font* textFont() const;
    /// The text as shown: the mask code point once per character when masked.
    String editText() const;
    /// The window's property `name` as a colour; opaque black when it has none.
    colour optionalColour(const char* name) const;
    /// The text in its three runs round the selection, from `x0`.
    void renderText(const Editbox& box, Font& font, const String& text, const Rect& area, float x0,
                    float y) const;

    int32_t d_textFormatting = TF_LEFT_ALIGNED;
    float d_lastTextOffset = 0.0f;
    bool d_blinkCaret = false;
    float d_caretBlinkTimeout = DEFAULT_CARET_BLINK_TIMEOUT;
    float d_caretBlinkElapsed = 0.0f;
    bool d_showCaret = true;
};
} // namespace CEGUI
