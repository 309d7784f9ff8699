#include "engine/script/SToluaHandles.h"

#include "engine/script/SLuaGuard.h"
#include "engine/script/SScriptBlocks.h"
#include "engine/script/SToluaObjectCache.h"
#include "engine/script/SToluaSupport.h"

#include <lua.hpp>
#include <tolua++.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Registry keys (their addresses) of the handle tables of a state.
const char DEAD_METATABLE_KEY = 0;
// Weak keys: dead handle -> the text naming its object.
const char DEAD_NAMES_KEY = 0;
// Weak keys: a script-made handle -> true.
const char MADE_KEY = 0;
// Weak keys: member handle -> its owner's handle (keeps the owner alive).
const char OWNERS_KEY = 0;
// Weak keys: owner handle -> a weak-keyed set of its member handles.
const char MEMBERS_KEY = 0;
// Class name -> userdata holding its SToluaClassTest.
const char CLASS_TESTS_KEY = 0;
// "from>to" -> userdata holding the SToluaClassTest of that cast.
const char CAST_TESTS_KEY = 0;
// Plain type name -> the size of its value, for the declared types whose value a cast may
// make from an address.
const char ADDRESS_CASTS_KEY = 0;
// Weak keys: a value made from an address -> the userdata holding its bytes.
const char VALUE_COPIES_KEY = 0;

// What the registry maps the dead metatable to: tolua++ names a value by it in argument
// errors ("argument #2 is 'destroyed object'").
const char* const DEAD_TYPE_NAME = "destroyed object";
// Members of members of ... are a few deep; a cycle must not recurse without end.
constexpr int MEMBER_DEPTH = 16;
// Room for the text naming a dead object.
constexpr size_t NAME_SIZE = 256;

// Pushes registry[key], a table made on first use; `weakKeys` makes its keys weak.
void PushTable(lua_State* L, const char* key, bool weakKeys)
{
    lua_pushlightuserdata(L, const_cast<char*>(key)); // key
    lua_rawget(L, LUA_REGISTRYINDEX);                 // table|nil
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);   //
    lua_newtable(L); // table
    if (weakKeys)
    {
        lua_newtable(L);               // table mt
        lua_pushstring(L, "k");        // table mt "k"
        lua_setfield(L, -2, "__mode"); // table mt
        lua_setmetatable(L, -2);       // table
    }
    lua_pushlightuserdata(L, const_cast<char*>(key)); // table key
    lua_pushvalue(L, -2);                             // table key table
    lua_rawset(L, LUA_REGISTRYINDEX);                 // table
}

// Pushes registry[key] or nil, without making it.
void PushExisting(lua_State* L, const char* key)
{
    lua_pushlightuserdata(L, const_cast<char*>(key)); // key
    lua_rawget(L, LUA_REGISTRYINDEX);                 // table|nil
}

// The text naming the dead handle at `index` (absolute; its registered name, or a plain one).
const char* DeadNameAt(lua_State* L, int index)
{
    PushExisting(L, &DEAD_NAMES_KEY); // names|nil
    const char* name = nullptr;
    if (lua_istable(L, -1))
    {
        lua_pushvalue(L, index); // names ud
        lua_rawget(L, -2);       // names name
        name = lua_tostring(L, -1);
        lua_remove(L, -2); // name; stays on the stack while the caller uses it
    }
    return name != nullptr ? name : "object";
}

// The text naming the dead handle at argument 1.
const char* DeadName(lua_State* L)
{
    return DeadNameAt(L, 1);
}

// The key under which an array value keeps its owner's handle.
const char* const ARRAY_OWNER_KEY = ".owner";

// __index and __newindex of a dead handle (ud, key[, value]): the error names the object.
int DeadIndex(lua_State* L)
{
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?";
    const char* name = DeadName(L);
    // Level 1: the Lua code that used the handle.
    luaL_where(L, 1);
    lua_pushfstring(L, "attempt to use the destroyed %s (field '%s')", name, key);
    lua_concat(L, 2);
    return lua_error(L);
}

int DeadToString(lua_State* L)
{
    const char* name = DeadName(L);
    lua_pushfstring(L, "destroyed %s", name);
    return 1;
}

// Pushes the dead metatable, made on first use.
void PushDeadMetatable(lua_State* L)
{
    PushExisting(L, &DEAD_METATABLE_KEY); // mt|nil
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);                      //
    lua_newtable(L);                    // mt
    lua_pushcfunction(L, DeadIndex);    // mt f
    lua_setfield(L, -2, "__index");     // mt
    lua_pushcfunction(L, DeadIndex);    // mt f
    lua_setfield(L, -2, "__newindex");  // mt
    lua_pushcfunction(L, DeadToString); // mt f
    lua_setfield(L, -2, "__tostring");  // mt
    lua_pushstring(L, DEAD_TYPE_NAME);  // mt name
    lua_setfield(L, -2, "__metatable"); // mt: getmetatable answers the name
    lua_pushvalue(L, -1);               // mt mt
    lua_pushstring(L, DEAD_TYPE_NAME);  // mt mt name
    lua_rawset(L, LUA_REGISTRYINDEX);   // mt: registry[mt] = name, no name -> mt
    lua_pushlightuserdata(L, const_cast<char*>(&DEAD_METATABLE_KEY)); // mt key
    lua_pushvalue(L, -2);                                             // mt key mt
    lua_rawset(L, LUA_REGISTRYINDEX);                                 // mt
}

