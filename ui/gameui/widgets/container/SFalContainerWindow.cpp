/*
 * Names the container renderer and hands its class name to the common-window base, which draws.
 */
#include "ui/gameui/widgets/container/SFalContainerWindow.h"

namespace CEGUI
{
const char* const SFalContainerWindow::TypeName = "Falagard/ContainerWindow";

SFalContainerWindow::SFalContainerWindow(const String& type)
    : SFalCommonWindow(type, "SFalContainerWindow")
{
}
} // namespace CEGUI
