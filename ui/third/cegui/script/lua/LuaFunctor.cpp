#include "ui/third/cegui/script/lua/LuaFunctor.h"

#include "engine/script/SLuaGuard.h"
#include "engine/script/SToluaHandles.h"
#include "engine/script/SToluaObjectCache.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/EventArgs.h"

#include <lua.hpp>
#include <new>
#include <string>
#include <tolua++.h>

namespace CEGUI
{
namespace
{
// Its address keys the registry entry { main thread, life token } of a universe.
const char mainStateKey = 0;

// Full userdata whose collection (at the latest when the universe closes) marks the universe
// gone, so that subscribers outliving it neither call into it nor release references in it.
struct StateLife
{
    std::shared_ptr<bool> alive;
};

int collectStateLife(lua_State* L)
{
    auto* life = static_cast<StateLife*>(lua_touserdata(L, 1));
    if (life != nullptr && life->alive != nullptr)
    {
        *life->alive = false;
        life->~StateLife();
    }
    return 0;
}

void logHandlerFailure(const std::string& text)
{
    logThroughRoute(text.c_str());
}

// table[key] for the table and key on top of the stack, replacing both; an
// __index metamethod may raise, so the lookup runs protected (nil on error).
int indexTop(lua_State* L)
{
    lua_gettable(L, 1);
    return 1;
}

void protectedIndex(lua_State* L)
{
    lua_pushcfunction(L, &indexTop);      // t k f
    lua_insert(L, -3);                    // f t k
    if (SLuaGuard::Call(L, 2, 1, 0) != 0) // v | err
    {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

// Pushes the value of the global, possibly dotted, `name`; false (nothing
// pushed, failure logged) when a part before the last is not a table or the
// value is not a function. Runs inside a protected call: no text is built
// while a Lua call may raise.
bool pushNamedFunction(lua_State* L, const std::string& name)
{
    const int top = lua_gettop(L);
    size_t start = 0;
    int part = 1;
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    for (;;)
    {
        const size_t dot = name.find('.', start);
        const size_t length = dot == std::string::npos ? name.size() - start : dot - start;
        lua_pushlstring(L, name.data() + start, length);
        protectedIndex(L);
        if (dot == std::string::npos)
            break;
        if (!lua_istable(L, -1))
        {
            lua_settop(L, top);
            if (part == 1)
                logHandlerFailure("Unable to get the Lua event handler: '" + name +
                                  "' as first part is not a table");
            else
                logHandlerFailure("Unable to get the Lua event handler: '" + name + "' as part #" +
                                  std::to_string(part) + " (" + name.substr(start, length) +
                                  ") is not a table");
            return false;
        }
        start = dot + 1;
        ++part;
    }
    if (!lua_isfunction(L, -1))
    {
        lua_settop(L, top);
        logHandlerFailure("The Lua event handler: '" + name +
                          "' does not represent a Lua function");
        return false;
    }
    return true;
}

// Pushes the arguments as the registered "const CEGUI::EventArgs" (not owned
// by Lua), or nil while no package registered that type. `made` is set, before
// the push, when the push makes the handle: it then dies when the handler
// returns, as the firer's arguments go (a script that fired its own arguments
// keeps its handle).
void pushArgs(lua_State* L, const EventArgs& args, bool& made)
{
    luaL_getmetatable(L, "const CEGUI::EventArgs");
    const bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!known)
    {
        lua_pushnil(L);
        return;
    }
    made = SToluaHasHandle(L, &args, "CEGUI::EventArgs") == 0;
    SToluaPushUserType(L, const_cast<EventArgs*>(&args), "const CEGUI::EventArgs");
}

// The main state recorded for the universe of `L` and its life token; `L`
// itself (with a token that never ends) when none was recorded.
lua_State* findMainState(lua_State* L, std::shared_ptr<bool>& alive)
{
    lua_State* main = L;
    lua_pushlightuserdata(L, const_cast<char*>(&mainStateKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
    {
        lua_rawgeti(L, -1, 1);
        if (lua_isthread(L, -1))
            main = lua_tothread(L, -1);
        lua_rawgeti(L, -2, 2);
        auto* life = static_cast<StateLife*>(lua_touserdata(L, -1));
        if (life != nullptr)
            alive = life->alive;
        lua_pop(L, 2);
    }
    lua_pop(L, 1);
    if (alive == nullptr)
        alive = std::make_shared<bool>(true);
    return main;
}

// Records the main state `state` and its life token in the registry, once.
void recordMainState(lua_State* state);
} // namespace

/// The references a subscriber holds, shared by its copies and released with the last one
/// while the universe lives.
struct LuaFunctor::Refs
{
    lua_State* state = nullptr;
    std::shared_ptr<bool> alive;
    Target function{LUA_NOREF, std::string()};
    int self = LUA_NOREF;
    Target errorHandler{LUA_NOREF, std::string()};

    Refs() = default;
    Refs(const Refs&) = delete;
    Refs& operator=(const Refs&) = delete;
    ~Refs()
    {
        if (!*alive)
            return;
        luaL_unref(state, LUA_REGISTRYINDEX, function.ref);
        luaL_unref(state, LUA_REGISTRYINDEX, self);
        luaL_unref(state, LUA_REGISTRYINDEX, errorHandler.ref);
    }
};

LuaFunctor::LuaFunctor(lua_State* state, const Target& function, int selfRef,
                       const Target& errorHandler)
    : d_refs(std::make_shared<Refs>())
{
    d_refs->state = findMainState(state, d_refs->alive);
    d_refs->function = function;
    d_refs->self = selfRef;
    d_refs->errorHandler = errorHandler;
}

LuaFunctor::LuaFunctor(lua_State* state, const String& functionName)
    : LuaFunctor(state, Target{LUA_NOREF, functionName.c_str()}, LUA_NOREF,
                 Target{LUA_NOREF, std::string()})
{
}

void LuaFunctor::rememberMainState(lua_State* state)
{
    const int top = lua_gettop(state);
    // The record is made where a script's finaliser, run by a collection
    // while it allocates, cannot end the process.
    SLuaGuard::Run(
        state,
        [](lua_State* L, void*) -> int
        {
            recordMainState(L);
            return 0;
        },
        nullptr);
    lua_settop(state, top);
}

namespace
{
void recordMainState(lua_State* state)
{
    const int top = lua_gettop(state);
    if (lua_pushthread(state) != 1) // only the main state records itself
    {
        lua_settop(state, top);
        return;
    }
    lua_pushlightuserdata(state, const_cast<char*>(&mainStateKey));
    lua_rawget(state, LUA_REGISTRYINDEX);
    const bool known = lua_istable(state, -1);
    lua_settop(state, top);
    if (known)
        return;
    lua_pushlightuserdata(state, const_cast<char*>(&mainStateKey));
    lua_createtable(state, 2, 0);
    lua_pushthread(state);
    lua_rawseti(state, -2, 1);
    void* memory = lua_newuserdata(state, sizeof(StateLife));
    new (memory) StateLife{std::make_shared<bool>(true)};
    lua_createtable(state, 0, 1);
    lua_pushcfunction(state, &collectStateLife);
    lua_setfield(state, -2, "__gc");
    lua_setmetatable(state, -2);
    lua_rawseti(state, -2, 2);
    lua_rawset(state, LUA_REGISTRYINDEX);
    lua_settop(state, top);
}
} // namespace

std::shared_ptr<bool> LuaFunctor::universeLife(lua_State* state)
{
    if (state == nullptr)
        return std::make_shared<bool>(false);
    rememberMainState(state);
    std::shared_ptr<bool> alive;
    findMainState(state, alive);
    return alive;
}

bool LuaFunctor::pushTarget(Target& target) const
{
    lua_State* L = d_refs->state;
    if (target.ref == LUA_NOREF || target.ref == LUA_REFNIL)
    {
        if (!pushNamedFunction(L, target.name))
            return false;
        // Found once, kept for every later call.
        lua_pushvalue(L, -1);
        target.ref = luaL_ref(L, LUA_REGISTRYINDEX);
        return true;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, target.ref);
    return true;
}

/// What one call found and gave.
struct LuaFunctor::Call
{
    const LuaFunctor* functor = nullptr;
    const EventArgs* args = nullptr;
    bool found = false;    // the function was there
    bool madeArgs = false; // the call made the arguments' handle
    bool failed = false;   // a Lua error ended it
    bool refused = false;  // it returned false
    std::string error;
};

int LuaFunctor::runCall(lua_State* L, void* context)
{
    Call* call = static_cast<Call*>(context);
    const Refs& refs = *call->functor->d_refs;
    if (!lua_checkstack(L, 8))
        return 0;
    int handler = 0;
    if (refs.errorHandler.ref != LUA_NOREF || !refs.errorHandler.name.empty())
    {
        if (call->functor->pushTarget(call->functor->d_refs->errorHandler))
            handler = lua_gettop(L);
    }
    if (!call->functor->pushTarget(call->functor->d_refs->function))
        return 0;
    call->found = true;
    int count = 1;
    if (refs.self != LUA_NOREF)
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, refs.self);
        ++count;
    }
    pushArgs(L, *call->args, call->madeArgs);
    if (SLuaGuard::Call(L, count, 1, handler) != 0)
    {
        call->failed = true;
        char number[64];
        const char* error = SLuaGuard::ErrorText(L, -1, number, sizeof(number));
        call->error = error != nullptr ? error : "";
        return 0;
    }
    call->refused = lua_isboolean(L, -1) && lua_toboolean(L, -1) == 0;
    return 0;
}

bool LuaFunctor::operator()(const EventArgs& args) const
{
    if (!*d_refs->alive)
        return false;
    lua_State* L = d_refs->state;
    const int top = lua_gettop(L);
    Call call;
    call.functor = this;
    call.args = &args;
    if (SLuaGuard::Run(L, &LuaFunctor::runCall, &call) != 0)
    {
        // The pushes before the handler ran failed (a script's finaliser that
        // a collection ran, the memory limit): a failed call like any other.
        call.failed = true;
        char number[64];
        const char* error =
            lua_gettop(L) > top ? SLuaGuard::ErrorText(L, -1, number, sizeof(number)) : nullptr;
        call.error = error != nullptr ? error : "";
    }
    lua_settop(L, top);
    if (call.madeArgs)
        SToluaForgetObject(L, &args, "CEGUI::EventArgs");
    if (call.failed)
    {
        logHandlerFailure("Unable to call Lua event handler:\n\n" + call.error + "\n");
        return true;
    }
    return call.found && !call.refused;
}
} // namespace CEGUI
