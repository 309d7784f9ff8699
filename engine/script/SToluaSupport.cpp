#include "engine/script/SToluaSupport.h"

#include <lua.hpp>

#include <cstdio>

namespace
{
// Sets ".collector" of the metatable registered under `typeName`, where
// tolua++ looks for the collector of a Lua-owned object of that type.
// Pushes nothing; 0 when the type is unknown to the state.
int SetCollectorOf(lua_State* L, const char* typeName, lua_CFunction collector)
{
    luaL_getmetatable(L, typeName); // mt
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1); //
        return 0;
    }
    lua_pushstring(L, ".collector"); // mt key
    lua_pushcfunction(L, collector); // mt key collector
    lua_rawset(L, -3);               // mt
    lua_pop(L, 1);                   //
    return 1;
}

// The longest chain of metatables a lookup follows; class chains are a few
// deep, and a cycle must not hang the lookup.
constexpr int READ_ONLY_CHAIN_DEPTH = 64;
// How deep below the globals modules are looked for: packages nest them a few
// levels deep, and a script's own deep tables must not exhaust the C stack.
constexpr int MODULE_DEPTH = 16;

// Whether `table[field][key]` is present, for the table at `table` (absolute)
// and the key at `key` (absolute). Pushes and pops nothing.
bool HasEntry(lua_State* L, int table, const char* field, int key)
{
    lua_pushstring(L, field); // field
    lua_rawget(L, table);     // entries
    bool present = false;
    if (lua_istable(L, -1))
    {
        lua_pushvalue(L, key); // entries key
        lua_rawget(L, -2);     // entries entry
        present = !lua_isnil(L, -1);
        lua_pop(L, 1); // entries
    }
    lua_pop(L, 1); //
    return present;
}

// Whether the string key at `key` names a variable with a getter and no
// setter for the object at `object` (both absolute): the variables of a table
// (a module or a class table) are in the table and its metatables, those of
// an object in its metatable and that one's metatables, where tolua++ looks
// for them. Pushes and pops nothing.
bool IsReadOnlyVariable(lua_State* L, int object, int key)
{
    if (lua_istable(L, object))
        lua_pushvalue(L, object); // holder
    else if (!lua_getmetatable(L, object))
        return false;
    bool getter = false;
    for (int depth = 0; depth < READ_ONLY_CHAIN_DEPTH && lua_istable(L, -1); ++depth)
    {
        const int holder = lua_gettop(L);
        if (HasEntry(L, holder, ".set", key))
        {
            lua_pop(L, 1); //
            return false;
        }
        getter = getter || HasEntry(L, holder, ".get", key);
        if (!lua_getmetatable(L, holder)) // holder next
            break;
        lua_remove(L, holder); // next
    }
    lua_pop(L, 1); //
    return getter;
}

// The guarded newindex event (t, k, v): a read-only variable raises the
// error, anything else goes to the event it replaced (upvalue 1).
int GuardedNewIndex(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TSTRING && IsReadOnlyVariable(L, 1, 2))
    {
        // Level 1: the Lua code whose assignment raised the event.
        luaL_where(L, 1); // where
        lua_pushfstring(L, "attempt to set read-only variable '%s'",
                        lua_tostring(L, 2)); // where text
        lua_concat(L, 2);                    // message
        return lua_error(L);
    }
    lua_pushvalue(L, lua_upvalueindex(1)); // t k v event
    lua_insert(L, 1);                      // event t k v
    lua_call(L, lua_gettop(L) - 1, 0);     //
    return 0;
}

// Replaces the C function under "__newindex" of the table at `table`
// (absolute) by the guarded event, once. Pushes and pops nothing.
void GuardNewIndexOf(lua_State* L, int table)
{
    lua_pushstring(L, "__newindex"); // name
    lua_rawget(L, table);            // event
    if (!lua_iscfunction(L, -1) || lua_tocfunction(L, -1) == GuardedNewIndex)
    {
        lua_pop(L, 1); //
        return;
    }
    lua_pushcclosure(L, GuardedNewIndex, 1); // guarded
    lua_pushstring(L, "__newindex");         // guarded name
    lua_insert(L, -2);                       // name guarded
    lua_rawset(L, table);                    //
}

