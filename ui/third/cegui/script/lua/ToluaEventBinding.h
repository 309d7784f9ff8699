#pragma once

struct lua_State;

namespace CEGUI
{
class EventArgs;
class EventSet;
} // namespace CEGUI

// The two forms of CEGUI.EventSet:subscribeEvent, written by hand: the form
// taken depends on the Lua type of the handler (a string alone is the name
// form), the value form takes any Lua value, and both report their own
// toolkit function in errors. The package skips the wrappers tolua++ would
// write through TOLUA_DISABLE_ and registers these under the generated names
// (the value form is declared first, so the name form is the one tried first).

#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_EventSet_subscribeEvent00
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_EventSet_subscribeEvent01
#define tolua_CEGUI_CEGUI_EventSet_subscribeEvent00 ceguiLua_EventSet_subscribeValue
#define tolua_CEGUI_CEGUI_EventSet_subscribeEvent01 ceguiLua_EventSet_subscribeScripted

/// `set:subscribeEvent(id, handler [, self [, errorHandler]])`: handler and error handler are a
/// function or a string naming one (resolved at the first firing), self any value; nil counts as
/// not given. Pushes the new Lua-owned CEGUI.EventConnection.
int ceguiLua_EventSet_subscribeValue(lua_State* L);

/// `set:subscribeEvent(id, "name")`: the toolkit's scripted subscription (through the script
/// module); falls back to the value form for other arguments. Pushes the new Lua-owned
/// CEGUI.EventConnection.
int ceguiLua_EventSet_subscribeScripted(lua_State* L);

// CEGUI.Window:subscribeEvent, the same two forms: Window has no script-visible base, so its
// self is tested as a window. Both forms of both classes turn the toolkit's not-found and
// invalid-request errors (the latter raised without a script module) into Lua errors.
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_Window_subscribeEvent00
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_Window_subscribeEvent01
#define tolua_CEGUI_CEGUI_Window_subscribeEvent00 ceguiLua_Window_subscribeValue
#define tolua_CEGUI_CEGUI_Window_subscribeEvent01 ceguiLua_Window_subscribeScripted

/// `window:subscribeEvent(id, handler [, self [, errorHandler]])`, as the event set's.
int ceguiLua_Window_subscribeValue(lua_State* L);

/// `window:subscribeEvent(id, "name")`, as the event set's.
int ceguiLua_Window_subscribeScripted(lua_State* L);

/// Records the package's state as the main state for subscribers made in coroutines.
void ceguiLua_rememberMainState(lua_State* L);

/// `set:fireEvent(id, args)` and `window:fireEvent(id, args)`: fires the event with `args` when
/// they are of the class the event carries (EventArgsClass); otherwise with arguments of that
/// class built from them (the window a window fires for), whose `handled` and `bUser` come back
/// into `args` afterwards.
void ceguiLua_fireEvent(CEGUI::EventSet* self, int id, CEGUI::EventArgs& args);
