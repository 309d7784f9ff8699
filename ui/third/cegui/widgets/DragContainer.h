#pragma once

#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
class Image;

/// A window that can be dragged and dropped on drop targets ("DragContainer"). A press
/// (left button or touch) captures the input; moving beyond the threshold on either axis
/// starts the drag (EventDragStarted): the container leaves its parent's clipping, takes the
/// drag alpha and follows the pointer (EventDragPositionChanged), and the drag-drop target
/// under the mouse cursor is tracked (EventDragDropTargetChanged; the targets get
/// EventDragDropItemLeaves and EventDragDropItemEnters). The release ends the drag
/// (EventDragEnded, the target's EventDragDropItemDropped). Losing the capture puts position,
/// clipping and alpha back, so a drop handler that wants the move to stay re-parents or
/// re-positions the container itself. In sticky mode a release without a drag picks the
/// container up until the next release. UI thread only.
class DragContainer : public PropertyChain<DragContainer, Window>
{
public:
    static const char* const WidgetTypeName;
    /// The class table: "ContainerDraggingEnabled", "DragAlpha", "DragThreshold",
    /// "DragCursorImage", "StickyMode", "FixedDragOffset", "UseFixedDragOffset".
    static PropertyInitializer d_propertyInitializer;

    DragContainer(const String& type, const String& name);

    bool isDraggingEnabled() const { return d_draggingEnabled; }
    bool isBeingDragged() const { return d_dragging; }
    float getPixelDragThreshold() const { return d_dragThreshold; }
    float getDragAlpha() const { return d_dragAlpha; }
    const Image* getDragCursorImage() const { return d_dragCursorImage; }
    /// The drag-drop target under the cursor while dragging, or null.
    Window* getCurrentDropTarget() const { return d_dropTarget; }
    bool isStickyModeEnabled() const { return d_stickyMode; }
    const UVector2& getFixedDragOffset() const { return d_fixedDragOffset; }
    bool isUsingFixedDragOffset() const { return d_usingFixedDragOffset; }

    /// Disabling ends a drag in progress (EventDragEnabledChanged).
    void setDraggingEnabled(bool setting);
    /// EventDragThresholdChanged on a change.
    void setPixelDragThreshold(float pixels);
    /// EventDragAlphaChanged on a change; a drag in progress takes the new alpha.
    void setDragAlpha(float alpha);
    /// EventDragMouseCursorChanged on a change.
    void setDragCursorImage(const Image* image);
    void setStickyModeEnabled(bool setting) { d_stickyMode = setting; }
    void setFixedDragOffset(const UVector2& offset) { d_fixedDragOffset = offset; }
    void setUsingFixedDragOffset(bool setting) { d_usingFixedDragOffset = setting; }

protected:
    virtual void onDragStarted(WindowEventArgs& e);
    virtual void onDragEnded(WindowEventArgs& e);
    virtual void onDragPositionChanged(WindowEventArgs& e);
    virtual void onDragEnabledChanged(WindowEventArgs& e);
    virtual void onDragAlphaChanged(WindowEventArgs& e);
    virtual void onDragMouseCursorChanged(WindowEventArgs& e);
    virtual void onDragThresholdChanged(WindowEventArgs& e);
    virtual void onDragDropTargetChanged(DragDropEventArgs& e);

    void onMouseButtonDown(MouseEventArgs& e) override;
    void onMouseButtonUp(MouseEventArgs& e) override;
    void onMouseMove(MouseEventArgs& e) override;
    void onCaptureLost(WindowEventArgs& e) override;
    void onAlphaChanged(WindowEventArgs& e) override;
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;
    void onTouchMove(TouchEventArgs& e) override;
    bool testClassName_impl(const String& className) const override;

private:
    /// The press shared by the left button and touches (`position` in screen pixels).
    void press(const Vector2& position);
    /// The release shared by the left button and touches; false when the container was picked
    /// up and keeps the capture.
    bool release();
    /// The move shared by the mouse and touches.
    void move(const Vector2& position);
    /// Enters the dragging state when dragging is enabled.
    void initialiseDragging();
    /// Moves by the offset of `localPosition` from the drag point (or the fixed offset).
    void doDragging(const Vector2& localPosition);
    bool isDraggingThresholdExceeded(const Vector2& localPosition) const;
    void updateActiveMouseCursor() const;

    bool d_draggingEnabled = true;
    bool d_leftMouseDown = false;
    bool d_dragging = false;
    /// Where the press was, in the container's pixels.
    UVector2 d_dragPoint;
    UVector2 d_startPosition;
    float d_dragThreshold = 8.0f;
    float d_dragAlpha = 0.5f;
    /// Not owned: a window of the sheet, forgotten when the capture goes.
    Window* d_dropTarget = nullptr;
    /// Null once the image goes.
    WeakRef<const Image> d_dragCursorImage;
    bool d_stickyMode = false;
    bool d_pickedUp = false;
    UVector2 d_fixedDragOffset;
    bool d_usingFixedDragOffset = false;
    bool d_storedClipState = true;
    float d_storedAlpha = 1.0f;
};
} // namespace CEGUI
