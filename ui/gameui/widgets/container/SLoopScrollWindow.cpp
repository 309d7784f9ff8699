/*
 * Builds the text of a wrapping number strip and keeps the pixel offset at which it is shown. A
 * change of count, page count or slot width goes through the layout, which rewrites the text and
 * width and picks a new offset. Touches then change only that offset: moves drag and wrap it, and
 * the release snaps it to a slot. The selected number is not stored but worked out from the
 * offset, so the offset must be a whole number of pitches for an exact answer.
 */
#include "ui/gameui/widgets/container/SLoopScrollWindow.h"

#include "ui/third/cegui/event/InputEvent.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace CEGUI
{
namespace
{
// Defined ahead of the initializer that takes their addresses, so that they are constructed first.
LoopScrollWindowProperties::SOnePageCnt s_LoopOnePageCnt;
LoopScrollWindowProperties::SSingleWidth s_LoopSingleWidth;

/// Drawing changed.
constexpr uint32 LOOP_REDRAW_REASON = 4;
/// A pitch of at most this (pixels) is none.
constexpr float LOOP_NO_PITCH = 0.0001f;
} // namespace

PropertyInitializer SLoopScrollWindow::d_propertyInitializer{&s_LoopOnePageCnt, &s_LoopSingleWidth};

const char* const SLoopScrollWindow::WidgetTypeName = "CEGUI/LoopScrollWindow";

SLoopScrollWindowFactory SLoopScrollWindowFactory::Instance;

SLoopScrollWindow::SLoopScrollWindow(const String& type, const String& name)
    : PropertyChain(type, name), m_TextLeft(0.0f), m_TextWidth(0.0f), m_Count(1), m_OnePageCount(0),
      m_SingleWidthScale(0.0f)
{
}

float SLoopScrollWindow::GetPitch() const
{
    return m_SingleWidthScale * getPixelSize().d_width;
}

float SLoopScrollWindow::GetTextWidth() const
{
    return m_TextWidth > 0.0f ? m_TextWidth : getPixelSize().d_width;
}

// ---- Settings --------------------------------------------------------------------------------

void SLoopScrollWindow::SetCount(int32_t count)
{
    // Refusing counts below 1 keeps the count usable as a divisor in the layout and in GetCurNum.
    if (count < 1 || count == m_Count)
        return;
    m_Count = count;
    Relayout();
}

void SLoopScrollWindow::SetOnePageCnt(int32_t count)
{
    if (count < 0 || count == m_OnePageCount)
        return;
    m_OnePageCount = count;
    Relayout();
}

void SLoopScrollWindow::SetSingleWidth(float scale)
{
    // Written as a negated range test so that NaN is refused too.
    if (!(scale >= 0.0f && scale <= 1.0f))
        return;
    m_SingleWidthScale = scale;
    Relayout();
}

void SLoopScrollWindow::SetTextLeft(float offset)
{
    MoveTo(offset);
}

void SLoopScrollWindow::MoveTo(float offset)
{
    if (offset == m_TextLeft)
        return;
    m_TextLeft = offset;
    invalidateWithFlags(LOOP_REDRAW_REASON);
}

// ---- Layout ----------------------------------------------------------------------------------

void SLoopScrollWindow::Relayout()
{
    if (m_Count < 1)
        return;
    const float pitch = GetPitch();
    // 64-bit: the slot count of the largest counts.
    const int64_t slots = static_cast<int64_t>(m_Count) + m_OnePageCount;
    m_TextWidth = pitch * static_cast<float>(slots);
    std::string strip;
    for (int64_t slot = 0; slot < slots; ++slot)
    {
        char token[24];
        // The blanks separate the tokens for the justified layout; the modulo starts the numbers
        // again at 1 after the count.
        std::snprintf(token, sizeof(token), " %02lld ", static_cast<long long>(slot % m_Count + 1));
        strip += token;
    }
    setText(String(strip.c_str()));
    // The last number in the middle slot.
    const int64_t half = Half();
    float target = 0.0f;
    // With a count of 12 and a page of 5, the middle slot is 2 and the offset is -9 pitches: slot
    // 11, number 12, stands in the middle.
    if (half < m_Count)
        target = static_cast<float>(half + 1 - m_Count) * pitch;
    else
    {
        // For a page wide enough that its middle lies past the first run, looks for the next
        // multiple of the count: count 3 and page 8 give a middle slot of 4 and an offset of -1
        // pitch.
        for (int64_t j = 0; half + j < slots; ++j)
        {
            if ((half + j + 1) % m_Count == 0)
            {
                target = -static_cast<float>(j) * pitch;
                break;
            }
        }
    }
    MoveTo(target);
}

void SLoopScrollWindow::SetSelFirst()
{
    // With a count of 12 and a middle slot of 2 this is -10 pitches, which puts slot 12, the
    // repeated 1, in the middle.
    MoveTo(static_cast<float>(static_cast<int64_t>(Half()) - m_Count) * GetPitch());
}

int32_t SLoopScrollWindow::GetCurNum() const
{
    const float pitch = GetPitch();
    if (m_Count < 1 || std::fabs(pitch) <= LOOP_NO_PITCH)
        return 0;
    // The whole slots scrolled off to the left; at -450 pixels with a pitch of 50 that is 9, and
    // the middle slot 2 makes it number 12 of 12.
    const double k = std::trunc(std::fabs(static_cast<double>(m_TextLeft / pitch)));
    if (!std::isfinite(k))
        return 0;
    return static_cast<int32_t>(std::fmod(k + Half(), static_cast<double>(m_Count))) + 1;
}

// ---- Dragging --------------------------------------------------------------------------------

void SLoopScrollWindow::ScrollBy(float distance)
{
    const float width = getPixelSize().d_width;
    const float strip = GetTextWidth();
    if (strip < width)
        return;
    const float x = m_TextLeft + distance;
    // In a 250-pixel window an 850-pixel strip ranges from -600 to 0. Both ends show the same page
    // of five 50-pixel slots, so the jump between them is unseen.
    if (x > 0.0f)
        m_TextLeft = width - strip;
    else if (x < width - strip)
        m_TextLeft = 0.0f;
    else
        m_TextLeft = x;
}

void SLoopScrollWindow::Snap()
{
    const float pitch = GetPitch();
    const double whole = std::trunc(static_cast<double>(pitch));
    // A slot under a pixel has no whole-pixel remainder to snap by.
    if (whole == 0.0 || !std::isfinite(whole))
        return;
    const float rest = static_cast<float>(
        std::fabs(std::fmod(std::trunc(static_cast<double>(m_TextLeft)), whole)));
    // With a pitch of 50, -460 leaves 10 and returns to -450, while -480 leaves 30 and goes on to
    // -500.
    MoveTo(rest < pitch * 0.5f ? m_TextLeft + rest : m_TextLeft - (pitch - rest));
}

void SLoopScrollWindow::onTouchDown(TouchEventArgs& e)
{
    Window::onTouchDown(e);
    // Capture keeps the drag coming to this window when the finger leaves it; onTouchUp gives it
    // back.
    captureInput();
}

void SLoopScrollWindow::onTouchMove(TouchEventArgs& e)
{
    Window::onTouchMove(e);
    // ScrollBy stores the offset without asking for a redraw, hence the invalidation after it.
    ScrollBy(e.position.d_x - e.previousposition.d_x);
    invalidateWithFlags(LOOP_REDRAW_REASON);
}

void SLoopScrollWindow::onTouchUp(TouchEventArgs& e)
{
    Window::onTouchUp(e);
    Snap();
    releaseInput();
}

namespace LoopScrollWindowProperties
{
// The default matches the page count the constructor sets.
SOnePageCnt::SOnePageCnt() : SAccessorProperty("OnePageCnt", "Set One Page Max Count", "int", "0")
{
}

SSingleWidth::SSingleWidth()
    : SAccessorProperty("SingleWidthScale", "One Point Width", "float", "0")
{
}
} // namespace LoopScrollWindowProperties
} // namespace CEGUI
