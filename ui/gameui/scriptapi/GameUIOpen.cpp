#include "ui/gameui/scriptapi/GameUIOpen.h"

#include "engine/script/SToluaClassGuards.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/base/colour.h"

#include <tolua++.h>

// The collection event calls a collector only for a userdata it recorded as owned by Lua, so
// the object was made with new by a constructor or a by-value result; a script calling one
// itself gets an error.

int SGameUICollectColour(lua_State* tolua_S)
{
    delete static_cast<CEGUI::colour*>(SToluaCollectSelf(tolua_S, "CEGUI::colour"));
    return 0;
}

int SGameUICollectVector2(lua_State* tolua_S)
{
    delete static_cast<CEGUI::Vector2*>(SToluaCollectSelf(tolua_S, "CEGUI::Vector2"));
    return 0;
}
