#pragma once

#include "ui/gameui/widgets/container/SContainerWindow.h"

namespace CEGUI
{
/// A swipe detector: it moves nothing on the screen, but measures each drag along its axis
/// (horizontal unless set otherwise), adds the distance the release speed would still carry
/// against a braking of `m_InertiaAcceleration`, and when the total exceeds `m_NextPageScale` of
/// its own size tells the scripts to turn to the next item (SUIE_TurnToNext: leftwards or
/// downwards) or the last one (SUIE_TurnToLast). Each drag ends with EventDragEnded.
class SMoveContainer : public PropertyChain<SMoveContainer, SContainerWindow>
{
public:
    static const char* const WidgetTypeName;

    SMoveContainer(const String& type, const String& name);

    /// Nothing: the container has no parts.
    void initialiseComponents() override {}

    /// The base's, then the motion list emptied and the drag axis at the touch-down point.
    void RecordTouchDown(const Vector2& position) override;
    /// During a drag, a move samples the velocity and the axis position follows the finger.
    void DragMove(const Vector2& position, const Vector2& previous) override;
    /// Only ends the touch: the release is judged at the next frame's UpdateMotion.
    void EndDrag(const Vector2& position, const Vector2& previous) override;
    /// During a drag: advances the follow motions and, once the finger is up, releases with
    /// their mean speed.
    void UpdateMotion(float elapsed) override;
    /// Judges the swipe released at speed `velocity` along the axis (pixels per second): a turn
    /// event when it carries far enough, then EventDragEnded.
    virtual void OnRelease(float velocity);

    void SetNextPageScale(float scale) { m_NextPageScale = scale; }
    float GetNextPageScale() const { return m_NextPageScale; }
    void SetInertiaAccel(float acceleration) { m_InertiaAcceleration = acceleration; }
    float GetInertiaAccel() const { return m_InertiaAcceleration; }

    static PropertyInitializer d_propertyInitializer;

private:
    float m_NextPageScale;
    float m_InertiaAcceleration;
};

class SMoveWindowFactory : public SWidgetFactory<SMoveContainer>
{
public:
    SMoveWindowFactory() : SWidgetFactory(SMoveContainer::WidgetTypeName) {}

    /// The container with a swipe of 0.3 of its size and a braking of 200 pixels/s².
    Window* createWindow(const String& name) override;

    /// The program's one factory of the type.
    static SMoveWindowFactory Instance;
};
} // namespace CEGUI
