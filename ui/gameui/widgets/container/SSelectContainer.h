#pragma once

#include "ui/gameui/widgets/container/SContainerWindow.h"
#include "ui/third/cegui/base/colour.h"

#include <cstdint>
#include <vector>

namespace CEGUI
{
/// A number picker drawn as a turning drum: its numbers lie round the drum an item angle apart
/// and repeat endlessly, the one in the middle being the selection. A vertical drag turns the
/// drum (a finger movement of d pixels turns it by -d / r radians, r the drum's radius); on
/// release it turns on, decelerates uniformly and comes to rest exactly on a number. An enabled
/// index range bounds how far it turns. The drum turns only while its child named with
/// "__auto_container__" exists and the item angle is above 0.0001 degrees.
class SSelectContainer : public PropertyChain<SSelectContainer, SContainerWindow>
{
public:
    /// The touch states (`m_SelectState`).
    enum SelectState : int32_t
    {
        SEL_FREE = 0,
        SEL_TOUCHED = 1,
        SEL_RELEASED = 2
    };

    static const char* const WidgetTypeName;
    /// The name suffix of the child window.
    static const char* const ContainerNameSuffix;
    /// The drum's geometry and its snapping rely on this value of pi.
    static constexpr float Pi = 3.14159f;
    /// The most numbers a drum holds. Scripts give the ranges, and a range of the whole 32-bit
    /// span would ask for 16 GiB; the game's pickers (hours, minutes, days, years, counts up to
    /// 99,999) need at most this many, 400 KB of numbers.
    static constexpr int64_t MaxNumbers = 100000;

    SSelectContainer(const String& type, const String& name);

    /// Finds the child and lays it over the whole container (0.3 s auto-moving time).
    void initialiseComponents() override;

    /// Advances the motions and turns the drum by their steps; after a release starts the glide,
    /// at rest snaps to the nearest number.
    void UpdateMotion(float elapsed) override;
    /// Ends the touch and the drag: the drum is released (EventDragEnded); the next frame glides.
    void EndDrag(const Vector2& position, const Vector2& previous) override;
    /// The base's; every motion stops and the drum is held at the finger.
    void RecordTouchDown(const Vector2& position) override;
    /// While dragging, the drum follows the finger.
    void DragMove(const Vector2& position, const Vector2& previous) override;

    // The select container's own operations, in this order.
    /// The glide after a release at `velocity` pixels per second: uniform deceleration ending on
    /// a number; snapping when slower than `m_AutoMoveThreshold`.
    virtual void StartInertia(float velocity);
    /// Turns the drum by `distance` pixels along the drum (by -distance / r radians), held at the
    /// enabled range's ends; fires SUIE_SelectContainerMoving.
    virtual void Rotate(float distance);
    /// Brings the drum to rest on the nearest number; reports SUIE_DragMoveFinished once when
    /// the player had turned it and it is there.
    virtual void SnapToItem();

    Window* GetContainer() const { return m_Container; }
    /// Appends every integer from min(first, last) to max(first, last), increasing; a `last` of
    /// -1 appends `first` alone. 1, or 0 (logged) with nothing appended when the drum would then
    /// hold more than MaxNumbers numbers.
    int32_t AddContainerNum(int32_t first, int32_t last = -1);
    /// No numbers, the drum back at 0 and no enabled range.
    void ClearContainerNum();
    /// The number `offset` radians from the drum's middle; -1 without numbers.
    int32_t GetCurSelectedNum(float offset = 0.0f) const;
    /// Turns the drum so that item `index` is in the middle.
    void SetCurSelectedIdx(int32_t index);
    /// The enabled index range; -1 leaves that side open.
    void SetEnableArea(int32_t first, int32_t last);
    /// Every motion stops; the drum is free.
    void StopSlide();
    /// 1 when the item `offset` radians from the middle lies in the enabled range, else 0.
    int IsItemEnabled(float offset) const;
    /// The arc (degrees, clamped to 0..180) that fills the container's height.
    void SetCylinderShowAngle(float degrees);

