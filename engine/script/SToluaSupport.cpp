#include "engine/script/SToluaSupport.h"

#include "engine/script/SToluaCalls.h"

#include <lua.hpp>
#include <tolua++.h>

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

// The longest chain of metatables a lookup follows; class chains are a few
// deep, and a cycle must not hang the lookup.
constexpr int READ_ONLY_CHAIN_DEPTH = 64;
// How deep below the globals modules are looked for: packages nest them a few
// levels deep, and a script's own deep tables must not exhaust the C stack.
constexpr int MODULE_DEPTH = 16;

// The upvalues of the guarded newindex event: the event it replaced, the
// names tolua++ keeps setters and getters under (made once, not on every
// assignment), whether the replaced event may be called as a plain C
// function (it has no upvalues of its own to find), and whether it is
// tolua++'s event of classes, whose search for a setter the guard may make
// itself.
constexpr int GUARD_EVENT = 1;
constexpr int GUARD_SETTERS = 2;
constexpr int GUARD_GETTERS = 3;
constexpr int GUARD_DIRECT = 4;
constexpr int GUARD_CLASS = 5;
constexpr int GUARD_MODULE = 6;
constexpr int GUARD_UPVALUES = 6;

// The name of the runtime's common class, whose metatable holds tolua++'s events of classes.
const char* const COMMON_CLASS_EVENTS = "tolua_commonclass";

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

// Raises the error of an assignment (t, k, v) to a read-only variable.
int RaiseReadOnly(lua_State* L)
{
    const char* name = lua_tostring(L, 2);
    // Level 1: the Lua code whose assignment raised the event.
    luaL_where(L, 1);                                                   // where
    lua_pushfstring(L, "attempt to set read-only variable '%s'", name); // where text
    lua_concat(L, 2);                                                   // message
    return lua_error(L);
}

// How many classes the search for a setter walks before it makes room on the stack: a C
// function starts with LUA_MINSTACK free slots, a class takes three at most and the setter's
// call two more.
constexpr int ASSIGN_LEVELS_PER_ROOM = 4;

// What tolua++'s event of classes makes of an assignment (obj, key, v, ...) to an object, for a
// string key no number conversion accepts: the first metatable up from the object's own with a
// setter entry for the key decides. SETTER_RAN when that entry was a C function, which ran with
// the object and the value as tolua++ calls it; PASS_ON when it was something else, which
// tolua++'s event passes over (such a variable is not read-only); NO_SETTER when no class has
// an entry, so that the variable is read-only when a getter of that name is on the way; GUARD_ON
// for a chain longer than the guard follows. Each class leaves what it looked at on the stack.
enum class SObjectAssignment
{
    SETTER_RAN,
    PASS_ON,
    NO_SETTER,
    GUARD_ON,
};

SObjectAssignment AssignObjectVariable(lua_State* L)
{
    if (!lua_getmetatable(L, 1)) // obj key v ... [mt]
        return SObjectAssignment::NO_SETTER;
    for (int depth = 0; depth < READ_ONLY_CHAIN_DEPTH; ++depth)
    {
        lua_pushvalue(L, lua_upvalueindex(GUARD_SETTERS)); // ... mt ".set"
        lua_rawget(L, -2);                                 // ... mt setters
        int below = -2;
        if (lua_type(L, -1) == LUA_TTABLE)
        {
            lua_pushvalue(L, 2); // ... mt setters key
            lua_rawget(L, -2);   // ... mt setters setter
            const int kind = lua_type(L, -1);
            if (kind == LUA_TFUNCTION && lua_iscfunction(L, -1))
            {
                lua_pushvalue(L, 1); // ... setter obj
                lua_pushvalue(L, 3); // ... setter obj v
                lua_call(L, 2, 0);   // ... mt setters
                return SObjectAssignment::SETTER_RAN;
            }
            if (kind != LUA_TNIL)
                return SObjectAssignment::PASS_ON;
            below = -3;
        }
        if (!lua_getmetatable(L, below)) // ... mt setters [nil] [base]
            return SObjectAssignment::NO_SETTER;
        if (depth % ASSIGN_LEVELS_PER_ROOM == ASSIGN_LEVELS_PER_ROOM - 1 &&
            !lua_checkstack(L, LUA_MINSTACK))
            return SObjectAssignment::GUARD_ON;
    }
    return SObjectAssignment::GUARD_ON;
}