// Pushes the table of userdata by address for objects whose metatable is at `index`.
void PushUserdataCache(lua_State* L, int index)
{
    SToluaPushObjectCache(L, index); // ubox|nil
}

// Removes `table`[address] when the table exists; `table` is a stack index.
void RemoveAddress(lua_State* L, int table, void* address)
{
    if (!lua_istable(L, table))
        return;
    lua_pushlightuserdata(L, address); // address
    lua_pushnil(L);                    // address nil
    lua_rawset(L, table);              //
}

// The bound type name of the userdata at `index` (absolute), or null for anything else;
// valid while the metatable lives.
const char* BoundTypeOf(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) // [mt]
        return nullptr;
    lua_rawget(L, LUA_REGISTRYINDEX); // name|nil
    const char* name = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
    lua_pop(L, 1); //
    return name != nullptr && std::strcmp(name, DEAD_TYPE_NAME) != 0 ? name : nullptr;
}

// The live object of the bound userdata at `index`, or null.
void* LiveObject(lua_State* L, int index)
{
    if (BoundTypeOf(L, index) == nullptr)
        return nullptr;
    return *static_cast<void**>(lua_touserdata(L, index));
}

void KillHandle(lua_State* L, int index, const char* name, int depth);

// Kills the member handles of the owner handle at `index` (absolute).
void KillMembers(lua_State* L, int index, const char* ownerName, int depth)
{
    PushExisting(L, &MEMBERS_KEY); // members|nil
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1); //
        return;
    }
    lua_pushvalue(L, index); // members owner
    lua_rawget(L, -2);       // members set|nil
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 2); //
        return;
    }
    lua_pushvalue(L, index); // members set owner
    lua_pushnil(L);          // members set owner nil
    lua_rawset(L, -4);       // members set
    const int set = lua_gettop(L);
    char memberName[NAME_SIZE];
    lua_pushnil(L);               // members set key
    while (lua_next(L, set) != 0) // members set member true
    {
        lua_pop(L, 1); // members set member
        const char* type = BoundTypeOf(L, lua_gettop(L));
        std::snprintf(memberName, sizeof memberName, "%s inside the %s",
                      type != nullptr ? type : "member", ownerName);
        KillHandle(L, lua_gettop(L), memberName, depth + 1);
    }
    lua_pop(L, 2); //
}

// The handle at `index` (absolute), a bound userdata, dies: see the header.
void KillHandle(lua_State* L, int index, const char* name, int depth)
{
    if (depth > MEMBER_DEPTH || !lua_checkstack(L, 8) || !lua_getmetatable(L, index)) // [mt]
        return;
    const int mt = lua_gettop(L);
    void** box = static_cast<void**>(lua_touserdata(L, index));
    void* object = *box;
    // First, before anything that may allocate and so fail: whatever stops
    // the rest, the handle reaches no object any more.
    *box = nullptr;
    if (object != nullptr)
    {
        PushUserdataCache(L, mt);         // mt ubox
        lua_pushlightuserdata(L, object); // mt ubox address
        lua_rawget(L, -2);                // mt ubox cached
        const bool same = lua_rawequal(L, -1, index) != 0;
        lua_pop(L, 1); // mt ubox
        if (same)
            RemoveAddress(L, lua_gettop(L), object);
        lua_pop(L, 1);                    // mt
        lua_pushstring(L, "tolua_gc");    // mt key
        lua_rawget(L, LUA_REGISTRYINDEX); // mt gc
        RemoveAddress(L, lua_gettop(L), object);
        lua_pop(L, 1); // mt
    }
    lua_pop(L, 1);                       //
    PushTable(L, &DEAD_NAMES_KEY, true); // names
    lua_pushvalue(L, index);             // names ud
    lua_pushstring(L, name);             // names ud name
    lua_rawset(L, -3);                   // names
    lua_pop(L, 1);                       //
    PushDeadMetatable(L);                // deadmt
    lua_setmetatable(L, index);          //
    KillMembers(L, index, name, depth);
}

// The userdata at `index`, or the instance a table there holds, pushed; nothing pushed (0)
// for anything else.
int PushUserdataOf(lua_State* L, int index)
{
    if (lua_type(L, index) == LUA_TUSERDATA)
    {
        lua_pushvalue(L, index); // ud
        return 1;
    }
    if (!lua_istable(L, index))
        return 0;
    lua_getfield(L, index, ".c_instance"); // instance
    if (lua_type(L, -1) == LUA_TUSERDATA)
        return 1;
    lua_pop(L, 1); //
    return 0;
}

// Pushes the metatable registered for `name`, whose "const " is dropped first; 0 (nothing
// pushed) when there is none.
int PushPlainMetatable(lua_State* L, const char* name)
{
    if (std::strncmp(name, "const ", 6) == 0)
        name += 6;
    luaL_getmetatable(L, name); // mt|nil
    if (lua_istable(L, -1))
        return 1;
    lua_pop(L, 1); //
    return 0;
}

