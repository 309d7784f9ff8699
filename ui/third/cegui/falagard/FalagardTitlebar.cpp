/*
 * Defines the type name and passes "Titlebar" to WindowRenderer beside the type.
 */
#include "ui/third/cegui/falagard/FalagardTitlebar.h"

namespace CEGUI
{
const char* const FalagardTitlebar::TypeName = "Falagard/Titlebar";

FalagardTitlebar::FalagardTitlebar(const String& type) : WindowRenderer(type, "Titlebar")
{
}
} // namespace CEGUI