// Whether the value at `index` is a userdata whose metatable tolua++ registered (the registry
// maps it to a name): a bound object, live or dead.
bool IsBoundObject(lua_State* L, int index)
{
    if (!lua_getmetatable(L, index)) // [mt]
        return false;
    lua_rawget(L, LUA_REGISTRYINDEX); // name|nil
    const bool named = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1); //
    return named;
}

// The guarded newindex event (t, k, v): a read-only variable raises the
// error, anything else goes to the event it replaced. tolua++'s events take
// three values: a script calling one with fewer had them read the stack below,
// one calling the module event with a non-table had it index that as a table,
// and one calling the class event with another library's userdata (a file) had
// the value stored in that userdata's environment, which the library reads.
int GuardedNewIndex(lua_State* L)
{
    lua_settop(L, 3); // t k v
    if (lua_toboolean(L, lua_upvalueindex(GUARD_MODULE)))
        luaL_checktype(L, 1, LUA_TTABLE);
    // Where the replaced event is tolua++'s event of classes, an assignment to an object is
    // answered in one walk for the setter: a variable is read-only only when no class on the way
    // has a setter entry for it, so the walk for its getter is needed only then.
    const bool ofObject = lua_toboolean(L, lua_upvalueindex(GUARD_CLASS)) &&
                          lua_type(L, 1) == LUA_TUSERDATA && lua_type(L, 2) == LUA_TSTRING &&
                          !SToluaIsNumberKey(L, 2);
    if (ofObject)
    {
        const SObjectAssignment assignment = AssignObjectVariable(L);
        if (assignment == SObjectAssignment::SETTER_RAN)
            return 0;
        lua_settop(L, 3); // t k v
        if (assignment == SObjectAssignment::NO_SETTER && IsReadOnlyVariable(L, 1, 2))
            return RaiseReadOnly(L);
        // The event keeps the value in the object's environment.
        if (!IsBoundObject(L, 1))
            return luaL_argerror(L, 1, "bound object expected");
        if (assignment != SObjectAssignment::GUARD_ON)
            return lua_tocfunction(L, lua_upvalueindex(GUARD_EVENT))(L);
    }
    else if (lua_toboolean(L, lua_upvalueindex(GUARD_CLASS)) && lua_type(L, 1) == LUA_TUSERDATA &&
             !IsBoundObject(L, 1))
        return luaL_argerror(L, 1, "bound object expected");
    if (lua_type(L, 2) == LUA_TSTRING && IsReadOnlyVariable(L, 1, 2))
        return RaiseReadOnly(L);
    // The replaced event takes the same arguments; without upvalues of its
    // own it runs in this call, which spares a second call through Lua.
    if (lua_toboolean(L, lua_upvalueindex(GUARD_DIRECT)))
        return lua_tocfunction(L, lua_upvalueindex(GUARD_EVENT))(L);
    lua_pushvalue(L, lua_upvalueindex(GUARD_EVENT)); // t k v event
    lua_insert(L, 1);                                // event t k v
    lua_call(L, 3, 0);                               //
    return 0;
}

// tolua++'s newindex event of classes, as the runtime gave it to its common class (found under
// the guard once guarded); null when the runtime is not open.
lua_CFunction ClassNewIndexEvent(lua_State* L)
{
    luaL_getmetatable(L, COMMON_CLASS_EVENTS); // mt|nil
    lua_CFunction event = nullptr;
    if (lua_istable(L, -1))
    {
        lua_pushstring(L, "__newindex"); // mt key
        lua_rawget(L, -2);               // mt event
        event = lua_tocfunction(L, -1);
        if (event == GuardedNewIndex && lua_getupvalue(L, -1, GUARD_EVENT) != nullptr)
        {
            // mt guarded replaced
            event = lua_tocfunction(L, -1);
            lua_pop(L, 1); // mt guarded
        }
        lua_pop(L, 1); // mt
    }
    lua_pop(L, 1); //
    return event;
}

