#pragma once

#include "ui/third/cegui/base/colour.h"
#include "ui/third/cegui/widgets/MultiLineEditboxWindowRenderer.h"

namespace CEGUI
{
class MultiLineEditbox;
class WidgetLookFeel;

/// "Falagard/MultiLineEditbox": the state imagery ("Enabled", "ReadOnly", "Disabled"), then the
/// formatted lines inside the text area ("TextArea", or "TextAreaHScroll", "TextAreaVScroll",
/// "TextAreaHVScroll" while scroll bars show), scrolled by the scroll bars: the selection brush
/// (the window's image, coloured "ActiveSelectionColour" or "InactiveSelectionColour") under
/// selected text, the text in "NormalTextColour" and "SelectedTextColour", and the section
/// "Carat" at the caret while the box has the focus and is not read-only, blinking when asked.
/// UI thread only.
class FalagardMultiLineEditbox : public MultiLineEditboxWindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardMultiLineEditbox(const String& type);

    void render() override;
    /// The text area in the box's pixels; empty without a look or a matching area.
    Rect getTextRenderArea() const override;
    /// Blinks the caret.
    void update(float elapsed) override;

    bool isCaretBlinkEnabled() const { return d_blinkCaret; }
    float getCaretBlinkTimeout() const { return d_caretBlinkTimeout; }
    void setCaretBlinkEnabled(bool setting) { d_blinkCaret = setting; }
    void setCaretBlinkTimeout(float seconds) { d_caretBlinkTimeout = seconds; }

private:
    MultiLineEditbox* editbox() const;
    /// The window's colour property `name`, opaque black when it has none.
    colour optionalColour(const char* name) const;
    void renderLines(const MultiLineEditbox& box, const Rect& area) const;

    bool d_blinkCaret = false;
    float d_caretBlinkTimeout = 0.66f;
    float d_caretBlinkElapsed = 0.0f;
    bool d_showCaret = true;
};
} // namespace CEGUI
