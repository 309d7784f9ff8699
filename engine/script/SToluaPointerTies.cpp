#include "engine/script/SToluaPointerTies.h"

#include "engine/script/SToluaHandles.h"
#include "engine/script/SToluaObjectCache.h"
#include "engine/script/SToluaSupport.h"

#include <lua.hpp>

#include <cstring>

namespace
{
// Registry keys (their addresses) of the tables of pointer ties.
// Class metatable -> userdata holding the SToluaPointerTie of the members it declares.
const char OWN_TIES_KEY = 0;
// Class metatable -> array of those userdata for the class and its bases, or false.
const char CLASS_TIES_KEY = 0;
// Weak keys: a value's userdata -> { [member name] = { handle, address } }.
const char TIED_KEY = 0;

// Class chains are a few deep; a cycle of metatables must not loop.
constexpr int TIE_CHAIN_DEPTH = 64;

// Pushes registry[key], or nil.
void PushTiesOf(lua_State* L, const char* key)
{
    lua_pushlightuserdata(L, const_cast<char*>(key)); // key
    lua_rawget(L, LUA_REGISTRYINDEX);                 // table|nil
}

// Pushes registry[key], a table made on first use; `weakKeys` makes its keys weak.
void PushTiesMade(lua_State* L, const char* key, bool weakKeys)
{
    PushTiesOf(L, key); // table|nil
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

// Pushes the array of ties of the class of the metatable at `mt` (absolute) and its bases,
// gathered on first use, or false when none of them has any. `own` (absolute) is the table of
// the ties each class declares.
void PushClassTies(lua_State* L, int mt, int own)
{
    PushTiesMade(L, &CLASS_TIES_KEY, false); // all
    lua_pushvalue(L, mt);                    // all mt
    lua_rawget(L, -2);                       // all ties|false|nil
    if (!lua_isnil(L, -1))
    {
        lua_remove(L, -2); // ties|false
        return;
    }
    lua_pop(L, 1);        // all
    lua_newtable(L);      // all ties
    lua_pushvalue(L, mt); // all ties class
    int count = 0;
    for (int depth = 0; depth < TIE_CHAIN_DEPTH && lua_istable(L, -1); ++depth)
    {
        lua_pushvalue(L, -1); // all ties class class
        lua_rawget(L, own);   // all ties class tie|nil
        if (lua_type(L, -1) == LUA_TUSERDATA)
            lua_rawseti(L, -3, ++count); // all ties class
        else
            lua_pop(L, 1);            // all ties class
        if (!lua_getmetatable(L, -1)) // all ties class [base]
            break;
        lua_remove(L, -2); // all ties base
    }
    lua_pop(L, 1); // all ties
    if (count == 0)
    {
        lua_pop(L, 1);         // all
        lua_pushboolean(L, 0); // all false
    }
    lua_pushvalue(L, mt); // all ties mt
    lua_pushvalue(L, -2); // all ties mt ties
    lua_rawset(L, -4);    // all ties
    lua_remove(L, -2);    // ties
}

// Pushes the tie record of member `name` of the userdata at `index` (absolute), or nil;
// `make` makes the records first when there are none.
void PushRecords(lua_State* L, int index, bool make)
{
    if (make)
        PushTiesMade(L, &TIED_KEY, true); // tied
    else
        PushTiesOf(L, &TIED_KEY); // tied|nil
    if (!lua_istable(L, -1))
        return;
    lua_pushvalue(L, index); // tied ud
    lua_rawget(L, -2);       // tied records|nil
    if (make && !lua_istable(L, -1))
    {
        lua_pop(L, 1);           // tied
        lua_newtable(L);         // tied records
        lua_pushvalue(L, index); // tied records ud
        lua_pushvalue(L, -2);    // tied records ud records
        lua_rawset(L, -4);       // tied records
    }
    lua_remove(L, -2); // records|nil
}

// Ties member `name` of the userdata at `index` (absolute) to `value` of `type` and pushes
// the handle it holds now (nil for none).
void TieAndPush(lua_State* L, int index, const char* name, void* value, const char* type)
{
    PushRecords(L, index, value != nullptr); // records|nil
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);  //
        lua_pushnil(L); // nil
        return;
    }
    const int records = lua_gettop(L);
    if (value == nullptr)
    {
        lua_pushstring(L, name); // records name
        lua_pushnil(L);          // records name nil
        lua_rawset(L, records);  // records
        lua_pop(L, 1);           //
        lua_pushnil(L);          // nil
        return;
    }
    // The object's own members are tied when a getter first reads them: a tie pushing the
    // objects its objects name could walk a chain of any length.
    SToluaPushCachedUserType(L, value, type); // records handle|nil
    if (lua_type(L, -1) == LUA_TUSERDATA)
    {
        lua_pushstring(L, name);         // records handle name
        lua_createtable(L, 2, 0);        // records handle name record
        lua_pushvalue(L, -3);            // records handle name record handle
        lua_rawseti(L, -2, 1);           // records handle name record
        lua_pushlightuserdata(L, value); // records handle name record address
        lua_rawseti(L, -2, 2);           // records handle name record
        lua_rawset(L, records);          // records handle
    }
    lua_remove(L, records); // handle|nil
}
} // namespace

