/*
 * Shows any number of pages with only two child windows, the current page and a neighbour that
 * swap roles on every turn. A drag feeds follow motions; each frame update steps them, works out
 * the direction and moves both windows together, and the first update after the finger lifts
 * either turns the page or slides back. A change of direction fires an event before the neighbour
 * is seen, which lets a listener fill it for the index from GetNextPageIdx. The rest position is
 * the common reference for dragging, judging and sliding, so it must be current before a touch.
 */
#include "ui/gameui/widgets/container/SPageContainer.h"

#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/anim/CurveType.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/CoordConverter.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace CEGUI
{
namespace
{
// Defined ahead of the initializer that takes their addresses, so that they are constructed first.
PageContainerProperties::SInertiaAcceleration s_PageInertiaAcceleration;
PageContainerProperties::SNextPageScale s_PageNextPageScale;
PageContainerProperties::SNextPageTime s_PageNextPageTime;

/// The start values the constructor and the factory give.
constexpr int32_t PAGE_LOOP = 1;
constexpr float PAGE_INERTIA_ACCELERATION = 200.0f;
constexpr float PAGE_NEXT_SCALE = 0.3f;
constexpr float PAGE_NEXT_TIME = 0.4f;

void PageLog(const char* text)
{
    if (System* system = System::getSingletonPtr())
        system->logMessage(text);
}

/// The window named `name`, or null, without the window manager's log of a missing name.
Window* FindPage(const String& name)
{
    WindowManager* windows = WindowManager::getSingletonPtr();
    if (windows == nullptr || !windows->isWindowPresent(name))
        return nullptr;
    return windows->getWindow(name);
}
} // namespace

PropertyInitializer SPageContainer::d_propertyInitializer{
    &s_PageInertiaAcceleration, &s_PageNextPageScale, &s_PageNextPageTime};

const char* const SPageContainer::WidgetTypeName = "CEGUI/PageContainer";
// Appended to the container's own name to find the two page windows, which must exist under those
// names before initialiseComponents runs.
const char* const SPageContainer::CurContainerNameSuffix = "__auto_leftcontainer__";
const char* const SPageContainer::NextContainerNameSuffix = "__auto_rightcontainer__";

SPageWindowFactory SPageWindowFactory::Instance;

SPageContainer::SPageContainer(const String& type, const String& name)
    : PropertyChain(type, name), m_CurContainer(nullptr), m_NextContainer(nullptr),
      m_RestPos(0.0f, 0.0f), m_Direction(DIR_NONE), m_LoopEnable(PAGE_LOOP), m_PageNum(0),
      m_CurPageIdx(0), m_InertiaAcceleration(PAGE_INERTIA_ACCELERATION),
      m_NextPageScale(PAGE_NEXT_SCALE), m_NextPageTime(PAGE_NEXT_TIME)
{
}

void SPageContainer::initialiseComponents()
{
    m_CurContainer = FindPage(getName() + CurContainerNameSuffix);
    if (m_CurContainer == nullptr)
    {
        PageLog("SPageContainer::initialiseComponents: m_CurContainer is null. ");
        return;
    }
    m_NextContainer = FindPage(getName() + NextContainerNameSuffix);
    if (m_NextContainer == nullptr)
    {
        PageLog("SPageContainer::initialiseComponents: m_NextContainer is null. ");
        return;
    }
    // Reached only when both pages were found, so a lone page is neither attached nor given a
    // slide time.
    for (Window* page : {m_CurContainer, m_NextContainer})
    {
        if (page->getParent() != this)
            addChildWindow(page);
        // Both pages get the same time so that they slide in step.
        page->setAutoMovingTime(m_NextPageTime);
    }
}

void SPageContainer::onChildRemoved(WindowEventArgs& e)
{
    SContainerWindow::onChildRemoved(e);
    // Forgets a page that has left the container, so that later calls do not move it.
    if (e.window == m_CurContainer)
        m_CurContainer = nullptr;
    if (e.window == m_NextContainer)
        m_NextContainer = nullptr;
}

void SPageContainer::Fire(int id)
{
    WindowEventArgs args(this);
    fireEvent(id, args);
}

float SPageContainer::AxisLength() const
{
    // The distance kept between the two pages is the container's length, not the page's.
    return m_DragType == DT_HORIZONTAL ? getAbsoluteWidth() : getAbsoluteHeight();
}

// ---- Pages -----------------------------------------------------------------------------------

int SPageContainer::SetPageNum(uint32_t count)
{
    // Returns 1 only when the count really changed; an unchanged count fires no event.
    if (!HasPages() || count == m_PageNum)
        return 0;
    m_PageNum = count;
    m_CurContainer->setVisible(true);
    // This visibility is also what keeps a single page from turning: OnRelease turns only while
    // the other window is visible.
    m_NextContainer->setVisible(count > 1);
    Fire(EventContainerPageChanged);
    return 1;
}

void SPageContainer::SetPageSize(float width, float height)
{
    if (!HasPages())
        return;
    // Sizes that differ by no more than the tolerance leave the pages and their positions alone.
    if (std::fabs(width - m_PageSize[0]) <= Still && std::fabs(height - m_PageSize[1]) <= Still)
        return;
    m_PageSize[0] = width;
    m_PageSize[1] = height;
    for (Window* page : {m_CurContainer, m_NextContainer})
    {
        page->setAbsoluteWidth(width);
        page->setAbsoluteHeight(height);
    }
    m_RestPos = m_CurContainer->getAbsolutePosition();
    AdjustPos();
}

void SPageContainer::AdjustPos()
{
    if (!HasPages())
        return;
    const float width = getAbsoluteWidth();
    const float height = getAbsoluteHeight();
    // Centres the current page: a 280-pixel page in a 300-pixel container rests at 10, and the
    // other waits at 310, one container length on.
    m_RestPos = Vector2((width - m_CurContainer->getAbsoluteWidth()) * 0.5f,
                        (height - m_CurContainer->getAbsoluteHeight()) * 0.5f);
    m_CurContainer->setAbsolutePosition(m_RestPos.d_x, m_RestPos.d_y);
    if (m_DragType == DT_HORIZONTAL)
        m_NextContainer->setAbsolutePosition(width + m_RestPos.d_x, m_RestPos.d_y);
    else
        m_NextContainer->setAbsolutePosition(m_RestPos.d_x, height + m_RestPos.d_y);
}

uint32_t SPageContainer::GetNextPageIdx() const
{
    // With fewer than two pages there is no other page, so the current index is returned.
    if (m_PageNum < 2)
        return m_CurPageIdx;
    // Unsigned: a step back from page 0 wraps past the count and gives 0.
    const uint32_t index = m_Direction == DIR_PREVIOUS ? m_CurPageIdx - 1 : m_CurPageIdx + 1;
    // Stepping forward from page 4 of 5 gives 5, which is past the end and becomes 0. No direction
    // counts as forward.
    return index < m_PageNum ? index : 0;
}

void SPageContainer::SetDirection(int32_t type)
{
    if (type == m_Direction)
        return;
    // Stored before the event fires, so that a handler asking for GetNextPageIdx gets the page on
    // the new side.
    m_Direction = type;
    if (m_LoopEnable == 0)
    {
        // Adding to the index rather than subtracting from the unsigned count keeps this right for
        // a count of 0.
        const bool lastPage = m_CurPageIdx + 1 >= m_PageNum;
        if ((type == DIR_NEXT && lastPage) || (type == DIR_PREVIOUS && m_CurPageIdx == 0))
            return;
    }
    Fire(EventContainerNextShow);
}

void SPageContainer::TrackDirection(float delta)
{
    if (!HasPages())
        return;
    // UpdateMotion calls this before the pages move, so the coming step is added to the position
    // here.
    const float along = (m_DragType == DT_HORIZONTAL ? m_CurContainer->getAbsoluteXPosition()
                                                     : m_CurContainer->getAbsoluteYPosition()) +
                        delta;
    // Positions from -1 to 1 change nothing, so a trembling finger does not flip the direction:
    // while heading to the next page, 0.5 keeps it and 1.5 reverses it.
    switch (m_Direction)
    {
    case DIR_NEXT:
        if (along > 1.0f)
            SetDirection(DIR_PREVIOUS);
        break;
    case DIR_NONE:
        if (along < -1.0f)
            SetDirection(DIR_NEXT);
        else if (along > 1.0f)
            SetDirection(DIR_PREVIOUS);
        break;
    case DIR_PREVIOUS:
        if (along < -1.0f)
            SetDirection(DIR_NEXT);
        break;
    default:
        break;
    }
}

void SPageContainer::MovePages(float delta)
{
    if (!HasPages())
        return;
    const bool horizontal = m_DragType == DT_HORIZONTAL;
    const float length = AxisLength();
    Vector2 p = m_CurContainer->getAbsolutePosition();
    (horizontal ? p.d_x : p.d_y) += delta;
    bool beyondEnd = false;
    if (m_LoopEnable == 0)
    {
        const float rest = horizontal ? m_RestPos.d_x : m_RestPos.d_y;
        const float along = horizontal ? p.d_x : p.d_y;
        // Without looping, a drag past either end is reported on each call, with one pixel of
        // slack around the rest position.
        if (along > rest + 1.0f && m_CurPageIdx == 0)
        {
            Fire(SUIE_DragToBeginning);
            beyondEnd = true;
        }
        if (along < rest - 1.0f && m_CurPageIdx + 1 >= m_PageNum)
        {
            Fire(SUIE_DragToEnding);
            beyondEnd = true;
        }
        // Limits the pull past an end: with a length of 300 and a page scale of 0.3 the pages stop
        // following 45 pixels from rest.
        if (beyondEnd && std::fabs(along - rest) >= length * m_NextPageScale * 0.5f)
            return;
    }
    m_CurContainer->setAbsolutePosition(p.d_x, p.d_y);
    if (!m_NextContainer->isVisible(true))
        return;
    // The other page waits on the side the drag reveals; past an end on the other side.
    const bool after = (m_Direction == DIR_NEXT) != beyondEnd;
    // With a length of 300 and the current page at -40, the other page goes to 260 when heading to
    // the next, but to -340 past the last page, so that the uncovered side stays empty.
    Vector2 other = p;
    (horizontal ? other.d_x : other.d_y) += after ? length : -length;
    m_NextContainer->setAbsolutePosition(other.d_x, other.d_y);
}

void SPageContainer::NextPage(int32_t type)
{
    if (!HasPages() || m_PageNum < 2)
        return;
    if (m_LoopEnable == 0)
    {
        // At an end without looping, the request is reported and the pages slide back instead of
        // turning.
        const Vector2 here = m_CurContainer->getAbsolutePosition();
        if (type == DIR_NEXT && m_CurPageIdx + 1 >= m_PageNum)
        {
            Fire(SUIE_DragToEnding);
            SnapBack(here);
            return;
        }
        if (type == DIR_PREVIOUS && m_CurPageIdx == 0)
        {
            Fire(SUIE_DragToBeginning);
            SnapBack(here);
            return;
        }
    }
    // A turn asked for while a slide is still running is dropped, since swapping the pages midway
    // would upset it.
    if (m_CurContainer->isAutoMoving())
        return;
    // The direction comes first: both the placing of the other page and the next index depend on
    // it.
    SetDirection(type);
    // A step of 0 only puts the other page on the side it will enter from.
    MovePages(0.0f);
    m_CurPageIdx = GetNextPageIdx();
    // After the swap, sliding the new current page to rest also carries the old one out. From -120
    // with a length of 300, the new page starts at 180 and the old one ends at -300, for a rest
    // position of 0.
    std::swap(m_CurContainer, m_NextContainer);
    SnapBack(m_CurContainer->getAbsolutePosition());
}

void SPageContainer::SnapBack(const Vector2&)
{
    if (!HasPages())
        return;
    const Vector2 shown = m_CurContainer->getAbsolutePosition();
    // Already at rest: no slide is started.
    if (std::fabs(shown.d_x - m_RestPos.d_x) <= Still &&
        std::fabs(shown.d_y - m_RestPos.d_y) <= Still)
        return;
    // Both pages are moved by the same offset, which keeps the distance between them.
    const Vector2 offset = m_RestPos - shown;
    const Vector2 other = m_NextContainer->getAbsolutePosition() + offset;
    m_CurContainer->startAutoMoving(0.0f, m_RestPos.d_x, 0.0f, m_RestPos.d_y, CURVE_CubicEaseOut);
    m_NextContainer->startAutoMoving(0.0f, other.d_x, 0.0f, other.d_y, CURVE_CubicEaseOut);
    // Lets the next drag or turn report its direction afresh.
    m_Direction = DIR_NONE;
}

// ---- Touches ---------------------------------------------------------------------------------

void SPageContainer::CheckDragStart(const Vector2& position)
{
    if (HasPages())
        SContainerWindow::CheckDragStart(position);
}

void SPageContainer::RecordTouchDown(const Vector2& position)
{
    if (!HasPages())
        return;
    SContainerWindow::RecordTouchDown(position);
    m_Motions.clear();
    m_DragAxisPos = AlongAxis(m_TouchDownPos);
    // Starting without a direction makes the first real movement of this touch fire the next-page
    // event again.
    m_Direction = DIR_NONE;
    for (Window* page : {m_CurContainer, m_NextContainer})
    {
        // Stops a running slide so that it does not pull the pages against the finger.
        if (page->isAutoMoving())
            page->cancelAutoMoving();
    }
}

void SPageContainer::DragMove(const Vector2& position, const Vector2& previous)
{
    if (!HasPages() || m_Dragging == 0)
        return;
    if (std::fabs(position.d_x - previous.d_x) <= Still &&
        std::fabs(position.d_y - previous.d_y) <= Still)
        return;
    SampleVelocity(position);
    const Vector2 point = CoordConverter::screenToWindow(this, &position);
    StartFollowMotion(AlongAxis(point));
}

void SPageContainer::EndDrag(const Vector2& position, const Vector2&)
{
    if (!HasPages())
        return;
    // A drag is left for UpdateMotion to finish, because the release needs the mean speed. A touch
    // that never became a drag may have halted a slide in RecordTouchDown, so the pages are sent
    // to rest at once.
    if (m_Dragging != 0)
        m_TouchActive = 0;
    else
        SnapBack(position);
}

void SPageContainer::UpdateMotion(float elapsed)
{
    if (!HasPages() || m_Dragging == 0)
        return;
    float meanSpeed = 0.0f;
    if (!m_Motions.empty())
    {
        const float steps = StepMotions(elapsed, &meanSpeed);
        m_DragAxisPos += steps;
        // Must precede MovePages, which places the other page by the direction.
        TrackDirection(steps);
        MovePages(steps);
    }
    // With no motions left the speed is 0, and the release is judged by the dragged distance
    // alone.
    if (m_TouchActive == 0)
        OnRelease(meanSpeed);
}

void SPageContainer::OnRelease(float velocity)
{
    if (!HasPages())
        return;
    float carried = 0.0f;
    // Without braking the carry stays 0 rather than dividing by zero.
    if (std::fabs(m_InertiaAcceleration) > Still)
        carried =
            (velocity > 0.0f ? 1.0f : -1.0f) * velocity * velocity * 0.5f / m_InertiaAcceleration;
    const bool horizontal = m_DragType == DT_HORIZONTAL;
    const Vector2 shown = m_CurContainer->getAbsolutePosition();
    const float distance =
        carried + (horizontal ? shown.d_x - m_RestPos.d_x : shown.d_y - m_RestPos.d_y);
    const float page =
        horizontal ? m_CurContainer->getAbsoluteWidth() : m_CurContainer->getAbsoluteHeight();
    // A 300-pixel page at scale 0.3 needs more than 90 pixels: dragged to -40 and released at -200
    // against a braking of 200, it carries 100 more, and -140 turns to the next page.
    if (std::fabs(distance) > page * m_NextPageScale && m_NextContainer->isVisible(true))
        NextPage(distance > 0.0f ? DIR_PREVIOUS : DIR_NEXT);
    else
        SnapBack(shown);
    // Cleared before the end event, so that its handlers find the drag finished.
    m_Dragging = 0;
    Fire(EventDragEnded);
}

// ---- Properties and factory ------------------------------------------------------------------

namespace PageContainerProperties
{
SInertiaAcceleration::SInertiaAcceleration()
    : SAccessorProperty("InertiaAcceleration", "Set friction force for Inertia:", "float", "1000")
{
}

SNextPageScale::SNextPageScale()
    : SAccessorProperty("NextPageScale", "Page proportion standard:", "float", "0.3")
{
}

SNextPageTime::SNextPageTime()
    : SAccessorProperty("NextPageScale", "Page proportion standard:", "float", "0.3")
{
}
} // namespace PageContainerProperties

Window* SPageWindowFactory::createWindow(const String& name)
{
    Window* window = SWidgetFactory::createWindow(name);
    auto* container = static_cast<SPageContainer*>(window);
    // Repeats the start values the constructor gives.
    container->SetLoopEnable(PAGE_LOOP);
    container->SetInertiaAcceleration(PAGE_INERTIA_ACCELERATION);
    container->SetNextPageScale(PAGE_NEXT_SCALE);
    container->SetNextPageTime(PAGE_NEXT_TIME);
    return window;
}
} // namespace CEGUI
