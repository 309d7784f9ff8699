/*
 * Turns input events into caret, selection and content changes. Mouse and touch handlers share
 * PressAt, DragTo, Release and SelectToCaret, while keys pass through RunKey to a handler found in
 * m_KeyFuncs. These helpers and most key handlers use m_Layout untested, so an event handler must
 * check it before calling them. In layout mode the character, key and pointer handlers call
 * Window's version of the event, since Editbox's would work on the window text. m_Dragging carries
 * a press over to later mouse moves, and m_CaretVisible is set by the handlers and toggled by
 * updateSelf.
 */
#include "ui/gameui/widgets/text/SEditBox.h"

#include "engine/base/system/SConvert.h"
#include "ui/gameui/layout/ILayout.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/window/CoordConverter.h"

#include <cmath>

// The edit box's input: characters, injected text, keys, pointer and touches, activation and
// time. Everything that edits goes to the layout when there is one.
namespace CEGUI
{
namespace
{
// Converts a pixel value toward zero, clamped because casting a float outside the 32-bit range is
// undefined. 2147483520 is the largest float below 2^31.
int32_t Truncated(float value)
{
    // Needed before the clamp: fmax ignores a NaN operand, so NaN would come out as -2147483648.
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::fmin(std::fmax(value, -2147483648.0f), 2147483520.0f));
}
} // namespace

// ---- Characters and injected text -----------------------------------------------------------

bool SEditBox::AcceptsTyped(utf32 codePoint) const
{
    // Control codes are refused in every mode, before the flags are looked at.
    if (codePoint < 32)
        return false;
    if (m_CharacterOnly != 0)
        return codePoint <= 127;
    if (m_NumberOnly != 0)
        return codePoint >= '0' && codePoint <= '9';
    return true;
}

void SEditBox::onCharacter(KeyEventArgs& e)
{
    m_CaretVisible = 1;
    if (m_Layout == nullptr)
    {
        Editbox::onCharacter(e);
        return;
    }
    // The upper bound keeps the surrogate arithmetic below in range: 0x110000 would give a first
    // unit of 0xDC00, which is no longer a leading surrogate. A refused character is not marked as
    // handled.
    if (!IsEditable() || !AcceptsTyped(e.codepoint) || e.codepoint > 0x10FFFF)
        return;
    // A character beyond the basic plane is tested and written as its surrogate pair.
    uint16_t text[3] = {static_cast<uint16_t>(e.codepoint), 0, 0};
    uint32_t units = 1;
    if (e.codepoint > 0xFFFF)
    {
        // For example, U+1F600 less 0x10000 is 0xF600; its upper bits give 0x3D and its lower ten
        // 0x200, so the pair is 0xD83D, 0xDE00.
        text[0] = static_cast<uint16_t>(0xD800 + ((e.codepoint - 0x10000) >> 10));
        text[1] = static_cast<uint16_t>(0xDC00 + ((e.codepoint - 0x10000) & 0x3FF));
        units = 2;
    }
    if (!CodePageAccepts(text, units))
        return;
    // The array started zero-filled, so one or two units are still followed by the terminator that
    // WriteUtf16 needs.
    WriteUtf16(text, true);
    ++e.handled;
    Window::onCharacter(e);
}

void SEditBox::onStringInput(StringEventArgs& e)
{
    if (m_Layout != nullptr && IsEditable() && e.text != nullptr)
    {
        // Injected text replaces the whole content instead of being added at the caret.
        ClearText();
        const uint32_t units = SWideStrLen(e.text);
        // A text the code page cannot hold is dropped whole, and the box stays empty.
        if (!CodePageAccepts(e.text, units))
            return;
        WriteUtf16(e.text, false);
    }
    Window::onStringInput(e);
}

// ---- Keys -----------------------------------------------------------------------------------

bool SEditBox::RunKey(const KeyEventArgs& e)
{
    const auto found = m_KeyFuncs.find(static_cast<Key::Scan>(e.scancode));
    // A null entry counts as no handler. The handler's own result is not used: the box is redrawn
    // and the caret shown even when it returns 0.
    if (found == m_KeyFuncs.end() || found->second == nullptr)
        return false;
    (this->*(found->second))(e);
    Redraw();
    m_CaretVisible = 1;
    return true;
}