// Whether the class of the metatable at `derived` (absolute) registered the class named
// `base` (plain) among its bases.
bool HasSuper(lua_State* L, int derived, const char* base)
{
    lua_pushstring(L, "tolua_super"); // key
    lua_rawget(L, LUA_REGISTRYINDEX); // super
    bool found = false;
    if (lua_istable(L, -1))
    {
        lua_pushvalue(L, derived); // super mt
        lua_rawget(L, -2);         // super bases
        if (lua_istable(L, -1))
        {
            lua_getfield(L, -1, base); // super bases flag
            found = lua_toboolean(L, -1) != 0;
            lua_pop(L, 1); // super bases
        }
        lua_pop(L, 1); // super
    }
    lua_pop(L, 1); //
    return found;
}

// The class test registered for the class of the metatable at `index` (absolute), or null.
SToluaClassTest ClassTestOf(lua_State* L, int index)
{
    lua_pushvalue(L, index);          // mt
    lua_rawget(L, LUA_REGISTRYINDEX); // name
    const char* name = lua_tostring(L, -1);
    SToluaClassTest test = nullptr;
    if (name != nullptr)
    {
        PushExisting(L, &CLASS_TESTS_KEY); // name tests|nil
        if (lua_istable(L, -1))
        {
            lua_getfield(L, -1, name); // name tests box|nil
            if (lua_type(L, -1) == LUA_TUSERDATA)
                std::memcpy(&test, lua_touserdata(L, -1), sizeof test);
            lua_pop(L, 1); // name tests
        }
        lua_pop(L, 1); // name
    }
    lua_pop(L, 1); //
    return test;
}

// Whether `object`, of the class of the metatable at `own` (absolute), is of the class of the
// metatable at `target` (absolute), which derives from it: every class on the way down from
// `own` to `target` must have a class test, and each test is asked only once the object is
// known to be of the class above it.
bool IsOfDerivedClass(lua_State* L, int own, int target, const void* object)
{
    // The way up from the target: its metatable, its base's, ... until `own`.
    const int first = lua_gettop(L) + 1;
    lua_pushvalue(L, target); // t
    for (int depth = 0; depth < MEMBER_DEPTH; ++depth)
    {
        if (lua_rawequal(L, -1, own))
            break;
        if (!lua_getmetatable(L, -1) || !lua_checkstack(L, 2)) // ... [base]
        {
            lua_settop(L, first - 1);
            return false;
        }
    }
    if (!lua_rawequal(L, -1, own))
    {
        lua_settop(L, first - 1);
        return false;
    }
    // Down again, from the class just below `own` to the target.
    for (int index = lua_gettop(L) - 1; index >= first; --index)
    {
        const SToluaClassTest test = ClassTestOf(L, index);
        if (test == nullptr || test(object) == 0)
        {
            lua_settop(L, first - 1);
            return false;
        }
    }
    lua_settop(L, first - 1);
    return true;
}

// The cast test registered from `from` to `to` (plain names), or null.
SToluaClassTest CastTestOf(lua_State* L, const char* from, const char* to)
{
    PushExisting(L, &CAST_TESTS_KEY); // tests|nil
    SToluaClassTest test = nullptr;
    if (lua_istable(L, -1))
    {
        lua_pushfstring(L, "%s>%s", from, to); // tests key
        lua_rawget(L, -2);                     // tests box|nil
        if (lua_type(L, -1) == LUA_TUSERDATA)
            std::memcpy(&test, lua_touserdata(L, -1), sizeof test);
        lua_pop(L, 1); // tests
    }
    lua_pop(L, 1); //
    return test;
}

// Whether a cast of the bound userdata at `index` (absolute) to the type `target` may go
// ahead (see the header).
bool MayCastObject(lua_State* L, int index, const char* target)
{
    const char* own = BoundTypeOf(L, index);
    void* object = own != nullptr ? *static_cast<void**>(lua_touserdata(L, index)) : nullptr;
    if (object == nullptr)
        return false;
    const char* ownPlain = std::strncmp(own, "const ", 6) == 0 ? own + 6 : own;
    const char* targetPlain = std::strncmp(target, "const ", 6) == 0 ? target + 6 : target;
    if (std::strcmp(ownPlain, targetPlain) == 0)
        return true;
    const int top = lua_gettop(L);
    if (!lua_checkstack(L, MEMBER_DEPTH + 8) || !PushPlainMetatable(L, ownPlain)) // ownmt
        return false;
    const int ownMt = lua_gettop(L);
    bool allowed = HasSuper(L, ownMt, targetPlain);
    if (!allowed && PushPlainMetatable(L, targetPlain)) // ownmt targetmt
    {
        const int targetMt = lua_gettop(L);
        allowed = HasSuper(L, targetMt, ownPlain) && IsOfDerivedClass(L, ownMt, targetMt, object);
    }
    lua_settop(L, top);
    if (!allowed)
    {
        const SToluaClassTest test = CastTestOf(L, ownPlain, targetPlain);
        allowed = test != nullptr && test(object) != 0;
    }
    return allowed;
}

