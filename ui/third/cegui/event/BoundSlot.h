#pragma once

#include "ui/third/cegui/event/SubscriberSlot.h"

#include <cstdint>

namespace CEGUI
{
class Event;

/// One subscription of an event: its group, its subscriber and (while it lasts) the event that
/// holds it. Reached through `Event::Connection` handles, which may outlive the event.
class BoundSlot
{
public:
    using Group = uint32_t;

    BoundSlot(Group group, const SubscriberSlot& subscriber, Event& event);
    ~BoundSlot();
    BoundSlot(const BoundSlot&) = delete;
    BoundSlot& operator=(const BoundSlot&) = delete;

    /// True while the subscriber is bound and the event still holds this slot.
    bool connected() const;
    /// Removes the slot from its event and releases the subscriber; harmless when done already.
    void disconnect();
    /// The subscription's group.
    Group getGroup() const { return d_group; }

private:
    friend class Event;

    Group d_group;
    SubscriberSlot d_subscriber;
    /// Non-owning; null once the event is gone or the slot left it.
    Event* d_event;
};
} // namespace CEGUI
