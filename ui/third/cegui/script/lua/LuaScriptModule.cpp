/*
 * Runs script files, strings and global functions on one Lua state and ties named script functions
 * to events. Text goes through luaL_loadbuffer and runChunk; a global is called by callGlobal,
 * which reports back in a GlobalCall. Errors raised in Lua end in the log, and the public methods
 * that run Lua put its stack back to the height they found. Only forgetObject asks the life token
 * before it touches the state, so the other calls need a state that is still open.
 */
#include "ui/third/cegui/script/lua/LuaScriptModule.h"

#include "engine/script/SLuaGuard.h"
#include "engine/script/SLuaLibraryGuard.h"
#include "engine/script/SToluaHandles.h"
#include "engine/script/SToluaSupport.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/EventSet.h"
#include "ui/third/cegui/resource/RawDataContainer.h"
#include "ui/third/cegui/resource/ResourceProvider.h"
#include "ui/third/cegui/script/lua/LuaFunctor.h"
#include "ui/third/cegui/system/System.h"

#include <lua.hpp>
#include <string>

namespace CEGUI
{
namespace
{
// The Lua error on top of the stack as text (empty when it is no string or
// number), read without a Lua call that could raise.
std::string errorOnTop(lua_State* L)
{
    // The returned text may lie in this local buffer, so it is copied into a string before the
    // buffer goes.
    char number[64];
    const char* error = SLuaGuard::ErrorText(L, -1, number, sizeof(number));
    return error != nullptr ? error : "";
}

void logScriptFailure(const std::string& text)
{
    logThroughRoute(text.c_str());
}

// Only text chunks load: a precompiled one is refused as one that does not
// compile, and the reason logged after `failure`; true when refused.
bool refusePrecompiled(const char* data, size_t size, const String& failure)
{
    if (!SLuaLibraryGuard::IsPrecompiled(data, size))
        return false;
    // The failure text ends inside an open quote, which is closed here: for a.lua the log reads
    // Unable to execute Lua script file: 'a.lua' and, after an empty line, the reason.
    logScriptFailure(std::string(failure.c_str()) + "'\n\n" + SLuaLibraryGuard::CHUNK_REFUSED);
    return true;
}

// The work of executeScriptGlobal, inside a protected call: the global's
// lookup may run a script's metamethod.
struct GlobalCall
{
    const char* name;
    // The defaults describe a global that is no function: callGlobal then returns early and leaves
    // them.
    int found = 0;
    int status = 0;
    int isNumber = 0;
    int result = 0;
    std::string error;
};

int callGlobal(lua_State* L, void* context)
{
    GlobalCall* call = static_cast<GlobalCall*>(context);
    lua_getglobal(L, call->name);
    if (!lua_isfunction(L, -1))
        return 0;
    call->found = 1;
    // One result is asked for, so a function that returns nothing leaves nil and fails the number
    // test below. An error is kept as status, and the outer protected call still ends normally.
    call->status = SLuaGuard::Call(L, 0, 1, 0);
    if (call->status != 0)
    {
        call->error = errorOnTop(L);
        return 0;
    }
    // lua_isnumber also accepts a string that converts, so a returned "42" gives 42.
    call->isNumber = lua_isnumber(L, -1);
    if (call->isNumber)
        call->result = SToluaToInt32(lua_tonumber(L, -1));
    return 0;
}
} // namespace

// universeLife also records the main state when `state` is one, so that later subscribers run on
// it; a null state yields a token that is already false.
LuaScriptModule::LuaScriptModule(lua_State* state)
    : d_state(state), d_stateAlive(LuaFunctor::universeLife(state))
{
}

LuaScriptModule::~LuaScriptModule() = default;

void LuaScriptModule::runChunk(int loadResult, const String& failure)
{
    // After a failed load the stack holds an error instead of a chunk. Either way a non-zero
    // result leaves one error value on top, which the caller removes with lua_settop.
    if (loadResult == 0)
        loadResult = SLuaGuard::Call(d_state, 0, 0, 0);
    if (loadResult != 0)
        logScriptFailure(std::string(failure.c_str()) + "'\n\n" + errorOnTop(d_state));
}

void LuaScriptModule::executeScriptFile(const String& filename, const String& resourceGroup)
{
    System* system = System::getSingletonPtr();
    ResourceProvider* provider = system != nullptr ? system->getResourceProvider() : nullptr;
    const String failure = String("Unable to execute Lua script file: '") + filename;
    if (provider == nullptr)
    {
        logScriptFailure(std::string(failure.c_str()) + "'\n\nno resource provider");
        return;
    }
    const String& group = resourceGroup.empty() ? d_defaultResourceGroup : resourceGroup;
    // A list in the data names these files: they come from the application's folders only.
    if (provider->skipOutsideApplicationFolders("LuaScriptModule::executeScriptFile", filename,
                                                group))
    {
        logScriptFailure(std::string(failure.c_str()) + "'");
        return;
    }
    RawDataContainer raw;
    provider->loadRawDataContainer(filename, raw, group);
    const char* data = reinterpret_cast<const char*>(raw.getDataPtr());
    if (data == nullptr)
    {
        // The provider logged why; the script does not run.
        logScriptFailure(std::string(failure.c_str()) + "'");
        return;
    }
    const int top = lua_gettop(d_state);
    const std::string chunkName = filename.c_str();
    // luaL_loadbuffer takes precompiled chunks as well as text, so the test has to come first. The
    // bytes in `raw` are given back only after the load has read them.
    if (!refusePrecompiled(data, raw.getSize(), failure))
        runChunk(luaL_loadbuffer(d_state, data, raw.getSize(), chunkName.c_str()), failure);
    lua_settop(d_state, top);
    provider->unloadRawDataContainer(raw);
}

int LuaScriptModule::executeScriptGlobal(const String& function_name)
{
    lua_State* L = d_state;
    const int top = lua_gettop(L);
    // call.name points into this string, which must outlive the call. It is a single key: unlike a
    // LuaFunctor name, "Dialog.OnClose" is not split at the dot.
    const std::string name = function_name.c_str();
    GlobalCall call;
    call.name = name.c_str();
    if (SLuaGuard::Run(L, &callGlobal, &call) != 0)
    {
        // The lookup failed (a metamethod's error): as a failed evaluation.
        call.found = 1;
        call.status = LUA_ERRRUN;
        // Without a new value on the stack the top would belong to whoever used it before.
        call.error = lua_gettop(L) > top ? errorOnTop(L) : std::string();
    }
    lua_settop(L, top);
    // Each failure returns 0, which a caller cannot tell from a function that returned 0; only the
    // log shows the difference.
    if (!call.found)
    {
        logScriptFailure("Unable to get Lua global: '" + name +
                         "' as name not represent a global Lua function");
        return 0;
    }
    if (call.status != 0)
    {
        logScriptFailure("Unable to evaluate Lua global: '" + name + "'\n\n" + call.error);
        return 0;
    }
    if (!call.isNumber)
    {
        logScriptFailure("Unable to get Lua global : '" + name +
                         "' return value as it's not a number");
        return 0;
    }
    return call.result;
}

void LuaScriptModule::executeString(const String& str)
{
    const int top = lua_gettop(d_state);
    const std::string text = str.c_str();
    const String failure = String("Unable to execute Lua script string: '") + str;
    // The source is its own chunk name, so Lua's messages quote its beginning.
    if (!refusePrecompiled(text.data(), text.size(), failure))
        runChunk(luaL_loadbuffer(d_state, text.data(), text.size(), text.c_str()), failure);
    lua_settop(d_state, top);
}

Event::Connection LuaScriptModule::subscribeEvent(EventSet* target, int eventId,
                                                  const String& subscriber_name)
{
    if (target == nullptr)
        return Event::Connection();
    // The name is not looked up here: a misspelled one is still subscribed and is logged when the
    // event calls it.
    return target->subscribeEvent(eventId, LuaFunctor(d_state, subscriber_name));
}

Event::Connection LuaScriptModule::subscribeEvent(EventSet* target, int eventId, Event::Group group,
                                                  const String& subscriber_name)
{
    if (target == nullptr)
        return Event::Connection();
    return target->subscribeEvent(eventId, group, LuaFunctor(d_state, subscriber_name));
}

void LuaScriptModule::createBindings()
{
    const int top = lua_gettop(d_state);
    const int status = SLuaGuard::Run(
        d_state,
        [](lua_State* L, void*) -> int
        {
            tolua_CEGUI_open(L);
            return 0;
        },
        nullptr);
    if (status != 0)
        logScriptFailure("Unable to open the Lua package CEGUI\n\n" +
                         (lua_gettop(d_state) > top ? errorOnTop(d_state) : std::string()));
    lua_settop(d_state, top);
}

void LuaScriptModule::forgetObject(const void* object, const char* typeName, const char* name)
{
    // Toolkit objects may be destroyed after the Lua universe has closed, when d_state no longer
    // points to a live state.
    if (*d_stateAlive)
        SToluaForgetObject(d_state, object, typeName, name);
}

void LuaScriptModule::destroyBindings()
{
    const int top = lua_gettop(d_state);
    // A script's metamethod of the globals may run.
    const int status = SLuaGuard::Run(
        d_state,
        [](lua_State* L, void*) -> int
        {
            // Only the global name goes: a script that stored the CEGUI table elsewhere still
            // reaches it.
            lua_pushnil(L);
            lua_setglobal(L, "CEGUI");
            return 0;
        },
        nullptr);
    if (status != 0)
        logScriptFailure("Unable to close the Lua package CEGUI\n\n" +
                         (lua_gettop(d_state) > top ? errorOnTop(d_state) : std::string()));
    lua_settop(d_state, top);
}
} // namespace CEGUI