// Replaces the C function under "__newindex" of the table at `table`
// (absolute) by the guarded event, once. `classEvent` is tolua++'s event of
// classes (ClassNewIndexEvent), `moduleEvent` its event of modules. Pushes and
// pops nothing.
void GuardNewIndexOf(lua_State* L, int table, lua_CFunction classEvent, lua_CFunction moduleEvent)
{
    lua_pushstring(L, "__newindex"); // name
    lua_rawget(L, table);            // event
    if (!lua_iscfunction(L, -1) || lua_tocfunction(L, -1) == GuardedNewIndex)
    {
        lua_pop(L, 1); //
        return;
    }
    const bool ofClasses = classEvent != nullptr && lua_tocfunction(L, -1) == classEvent;
    const bool ofModules = moduleEvent != nullptr && lua_tocfunction(L, -1) == moduleEvent;
    // A C function's first upvalue has a name ("") when it has one.
    const bool direct = lua_getupvalue(L, -1, 1) == nullptr; // event [upvalue]
    if (!direct)
        lua_pop(L, 1);                                    // event
    lua_pushstring(L, ".set");                            // event setters
    lua_pushstring(L, ".get");                            // event setters getters
    lua_pushboolean(L, direct ? 1 : 0);                   // event setters getters direct
    lua_pushboolean(L, direct && ofClasses ? 1 : 0);      // event setters getters direct class
    lua_pushboolean(L, ofModules ? 1 : 0);                // ... class module
    lua_pushcclosure(L, GuardedNewIndex, GUARD_UPVALUES); // guarded
    lua_pushstring(L, "__newindex");                      // guarded name
    lua_insert(L, -2);                                    // name guarded
    lua_rawset(L, table);                                 //
}

// Guards the metatable of every module with variables reachable from the
// table at `table` (absolute) through string keys, each table once and at most
// `depth` tables down: `seen` (absolute) is the set of the tables walked.
// Pushes and pops nothing.
void GuardModulesFrom(lua_State* L, int table, int seen, int depth, lua_CFunction classEvent,
                      lua_CFunction moduleEvent)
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
        GuardNewIndexOf(L, lua_gettop(L), classEvent, moduleEvent);
        lua_pop(L, 1); //
    }
    lua_pushnil(L);                 // key
    while (lua_next(L, table) != 0) // key value
    {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1))
            GuardModulesFrom(L, lua_gettop(L), seen, depth - 1, classEvent, moduleEvent);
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

void SToluaGuardOutOfMemory(char (&buffer)[SToluaGuardSize])
{
    std::snprintf(buffer, sizeof buffer, "%s", "not enough memory");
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

void SToluaGuardReadOnly(lua_State* L)
{
    if (L == nullptr || !lua_checkstack(L, 8))
        return;
    const lua_CFunction classEvent = ClassNewIndexEvent(L);
    const lua_CFunction moduleEvent = SToluaModuleEvent(L, "__newindex");
    // The classes: every metatable the registry holds under a type name.
    lua_pushnil(L);                             // key
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) // key value
    {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1))
            GuardNewIndexOf(L, lua_gettop(L), classEvent, moduleEvent);
        lua_pop(L, 1); // key
    }
    // The modules, the globals among them.
    lua_newtable(L); // seen
    const int seen = lua_gettop(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX); // seen globals
    GuardModulesFrom(L, lua_gettop(L), seen, MODULE_DEPTH, classEvent, moduleEvent);
    lua_pop(L, 2); //
}

lua_CFunction SToluaModuleEvent(lua_State* L, const char* event)
{
    if (L == nullptr || event == nullptr || !lua_checkstack(L, 4))
        return nullptr;
    lua_pushstring(L, "tolua_gc");    // key
    lua_rawget(L, LUA_REGISTRYINDEX); // owned|nil
    const bool open = lua_istable(L, -1);
    lua_pop(L, 1); //
    if (!open)
        return nullptr;
    // A module with variables made in a table of its own: the runtime gives its metatable the
    // events of every module.
    lua_newtable(L);             // scratch
    tolua_module(L, "probe", 1); // scratch
    lua_pushstring(L, "probe");  // scratch key
    lua_rawget(L, -2);           // scratch module
    lua_CFunction found = nullptr;
    if (lua_getmetatable(L, -1)) // scratch module mt
    {
        lua_pushstring(L, event); // scratch module mt key
        lua_rawget(L, -2);        // scratch module mt f
        found = lua_tocfunction(L, -1);
        lua_pop(L, 2); // scratch module
    }
    lua_pop(L, 2); //
    return found;
}