int SToluaSetPointerTies(lua_State* L, const char* typeName, SToluaPointerTie tie)
{
    if (L == nullptr || tie == nullptr || !lua_checkstack(L, 4) || !SToluaIsBoundType(L, typeName))
        return 0;
    PushTiesMade(L, &OWN_TIES_KEY, false);                         // own
    luaL_getmetatable(L, typeName);                                // own mt
    std::memcpy(lua_newuserdata(L, sizeof tie), &tie, sizeof tie); // own mt box
    lua_rawset(L, -3);                                             // own
    lua_pop(L, 1);                                                 //
    return 1;
}

void SToluaTiePointers(lua_State* L, int index)
{
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    // Most packages declare no pointer member: one lookup, and nothing more.
    PushTiesOf(L, &OWN_TIES_KEY); // own|nil
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1); //
        return;
    }
    const int own = lua_gettop(L);
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_checkstack(L, 8) ||
        !lua_getmetatable(L, index)) // own [mt]
    {
        lua_pop(L, 1); //
        return;
    }
    PushClassTies(L, lua_gettop(L), own); // own mt ties|false
    if (lua_istable(L, -1))
    {
        const int ties = lua_gettop(L);
        for (int i = 1;; ++i)
        {
            lua_rawgeti(L, ties, i); // own mt ties box|nil
            if (lua_type(L, -1) != LUA_TUSERDATA)
            {
                lua_pop(L, 1); // own mt ties
                break;
            }
            SToluaPointerTie tie = nullptr;
            std::memcpy(&tie, lua_touserdata(L, -1), sizeof tie);
            lua_pop(L, 1); // own mt ties
            // A tie may have killed the handle: its object is read from it each time.
            void* object = *static_cast<void**>(lua_touserdata(L, index));
            if (object != nullptr)
                tie(L, index, object);
        }
    }
    lua_pop(L, 3); //
}

void SToluaTiePointer(lua_State* L, int index, const char* name, void* value, const char* type)
{
    if (L == nullptr || !lua_checkstack(L, 8))
        return;
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    if (lua_type(L, index) != LUA_TUSERDATA)
        return;
    TieAndPush(L, index, name, value, type); // handle|nil
    lua_pop(L, 1);                           //
}

void SToluaPushPointer(lua_State* L, int index, const char* name, void* value, const char* type)
{
    if (value == nullptr || !lua_checkstack(L, 8))
    {
        lua_pushnil(L); // nil
        return;
    }
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    if (lua_type(L, index) != LUA_TUSERDATA)
    {
        SToluaPushUserType(L, value, type); // handle|nil
        return;
    }
    PushRecords(L, index, false); // records|nil
    if (lua_istable(L, -1))
    {
        lua_getfield(L, -1, name); // records record|nil
        if (lua_istable(L, -1))
        {
            lua_rawgeti(L, -1, 2); // records record address
            const bool same = lua_touserdata(L, -1) == value;
            lua_pop(L, 1);         // records record
            lua_rawgeti(L, -1, 1); // records record handle
            // A dead handle for the same address: the object it named was destroyed, unless
            // Lua holds a live handle of an object made at that address since, which the
            // member may name now (the engine stores its objects into its own records).
            const bool keep =
                same && (!SToluaIsDeadHandle(L, -1) || !SToluaHasHandle(L, value, type));
            if (keep)
            {
                lua_replace(L, -3); // handle record
                lua_pop(L, 1);      // handle
                return;
            }
            lua_pop(L, 1); // records record
        }
        lua_pop(L, 1); // records
    }
    lua_pop(L, 1);                           //
    TieAndPush(L, index, name, value, type); // handle|nil
}
