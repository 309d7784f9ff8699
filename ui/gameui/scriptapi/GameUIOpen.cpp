#include "ui/gameui/scriptapi/GameUIOpen.h"

#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/base/colour.h"

#include <tolua++.h>

// The runtime calls a collector only for a userdata it recorded as owned by Lua, so the
// object was made with new by a constructor or a by-value result.

int SGameUICollectColour(lua_State* tolua_S)
{
    delete static_cast<CEGUI::colour*>(tolua_tousertype(tolua_S, 1, nullptr));
    return 0;
}

int SGameUICollectVector2(lua_State* tolua_S)
{
    delete static_cast<CEGUI::Vector2*>(tolua_tousertype(tolua_S, 1, nullptr));
    return 0;
}
