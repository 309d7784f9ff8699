/*
 * Opens the layout package through its loader and returns 1.
 */
#include "ui/gameui/scriptapi/layout/LayoutScriptApi.h"

int RegisterLayoutScriptApi(lua_State* state)
{
    luaopen_SLayout(state);
    return 1;
}
