#pragma once

struct lua_State;

// The one userdata of each bound object. tolua++ keeps, per class tree, a table from an
// object's address to its userdata, and keeps that table in the class tables themselves,
// where every script reaches it (rawget(SomeClass, "tolua_ubox")): a script that stored
// another value there had the next push of that object answer it (another object's handle,
// re-typed to the class), and one that removed an entry hid a live handle from the handle
// rule, which then let it reach the freed object. Here the tables stay what tolua++ made
// (weak values, one per class tree, declared types without a class sharing the runtime's
// common one), but the engine keeps them in the registry, which no script reaches, and every
// push of a bound object goes through SToluaPushUserType: generated code
// (cmake/ToluaPost.lua), hand-written bindings and the handle rule alike. tolua++'s own
// tolua_pushusertype no longer finds a class's table once the package opened; it must not be
// called for a bound class. Main (script) thread of the state only.

/// Pushes the userdata of `value` as an object of the bound type `type`, as tolua++'s
/// tolua_pushusertype does: nil for a null `value`; the userdata Lua holds already for that
/// address in the class tree of `type`, given the more derived of its class and `type`;
/// otherwise a new userdata (no peer), which the cache then holds. Nil for a type the state
/// does not know (tolua++ pushed nothing). A new userdata, or one given a more derived class,
/// ties the pointer members of that class (SToluaSetPointerTies).
void SToluaPushUserType(lua_State* L, void* value, const char* type);

/// The same without tying the pointer members; 1 when the userdata pushed is new or was given
/// a more derived class (its members are not tied then), else 0.
int SToluaPushCachedUserType(lua_State* L, void* value, const char* type);

/// The same, and Lua owns the object (tolua_register_gc): its collector frees it.
void SToluaPushUserTypeOwned(lua_State* L, void* value, const char* type);

/// Pushes the table of userdata by address for objects whose metatable is at `index`; nil
/// when there is none. Pushes one value.
void SToluaPushObjectCache(lua_State* L, int index);

/// Moves the userdata tables out of the class tables into the registry: every class
/// registered since the last call. A class shares the table of its base when the base has one
/// of its own (as tolua++ gives it one when both are registered by the same package), else
/// keeps the one tolua++ made; a type without one uses the runtime's common table. Every
/// generated package calls it at the end of its open function. Pushes and pops nothing.
void SToluaMoveObjectCaches(lua_State* L);