// Whether the type `target` is a declared type without class (no class table, no bases):
// only such a value may be made from a bare address.
bool IsDeclaredOnlyType(lua_State* L, const char* target)
{
    luaL_getmetatable(L, target); // mt
    bool declared = false;
    if (lua_istable(L, -1))
    {
        declared = !lua_getmetatable(L, -1); // mt [base]
        if (!declared)
            lua_pop(L, 1); // mt
    }
    lua_pop(L, 1); //
    return declared;
}

// The size of a value of the type `target` (plain or constant name) that a cast may make
// from an address, or 0 when none may be made.
size_t AddressCastSize(lua_State* L, const char* target)
{
    if (std::strncmp(target, "const ", 6) == 0)
        target += 6;
    PushExisting(L, &ADDRESS_CASTS_KEY); // sizes|nil
    lua_Number size = 0;
    if (lua_istable(L, -1))
    {
        lua_getfield(L, -1, target); // sizes size|nil
        size = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0;
        lua_pop(L, 1); // sizes
    }
    lua_pop(L, 1); //
    return size > 0 ? static_cast<size_t>(size) : 0;
}

// tolua.cast(address, target) for a light userdata: a value of `target` holding a copy of
// the value's bytes at the address, or nil. The runtime's own cast would make a value over
// the address itself, which every binding taking the value then reads (or writes) through:
// any address a script can name, and memory freed after the cast.
int CastAddress(lua_State* L, const char* target)
{
    const size_t size = AddressCastSize(L, target);
    const void* address = lua_touserdata(L, 1);
    if (size == 0 || !SScriptBlocks::Contains(address, size))
    {
        lua_pushnil(L); // nil
        return 1;
    }
    void* bytes = lua_newuserdata(L, size); // address name bytes
    std::memcpy(bytes, address, size);
    // The runtime keeps one value per address, so a cast of the value finds it again.
    SToluaPushUserType(L, bytes, target);  // address name bytes value
    PushTable(L, &VALUE_COPIES_KEY, true); // address name bytes value copies
    lua_pushvalue(L, -2);                  // address name bytes value copies value
    lua_pushvalue(L, -4);                  // address name bytes value copies value bytes
    lua_rawset(L, -3);                     // address name bytes value copies
    lua_pop(L, 1);                         // address name bytes value
    return 1;
}

// The checked tolua.cast (object, type name); upvalue 1 is the runtime's own cast, which it
// replaces.
int CheckedCast(lua_State* L)
{
    lua_settop(L, 2);
    const char* target = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
    if (target == nullptr || !SToluaIsBoundType(L, target) ||
        std::strcmp(target, DEAD_TYPE_NAME) == 0)
    {
        lua_pushnil(L);
        return 1;
    }
    bool allowed = false;
    switch (lua_type(L, 1))
    {
    case LUA_TLIGHTUSERDATA:
        if (!IsDeclaredOnlyType(L, target))
            break;
        return CastAddress(L, target);
    case LUA_TTABLE:
    case LUA_TUSERDATA:
        if (PushUserdataOf(L, 1)) // obj name ud
        {
            // Handed on itself, so that the runtime does not look up an instance again.
            lua_replace(L, 1); // ud name
            allowed = MayCastObject(L, 1, target);
        }
        break;
    default:
        break;
    }
    if (!allowed)
    {
        lua_pushnil(L);
        return 1;
    }
    // What the runtime's cast does, through the engine's userdata table.
    SToluaPushUserType(L, *static_cast<void**>(lua_touserdata(L, 1)), target); // ud name result
    return 1;
}

// Whether the live handle at `index` (absolute) is one Lua owns already.
bool IsLuaOwned(lua_State* L, void* object)
{
    lua_pushstring(L, "tolua_gc");    // key
    lua_rawget(L, LUA_REGISTRYINDEX); // gc
    bool owned = false;
    if (lua_istable(L, -1))
    {
        lua_pushlightuserdata(L, object); // gc address
        lua_rawget(L, -2);                // gc mt|nil
        owned = !lua_isnil(L, -1);
        lua_pop(L, 1); // gc
    }
    lua_pop(L, 1); //
    return owned;
}

// Whether the handle at `index` (absolute) was made by a script through `new`.
bool IsMade(lua_State* L, int index)
{
    PushExisting(L, &MADE_KEY); // made|nil
    bool made = false;
    if (lua_istable(L, -1))
    {
        lua_pushvalue(L, index); // made ud
        lua_rawget(L, -2);       // made flag
        made = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1); // made
    }
    lua_pop(L, 1); //
    return made;
}

// Whether the handle at `index` (absolute) is a member inside another object.
bool IsMember(lua_State* L, int index)
{
    PushExisting(L, &OWNERS_KEY); // owners|nil
    bool member = false;
    if (lua_istable(L, -1))
    {
        lua_pushvalue(L, index); // owners ud
        lua_rawget(L, -2);       // owners owner|nil
        member = !lua_isnil(L, -1);
        lua_pop(L, 1); // owners
    }
    lua_pop(L, 1); //
    return member;
}

