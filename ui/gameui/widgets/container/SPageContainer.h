#pragma once

#include "ui/gameui/widgets/container/SContainerWindow.h"

#include <cstdint>

namespace CEGUI
{
/// Pages turned by swiping, like a book whose pages the scripts draw: two page windows, the
/// shown one ("__auto_leftcontainer__" at first) and the one beside it. While the finger drags,
/// the shown page follows and the other travels beside it on the side the finger reveals
/// (EventContainerNextShow announces that side); on release the turn completes (the windows
/// swap roles and glide into place) or both glide back. Without looping the first and last
/// pages resist and report the end. Without both pages the container ignores touches.
class SPageContainer : public PropertyChain<SPageContainer, SContainerWindow>
{
public:
    /// The sides a turn goes to (`m_Direction`).
    enum Direction : int32_t
    {
        DIR_NONE = 0,
        DIR_PREVIOUS = 1,
        DIR_NEXT = 2
    };

    static const char* const WidgetTypeName;
    /// The name suffixes of the shown page and the other page at the start.
    static const char* const CurContainerNameSuffix;
    static const char* const NextContainerNameSuffix;

    SPageContainer(const String& type, const String& name);

    /// Finds both pages (logging the first one missing), keeps them as children and gives them
    /// the page-turn time as their auto-moving time.
    void initialiseComponents() override;

    /// Only with both pages: the base's drag-start test.
    void CheckDragStart(const Vector2& position) override;
    /// During a drag: the pages follow the finger; once the finger is up, the release.
    void UpdateMotion(float elapsed) override;
    /// Both pages glide back (cubic ease-out) so that the shown one rests at `m_RestPos`.
    void SnapBack(const Vector2& position) override;
    /// While dragging only ends the touch (the release comes with the next frame); a tap
    /// snaps the pages back.
    void EndDrag(const Vector2& position, const Vector2& previous) override;
    /// The base's; the motions and the direction forgotten, the pages stopped.
    void RecordTouchDown(const Vector2& position) override;
    /// During a drag, a move samples the velocity and the pages follow the finger.
    void DragMove(const Vector2& position, const Vector2& previous) override;
    /// The release at `velocity` pixels per second along the axis: the turn when the drag and
    /// the free travel against `m_InertiaAcceleration` exceed `m_NextPageScale` of the page,
    /// else the snap back; then EventDragEnded.
    virtual void OnRelease(float velocity);

    /// Stores the page count: 1 when it changed (EventContainerPageChanged), else 0.
    int SetPageNum(uint32_t count);
    uint32_t GetPageNum() const { return m_PageNum; }
    /// Gives both pages the size and places them.
    void SetPageSize(float width, float height);
    uint32_t GetCurPageIdx() const { return m_CurPageIdx; }
    /// Stores the index only: the scripts refill the pages.
    void SetCurPageIdx(uint32_t index) { m_CurPageIdx = index; }
    /// The index of the page the other window shows for the current direction.
    uint32_t GetNextPageIdx() const;
    /// Turns to the previous (1) or next (2) page.
    void NextPage(int32_t type);
    Window* GetCurContainer() const { return m_CurContainer; }
    Window* GetNextContainer() const { return m_NextContainer; }
    void SetLoopEnable(int32_t loop) { m_LoopEnable = loop != 0 ? 1 : 0; }
    int32_t GetLoopEnable() const { return m_LoopEnable; }
    /// Centres the shown page in the container and puts the other one just past its far edge.
    void AdjustPos();

    int32_t GetDirection() const { return m_Direction; }
    const Vector2& GetRestPos() const { return m_RestPos; }
    float GetInertiaAcceleration() const { return m_InertiaAcceleration; }
    void SetInertiaAcceleration(float acceleration) { m_InertiaAcceleration = acceleration; }
    float GetNextPageScale() const { return m_NextPageScale; }
    void SetNextPageScale(float scale) { m_NextPageScale = scale; }
    float GetNextPageTime() const { return m_NextPageTime; }
    void SetNextPageTime(float seconds) { m_NextPageTime = seconds; }

    static PropertyInitializer d_propertyInitializer;

protected:
    /// A page leaving the container is forgotten.
    void onChildRemoved(WindowEventArgs& e) override;

private:
    bool HasPages() const { return m_CurContainer != nullptr && m_NextContainer != nullptr; }
    /// Sets the direction; EventContainerNextShow unless it points past an end without looping.
    void SetDirection(int32_t type);
    /// Moves the shown page by `delta` along the axis, the other beside it; past an end without
    /// looping, only by up to half of `m_NextPageScale` of the container.
    void MovePages(float delta);
    /// The direction the shown page moved to by `delta`, judged from 0.
    void TrackDirection(float delta);
    /// Fires `id` with window arguments for the container.
    void Fire(int id);
    /// The container's size along the axis.
    float AxisLength() const;

    Window* m_CurContainer;
    Window* m_NextContainer;
    Vector2 m_RestPos;
    int32_t m_Direction;
    int32_t m_LoopEnable;
    uint32_t m_PageNum;
    uint32_t m_CurPageIdx;
    float m_InertiaAcceleration;
    float m_NextPageScale;
    float m_NextPageTime;
};

namespace PageContainerProperties
{
class SInertiaAcceleration
    : public SAccessorProperty<SPageContainer, float, &SPageContainer::GetInertiaAcceleration,
                               &SPageContainer::SetInertiaAcceleration>
{
public:
    SInertiaAcceleration();
};

class SNextPageScale
    : public SAccessorProperty<SPageContainer, float, &SPageContainer::GetNextPageScale,
                               &SPageContainer::SetNextPageScale>
{
public:
    SNextPageScale();
};

/// Registered under the name "NextPageScale" that the page scale already holds, so it is never
/// found: the page-turn time keeps its start value.
class SNextPageTime
    : public SAccessorProperty<SPageContainer, float, &SPageContainer::GetNextPageTime,
                               &SPageContainer::SetNextPageTime>
{
public:
    SNextPageTime();
};
} // namespace PageContainerProperties

class SPageWindowFactory : public SWidgetFactory<SPageContainer>
{
public:
    SPageWindowFactory() : SWidgetFactory(SPageContainer::WidgetTypeName) {}

    /// The container with its looping, braking, turn fraction and turn time.
    Window* createWindow(const String& name) override;

    /// The program's one factory of the type.
    static SPageWindowFactory Instance;
};
} // namespace CEGUI
