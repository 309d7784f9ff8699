#include "client/logic/assembly/SClientScriptOpeners.h"

#include <lua.hpp>

namespace
{
// Installed once at start-up, read when the core makes its environments.
SClientScriptOpeners g_openers;

struct SOpenCall
{
    int (*Opener)(lua_State* L);
};

// The protected body: the call record arrives as the only value on the stack.
int OpenProtected(lua_State* L)
{
    const SOpenCall* call = static_cast<const SOpenCall*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    call->Opener(L);
    return 0;
}
} // namespace

void SSetClientScriptOpeners(const SClientScriptOpeners* openers)
{
    g_openers = openers != nullptr ? *openers : SClientScriptOpeners();
}

SClientScriptOpeners SGetClientScriptOpeners()
{
    return g_openers;
}

int32_t SOpenScriptPackage(lua_State* L, int (*opener)(lua_State* L))
{
    if (L == nullptr || opener == nullptr)
    {
        return 0;
    }
    SOpenCall call{opener};
    const int top = lua_gettop(L);
    if (lua_cpcall(L, &OpenProtected, &call) != 0)
    {
        lua_settop(L, top);
        return 0;
    }
    return 1;
}
