#include "engine/script/SToluaSupport.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>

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

// 1 when the value at `index` is a table that the registry maps to a type
// name: tolua++ records every class metatable it makes that way.
int IsBoundMetatable(lua_State* L, int index)
{
    if (!lua_istable(L, index))
    {
        return 0;
    }
    lua_pushvalue(L, index);          // mt
    lua_rawget(L, LUA_REGISTRYINDEX); // name
    int bound = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1); //
    return bound;
}

// The checked tolua.cast; upvalue 1 is the runtime's own cast. Argument 1 is
// the object, argument 2 the type name.
int CheckedCast(lua_State* L)
{
    lua_settop(L, 2);
    if (lua_type(L, 2) != LUA_TSTRING || !SToluaIsBoundType(L, lua_tostring(L, 2)))
    {
        lua_pushnil(L);
        return 1;
    }
    switch (lua_type(L, 1))
    {
    case LUA_TNIL:
    case LUA_TLIGHTUSERDATA:
        break;
    case LUA_TTABLE:
        // An instance held by a Lua-side object: checked as one, and handed
        // on itself so that the runtime does not look it up a second time.
        lua_getfield(L, 1, ".c_instance"); // obj name instance
        lua_replace(L, 1);                 // instance name
        if (lua_type(L, 1) != LUA_TUSERDATA)
        {
            lua_pushnil(L);
            return 1;
        }
        [[fallthrough]];
    case LUA_TUSERDATA:
        if (!lua_getmetatable(L, 1)) // obj name [mt]
        {
            lua_pushnil(L);
            return 1;
        }
        if (!IsBoundMetatable(L, -1))
        {
            lua_pushnil(L);
            return 1;
        }
        lua_pop(L, 1); // obj name
        break;
    default:
        lua_pushnil(L);
        return 1;
    }
    lua_pushvalue(L, lua_upvalueindex(1)); // obj name cast
    lua_insert(L, 1);                      // cast obj name
    lua_call(L, 2, 1);                     // result
    return 1;
}

// Pushes the runtime's cache of userdata by address for objects whose
// metatable is at `index`: the class's own, else the common one.
void PushUserdataCache(lua_State* L, int index)
{
    lua_pushstring(L, "tolua_ubox"); // key
    lua_rawget(L, index);            // ubox
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);                    //
        lua_pushstring(L, "tolua_ubox");  // key
        lua_rawget(L, LUA_REGISTRYINDEX); // ubox
    }
}

// Removes `table`[address] when the table exists; `table` is a stack index.
void RemoveAddress(lua_State* L, int table, void* address)
{
    if (!lua_istable(L, table))
    {
        return;
    }
    lua_pushlightuserdata(L, address); // address
    lua_pushnil(L);                    // address nil
    lua_rawset(L, table);              //
}

// The longest chain of metatables a lookup follows; class chains are a few
// deep, and a cycle must not hang the lookup.
constexpr int READ_ONLY_CHAIN_DEPTH = 64;
// How deep below the globals modules are looked for: packages nest them a few
// levels deep, and a script's own deep tables must not exhaust the C stack.
constexpr int MODULE_DEPTH = 16;

// The upvalues of the guarded newindex event: the event it replaced, the
// names tolua++ keeps setters and getters under (made once, not on every
// assignment), and whether the replaced event may be called as a plain C
// function (it has no upvalues of its own to find).
constexpr int GUARD_EVENT = 1;
constexpr int GUARD_SETTERS = 2;
constexpr int GUARD_GETTERS = 3;
constexpr int GUARD_DIRECT = 4;

// Whether `table[field][key]` is present, for the table at `table` (absolute),
// the name at `field` and the key at `key` (absolute). Pushes and pops
// nothing.
bool HasEntry(lua_State* L, int table, int field, int key)
{
    lua_pushvalue(L, field); // field
    lua_rawget(L, table);    // entries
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
// for them. Runs inside the guarded event, whose upvalues name the setters
// and getters. Pushes and pops nothing.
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
        if (HasEntry(L, holder, lua_upvalueindex(GUARD_SETTERS), key))
        {
            lua_pop(L, 1); //
            return false;
        }
        getter = getter || HasEntry(L, holder, lua_upvalueindex(GUARD_GETTERS), key);
        if (!lua_getmetatable(L, holder)) // holder next
            break;
        lua_remove(L, holder); // next
    }
    lua_pop(L, 1); //
    return getter;
}

