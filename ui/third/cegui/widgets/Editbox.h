#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/window/Window.h"

#include <cstddef>
#include <cstdint>

namespace CEGUI
{
/// How an edit box shows its text. Any value other than normal masks it: every character is
/// shown as the mask code point. Submark is for derived edit boxes with a display of their own;
/// the edit box itself stores and reports whatever value it is given.
enum TextMaskType : uint32
{
    TMT_Normal = 0,
    TMT_AllMark = 1,
    TMT_SubMark = 2
};

/// The single-line text entry ("CEGUI/Editbox"): caret, selection (a drag, a double click on a
/// word, a triple click on everything), keyboard editing and a maximum length. Touches edit
/// like the left mouse button. There is no validation: every text is valid and a validation
/// string is refused with a log line. Keys never reach the parent. Where the glyphs are is the
/// renderer's business (`EditboxWindowRenderer`). UI thread only.
class Editbox : public PropertyChain<Editbox, Window>
{
public:
    static const char* const WidgetTypeName;
    /// The starting maximum length: the "MaxTextLength" property's declared default, which a
    /// new box therefore reads (the property is 32 bits wide and could not show more).
    static constexpr size_t MAX_TEXT_LENGTH = 1073741824;
    static constexpr utf32 DEFAULT_MASK_CODEPOINT = 42;

    Editbox(const String& type, const String& name);

    /// The Window's count plus 80.
    size_t GetUsedBytes() const override;

    /// The edit box has input focus while it is active.
    bool hasInputFocus() const { return isActive(); }
    bool isReadOnly() const { return d_readOnly; }
    TextMaskType getTextMaskType() const { return d_maskType; }
    bool isTextMasked() const { return d_maskType != TMT_Normal; }
    /// Always true: there is no matcher.
    bool isTextValid() const { return true; }
    const String& getValidationString() const { return d_validationString; }
    size_t getCaratIndex() const { return d_caratPos; }
    /// The selection's start, or the caret index when nothing is selected.
    size_t getSelectionStartIndex() const;
    /// The selection's end, or the caret index when nothing is selected.
    size_t getSelectionEndIndex() const;
    size_t getSelectionLength() const { return d_selectionEnd - d_selectionStart; }
    utf32 getMaskCodePoint() const { return d_maskCodePoint; }
    size_t getMaxTextLength() const { return d_maxTextLen; }

    void setReadOnly(bool setting);
    /// A new type is stored and fires MaskedRenderingModeChanged.
    void setTextMaskType(TextMaskType type);
    /// Logs that there is no regular-expression support; nothing is stored.
    void setValidationString(const String& validation);
    /// Clamped to the text's length; CaratMoved on a change.
    void setCaratIndex(size_t caratPos);
    /// Both ends clamped to the text's length and ordered; TextSelectionChanged on a change.
    void setSelection(size_t startPos, size_t endPos);
    void setMaskCodePoint(utf32 codePoint);
    /// MaximumTextLengthChanged on a change; a longer text is cut to the new length.
    void setMaxTextLength(size_t maxLen);

    /// The index of the character at `pt` (screen pixels), as the renderer measures it; 0
    /// (logged) without an edit-box renderer.
    size_t getTextIndexFromPosition(const Point& pt) const;

    static PropertyInitializer d_propertyInitializer;

protected:
    bool testClassName_impl(const String& className) const override;

    // Notifications: each fires its event (45 to 55); those that change the look redraw first.
    virtual void onReadOnlyChanged(WindowEventArgs& e);
    virtual void onMaskedRenderingModeChanged(WindowEventArgs& e);
    virtual void onMaskCodePointChanged(WindowEventArgs& e);
    virtual void onValidationStringChanged(WindowEventArgs& e);
    virtual void onMaximumTextLengthChanged(WindowEventArgs& e);
    virtual void onTextInvalidatedEvent(WindowEventArgs& e);
    virtual void onInvalidEntryAttempted(WindowEventArgs& e);
    virtual void onCaratMoved(WindowEventArgs& e);
    virtual void onTextSelectionChanged(WindowEventArgs& e);
    virtual void onEditboxFullEvent(WindowEventArgs& e);
    virtual void onTextAcceptedEvent(WindowEventArgs& e);

    void onMouseButtonDown(MouseEventArgs& e) override;
    void onMouseButtonUp(MouseEventArgs& e) override;
    void onMouseDoubleClicked(MouseEventArgs& e) override;
    void onMouseTripleClicked(MouseEventArgs& e) override;
    void onMouseMove(MouseEventArgs& e) override;
    void onCaptureLost(WindowEventArgs& e) override;
    void onCharacter(KeyEventArgs& e) override;
    void onKeyDown(KeyEventArgs& e) override;
    void onTextChanged(WindowEventArgs& e) override;
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;
    void onTouchDoubleClick(TouchEventArgs& e) override;
    void onTouchMove(TouchEventArgs& e) override;

private:
    // The pointer behaviour shared by the left button and touches; `position` in screen pixels.
    void beginDrag(const Point& position);
    void selectAtCaret();
    void dragTo(const Point& position);

    void clearSelection();
    /// Takes the selection out of the state only (caret to its start, nothing selected); the
    /// caller sets the shortened text.
    void eraseSelectedText();
    /// Code point `codePoint` can be shown: its glyph is made first for the window's font size
    /// and glyph type, since a font knows a glyph only once it is made.
    bool isCodepointAvailable(utf32 codePoint) const;

    void handleBackspace();
    void handleDelete();
    void handleCharLeft(uint sysKeys);
    void handleWordLeft(uint sysKeys);
    void handleCharRight(uint sysKeys);
    void handleWordRight(uint sysKeys);
    void handleHome(uint sysKeys);
    void handleEnd(uint sysKeys);
    /// After a caret move: with Shift, select from the anchor to the caret; else select nothing.
    void extendOrClearSelection(uint sysKeys);

    bool d_readOnly = false;
    TextMaskType d_maskType = TMT_Normal;
    utf32 d_maskCodePoint = DEFAULT_MASK_CODEPOINT;
    size_t d_maxTextLen = MAX_TEXT_LENGTH;
    size_t d_caratPos = 0;
    size_t d_selectionStart = 0;
    size_t d_selectionEnd = 0;
    String d_validationString;
    /// Never made: the toolkit has no regular expressions.
    [[maybe_unused]] void* d_validator = nullptr;
    bool d_dragging = false;
    size_t d_dragAnchorIdx = 0;
};
} // namespace CEGUI
