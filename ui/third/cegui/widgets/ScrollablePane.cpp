/*
 * Shows content larger than the pane by moving an inner container under two scrollbars. Ordinary
 * children are handed to the container, while the pane's own parts, known by their names, stay
 * direct children. The container reports content changes, which resize the bars; a moved bar comes
 * back as an event that repositions the container. `d_contentRect` is the last content area seen
 * and links both paths, so it must be updated before the bars or the container are. The scrollbars
 * have to be children of the pane before `initialiseComponents` runs.
 */
#include "ui/third/cegui/widgets/ScrollablePane.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/widgets/ScrollablePaneProperties.h"
#include "ui/third/cegui/widgets/ScrollablePaneWindowRenderer.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/widgets/ScrolledContainer.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <algorithm>
#include <cmath>

namespace CEGUI
{
namespace
{
ScrollablePaneProperties::ForceHorzScrollbar s_paneForceHorzScrollbar;
ScrollablePaneProperties::ForceVertScrollbar s_paneForceVertScrollbar;
ScrollablePaneProperties::ContentPaneAutoSized s_paneContentPaneAutoSized;
ScrollablePaneProperties::ContentArea s_paneContentArea;
ScrollablePaneProperties::HorzStepSize s_paneHorzStepSize;
ScrollablePaneProperties::HorzOverlapSize s_paneHorzOverlapSize;
ScrollablePaneProperties::HorzScrollPosition s_paneHorzScrollPosition;
ScrollablePaneProperties::VertStepSize s_paneVertStepSize;
ScrollablePaneProperties::VertOverlapSize s_paneVertOverlapSize;
ScrollablePaneProperties::VertScrollPosition s_paneVertScrollPosition;

// Finds the marker anywhere in the name, so a child whose name merely contains it is also treated
// as a part of the pane.
bool isAutoWindowName(const String& name)
{
    return name.find("__auto_") != String::npos;
}

// A hidden bar, or one whose document fits its page, does not take the wheel.
bool canScroll(const Scrollbar* bar)
{
    return bar && bar->isVisible() && bar->getDocumentSize() > bar->getPageSize();
}
} // namespace

PropertyInitializer ScrollablePane::d_propertyInitializer{
    &s_paneForceHorzScrollbar, &s_paneForceVertScrollbar, &s_paneContentPaneAutoSized,
    &s_paneContentArea,        &s_paneHorzStepSize,       &s_paneHorzOverlapSize,
    &s_paneHorzScrollPosition, &s_paneVertStepSize,       &s_paneVertOverlapSize,
    &s_paneVertScrollPosition};

const char* const ScrollablePane::WidgetTypeName = "CEGUI/ScrollablePane";
// These suffixes are appended to the pane's name to find its parts. Each must contain the
// "__auto_" marker, or `addChild_impl` would send the scrollbars into the container.
const char* const ScrollablePane::VertScrollbarNameSuffix = "__auto_vscrollbar__";
const char* const ScrollablePane::HorzScrollbarNameSuffix = "__auto_hscrollbar__";
const char* const ScrollablePane::ScrolledContainerNameSuffix = "__auto_container__";

ScrollablePane::ScrollablePane(const String& type, const String& name) : PropertyChain(type, name)
{
    // The container is itself added through `addChild_impl`, which keeps it on the pane because of
    // its name. Without a window manager there is no container, and children then attach to the
    // pane directly.
    if (WindowManager* manager = WindowManager::getSingletonPtr())
        addChildWindow(manager->createWindow(ScrolledContainer::WidgetTypeName,
                                             getName() + ScrolledContainerNameSuffix));
}

ScrollablePane::~ScrollablePane()
{
    // The subscriptions hold a pointer to this pane, so they are cut before it goes, in case the
    // container lives longer.
    for (Event::Connection& connection : d_containerConnections)
        connection->disconnect();
}

bool ScrollablePane::testClassName_impl(const String& className) const
{
    return className == "ScrollablePane" || Window::testClassName_impl(className);
}

ScrolledContainer* ScrollablePane::getContentPane() const
{
    // Looked up by name on each call instead of being kept as a pointer; null when the child is
    // absent or of another class, which callers must check.
    return dynamic_cast<ScrolledContainer*>(findChild(getName() + ScrolledContainerNameSuffix));
}

Scrollbar* ScrollablePane::findScrollbar(const char* suffix) const
{
    return dynamic_cast<Scrollbar*>(findChild(getName() + suffix));
}

Scrollbar* ScrollablePane::getVertScrollbar() const
{
    return findScrollbar(VertScrollbarNameSuffix);
}

Scrollbar* ScrollablePane::getHorzScrollbar() const
{
    return findScrollbar(HorzScrollbarNameSuffix);
}

void ScrollablePane::initialiseComponents()
{
    Scrollbar* vert = getVertScrollbar();
    Scrollbar* horz = getHorzScrollbar();
    for (Scrollbar* bar : {vert, horz})
    {
        if (!bar)
            continue;
        bar->setAlwaysOnTop(true);
        bar->subscribeEvent(EventScrollPositionChanged,
                            Event::Subscriber(&ScrollablePane::handleScrollChange, this));
    }
    if (ScrolledContainer* container = getContentPane())
    {
        // Drops the earlier container subscriptions, so that a repeated call does not make one
        // content change arrive twice.
        for (Event::Connection& connection : d_containerConnections)
            connection->disconnect();
        d_containerConnections.clear();
        d_containerConnections.push_back(container->subscribeEvent(
            EventContentChanged,
            Event::Subscriber(&ScrollablePane::handleContentAreaChange, this)));
        d_containerConnections.push_back(container->subscribeEvent(
            EventAutoSizeSettingChanged,
            Event::Subscriber(&ScrollablePane::handleAutoSizePaneChanged, this)));
        // The starting point from which `handleContentAreaChange` measures later moves of the
        // content's top-left.
        d_contentRect = container->getContentArea();
    }
    // The bars come first, since the container's position is computed from their scroll positions.
    configureScrollbars();
    updateContainerPosition();
}

// ---- Settings -------------------------------------------------------------------------------

void ScrollablePane::setShowVertScrollbar(bool setting)
{
    if (setting == d_forceVertScroll)
        return;
    d_forceVertScroll = setting;
    // Done before the event, so subscribers see the bars in their new state.
    configureScrollbars();
    WindowEventArgs args(this);
    onVertScrollbarModeChanged(args);
}

void ScrollablePane::setShowHorzScrollbar(bool setting)
{
    if (setting == d_forceHorzScroll)
        return;
    d_forceHorzScroll = setting;
    configureScrollbars();
    WindowEventArgs args(this);
    onHorzScrollbarModeChanged(args);
}

bool ScrollablePane::isContentPaneAutoSized() const
{
    const ScrolledContainer* container = getContentPane();
    return container ? container->isContentPaneAutoSized() : true;
}

void ScrollablePane::setContentPaneAutoSized(bool setting)
{
    if (ScrolledContainer* container = getContentPane())
        container->setContentPaneAutoSized(setting);
}

Rect ScrollablePane::getContentPaneArea() const
{
    const ScrolledContainer* container = getContentPane();
    return container ? container->getContentArea() : Rect(0.0f, 0.0f, 0.0f, 0.0f);
}

void ScrollablePane::setContentPaneArea(const Rect& area)
{
    // Only forwarded: `d_contentRect` and the bars follow when the container reports the change.
    if (ScrolledContainer* container = getContentPane())
        container->setContentArea(area);
}

void ScrollablePane::setHorizontalStepSize(float step)
{
    // A fraction of the viewable width, not pixels; `configureScrollbars` turns it into a pixel
    // step.
    d_horzStep = step;
    configureScrollbars();
}

void ScrollablePane::setHorizontalOverlapSize(float overlap)
{
    d_horzOverlap = overlap;
    configureScrollbars();
}

void ScrollablePane::setVerticalStepSize(float step)
{
    d_vertStep = step;
    configureScrollbars();
}

void ScrollablePane::setVerticalOverlapSize(float overlap)
{
    d_vertOverlap = overlap;
    configureScrollbars();
}

float ScrollablePane::getHorizontalScrollPosition() const
{
    const Scrollbar* bar = getHorzScrollbar();
    const float document = bar ? bar->getDocumentSize() : 0.0f;
    // The position is a fraction of the whole document: 250 in a document of 1000 reads 0.25. A
    // missing bar counts as document size 0, which avoids both the null pointer and a division by
    // zero.
    return document != 0.0f ? bar->getScrollPosition() / document : 0.0f;
}

void ScrollablePane::setHorizontalScrollPosition(float position)
{
    // The inverse of the getter: 0.25 of a document of 1000 sets 250. The container then follows
    // through the bar's change event.
    if (Scrollbar* bar = getHorzScrollbar())
        bar->setScrollPosition(bar->getDocumentSize() * position);
}

float ScrollablePane::getVerticalScrollPosition() const
{
    const Scrollbar* bar = getVertScrollbar();
    const float document = bar ? bar->getDocumentSize() : 0.0f;
    return document != 0.0f ? bar->getScrollPosition() / document : 0.0f;
}

void ScrollablePane::setVerticalScrollPosition(float position)
{
    if (Scrollbar* bar = getVertScrollbar())
        bar->setScrollPosition(bar->getDocumentSize() * position);
}

Rect ScrollablePane::getViewableArea() const
{
    // The viewable area depends on the look, so the renderer supplies it. With no such renderer
    // the area is empty, and content of any size then counts as too large for it.
    if (const auto* renderer =
            dynamic_cast<const ScrollablePaneWindowRenderer*>(getWindowRenderer()))
        return renderer->getViewableArea();
    logThroughRoute("ScrollablePane::getViewableArea: This function must be implemented by the "
                    "window renderer module");
    return Rect(0.0f, 0.0f, 0.0f, 0.0f);
}

// ---- Scrolling ------------------------------------------------------------------------------

bool ScrollablePane::isVertScrollbarNeeded() const
{
    // Content exactly as high as the view needs no bar; forcing shows it regardless of size.
    return std::fabs(d_contentRect.getHeight()) > getViewableArea().getHeight() ||
           d_forceVertScroll;
}

bool ScrollablePane::isHorzScrollbarNeeded() const
{
    return std::fabs(d_contentRect.getWidth()) > getViewableArea().getWidth() || d_forceHorzScroll;
}

void ScrollablePane::configureScrollbars()
{
    Scrollbar* vert = getVertScrollbar();
    Scrollbar* horz = getHorzScrollbar();
    // Needs both bars: with either one missing, neither is configured.
    if (!vert || !horz)
        return;
    vert->setVisible(isVertScrollbarNeeded());
    // Tested after the vertical bar was shown or hidden, because that bar changes the width left
    // over. For the other direction, content 195 high fits a view of 200, but not the 190 left
    // once a horizontal bar takes 10.
    horz->setVisible(isHorzScrollbarNeeded());
    // The horizontal bar takes room, which may make the vertical one needed after all.
    if (horz->isVisible())
        vert->setVisible(isVertScrollbarNeeded());
    performChildWindowLayout();
    // The inner area follows the bars shown; the container clips to it.
    markPlacementStale();

    // Read only after the visibility and layout are settled, as the sizes below must match the
    // final view.
    const Rect view = getViewableArea();
    vert->setDocumentSize(std::fabs(d_contentRect.getHeight()));
    vert->setPageSize(view.getHeight());
    // A step fraction of 0.1 in a view 200 high gives 20 pixels; in a view 5 high it would give
    // 0.5 and is raised to 1, so a step always moves the content.
    vert->setStepSize(std::max(1.0f, view.getHeight() * d_vertStep));
    vert->setOverlapSize(std::max(1.0f, view.getHeight() * d_vertOverlap));
    // Set again after the document and page sizes, so that the bar can apply its new range to the
    // old position.
    vert->setScrollPosition(vert->getScrollPosition());

    horz->setDocumentSize(std::fabs(d_contentRect.getWidth()));
    horz->setPageSize(view.getWidth());
    horz->setStepSize(std::max(1.0f, view.getWidth() * d_horzStep));
    horz->setOverlapSize(std::max(1.0f, view.getWidth() * d_horzOverlap));
    horz->setScrollPosition(horz->getScrollPosition());
}

void ScrollablePane::updateContainerPosition()
{
    ScrolledContainer* container = getContentPane();
    const Scrollbar* vert = getVertScrollbar();
    const Scrollbar* horz = getHorzScrollbar();
    if (!container)
        return;
    // Scroll position 0 stands for the content's top-left, which may lie left of or above the
    // container's origin.
    const float x = -(horz ? horz->getScrollPosition() : 0.0f) - d_contentRect.d_left;
    // With scroll position 30 and the content's top at -20, y is -30 + 20 = -10, which puts the
    // content's top 30 pixels above the view. At scroll position 0, y is 20 and the content's top
    // lands exactly at 0.
    const float y = -(vert ? vert->getScrollPosition() : 0.0f) - d_contentRect.d_top;
    container->setPosition(UVector2(UDim(0.0f, x), UDim(0.0f, y)));
}

bool ScrollablePane::handleScrollChange(const EventArgs&)
{
    // Either bar leads here; the container is moved inside `onContentPaneScrolled`, which reads
    // both positions afresh.
    WindowEventArgs args(this);
    onContentPaneScrolled(args);
    return true;
}

bool ScrollablePane::handleContentAreaChange(const EventArgs&)
{
    const ScrolledContainer* container = getContentPane();
    if (!container)
        return false;
    const Rect area = container->getContentArea();
    // Both differences are taken before `d_contentRect` is overwritten, as the old corner is lost
    // after that.
    const float xChange = area.d_left - d_contentRect.d_left;
    const float yChange = area.d_top - d_contentRect.d_top;
    d_contentRect = area;
    // The bars learn the new document size first, because the corrected position below may lie
    // outside the old range.
    configureScrollbars();
    // Keep the content where it shows when its top-left moved.
    if (Scrollbar* horz = getHorzScrollbar())
        horz->setScrollPosition(horz->getScrollPosition() - xChange);
    // If the top moves from 0 to -40 at scroll position 10, the position becomes 50 and the
    // container's y is -50 + 40 = -10, the same as before, so the content does not jump.
    if (Scrollbar* vert = getVertScrollbar())
        vert->setScrollPosition(vert->getScrollPosition() - yChange);
    // The container's position also depends on the content's corner, so it is recomputed even if a
    // bar's position ends up unchanged.
    if (xChange != 0.0f || yChange != 0.0f)
        updateContainerPosition();
    WindowEventArgs args(this);
    onContentPaneChanged(args);
    return true;
}

bool ScrollablePane::handleAutoSizePaneChanged(const EventArgs&)
{
    WindowEventArgs args(this);
    onAutoSizeSettingChanged(args);
    // Passes on whether a subscriber of the pane handled the event, where the other two handlers
    // report true once they have done their work.
    return args.handled > 0;
}

// ---- Notifications --------------------------------------------------------------------------

void ScrollablePane::onContentPaneChanged(WindowEventArgs& e)
{
    fireEvent(EventContentPaneChanged, e);
}

void ScrollablePane::onVertScrollbarModeChanged(WindowEventArgs& e)
{
    fireEvent(EventVertScrollbarModeChanged, e);
}

void ScrollablePane::onHorzScrollbarModeChanged(WindowEventArgs& e)
{
    fireEvent(EventHorzScrollbarModeChanged, e);
}

void ScrollablePane::onAutoSizeSettingChanged(WindowEventArgs& e)
{
    fireEvent(EventAutoSizeSettingChanged, e);
}

void ScrollablePane::onContentPaneScrolled(WindowEventArgs& e)
{
    // Moves the container before the event, so subscribers find the content at its new place. An
    // override that leaves out this base call would stop scrolling.
    updateContainerPosition();
    fireEvent(EventContentPaneScrolled, e);
}

void ScrollablePane::addChild_impl(Window* child, bool first)
{
    ScrolledContainer* container = getContentPane();
    // The container is null while it is being added itself, and the name test keeps the scrollbars
    // outside it, so that they do not scroll with the content.
    if (isAutoWindowName(child->getName()) || !container)
        Window::addChild_impl(child, first);
    else
        container->addChildWindow(child);
}

void ScrollablePane::removeChild_impl(Window* child)
{
    ScrolledContainer* container = getContentPane();
    // Must make the same choice as `addChild_impl`, otherwise a child would be removed from a
    // parent that does not hold it.
    if (isAutoWindowName(child->getName()) || !container)
        Window::removeChild_impl(child);
    else
        container->removeChildWindow(child);
}

void ScrollablePane::onSized(WindowEventArgs& e)
{
    Window::onSized(e);
    // A new size changes the view, and with it the bars needed, their page sizes and possibly the
    // scroll positions; the container is placed last from the result.
    configureScrollbars();
    updateContainerPosition();
    ++e.handled;
}

void ScrollablePane::onMouseWheel(MouseEventArgs& e)
{
    Window::onMouseWheel(e);
    Scrollbar* vert = getVertScrollbar();
    Scrollbar* horz = getHorzScrollbar();
    // The vertical bar takes precedence, and the horizontal one moves only if the vertical cannot.
    // A positive wheel change scrolls back: with step 20, a change of 1 takes position 50 to 30.
    if (canScroll(vert))
        vert->setScrollPosition(vert->getScrollPosition() + vert->getStepSize() * -e.wheelChange);
    else if (canScroll(horz))
        horz->setScrollPosition(horz->getScrollPosition() + horz->getStepSize() * -e.wheelChange);
    // Counted as handled even when neither bar can scroll.
    ++e.handled;
}
} // namespace CEGUI
