#pragma once

#include <tolua++.h>

// The per-call path of generated bindings. A bound call used to pay for work a
// hand-written Lua C function does not do: the object's type was checked by
// comparing type names as strings (and, for a const self or an object of a
// derived class, by building the type's name as a Lua string to look it up
// among the class's bases), and the method was found by tolua++'s index event,
// which asks whether the method's name is a number (a string-to-number
// conversion) and builds the name of the variable table as a Lua string at
// every class it passes. The checks and their answers stay the same; they are
// made from values found once:
//   * SToluaBindSelf gives a function just registered the metatable of the class
//     its first argument must be, and the class's table of metatables already
//     accepted; SToluaIsSelf then answers by comparing metatables, and asks
//     tolua++ (and notes the answer) only for a metatable it has not seen. The
//     function also keeps the last metatable tolua++ accepted for it, so that
//     calls on objects of one derived class compare two metatables and look
//     nothing up; objects of other classes it accepted cost one read of that
//     table, however they alternate;
//   * SToluaInstallFastIndex gives every bound class an index event that looks
//     a string key up along the object's metatables itself, and hands every
//     other case to tolua++'s event unchanged. The event of a class keeps where
//     it found each key (the metatable of the class or base that holds it, or
//     the variable table of its getter), so that a method of a window two
//     classes down costs what one of the window's own class costs: one read of
//     what was kept and one of the holder, whatever the depth. The holder is
//     read again at every lookup, so that a value changed or removed there is
//     seen at once, and a key never found walks the chain every time, as
//     tolua++ does; a key a class table gains that hides one found further up
//     is seen once the events forget what they kept (SToluaClassTablesChanged):
//     every package open makes them forget, and a binding that adds to a class
//     table later calls it. A script's assignment adds keys only to the table of
//     a class without a base, which hides nothing (tolua++'s event raises "C
//     stack overflow" for the table of a derived class); a key a script puts in
//     with rawset, hiding one of a base that was found before, is not seen until
//     they forget;
//   * SToluaIsNoObj makes tolua++'s check that no argument follows the last
//     one without a call out of line.
// Generated packages use both (cmake/ToluaPost.lua). Main (script) thread of
// the state only.

/// Upvalues of a function bound by SToluaBindSelf: the metatable of its class, the tables of
/// the other metatables whose objects pass the check of the class and of its const form, and
/// the last metatable tolua++ accepted for each of those forms (nil before the first).
constexpr int SToluaSelfClass = 1;
constexpr int SToluaSelfPlain = 2;
constexpr int SToluaSelfConst = 3;
constexpr int SToluaSelfLastPlain = 4;
constexpr int SToluaSelfLastConst = 5;

/// Gives the C function registered under `name` in the table on top of the stack (by
/// tolua_function, without upvalues) the upvalues SToluaIsSelf answers from, when `selfType` (a
/// plain type name) is a class bound in the state; otherwise the function stays as it is, and
/// SToluaIsSelf asks tolua++ every time. The generator binds a function this way only when every
/// wrapper its overloads chain to checks its first argument against that class (or none).
/// Pushes and pops nothing.
void SToluaBindSelf(lua_State* L, const char* name, const char* selfType);

/// Gives the getter and the setter of the variable `name` in the class table on top of the stack
/// (registered by tolua_variable) the upvalues of the class `selfType` (plain name), as
/// SToluaBindSelf does for a function; SToluaVariableSelf answers from them. Pushes and pops
/// nothing.
void SToluaBindVariable(lua_State* L, const char* name, const char* selfType);

/// What tolua_isusertype(L, 1, type, 0, err) answers, from the upvalues of the running function
/// when it has them (above): `constant` is 1 when `type` is the const form of the class.
int SToluaIsSelfChecked(lua_State* L, const char* type, int constant, tolua_Error* err);

/// The same answer for an object whose metatable is on top of the stack and is neither the
/// class's nor the last one accepted; pops the metatable.
int SToluaIsSelfSeen(lua_State* L, const char* type, int constant, tolua_Error* err);

/// The same answer, without a call out of line when argument 1 is an object of the function's
/// class or of the class it accepted last. In a function without the upvalues both compare
/// against none, which no metatable equals, and tolua++ answers.
inline int SToluaIsSelf(lua_State* L, const char* type, int constant, tolua_Error* err)
{
    // Only an object answers by its metatable: a class table's metatable is its base class.
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1)) // mt
    {
        const int last = lua_upvalueindex(constant ? SToluaSelfLastConst : SToluaSelfLastPlain);
        if (lua_rawequal(L, -1, lua_upvalueindex(SToluaSelfClass)) || lua_rawequal(L, -1, last))
        {
            lua_pop(L, 1); //
            return 1;
        }
        return SToluaIsSelfSeen(L, type, constant, err); //
    }
    return SToluaIsSelfChecked(L, type, constant, err);
}

/// What tolua_tousertype(L, 1, nullptr) gives, without a call out of line for an object.
inline void* SToluaToSelf(lua_State* L)
{
    void* box = lua_type(L, 1) == LUA_TUSERDATA ? lua_touserdata(L, 1) : nullptr;
    return box != nullptr ? *static_cast<void**>(box) : tolua_tousertype(L, 1, nullptr);
}

/// The object of a variable's getter or setter of the class whose const form is `constType`
/// (every object of the class passes its check, as tolua++ reads a variable of a const object
/// too): what SToluaToSelf gives when argument 1 passes that check, as a method checks its
/// self, else null, which the accessor refuses with its null-self error. tolua++'s accessors
/// took any userdata for the object (another class, a file, a script's bytes). Every generated
/// accessor of a member reads its object this way (cmake/ToluaPost.lua).
inline void* SToluaVariableSelf(lua_State* L, const char* constType)
{
    tolua_Error err;
    return SToluaIsSelf(L, constType, 1, &err) ? SToluaToSelf(L) : nullptr;
}

/// What tolua_isnoobj(L, lo, err) answers, inline: 1 when no argument is at `lo`; otherwise 0,
/// with the error tolua++ gives ("'[no object]' expected").
inline int SToluaIsNoObj(lua_State* L, int lo, tolua_Error* err)
{
    if (lua_gettop(L) < (lo < 0 ? -lo : lo))
        return 1;
    err->index = lo;
    err->array = 0;
    err->type = "[no object]";
    return 0;
}

/// Replaces the index event of every bound class of the state (the metatables that still hold
/// tolua++'s own) by the fast one: for an object without a peer table and a key that is a
/// string no number conversion accepts, it looks the key up in the object's metatable and its
/// bases and runs the getter of a variable of that name, as tolua++ does; every other access
/// goes to tolua++'s event, which answers as before. A second call replaces only what is new,
/// and makes every class's event forget where it found keys (SToluaClassTablesChanged).
/// Every generated package calls it at the end of its open function. Pushes and pops nothing.
void SToluaInstallFastIndex(lua_State* L);

/// A class table of the state gained or lost keys, or a variable, after its package opened:
/// the fast index event of every class forgets where it found keys, and finds them again as
/// the classes hold them now. A binding that adds to a class table after its package opened
/// calls it, as SToluaInstallFastIndex does. Pushes and pops nothing.
void SToluaClassTablesChanged(lua_State* L);

/// Whether lua_isnumber would accept the string at `index` (absolute), answered without the
/// conversion for a string that starts with a letter or '_' and does not spell an infinity or
/// a NaN (as method and variable names do); such a string is never a number.
int SToluaIsNumberKey(lua_State* L, int index);
