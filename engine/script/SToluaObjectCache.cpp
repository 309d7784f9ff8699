#include "engine/script/SToluaObjectCache.h"

#include "engine/script/SToluaPointerTies.h"

#include <lua.hpp>
#include <tolua++.h>

namespace
{
// Registry key (its address) of the table: class metatable -> its table of userdata by address.
const char CACHES_KEY = 0;

// Where tolua++ keeps a class tree's table, and its common one, until they move.
const char* const RUNTIME_CACHE = "tolua_ubox";
// Class chains are a few deep; a cycle of metatables must not recurse without end.
constexpr int CACHE_CHAIN_DEPTH = 64;

// Pushes registry[CACHES_KEY], a table made on first use.
void PushCaches(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&CACHES_KEY)); // key
    lua_rawget(L, LUA_REGISTRYINDEX);                         // caches|nil
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);                                            //
    lua_newtable(L);                                          // caches
    lua_pushlightuserdata(L, const_cast<char*>(&CACHES_KEY)); // caches key
    lua_pushvalue(L, -2);                                     // caches key caches
    lua_rawset(L, LUA_REGISTRYINDEX);                         // caches
}

// Whether the table at `index` is a metatable tolua++ registered: the registry maps it to a
// name (only tolua++ does; luaL_newmetatable does not).
bool IsNamedMetatable(lua_State* L, int index)
{
    lua_pushvalue(L, index);          // mt
    lua_rawget(L, LUA_REGISTRYINDEX); // name|nil
    const bool named = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1); //
    return named;
}

// Copies the entries of the table at `from` missing in the table at `to` (both absolute).
void MergeInto(lua_State* L, int from, int to)
{
    lua_pushnil(L);                // key
    while (lua_next(L, from) != 0) // key ud
    {
        lua_pushvalue(L, -2); // key ud key
        lua_rawget(L, to);    // key ud held|nil
        const bool held = !lua_isnil(L, -1);
        lua_pop(L, 1); // key ud
        if (held)
        {
            lua_pop(L, 1); // key
            continue;
        }
        lua_pushvalue(L, -2); // key ud key
        lua_insert(L, -2);    // key key ud
        lua_rawset(L, to);    // key
    }
}

// Gives the metatable at `mt` (absolute) its entry in the table at `caches` (absolute), its
// bases first, and takes tolua++'s entry out of the metatable. Pushes and pops nothing.
void Resolve(lua_State* L, int mt, int caches, int common, int depth)
{
    lua_pushvalue(L, mt);  // mt
    lua_rawget(L, caches); // cache|nil
    const bool done = !lua_isnil(L, -1);
    lua_pop(L, 1); //
    if (done || !lua_checkstack(L, 8))
        return;
    lua_pushstring(L, RUNTIME_CACHE); // key
    lua_rawget(L, mt);                // own|nil
    const int own = lua_gettop(L);
    lua_pushnil(L);                                           // own nil
    if (depth < CACHE_CHAIN_DEPTH && lua_getmetatable(L, mt)) // own nil [parent]
    {
        if (IsNamedMetatable(L, -1))
        {
            Resolve(L, lua_gettop(L), caches, common, depth + 1);
            lua_rawget(L, caches); // own nil parentCache|nil
        }
        else
        {
            lua_pop(L, 1);  // own nil
            lua_pushnil(L); // own nil nil
        }
        lua_replace(L, -2); // own parentCache|nil
    }
    const int parent = lua_gettop(L);
    if (lua_istable(L, parent) && !lua_rawequal(L, parent, common))
    {
        // The base's own table, which tolua++ hands its classes: the base was registered and
        // moved before, so tolua++ made this class a table of its own.
        if (lua_istable(L, own) && !lua_rawequal(L, own, parent))
            MergeInto(L, own, parent);
        lua_pushvalue(L, parent); // own parentCache cache
    }
    else if (lua_istable(L, own))
        lua_pushvalue(L, own); // own parentCache cache
    else
        lua_pushvalue(L, common);     // own parentCache cache
    lua_pushvalue(L, mt);             // own parentCache cache mt
    lua_insert(L, -2);                // own parentCache mt cache
    lua_rawset(L, caches);            // own parentCache
    lua_pushstring(L, RUNTIME_CACHE); // own parentCache key
    lua_pushnil(L);                   // own parentCache key nil
    lua_rawset(L, mt);                // own parentCache
    lua_pop(L, 2);                    //
}

