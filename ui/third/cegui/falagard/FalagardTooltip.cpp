/*
 * Defines the type name and hands the type to TooltipWindowRenderer.
 */
#include "ui/third/cegui/falagard/FalagardTooltip.h"

namespace CEGUI
{
const char* const FalagardTooltip::TypeName = "Falagard/Tooltip";

FalagardTooltip::FalagardTooltip(const String& type) : TooltipWindowRenderer(type)
{
}
} // namespace CEGUI
