/*
 * Moves text between the Lua stack and the toolkit: the checks fill the error for a bad argument,
 * and the conversions supply a default or empty text for a missing one.
 */
#include "ui/third/cegui/script/lua/ToluaUIString.h"

#include <cstdlib>

int tolua_isuistring(lua_State* L, int lo, int def, tolua_Error* err)
{
    // The absolute value lets a negative stack index be tested too.
    if (def && lua_gettop(L) < std::abs(lo))
        return 1;
    if (lua_isnil(L, lo) || lua_isstring(L, lo))
        return 1;
    err->index = lo;
    err->array = 0;
    err->type = "string";
    return 0;
}

CEGUI::String tolua_touistring(lua_State* L, int narg, const char* def)
{
    if (lua_gettop(L) < std::abs(narg))
        return def != nullptr ? CEGUI::String(def) : CEGUI::String();
    // lua_tostring rewrites a number on the stack as a string, so 12 arrives as "12".
    const char* text = lua_tostring(L, narg);
    // Each byte one code point, up to the first zero byte.
    return text != nullptr ? CEGUI::String(text) : CEGUI::String();
}

void tolua_pushuistring(lua_State* L, const CEGUI::String& value)
{
    lua_pushstring(L, value.c_str());
}

int tolua_isuitext(lua_State* L, int lo, int def, tolua_Error* err)
{
    return tolua_isuistring(L, lo, def, err);
}

const char* tolua_touitext(lua_State* L, int narg, const char* def)
{
    if (lua_gettop(L) < std::abs(narg))
        return def != nullptr ? def : "";
    const char* text = lua_tostring(L, narg);
    return text != nullptr ? text : "";
}
