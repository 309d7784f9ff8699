/*
 * Keeps at most one button selected among siblings of the same window type and group id. There is
 * no group object: membership is worked out from the parent's child list whenever it is needed. A
 * click or a call selects a button, the state change then unselects the other members, and only
 * after that does the base handle the change.
 */
#include "ui/third/cegui/widgets/RadioButton.h"

#include "ui/third/cegui/widgets/RadioButtonProperties.h"

namespace CEGUI
{
namespace
{
RadioButtonProperties::GroupID s_radioGroupID;
} // namespace

PropertyInitializer RadioButton::d_propertyInitializer{&s_radioGroupID};

const char* const RadioButton::WidgetTypeName = "CEGUI/RadioButton";

RadioButton::RadioButton(const String& type, const String& name) : PropertyChain(type, name)
{
}

void RadioButton::setGroupID(uint group)
{
    d_groupID = group;
    // A selected button that joins a group wins over the one already selected there; an unselected
    // one changes nothing.
    if (isSelected())
        deselectOtherButtonsInGroup();
}

RadioButton* RadioButton::asGroupMember(Window* window) const
{
    // Types must match exactly, so radio buttons created under different type names form separate
    // groups even with equal ids.
    if (!window || window->getType() != getType())
        return nullptr;
    auto* button = dynamic_cast<RadioButton*>(window);
    return button && button->getGroupID() == d_groupID ? button : nullptr;
}

RadioButton* RadioButton::getSelectedButtonInGroup() const
{
    const Window* parent = getParent();
    // Without a parent the button is a group of its own.
    if (!parent)
        return isSelected() ? const_cast<RadioButton*>(this) : nullptr;
    for (Window* child : parent->getChildren())
    {
        RadioButton* member = asGroupMember(child);
        if (member && member->isSelected())
            return member;
    }
    return nullptr;
}

void RadioButton::deselectOtherButtonsInGroup() const
{
    const Window* parent = getParent();
    if (!parent)
        return;
    // A copy: a subscriber to the changes may add or remove siblings (destroyed windows wait in
    // the window manager's dead pool until the frame ends).
    const ChildList siblings = parent->getChildren();
    for (Window* child : siblings)
    {
        // A sibling that an earlier change took away from this parent is still in the copy and
        // must be passed over.
        if (child->getParent() != parent)
            continue;
        RadioButton* member = asGroupMember(child);
        if (member && member != this && member->isSelected())
            member->setSelected(false);
    }
}

void RadioButton::onSelectStateChanged(WindowEventArgs& e)
{
    // Skipped when the button has just been unselected, so unselecting a member does not spread
    // back through the group.
    if (isSelected())
        deselectOtherButtonsInGroup();
    invalidateWithFlags(RR_CONTENT);
    ButtonBase::onSelectStateChanged(e);
}

bool RadioButton::testClassName_impl(const String& className) const
{
    return className == "RadioButton" || ButtonBase::testClassName_impl(className);
}

void RadioButton::onMouseButtonUp(MouseEventArgs& e)
{
    if (e.button == LeftButton && isPushed())
    {
        // Selects and never toggles: clicking the selected button leaves it selected.
        if (isTargetAt(getCursorPosition()))
            setSelected(true);
        ++e.handled;
    }
    ButtonBase::onMouseButtonUp(e);
}
} // namespace CEGUI
