/*
 * Hands each area text to the tree item as a C string; the references are only read.
 */
#include "ui/gameui/scriptapi/widgets/TreeBind.h"

#include "ui/gameui/widgets/tree/STreeItemBase.h"

namespace CEGUI
{
void STreeItemBaseScriptSetBrushArea(STreeItemBase* self, String& area)
{
    self->SetBrushArea(area.c_str());
}

void STreeItemBaseScriptSetFrameArea(STreeItemBase* self, String& area)
{
    self->SetFrameArea(area.c_str());
}
} // namespace CEGUI