void SEditBox::onKeyDown(KeyEventArgs& e)
{
    // The toolkit's own key handling never runs here: the table replaces it.
    if (m_Layout != nullptr)
        RunKey(e);
    // An editable box claims each key, including one that has no handler in the table.
    if (IsEditable())
        ++e.handled;
    Window::onKeyDown(e);
}

void SEditBox::onDoubleKeyDown(KeyEventArgs& e)
{
    Window::onDoubleKeyDown(e);
    if (m_Layout != nullptr)
        RunKey(e);
    if (IsEditable())
        ++e.handled;
}

void SEditBox::onKeyUp(KeyEventArgs& e)
{
    if (IsEditable())
        ++e.handled;
    Window::onKeyUp(e);
}

void SEditBox::MoveCaretTo(uint32_t caret, const KeyEventArgs& e)
{
    uint32_t anchor = 0;
    uint32_t current = 0;
    m_Layout->GetSelection(anchor, current);
    // With Shift the old anchor stays: from a caret at 5 with nothing selected, Left gives (5, 4).
    // Without Shift both ends become 4, which drops the selection.
    m_Layout->SetSelection((e.sysKeys & Shift) != 0 ? anchor : caret, caret);
    UpdateScroll();
}

uint32_t SEditBox::KeyLeft(const KeyEventArgs& e)
{
    uint32_t anchor = 0;
    uint32_t caret = 0;
    m_Layout->GetSelection(anchor, caret);
    MoveCaretTo(caret > 0 ? caret - 1 : 0, e);
    return 1;
}

uint32_t SEditBox::KeyRight(const KeyEventArgs& e)
{
    uint32_t anchor = 0;
    uint32_t caret = 0;
    m_Layout->GetSelection(anchor, caret);
    // The guard keeps the unsigned position from wrapping round to 0.
    MoveCaretTo(caret < UINT32_MAX ? caret + 1 : caret, e);
    return 1;
}

uint32_t SEditBox::KeyHome(const KeyEventArgs& e)
{
    MoveCaretTo(0, e);
    return 1;
}

uint32_t SEditBox::KeyEnd(const KeyEventArgs& e)
{
    MoveCaretTo(m_Layout->GetUnitCount(), e);
    return 1;
}

uint32_t SEditBox::KeyBackspace(const KeyEventArgs&)
{
    // A read-only box keeps its content whatever key reaches it.
    if (isReadOnly())
        return 0;
    uint32_t anchor = 0;
    uint32_t caret = 0;
    m_Layout->GetSelection(anchor, caret);
    // With nothing selected, the unit before the caret is selected first, so that one delete call
    // serves both cases: a caret at 3 deletes 2 to 3. At 0 the selection stays empty.
    if (anchor == caret && caret > 0)
        m_Layout->SetSelection(caret - 1, caret);
    m_Layout->DeleteSelection();
    UpdateScroll();
    // The edit happened in the layout and left the window text alone, so the change is announced
    // by hand. This also happens when there was nothing to delete.
    WindowEventArgs args(this);
    Window::onTextChanged(args);
    return 1;
}

uint32_t SEditBox::KeyDelete(const KeyEventArgs&)
{
    if (isReadOnly())
        return 0;
    uint32_t anchor = 0;
    uint32_t caret = 0;
    m_Layout->GetSelection(anchor, caret);
    // The mirror of Backspace: an empty selection at 3 becomes 3 to 4, so the unit after the caret
    // goes.
    if (anchor == caret && anchor < UINT32_MAX)
        m_Layout->SetSelection(anchor, anchor + 1);
    m_Layout->DeleteSelection();
    UpdateScroll();
    WindowEventArgs args(this);
    Window::onTextChanged(args);
    return 1;
}

uint32_t SEditBox::KeyReturn(const KeyEventArgs&)
{
    // Return only announces that the text was accepted; it puts no line break into the layout.
    WindowEventArgs args(this);
    onTextAcceptedEvent(args);
    return 1;
}

