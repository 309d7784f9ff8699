/*
 * Sets the renderer's type name and passes "MenuItem" on to its base class.
 */
#include "ui/third/cegui/falagard/FalagardMenuItem.h"

namespace CEGUI
{
const char* const FalagardMenuItem::TypeName = "Falagard/MenuItem";

FalagardMenuItem::FalagardMenuItem(const String& type) : ItemEntryWindowRenderer(type, "MenuItem")
{
}
} // namespace CEGUI
