#pragma once

#include "ui/third/cegui/base/String.h"

#include <memory>
#include <string>

struct lua_State;

namespace CEGUI
{
class EventArgs;

/// A scripted event subscriber. The Lua function is held by a registry reference or named by a
/// global, possibly dotted, name ("Dialog.OnClose") that is looked up at the first call and then
/// kept; an optional `self` goes first to every call, an optional error handler (function or
/// name) becomes the call's message handler. The subscriber always runs on the main state of
/// the Lua universe (never a coroutine's). A call counts as handled unless the function returns
/// the boolean false; a failing call is logged and counts as handled; a name that leads to no
/// function is logged and counts as not handled. Nothing raised in Lua leaves the call. UI
/// thread only.
class LuaFunctor
{
public:
    /// A reference into the registry (LUA_NOREF: none) or, for a name, LUA_NOREF and the name.
    struct Target
    {
        int ref;
        std::string name;
    };

    /// Takes over the registry references of `function`, `selfRef` and `errorHandler` (released
    /// with the last copy of the functor). `state` is a thread of the universe; the functor keeps
    /// the universe's main state instead.
    LuaFunctor(lua_State* state, const Target& function, int selfRef, const Target& errorHandler);
    /// The function named `functionName`, without self and error handler.
    LuaFunctor(lua_State* state, const String& functionName);

    bool operator()(const EventArgs& args) const;

    /// Records `state` as the main state of its universe when it is one (the package's open
    /// function calls it); subscribers made from coroutines then run on it.
    static void rememberMainState(lua_State* state);
    /// The life token of the universe of `state` (its main state remembered first when it is
    /// one): false once the universe has been closed.
    static std::shared_ptr<bool> universeLife(lua_State* state);

private:
    struct Refs;
    struct Call;

    /// The whole call, inside one protected call: every push before the handler runs may
    /// allocate, and so run a script's finaliser or meet the state's memory limit.
    static int runCall(lua_State* L, void* context);

    /// Pushes the function of `target`, resolving and keeping a name; false (nothing pushed,
    /// failure logged) when it leads to no function.
    bool pushTarget(Target& target) const;

    std::shared_ptr<Refs> d_refs;
};
} // namespace CEGUI
