/*
 * Turns mouse and touch input into dragging and resizing of a window. A press is classified into a
 * border, corner or head region and its position is kept as an anchor in window pixels; later
 * moves compare the pointer with that anchor and shift the window's edges, and a release clears
 * the drag state. Mouse and touch handlers feed the same three steps and share one set of fields,
 * so there is a single drag state for both.
 */
#include "ui/gameui/widgets/window/SCommonWindow.h"

#include "ui/gameui/widgets/frame/FindRendererLook.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/render/Renderer.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/CoordConverter.h"

namespace CEGUI
{
namespace
{
// These are defined ahead of d_propertyInitializer, which takes their addresses: objects of one
// source file are constructed in order of definition, so the properties exist by then.
CommonWindowProperties::SDragMoveable s_DragMoveable;
CommonWindowProperties::SDragSizeable s_DragSizeable;
CommonWindowProperties::SUnifiedMaxSize s_UnifiedMaxSize;
CommonWindowProperties::SUnifiedMinSize s_UnifiedMinSize;

// A corner region satisfies two of these four tests, which is how TrackTo moves two edges at once:
// TR_TOP_LEFT counts for both the left and the top edge.
bool MovesLeftEdge(int32_t region)
{
    return region == SCommonWindow::TR_TOP_LEFT || region == SCommonWindow::TR_BOTTOM_LEFT ||
           region == SCommonWindow::TR_LEFT;
}
bool MovesTopEdge(int32_t region)
{
    return region == SCommonWindow::TR_TOP_LEFT || region == SCommonWindow::TR_TOP_RIGHT ||
           region == SCommonWindow::TR_TOP;
}
bool MovesRightEdge(int32_t region)
{
    return region == SCommonWindow::TR_TOP_RIGHT || region == SCommonWindow::TR_BOTTOM_RIGHT ||
           region == SCommonWindow::TR_RIGHT;
}
bool MovesBottomEdge(int32_t region)
{
    return region == SCommonWindow::TR_BOTTOM_LEFT || region == SCommonWindow::TR_BOTTOM_RIGHT ||
           region == SCommonWindow::TR_BOTTOM;
}

/// The step `delta` of an edge whose move changes the size `size` by `sign` x delta, cut so that
/// the size stays within [minimum, maximum]; the maximum wins when the two cross.
float LimitedEdgeStep(float size, float delta, float sign, float minimum, float maximum)
{
    // As `sign` is 1 or -1, multiplying by it again turns a size change back into an edge step.
    // Size 200, delta 30, sign -1 and minimum 180 want 170, so the step is cut to -1 x (180 - 200)
    // = 20 and the size ends at 180.
    const float wanted = size + sign * delta;
    if (wanted > maximum)
        return sign * (maximum - size);
    if (wanted < minimum)
        return sign * (minimum - size);
    return delta;
}

Size DisplaySize()
{
    const System* system = System::getSingletonPtr();
    if (system == nullptr || system->getRenderer() == nullptr)
        return Size();
    return system->getRenderer()->getDisplaySize();
}
} // namespace

PropertyInitializer SCommonWindow::d_propertyInitializer{&s_DragMoveable, &s_DragSizeable,
                                                         &s_UnifiedMaxSize, &s_UnifiedMinSize};

const char* const SCommonWindow::WidgetTypeName = "CEGUI/CommonWindow";

SCommonWindowFactory SCommonWindowFactory::Instance;

SCommonWindow::SCommonWindow(const String& type, const String& name)
    : PropertyChain(type, name), m_MaxSize(UDim(1.0f, 0.0f), UDim(1.0f, 0.0f)),
      m_MinSize(UDim(0.0f, 0.0f), UDim(0.0f, 0.0f)), m_DragMoveable(0), m_DragSizeable(0),
      m_Moving(0), m_Sizing(0), m_Anchor(0.0f, 0.0f), m_TrackedRegion(TR_NONE)
{
}

// Lists the fields one by one, so a new field has to be added here to be counted.
size_t SCommonWindow::GetUsedBytes() const
{
    return Window::GetUsedBytes() + sizeof(m_MaxSize) + sizeof(m_MinSize) + sizeof(m_DragMoveable) +
           sizeof(m_DragSizeable) + sizeof(m_Moving) + sizeof(m_Sizing) + sizeof(m_Anchor) +
           sizeof(m_TrackedRegion);
}

int32_t SCommonWindow::TrackPos(const Vector2& point) const
{
    const Size& size = getPixelSize();
    const float x = point.d_x;
    const float y = point.d_y;
    // The right and bottom limits are exclusive: in a window 200 pixels wide, x = 200 is already
    // outside.
    if (x < 0.0f || y < 0.0f || x >= size.d_width || y >= size.d_height)
        return TR_NONE;
    const WidgetLookFeel* look = FindRendererLook(*this, "SCommonWindow", "TrackPos");
    if (look == nullptr)
        return TR_NONE;
    const Rect inner = look->getNamedArea("trackInner").getArea().getPixelRect(*this);
    // The head's height bounds the band as a y of the window, not below the inner top.
    const float headBottom = look->getNamedArea("Head").getArea().getPixelRect(*this).getHeight();
    const float left = inner.d_left;
    const float top = inner.d_top;
    const float right = inner.d_right;
    const float bottom = inner.d_bottom;
    // Corners come before sides because a corner point passes the side tests too. With an inner
    // area from (10, 10), the point (5, 5) is top-left while (5, 50) falls through to TR_LEFT.
    if (x < left && y < top)
        return TR_TOP_LEFT;
    if (y >= bottom && x < left)
        return TR_BOTTOM_LEFT;
    if (x >= right && y >= bottom)
        return TR_BOTTOM_RIGHT;
    if (y < top && x >= right)
        return TR_TOP_RIGHT;
    if (x < left)
        return TR_LEFT;
    if (y < top)
        return TR_TOP;
    if (x >= right)
        return TR_RIGHT;
    if (y >= bottom)
        return TR_BOTTOM;
    // With an inner top of 10 and a head height of 30 the band covers y from 10 up to 30, so 20
    // pixels. A head no taller than the inner top leaves no band to drag by.
    if (x >= left && x < right && y >= top && y < headBottom)
        return TR_HEAD;
    return TR_NONE;
}

void SCommonWindow::onMouseMove(MouseEventArgs& e)
{
    Window::onMouseMove(e);
    TrackTo(e.position);
}

void SCommonWindow::onMouseButtonDown(MouseEventArgs& e)
{
    Window::onMouseButtonDown(e);
    BeginTrack(e.position);
}

void SCommonWindow::onMouseButtonUp(MouseEventArgs& e)
{
    Window::onMouseButtonUp(e);
    EndTrack();
}

void SCommonWindow::onTouchDown(TouchEventArgs& e)
{
    Window::onTouchDown(e);
    BeginTrack(e.position);
}

void SCommonWindow::onTouchUp(TouchEventArgs& e)
{
    Window::onTouchUp(e);
    EndTrack();
}

void SCommonWindow::onTouchMove(TouchEventArgs& e)
{
    Window::onTouchMove(e);
    TrackTo(e.position);
}

void SCommonWindow::BeginTrack(const Vector2& position)
{
    if (m_DragMoveable == 0 && m_DragSizeable == 0)
        return;
    // Taken even for a press that grabs nothing, so that the window keeps the pointer until
    // the release.
    if (!captureInput())
        return;
    const Vector2 local = CoordConverter::screenToWindow(this, &position);
    // The region is stored even when its kind of drag is switched off; neither flag is set then,
    // and TrackTo ignores the moves.
    m_TrackedRegion = TrackPos(local);
    if (m_TrackedRegion == TR_HEAD)
    {
        if (m_DragMoveable != 0)
            m_Moving = 1;
    }
    else if (m_TrackedRegion != TR_NONE && m_DragSizeable != 0)
    {
        m_Sizing = 1;
    }
    m_Anchor = local;
}

void SCommonWindow::TrackTo(const Vector2& position)
{
    if (m_Moving == 0 && m_Sizing == 0)
        return;
    // The window follows the pointer, so the anchor stays valid for moves and for the left
    // and top edges; the right and bottom edges advance it by what they applied.
    const Vector2 local = CoordConverter::screenToWindow(this, &position);
    // On a move, a press at local x 50 and a pointer 8 further right give dx = 8; once the window
    // has shifted by 8 the pointer is at local 50 again, and the next difference starts from zero.
    float dx = local.d_x - m_Anchor.d_x;
    float dy = local.d_y - m_Anchor.d_y;
    URect area = getArea();
    // The settings are tested again beside the drag flags, so switching one off during a drag
    // stops its effect at once. Shifting both corners by the same offset keeps the size, and the
    // scales stay untouched.
    if (m_Moving != 0 && m_DragMoveable != 0)
    {
        area.d_min.d_x.d_offset += dx;
        area.d_max.d_x.d_offset += dx;
        area.d_min.d_y.d_offset += dy;
        area.d_max.d_y.d_offset += dy;
    }
    if (m_Sizing != 0 && m_DragSizeable != 0)
    {
        const Size& size = getPixelSize();
        const Size maximum = MaxPixelSize();
        const Size minimum = MinPixelSize();
        // The sign is -1 because moving the left or top edge by a positive step makes the window
        // smaller.
        if (MovesLeftEdge(m_TrackedRegion))
            area.d_min.d_x.d_offset +=
                LimitedEdgeStep(size.d_width, dx, -1.0f, minimum.d_width, maximum.d_width);
        if (MovesTopEdge(m_TrackedRegion))
            area.d_min.d_y.d_offset +=
                LimitedEdgeStep(size.d_height, dy, -1.0f, minimum.d_height, maximum.d_height);
        if (MovesRightEdge(m_TrackedRegion))
        {
            dx = LimitedEdgeStep(size.d_width, dx, 1.0f, minimum.d_width, maximum.d_width);
            area.d_max.d_x.d_offset += dx;
            // The anchor advances by the limited step, not by the pointer's full way. At width 300
            // with a maximum of 310, dx = 25 applies 10 and leaves 15 over, so the edge stays put
            // until the pointer has come back across those 15 pixels.
            m_Anchor.d_x += dx;
        }
        if (MovesBottomEdge(m_TrackedRegion))
        {
            dy = LimitedEdgeStep(size.d_height, dy, 1.0f, minimum.d_height, maximum.d_height);
            area.d_max.d_y.d_offset += dy;
            m_Anchor.d_y += dy;
        }
    }
    setArea(area);
}

void SCommonWindow::EndTrack()
{
    // Runs on every release, also after a press that grabbed nothing, since BeginTrack may have
    // taken the capture for it. The anchor can stay, as BeginTrack sets it anew for the next drag.
    releaseInput();
    m_Moving = 0;
    m_Sizing = 0;
    m_TrackedRegion = TR_NONE;
}

// Worked out on each call, so a new limit or display size counts from the next move. A width limit
// of scale 0.5 and offset 20 on a display 1920 wide gives 980.
Size SCommonWindow::MaxPixelSize() const
{
    const Size display = DisplaySize();
    return Size(m_MaxSize.d_x.asAbsolute(display.d_width),
                m_MaxSize.d_y.asAbsolute(display.d_height));
}

Size SCommonWindow::MinPixelSize() const
{
    const Size display = DisplaySize();
    return Size(m_MinSize.d_x.asAbsolute(display.d_width),
                m_MinSize.d_y.asAbsolute(display.d_height));
}

namespace CommonWindowProperties
{
// The default texts of these four properties repeat what the SCommonWindow constructor sets;
// nothing ties the two together, so change both.
SDragMoveable::SDragMoveable() : SAccessorProperty("DragMoveable", "", "bool", "False")
{
}

SDragSizeable::SDragSizeable() : SAccessorProperty("DragSizeable", "", "bool", "False")
{
}

SUnifiedMaxSize::SUnifiedMaxSize()
    : SAccessorProperty("UnifiedMaxSize",
                        "Property to get/set the windows unified maximum size.  Value is a "
                        "\"UVector2\".",
                        "uvector2", "{{1,0},{1,0}}")
{
}

SUnifiedMinSize::SUnifiedMinSize()
    : SAccessorProperty("UnifiedMinSize",
                        "Property to get/set the windows unified minimum size.  Value is a "
                        "\"UVector2\".",
                        "uvector2", "{{0,0},{0,0}}")
{
}
} // namespace CommonWindowProperties
} // namespace CEGUI
