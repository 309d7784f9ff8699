#pragma once

#include "ui/third/cegui/widgets/ButtonBase.h"

namespace CEGUI
{
/// A button of a group ("CEGUI/RadioButton"): selecting it unselects the selected siblings of
/// its window type and group id. A completed left click selects it; a touch only releases.
/// UI thread only.
class RadioButton : public PropertyChain<RadioButton, ButtonBase>
{
public:
    static const char* const WidgetTypeName;
    /// The class table: "RadioGroupID".
    static PropertyInitializer d_propertyInitializer;

    RadioButton(const String& type, const String& name);

    uint getGroupID() const { return d_groupID; }
    /// Stores the id; a selected button then unselects the others of its new group.
    void setGroupID(uint group);
    /// The first sibling of this button's type and group (this button included) that is
    /// selected, else null.
    RadioButton* getSelectedButtonInGroup() const;

protected:
    /// A selected button first unselects the others of its group, then the event fires.
    void onSelectStateChanged(WindowEventArgs& e) override;
    bool testClassName_impl(const String& className) const override;
    /// A left release while pushed over this button (the GUI sheet's target at the cursor)
    /// selects it; then the button's release.
    void onMouseButtonUp(MouseEventArgs& e) override;

private:
    /// Unselects every selected sibling of this button's type and group but this one.
    void deselectOtherButtonsInGroup() const;
    /// `window` as a radio button of this button's type and group, else null.
    RadioButton* asGroupMember(Window* window) const;

    uint d_groupID = 0;
};
} // namespace CEGUI
