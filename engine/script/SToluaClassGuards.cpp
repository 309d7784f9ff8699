#include "engine/script/SToluaClassGuards.h"

#include "engine/script/SToluaHandles.h"
#include "engine/script/SToluaObjectCache.h"
#include "engine/script/SToluaSupport.h"

#include <lua.hpp>
#include <tolua++.h>

#include <cstdio>

namespace
{
// Registry keys (their addresses): the guarded collection event, and the userdata whose
// object that event hands to a collector now.
const char GC_EVENT_KEY = 0;
const char COLLECTING_KEY = 0;

// Where the runtime keeps its collection event, its table of the objects Lua owns and its
// table of bases.
const char* const RUNTIME_GC_EVENT = "tolua_gc_event";
const char* const RUNTIME_OWNED = "tolua_gc";
const char* const RUNTIME_SUPER = "tolua_super";

// The upvalues of the guarded collection event.
constexpr int GC_OWNED = 1;
constexpr int GC_SUPER = 2;

// How deep below the globals modules are looked for (as the read-only guard looks).
constexpr int MODULE_DEPTH = 16;
// Room for "const " and a type name.
constexpr size_t CONST_NAME_SIZE = 256;

// Whether the table at `index` is a metatable tolua++ registered (the registry maps it to a
// name), as the metatable of every bound object is.
bool IsClassMetatable(lua_State* L, int index)
{
    lua_pushvalue(L, index);          // mt
    lua_rawget(L, LUA_REGISTRYINDEX); // name|nil
    const bool named = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1); //
    return named;
}

// Sets registry[COLLECTING_KEY] to the value at `index` (absolute), or to nil for 0.
void SetCollecting(lua_State* L, int index)
{
    lua_pushlightuserdata(L, const_cast<char*>(&COLLECTING_KEY)); // key
    if (index != 0)
        lua_pushvalue(L, index); // key value
    else
        lua_pushnil(L);               // key nil
    lua_rawset(L, LUA_REGISTRYINDEX); //
}

// Whether Lua owns the object of the metatable at `mt` (absolute) as that class or one of its
// bases, whose metatable is at `owner` (absolute): only then may its collector free it.
bool IsOwnedAs(lua_State* L, int mt, int owner)
{
    if (lua_rawequal(L, mt, owner))
        return true;
    lua_pushvalue(L, mt);                      // mt
    lua_rawget(L, lua_upvalueindex(GC_SUPER)); // bases|nil
    bool derived = false;
    if (lua_istable(L, -1))
    {
        lua_pushvalue(L, owner);          // bases owner
        lua_rawget(L, LUA_REGISTRYINDEX); // bases name|nil
        if (lua_type(L, -1) == LUA_TSTRING)
        {
            lua_rawget(L, -2); // bases flag
            derived = lua_toboolean(L, -1) != 0;
        }
        lua_pop(L, 1); // bases
    }
    lua_pop(L, 1); //
    return derived;
}

// The collection event of the classes (ud): what tolua++'s event does for an object Lua owns,
// for nothing else. A class without a collector of its own keeps its object: tolua++ would
// free() what a binding made with new.
int CollectEvent(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TUSERDATA || !lua_getmetatable(L, 1)) // [mt]
        return 0;
    const int mt = lua_gettop(L);
    void** box = static_cast<void**>(lua_touserdata(L, 1));
    void* object = *box;
    if (object == nullptr || !IsClassMetatable(L, mt))
        return 0;
    lua_pushlightuserdata(L, object);          // mt address
    lua_rawget(L, lua_upvalueindex(GC_OWNED)); // mt owner|nil
    if (!lua_istable(L, -1) || !IsOwnedAs(L, mt, lua_gettop(L)))
        return 0;
    lua_pushlightuserdata(L, object);          // mt owner address
    lua_pushnil(L);                            // mt owner address nil
    lua_rawset(L, lua_upvalueindex(GC_OWNED)); // mt owner
    lua_pushstring(L, ".collector");           // mt owner key
    lua_rawget(L, mt);                         // mt owner collector
    if (!lua_isfunction(L, -1))
        return 0;
    SetCollecting(L, 1);
    lua_pushvalue(L, 1); // mt owner collector ud
    lua_call(L, 1, 0);   // mt owner
    SetCollecting(L, 0);
    // A finaliser of the script may have kept the userdata: it reaches nothing now.
    *box = nullptr;
    return 0;
}

// Pushes the guarded collection event, made on first use with the runtime's tables.
void PushCollectEvent(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&GC_EVENT_KEY)); // key
    lua_rawget(L, LUA_REGISTRYINDEX);                           // event|nil
    if (lua_isfunction(L, -1))
        return;
    lua_pop(L, 1);                                              //
    lua_pushstring(L, RUNTIME_OWNED);                           // key
    lua_rawget(L, LUA_REGISTRYINDEX);                           // owned
    lua_pushstring(L, RUNTIME_SUPER);                           // owned key
    lua_rawget(L, LUA_REGISTRYINDEX);                           // owned super
    lua_pushcclosure(L, CollectEvent, 2);                       // event
    lua_pushlightuserdata(L, const_cast<char*>(&GC_EVENT_KEY)); // event key
    lua_pushvalue(L, -2);                                       // event key event
    lua_rawset(L, LUA_REGISTRYINDEX);                           // event
}

