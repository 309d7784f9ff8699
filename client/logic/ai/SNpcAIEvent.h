#pragma once

// The NpcAi events of SNpcAI, shared by its source files.

#include "client/logic/ai/SNpcAI.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcScriptCall.h"

template <class... Args> int32_t SNpcAI::RaiseEvent(const char* event, Args... args) const
{
    return SNpcCallScript("NpcAi", event, 1, m_aiType, SSCRIPTOBJARG(Owner(), "SNpc"), args...);
}
