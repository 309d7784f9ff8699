#pragma once

#include "ui/third/cegui/event/Event.h"

namespace CEGUI
{
/// A connection handle as scripts hold it: one shared reference to a subscription. Dropping
/// the handle releases that reference only; while its event still holds the subscription it
/// stays subscribed.
class EventConnection : public Event::Connection
{
public:
    EventConnection() = default;
    explicit EventConnection(const Event::Connection& connection) : Event::Connection(connection) {}

    /// True while the subscription still has its subscriber and its event.
    bool connected() const { return isValid() && get()->connected(); }
    /// Detaches the subscription from its event; later calls do nothing.
    void disconnect()
    {
        if (isValid())
            get()->disconnect();
    }
};
} // namespace CEGUI
