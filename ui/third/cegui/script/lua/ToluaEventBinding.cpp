#include "ui/third/cegui/script/lua/ToluaEventBinding.h"

#include "engine/script/SToluaObjectCache.h"
#include "engine/script/SToluaSupport.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/event/EventArgsClass.h"
#include "ui/third/cegui/event/EventSet.h"
#include "ui/third/cegui/script/lua/EventConnection.h"
#include "ui/third/cegui/script/lua/LuaFunctor.h"
#include "ui/third/cegui/script/lua/ToluaUIString.h"
#include "ui/third/cegui/window/Window.h"

#include <lua.hpp>
#include <memory>
#include <string>
#include <tolua++.h>

namespace
{
using CEGUI::EventConnection;
using CEGUI::LuaFunctor;

const char* const kBadErrorHandler = "bad error handler function passed to subscribe function. "
                                     "must be a real function, or a string for late binding";
const char* const kBadHandler =
    "bad function passed to subscribe function. must be a real function, or a string for late "
    "binding";

// What a subscription argument names: nothing (nil or absent), a function, a
// name, or something unusable.
enum class HandlerKind
{
    None,
    Function,
    Name,
    Bad
};

HandlerKind kindOf(lua_State* L, int index)
{
    switch (lua_type(L, index))
    {
    case LUA_TNONE:
    case LUA_TNIL:
        return HandlerKind::None;
    case LUA_TFUNCTION:
        return HandlerKind::Function;
    case LUA_TSTRING:
        return HandlerKind::Name;
    default:
        return HandlerKind::Bad;
    }
}

// A reference to (or the name of) the handler at `index`; a name is kept as
// its bytes.
LuaFunctor::Target targetOf(lua_State* L, int index)
{
    if (lua_type(L, index) == LUA_TSTRING)
    {
        size_t size = 0;
        const char* text = lua_tolstring(L, index, &size);
        return LuaFunctor::Target{LUA_NOREF, std::string(text, size)};
    }
    if (lua_isnoneornil(L, index))
        return LuaFunctor::Target{LUA_NOREF, std::string()};
    lua_pushvalue(L, index);
    return LuaFunctor::Target{luaL_ref(L, LUA_REGISTRYINDEX), std::string()};
}

// Pushes `connection` as a new Lua-owned CEGUI.EventConnection.
void pushConnection(lua_State* L, EventConnection* connection)
{
    SToluaPushUserType(L, connection, "CEGUI::EventConnection");
    tolua_register_gc(L, lua_gettop(L));
}

// Subscribes the value form; the connection (new) or null with `guard`
// holding the message to raise. Every C++ object ends here, before a raise.
EventConnection* subscribeValue(lua_State* L, CEGUI::EventSet* set, int id,
                                char (&guard)[SToluaGuardSize])
{
    try
    {
        const LuaFunctor::Target errorHandler = targetOf(L, 5);
        const int self = lua_isnoneornil(L, 4)
                             ? LUA_NOREF
                             : (lua_pushvalue(L, 4), luaL_ref(L, LUA_REGISTRYINDEX));
        const LuaFunctor::Target function = targetOf(L, 3);
        // The functor owns the references from here on.
        const LuaFunctor functor(L, function, self, errorHandler);
        return new EventConnection(set->subscribeEvent(id, functor));
    }
    catch (const CEGUI::UnknownObjectException& e)
    {
        SToluaGuardMessage(guard, "CEGUI::UnknownObjectException", "LuaFunctorSubscribeEvent",
                           e.getMessage().c_str());
    }
    catch (const CEGUI::InvalidRequestException& e)
    {
        // What the toolkit raises without a script module; named as the scripted path does.
        SToluaGuardMessage(guard, "CEGUI::InvalidRequestException", "subscribeScriptedEvent",
                           e.getMessage().c_str());
    }
    catch (...)
    {
        SToluaGuardUnknown(guard, "LuaFunctorSubscribeEvent");
    }
    return nullptr;
}

// The name form, as subscribeValue.
EventConnection* subscribeScripted(lua_State* L, CEGUI::EventSet* set, int id,
                                   char (&guard)[SToluaGuardSize])
{
    try
    {
        // One code point per byte, as every UI string argument.
        const CEGUI::String name = tolua_touistring(L, 3, "");
        return new EventConnection(set->subscribeScriptedEvent(id, name));
    }
    catch (const CEGUI::UnknownObjectException& e)
    {
        SToluaGuardMessage(guard, "CEGUI::UnknownObjectException", "subscribeScriptedEvent",
                           e.getMessage().c_str());
    }
    catch (const CEGUI::InvalidRequestException& e)
    {
        SToluaGuardMessage(guard, "CEGUI::InvalidRequestException", "subscribeScriptedEvent",
                           e.getMessage().c_str());
    }
    catch (...)
    {
        SToluaGuardUnknown(guard, "subscribeScriptedEvent");
    }
    return nullptr;
}

// The value form's argument test with self of the registered type `selfType`.
bool valueFormArguments(lua_State* L, const char* selfType, tolua_Error* err)
{
    return tolua_isusertype(L, 1, selfType, 0, err) && tolua_isnumber(L, 2, 0, err) &&
           tolua_isvalue(L, 3, 0, err) && tolua_isvalue(L, 4, 1, err) &&
           tolua_isvalue(L, 5, 1, err) && tolua_isnoobj(L, 6, err);
}

// The name form's argument test: a string and nothing after it.
bool nameFormArguments(lua_State* L, const char* selfType, tolua_Error* err)
{
    return tolua_isusertype(L, 1, selfType, 0, err) && tolua_isnumber(L, 2, 0, err) &&
           lua_type(L, 3) == LUA_TSTRING && tolua_isnoobj(L, 4, err);
}

// The value form once self is known: the handler tests, the subscription, the push.
int subscribeValueOn(lua_State* L, CEGUI::EventSet* self)
{
    const HandlerKind errorHandler = kindOf(L, 5);
    if (errorHandler == HandlerKind::Bad)
        return luaL_error(L, "%s", kBadErrorHandler);
    const HandlerKind handler = kindOf(L, 3);
    if (handler != HandlerKind::Function && handler != HandlerKind::Name)
        return luaL_error(L, "%s", kBadHandler);
    const int id = SToluaToInt32(tolua_tonumber(L, 2, 0));
    char guard[SToluaGuardSize] = {0};
    EventConnection* connection = subscribeValue(L, self, id, guard);
    if (connection == nullptr)
        return SToluaGuardRaise(L, guard);
    pushConnection(L, connection);
    return 1;
}

// The name form once self is known.
int subscribeScriptedOn(lua_State* L, CEGUI::EventSet* self)
{
    const int id = SToluaToInt32(tolua_tonumber(L, 2, 0));
    char guard[SToluaGuardSize] = {0};
    EventConnection* connection = subscribeScripted(L, self, id, guard);
    if (connection == nullptr)
        return SToluaGuardRaise(L, guard);
    pushConnection(L, connection);
    return 1;
}

const char* const kNoValueSelf = "invalid 'self' in function 'LuaFunctorSubscribeEvent'";
const char* const kNoNameSelf = "invalid 'self' in function 'subscribeScriptedEvent'";
} // namespace