// Whether the class of the bound userdata at `index` (absolute) has a collector.
bool HasCollector(lua_State* L, int index)
{
    if (!lua_getmetatable(L, index)) // [mt]
        return false;
    lua_pushstring(L, ".collector"); // mt key
    lua_rawget(L, -2);               // mt collector
    const bool collects = lua_iscfunction(L, -1) != 0;
    lua_pop(L, 2); //
    return collects;
}

// The checked tolua.takeownership (object); upvalue 1 is the runtime's own.
int CheckedTakeOwnership(lua_State* L)
{
    lua_settop(L, 1);
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1)) // obj [mt]
    {
        lua_pop(L, 1); // obj
        if (SToluaIsDeadHandle(L, 1))
            return luaL_error(L, "tolua.takeownership: the %s is gone", DeadName(L));
        const char* type = BoundTypeOf(L, 1);
        void* object = LiveObject(L, 1);
        // Its address may be its owner's, which Lua may own.
        if (type != nullptr && object != nullptr && IsMember(L, 1))
            return luaL_error(L, "tolua.takeownership: this %s is part of another object", type);
        if (type != nullptr && object != nullptr && !IsLuaOwned(L, object))
        {
            if (!IsMade(L, 1))
                return luaL_error(L,
                                  "tolua.takeownership: the program owns this %s; only what a "
                                  "script made with new can be handed to Lua",
                                  type);
            if (!HasCollector(L, 1))
                return luaL_error(L, "tolua.takeownership: a %s cannot be collected", type);
        }
    }
    lua_pushvalue(L, lua_upvalueindex(1)); // obj take
    lua_insert(L, 1);                      // take obj
    lua_call(L, 1, 1);                     // result
    return 1;
}

// Whether the value at `index` is a userdata whose metatable tolua++ registered: a bound
// object, live or dead.
bool IsBoundObject(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) // [mt]
        return false;
    lua_rawget(L, LUA_REGISTRYINDEX); // name|nil
    const bool named = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1); //
    return named;
}

// Calls the runtime's function (upvalue 1) with the `count` arguments from 1 and gives its
// results.
int CallRuntime(lua_State* L, int count)
{
    lua_settop(L, count);
    lua_pushvalue(L, lua_upvalueindex(1)); // args f
    lua_insert(L, 1);                      // f args
    lua_call(L, count, LUA_MULTRET);       // results
    return lua_gettop(L);
}

// The checked tolua.getpeer (object): the runtime's answer for a bound object, nil for anything
// else. The runtime's gave the environment of any userdata (another library's private table for
// a file) and read below its arguments when called without one.
int CheckedGetPeer(lua_State* L)
{
    if (!IsBoundObject(L, 1))
    {
        lua_pushnil(L);
        return 1;
    }
    return CallRuntime(L, 1);
}

// The checked tolua.setpeer (object, table|nil). The runtime's set the environment of any
// userdata (a file's, which the I/O library reads its close function from) to any value (a
// number, as a table), and took the last two of however many arguments.
int CheckedSetPeer(lua_State* L)
{
    lua_settop(L, 2);
    if (!IsBoundObject(L, 1))
        return luaL_argerror(L, 1, "bound object expected");
    if (!lua_istable(L, 2) && !lua_isnil(L, 2))
        return luaL_argerror(L, 2, "table or nil expected");
    return CallRuntime(L, 2);
}

// The checked tolua.inherit (table, object). The runtime's stored into whatever it found below
// its arguments, as a table.
int CheckedInherit(lua_State* L)
{
    lua_settop(L, 2);
    luaL_checktype(L, 1, LUA_TTABLE);
    if (!IsBoundObject(L, 2))
        return luaL_argerror(L, 2, "bound object expected");
    return CallRuntime(L, 2);
}

// The checked tolua.releaseownership (object): false for anything but a userdata, as the
// runtime answers for any other value; the runtime's read an object's address at the address a
// light userdata names.
int CheckedReleaseOwnership(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TUSERDATA)
    {
        lua_pushboolean(L, 0);
        return 1;
    }
    return CallRuntime(L, 1);
}

// The checked tolua.type (value): the runtime read below its arguments when called without one.
int CheckedType(lua_State* L)
{
    if (lua_gettop(L) == 0)
    {
        lua_pushstring(L, "[no object]");
        return 1;
    }
    return CallRuntime(L, lua_gettop(L));
}

// Replaces tolua[name] by `checked` with the runtime's function as its upvalue, once.
// 1 when the field is the checked function afterwards. Pushes and pops nothing; the table
// tolua is on top.
int InstallChecked(lua_State* L, const char* name, lua_CFunction checked)
{
    lua_pushstring(L, name); // tolua key
    lua_rawget(L, -2);       // tolua f
    if (lua_tocfunction(L, -1) == checked)
    {
        lua_pop(L, 1); // tolua
        return 1;
    }
    if (!lua_isfunction(L, -1))
    {
        lua_pop(L, 1); // tolua
        return 0;
    }
    lua_pushcclosure(L, checked, 1); // tolua checked
    lua_pushstring(L, name);         // tolua checked key
    lua_insert(L, -2);               // tolua key checked
    lua_rawset(L, -3);               // tolua
    return 1;
}
} // namespace

