#pragma once

#include "ui/third/cegui/base/String.h"

namespace CEGUI
{
class STreeItemBase;

// What the tree bindings call where the script form differs from the item's own: the area
// texts come in as UI strings and go back to the script unchanged. `self` is checked by the
// bindings and never null here. UI thread only.

void STreeItemBaseScriptSetBrushArea(STreeItemBase* self, String& area);
void STreeItemBaseScriptSetFrameArea(STreeItemBase* self, String& area);
} // namespace CEGUI
