/*
 * Fires to this set's own subscribers alone, so the hand-over from `EventSet::fireEvent` ends here
 * instead of calling itself again.
 */
#include "ui/third/cegui/event/GlobalEventSet.h"

#include "ui/third/cegui/script/ScriptModule.h"

namespace CEGUI
{
GlobalEventSet::GlobalEventSet() : Singleton<GlobalEventSet>(this)
{
}

GlobalEventSet::~GlobalEventSet()
{
    // Runs before the base destructor deletes the events.
    ScriptModule::notifyObjectDestroyed(this, "CEGUI::GlobalEventSet");
}

void GlobalEventSet::fireEvent(int id, EventArgs& args)
{
    fireEvent_impl(id, args);
}
} // namespace CEGUI
