#pragma once

#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/window/Window.h"

#include <cstdint>

namespace CEGUI
{
/// A panel the player drags by its head band and resizes by its borders and corners, with the
/// mouse or a finger, between a minimum and a maximum size measured against the display. The
/// look names the inner area "trackInner" (everything outside it is border) and the area "Head"
/// (whose pixel height bounds the head band). The window is never kept inside its parent or the
/// display.
class SCommonWindow : public PropertyChain<SCommonWindow, Window>
{
public:
    /// What a press position grabs.
    enum TrackRegion : int32_t
    {
        TR_NONE = 0,
        TR_HEAD = 1,
        TR_TOP_LEFT = 2,
        TR_TOP_RIGHT = 3,
        TR_BOTTOM_LEFT = 4,
        TR_BOTTOM_RIGHT = 5,
        TR_TOP = 6,
        TR_LEFT = 7,
        TR_BOTTOM = 8,
        TR_RIGHT = 9
    };

    static const char* const WidgetTypeName;

    SCommonWindow(const String& type, const String& name);

    size_t GetUsedBytes() const override;

    bool GetDragMoveable() const { return m_DragMoveable != 0; }
    void SetDragMoveable(bool setting) { m_DragMoveable = setting ? 1 : 0; }
    bool GetDragSizeable() const { return m_DragSizeable != 0; }
    void SetDragSizeable(bool setting) { m_DragSizeable = setting ? 1 : 0; }
    /// The largest size: x against the display width, y against the display height.
    const UVector2& GetMaxSize() const { return m_MaxSize; }
    void SetMaxSize(const UVector2& size) { m_MaxSize = size; }
    /// The smallest size, against the display like the largest.
    const UVector2& GetMinSize() const { return m_MinSize; }
    void SetMinSize(const UVector2& size) { m_MinSize = size; }

    bool IsMoving() const { return m_Moving != 0; }
    bool IsSizing() const { return m_Sizing != 0; }
    int32_t GetTrackedRegion() const { return m_TrackedRegion; }
    const Vector2& GetAnchor() const { return m_Anchor; }

    /// The region (TrackRegion) of `point`, in window pixels: 0 outside the window, in the inner
    /// area below the head band, or without a look (logged).
    int32_t TrackPos(const Vector2& point) const;

    static PropertyInitializer d_propertyInitializer;

protected:
    void onMouseMove(MouseEventArgs& e) override;
    void onMouseButtonDown(MouseEventArgs& e) override;
    void onMouseButtonUp(MouseEventArgs& e) override;
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;
    void onTouchMove(TouchEventArgs& e) override;

private:
    /// Starts a drag from the press at `position` (screen pixels).
    void BeginTrack(const Vector2& position);
    /// Moves or resizes the window for the pointer at `position` (screen pixels).
    void TrackTo(const Vector2& position);
    /// Ends any drag and gives up the capture.
    void EndTrack();
    /// The limits in pixels against the display.
    Size MaxPixelSize() const;
    Size MinPixelSize() const;

    UVector2 m_MaxSize;
    UVector2 m_MinSize;
    uint32_t m_DragMoveable;
    uint32_t m_DragSizeable;
    uint32_t m_Moving;
    uint32_t m_Sizing;
    Vector2 m_Anchor;
    int32_t m_TrackedRegion;
};

namespace CommonWindowProperties
{
class SDragMoveable : public SAccessorProperty<SCommonWindow, bool, &SCommonWindow::GetDragMoveable,
                                               &SCommonWindow::SetDragMoveable>
{
public:
    SDragMoveable();
};

class SDragSizeable : public SAccessorProperty<SCommonWindow, bool, &SCommonWindow::GetDragSizeable,
                                               &SCommonWindow::SetDragSizeable>
{
public:
    SDragSizeable();
};

class SUnifiedMaxSize
    : public SAccessorProperty<SCommonWindow, UVector2, &SCommonWindow::GetMaxSize,
                               &SCommonWindow::SetMaxSize>
{
public:
    SUnifiedMaxSize();
};

class SUnifiedMinSize
    : public SAccessorProperty<SCommonWindow, UVector2, &SCommonWindow::GetMinSize,
                               &SCommonWindow::SetMinSize>
{
public:
    SUnifiedMinSize();
};
} // namespace CommonWindowProperties

class SCommonWindowFactory : public SWidgetFactory<SCommonWindow, SAllocFailure::ReturnNull>
{
public:
    SCommonWindowFactory() : SWidgetFactory(SCommonWindow::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SCommonWindowFactory Instance;
};
} // namespace CEGUI
