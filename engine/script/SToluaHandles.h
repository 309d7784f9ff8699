#pragma once

#include <cstddef>
#include <type_traits>

struct lua_State;

// The script handles of bound objects: what a script may do with the userdata
// tolua++ made for an engine or toolkit object, and what happens to it when the
// object goes. One set of rules for every package and every Lua state:
//   * an object the program destroys while a script holds it leaves a dead
//     handle: the userdata holds null (a bound method raises its null-self error,
//     a pointer argument arrives as null) and its metatable raises a Lua error
//     naming the object at any use, so nothing reaches the freed memory;
//   * a handle to a member inside another object (a vector of event arguments,
//     the corner of a Lua-owned rectangle) keeps its owner alive while Lua holds
//     it and dies with the owner's handle;
//   * tolua.cast gives nil unless the object is of the class asked for: its own
//     class, one of its registered bases, or a derived class that the class tests
//     of the package confirm; an address casts only to a declared type without
//     class whose value the package lets scripts make from memory
//     (SToluaSetAddressCast), and only when the value's bytes lie in memory a script
//     may use (SScriptBlocks): the value made holds a copy of those bytes, so no
//     binding reads or writes through an address a script chose, nor through memory
//     freed since;
//   * tolua.takeownership hands Lua only objects a script made through a
//     binding's `new`, and only of a class with a collector.
// A live handle costs nothing extra per call: the generated self checks already
// refuse the null a dead handle holds. Main (script) thread of the state only.

/// Tests whether `object`, an object of a class's registered base, is of that class.
using SToluaClassTest = int (*)(const void* object);

/// The class test of `T` over its registered base `Base`: 1 when the object (a `Base`) is a
/// `T`, by its dynamic class; 0 when it is not, or when `Base` has no dynamic class to ask.
template <typename Base, typename T> int SToluaIsA(const void* object)
{
    if constexpr (std::is_polymorphic_v<Base>)
        return object != nullptr &&
                       dynamic_cast<const T*>(static_cast<const Base*>(object)) != nullptr
                   ? 1
                   : 0;
    else
        return 0;
}

/// Registers `test` as the class test of the bound class `typeName` (its plain form; the
/// constant form shares it). Packages that register class tests call it after each class;
/// without one a cast never goes down to that class. 1 when the class is bound, else 0.
int SToluaSetClassTest(lua_State* L, const char* typeName, SToluaClassTest test);

/// Registers `test` as the cast test from the bound type `fromType` to the bound class `toType`
/// (plain forms), for a package whose values of one type are objects of classes it registers
/// apart (a declared type that stands for a base the package gives no class): `test` receives
/// an object of `fromType`. Without one a cast between the two gives nil. 1 when both are bound,
/// else 0.
int SToluaSetCastTest(lua_State* L, const char* fromType, const char* toType, SToluaClassTest test);

/// Lets tolua.cast make a value of the declared type without class `typeName` (plain form; the
/// constant form shares it) from an address: a plain value of `size` bytes that any bytes make
/// (a number, an enumeration, a record of numbers, a byte address every binding checks), never
/// an object. 1 when `typeName` is such a type, else 0.
int SToluaSetAddressCast(lua_State* L, const char* typeName, size_t size);

/// Marks the bound object at `index` as made by a script through a binding's `new`, so that
/// tolua.takeownership may hand it to Lua. Every generated `new` calls it
/// (cmake/ToluaPost.lua). Anything but a live bound userdata is ignored.
void SToluaMarkMade(lua_State* L, int index);

/// The value on top of the stack is a handle to a member inside the object at `ownerIndex`:
/// the member keeps its owner's handle alive while Lua holds it, and dies when the owner's
/// handle dies. Every generated getter of an object-typed variable calls it
/// (cmake/ToluaPost.lua). Nothing happens unless both are bound userdata of distinct
/// handles. Pushes and pops nothing.
void SToluaTieMember(lua_State* L, int ownerIndex);

/// Raises a Lua error when the handle at `index` is a member inside another object (a
/// `delete` of it would free memory that is not an object of its own); returns otherwise.
/// Every generated `delete` calls it first (cmake/ToluaPost.lua).
void SToluaCheckDelete(lua_State* L, int index);

