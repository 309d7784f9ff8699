#pragma once

#include <cstdint>

struct lua_State;
struct lua_Debug;

/// The frame a debugger inspects: `Tolvek.Debug.StackFrame` holds a user
/// datum of its own type with a copy of the frame's Lua activation record;
/// the functions GetLocal, SetLocal, GetUpValue and SetUpValue of
/// `Tolvek.Debug` work on it. Used on the thread that runs the state.
class SScriptStackFrame
{
public:
    /// Publishes `frame` (a record filled by lua_getstack) as
    /// Tolvek.Debug.StackFrame; null sets the field to nil. 0 when
    /// Tolvek.Debug is not a table or the stack cannot grow.
    static int32_t Publish(lua_State* L, const lua_Debug* frame);
    /// Copies the published record into `frame`; 0 when nothing is published
    /// or the record no longer names a frame below the running function.
    static int32_t Find(lua_State* L, lua_Debug* frame);
    /// Pushes Tolvek.Debug, read raw; 0, pushing nothing, when it is not a table.
    static int32_t PushDebugTable(lua_State* L);
};