    /// The drum's radius: the container's height over 2 sin(half the shown arc), pixels.
    float GetRadius() const;
    int32_t GetSelectState() const { return m_SelectState; }
    float GetRotation() const { return m_Rotation; }
    float GetItemAngle() const { return m_ItemAngle; }
    int32_t GetShowCount() const { return m_ShowCount; }
    const std::vector<int32_t>& GetNumbers() const { return m_Numbers; }
    int32_t GetEnableFirst() const { return m_EnableFirst; }
    int32_t GetEnableLast() const { return m_EnableLast; }
    bool IsMoved() const { return m_Moved != 0; }
    float GetInertiaAcceleration() const { return m_InertiaAcceleration; }
    void SetInertiaAcceleration(float acceleration) { m_InertiaAcceleration = acceleration; }
    float GetCylinderShowAngle() const { return m_CylinderShowAngle; }
    int GetMinFontSize() const { return m_MinFontSize; }
    /// A different size is stored and the drum redrawn.
    void SetMinFontSize(int size);
    int GetMaxFontSize() const { return m_MaxFontSize; }
    void SetMaxFontSize(int size);
    colour GetNormalFontColor() const { return m_NormalFontColor; }
    /// A colour of a different ARGB value is stored and the drum redrawn.
    void SetNormalFontColor(colour value);
    colour GetSelectedFontColor() const { return m_SelectedFontColor; }
    void SetSelectedFontColor(colour value);

    static PropertyInitializer d_propertyInitializer;

protected:
    /// The child leaving the container is forgotten: the drum stops.
    void onChildRemoved(WindowEventArgs& e) override;

private:
    /// The drum can turn: it has its child, an item angle and a radius.
    bool CanTurn() const;
    /// The index of the item `offset` radians from the middle, or -1 without numbers or item
    /// angle.
    int32_t IndexAt(float offset) const;
    /// SUIE_DragMoveFinished when the player turned the drum; the turn is then forgotten.
    void FinishTurn();
    /// One physics motion of `speed` and `acceleration` over `duration` s covering `distance`.
    void StartMotion(float speed, float acceleration, float duration, float distance);

    Window* m_Container;
    int32_t m_SelectState;
    float m_InertiaAcceleration;
    std::vector<int32_t> m_Numbers;
    int32_t m_ShowCount;
    float m_CylinderShowAngle;
    float m_ItemAngle;
    float m_Rotation;
    int32_t m_MinFontSize;
    int32_t m_MaxFontSize;
    colour m_NormalFontColor;
    colour m_SelectedFontColor;
    int32_t m_EnableFirst;
    int32_t m_EnableLast;
    int32_t m_Moved;
};

namespace SelectContainerProperties
{
class SInertiaAcceleration
    : public SAccessorProperty<SSelectContainer, float, &SSelectContainer::GetInertiaAcceleration,
                               &SSelectContainer::SetInertiaAcceleration>
{
public:
    SInertiaAcceleration();
};

class SCylinderShowAngle
    : public SAccessorProperty<SSelectContainer, float, &SSelectContainer::GetCylinderShowAngle,
                               &SSelectContainer::SetCylinderShowAngle>
{
public:
    SCylinderShowAngle();
};

class SMinFontSize
    : public SAccessorProperty<SSelectContainer, int, &SSelectContainer::GetMinFontSize,
                               &SSelectContainer::SetMinFontSize>
{
public:
    SMinFontSize();
};

class SMaxFontSize
    : public SAccessorProperty<SSelectContainer, int, &SSelectContainer::GetMaxFontSize,
                               &SSelectContainer::SetMaxFontSize>
{
public:
    SMaxFontSize();
};

class SNormalFontColor
    : public SAccessorProperty<SSelectContainer, colour, &SSelectContainer::GetNormalFontColor,
                               &SSelectContainer::SetNormalFontColor>
{
public:
    SNormalFontColor();
};

class SSelectedFontColor
    : public SAccessorProperty<SSelectContainer, colour, &SSelectContainer::GetSelectedFontColor,
                               &SSelectContainer::SetSelectedFontColor>
{
public:
    SSelectedFontColor();
};
} // namespace SelectContainerProperties

class SSelectWindowFactory : public SWidgetFactory<SSelectContainer>
{
public:
    SSelectWindowFactory() : SWidgetFactory(SSelectContainer::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SSelectWindowFactory Instance;
};
} // namespace CEGUI
