/*
 * Turns script arguments into table calls: object pointers are tested before they are dereferenced
 * into the references the table takes. The two width accessors work on the Lua stack directly, so
 * that the getter can hand out the column's member itself and the setter can check the assigned
 * type.
 */
#include "ui/gameui/scriptapi/widgets/TableBind.h"

#include <tolua++.h>

#include "engine/script/SToluaCalls.h"
#include "engine/script/SToluaObjectCache.h"
#include "ui/gameui/widgets/table/STable.h"
#include "ui/gameui/widgets/table/STableColumn.h"
#include "ui/gameui/widgets/table/STableImageItem.h"
#include "ui/gameui/widgets/table/STableTextItem.h"
#include "ui/gameui/widgets/table/STableWindowItem.h"
#include "ui/third/cegui/window/WindowManager.h"

namespace CEGUI
{
STableImageItem* STableImageItemScriptCreate(const String& name)
{
    return new STableImageItem(name);
}

STableWindowItem* STableWindowItemScriptCreate(const String& name, unsigned int destroy)
{
    // The lookup comes first, so no cell is built for a name without a window. A missing window
    // manager gives null as well.
    const WindowManager* windows = WindowManager::getSingletonPtr();
    if (windows == nullptr || !windows->isWindowPresent(name))
        return nullptr;
    // Every nonzero flag is reduced to 1, so a 5 from the script arrives as 1.
    return new STableWindowItem(name, destroy != 0 ? 1 : 0);
}

STableWindowItem* STableWindowItemScriptCreate(Window* window, unsigned int destroy)
{
    return CreateTableWindowItem(window, destroy != 0);
}

void STableTextItemBaseScriptSetTextColor(STableTextItemBase* self, const ColourRect* colours)
{
    if (colours != nullptr)
        self->SetTextColor(*colours);
}

void STableScriptAddColumn(STable* self, const UDim* width)
{
    if (width != nullptr)
        self->AddColumn(*width);
}

STableItem* STableScriptGetItemAtPos(STable* self, const Vector2* point)
{
    return point != nullptr ? self->GetItemAtPos(*point) : nullptr;
}

STableLine* STableScriptGetLineAtPos(STable* self, const Vector2* point)
{
    return point != nullptr ? self->GetLineAtPos(*point) : nullptr;
}

void STableScriptSetSelectedColor(STable* self, const ColourRect* colours)
{
    if (colours != nullptr)
        self->SetSelectedColor(*colours);
}

int STableColumnScriptGetWidth(lua_State* tolua_S)
{
    auto* self =
        static_cast<STableColumn*>(SToluaVariableSelf(tolua_S, "const CEGUI::STableColumn"));
    // tolua_error raises a Lua error and does not return, so self is not null below it.
    if (self == nullptr)
        tolua_error(tolua_S, "invalid 'self' in accessing variable 'width'", nullptr);
    // The member's address is pushed, so a write through the result changes this column. The
    // result must not be used after the column is gone.
    SToluaPushUserType(tolua_S, &self->width, "CEGUI::UDim");
    return 1;
}

int STableColumnScriptSetWidth(lua_State* tolua_S)
{
    auto* self =
        static_cast<STableColumn*>(SToluaVariableSelf(tolua_S, "const CEGUI::STableColumn"));
    if (self == nullptr)
        tolua_error(tolua_S, "invalid 'self' in accessing variable 'width'", nullptr);
    tolua_Error error;
    // tolua lets nil pass this type check, so the pointer test below is what keeps a null from
    // being dereferenced.
    if (!tolua_isusertype(tolua_S, 2, "CEGUI::UDim", 0, &error))
        tolua_error(tolua_S, "#vinvalid type in variable assignment.", &error);
    if (const auto* width = static_cast<const UDim*>(tolua_tousertype(tolua_S, 2, nullptr)))
        self->width = *width;
    return 0;
}
} // namespace CEGUI
