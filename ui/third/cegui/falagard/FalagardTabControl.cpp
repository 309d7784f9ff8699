/*
 * Creates tab buttons for a tab control from a type name held as text. The constructor registers
 * the property through which that name arrives, and createTabButton reads it on every call.
 */
#include "ui/third/cegui/falagard/FalagardTabControl.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/falagard/FalagardTabControlProperties.h"
#include "ui/third/cegui/widgets/TabButton.h"
#include "ui/third/cegui/window/WindowManager.h"

namespace CEGUI
{
namespace
{
// One object serves every renderer; its address is registered, so it has to outlive them all.
FalagardTabControlProperties::TabButtonType s_tabControlButtonType;
} // namespace

const char* const FalagardTabControl::TypeName = "Falagard/TabControl";

FalagardTabControl::FalagardTabControl(const String& type) : TabControlWindowRenderer(type)
{
    registerProperty(&s_tabControlButtonType);
}

TabButton* FalagardTabControl::createTabButton(const String& name) const
{
    if (d_tabButtonType.empty())
    {
        logThroughRoute("FalagardTabControl::createTabButton - d_tabButtonType has not been set!");
        return nullptr;
    }
    WindowManager* manager = WindowManager::getSingletonPtr();
    Window* made = manager ? manager->createWindow(d_tabButtonType, name) : nullptr;
    // The cast of a null window is null, so a failed creation also ends in the null return.
    auto* button = dynamic_cast<TabButton*>(made);
    // A type that is not a tab button cannot serve; it is given back at once.
    if (made && !button)
        manager->destroyWindow(made);
    return button;
}
} // namespace CEGUI