// A key mapped to this still counts as found in RunKey, so it redraws the box and shows the caret.
uint32_t SEditBox::KeyNothing(const KeyEventArgs&)
{
    return 0;
}

// ---- Pointer and touches --------------------------------------------------------------------

void SEditBox::PlaceCaret(const Vector2& windowPoint, bool extend)
{
    // The scroll offsets are where the layout sits in the window, so they are subtracted: with
    // m_ScrollX at -30, window x 100 is layout x 130.
    m_Layout->SetCaretAtPoint(Truncated(windowPoint.d_x - static_cast<float>(m_ScrollX)),
                              Truncated(windowPoint.d_y - static_cast<float>(m_ScrollY)), extend);
}

void SEditBox::PressAt(const Vector2& screenPoint, WindowEventArgs& e)
{
    // Without the capture the press is dropped: the caret stays put and the event is not marked as
    // handled.
    if (!captureInput())
        return;
    const Rect& outer = getUnclippedOuterRect();
    PlaceCaret(Vector2(screenPoint.d_x - outer.d_left, screenPoint.d_y - outer.d_top), false);
    m_Layout->ShowCaret(true);
    // Lets onMouseMove extend the selection until Release clears the flag.
    m_Dragging = 1;
    m_CaretVisible = 0;
    UpdateScroll();
    Redraw();
    ++e.handled;
}

void SEditBox::DragTo(const Vector2& screenPoint, WindowEventArgs& e)
{
    PlaceCaret(CoordConverter::screenToWindow(this, &screenPoint), true);
    UpdateScroll();
    Redraw();
    ++e.handled;
}

void SEditBox::Release(WindowEventArgs& e)
{
    releaseInput();
    m_Dragging = 0;
    ++e.handled;
}

void SEditBox::SelectToCaret(WindowEventArgs& e)
{
    uint32_t anchor = 0;
    uint32_t caret = 0;
    m_Layout->GetSelection(anchor, caret);
    // Selects from the start only as far as the caret: a caret at 4 gives (0, 4), and what follows
    // stays unselected.
    m_Layout->SetSelection(0, caret);
    UpdateScroll();
    Redraw();
    ++e.handled;
}

void SEditBox::onMouseButtonDown(MouseEventArgs& e)
{
    if (m_Layout == nullptr)
    {
        Editbox::onMouseButtonDown(e);
        return;
    }
    Window::onMouseButtonDown(e);
    PressAt(e.position, e);
}

void SEditBox::onTouchDown(TouchEventArgs& e)
{
    if (m_Layout == nullptr)
    {
        Editbox::onTouchDown(e);
        return;
    }
    Window::onTouchDown(e);
    PressAt(e.position, e);
}

void SEditBox::onMouseMove(MouseEventArgs& e)
{
    if (m_Layout == nullptr)
    {
        Editbox::onMouseMove(e);
        return;
    }
    Window::onMouseMove(e);
    // Moves also arrive while the pointer merely hovers, and those must not change the selection.
    if (m_Dragging != 0)
        DragTo(e.position, e);
}

void SEditBox::onTouchMove(TouchEventArgs& e)
{
    if (m_Layout == nullptr)
    {
        Editbox::onTouchMove(e);
        return;
    }
    Window::onTouchMove(e);
    DragTo(e.position, e);
}

void SEditBox::onMouseButtonUp(MouseEventArgs& e)
{
    if (m_Layout == nullptr)
    {
        Editbox::onMouseButtonUp(e);
        return;
    }
    Window::onMouseButtonUp(e);
    Release(e);
}

void SEditBox::onTouchUp(TouchEventArgs& e)
{
    if (m_Layout == nullptr)
    {
        Editbox::onTouchUp(e);
    }
    else
    {
        Window::onTouchUp(e);
        Release(e);
    }
    // Fired in both modes and in addition to onActivated, so the scripts also hear of a tap on a
    // box that already has the focus.
    if (IsEditable())
        FireEvent(SUIE_StartEdit);
}

void SEditBox::onMouseDoubleClicked(MouseEventArgs& e)
{
    if (m_Layout == nullptr)
    {
        Editbox::onMouseDoubleClicked(e);
        return;
    }
    Window::onMouseDoubleClicked(e);
    SelectToCaret(e);
}

