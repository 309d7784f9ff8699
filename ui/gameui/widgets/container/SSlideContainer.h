#pragma once

#include "ui/gameui/widgets/container/SContainerWindow.h"
#include "ui/third/cegui/event/Event.h"

#include <cstdint>

namespace CEGUI
{
class Scrollbar;

/// The scrolling list view: a clipped view holding one content window (the child named with
/// "__auto_container__") that the finger drags along one axis, vertical unless set otherwise.
/// The content follows the finger, moves by `m_OutAreaResistance` of its travel past either end,
/// glides on after the release along an eased curve, springs back when it left its bounds and
/// settles inside the view. Two scroll bars show where it is; the one along the drag axis shows
/// on every move of the content and fades out `m_ScrollHideTime` seconds after the last one.
/// Without its content the container stays inert.
class SSlideContainer : public PropertyChain<SSlideContainer, SContainerWindow>
{
public:
    /// The motion states (`m_SlideState`).
    enum SlideState : int32_t
    {
        SS_IDLE = 0,
        SS_INERTIA = 1,
        SS_SPRING_BACK = 2
    };

    static const char* const WidgetTypeName;
    /// The name suffixes of the content and the two scroll bars.
    static const char* const ContainerNameSuffix;
    static const char* const HScrollbarNameSuffix;
    static const char* const VScrollbarNameSuffix;

    SSlideContainer(const String& type, const String& name);

    /// Finds the content and the scroll bars among the children (logging the first one missing),
    /// hides the bars and lets them draw outside the view, and follows the content's moves.
    void initialiseComponents() override;

    /// The base's; the content's settling and every motion stop, the axis at the finger.
    void RecordTouchDown(const Vector2& position) override;
    /// A velocity sample; the content follows the finger when it is longer than the view and
    /// nothing else moves it.
    void DragMove(const Vector2& position, const Vector2& previous) override;
    /// Ends a drag over a content longer than the view: the content springs back when out of
    /// its bounds, else glides on (or settles when released slowly). Anything else only reports
    /// SUIE_DragMoveFinished.
    void EndDrag(const Vector2& position, const Vector2& previous) override;
    /// Advances the motions, moves the content by their sum and steps the motion states; fades
    /// the scroll bar.
    void UpdateMotion(float elapsed) override;

    // The slide container's own operations, in this order.
    /// Moves the content by `delta` pixels along the axis; while dragging, only by
    /// `m_OutAreaResistance` of it past either end.
    virtual void ScrollContent(float delta);
    /// Brings the content into the view by auto-moving (0.3 s, cubic ease in-out).
    virtual void SettleContent();
    /// The glide after a release at `velocity` pixels per second, or settling when it is below
    /// `m_AutoMoveThreshold` inches per second.
    virtual void StartInertia(float velocity);
    /// When the content left its bounds: a motion back to the edge, eased when the content is
    /// slow or heading home, else braking it from `velocity` to stop exactly at the edge.
    virtual void StartSpringBack(float velocity);
    /// Nothing here.
    virtual void SlideHook() {}
    /// 1 when the content's start is inside the view or its end above the view's end.
    virtual int IsOutOfArea();

    /// Stops every motion of the content and ends the touch and the drag.
    void StopSlide();
    Window* GetContainer() const { return m_Container; }
    /// The content moved: the scroll bars follow, the one along the axis is shown.
    bool OnContentMoved(const EventArgs& e);
    /// Shows `bar` at full alpha, stopping its fading; the hide countdown restarts.
    void ShowScrollbar(Window* bar);
    /// Counts the hide countdown down by `elapsed`; when it runs out, the bar along the axis
    /// fades out over 2 s.
    void UpdateScrollbarFade(float elapsed);

    Scrollbar* GetHScrollbar() const { return m_HScrollbar; }
    Scrollbar* GetVScrollbar() const { return m_VScrollbar; }
    int32_t GetSlideState() const { return m_SlideState; }
    float GetScrollbarHideCountdown() const { return m_ScrollbarHideCountdown; }
    float GetScrollHideTime() const { return m_ScrollHideTime; }
    void SetScrollHideTime(float seconds) { m_ScrollHideTime = seconds; }
    float GetInertiaAcceleration() const { return m_InertiaAcceleration; }
    void SetInertiaAcceleration(float acceleration) { m_InertiaAcceleration = acceleration; }
    float GetOutAreaResistance() const { return m_OutAreaResistance; }
    void SetOutAreaResistance(float resistance) { m_OutAreaResistance = resistance; }
    float GetSpringResistance() const { return m_SpringResistance; }
    void SetSpringResistance(float resistance) { m_SpringResistance = resistance; }

    static PropertyInitializer d_propertyInitializer;

protected:
    /// The content or a bar leaving the container is forgotten.
    void onChildRemoved(WindowEventArgs& e) override;

private:
    /// The content's position and size and the view's size along the drag axis, pixels.
    float ContentPos() const;
    float ContentLen() const;
    float ViewLen() const;
    /// The content is longer than the view by more than a pixel: it can be dragged.
    bool IsDraggable() const;
    /// SUIE_DragMoveFinished, unless the content is auto-moving.
    void FireMoveFinished();
    /// Settles, goes idle and reports the end of the motion.
    void FinishMotion();
    /// `speed` pixels per second along the axis in device inches per second, not signed.
    float InchesPerSecond(float speed) const;
    /// The thumb length and scroll position of `bar` for the content along x or y.
    void FollowContent(Scrollbar* bar, bool vertical);

    Window* m_Container;
    Scrollbar* m_HScrollbar;
    Scrollbar* m_VScrollbar;
    int32_t m_SlideState;
    float m_ScrollbarHideCountdown;
    float m_ScrollHideTime;
    float m_InertiaAcceleration;
    float m_OutAreaResistance;
    float m_SpringResistance;
    Event::Connection m_ContentMoved;
};

namespace SlideContainerProperties
{
class SScrollHideTime
    : public SAccessorProperty<SSlideContainer, float, &SSlideContainer::GetScrollHideTime,
                               &SSlideContainer::SetScrollHideTime>
{
public:
    SScrollHideTime();
};

class SInertiaAcceleration
    : public SAccessorProperty<SSlideContainer, float, &SSlideContainer::GetInertiaAcceleration,
                               &SSlideContainer::SetInertiaAcceleration>
{
public:
    SInertiaAcceleration();
};

class SOutAreaResistance
    : public SAccessorProperty<SSlideContainer, float, &SSlideContainer::GetOutAreaResistance,
                               &SSlideContainer::SetOutAreaResistance>
{
public:
    SOutAreaResistance();
};

class SSpringResistance
    : public SAccessorProperty<SSlideContainer, float, &SSlideContainer::GetSpringResistance,
                               &SSlideContainer::SetSpringResistance>
{
public:
    SSpringResistance();
};
} // namespace SlideContainerProperties

class SSlideWindowFactory : public SWidgetFactory<SSlideContainer>
{
public:
    SSlideWindowFactory() : SWidgetFactory(SSlideContainer::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SSlideWindowFactory Instance;
};
} // namespace CEGUI
