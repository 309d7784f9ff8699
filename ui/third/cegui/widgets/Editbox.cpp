/*
 * Implements a single text box in which the user types, moves a caret and selects text by pointer
 * or keyboard. Pointer and key handlers work on shared state: the caret, an ordered selection
 * range and an anchor, which is the end of the selection that stays put while the caret moves.
 * Edits are made on a copy of the text; the caret is put right first, then `setText` stores the
 * copy and `onTextChanged` drops any leftover selection and clamps the caret. The setters ignore
 * unchanged values, and their notification methods request a redraw where the look changes and
 * fire the event.
 */
#include "ui/third/cegui/widgets/Editbox.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/EditboxProperties.h"
#include "ui/third/cegui/widgets/EditboxWindowRenderer.h"
#include "ui/third/cegui/widgets/TextUtils.h"

#include <utility>

namespace CEGUI
{
namespace
{
EditboxProperties::ReadOnly s_editboxReadOnly;
EditboxProperties::MaskText s_editboxMaskText;
EditboxProperties::MaskCodepoint s_editboxMaskCodepoint;
EditboxProperties::ValidationString s_editboxValidationString;
EditboxProperties::CaratIndex s_editboxCaratIndex;
EditboxProperties::SelectionStart s_editboxSelectionStart;
EditboxProperties::SelectionLength s_editboxSelectionLength;
EditboxProperties::MaxTextLength s_editboxMaxTextLength;
} // namespace

// The table takes the addresses of the objects above, so they need static lifetime and must be
// defined before it in this file.
PropertyInitializer Editbox::d_propertyInitializer{
    &s_editboxReadOnly,         &s_editboxMaskText,     &s_editboxMaskCodepoint,
    &s_editboxValidationString, &s_editboxCaratIndex,   &s_editboxSelectionStart,
    &s_editboxSelectionLength,  &s_editboxMaxTextLength};

const char* const Editbox::WidgetTypeName = "CEGUI/Editbox";

// The pattern ".*" matches any text, and it stays in force because `setValidationString` stores
// nothing.
Editbox::Editbox(const String& type, const String& name)
    : PropertyChain(type, name), d_validationString(".*")
{
    // Typed text is shown as typed: markup in it is not parsed.
    setTextParsingEnabled(false);
}

size_t Editbox::GetUsedBytes() const
{
    // The added figure is a constant, so the result does not follow the length of the validation
    // string.
    return Window::GetUsedBytes() + 80;
}

bool Editbox::testClassName_impl(const String& className) const
{
    return className == "Editbox" || Window::testClassName_impl(className);
}

// With nothing selected both index getters answer the caret, so callers can use the start as the
// insertion point in either case. With the range at 0..0 and the caret at 4, the answer is 4, not
// 0.
size_t Editbox::getSelectionStartIndex() const
{
    return d_selectionStart != d_selectionEnd ? d_selectionStart : d_caratPos;
}

size_t Editbox::getSelectionEndIndex() const
{
    return d_selectionStart != d_selectionEnd ? d_selectionEnd : d_caratPos;
}

// ---- Setters ----------------------------------------------------------------------------------

void Editbox::setReadOnly(bool setting)
{
    if (d_readOnly == setting)
        return;
    d_readOnly = setting;
    WindowEventArgs args(this);
    onReadOnlyChanged(args);
}

void Editbox::setTextMaskType(TextMaskType type)
{
    if (d_maskType == type)
        return;
    d_maskType = type;
    WindowEventArgs args(this);
    onMaskedRenderingModeChanged(args);
}

// The argument is dropped: the call logs a message, keeps the current pattern and fires no event.
void Editbox::setValidationString(const String&)
{
    logThroughRoute("Editbox::setValidationString: Unable to set validation string because CEGUI "
                    "was compiled without regular expression support");
}

void Editbox::setCaratIndex(size_t caratPos)
{
    const size_t length = getText().length();
    // The index equal to the length is valid and means after the last character; anything larger
    // lands there. In a text of 5 characters, 99 becomes 5.
    if (caratPos > length)
        caratPos = length;
    if (d_caratPos == caratPos)
        return;
    d_caratPos = caratPos;
    WindowEventArgs args(this);
    onCaratMoved(args);
}

void Editbox::setSelection(size_t startPos, size_t endPos)
{
    const size_t length = getText().length();
    if (startPos > length)
        startPos = length;
    if (endPos > length)
        endPos = length;
    // Clamping comes before ordering, so the stored range satisfies start <= end <= length. For 5
    // characters, (9, 2) becomes (5, 2) and is stored as 2..5. Callers may therefore pass caret
    // and anchor in either order.
    if (startPos > endPos)
        std::swap(startPos, endPos);
    if (startPos == d_selectionStart && endPos == d_selectionEnd)
        return;
    d_selectionStart = startPos;
    d_selectionEnd = endPos;
    WindowEventArgs args(this);
    onTextSelectionChanged(args);
}

void Editbox::setMaskCodePoint(utf32 codePoint)
{
    if (d_maskCodePoint == codePoint)
        return;
    d_maskCodePoint = codePoint;
    WindowEventArgs args(this);
    onMaskCodePointChanged(args);
}

void Editbox::setMaxTextLength(size_t maxLen)
{
    if (d_maxTextLen == maxLen)
        return;
    d_maxTextLen = maxLen;
    WindowEventArgs args(this);
    onMaximumTextLengthChanged(args);
    // The new limit is already stored and announced when the text is cut. With a limit of 3,
    // "abcdef" becomes "abc", and a caret at 5 is pulled back to 3 by `onTextChanged`.
    if (getText().length() > d_maxTextLen)
        setText(getText().substr(0, d_maxTextLen));
}

size_t Editbox::getTextIndexFromPosition(const Point& pt) const
{
    // Only the renderer knows where glyphs are drawn. No renderer, or one of another type, gives
    // null here and the answer falls back to index 0.
    if (const auto* renderer = dynamic_cast<const EditboxWindowRenderer*>(getWindowRenderer()))
        return renderer->getTextIndexFromPosition(pt);
    logThroughRoute("Editbox::getTextIndexFromPosition: This function must be implemented by the "
                    "window renderer");
    return 0;
}

// ---- Notifications ----------------------------------------------------------------------------

void Editbox::onReadOnlyChanged(WindowEventArgs& e)
{
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventReadOnlyModeChanged, e);
}