int ceguiLua_EventSet_subscribeValue(lua_State* L)
{
    tolua_Error err;
    if (!valueFormArguments(L, "CEGUI::EventSet", &err))
    {
        tolua_error(L, "#ferror in function 'subscribeEvent'.", &err);
        return 0;
    }
    auto* self = static_cast<CEGUI::EventSet*>(tolua_tousertype(L, 1, nullptr));
    if (self == nullptr)
        tolua_error(L, kNoValueSelf, nullptr);
    return subscribeValueOn(L, self);
}

int ceguiLua_EventSet_subscribeScripted(lua_State* L)
{
    tolua_Error err;
    if (!nameFormArguments(L, "CEGUI::EventSet", &err))
        return ceguiLua_EventSet_subscribeValue(L);
    auto* self = static_cast<CEGUI::EventSet*>(tolua_tousertype(L, 1, nullptr));
    if (self == nullptr)
        tolua_error(L, kNoNameSelf, nullptr);
    return subscribeScriptedOn(L, self);
}

int ceguiLua_Window_subscribeValue(lua_State* L)
{
    tolua_Error err;
    if (!valueFormArguments(L, "CEGUI::Window", &err))
    {
        tolua_error(L, "#ferror in function 'subscribeEvent'.", &err);
        return 0;
    }
    // A window userdata holds the window's address; its event set is a base at an offset.
    auto* self = static_cast<CEGUI::Window*>(tolua_tousertype(L, 1, nullptr));
    if (self == nullptr)
        tolua_error(L, kNoValueSelf, nullptr);
    return subscribeValueOn(L, self);
}

int ceguiLua_Window_subscribeScripted(lua_State* L)
{
    tolua_Error err;
    if (!nameFormArguments(L, "CEGUI::Window", &err))
        return ceguiLua_Window_subscribeValue(L);
    auto* self = static_cast<CEGUI::Window*>(tolua_tousertype(L, 1, nullptr));
    if (self == nullptr)
        tolua_error(L, kNoNameSelf, nullptr);
    return subscribeScriptedOn(L, self);
}

void ceguiLua_rememberMainState(lua_State* L)
{
    LuaFunctor::rememberMainState(L);
}

void ceguiLua_fireEvent(CEGUI::EventSet* self, int id, CEGUI::EventArgs& args)
{
    if (CEGUI::EventArgsClass::fits(id, args))
    {
        self->fireEvent(id, args);
        return;
    }
    // The subscribers read the arguments as the class the event carries.
    std::unique_ptr<CEGUI::EventArgs> built =
        CEGUI::EventArgsClass::make(id, args, dynamic_cast<CEGUI::Window*>(self));
    self->fireEvent(id, *built);
    args.handled = built->handled;
    args.bUser = built->bUser;
}
