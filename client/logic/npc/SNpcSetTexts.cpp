// The NPC module's methods through which the scripts hand texts and values
// to an NPC named by its serial id.

#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcSet.h"

void SNpcSet::ProcessNpcName(uint32_t serial, const char* text)
{
    if (SNpc* npc = FindNpcByID(serial))
        npc->SetName(text);
}

void SNpcSet::ProcessNpcAppName(uint32_t serial, const char* text)
{
    if (SNpc* npc = FindNpcByID(serial))
        npc->SetAppendName(text);
}

void SNpcSet::ProcessNpcDesc(uint32_t serial, const char* text)
{
    if (SNpc* npc = FindNpcByID(serial))
        npc->SetDescribe(text, 0);
}

void SNpcSet::ProcessNpcSynvValBuff(uint32_t serial, int32_t n, int32_t value)
{
    if (SNpc* npc = FindNpcByID(serial))
        npc->SetValueBuffVal(n, value);
}
