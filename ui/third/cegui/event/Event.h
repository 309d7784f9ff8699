#pragma once

#include "ui/third/cegui/event/BoundSlot.h"
#include "ui/third/cegui/event/EventArgs.h"
#include "ui/third/cegui/event/RefCounted.h"
#include "ui/third/cegui/event/SubscriberSlot.h"

#include <cstdint>
#include <map>

namespace CEGUI
{
/// One event of one object, named by its id. Subscribers run in ascending group order and in
/// subscription order within a group; a subscription without a group (0xFFFFFFFF) runs after all
/// grouped ones. Destroying the event detaches every connection; scripts that hold it find it
/// dead. UI thread only.
class Event
{
public:
    using Group = BoundSlot::Group;
    using Connection = RefCounted<BoundSlot>;
    using Subscriber = SubscriberSlot;

    /// The group of subscriptions made without one.
    static const Group NO_GROUP = 0xFFFFFFFFu;

    explicit Event(int id);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// The event's id.
    int getId() const { return d_id; }
    /// Subscribes without a group; the connection to it.
    Connection subscribe(const Subscriber& slot);
    /// Subscribes in `group`; the connection to it.
    Connection subscribe(Group group, const Subscriber& slot);
    /// Calls every subscriber with `args`, adding 1 to `args.handled` for each that returns true.
    /// Subscribers may disconnect, subscribe or destroy the event while it fires.
    void operator()(EventArgs& args);
    /// Subscriptions held.
    size_t getSubscriberCount() const { return d_slots.size(); }
    /// True while any event is calling its subscribers (on the UI thread): the code that fired
    /// it may still use the objects a subscriber destroys, so those are not freed meanwhile.
    static bool isDelivering() { return s_deliveries != 0; }

private:
    /// Events calling their subscribers, nested.
    static inline int s_deliveries = 0;

    friend class BoundSlot;
    void unsubscribe(const BoundSlot& slot);

    std::multimap<Group, Connection> d_slots;
    int d_id;
};
} // namespace CEGUI