int SToluaSetClassTest(lua_State* L, const char* typeName, SToluaClassTest test)
{
    if (L == nullptr || test == nullptr || !lua_checkstack(L, 4) || !SToluaIsBoundType(L, typeName))
        return 0;
    PushTable(L, &CLASS_TESTS_KEY, false);                            // tests
    std::memcpy(lua_newuserdata(L, sizeof test), &test, sizeof test); // tests box
    lua_setfield(L, -2, typeName);                                    // tests
    lua_pop(L, 1);                                                    //
    return 1;
}

int SToluaSetCastTest(lua_State* L, const char* fromType, const char* toType, SToluaClassTest test)
{
    if (L == nullptr || test == nullptr || !lua_checkstack(L, 4) ||
        !SToluaIsBoundType(L, fromType) || !SToluaIsBoundType(L, toType))
        return 0;
    PushTable(L, &CAST_TESTS_KEY, false);                             // tests
    lua_pushfstring(L, "%s>%s", fromType, toType);                    // tests key
    std::memcpy(lua_newuserdata(L, sizeof test), &test, sizeof test); // tests key box
    lua_rawset(L, -3);                                                // tests
    lua_pop(L, 1);                                                    //
    return 1;
}

int SToluaSetAddressCast(lua_State* L, const char* typeName, size_t size)
{
    if (L == nullptr || typeName == nullptr || size == 0 || !lua_checkstack(L, 4) ||
        !SToluaIsBoundType(L, typeName) || !IsDeclaredOnlyType(L, typeName))
        return 0;
    PushTable(L, &ADDRESS_CASTS_KEY, false);          // sizes
    lua_pushnumber(L, static_cast<lua_Number>(size)); // sizes size
    lua_setfield(L, -2, typeName);                    // sizes
    lua_pop(L, 1);                                    //
    return 1;
}

void SToluaMarkMade(lua_State* L, int index)
{
    if (L == nullptr || !lua_checkstack(L, 4))
        return;
    index = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
    if (LiveObject(L, index) == nullptr)
        return;
    PushTable(L, &MADE_KEY, true); // made
    lua_pushvalue(L, index);       // made ud
    lua_pushboolean(L, 1);         // made ud true
    lua_rawset(L, -3);             // made
    lua_pop(L, 1);                 //
}

void SToluaTieMember(lua_State* L, int ownerIndex)
{
    if (L == nullptr || !lua_checkstack(L, 6))
        return;
    const int member = lua_gettop(L);
    const int owner =
        ownerIndex < 0 && ownerIndex > LUA_REGISTRYINDEX ? member + ownerIndex + 1 : ownerIndex;
    if (owner == member || LiveObject(L, member) == nullptr || LiveObject(L, owner) == nullptr ||
        lua_rawequal(L, member, owner))
        return;
    PushTable(L, &OWNERS_KEY, true);  // owners
    lua_pushvalue(L, member);         // owners member
    lua_pushvalue(L, owner);          // owners member owner
    lua_rawset(L, -3);                // owners
    lua_pop(L, 1);                    //
    PushTable(L, &MEMBERS_KEY, true); // members
    lua_pushvalue(L, owner);          // members owner
    lua_rawget(L, -2);                // members set|nil
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);                 // members
        lua_newtable(L);               // members set
        lua_newtable(L);               // members set mt
        lua_pushstring(L, "k");        // members set mt "k"
        lua_setfield(L, -2, "__mode"); // members set mt
        lua_setmetatable(L, -2);       // members set
        lua_pushvalue(L, owner);       // members set owner
        lua_pushvalue(L, -2);          // members set owner set
        lua_rawset(L, -4);             // members set
    }
    lua_pushvalue(L, member); // members set member
    lua_pushboolean(L, 1);    // members set member true
    lua_rawset(L, -3);        // members set
    lua_pop(L, 2);            //
}

void SToluaCheckDelete(lua_State* L, int index)
{
    if (L == nullptr || !lua_checkstack(L, 4))
        return;
    index = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
    if (!PushUserdataOf(L, index)) // [ud]
        return;
    const int ud = lua_gettop(L);
    const bool member = IsMember(L, ud);
    const char* type = BoundTypeOf(L, ud);
    lua_pop(L, 1); //
    if (member)
        luaL_error(L, "delete: this %s is part of another object",
                   type != nullptr ? type : "value");
}

void SToluaForgetUserdata(lua_State* L, int index)
{
    if (L == nullptr || !lua_checkstack(L, 2))
        return;
    index = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
    if (!PushUserdataOf(L, index)) // [ud]
        return;
    const int ud = lua_gettop(L);
    if (const char* type = LiveObject(L, ud) != nullptr ? BoundTypeOf(L, ud) : nullptr)
    {
        char name[NAME_SIZE];
        std::snprintf(name, sizeof name, "%s", type);
        KillHandle(L, ud, name, 0);
    }
    lua_pop(L, 1); //
}

