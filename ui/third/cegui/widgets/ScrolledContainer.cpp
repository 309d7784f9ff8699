/*
 * Keeps a content rectangle for a window that moves about behind its parent's visible area. Each
 * added child has its size and move events subscribed to, and these lead through the two handlers
 * to onContentChanged. While auto-sizing is on, that method measures the children again and
 * resizes the window before it fires EventContentChanged; while it is off, the rectangle is what
 * setContentArea last stored. Inner size, clipping and hit area are borrowed from the parent, with
 * the plain window's answers used when there is none.
 */
#include "ui/third/cegui/widgets/ScrolledContainer.h"

#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/widgets/ScrolledContainerProperties.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
// These stand above the class table that takes their addresses, since statics of one file are
// constructed in the order of their definition.
ScrolledContainerProperties::ContentPaneAutoSized s_scrolledContainerAutoSized;
ScrolledContainerProperties::ContentArea s_scrolledContainerContentArea;
ScrolledContainerProperties::ChildExtentsArea s_scrolledContainerChildExtents;
} // namespace

PropertyInitializer ScrolledContainer::d_propertyInitializer{&s_scrolledContainerAutoSized,
                                                             &s_scrolledContainerContentArea,
                                                             &s_scrolledContainerChildExtents};

const char* const ScrolledContainer::WidgetTypeName = "ScrolledContainer";

ScrolledContainer::ScrolledContainer(const String& type, const String& name)
    : PropertyChain(type, name)
{
}

ScrolledContainer::~ScrolledContainer()
{
    // The handlers are bound to this object, so a child that outlives it would otherwise call into
    // a destroyed container when it moves.
    for (auto& entry : d_childConnections)
        for (Event::Connection& connection : entry.second)
            connection->disconnect();
}

bool ScrolledContainer::testClassName_impl(const String& className) const
{
    return className == "ScrolledContainer" || Window::testClassName_impl(className);
}

void ScrolledContainer::setContentPaneAutoSized(bool setting)
{
    if (setting == d_autosizePane)
        return;
    d_autosizePane = setting;
    WindowEventArgs args(this);
    onAutoSizeSettingChanged(args);
}

void ScrolledContainer::setContentArea(const Rect& area)
{
    // An auto-sized area comes from the children, and the next child event would overwrite a
    // stored one, so the call is dropped without an event.
    if (d_autosizePane)
        return;
    d_contentArea = area;
    WindowEventArgs args(this);
    onContentChanged(args);
}

Rect ScrolledContainer::getChildExtentsArea() const
{
    // Starting from zeros keeps the origin in the union: a lone child from (10, 10) to (30, 40)
    // gives 0, 0, 30, 40. Without children the result is empty.
    Rect extents(0.0f, 0.0f, 0.0f, 0.0f);
    const Point origin = getUnclippedOuterRect().getPosition();
    for (size_t i = 0; i < getChildCount(); ++i)
    {
        // Where the child is laid out, alignment included, from the container's top-left.
        Rect area = getChildAtIdx(i)->getUnclippedOuterRect();
        // Taking off the container's own position makes the extents independent of how far it is
        // scrolled.
        area.offset(Point(-origin.d_x, -origin.d_y));
        extents.d_left = std::min(extents.d_left, area.d_left);
        extents.d_top = std::min(extents.d_top, area.d_top);
        extents.d_right = std::max(extents.d_right, area.d_right);
        extents.d_bottom = std::max(extents.d_bottom, area.d_bottom);
    }
    return extents;
}

Rect ScrolledContainer::getUnclippedInnerRect_impl() const
{
    if (!d_parent)
        return Window::getUnclippedInnerRect_impl();
    // With its own size here, children sized relatively would depend on a size that is itself
    // computed from them.
    return Rect(getUnclippedOuterRect().getPosition(), d_parent->getUnclippedInnerRect().getSize());
}

Rect ScrolledContainer::getInnerRectClipper_impl() const
{
    return d_parent ? d_parent->getInnerRectClipper() : Window::getInnerRectClipper_impl();
}

Rect ScrolledContainer::getHitTestRect_impl() const
{
    return d_parent ? d_parent->getHitTestRect() : Window::getHitTestRect_impl();
}

void ScrolledContainer::onContentChanged(WindowEventArgs& e)
{
    if (d_autosizePane)
    {
        // The size is the span, not the far edge: children reaching from -5 to 30 make the window
        // 35 pixels wide.
        d_contentArea = getChildExtentsArea();
        setSize(
            UVector2(UDim(0.0f, d_contentArea.getWidth()), UDim(0.0f, d_contentArea.getHeight())));
    }
    fireEvent(EventContentChanged, e);
}

void ScrolledContainer::onAutoSizeSettingChanged(WindowEventArgs& e)
{
    fireEvent(EventAutoSizeSettingChanged, e);
    // Turning the setting on measures at once; turning it off leaves the last area in place.
    if (d_autosizePane)
    {
        WindowEventArgs args(this);
        onContentChanged(args);
    }
}

void ScrolledContainer::onChildAdded(WindowEventArgs& e)
{
    Window::onChildAdded(e);
    Window* child = e.window;
    std::vector<Event::Connection>& connections = d_childConnections[child];
    connections.push_back(child->subscribeEvent(
        EventSized, Event::Subscriber(&ScrolledContainer::handleChildSized, this)));
    connections.push_back(child->subscribeEvent(
        EventMoved, Event::Subscriber(&ScrolledContainer::handleChildMoved, this)));
    // A fresh argument object is needed because `e` names the child, while the content event names
    // the container.
    WindowEventArgs args(this);
    onContentChanged(args);
}

void ScrolledContainer::onChildRemoved(WindowEventArgs& e)
{
    Window::onChildRemoved(e);
    // Dropped before the events below, so later moves of the departed child no longer reach this
    // container.
    disconnectChild(e.window);
    // Lists whose items live in this container follow their departures through this event.
    fireEvent(EventChildRemoved, e);
    if (!d_autosizePane)
        return;
    WindowEventArgs args(this);
    onContentChanged(args);
}

void ScrolledContainer::disconnectChild(const Window* child)
{
    const auto found = d_childConnections.find(child);
    if (found == d_childConnections.end())
        return;
    for (Event::Connection& connection : found->second)
        connection->disconnect();
    d_childConnections.erase(found);
}

bool ScrolledContainer::handleChildSized(const EventArgs&)
{
    WindowEventArgs args(this);
    onContentChanged(args);
    return true;
}

bool ScrolledContainer::handleChildMoved(const EventArgs&)
{
    WindowEventArgs args(this);
    onContentChanged(args);
    return true;
}
} // namespace CEGUI