void Editbox::onMaskedRenderingModeChanged(WindowEventArgs& e)
{
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventMaskedRenderingModeChanged, e);
}

void Editbox::onMaskCodePointChanged(WindowEventArgs& e)
{
    // Only a masked text shows the mask code point.
    if (isTextMasked())
        invalidateWithFlags(RR_CONTENT);
    fireEvent(EventMaskCodePointChanged, e);
}

void Editbox::onValidationStringChanged(WindowEventArgs& e)
{
    fireEvent(EventValidationStringChanged, e);
}

void Editbox::onMaximumTextLengthChanged(WindowEventArgs& e)
{
    fireEvent(EventMaximumTextLengthChanged, e);
}

void Editbox::onTextInvalidatedEvent(WindowEventArgs& e)
{
    fireEvent(EventTextInvalidated, e);
}

void Editbox::onInvalidEntryAttempted(WindowEventArgs& e)
{
    fireEvent(EventInvalidEntryAttempted, e);
}

void Editbox::onCaratMoved(WindowEventArgs& e)
{
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventCaratMoved, e);
}

void Editbox::onTextSelectionChanged(WindowEventArgs& e)
{
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventTextSelectionChanged, e);
}

void Editbox::onEditboxFullEvent(WindowEventArgs& e)
{
    fireEvent(EventEditboxFull, e);
}

void Editbox::onTextAcceptedEvent(WindowEventArgs& e)
{
    fireEvent(EventTextAccepted, e);
}

// ---- Pointer ----------------------------------------------------------------------------------

void Editbox::beginDrag(const Point& position)
{
    // Without the capture no drag begins, and the caret and selection stay as they were.
    if (!captureInput())
        return;
    clearSelection();
    d_dragging = true;
    // The anchor is where the press fell; `dragTo` leaves it alone and moves just the caret.
    d_dragAnchorIdx = getTextIndexFromPosition(position);
    setCaratIndex(d_dragAnchorIdx);
}

// Selects the word around the caret, leaving the anchor at its start and the caret at its end so
// that Shift with an arrow key can extend it.
void Editbox::selectAtCaret()
{
    const size_t length = getText().length();
    if (isTextMasked())
    {
        // Words cannot be told apart in a masked text: take all of it.
        d_dragAnchorIdx = 0;
        setCaratIndex(length);
    }
    else
    {
        // The search index is one past the caret so that the character after the caret counts too.
        // At the end of the text there is no such character: in 5 characters, caret 2 searches
        // from 3 but caret 5 from 5. The anchor must be computed before the caret moves on the
        // next line.
        d_dragAnchorIdx = TextUtils::getWordStartIdx(
            getText(), d_caratPos == length ? d_caratPos : d_caratPos + 1);
        d_caratPos = TextUtils::getNextWordStartIdx(getText(), d_caratPos);
    }
    setSelection(d_dragAnchorIdx, d_caratPos);
}

