/*
 * Defines the type name and a constructor that hands its type to FalagardButton.
 */
#include "ui/third/cegui/falagard/FalagardSystemButton.h"

namespace CEGUI
{
const char* const FalagardSystemButton::TypeName = "Falagard/SystemButton";

FalagardSystemButton::FalagardSystemButton(const String& type) : FalagardButton(type)
{
}
} // namespace CEGUI