// Guards the metatable of every module with variables reachable from the
// table at `table` (absolute) through string keys, each table once and at most
// `depth` tables down: `seen` (absolute) is the set of the tables walked.
// Pushes and pops nothing.
void GuardModulesFrom(lua_State* L, int table, int seen, int depth)
{
    lua_pushvalue(L, table); // t
    lua_rawget(L, seen);     // walked
    const bool walked = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1); //
    if (walked || depth <= 0 || !lua_checkstack(L, 8))
        return;
    lua_pushvalue(L, table);   // t
    lua_pushboolean(L, 1);     // t true
    lua_rawset(L, seen);       //
    lua_pushstring(L, ".get"); // name
    lua_rawget(L, table);      // getters
    const bool hasVariables = lua_istable(L, -1);
    lua_pop(L, 1);                                  //
    if (hasVariables && lua_getmetatable(L, table)) // mt
    {
        GuardNewIndexOf(L, lua_gettop(L));
        lua_pop(L, 1); //
    }
    lua_pushnil(L);                 // key
    while (lua_next(L, table) != 0) // key value
    {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1))
            GuardModulesFrom(L, lua_gettop(L), seen, depth - 1);
        lua_pop(L, 1); // key
    }
}
} // namespace

int SToluaSetCollector(lua_State* L, const char* typeName, lua_CFunction collector)
{
    if (L == nullptr || typeName == nullptr || collector == nullptr)
    {
        return 0;
    }
    int plain = SetCollectorOf(L, typeName, collector);
    lua_pushfstring(L, "const %s", typeName); // constName
    int constant = SetCollectorOf(L, lua_tostring(L, -1), collector);
    lua_pop(L, 1); //
    return plain && constant ? 1 : 0;
}

int SToluaHasCollector(lua_State* L, const char* typeName)
{
    if (L == nullptr || typeName == nullptr || !lua_checkstack(L, 2))
    {
        return 0;
    }
    luaL_getmetatable(L, typeName); // mt
    int collects = 0;
    if (lua_istable(L, -1))
    {
        lua_pushstring(L, ".collector"); // mt key
        lua_rawget(L, -2);               // mt collector
        collects = lua_iscfunction(L, -1);
        lua_pop(L, 1); // mt
    }
    lua_pop(L, 1); //
    return collects;
}

void SToluaGuardMessage(char (&buffer)[SToluaGuardSize], const char* typeName, const char* function,
                        const char* message)
{
    std::snprintf(buffer, sizeof buffer,
                  "Exception of type '%s' was thrown by function '%s'\nMessage: %s",
                  typeName != nullptr ? typeName : "", function != nullptr ? function : "",
                  message != nullptr ? message : "");
}

void SToluaGuardUnknown(char (&buffer)[SToluaGuardSize], const char* function)
{
    std::snprintf(buffer, sizeof buffer, "Unknown exception thrown by function '%s'",
                  function != nullptr ? function : "");
}

int SToluaGuardRaise(lua_State* L, const char* buffer)
{
    // The text as it is: never a format, so a '%' in it stays a '%'.
    lua_pushstring(L, buffer);
    return lua_error(L);
}

void SToluaGuardReadOnly(lua_State* L)
{
    if (L == nullptr || !lua_checkstack(L, 8))
        return;
    // The classes: every metatable the registry holds under a type name.
    lua_pushnil(L);                             // key
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) // key value
    {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1))
            GuardNewIndexOf(L, lua_gettop(L));
        lua_pop(L, 1); // key
    }
    // The modules, the globals among them.
    lua_newtable(L); // seen
    const int seen = lua_gettop(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX); // seen globals
    GuardModulesFrom(L, lua_gettop(L), seen, MODULE_DEPTH);
    lua_pop(L, 2); //
}