void Editbox::dragTo(const Point& position)
{
    if (!d_dragging)
        return;
    setCaratIndex(getTextIndexFromPosition(position));
    // The caret has just moved, so the range spans from it to the anchor. A press at 5 dragged to
    // 2 selects 2..5; returning to 5 gives an empty range.
    setSelection(d_caratPos, d_dragAnchorIdx);
}

void Editbox::onMouseButtonDown(MouseEventArgs& e)
{
    Window::onMouseButtonDown(e);
    if (e.button != LeftButton)
        return;
    beginDrag(e.position);
    ++e.handled;
}

void Editbox::onMouseButtonUp(MouseEventArgs& e)
{
    Window::onMouseButtonUp(e);
    if (e.button != LeftButton)
        return;
    // Giving up the capture leads to `onCaptureLost`, which is where the dragging flag is cleared.
    releaseInput();
    ++e.handled;
}

void Editbox::onMouseDoubleClicked(MouseEventArgs& e)
{
    Window::onMouseDoubleClicked(e);
    if (e.button != LeftButton)
        return;
    selectAtCaret();
    ++e.handled;
}

void Editbox::onMouseTripleClicked(MouseEventArgs& e)
{
    Window::onMouseTripleClicked(e);
    if (e.button != LeftButton)
        return;
    // Anchor 0 and the caret at the end make the range cover the whole text, masked or not.
    d_dragAnchorIdx = 0;
    setCaratIndex(getText().length());
    setSelection(d_dragAnchorIdx, d_caratPos);
    ++e.handled;
}

void Editbox::onMouseMove(MouseEventArgs& e)
{
    Window::onMouseMove(e);
    dragTo(e.position);
    ++e.handled;
}

void Editbox::onTouchDown(TouchEventArgs& e)
{
    Window::onTouchDown(e);
    beginDrag(e.position);
    ++e.handled;
}

void Editbox::onTouchUp(TouchEventArgs& e)
{
    Window::onTouchUp(e);
    releaseInput();
    ++e.handled;
}

void Editbox::onTouchDoubleClick(TouchEventArgs& e)
{
    Window::onTouchDoubleClick(e);
    selectAtCaret();
    ++e.handled;
}

void Editbox::onTouchMove(TouchEventArgs& e)
{
    Window::onTouchMove(e);
    dragTo(e.position);
    ++e.handled;
}

void Editbox::onCaptureLost(WindowEventArgs& e)
{
    // Cleared before the base class runs, so capture-lost subscribers already see the drag as
    // over. Ending it here also covers a capture lost without a release.
    d_dragging = false;
    Window::onCaptureLost(e);
    ++e.handled;
}

void Editbox::onTextChanged(WindowEventArgs& e)
{
    Window::onTextChanged(e);
    // The old range refers to the previous text, so it is dropped. The caret is kept where it
    // still fits and otherwise moves to the new end.
    clearSelection();
    if (d_caratPos > getText().length())
        setCaratIndex(getText().length());
    ++e.handled;
}

// ---- Keyboard ---------------------------------------------------------------------------------

bool Editbox::isCodepointAvailable(utf32 codePoint) const
{
    Font* font = getFont();
    if (!font)
    {
        // A box without its own font uses the system's default one. If there is no system or no
        // default font, no character counts as available and typing is refused.
        const System* system = System::getSingletonPtr();
        font = system ? system->getDefaultFont() : nullptr;
    }
    return font && font->getGlyphData(codePoint, static_cast<uchar>(getFontSize()),
                                      getGlyphType()) != nullptr;
}

void Editbox::onCharacter(KeyEventArgs& e)
{
    fireEvent(EventCharacterKey, e);
    // Subscribers get the key first, and one that marks it handled suppresses the insertion.
    if (e.handled != 0 || !hasInputFocus() || isReadOnly() || !isCodepointAvailable(e.codepoint))
        return;
    String text(getText());
    text.erase(getSelectionStartIndex(), getSelectionLength());
    // The limit is tested after the selection is taken out of the copy, so typing over a selection
    // works in a full box. On refusal only the copy has changed: text and selection remain, and
    // the event stays unhandled.
    if (text.length() >= d_maxTextLen)
    {
        WindowEventArgs args(this);
        onEditboxFullEvent(args);
        return;
    }
    // Typing X over 1..3 of "abcd" cuts the copy to "ad" and inserts at 1, giving "aXd". The caret
    // goes to 1 with the erased selection, then to 2.
    const size_t insertAt = getSelectionStartIndex();
    text.insert(insertAt, 1, e.codepoint);
    eraseSelectedText();
    // The caret moves first, so that text-changed subscribers see it after the new character.
    d_caratPos = insertAt + 1;
    setText(text);
    ++e.handled;
}

