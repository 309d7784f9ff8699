#pragma once

#include "ui/third/cegui/base/Singleton.h"
#include "ui/third/cegui/event/EventSet.h"

namespace CEGUI
{
/// The event set that receives, after their own subscribers, the events of every object fired
/// with `bUser` still true. Subscribers tell the sources apart by the arguments only. The UI
/// system owns the one instance; without one, events stay local. UI thread only.
class GlobalEventSet : public EventSet, public Singleton<GlobalEventSet>
{
public:
    GlobalEventSet();
    ~GlobalEventSet() override;

    /// Runs only this set's own subscribers of `id` (unless muted).
    void fireEvent(int id, EventArgs& args) override;
};
} // namespace CEGUI