// The index event of a module (t, k), as tolua++'s own (upvalue 1) with its two arguments, on
// a table only.
int ModuleIndex(lua_State* L)
{
    lua_settop(L, 2);
    luaL_checktype(L, 1, LUA_TTABLE);
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// Guards the class metatable at `mt` (absolute): the collection event, and a protected
// metatable that getmetatable still answers. `runtimeGc` and `guardedGc` are absolute.
void GuardClass(lua_State* L, int mt, int runtimeGc, int guardedGc)
{
    lua_pushstring(L, "__gc"); // key
    lua_rawget(L, mt);         // event|nil
    const bool runtime = lua_rawequal(L, -1, runtimeGc) != 0;
    lua_pop(L, 1); //
    if (runtime)
    {
        lua_pushstring(L, "__gc");   // key
        lua_pushvalue(L, guardedGc); // key event
        lua_rawset(L, mt);           //
    }
    lua_pushstring(L, "__metatable"); // key
    lua_rawget(L, mt);                // protection|nil
    const bool protectedAlready = !lua_isnil(L, -1);
    lua_pop(L, 1); //
    if (!protectedAlready)
    {
        lua_pushstring(L, "__metatable"); // key
        lua_pushvalue(L, mt);             // key mt
        lua_rawset(L, mt);                //
    }
}

// Guards every class metatable of the registry.
void GuardClasses(lua_State* L)
{
    lua_pushstring(L, RUNTIME_GC_EVENT); // key
    lua_rawget(L, LUA_REGISTRYINDEX);    // runtimeGc|nil
    PushCollectEvent(L);                 // runtimeGc guardedGc
    const int runtimeGc = lua_gettop(L) - 1;
    const int guardedGc = lua_gettop(L);
    lua_pushnil(L);                             // runtimeGc guardedGc key
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) // runtimeGc guardedGc key value
    {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1) &&
            IsClassMetatable(L, lua_gettop(L)))
            GuardClass(L, lua_gettop(L), runtimeGc, guardedGc);
        lua_pop(L, 1); // runtimeGc guardedGc key
    }
    lua_pop(L, 2); //
}

// Guards the index event of the metatable of every module reachable from the table at `table`
// (absolute) through string keys, each table once and at most `depth` tables down: `seen`
// (absolute) is the set of the tables walked; `event` is tolua++'s index event of modules.
void GuardModulesFrom(lua_State* L, int table, int seen, int depth, lua_CFunction event)
{
    lua_pushvalue(L, table); // t
    lua_rawget(L, seen);     // walked
    const bool walked = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1); //
    if (walked || depth <= 0 || !lua_checkstack(L, 8))
        return;
    lua_pushvalue(L, table);        // t
    lua_pushboolean(L, 1);          // t true
    lua_rawset(L, seen);            //
    if (lua_getmetatable(L, table)) // mt
    {
        lua_pushstring(L, "__index"); // mt key
        lua_rawget(L, -2);            // mt index
        const bool theirs = lua_tocfunction(L, -1) == event;
        lua_pop(L, 1); // mt
        if (theirs)
        {
            lua_pushstring(L, "__index");        // mt key
            lua_pushcfunction(L, event);         // mt key event
            lua_pushcclosure(L, ModuleIndex, 1); // mt key guarded
            lua_rawset(L, -3);                   // mt
        }
        lua_pop(L, 1); //
    }
    lua_pushnil(L);                 // key
    while (lua_next(L, table) != 0) // key value
    {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1))
            GuardModulesFrom(L, lua_gettop(L), seen, depth - 1, event);
        lua_pop(L, 1); // key
    }
}

// Guards the modules reachable from the globals.
void GuardModules(lua_State* L)
{
    const lua_CFunction event = SToluaModuleEvent(L, "__index");
    if (event == nullptr)
        return;
    lua_newtable(L); // seen
    const int seen = lua_gettop(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX); // seen globals
    GuardModulesFrom(L, lua_gettop(L), seen, MODULE_DEPTH, event);
    lua_pop(L, 2); //
}
} // namespace

void SToluaInstallClassGuards(lua_State* L)
{
    if (L == nullptr || !lua_checkstack(L, 8))
        return;
    lua_pushstring(L, RUNTIME_OWNED); // key
    lua_rawget(L, LUA_REGISTRYINDEX); // owned|nil
    const bool open = lua_istable(L, -1);
    lua_pop(L, 1); //
    if (!open)
        return;
    SToluaMoveObjectCaches(L);
    GuardClasses(L);
    GuardModules(L);
    SToluaInstallChecks(L);
}

void* SToluaCollectSelf(lua_State* L, const char* typeName)
{
    char constName[CONST_NAME_SIZE];
    std::snprintf(constName, sizeof constName, "const %s", typeName);
    if (lua_type(L, 1) == LUA_TUSERDATA)
    {
        lua_pushlightuserdata(L, const_cast<char*>(&COLLECTING_KEY)); // key
        lua_rawget(L, LUA_REGISTRYINDEX);                             // collecting|nil
        const bool handed = lua_rawequal(L, -1, 1) != 0;
        lua_pop(L, 1); //
        tolua_Error err;
        // A collector of another class would free the object as what it is not.
        if (handed && tolua_isusertype(L, 1, constName, 0, &err))
        {
            SetCollecting(L, 0);
            void** box = static_cast<void**>(lua_touserdata(L, 1));
            void* object = *box;
            *box = nullptr;
            return object;
        }
    }
    luaL_error(L, "the collector of '%s' frees only the object Lua collects", typeName);
    return nullptr;
}
