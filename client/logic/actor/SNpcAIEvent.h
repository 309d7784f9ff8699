#pragma once

// The NpcAi events of SNpcAI, shared by its source files.

#include "client/logic/actor/SNpc.h"
#include "client/logic/actor/SNpcAI.h"
#include "client/logic/actor/SNpcScriptCall.h"

template <class... Args> int32_t SNpcAI::RaiseEvent(const char* event, Args... args) const
{
    return SNpcCallScript("NpcAi", event, 1, m_aiType, SSCRIPTOBJARG(Owner(), "SNpc"), args...);
}