/// Lua lets go of the object behind the bound userdata at `index` (or the instance a table
/// there holds) just before the object is destroyed: the handle dies (above) naming the
/// object by its bound type; the runtime forgets the userdata as the one of that address (a
/// new object there gets a fresh one) and forgets that Lua owned the object, so its collector
/// never runs for the freed memory. Any other value changes nothing. Every generated
/// `delete` calls it (cmake/ToluaPost.lua).
void SToluaForgetUserdata(lua_State* L, int index);

/// The same for `object` of the bound class `typeName` (any class of its tree: the runtime
/// keeps one userdata per address for a class and everything registered below it), found as
/// the runtime pushed it: for an object the program destroys while a script may still hold
/// it. `name` (may be null) tells the object apart in the error of a later use ("'d'" for a
/// window of that name). 1 when a handle of the object died, 0 when Lua held none (or
/// `typeName` is no bound class).
int SToluaForgetObject(lua_State* L, const void* object, const char* typeName,
                       const char* name = nullptr);

/// The same for every object of the tree of the bound class `typeName` that lies in the
/// `bytes` from `first`: for a table of records the program clears, refills or frees at once
/// (one walk of the handles of that tree, however many records). The number of handles that
/// died.
int SToluaForgetObjects(lua_State* L, const void* first, size_t bytes, const char* typeName);

/// The value on top of the stack is the table tolua++ made for an array variable of the object
/// at `ownerIndex` (it names the object's address as ".self"): the table keeps the owner's
/// handle, which it keeps alive, so that its elements are reached through the handle and not
/// through the bare address (SToluaArraySelf). Anything else is left as it is. The class index
/// event calls it for every table it hands out (SToluaCalls). Pushes and pops nothing.
void SToluaTieArray(lua_State* L, int ownerIndex);

/// The object whose array the value at argument 1 is: its owner's handle, a live object of the
/// bound class `typeName` (or one derived from it). Raises a Lua error naming the object when
/// the handle died (the object was destroyed), and one for a value that is no array of that
/// class. Every array accessor reads its object this way (cmake/ToluaPost.lua), never from the
/// address the table names, which a script may swap and which outlives the object.
void* SToluaArraySelf(lua_State* L, const char* typeName);

/// Makes the state at `L` one whose handles SToluaForgetOnThread lets die, run by the calling
/// thread. Every script environment watches its state while it is open.
void SToluaWatchState(lua_State* L);

/// The state at `L` is watched no more (before it closes, from any thread).
void SToluaUnwatchState(lua_State* L);

/// SToluaForgetObject in every state the calling thread watches: for objects that scripts make
/// and own through the bindings (script objects, their containers and binary properties),
/// destroyed by code that has no state at hand, in whichever state made them. The number of
/// handles that died.
int SToluaForgetOnThread(const void* object, const char* typeName);

/// 1 when the state at `L` is watched by a thread other than the calling one: its scripts run
/// there, and nothing of the state may run here. 0 when the calling thread watches it, or no
/// thread does.
int SToluaWatchedElsewhere(lua_State* L);

/// 1 when Lua holds a live handle of `object` in the tree of the bound class `typeName`.
int SToluaHasHandle(lua_State* L, const void* object, const char* typeName);

/// 1 when the value at `index` is the handle of an object that has been destroyed.
int SToluaIsDeadHandle(lua_State* L, int index);

/// Replaces tolua.cast and tolua.takeownership of the state by the checked forms above. The
/// runtime's own cast dereferenced the metatable of any type name it was handed and re-typed
/// any object; its takeownership let Lua's collector free objects the program owns, with
/// free() for a class without collector. tolua.getpeer, setpeer, inherit, releaseownership
/// and type check their arguments too: a bound object where they take one, a table or nil for
/// a peer, and no read below the arguments they were given. Installing again keeps the checked
/// forms already there. 1 when the state's functions are the checked ones afterwards, 0 when
/// the runtime is not open.
int SToluaInstallChecks(lua_State* L);
