/*
 * Defines the type name and passes "TabButton" to WindowRenderer beside the type.
 */
#include "ui/third/cegui/falagard/FalagardTabButton.h"

namespace CEGUI
{
const char* const FalagardTabButton::TypeName = "Falagard/TabButton";

FalagardTabButton::FalagardTabButton(const String& type) : WindowRenderer(type, "TabButton")
{
}
} // namespace CEGUI
