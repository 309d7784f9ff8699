#pragma once

#include "ui/third/cegui/base/String.h"

struct lua_State;

namespace CEGUI
{
class EventArgs;

/// A scripted event subscriber: the name of a global Lua function, or a path of tables to one
/// ("Dialog.OnClose"), looked up in its state each time the event fires. The function is called
/// with the event arguments; it counts as handled when it returns true. A failure is logged and
/// counts as not handled.
class LuaFunctor
{
public:
    LuaFunctor(lua_State* state, const String& functionName);

    bool operator()(const EventArgs& args) const;

private:
    /// Pushes the function named `d_name`; false (nothing pushed, failure logged) when the path
    /// does not lead to one.
    bool pushFunction() const;

    lua_State* d_state;
    String d_name;
};
} // namespace CEGUI
