#pragma once

namespace CEGUI
{
class String;
class STooltip;

// What the tooltip, video and switch bindings call where the script form differs from the
// widget's own. `self` is checked by the bindings and never null here. UI thread only.

/// The tooltip's setText; a null text (nil in the script) is ignored.
void STooltipScriptSetText(STooltip* self, const String* text);
} // namespace CEGUI
