#pragma once

#include <cstddef>

struct lua_State;

/// Engine work on a Lua state that no script can turn into the end of the process. Lua raises
/// errors wherever the engine touches a state: an allocation may run a collection step whose
/// finaliser (a script's __gc) raises, or fail at the state's memory limit; a lookup may run a
/// script's metamethod. Outside every protected call Lua ends the process on such an error, so
/// engine work that is not itself called from a script runs through Run. Any thread that owns
/// the state.
class SLuaGuard
{
public:
    /// The work: runs on a frame of its own (an empty stack), receives `context`, and its
    /// results are dropped. Lua errors may leave it at any call: it keeps no object with a
    /// destructor across one.
    using Body = int (*)(lua_State* L, void* context);

    /// Runs body(L, context) inside a protected call; 0 when it ran to its end, else the Lua
    /// error status, with the error value on top of the stack when there was room for it (the
    /// caller restores its top).
    static int Run(lua_State* L, Body body, void* context);
    /// Run with the collector held back for the work: no collection step, so no finaliser,
    /// runs inside it (for work that must not stop half-way, such as letting go of an object
    /// that is being destroyed). The collector goes on afterwards, unless a script had stopped
    /// it.
    static int RunWithoutCollection(lua_State* L, Body body, void* context);
    /// lua_pcall of script code from inside the engine's work: the script meets the state's
    /// plain memory limit, not the engine's reserve (SScriptMemory). Same results as lua_pcall.
    static int Call(lua_State* L, int argCount, int resultCount, int handlerIndex);
    /// 1 when a function runs on `L`: the engine is inside a call that a protected call made,
    /// where a Lua error reaches that call. 0 between calls, when nothing protects the state.
    static int IsRunning(lua_State* L);
    /// The text of the value at `index` as an error report gives it, read without allocating
    /// in Lua: a string's bytes, a number in Lua's own format (written into `buffer` of `size`
    /// bytes); null for any other value.
    static const char* ErrorText(lua_State* L, int index, char* buffer, size_t size);
};
