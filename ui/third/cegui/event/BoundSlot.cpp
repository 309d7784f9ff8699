/*
 * Lets a subscription be ended from the slot's side, by handle or by destruction, with the event
 * pointer marking whether it still holds.
 */
#include "ui/third/cegui/event/BoundSlot.h"

#include "ui/third/cegui/event/Event.h"

namespace CEGUI
{
BoundSlot::BoundSlot(Group group, const SubscriberSlot& subscriber, Event& event)
    : d_group(group), d_subscriber(subscriber), d_event(&event)
{
}

BoundSlot::~BoundSlot()
{
    disconnect();
}

bool BoundSlot::connected() const
{
    return d_event != nullptr && d_subscriber.connected();
}

void BoundSlot::disconnect()
{
    Event* event = d_event;
    // Cleared before unsubscribe, so a repeated call, such as the destructor's, does not reach the
    // event again.
    d_event = nullptr;
    d_subscriber.cleanup();
    if (event != nullptr)
        event->unsubscribe(*this);
}
} // namespace CEGUI
