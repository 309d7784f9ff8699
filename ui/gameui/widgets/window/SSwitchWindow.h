#pragma once

#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
/// A window that turns every touch inside it, on itself or on any descendant, into its own
/// events SUIE_ContainerChildDown, SUIE_ContainerChildMove and SUIE_ContainerChildUp (the
/// touched window is the event's window), fired before the touched window's own touch event.
/// The notice goes no further up. It has no properties and no renderer of its own.
class SSwitchWindow : public PropertyChain<SSwitchWindow, Window>
{
public:
    static const char* const WidgetTypeName;

    SSwitchWindow(const String& type, const String& name);

    /// The Window's count: the switch window adds nothing.
    size_t GetUsedBytes() const override;

    static PropertyInitializer d_propertyInitializer;

protected:
    // The touched window's notices that pass up the parent chain end here.
    void onTouchDownPreview(TouchEventArgs& e) override;
    void onTouchMovePreview(TouchEventArgs& e) override;
    void onTouchUpPreview(TouchEventArgs& e) override;
};

class SSwitchWindowFactory : public SWidgetFactory<SSwitchWindow, SAllocFailure::ReturnNull>
{
public:
    SSwitchWindowFactory() : SWidgetFactory(SSwitchWindow::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SSwitchWindowFactory Instance;
};
} // namespace CEGUI
