#pragma once

#include "ui/third/cegui/base/Base.h"

namespace CEGUI
{
/// Base of every event's arguments. `handled` counts the subscribers that returned true;
/// `bUser` still true after an object's own subscribers ran passes the event on to the global
/// event set, and any subscriber may clear it to keep the event local.
class EventArgs
{
public:
    EventArgs() = default;
    virtual ~EventArgs() = default;

    /// Subscribers that reported the event handled (never reset by firing).
    uint handled = 0;
    /// Pass the event on to the global event set after the object's own subscribers.
    bool bUser = true;
};
} // namespace CEGUI
