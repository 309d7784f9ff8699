#pragma once

struct lua_State;

// Bound values that hold a pointer to another bound object (an event's window, a damage
// record's units, a shop record's item) keep that object through its handle, under the handle
// rule (SToluaHandles.h). tolua++'s getter of such a member pushed the address it found, and
// made a new live handle for it when the object's own handle had died: a value the script kept
// (its own copy, or the engine's record) led to freed memory. Here the handle of the value holds
// the handle of each object its pointer members name, taken when the value's handle is made
// (or given a more derived class) and when a setter stores one; the getter answers that handle
// while the member still holds the address it was taken for: dead, raising the handle rule's
// error at any use, once the object was destroyed. A member the engine changed since is taken
// afresh, as tolua++ read it. Main (script) thread of the state only.

/// Ties the pointer members of a bound class: receives the userdata at `index` (absolute) and
/// its object, and calls SToluaTiePointer for each member. Generated per class
/// (cmake/ToluaPost.lua).
using SToluaPointerTie = void (*)(lua_State* L, int index, void* object);

/// Registers `tie` as the tie of the pointer members that the bound class `typeName` (plain
/// form; the constant form shares it) declares itself; the classes derived from it run it too.
/// 1 when the class is bound, else 0.
int SToluaSetPointerTies(lua_State* L, const char* typeName, SToluaPointerTie tie);

/// Runs the ties of the class of the bound userdata at `index` and of its bases, once per
/// value of each class on the way; SToluaPushUserType calls it for every handle it makes or
/// gives a more derived class. Anything else is ignored. Pushes and pops nothing.
void SToluaTiePointers(lua_State* L, int index);

/// The pointer member `name` of the object behind the userdata at `index` holds `value`, an
/// object of the bound type `type` (null: none): the userdata keeps the object's handle for the
/// member from now on. Every generated setter of such a member calls it after storing. Pushes
/// and pops nothing.
void SToluaTiePointer(lua_State* L, int index, const char* name, void* value, const char* type);

/// Pushes what the pointer member `name` of the object at `index`, holding `value` of the bound
/// type `type`, gives a script: nil for null; the handle the member was tied to while it holds
/// the same address (dead when that object was destroyed, unless Lua holds a live handle of an
/// object made at that address since); else the handle of `value`, which the member is tied to
/// from now on. Every generated getter of such a member pushes this way.
void SToluaPushPointer(lua_State* L, int index, const char* name, void* value, const char* type);
