/*
 * Re-fires the touch previews that reach this window as container events, passing the same event
 * arguments on.
 */
#include "ui/gameui/widgets/window/SSwitchWindow.h"

#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/event/InputEvent.h"

#include <initializer_list>

namespace CEGUI
{
// The list is typed so that an empty list, not a default construction, is passed.
PropertyInitializer SSwitchWindow::d_propertyInitializer{std::initializer_list<Property*>{}};

const char* const SSwitchWindow::WidgetTypeName = "CEGUI/SSwitchWindow";

SSwitchWindowFactory SSwitchWindowFactory::Instance;

SSwitchWindow::SSwitchWindow(const String& type, const String& name) : PropertyChain(type, name)
{
}

size_t SSwitchWindow::GetUsedBytes() const
{
    return Window::GetUsedBytes();
}

// Window's own preview handler is not called in these three overrides, so the notice ends here.
void SSwitchWindow::onTouchDownPreview(TouchEventArgs& e)
{
    fireEvent(SUIE_ContainerChildDown, e);
}

void SSwitchWindow::onTouchMovePreview(TouchEventArgs& e)
{
    fireEvent(SUIE_ContainerChildMove, e);
}

void SSwitchWindow::onTouchUpPreview(TouchEventArgs& e)
{
    fireEvent(SUIE_ContainerChildUp, e);
}
} // namespace CEGUI
