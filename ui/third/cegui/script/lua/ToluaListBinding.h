#pragma once

#include "ui/third/cegui/base/Base.h"

namespace CEGUI
{
class Editbox;
class TreeItem;

/// The script's tree-item factory: it reads the same five values as the text-item factory and
/// makes no item (scripts receive nil); tree items come from the tree widgets.
TreeItem* ceguiLua_createTreeItem(const char* text, uint id, void* data, bool disabled,
                                  bool autoDelete);

/// Sets the mask type of `editbox` from a script number (0 normal, 1 all marked, 2 sub-marked).
void ceguiLua_Editbox_setTextMaskType(Editbox* editbox, uint maskType);
} // namespace CEGUI
