/*
 * Gives scripts a tree-item factory that always yields null and an Editbox setter taking the mask
 * type as a number.
 */
#include "ui/third/cegui/script/lua/ToluaListBinding.h"

#include "ui/third/cegui/widgets/Editbox.h"

namespace CEGUI
{
TreeItem* ceguiLua_createTreeItem(const char*, uint, void*, bool, bool)
{
    return nullptr;
}

void ceguiLua_Editbox_setTextMaskType(Editbox* editbox, uint maskType)
{
    editbox->setTextMaskType(static_cast<TextMaskType>(maskType));
}
} // namespace CEGUI
