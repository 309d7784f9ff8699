#pragma once

#include "ui/third/cegui/event/Event.h"

namespace CEGUI
{
class EventSet;
class String;

/// What the toolkit asks of the scripting language: run a file, a global function or a text,
/// and subscribe a named script function to an event. The Lua script module implements it; the
/// UI system makes its module current on creation and clears it on destruction. UI thread only.
class ScriptModule
{
public:
    virtual ~ScriptModule();

    /// Runs the script file `filename` of `resourceGroup` (empty: the module's default group).
    virtual void executeScriptFile(const String& filename, const String& resourceGroup) = 0;
    /// Calls the global script function `function_name`; its integer result.
    virtual int executeScriptGlobal(const String& function_name) = 0;
    /// Runs `str` as script source.
    virtual void executeString(const String& str) = 0;
    /// Subscribes the script function `subscriber_name` to event `eventId` of `target`.
    virtual Event::Connection subscribeEvent(EventSet* target, int eventId,
                                             const String& subscriber_name) = 0;
    /// The same in `group`.
    virtual Event::Connection subscribeEvent(EventSet* target, int eventId, Event::Group group,
                                             const String& subscriber_name) = 0;

    /// Opens the module's script bindings of the toolkit (installation into the UI system).
    virtual void createBindings() {}
    /// Removes what `createBindings` opened.
    virtual void destroyBindings() {}
    /// `object`, which scripts know as the bound class `typeName`, is being destroyed by the
    /// toolkit: a script that still holds it must not reach it afterwards.
    virtual void forgetObject(const void* object, const char* typeName)
    {
        (void)object;
        (void)typeName;
    }

    /// The module scripted subscriptions go through, or null.
    static ScriptModule* getCurrent();
    /// Makes `module` current (null: none).
    static void setCurrent(ScriptModule* module);
};
} // namespace CEGUI