void Editbox::onKeyDown(KeyEventArgs& e)
{
    fireEvent(EventKeyDown, e);
    // A read-only box stops here, so caret movement and the accept keys are ignored along with
    // editing.
    if (e.handled != 0 || !hasInputFocus() || isReadOnly())
        return;
    switch (e.scancode)
    {
    case Key::LeftShift:
    case Key::RightShift:
        // Shift plants the anchor before an arrow key arrives. An existing selection keeps its
        // anchor, so pressing Shift again extends it.
        if (getSelectionLength() == 0)
            d_dragAnchorIdx = d_caratPos;
        break;
    case Key::Backspace:
        handleBackspace();
        break;
    case Key::Delete:
        handleDelete();
        break;
    case Key::Tab:
    case Key::Return:
    case Key::NumpadEnter:
    {
        WindowEventArgs args(this);
        onTextAcceptedEvent(args);
        break;
    }
    case Key::ArrowLeft:
        if ((e.sysKeys & Control) != 0)
            handleWordLeft(e.sysKeys);
        else
            handleCharLeft(e.sysKeys);
        break;
    case Key::ArrowRight:
        if ((e.sysKeys & Control) != 0)
            handleWordRight(e.sysKeys);
        else
            handleCharRight(e.sysKeys);
        break;
    case Key::Home:
        handleHome(e.sysKeys);
        break;
    case Key::End:
        handleEnd(e.sysKeys);
        break;
    default:
        // Other keys stay unhandled here and go no further.
        return;
    }
    ++e.handled;
}

void Editbox::clearSelection()
{
    if (getSelectionLength() != 0)
        setSelection(0, 0);
}

// Leaves the text alone: callers cut the characters from their own copy first, while the selection
// indices still hold. The caret must move before the clearing, which resets the start to 0.
void Editbox::eraseSelectedText()
{
    if (getSelectionLength() == 0)
        return;
    setCaratIndex(d_selectionStart);
    clearSelection();
}

void Editbox::handleBackspace()
{
    String text(getText());
    if (getSelectionLength() != 0)
    {
        text.erase(getSelectionStartIndex(), getSelectionLength());
        eraseSelectedText();
        setText(text);
    }
    else if (d_caratPos > 0)
    {
        text.erase(d_caratPos - 1, 1);
        // The caret steps back before the text is stored, since `onTextChanged` corrects only a
        // caret beyond the end. From "abc" with the caret at 2 comes "ac" with the caret at 1.
        setCaratIndex(d_caratPos - 1);
        setText(text);
    }
}

void Editbox::handleDelete()
{
    String text(getText());
    if (getSelectionLength() != 0)
    {
        text.erase(getSelectionStartIndex(), getSelectionLength());
        eraseSelectedText();
        setText(text);
    }
    else if (d_caratPos < text.length())
    {
        // The caret stays put because the text closes up from the right: "abc" with the caret at 1
        // becomes "ac", caret still 1.
        text.erase(d_caratPos, 1);
        setText(text);
    }
}

// Runs after the caret has moved. With Shift the range spans caret and anchor: anchor 4 and a
// caret moved to 3 select 3..4. Without Shift the selection is dropped.
void Editbox::extendOrClearSelection(uint sysKeys)
{
    if ((sysKeys & Shift) != 0)
        setSelection(d_caratPos, d_dragAnchorIdx);
    else
        clearSelection();
}

void Editbox::handleCharLeft(uint sysKeys)
{
    if (d_caratPos > 0)
        setCaratIndex(d_caratPos - 1);
    // Called even when the caret could not move, so a plain arrow key at the edge of the text
    // still clears the selection.
    extendOrClearSelection(sysKeys);
}

void Editbox::handleWordLeft(uint sysKeys)
{
    if (d_caratPos > 0)
        setCaratIndex(TextUtils::getWordStartIdx(getText(), d_caratPos));
    extendOrClearSelection(sysKeys);
}

void Editbox::handleCharRight(uint sysKeys)
{
    if (d_caratPos < getText().length())
        setCaratIndex(d_caratPos + 1);
    extendOrClearSelection(sysKeys);
}

void Editbox::handleWordRight(uint sysKeys)
{
    // The jump goes to the start of the next word, so a Shift selection takes in the gap between
    // the words.
    if (d_caratPos < getText().length())
        setCaratIndex(TextUtils::getNextWordStartIdx(getText(), d_caratPos));
    extendOrClearSelection(sysKeys);
}

void Editbox::handleHome(uint sysKeys)
{
    if (d_caratPos > 0)
        setCaratIndex(0);
    extendOrClearSelection(sysKeys);
}

void Editbox::handleEnd(uint sysKeys)
{
    if (d_caratPos < getText().length())
        setCaratIndex(getText().length());
    // With Shift this selects from the anchor to the end of the text.
    extendOrClearSelection(sysKeys);
}
} // namespace CEGUI
