/*
 * Runs the choice in a drop-down list while it holds the input capture. `d_armed` decides whether
 * hovering selects and a release accepts, so the release of the click that opened the list need
 * not end it at once. `d_lastClickSelected` is the settled choice that a mere hover must not
 * replace. The handlers close the list by releasing the capture, and `onCaptureLost` then disarms
 * it, hides it and restores the settled choice.
 */
#include "ui/third/cegui/widgets/ComboDropList.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/widgets/ListboxItem.h"
#include "ui/third/cegui/widgets/Scrollbar.h"

namespace CEGUI
{
const char* const ComboDropList::WidgetTypeName = "CEGUI/ComboDropList";

ComboDropList::ComboDropList(const String& type, const String& name) : Listbox(type, name)
{
    hide();
    // Captured input reaches the scroll bars, so that they can be dragged.
    setDistributesCapturedInputs(true);
}

bool ComboDropList::testClassName_impl(const String& className) const
{
    return className == "ComboDropList" || Listbox::testClassName_impl(className);
}

void ComboDropList::initialiseComponents()
{
    Scrollbar* vert = getVertScrollbar();
    Scrollbar* horz = getHorzScrollbar();
    if (!vert)
        logThroughRoute("ComboDropList::initialiseComponents(void): vertScrollbar is null. ");
    if (!horz)
        logThroughRoute("ComboDropList::initialiseComponents(void): horzScrollbar is null. ");
    // Both scroll bars are used below, so with either one missing the set-up stops here, the list
    // box's own part included.
    if (!vert || !horz)
        return;
    Listbox::initialiseComponents();
    vert->setRestoreCapture(true);
    horz->setRestoreCapture(true);
}

void ComboDropList::onListSelectionAccepted(WindowEventArgs& e)
{
    // Recorded before the capture is released, or `onCaptureLost` would put the earlier choice
    // back over the accepted one.
    d_lastClickSelected = getFirstSelectedItem();
    fireEvent(EventListSelectionAccepted, e);
}

void ComboDropList::onListContentsChanged(WindowEventArgs& e)
{
    // The remembered item may be among those removed, so the pointer is dropped before any handler
    // runs.
    d_lastClickSelected = nullptr;
    Listbox::onListContentsChanged(e);
}

void ComboDropList::onSelectionChanged(WindowEventArgs& e)
{
    // While the list is active a change may be no more than a hover, so it does not count as
    // settled.
    if (!isActive())
        d_lastClickSelected = getFirstSelectedItem();
    Listbox::onSelectionChanged(e);
}

void ComboDropList::onMouseMove(MouseEventArgs& e)
{
    Listbox::onMouseMove(e);
    if (!isHit(e.position))
    {
        // Dragging outside the list with the button held drops the choice.
        if (e.sysKeys & LeftMouse)
            clearAllSelections();
        return;
    }
    // Over a child window, such as a scroll bar, the selection stays as it is and auto-arm does
    // not set in.
    if (!getChildAtPosition(e.position))
    {
        if (d_autoArm)
            d_armed = true;
        if (d_armed)
        {
            if (ListboxItem* item = getItemAtScreenPoint(&e.position))
                setItemSelectState(item, true);
            else
                clearAllSelections();
        }
    }
    ++e.handled;
}

void ComboDropList::onMouseButtonDown(MouseEventArgs& e)
{
    Listbox::onMouseButtonDown(e);
    if (e.button != LeftButton)
        return;
    if (!isHit(e.position))
    {
        // The capture brings presses outside the list here too; such a press cancels the choice
        // and closes the list.
        clearAllSelections();
        releaseInput();
    }
    else
    {
        d_armed = true;
    }
    ++e.handled;
}

void ComboDropList::onMouseButtonUp(MouseEventArgs& e)
{
    Listbox::onMouseButtonUp(e);
    if (e.button != LeftButton)
        return;
    if (d_armed && !getChildAtPosition(e.position))
    {
        // An armed release with nothing selected still closes the list, but accepts nothing.
        if (getSelectedCount() > 0)
        {
            WindowEventArgs args(this);
            onListSelectionAccepted(args);
        }
        releaseInput();
    }
    else
    {
        // A release before any press inside arms the list.
        d_armed = true;
    }
    ++e.handled;
}

void ComboDropList::onCaptureLost(WindowEventArgs& e)
{
    Listbox::onCaptureLost(e);
    d_armed = false;
    hide();
    ++e.handled;
    // A hover that changed the selection does not stick: the accepted item is selected again.
    if (isListboxItemInList(d_lastClickSelected) && !d_lastClickSelected->isSelected())
    {
        // The hovered item is cleared first, so that it cannot stay selected beside the restored
        // one.
        clearAllSelections_impl();
        setItemSelectState(d_lastClickSelected, true);
    }
}
} // namespace CEGUI