namespace
{
struct ForgetWork
{
    const void* object;
    const char* typeName;
    const char* name;
    int forgot;
};

int Forget(lua_State* L, void* context)
{
    ForgetWork* work = static_cast<ForgetWork*>(context);
    if (!lua_checkstack(L, 4) || !SToluaIsBoundType(L, work->typeName))
        return 0;
    luaL_getmetatable(L, work->typeName); // mt
    PushUserdataCache(L, lua_gettop(L));  // mt ubox
    if (lua_istable(L, -1))
    {
        lua_pushlightuserdata(L, const_cast<void*>(work->object)); // mt ubox address
        lua_rawget(L, -2);                                         // mt ubox ud
        const int ud = lua_gettop(L);
        if (LiveObject(L, ud) == work->object)
        {
            char text[NAME_SIZE];
            const char* type = BoundTypeOf(L, ud);
            if (work->name != nullptr && work->name[0] != '\0')
                std::snprintf(text, sizeof text, "%s '%s'", type, work->name);
            else
                std::snprintf(text, sizeof text, "%s", type);
            // Counted before the kill, which may stop at an allocation once
            // the handle reaches nothing.
            work->forgot = 1;
            KillHandle(L, ud, text, 0);
        }
        lua_pop(L, 1); // mt ubox
    }
    lua_pop(L, 2); //
    return 0;
}
} // namespace

int SToluaForgetObject(lua_State* L, const void* object, const char* typeName, const char* name)
{
    if (L == nullptr || object == nullptr)
        return 0;
    // The object is being destroyed, whatever happens here: the work runs
    // protected and with the collector held back, so that no script's
    // finaliser can stop it before the handle lets go of the object.
    ForgetWork work{object, typeName, name, 0};
    const int top = lua_gettop(L);
    SLuaGuard::RunWithoutCollection(L, &Forget, &work);
    lua_settop(L, top); // a failure's message goes
    return work.forgot;
}

namespace
{
struct ForgetRangeWork
{
    const char* first;
    size_t bytes;
    const char* typeName;
    int forgot;
};

int ForgetRange(lua_State* L, void* context)
{
    ForgetRangeWork* work = static_cast<ForgetRangeWork*>(context);
    if (!lua_checkstack(L, 8) || !SToluaIsBoundType(L, work->typeName))
        return 0;
    luaL_getmetatable(L, work->typeName); // mt
    PushUserdataCache(L, lua_gettop(L));  // mt ubox
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 2); //
        return 0;
    }
    const int ubox = lua_gettop(L);
    // The handles are taken first and killed after the walk: a kill changes the cache.
    lua_newtable(L); // mt ubox doomed
    const int doomed = lua_gettop(L);
    int count = 0;
    lua_pushnil(L);                // mt ubox doomed key
    while (lua_next(L, ubox) != 0) // mt ubox doomed key ud
    {
        const char* object = static_cast<const char*>(LiveObject(L, lua_gettop(L)));
        if (object != nullptr && object >= work->first &&
            static_cast<size_t>(object - work->first) < work->bytes)
            lua_rawseti(L, doomed, ++count); // mt ubox doomed key
        else
            lua_pop(L, 1); // mt ubox doomed key
    }
    char text[NAME_SIZE];
    for (int i = 1; i <= count; ++i)
    {
        lua_rawgeti(L, doomed, i); // mt ubox doomed ud
        const int ud = lua_gettop(L);
        if (const char* type = LiveObject(L, ud) != nullptr ? BoundTypeOf(L, ud) : nullptr)
        {
            std::snprintf(text, sizeof text, "%s", type);
            ++work->forgot;
            KillHandle(L, ud, text, 0);
        }
        lua_pop(L, 1); // mt ubox doomed
    }
    lua_pop(L, 3); //
    return 0;
}
} // namespace

int SToluaForgetObjects(lua_State* L, const void* first, size_t bytes, const char* typeName)
{
    if (L == nullptr || first == nullptr || bytes == 0)
        return 0;
    // As SToluaForgetObject: the objects are going, whatever happens here.
    ForgetRangeWork work{static_cast<const char*>(first), bytes, typeName, 0};
    const int top = lua_gettop(L);
    SLuaGuard::RunWithoutCollection(L, &ForgetRange, &work);
    lua_settop(L, top); // a failure's message goes
    return work.forgot;
}

void SToluaTieArray(lua_State* L, int ownerIndex)
{
    if (L == nullptr || !lua_istable(L, -1) || lua_type(L, ownerIndex) != LUA_TUSERDATA ||
        !lua_checkstack(L, 3))
        return;
    ownerIndex = ownerIndex < 0 && ownerIndex > LUA_REGISTRYINDEX ? lua_gettop(L) + ownerIndex + 1
                                                                  : ownerIndex;
    const int array = lua_gettop(L);
    lua_pushstring(L, ".self"); // array key
    lua_rawget(L, array);       // array self
    void* const object = LiveObject(L, ownerIndex);
    const bool ours = object != nullptr && lua_type(L, -1) == LUA_TLIGHTUSERDATA &&
                      lua_touserdata(L, -1) == object;
    lua_pop(L, 1); // array
    if (!ours)
        return;
    lua_pushstring(L, ARRAY_OWNER_KEY); // array key
    lua_pushvalue(L, ownerIndex);       // array key owner
    lua_rawset(L, array);               // array
}

