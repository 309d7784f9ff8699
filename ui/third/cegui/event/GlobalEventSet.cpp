#include "ui/third/cegui/event/GlobalEventSet.h"

namespace CEGUI
{
GlobalEventSet::GlobalEventSet() : Singleton<GlobalEventSet>(this)
{
}

GlobalEventSet::~GlobalEventSet() = default;

void GlobalEventSet::fireEvent(int id, EventArgs& args)
{
    fireEvent_impl(id, args);
}
} // namespace CEGUI
