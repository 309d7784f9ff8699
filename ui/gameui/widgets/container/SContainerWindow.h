#pragma once

#include "ui/gameui/widgets/container/SQuadraticInterpolation.h"
#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/window/Window.h"

#include <cstdint>
#include <vector>

namespace CEGUI
{
/// The touch-drag base of the scrolling containers. It follows one touch at a time, on itself
/// or on any descendant, decides when the touch becomes a drag (a move of `m_Sensitivity`
/// inches, or a hold of 0.4 s), samples the drag velocity on the millisecond clock and keeps the
/// motions that the derived containers advance every frame. On its own it moves nothing: the
/// derived containers give a drag and its release their meaning through the virtual operations
/// added here. A plain container stays in the dragging state after its first drag (its
/// `EndDrag` only samples).
class SContainerWindow : public PropertyChain<SContainerWindow, Window>
{
public:
    /// The drag axes (`m_DragType`).
    enum DragType : int32_t
    {
        DT_VERTICAL = 0,
        DT_HORIZONTAL = 1
    };
    /// `m_TouchId` while no touch is tracked.
    static const uint32_t NoTouch = 0xFFFFFFFFu;
    /// Smaller magnitudes (pixels, seconds, speeds) count as none.
    static constexpr float Still = 0.0001f;

    static const char* const WidgetTypeName;

    SContainerWindow(const String& type, const String& name);

    size_t GetUsedBytes() const override;

    // The operations the scrolling containers give their meaning, in this order.
    /// Starts the drag once the touch at `position` (screen pixels) has moved far enough from
    /// its touch-down point or has been held long enough; the velocity then is the average since
    /// the touch-down.
    virtual void CheckDragStart(const Vector2& position);
    /// The per-frame advance of the motions; nothing here.
    virtual void UpdateMotion(float elapsed);
    /// Fires EventSelWndChanged with `e`.
    virtual void onSelWndChanged(WindowEventArgs& e);
    /// Returns the content to its rest place; nothing here.
    virtual void SnapBack(const Vector2& position);
    /// Enters the dragging state at `position` (window pixels): EventDragStarted, the input
    /// captured, the velocity restarted; nothing when dragging already.
    virtual void BeginDrag(const Vector2& position);
    /// The tracked touch ended at `position` (screen pixels); here a velocity sample.
    virtual void EndDrag(const Vector2& position, const Vector2& previous);
    /// Stores the touch-down point `position` (screen pixels) in window pixels.
    virtual void RecordTouchDown(const Vector2& position);
    /// The tracked touch moved to `position` (screen pixels); here a velocity sample.
    virtual void DragMove(const Vector2& position, const Vector2& previous);
    /// Starts tracking the touch of `e`: its id, the UI clock, its point as the first sample.
    virtual void BeginTouch(TouchEventArgs& e);

    bool IsDraging() const { return m_Dragging != 0; }
    /// Stops the content's sliding; nothing here.
    void StopSlide() {}
    /// The drag velocity, window pixels per second.
    const Vector2& GetCurVelocity() const { return m_Velocity; }
    /// Off: touches are still tracked and reported, but no drag starts.
    void SetCanDrag(uint32_t canDrag) { m_CanDrag = canDrag != 0 ? 1 : 0; }
    bool IsCanDrag() const { return m_CanDrag != 0; }
    /// Makes the content follow the finger to `target` along the drag axis (window pixels):
    /// one linear motion over 0.07 s replaces the listed ones. Nothing when more than 30 are
    /// listed or the content is there already.
    void StartFollowMotion(float target);

    int32_t GetDragType() const { return m_DragType; }
    /// "VertDrag" for a vertical drag, "HorzDrag" otherwise.
    String GetDragTypeName() const;
    /// "VertDrag" drags vertically; any other name horizontally.
    void SetDragTypeName(const String& name);
    const String& GetTopOrLeftEdge() const { return m_TopOrLeftEdge; }
    /// A different image name is stored and the window redrawn.
    void SetTopOrLeftEdge(const String& image);
    const String& GetBottomOrRightEdge() const { return m_BottomOrRightEdge; }
    void SetBottomOrRightEdge(const String& image);
    float GetSensitivity() const { return m_Sensitivity; }
    void SetSensitivity(float inches) { m_Sensitivity = inches; }
    float GetAutoMoveThreshold() const { return m_AutoMoveThreshold; }
    void SetAutoMoveThreshold(float threshold) { m_AutoMoveThreshold = threshold; }
    float GetTouchReleaseFactor() const { return m_TouchReleaseFactor; }
    void SetTouchReleaseFactor(float factor) { m_TouchReleaseFactor = factor; }

