#include "ui/third/cegui/script/lua/LuaScriptModule.h"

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
// The Lua error on top of the stack as text (empty when it is no string).
std::string errorOnTop(lua_State* L)
{
    const char* error = lua_tostring(L, -1);
    return error != nullptr ? error : "";
}

void logScriptFailure(const std::string& text)
{
    logThroughRoute(text.c_str());
}
} // namespace

LuaScriptModule::LuaScriptModule(lua_State* state)
    : d_state(state), d_stateAlive(LuaFunctor::universeLife(state))
{
}

LuaScriptModule::~LuaScriptModule() = default;

void LuaScriptModule::runChunk(int loadResult, const String& failure)
{
    if (loadResult == 0)
        loadResult = lua_pcall(d_state, 0, 0, 0);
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
    RawDataContainer raw;
    provider->loadRawDataContainer(filename, raw,
                                   resourceGroup.empty() ? d_defaultResourceGroup : resourceGroup);
    const char* data = reinterpret_cast<const char*>(raw.getDataPtr());
    if (data == nullptr)
    {
        // The provider logged why; the script does not run.
        logScriptFailure(std::string(failure.c_str()) + "'");
        return;
    }
    const int top = lua_gettop(d_state);
    const std::string chunkName = filename.c_str();
    const int loaded = luaL_loadbuffer(d_state, data, raw.getSize(), chunkName.c_str());
    runChunk(loaded, failure);
    lua_settop(d_state, top);
    provider->unloadRawDataContainer(raw);
}

int LuaScriptModule::executeScriptGlobal(const String& function_name)
{
    lua_State* L = d_state;
    const int top = lua_gettop(L);
    const std::string name = function_name.c_str();
    lua_getglobal(L, name.c_str());
    if (!lua_isfunction(L, -1))
    {
        lua_settop(L, top);
        logScriptFailure("Unable to get Lua global: '" + name +
                         "' as name not represent a global Lua function");
        return 0;
    }
    if (lua_pcall(L, 0, 1, 0) != 0)
    {
        const std::string text =
            "Unable to evaluate Lua global: '" + name + "'\n\n" + errorOnTop(L);
        lua_settop(L, top);
        logScriptFailure(text);
        return 0;
    }
    if (!lua_isnumber(L, -1))
    {
        lua_settop(L, top);
        logScriptFailure("Unable to get Lua global : '" + name +
                         "' return value as it's not a number");
        return 0;
    }
    const int result = SToluaToInt32(lua_tonumber(L, -1));
    lua_settop(L, top);
    return result;
}

void LuaScriptModule::executeString(const String& str)
{
    const int top = lua_gettop(d_state);
    const std::string text = str.c_str();
    const int loaded = luaL_loadbuffer(d_state, text.data(), text.size(), text.c_str());
    runChunk(loaded, String("Unable to execute Lua script string: '") + str);
    lua_settop(d_state, top);
}

Event::Connection LuaScriptModule::subscribeEvent(EventSet* target, int eventId,
                                                  const String& subscriber_name)
{
    if (target == nullptr)
        return Event::Connection();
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
    tolua_CEGUI_open(d_state);
    lua_settop(d_state, top);
}

void LuaScriptModule::forgetObject(const void* object, const char* typeName, const char* name)
{
    if (*d_stateAlive)
        SToluaForgetObject(d_state, object, typeName, name);
}

void LuaScriptModule::destroyBindings()
{
    lua_pushnil(d_state);
    lua_setglobal(d_state, "CEGUI");
}
} // namespace CEGUI
