#pragma once

#include "ui/third/cegui/base/String.h"

struct lua_State;

namespace CEGUI
{
class ColourRect;
class STable;
class STableImageItem;
class STableItem;
class STableLine;
class STableTextItemBase;
class STableWindowItem;
class UDim;
class Vector2;
class Window;

// What the table bindings call where the script form differs from the table's own. Cells made
// here belong to no one until a table line takes them. The bindings check self before calling,
// so `self` is never null here. A null object argument (nil in the script) is ignored, and
// gives nil where a result is due. UI thread only.

/// An image cell showing `name`; an empty name (nil in the script) gives a cell without image.
STableImageItem* STableImageItemScriptCreate(const String& name);
/// A cell for the window called `name`; null when the window manager has no such window. A
/// nonzero `destroy` destroys the window with the cell.
STableWindowItem* STableWindowItemScriptCreate(const String& name, unsigned int destroy);
/// A cell for `window`, known by its name; null for a null window.
STableWindowItem* STableWindowItemScriptCreate(Window* window, unsigned int destroy);
void STableTextItemBaseScriptSetTextColor(STableTextItemBase* self, const ColourRect* colours);

void STableScriptAddColumn(STable* self, const UDim* width);
STableItem* STableScriptGetItemAtPos(STable* self, const Vector2* point);
STableLine* STableScriptGetLineAtPos(STable* self, const Vector2* point);
void STableScriptSetSelectedColor(STable* self, const ColourRect* colours);

/// The getter of a column's variable `width`: the column's own width, not a copy.
int STableColumnScriptGetWidth(lua_State* tolua_S);
/// The setter of a column's variable `width`: copies the UDim given; nil changes nothing.
int STableColumnScriptSetWidth(lua_State* tolua_S);
} // namespace CEGUI