    bool IsTouchActive() const { return m_TouchActive != 0; }
    uint32_t GetTouchId() const { return m_TouchId; }
    float GetTouchDownTime() const { return m_TouchDownTime; }
    const Vector2& GetTouchDownPos() const { return m_TouchDownPos; }
    const Vector2& GetLastPos() const { return m_LastPos; }
    uint32_t GetLastSampleTime() const { return m_LastSampleTime; }
    float GetDragAxisPos() const { return m_DragAxisPos; }
    const std::vector<SQuadraticInterpolation<float>>& GetMotions() const { return m_Motions; }

    static PropertyInitializer d_propertyInitializer;

protected:
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;
    void onTouchMove(TouchEventArgs& e) override;
    // The touches of descendants pass up the parent chain and end here.
    void onTouchDownPreview(TouchEventArgs& e) override;
    void onTouchMovePreview(TouchEventArgs& e) override;
    void onTouchUpPreview(TouchEventArgs& e) override;
    void updateSelf(float elapsed) override;

    /// Takes a velocity sample at `position` (screen pixels) on the millisecond clock: skipped
    /// within 6 ms of the last one; after more than 100 ms the raw velocity replaces the old,
    /// sooner it is blended in per axis unless the direction reversed.
    void SampleVelocity(const Vector2& position);
    /// The coordinate of `point` along the drag axis.
    float AlongAxis(const Vector2& point) const;
    /// Advances every running motion by `elapsed` seconds and drops the finished ones; returns
    /// the sum of the steps of those still running and writes their mean speed (0 when none).
    float StepMotions(float elapsed, float* meanSpeed);

    std::vector<SQuadraticInterpolation<float>> m_Motions;
    float m_DragAxisPos;
    int32_t m_DragType;
    float m_TouchDownTime;
    float m_Sensitivity;
    float m_AutoMoveThreshold;
    float m_TouchReleaseFactor;
    int32_t m_Dragging;
    Vector2 m_TouchDownPos;
    Vector2 m_LastPos;
    Vector2 m_Velocity;
    uint32_t m_LastSampleTime;
    float m_PageSize[2];
    String m_TopOrLeftEdge;
    String m_BottomOrRightEdge;
    int32_t m_TouchActive;
    uint32_t m_TouchId;
    int32_t m_CanDrag;

private:
    /// Whether a touch-down of `e` leaves the tracking alone: another finger while the tracked
    /// one is still held.
    bool IgnoresTouchDown(const TouchEventArgs& e) const;
    /// Whether the touch of `e` is the one tracked.
    bool Tracks(const TouchEventArgs& e) const { return m_TouchActive != 0 && e.id == m_TouchId; }
    /// The drag-start test and the drag's move for the tracked touch of `e`.
    void TrackMove(TouchEventArgs& e);
    /// Ends the tracking of the touch of `e`.
    void EndTouch(TouchEventArgs& e);
};

namespace ContainerWindowProperties
{
class SDragType
    : public SAccessorProperty<SContainerWindow, String, &SContainerWindow::GetDragTypeName,
                               &SContainerWindow::SetDragTypeName>
{
public:
    SDragType();
};

class STopOrLeftEdge
    : public SAccessorProperty<SContainerWindow, String, &SContainerWindow::GetTopOrLeftEdge,
                               &SContainerWindow::SetTopOrLeftEdge>
{
public:
    STopOrLeftEdge();
};

class SBottomOrRightEdge
    : public SAccessorProperty<SContainerWindow, String, &SContainerWindow::GetBottomOrRightEdge,
                               &SContainerWindow::SetBottomOrRightEdge>
{
public:
    SBottomOrRightEdge();
};

class SSensitivity
    : public SAccessorProperty<SContainerWindow, float, &SContainerWindow::GetSensitivity,
                               &SContainerWindow::SetSensitivity>
{
public:
    SSensitivity();
};

class SAutoMoveThreshold
    : public SAccessorProperty<SContainerWindow, float, &SContainerWindow::GetAutoMoveThreshold,
                               &SContainerWindow::SetAutoMoveThreshold>
{
public:
    SAutoMoveThreshold();
};

class STouchReleaseFactor
    : public SAccessorProperty<SContainerWindow, float, &SContainerWindow::GetTouchReleaseFactor,
                               &SContainerWindow::SetTouchReleaseFactor>
{
public:
    STouchReleaseFactor();
};
} // namespace ContainerWindowProperties

class SContainerWindowFactory : public SWidgetFactory<SContainerWindow, SAllocFailure::ReturnNull>
{
public:
    SContainerWindowFactory() : SWidgetFactory(SContainerWindow::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SContainerWindowFactory Instance;
};
} // namespace CEGUI
