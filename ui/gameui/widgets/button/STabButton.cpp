/*
 * Keeps at most one tab of a sibling group selected when a tab gets selected. A mouse or touch
 * release on a pushed tab calls setSelected, and the resulting state change is dealt with in
 * onSelectStateChanged, which walks the parent's children and deselects the mates that IsGroupMate
 * accepts. A mate's own deselection does not start another walk, because only a selected tab
 * walks.
 */
#include "ui/gameui/widgets/button/STabButton.h"

#include "ui/third/cegui/event/InputEvent.h"

namespace CEGUI
{
namespace
{
STabButtonProperties::SGroupID s_GroupID;
} // namespace

PropertyInitializer STabButton::d_propertyInitializer{&s_GroupID};

const char* const STabButton::WidgetTypeName = "CEGUI/STabButton";

STabButton::STabButton(const String& type, const String& name) : PropertyChain(type, name)
{
    setZOrderingEnabled(true);
}

size_t STabButton::GetUsedBytes() const
{
    return ButtonBase::GetUsedBytes() + sizeof(m_GroupID) + sizeof(m_CanSelect);
}

void STabButton::onMouseButtonUp(MouseEventArgs& e)
{
    // The mouse selects whatever "can select" says.
    if (e.button == LeftButton && isPushed())
    {
        if (isTargetAt(getCursorPosition()))
            setSelected(true);
        ++e.handled;
    }
    ButtonBase::onMouseButtonUp(e);
}

void STabButton::onTouchUp(TouchEventArgs& e)
{
    if (m_CanSelect != 0 && isPushed())
    {
        if (isTargetAt(e.position))
            setSelected(true);
        // A pushed tab handles the release even when the finger has slid off it; it just is not
        // selected.
        ++e.handled;
    }
    ButtonBase::onTouchUp(e);
}

bool STabButton::IsGroupMate(const Window* child) const
{
    if (child == this || child->getType() != getType())
        return false;
    // Equal type names do not prove the class; this check is what permits the static_cast in
    // onSelectStateChanged.
    const auto* tab = dynamic_cast<const STabButton*>(child);
    return tab != nullptr && tab->m_GroupID == m_GroupID;
}

void STabButton::onSelectStateChanged(WindowEventArgs& e)
{
    if (isSelected())
    {
        if (Window* parent = getParent())
        {
            // From the last child to the first; a subscriber may remove children meanwhile.
            for (size_t i = parent->getChildCount(); i > 0; --i)
            {
                // If a handler cuts five children to two after i = 5, then 4 and 3 are skipped and
                // the walk resumes at i = 2.
                if (i > parent->getChildCount())
                    continue;
                Window* child = parent->getChildAtIdx(i - 1);
                if (!IsGroupMate(child))
                    continue;
                auto* mate = static_cast<STabButton*>(child);
                if (mate->isSelected())
                    mate->setSelected(false);
                mate->moveToFront_impl(true, true);
            }
        }
        moveToFront_impl(true, true);
    }
    ButtonBase::onSelectStateChanged(e);
}
} // namespace CEGUI
