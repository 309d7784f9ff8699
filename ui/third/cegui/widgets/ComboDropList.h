#pragma once

#include "ui/third/cegui/widgets/Listbox.h"

namespace CEGUI
{
/// The list a combo box drops down ("CEGUI/ComboDropList"): hidden at first, it holds the input
/// capture while shown. Once armed (a press inside it, or at once in auto-arm mode) the item
/// under the mouse follows the pointer; a release accepts a selection (EventListSelectionAccepted)
/// and gives up the capture, which hides the list. Touches select as in a list box. UI thread
/// only.
class ComboDropList : public Listbox
{
public:
    static const char* const WidgetTypeName;

    ComboDropList(const String& type, const String& name);

    /// The list box's set-up; the scroll bars hand the capture back when they are done.
    void initialiseComponents() override;

    bool isAutoArmEnabled() const { return d_autoArm; }
    bool isArmed() const { return d_armed; }
    void setAutoArmEnabled(bool setting) { d_autoArm = setting; }
    void setArmed(bool setting) { d_armed = setting; }

protected:
    /// Remembers the accepted item and fires EventListSelectionAccepted.
    virtual void onListSelectionAccepted(WindowEventArgs& e);

    void onListContentsChanged(WindowEventArgs& e) override;
    void onSelectionChanged(WindowEventArgs& e) override;
    void onMouseMove(MouseEventArgs& e) override;
    void onMouseButtonDown(MouseEventArgs& e) override;
    void onMouseButtonUp(MouseEventArgs& e) override;
    void onCaptureLost(WindowEventArgs& e) override;
    bool testClassName_impl(const String& className) const override;

    bool d_autoArm = false;
    bool d_armed = false;
    /// The item selected when the list was last accepted or changed while inactive.
    ListboxItem* d_lastClickSelected = nullptr;
};
} // namespace CEGUI
