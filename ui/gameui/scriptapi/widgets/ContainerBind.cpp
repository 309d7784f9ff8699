#include "ui/gameui/scriptapi/widgets/ContainerBind.h"

#include <tolua++.h>

#include "engine/script/SToluaObjectCache.h"
#include "ui/gameui/widgets/container/SLoopScrollWindow.h"
#include "ui/gameui/widgets/window/SPathWindow.h"

namespace CEGUI
{
float SLoopScrollWindowScriptGetSingleWidth(const SLoopScrollWindow* self)
{
    return self->GetSingleWidth() * self->getAbsoluteWidth();
}

int SPathWindowScriptGetPoint(lua_State* tolua_S)
{
    tolua_Error error;
    if (!tolua_isusertype(tolua_S, 1, "const CEGUI::SPathWindow", 0, &error) ||
        !tolua_isnumber(tolua_S, 2, 0, &error) || !tolua_isnoobj(tolua_S, 3, &error))
    {
        tolua_error(tolua_S, "#ferror in function 'GetPoint'.", &error);
        return 0;
    }
    const auto* self = static_cast<const SPathWindow*>(tolua_tousertype(tolua_S, 1, nullptr));
    if (self == nullptr)
        tolua_error(tolua_S, "invalid 'self' in function 'GetPoint'", nullptr);
    // Checked as a number before it is cut to a whole index: a negative one (or NaN) would
    // wrap around to some large index otherwise.
    const lua_Number index = tolua_tonumber(tolua_S, 2, 0);
    if (!(index >= 0) || index >= self->GetPointCount())
    {
        lua_pushnil(tolua_S);
        return 1;
    }
    auto* point = new Vector2(self->GetPoint(static_cast<unsigned int>(index)));
    SToluaPushUserType(tolua_S, point, "CEGUI::Vector2");
    tolua_register_gc(tolua_S, lua_gettop(tolua_S));
    return 1;
}
} // namespace CEGUI
