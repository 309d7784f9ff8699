#include "ui/third/cegui/event/Event.h"

#include "ui/third/cegui/script/ScriptModule.h"

#include <vector>

namespace CEGUI
{
Event::Event(int id) : d_id(id)
{
}

Event::~Event()
{
    ScriptModule::notifyObjectDestroyed(this, "CEGUI::Event");
    // Connections may outlive the event: detach them before the slots go.
    for (auto& entry : d_slots)
    {
        entry.second->d_event = nullptr;
        entry.second->d_subscriber.cleanup();
    }
    d_slots.clear();
}

Event::Connection Event::subscribe(const Subscriber& slot)
{
    return subscribe(NO_GROUP, slot);
}

Event::Connection Event::subscribe(Group group, const Subscriber& slot)
{
    Connection connection(new BoundSlot(group, slot, *this));
    // Equal keys go after the ones there: subscription order within a group.
    d_slots.emplace(group, connection);
    return connection;
}

void Event::operator()(EventArgs& args)
{
    // Fire from a copy: a handler may disconnect itself or others, subscribe,
    // or destroy this event; a slot that left the event meanwhile is skipped.
    std::vector<Connection> slots;
    slots.reserve(d_slots.size());
    for (const auto& entry : d_slots)
        slots.push_back(entry.second);
    struct Delivery
    {
        Delivery() { ++s_deliveries; }
        ~Delivery() { --s_deliveries; }
    } delivery;
    for (const Connection& slot : slots)
    {
        if (slot->connected() && slot->d_subscriber(args))
            ++args.handled;
    }
}

void Event::unsubscribe(const BoundSlot& slot)
{
    for (auto it = d_slots.begin(); it != d_slots.end(); ++it)
    {
        if (it->second.get() == &slot)
        {
            // Keep the slot alive past the erase: the caller may be its last
            // other holder.
            Connection keep = it->second;
            d_slots.erase(it);
            return;
        }
    }
}
} // namespace CEGUI
