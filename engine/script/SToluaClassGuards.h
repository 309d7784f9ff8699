#pragma once

struct lua_State;

// What a script reaches in the class tables, checked. The class tables of tolua++ are the
// metatables of the objects and the global tables of the classes at once, so that everything
// they hold is in every script's reach (rawget(SomeClass, ".collector"), getmetatable(object)),
// and what tolua++ puts there took its arguments on trust:
//   * the userdata tables by address move out of the class tables (SToluaObjectCache.h);
//   * the collection event of every class runs a class's collector only for an object Lua owns
//     and collects, and the collector (SToluaCollectSelf) frees only the object that event
//     hands it: tolua++'s event read the address of anything it was given, and a collector
//     deleted whatever it got, a second time too;
//   * the index event of every module takes a table and its key: tolua++'s read the table
//     below its arguments when called with fewer, and indexed a number as a table;
//   * each class table answers getmetatable as before but refuses setmetatable, so that the
//     chains of classes that casts and lookups follow stay as the packages registered them;
//   * tolua.getpeer, setpeer, inherit, releaseownership and type check their arguments
//     (SToluaInstallChecks).
// Every generated package installs them at the end of its open function (cmake/ToluaPost.lua).
// Main (script) thread of the state only.

/// Installs the guards above on every class, module and tolua function of the state that does
/// not have them yet. Pushes and pops nothing.
void SToluaInstallClassGuards(lua_State* L);

/// The object the collector of the bound class `typeName` (plain name) frees: the one behind
/// the userdata at argument 1 while the collection event hands that userdata to the collector,
/// taken out of it (the userdata holds null from then on, so that nothing reaches the freed
/// object through it). Raises a Lua error for anything else. Every generated collector reads
/// its object this way (cmake/ToluaPost.lua), as do the hand-written ones.
void* SToluaCollectSelf(lua_State* L, const char* typeName);
