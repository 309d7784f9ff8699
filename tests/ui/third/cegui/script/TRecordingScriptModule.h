/*
 * Stands in for a real script engine in tests. Construction swaps the object in as the current
 * CEGUI script module and destruction puts the earlier one back. An execution is logged before it
 * may throw, so a failing call still leaves its line in the log. A subscription is recorded and
 * then connected to a static handler on the target itself, so firing the event reaches a
 * subscriber without any Lua.
 */
#pragma once

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/event/EventSet.h"
#include "ui/third/cegui/script/ScriptModule.h"

#include <string>
#include <vector>

// A script module that records what it is asked and subscribes nothing
// real: each scripted subscription becomes a subscriber that counts as
// handled. Current for the life of the object.
class TRecordingScriptModule : public CEGUI::ScriptModule
{
public:
    struct Subscription
    {
        // Not owned: the pointer is kept as passed and says nothing about whether the set is still
        // alive.
        CEGUI::EventSet* target;
        int eventId;
        std::string name;
    };

    // The earlier module is read before the body replaces it. Nested recorders must end in reverse
    // order, or a destructor would make a dead module current.
    TRecordingScriptModule() : m_previous(CEGUI::ScriptModule::getCurrent())
    {
        CEGUI::ScriptModule::setCurrent(this);
    }
    ~TRecordingScriptModule() override { CEGUI::ScriptModule::setCurrent(m_previous); }

    void executeScriptFile(const CEGUI::String& filename, const CEGUI::String&) override
    {
        // The second argument is not recorded: a file "a.lua" gives "file a.lua" whatever group is
        // passed.
        calls.push_back(std::string("file ") + filename.c_str());
        ThrowIfAsked();
    }
    int executeScriptGlobal(const CEGUI::String& function_name) override
    {
        calls.push_back(std::string("global ") + function_name.c_str());
        ThrowIfAsked();
        return globalResult;
    }
    void executeString(const CEGUI::String& str) override
    {
        calls.push_back(std::string("string ") + str.c_str());
        ThrowIfAsked();
    }
    CEGUI::Event::Connection subscribeEvent(CEGUI::EventSet* target, int eventId,
                                            const CEGUI::String& subscriber_name) override
    {
        subscriptions.push_back({target, eventId, subscriber_name.c_str()});
        return target->subscribeEvent(eventId, &Handled);
    }
    CEGUI::Event::Connection subscribeEvent(CEGUI::EventSet* target, int eventId,
                                            CEGUI::Event::Group group,
                                            const CEGUI::String& subscriber_name) override
    {
        // The group goes to the event set but not into the record, so both overloads leave entries
        // of the same form.
        subscriptions.push_back({target, eventId, subscriber_name.c_str()});
        return target->subscribeEvent(eventId, group, &Handled);
    }

    std::vector<std::string> calls;
    std::vector<Subscription> subscriptions;
    /// The result of every global function.
    int globalResult = 0;
    /// Makes every execution throw, as a failing script does.
    bool throwing = false;

private:
    void ThrowIfAsked() const
    {
        if (throwing)
            throw CEGUI::ScriptException("script failed");
    }
    static bool Handled(const CEGUI::EventArgs&) { return true; }

    CEGUI::ScriptModule* m_previous;
};