void SEditBox::onTouchDoubleClick(TouchEventArgs& e)
{
    if (m_Layout == nullptr)
    {
        Editbox::onTouchDoubleClick(e);
        return;
    }
    Window::onTouchDoubleClick(e);
    SelectToCaret(e);
}

// ---- Time, geometry and state ---------------------------------------------------------------

void SEditBox::updateSelf(float elapsed)
{
    Editbox::updateSelf(elapsed);
    m_ElapsedTime += elapsed;
    if (IsEditable() && m_ElapsedTime > m_LastBlinkTime + m_CaretBlinkInterval)
    {
        m_CaretVisible = m_CaretVisible != 0 ? 0 : 1;
        // The next interval counts from this update, not from when the toggle was due, so a long
        // frame causes one toggle and no catching up. With 0.5 and a last blink at 2.0, an update
        // at 2.6 toggles and the next toggle comes after 3.1.
        m_LastBlinkTime = m_ElapsedTime;
        Redraw();
    }
    if (getTextMaskType() == TMT_SubMark && m_RevealTime > 0.0f)
    {
        m_RevealTime -= elapsed;
        if (m_RevealTime <= 0.0f)
        {
            if (m_Layout != nullptr)
                m_Layout->SetMaskMode(SLOMTT_ALLMARK);
            // Exactly 0 makes the outer test fail from now on, so the switch to full masking
            // happens once per reveal.
            m_RevealTime = 0.0f;
            Redraw();
        }
    }
}

void SEditBox::onSized(WindowEventArgs& e)
{
    Editbox::onSized(e);
    if (m_Layout == nullptr)
        return;
    // The width goes first because rewrapped lines can move the caret, and UpdateScroll needs its
    // new place as well as the new text area.
    m_Layout->SetWidth(LayoutPixelWidth());
    ApplyLayoutClip();
    UpdateScroll();
}

void SEditBox::onMoved(WindowEventArgs& e)
{
    Editbox::onMoved(e);
    // The caret's screen position changes with the window although its place inside does not, so
    // both events are fired directly instead of through ReportCaret.
    FireEvent(SUIE_CaratXPositionChanged);
    FireEvent(SUIE_CaratYPositionChanged);
}

void SEditBox::notifyScreenAreaChanged()
{
    Editbox::notifyScreenAreaChanged();
    FireEvent(SUIE_CaratXPositionChanged);
    FireEvent(SUIE_CaratYPositionChanged);
}

void SEditBox::onActivated(ActivationEventArgs& e)
{
    Editbox::onActivated(e);
    if (isReadOnly())
        return;
    FireEvent(SUIE_StartEdit);
    // Either filter turns the input method off. Read-only boxes returned above and announce
    // nothing.
    FireEvent(m_NumberOnly != 0 || m_CharacterOnly != 0 ? SUIE_DisableIME : SUIE_EnableIME);
}

void SEditBox::onDeactivated(ActivationEventArgs& e)
{
    Editbox::onDeactivated(e);
    if (!isReadOnly())
        FireEvent(SUIE_EndEdit);
    // Done for read-only boxes too, since PressAt captures the input without asking whether the
    // box can be edited.
    if (isCapturedByThis())
        releaseInput();
}

void SEditBox::onReadOnlyChanged(WindowEventArgs& e)
{
    Editbox::onReadOnlyChanged(e);
    // Without the focus nothing is announced; onActivated looks at the flag when the focus comes.
    if (hasInputFocus())
        FireEvent(isReadOnly() ? SUIE_EndEdit : SUIE_StartEdit);
}

void SEditBox::onMaskedRenderingModeChanged(WindowEventArgs& e)
{
    Editbox::onMaskedRenderingModeChanged(e);
    if (m_Layout != nullptr)
        m_Layout->SetMaskMode(static_cast<int32_t>(getTextMaskType()));
}

void SEditBox::onMaskCodePointChanged(WindowEventArgs& e)
{
    Editbox::onMaskCodePointChanged(e);
    if (m_Layout != nullptr)
        m_Layout->SetMaskChar(LayoutMaskChar());
}
} // namespace CEGUI
