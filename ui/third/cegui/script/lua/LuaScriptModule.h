#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/script/ScriptModule.h"

#include <memory>

struct lua_State;

/// Opens the toolkit's script package (module CEGUI with CEGUI.Key) into `tolua_S`; 1.
int tolua_CEGUI_open(lua_State* tolua_S);

namespace CEGUI
{
/// The toolkit's Lua script module, on the UI's shared Lua state (never closed here). Its
/// bindings are the package CEGUI; failures of the scripts it runs are logged through the
/// toolkit's log route, followed by the Lua error, and change nothing else. UI thread only.
class LuaScriptModule : public ScriptModule
{
public:
    /// A module on `state`, which must outlive it.
    explicit LuaScriptModule(lua_State* state);
    ~LuaScriptModule() override;
    LuaScriptModule(const LuaScriptModule&) = delete;
    LuaScriptModule& operator=(const LuaScriptModule&) = delete;

    void executeScriptFile(const String& filename, const String& resourceGroup) override;
    /// The global function's number result (truncated to int); 0 on any failure.
    int executeScriptGlobal(const String& function_name) override;
    void executeString(const String& str) override;
    Event::Connection subscribeEvent(EventSet* target, int eventId,
                                     const String& subscriber_name) override;
    Event::Connection subscribeEvent(EventSet* target, int eventId, Event::Group group,
                                     const String& subscriber_name) override;
    /// Opens the package CEGUI.
    void createBindings() override;
    /// Sets the global CEGUI to nil.
    void destroyBindings() override;
    /// The object's handle dies (engine/script/SToluaHandles.h): its methods raise an error
    /// naming it. Nothing once the Lua state has been closed.
    void forgetObject(const void* object, const char* typeName, const char* name) override;

    lua_State* getLuaState() const { return d_state; }
    /// The group of script files run without one (empty: the resource provider's default).
    void setDefaultResourceGroup(const String& group) { d_defaultResourceGroup = group; }
    const String& getDefaultResourceGroup() const { return d_defaultResourceGroup; }

private:
    /// Runs the chunk on top of the stack; on failure logs `failure` + the Lua error.
    void runChunk(int loadResult, const String& failure);

    lua_State* d_state;
    /// False once the Lua state has been closed.
    std::shared_ptr<bool> d_stateAlive;
    String d_defaultResourceGroup;
};
} // namespace CEGUI