void* SToluaArraySelf(lua_State* L, const char* typeName)
{
    if (lua_istable(L, 1))
    {
        lua_pushstring(L, ARRAY_OWNER_KEY); // key
        lua_rawget(L, 1);                   // owner|nil
    }
    else
        lua_pushnil(L); // nil
    const int owner = lua_gettop(L);
    if (SToluaIsDeadHandle(L, owner))
        luaL_error(L, "attempt to use the destroyed %s (array element)", DeadNameAt(L, owner));
    tolua_Error error;
    void* self =
        lua_type(L, owner) == LUA_TUSERDATA && tolua_isusertype(L, owner, typeName, 0, &error)
            ? tolua_tousertype(L, owner, 0)
            : nullptr;
    if (self == nullptr)
        luaL_error(L, "invalid array of '%s'", typeName);
    lua_pop(L, 1); //
    return self;
}

namespace
{
// A state whose handles die through SToluaForgetOnThread, and the thread that runs its scripts.
struct SWatchedState
{
    lua_State* state;
    std::thread::id thread;
};

// Guards the watched states; held while a handle dies, so that no state closes meanwhile.
// Neither is ever destroyed: an object destroyed during the program's exit still finds them.
std::recursive_mutex& WatchedLock()
{
    static std::recursive_mutex* const lock = new std::recursive_mutex;
    return *lock;
}

std::vector<SWatchedState>& WatchedStates()
{
    static std::vector<SWatchedState>* const states = new std::vector<SWatchedState>;
    return *states;
}
} // namespace

void SToluaWatchState(lua_State* L)
{
    if (L == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> guard(WatchedLock());
    WatchedStates().push_back({L, std::this_thread::get_id()});
}

void SToluaUnwatchState(lua_State* L)
{
    std::lock_guard<std::recursive_mutex> guard(WatchedLock());
    std::vector<SWatchedState>& states = WatchedStates();
    states.erase(std::remove_if(states.begin(), states.end(),
                                [L](const SWatchedState& s) { return s.state == L; }),
                 states.end());
}

int SToluaForgetOnThread(const void* object, const char* typeName)
{
    if (object == nullptr)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(WatchedLock());
    const std::thread::id self = std::this_thread::get_id();
    int forgot = 0;
    for (const SWatchedState& watched : WatchedStates())
    {
        if (watched.thread == self)
            forgot += SToluaForgetObject(watched.state, object, typeName);
    }
    return forgot;
}

int SToluaWatchedElsewhere(lua_State* L)
{
    if (L == nullptr)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(WatchedLock());
    const std::thread::id self = std::this_thread::get_id();
    for (const SWatchedState& watched : WatchedStates())
    {
        if (watched.state == L)
            return watched.thread == self ? 0 : 1;
    }
    return 0;
}

int SToluaHasHandle(lua_State* L, const void* object, const char* typeName)
{
    if (L == nullptr || object == nullptr || !lua_checkstack(L, 4) ||
        !SToluaIsBoundType(L, typeName))
        return 0;
    luaL_getmetatable(L, typeName);      // mt
    PushUserdataCache(L, lua_gettop(L)); // mt ubox
    int held = 0;
    if (lua_istable(L, -1))
    {
        lua_pushlightuserdata(L, const_cast<void*>(object)); // mt ubox address
        lua_rawget(L, -2);                                   // mt ubox ud
        held = LiveObject(L, lua_gettop(L)) == object ? 1 : 0;
        lua_pop(L, 1); // mt ubox
    }
    lua_pop(L, 2); //
    return held;
}

int SToluaIsDeadHandle(lua_State* L, int index)
{
    if (L == nullptr || lua_type(L, index) != LUA_TUSERDATA || !lua_checkstack(L, 2) ||
        !lua_getmetatable(L, index)) // [mt]
        return 0;
    PushExisting(L, &DEAD_METATABLE_KEY); // mt deadmt|nil
    const int dead = lua_rawequal(L, -1, -2);
    lua_pop(L, 2); //
    return dead;
}

int SToluaInstallChecks(lua_State* L)
{
    if (L == nullptr || !lua_checkstack(L, 4))
        return 0;
    lua_getfield(L, LUA_GLOBALSINDEX, "tolua"); // tolua
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1); //
        return 0;
    }
    static const struct
    {
        const char* name;
        lua_CFunction checked;
    } checks[] = {
        {"cast", CheckedCast},       {"takeownership", CheckedTakeOwnership},
        {"getpeer", CheckedGetPeer}, {"setpeer", CheckedSetPeer},
        {"inherit", CheckedInherit}, {"releaseownership", CheckedReleaseOwnership},
        {"type", CheckedType},
    };
    int installed = 1;
    for (const auto& check : checks)
    {
        if (!InstallChecked(L, check.name, check.checked))
            installed = 0;
    }
    lua_pop(L, 1); //
    return installed;
}
