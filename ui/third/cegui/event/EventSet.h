#pragma once

#include "ui/third/cegui/base/ChangeStamp.h"
#include "ui/third/cegui/event/Event.h"

#include <map>

namespace CEGUI
{
class String;

/// The events of one object, by id, each owned by the set. Firing runs the object's own
/// subscribers (unless the set is muted), then, while the arguments' `bUser` is still true, the
/// global event set's subscribers of the same id. UI thread only.
class EventSet
{
public:
    EventSet();
    virtual ~EventSet();
    EventSet(const EventSet&) = delete;
    EventSet& operator=(const EventSet&) = delete;

    /// Creates the event of `id`; logs "An event id '<id>' already exists in the EventSet." and
    /// keeps the existing one when present.
    void addEvent(int id);
    /// Deletes the event of `id` and detaches its connections; nothing when absent.
    void removeEvent(int id);
    /// Deletes every event.
    void removeAllEvents();
    /// True when the set has an event of `id`.
    bool isEventPresent(int id) const;

    /// Subscribes without a group to the event of `id`, created when absent.
    virtual Event::Connection subscribeEvent(int id, Event::Subscriber subscriber);
    /// Subscribes in `group` to the event of `id`, created when absent.
    virtual Event::Connection subscribeEvent(int id, Event::Group group,
                                             Event::Subscriber subscriber);
    /// Has the current script module subscribe its function `subscriber_name` to `id` of this set.
    /// Throws InvalidRequestException without a script module.
    virtual Event::Connection subscribeScriptedEvent(int id, const String& subscriber_name);
    /// Fires the event of `id`: own subscribers unless muted, then the global set while
    /// `args.bUser` is true (whatever the muted state and whether this set has the event).
    virtual void fireEvent(int id, EventArgs& args);

    /// True while the set's own subscribers are not called.
    bool isMuted() const { return d_muted; }
    void setMutedState(bool setting) { d_muted = setting; }
    /// The events by id, and the stamp that moves whenever one comes or goes.
    const std::map<int, Event*>& getEvents() const { return d_events; }
    const ChangeStamp& getEventsStamp() const { return d_eventsChanged; }

protected:
    /// The event of `id`, created when absent and `autoAdd` is set; else null.
    Event* getEventObject(int id, bool autoAdd = false);
    /// Runs this set's own subscribers of `id` when present and not muted.
    void fireEvent_impl(int id, EventArgs& args);

    std::map<int, Event*> d_events;
    ChangeStamp d_eventsChanged;
    bool d_muted;
};
} // namespace CEGUI
