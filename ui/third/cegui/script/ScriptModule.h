#pragma once

#include "ui/third/cegui/event/Event.h"

namespace CEGUI
{
class EventSet;
class String;

/// What the toolkit asks of the scripting language: run a file, a global function or a text,
/// and subscribe a named script function to an event. The Lua script module implements it; the
/// UI system makes its module current on creation and clears it on destruction. Every module
/// that exists hears of the toolkit objects that are destroyed (`notifyObjectDestroyed`), so
/// that no script state it serves keeps a handle that reaches one. UI thread only.
class ScriptModule
{
public:
    ScriptModule();
    virtual ~ScriptModule();
    ScriptModule(const ScriptModule&) = delete;
    ScriptModule& operator=(const ScriptModule&) = delete;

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
    /// `object`, which scripts know as the bound class `typeName` (or a class registered below
    /// it), is being destroyed: a script that still holds it must not reach it afterwards; a
    /// later use names it by its class and `name` (may be null).
    virtual void forgetObject(const void* object, const char* typeName, const char* name)
    {
        (void)object;
        (void)typeName;
        (void)name;
    }

    /// Tells every script module of the calling thread (the UI's) that `object` (bound as
    /// `typeName`, see `forgetObject`) is being destroyed. Every bound class the toolkit
    /// destroys calls it: windows, list, tree and table items, imagesets and their images,
    /// textures, fonts, events and the System's singletons. Any thread.
    static void notifyObjectDestroyed(const void* object, const char* typeName,
                                      const char* name = nullptr);
    /// The same, named by `name`'s text.
    static void notifyObjectDestroyed(const void* object, const char* typeName, const String& name);

    /// The module scripted subscriptions go through, or null.
    static ScriptModule* getCurrent();
    /// Makes `module` current (null: none).
    static void setCurrent(ScriptModule* module);
};
} // namespace CEGUI