// The guarded newindex event (t, k, v): a read-only variable raises the
// error, anything else goes to the event it replaced.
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
    // The replaced event takes the same arguments; without upvalues of its
    // own it runs in this call, which spares a second call through Lua.
    if (lua_toboolean(L, lua_upvalueindex(GUARD_DIRECT)))
        return lua_tocfunction(L, lua_upvalueindex(GUARD_EVENT))(L);
    lua_pushvalue(L, lua_upvalueindex(GUARD_EVENT)); // t k v event
    lua_insert(L, 1);                                // event t k v
    lua_call(L, lua_gettop(L) - 1, 0);               //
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
    // A C function's first upvalue has a name ("") when it has one.
    const bool direct = lua_getupvalue(L, -1, 1) == nullptr; // event [upvalue]
    if (!direct)
        lua_pop(L, 1);                                  // event
    lua_pushstring(L, ".set");                          // event setters
    lua_pushstring(L, ".get");                          // event setters getters
    lua_pushboolean(L, direct ? 1 : 0);                 // event setters getters direct
    lua_pushcclosure(L, GuardedNewIndex, GUARD_DIRECT); // guarded
    lua_pushstring(L, "__newindex");                    // guarded name
    lua_insert(L, -2);                                  // name guarded
    lua_rawset(L, table);                               //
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

int SToluaIsBoundType(lua_State* L, const char* typeName)
{
    if (L == nullptr || typeName == nullptr || !lua_checkstack(L, 2))
    {
        return 0;
    }
    lua_getfield(L, LUA_REGISTRYINDEX, typeName); // mt
    int bound = 0;
    if (lua_istable(L, -1))
    {
        lua_pushvalue(L, -1);             // mt mt
        lua_rawget(L, LUA_REGISTRYINDEX); // mt name
        size_t length = 0;
        const char* name = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
        bound = name != nullptr && length == std::strlen(typeName) &&
                std::memcmp(name, typeName, length) == 0;
        lua_pop(L, 1); // mt
    }
    lua_pop(L, 1); //
    return bound;
}

int SToluaCheckCasts(lua_State* L)
{
    if (L == nullptr || !lua_checkstack(L, 3))
    {
        return 0;
    }
    lua_getfield(L, LUA_GLOBALSINDEX, "tolua"); // tolua
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1); //
        return 0;
    }
    lua_pushstring(L, "cast"); // tolua key
    lua_rawget(L, -2);         // tolua cast
    if (lua_tocfunction(L, -1) == CheckedCast)
    {
        lua_pop(L, 2); //
        return 1;
    }
    if (!lua_isfunction(L, -1))
    {
        lua_pop(L, 2); //
        return 0;
    }
    lua_pushcclosure(L, CheckedCast, 1); // tolua checked
    lua_pushstring(L, "cast");           // tolua checked key
    lua_insert(L, -2);                   // tolua key checked
    lua_rawset(L, -3);                   // tolua
    lua_pop(L, 1);                       //
    return 1;
}

void SToluaForgetUserdata(lua_State* L, int index)
{
    if (L == nullptr || !lua_checkstack(L, 4))
    {
        return;
    }
    lua_pushvalue(L, index); // value
    if (lua_istable(L, -1))
    {
        lua_getfield(L, -1, ".c_instance"); // table instance
        lua_remove(L, -2);                  // instance
    }
    if (lua_type(L, -1) != LUA_TUSERDATA || !lua_getmetatable(L, -1)) // ud [mt]
    {
        lua_pop(L, 1); //
        return;
    }
    void** box = static_cast<void**>(lua_touserdata(L, -2));
    void* object = *box;
    if (object == nullptr)
    {
        lua_pop(L, 2); //
        return;
    }
    PushUserdataCache(L, lua_gettop(L)); // ud mt ubox
    if (lua_istable(L, -1))
    {
        lua_pushlightuserdata(L, object); // ud mt ubox address
        lua_rawget(L, -2);                // ud mt ubox cached
        const bool same = lua_rawequal(L, -1, -4) != 0;
        lua_pop(L, 1); // ud mt ubox
        if (same)
        {
            RemoveAddress(L, lua_gettop(L), object);
        }
    }
    lua_pushstring(L, "tolua_gc");    // ud mt ubox key
    lua_rawget(L, LUA_REGISTRYINDEX); // ud mt ubox gc
    RemoveAddress(L, lua_gettop(L), object);
    *box = nullptr;
    lua_pop(L, 4); //
}

int SToluaForgetObject(lua_State* L, const void* object, const char* typeName)
{
    if (L == nullptr || object == nullptr || !lua_checkstack(L, 3) ||
        !SToluaIsBoundType(L, typeName))
    {
        return 0;
    }
    luaL_getmetatable(L, typeName);      // mt
    PushUserdataCache(L, lua_gettop(L)); // mt ubox
    int forgot = 0;
    if (lua_istable(L, -1))
    {
        lua_pushlightuserdata(L, const_cast<void*>(object)); // mt ubox address
        lua_rawget(L, -2);                                   // mt ubox ud
        if (lua_type(L, -1) == LUA_TUSERDATA &&
            *static_cast<void**>(lua_touserdata(L, -1)) == object)
        {
            SToluaForgetUserdata(L, lua_gettop(L));
            forgot = 1;
        }
        lua_pop(L, 1); // mt ubox
    }
    lua_pop(L, 2); //
    return forgot;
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
