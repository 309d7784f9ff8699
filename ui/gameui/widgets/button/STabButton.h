#pragma once

#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/third/cegui/widgets/ButtonBase.h"

namespace CEGUI
{
/// A tab of a tab group: the sibling tab buttons of the same type with the same group id.
/// Selecting one deselects the others of its group. While "can select" is 0 a touch does not
/// select the tab; a left mouse release still does.
class STabButton : public PropertyChain<STabButton, ButtonBase>
{
public:
    static const char* const WidgetTypeName;

    STabButton(const String& type, const String& name);

    uint GetGroupID() const { return m_GroupID; }
    void SetGroupID(uint id) { m_GroupID = id; }
    void SetCanSelect(uint flag) { m_CanSelect = static_cast<int32_t>(flag); }
    uint CanSelect() const { return static_cast<uint>(m_CanSelect); }

    /// The button base's count plus the members this class adds.
    size_t GetUsedBytes() const override;

    static PropertyInitializer d_propertyInitializer;

protected:
    void onMouseButtonUp(MouseEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;
    /// Once selected, deselects the other tabs of the group and raises the group, then this tab.
    void onSelectStateChanged(WindowEventArgs& e) override;

private:
    /// Whether `child` is another tab of this tab's group.
    bool IsGroupMate(const Window* child) const;

    uint m_GroupID = 0;
    int32_t m_CanSelect = 1;
};

namespace STabButtonProperties
{
class SGroupID
    : public SAccessorProperty<STabButton, uint, &STabButton::GetGroupID, &STabButton::SetGroupID>
{
public:
    SGroupID() : SAccessorProperty("TabGroupID", "The group ID.", "uint", "0") {}
};
} // namespace STabButtonProperties
} // namespace CEGUI
