#pragma once

#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/third/cegui/window/Window.h"

#include <cstdint>

namespace CEGUI
{
/// An endless horizontal number wheel: a strip of the numbers 1 to the count, one slot of the
/// pitch (the single width scale times the window's width) each, followed by the first page of
/// numbers again, so that the strip wraps seamlessly when dragged past either end. The window's
/// own text is the strip (two-digit tokens framed by blanks), laid out justified by its renderer;
/// a touch drags it sideways and its release snaps it to whole slots. The number in the middle
/// slot is the selection.
class SLoopScrollWindow : public PropertyChain<SLoopScrollWindow, Window>
{
public:
    static const char* const WidgetTypeName;

    SLoopScrollWindow(const String& type, const String& name);

    // The script operations.
    /// A positive count other than the current one is stored and the strip laid out again.
    void SetCount(int32_t count);
    int32_t GetCount() const { return m_Count; }
    /// A scale within 0..1 is stored and the strip laid out again, also when unchanged.
    void SetSingleWidth(float scale);
    float GetSingleWidth() const { return m_SingleWidthScale; }
    /// A different offset (pixels) is stored and the strip redrawn.
    void SetTextLeft(float offset);
    float GetTextLeft() const { return m_TextLeft; }
    /// Overrides the strip's width (pixels) until the next layout; nothing is redrawn.
    void SetTextWidth(float width) { m_TextWidth = width; }
    /// The strip's width, the window's width when none is set.
    float GetTextWidth() const;
    /// Scrolls the number 1 into the middle slot.
    void SetSelFirst();
    /// The number in the middle slot, 1 to the count; 0 without a usable pitch.
    int32_t GetCurNum() const;

    int32_t GetOnePageCnt() const { return m_OnePageCount; }
    /// A count of 0 or more other than the current one is stored and the strip laid out again.
    void SetOnePageCnt(int32_t count);
    /// One slot's width, pixels.
    float GetPitch() const;

    /// The strip's width, its text and the last number in the middle slot, after a change of
    /// the count, page count or pitch.
    void Relayout();
    /// Moves the strip by `distance` pixels, wrapping past either end (the rest of the distance
    /// dropped); nothing when the strip is narrower than the window.
    void ScrollBy(float distance);
    /// Moves the strip to the nearest whole slot, a remainder of exactly half a slot to the more
    /// negative one. Nothing while a slot is narrower than a pixel.
    void Snap();

    static PropertyInitializer d_propertyInitializer;

protected:
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchMove(TouchEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;

private:
    /// The middle slot of a page.
    int32_t Half() const { return m_OnePageCount / 2; }
    /// Stores the offset and redraws when it differs.
    void MoveTo(float offset);

    float m_TextLeft;
    float m_TextWidth;
    int32_t m_Count;
    int32_t m_OnePageCount;
    float m_SingleWidthScale;
};

namespace LoopScrollWindowProperties
{
class SOnePageCnt
    : public SAccessorProperty<SLoopScrollWindow, int, &SLoopScrollWindow::GetOnePageCnt,
                               &SLoopScrollWindow::SetOnePageCnt>
{
public:
    SOnePageCnt();
};

/// "SingleWidthScale".
class SSingleWidth
    : public SAccessorProperty<SLoopScrollWindow, float, &SLoopScrollWindow::GetSingleWidth,
                               &SLoopScrollWindow::SetSingleWidth>
{
public:
    SSingleWidth();
};
} // namespace LoopScrollWindowProperties

class SLoopScrollWindowFactory : public SWidgetFactory<SLoopScrollWindow, SAllocFailure::ReturnNull>
{
public:
    SLoopScrollWindowFactory() : SWidgetFactory(SLoopScrollWindow::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SLoopScrollWindowFactory Instance;
};
} // namespace CEGUI