// Pushes the table for the metatable at `mt` (absolute) or, before its package moved it,
// where tolua++ keeps it; nil when there is none.
void PushCacheOf(lua_State* L, int mt)
{
    lua_pushlightuserdata(L, const_cast<char*>(&CACHES_KEY)); // key
    lua_rawget(L, LUA_REGISTRYINDEX);                         // caches|nil
    if (lua_istable(L, -1))
    {
        lua_pushvalue(L, mt); // caches mt
        lua_rawget(L, -2);    // caches cache|nil
        lua_remove(L, -2);    // cache|nil
        if (lua_istable(L, -1))
            return;
    }
    lua_pop(L, 1);                    //
    lua_pushstring(L, RUNTIME_CACHE); // key
    lua_rawget(L, mt);                // cache|nil
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);                    //
    lua_pushstring(L, RUNTIME_CACHE); // key
    lua_rawget(L, LUA_REGISTRYINDEX); // cache|nil
}

// Whether the class of the metatable at `held` (absolute) is `type` or derived from it, as
// tolua++ answers from its table of bases.
bool IsOfType(lua_State* L, int held, const char* type)
{
    lua_pushstring(L, "tolua_super"); // key
    lua_rawget(L, LUA_REGISTRYINDEX); // super
    bool derived = false;
    if (lua_istable(L, -1))
    {
        lua_pushvalue(L, held); // super mt
        lua_rawget(L, -2);      // super bases
        if (lua_istable(L, -1))
        {
            lua_getfield(L, -1, type); // super bases flag
            derived = lua_toboolean(L, -1) != 0;
            lua_pop(L, 1); // super bases
        }
        lua_pop(L, 1); // super
    }
    lua_pop(L, 1); //
    return derived;
}
} // namespace

int SToluaPushCachedUserType(lua_State* L, void* value, const char* type)
{
    if (value == nullptr)
    {
        lua_pushnil(L); // nil
        return 0;
    }
    luaL_getmetatable(L, type); // mt
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);  //
        lua_pushnil(L); // nil
        return 0;
    }
    const int mt = lua_gettop(L);
    PushCacheOf(L, mt); // mt cache
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 2);  //
        lua_pushnil(L); // nil
        return 0;
    }
    lua_pushlightuserdata(L, value); // mt cache key
    lua_rawget(L, -2);               // mt cache ud|nil
    bool retyped = false;
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);                                                   // mt cache
        *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = value; // mt cache ud
        lua_pushlightuserdata(L, value);                                 // mt cache ud key
        lua_pushvalue(L, -2);                                            // mt cache ud key ud
        lua_rawset(L, -4);                                               // mt cache ud
        lua_pushvalue(L, mt);                                            // mt cache ud mt
        lua_setmetatable(L, -2);                                         // mt cache ud
        lua_pushvalue(L, TOLUA_NOPEER);                                  // mt cache ud nopeer
        lua_setfenv(L, -2);                                              // mt cache ud
        retyped = true;
    }
    else if (lua_getmetatable(L, -1)) // mt cache ud held
    {
        // A class already as derived as `type`, or more, stays; otherwise the object is
        // known now to be of the more derived `type`.
        const int held = lua_gettop(L);
        const bool keep = lua_rawequal(L, held, mt) || IsOfType(L, held, type);
        lua_pop(L, 1); // mt cache ud
        if (!keep)
        {
            lua_pushvalue(L, mt);    // mt cache ud mt
            lua_setmetatable(L, -2); // mt cache ud
            retyped = true;
        }
    }
    lua_replace(L, mt); // ud cache
    lua_pop(L, 1);      // ud
    return retyped ? 1 : 0;
}

void SToluaPushUserType(lua_State* L, void* value, const char* type)
{
    if (SToluaPushCachedUserType(L, value, type)) // ud|nil
        SToluaTiePointers(L, lua_gettop(L));
}

void SToluaPushUserTypeOwned(lua_State* L, void* value, const char* type)
{
    SToluaPushUserType(L, value, type); // ud|nil
    if (lua_type(L, -1) == LUA_TUSERDATA)
        tolua_register_gc(L, lua_gettop(L));
}

void SToluaPushObjectCache(lua_State* L, int index)
{
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    PushCacheOf(L, index); // cache|nil
}

void SToluaMoveObjectCaches(lua_State* L)
{
    if (L == nullptr || !lua_checkstack(L, 8))
        return;
    PushCaches(L);                    // caches
    lua_pushstring(L, RUNTIME_CACHE); // caches key
    lua_rawget(L, LUA_REGISTRYINDEX); // caches common
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 2); //
        return;
    }
    const int caches = lua_gettop(L) - 1;
    const int common = lua_gettop(L);
    lua_pushnil(L);                             // caches common key
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) // caches common key value
    {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1) &&
            IsNamedMetatable(L, lua_gettop(L)))
            Resolve(L, lua_gettop(L), caches, common, 0);
        lua_pop(L, 1); // caches common key
    }
    lua_pop(L, 2); //
}
