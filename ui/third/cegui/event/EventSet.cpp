/*
 * Keeps one object's events in a map of owning raw pointers and fires them by id. Subscribing
 * creates a missing event, whereas firing only looks it up. Each change to the map's contents
 * bumps the stamp, so code that adds or removes entries must do so too.
 */
#include "ui/third/cegui/event/EventSet.h"

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/event/GlobalEventSet.h"
#include "ui/third/cegui/script/ScriptModule.h"

#include <string>

namespace CEGUI
{
EventSet::EventSet() : d_muted(false)
{
}

EventSet::~EventSet()
{
    // The map holds raw pointers and would not delete the events by itself.
    removeAllEvents();
}

void EventSet::addEvent(int id)
{
    if (isEventPresent(id))
    {
        const std::string message =
            "An event id '" + std::to_string(id) + "' already exists in the EventSet.";
        logThroughRoute(message.c_str());
        return;
    }
    d_events[id] = new Event(id);
    d_eventsChanged.bump();
}

void EventSet::removeEvent(int id)
{
    auto it = d_events.find(id);
    if (it == d_events.end())
        return;
    // The entry leaves the map before the event dies, so a lookup made during its destruction
    // cannot return it.
    Event* event = it->second;
    d_events.erase(it);
    d_eventsChanged.bump();
    delete event;
}

void EventSet::removeAllEvents()
{
    // Emptying the member first keeps the loop valid if destroying an event leads back into this
    // set. The stamp moves once however many events go, and not at all when there were none.
    std::map<int, Event*> events;
    events.swap(d_events);
    if (!events.empty())
        d_eventsChanged.bump();
    for (auto& entry : events)
        delete entry.second;
}

bool EventSet::isEventPresent(int id) const
{
    return d_events.find(id) != d_events.end();
}

Event::Connection EventSet::subscribeEvent(int id, Event::Subscriber subscriber)
{
    // With `autoAdd` set the lookup never gives null, so the result is used unchecked.
    return getEventObject(id, true)->subscribe(subscriber);
}

Event::Connection EventSet::subscribeEvent(int id, Event::Group group, Event::Subscriber subscriber)
{
    return getEventObject(id, true)->subscribe(group, subscriber);
}

Event::Connection EventSet::subscribeScriptedEvent(int id, const String& subscriber_name)
{
    ScriptModule* module = ScriptModule::getCurrent();
    if (module == nullptr)
    {
        throw InvalidRequestException(
            "[EventSet::subscribeScriptedEvent] No scripting module is available");
    }
    return module->subscribeEvent(this, id, subscriber_name);
}

void EventSet::fireEvent(int id, EventArgs& args)
{
    // Both steps share `args`, so `handled` adds up: one own and two global subscribers returning
    // true take it from 0 to 3. `bUser` is read only afterwards, which lets an own subscriber
    // clear it in time.
    fireEvent_impl(id, args);
    // The global step reads nothing of this set: a handler may have destroyed
    // the object that fired.
    if (args.bUser)
    {
        if (GlobalEventSet* global = GlobalEventSet::getSingletonPtr())
            global->fireEvent(id, args);
    }
}

Event* EventSet::getEventObject(int id, bool autoAdd)
{
    auto it = d_events.find(id);
    if (it != d_events.end())
        return it->second;
    if (!autoAdd)
        return nullptr;
    Event* event = new Event(id);
    d_events[id] = event;
    d_eventsChanged.bump();
    return event;
}

void EventSet::fireEvent_impl(int id, EventArgs& args)
{
    Event* event = getEventObject(id);
    // Muting is tested once, before the call, so a subscriber that mutes the set does not stop the
    // firing under way.
    if (event != nullptr && !d_muted)
        (*event)(args);
}
} // namespace CEGUI
