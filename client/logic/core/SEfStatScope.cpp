#include "client/logic/core/SEfStatScope.h"

#include <cinttypes>
#include <cstdio>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SEfStatMgr.h"
#include "engine/base/system/STime.h"

int64_t SEfStatScope::Stamp()
{
    // 32-bit on purpose: the stamps wrap every 2^32 us (about 71.6 minutes),
    // and a stretch across the wrap is dropped at its end.
    uint32_t micro = SGetMilliSecondes() * 1000u;
    return static_cast<int64_t>(micro);
}

void SEfStatScope::Begin(int32_t counter)
{
    m_counter = counter;
    m_start = SGetGlobalEFStatMod() ? Stamp() : -1;
}

void SEfStatScope::End()
{
    if (!SGetGlobalEFStatMod())
    {
        m_start = -1;
        return;
    }
    if (m_start < 0)
        return;
    int64_t elapsed = Stamp() - m_start;
    m_start = -1;
    if (elapsed < 0)
    {
        printf("Huge counter!!%" PRId64 "\n", elapsed);
        fflush(stdout);
        return;
    }
    if (SEfStatMgr* statMgr = SGetEFStatMgr())
        statMgr->AddCounter(m_counter, elapsed);
}
