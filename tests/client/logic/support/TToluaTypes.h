#pragma once

#include <initializer_list>

#include <lua.hpp>
#include <tolua++.h>

// Declares tolua++ user types in the state, as the script package's bindings
// would, so that objects of these types can be pushed.
inline void TDeclareToluaTypes(lua_State* L, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        tolua_usertype(L, name);
}

// The object pointer of the tolua++ user object in the global `name`, or null.
inline void* TGlobalObject(lua_State* L, const char* name)
{
    lua_getglobal(L, name); // value
    void* object = lua_isuserdata(L, -1) && !lua_islightuserdata(L, -1)
                       ? *static_cast<void**>(lua_touserdata(L, -1))
                       : nullptr;
    lua_pop(L, 1); //
    return object;
}
