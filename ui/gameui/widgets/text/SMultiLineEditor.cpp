/*
 * Extends the layout edit box to several lines. A key press first goes to the line key table
 * through RunLineKey and reaches SEditBox only when no enabled entry takes it; typed characters
 * pass AcceptsLineChar and are written as UTF-16. UpdateScroll shifts the scroll offsets until the
 * caret's line is visible and passes the result to the scrollbars, while the two scroll handlers
 * go the other way and set the offsets from the bars. The scrollbars are looked up in
 * initialiseComponents, and the code works without them.
 */
#include "ui/gameui/widgets/text/SMultiLineEditor.h"

#include "ui/gameui/layout/ILayout.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace CEGUI
{
namespace
{
/// Truncation toward zero of a pixel value, kept inside 32 bits (NaN gives 0).
int32_t EditorPixels(double value)
{
    if (std::isnan(value))
        return 0;
    // The clamp is done in double, which holds both 32-bit limits exactly, so the cast cannot
    // overflow: 3e9 gives 2147483647.
    return static_cast<int32_t>(
        std::min<double>(std::max<double>(value, std::numeric_limits<int32_t>::min()),
                         std::numeric_limits<int32_t>::max()));
}

// Brings the 64-bit sums of UpdateScroll back into the 32-bit scroll offsets; a value beyond the
// range sticks at the nearest limit.
int32_t EditorClamp(int64_t value)
{
    return static_cast<int32_t>(
        std::min<int64_t>(std::max<int64_t>(value, std::numeric_limits<int32_t>::min()),
                          std::numeric_limits<int32_t>::max()));
}

void LogEditorError(const char* message)
{
    if (System* system = System::getSingletonPtr())
        system->logMessage(String(message));
}
} // namespace

const char* const SMultiLineEditor::WidgetTypeName = "CEGUI/SMultiLineEditor";

SMultiLineEditorFactory SMultiLineEditorFactory::Instance;

SMultiLineEditor::SMultiLineEditor(const String& type, const String& name)
    : SEditBox(type, name), m_HScrollbar(nullptr), m_VScrollbar(nullptr)
{
    // Home and End work on the caret's line here.
    m_KeyFuncs.erase(Key::Home);
    // With both base entries erased, a Home or End that is switched off through SetKeyFuncEnable
    // finds no entry in m_KeyFuncs either.
    m_KeyFuncs.erase(Key::End);
    m_LineKeyFuncs[Key::ArrowUp] = SKeyFunc{1, &SMultiLineEditor::KeyUp};
    m_LineKeyFuncs[Key::ArrowDown] = SKeyFunc{1, &SMultiLineEditor::KeyDown};
    m_LineKeyFuncs[Key::Home] = SKeyFunc{1, &SMultiLineEditor::KeyLineHome};
    m_LineKeyFuncs[Key::End] = SKeyFunc{1, &SMultiLineEditor::KeyLineEnd};
    m_LineKeyFuncs[Key::Return] = SKeyFunc{1, &SMultiLineEditor::KeyNewLine};
    m_LineKeyFuncs[Key::NumpadEnter] = SKeyFunc{1, &SMultiLineEditor::KeyNewLine};
}

size_t SMultiLineEditor::GetUsedBytes() const
{
    return SEditBox::GetUsedBytes() + sizeof(m_LineKeyFuncs) +
           m_LineKeyFuncs.size() * (sizeof(uint32_t) + sizeof(SKeyFunc)) + sizeof(m_HScrollbar) +
           sizeof(m_VScrollbar);
}

void SMultiLineEditor::initialiseComponents()
{
    SEditBox::initialiseComponents();
    try
    {
        WindowManager& windows = WindowManager::getSingleton();
        // A window of another type under this name counts as missing, because the cast then gives
        // null.
        m_HScrollbar =
            dynamic_cast<Scrollbar*>(windows.getWindow(getName() + "__auto_hscrollbar__"));
        if (m_HScrollbar == nullptr)
        {
            LogEditorError("SMultiLineEditor::initialiseComponents: m_HScrollbar is null. ");
            return;
        }
        m_VScrollbar =
            dynamic_cast<Scrollbar*>(windows.getWindow(getName() + "__auto_vscrollbar__"));
        if (m_VScrollbar == nullptr)
        {
            LogEditorError("SMultiLineEditor::initialiseComponents: m_VScrollbar is null. ");
            return;
        }
        // Subscribing waits until both bars are found, so neither handler is connected when one of
        // them is missing.
        m_HScrollbar->subscribeEvent(EventScrollPositionChanged,
                                     Event::Subscriber(&SMultiLineEditor::OnHScrolled, this));
        m_VScrollbar->subscribeEvent(EventScrollPositionChanged,
                                     Event::Subscriber(&SMultiLineEditor::OnVScrolled, this));
    }
    catch (const Exception&)
    {
        // An exception from the lookup or the subscription ends here without a log entry. Both
        // pointers go back to null, which UpdateScroll and the scroll handlers take as having no
        // bars.
        m_HScrollbar = nullptr;
        m_VScrollbar = nullptr;
    }
}

void SMultiLineEditor::SetKeyFuncEnable(uint32_t scancode, uint32_t enable)
{
    const auto found = m_LineKeyFuncs.find(scancode);
    if (found != m_LineKeyFuncs.end())
        found->second.m_Enabled = enable;
}

// ---- Input ----------------------------------------------------------------------------------

bool SMultiLineEditor::RunLineKey(KeyEventArgs& e)
{
    const auto found = m_LineKeyFuncs.find(static_cast<uint32_t>(e.scancode));
    if (found == m_LineKeyFuncs.end() || found->second.m_Enabled != 1 ||
        found->second.m_Func == nullptr)
        return false;
    (this->*(found->second.m_Func))(e);
    // The handler's result is not looked at: once an enabled entry ran, the key counts as handled
    // and does not reach SEditBox. The caret is switched on so that it shows at its new place at
    // once.
    Redraw();
    ++e.handled;
    m_CaretVisible = 1;
    return true;
}

void SMultiLineEditor::onKeyDown(KeyEventArgs& e)
{
    // The line key handlers use m_Layout without a test of their own and rely on this one and its
    // twin in onDoubleKeyDown.
    if (m_Layout == nullptr)
        return;
    if (!RunLineKey(e))
        SEditBox::onKeyDown(e);
}

void SMultiLineEditor::onDoubleKeyDown(KeyEventArgs& e)
{
    if (m_Layout == nullptr)
        return;
    if (!RunLineKey(e))
        SEditBox::onDoubleKeyDown(e);
}

bool SMultiLineEditor::AcceptsLineChar(utf32 codePoint) const
{
    // A carriage return (13) is dropped here, while a line feed (10) may pass. KeyNewLine writes
    // its break as 10 without coming through this filter.
    if (codePoint < 32 && codePoint != '\n')
        return false;
    // Tested before m_NumberOnly, so with both flags set letters pass as well as digits. Either
    // flag also rejects the line feed let through above.
    if (m_CharacterOnly != 0)
        return (codePoint >= '0' && codePoint <= '9') || (codePoint >= 'A' && codePoint <= 'Z') ||
               (codePoint >= 'a' && codePoint <= 'z');
    if (m_NumberOnly != 0)
        return codePoint >= '0' && codePoint <= '9';
    return true;
}

void SMultiLineEditor::onCharacter(KeyEventArgs& e)
{
    // A refused character returns before `handled` is raised and before Window::onCharacter runs.
    if (m_Layout == nullptr || !IsEditable() || !AcceptsLineChar(e.codepoint) ||
        e.codepoint > 0x10FFFF)
        return;
    // A character beyond the basic plane is written as its surrogate pair.
    uint16_t text[3] = {static_cast<uint16_t>(e.codepoint), 0, 0};
    // U+1F600 minus 0x10000 is 0xF600: its upper bits, 0x3D, give 0xD83D and its low ten bits,
    // 0x200, give 0xDE00. The third array element stays 0 and ends the text in both cases.
    if (e.codepoint > 0xFFFF)
    {
        text[0] = static_cast<uint16_t>(0xD800 + ((e.codepoint - 0x10000) >> 10));
        text[1] = static_cast<uint16_t>(0xDC00 + ((e.codepoint - 0x10000) & 0x3FF));
    }
    WriteUtf16(text, false);
    ++e.handled;
    Window::onCharacter(e);
}

void SMultiLineEditor::onMouseMove(MouseEventArgs& e)
{
    if (m_Layout == nullptr)
        return;
    Window::onMouseMove(e);
    if (m_Dragging == 0)
        return;
    // The unclipped rectangle gives the window's true corner even where a parent cuts it off. A
    // pointer at x 130 over a window whose left edge is at 100 becomes 30.
    const Rect& outer = getUnclippedOuterRect();
    PlaceCaret(Vector2(e.position.d_x - outer.d_left, e.position.d_y - outer.d_top), true);
    // Must come after PlaceCaret, because it scrolls to wherever the caret is now; this lets a
    // drag past the edge bring more text into view.
    UpdateScroll();
    Redraw();
    ++e.handled;
}

void SMultiLineEditor::onLayoutAttached()
{
    // m_Layout is used untested, so it has to be set before this call.
    m_Layout->SetEditMode(true);
}

// ---- Line keys --------------------------------------------------------------------------------

uint32_t SMultiLineEditor::KeyUp(const KeyEventArgs& e)
{
    m_Layout->MoveCaretUp((e.sysKeys & Shift) != 0);
    UpdateScroll();
    return 1;
}

uint32_t SMultiLineEditor::KeyDown(const KeyEventArgs& e)
{
    m_Layout->MoveCaretDown((e.sysKeys & Shift) != 0);
    UpdateScroll();
    return 1;
}

uint32_t SMultiLineEditor::KeyLineHome(const KeyEventArgs& e)
{
    uint32_t anchor = 0;
    uint32_t caret = 0;
    m_Layout->GetSelection(anchor, caret);
    int32_t cx = 0;
    int32_t cy = 0;
    m_Layout->GetCaretPos(cx, cy);
    // The caret's own y with x 0 picks the first unit of its line. If the anchor is 12, the caret
    // 15 and the line starts at 10, Shift selects from 12 to 10, and without Shift both ends
    // become 10, an empty selection.
    const uint32_t lineStart = m_Layout->GetUnitAtPoint(0, cy);
    m_Layout->SetSelection((e.sysKeys & Shift) != 0 ? anchor : lineStart, lineStart);
    return 1;
}

uint32_t SMultiLineEditor::KeyLineEnd(const KeyEventArgs& e)
{
    m_Layout->MoveCaretToElemEnd((e.sysKeys & Shift) != 0);
    return 1;
}

uint32_t SMultiLineEditor::KeyNewLine(const KeyEventArgs&)
{
    // The 0 ends the text, as in onCharacter.
    const uint16_t lineBreak[2] = {10, 0};
    WriteUtf16(lineBreak, false);
    return 1;
}

// ---- Scrolling --------------------------------------------------------------------------------

int32_t SMultiLineEditor::LineHeight() const
{
    const Font* font = getFont(true);
    // With height 0, UpdateScroll keeps the caret's top edge in view instead of its whole line.
    if (font == nullptr)
        return 0;
    return EditorPixels(
        font->getFontHeight(static_cast<uchar>(getFontSize() & 0xFF), getGlyphType(), 1.0f));
}

void SMultiLineEditor::UpdateScroll()
{
    if (m_Layout == nullptr)
        return;
    int32_t cx = 0;
    int32_t cy = 0;
    m_Layout->GetCaretPos(cx, cy);
    const Rect area = TextAreaPixels();
    // Held in 64 bits so that the sums below cannot overflow before EditorClamp cuts them.
    const int64_t left = EditorPixels(area.d_left);
    const int64_t top = EditorPixels(area.d_top);
    const int64_t width = EditorPixels(area.d_right - area.d_left);
    const int64_t height = EditorPixels(area.d_bottom - area.d_top);

    // m_ScrollX is where the layout's left edge sits in the window. With left 5, width 200, offset
    // 5 and the caret at 250, x is 255, past the right edge at 205, so the offset becomes 205 -
    // 250 = -45.
    const int64_t x = static_cast<int64_t>(m_ScrollX) + cx;
    if (x < left)
        m_ScrollX = EditorClamp(left - cx);
    else if (x > left + width)
        m_ScrollX = EditorClamp(left + width - cx);
    const int64_t lineHeight = LineHeight();
    const int64_t y = static_cast<int64_t>(m_ScrollY) + cy;
    if (y < top)
        m_ScrollY = EditorClamp(top - cy);
    else if (y + lineHeight > top + height)
        m_ScrollY = EditorClamp(top + height - cy - lineHeight);

    const SLORect content = m_Layout->GetExtent(true);
    if (m_HScrollbar != nullptr)
    {
        // Text that fits goes back to the left edge and hides the bar. Otherwise `over` is at
        // least 1, so the division is defined: offset -45, left 5 and an overflow of 100 put the
        // bar at 0.5.
        const int64_t over = static_cast<int64_t>(content.w) - width;
        if (over < 1)
        {
            m_ScrollX = EditorClamp(left);
            m_HScrollbar->hide();
        }
        else
        {
            m_HScrollbar->show();
            m_HScrollbar->setScrollPosition(static_cast<float>(-(m_ScrollX - left)) /
                                            static_cast<float>(over));
        }
    }
    if (m_VScrollbar != nullptr)
    {
        const int64_t over = static_cast<int64_t>(content.h) - height;
        if (over < 1)
        {
            m_ScrollY = EditorClamp(top);
            m_VScrollbar->hide();
        }
        else
        {
            m_VScrollbar->show();
            m_VScrollbar->setScrollPosition(static_cast<float>(-(m_ScrollY - top)) /
                                            static_cast<float>(over));
        }
    }
    // Comes last, when both offsets have their final values.
    ReportCaret();
}

bool SMultiLineEditor::OnHScrolled(const EventArgs&)
{
    if (m_HScrollbar == nullptr || m_Layout == nullptr)
        return false;
    // The inverse of the bar position in UpdateScroll: an overflow of 100 at position 0.5 with
    // left 5 gives 5 - 50 = -45. The caret is not moved, so the view may leave it until the next
    // UpdateScroll brings it back.
    const Rect area = TextAreaPixels();
    float over = static_cast<float>(m_Layout->GetExtent(true).w) - area.getWidth();
    if (over < 0.0f)
    {
        m_HScrollbar->setScrollPosition(0.0f);
        over = 0.0f;
    }
    else
    {
        over *= m_HScrollbar->getScrollPosition();
    }
    m_ScrollX = EditorPixels(area.d_left - over);
    Redraw();
    return false;
}

bool SMultiLineEditor::OnVScrolled(const EventArgs&)
{
    if (m_VScrollbar == nullptr || m_Layout == nullptr)
        return false;
    const Rect area = TextAreaPixels();
    float over = static_cast<float>(m_Layout->GetExtent(true).h) - area.getHeight();
    if (over < 0.0f)
    {
        m_VScrollbar->setScrollPosition(0.0f);
        over = 0.0f;
    }
    else
    {
        over *= m_VScrollbar->getScrollPosition();
    }
    // As in OnHScrolled, but from the top: an overflow of 240 at position 0.25 puts the layout 60
    // pixels above the area's top edge.
    m_ScrollY = EditorPixels(area.d_top - over);
    Redraw();
    return false;
}
} // namespace CEGUI
