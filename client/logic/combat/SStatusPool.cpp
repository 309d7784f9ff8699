/*
 * Hands out status records from a fixed pool and takes them back, all through the single instance
 * that Get returns. Init must succeed before Create gives anything, and UnInit returns the pool to
 * a state from which Init can run again. Create and Release share the slot array, and the id
 * counter restarts with each successful Init.
 */
#include "client/logic/combat/SStatusPool.h"

#include "client/logic/combat/SStatus.h"
#include "client/logic/combat/SStatusTemplateSet.h"
#include "engine/base/core/SAtomic.h"

SStatusPool::~SStatusPool()
{
    UnInit();
}

SStatusPool& SStatusPool::Get()
{
    static SStatusPool pool;
    return pool;
}

int32_t SStatusPool::Init()
{
    if (m_initialised)
        return 0;
    if (!m_statuses.Init(static_cast<int32_t>(sizeof(SStatus)), STATUS_COUNT))
        return 0;
    m_nextId = FIRST_INSTANCE_ID;
    m_initialised = 1;
    return 1;
}

void SStatusPool::UnInit()
{
    m_statuses.Destroy();
    m_initialised = 0;
}

uint32_t SStatusPool::NextInstanceId()
{
    int32_t id = SAtomicExchangeAdd(&m_nextId, 1);
    // Create reads 0 as a request for a drawn id, so 0 is never handed out: after -1 the next id
    // is 1.
    if (id == 0)
        id = SAtomicExchangeAdd(&m_nextId, 1);
    return static_cast<uint32_t>(id);
}

SStatus* SStatusPool::Create(uint32_t templateId, uint32_t instanceId)
{
    // The pool may lay out more slots than its count; the count is the limit.
    const SStatusTemplateSet* templates = SGetStatusTemplateSet();
    if (!m_initialised || !templates || !templates->HasTemplate(static_cast<int32_t>(templateId)) ||
        m_statuses.GetUsedCount() >= STATUS_COUNT)
        return nullptr;
    const int32_t index = m_statuses.Require();
    if (index < 0)
        return nullptr;
    SStatus* status = m_statuses.GetElement(index);
    // Drawn even when the caller supplies an id, so the counter advances for each slot taken.
    const uint32_t drawn = NextInstanceId();
    if (!status->Initialise(instanceId != 0 ? instanceId : drawn, templateId))
    {
        Release(status);
        return nullptr;
    }
    return status;
}

void SStatusPool::Release(SStatus* status)
{
    if (!status)
        return;
    status->Clear();
    status->~SStatus();
    m_statuses.Free(status);
}
