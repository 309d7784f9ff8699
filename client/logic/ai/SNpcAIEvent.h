#pragma once

// The NpcAi events of SNpcAI, shared by its source files.

#include "client/logic/ai/SNpcAI.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/npc/SNpc.h"

template <class... Args> int32_t SNpcAI::RaiseEvent(const char* event, Args... args) const
{
    return SClientCallScript("NpcAi", event, 1, m_aiType, SSCRIPTOBJARG(Owner(), "SNpc"), args...);
}
