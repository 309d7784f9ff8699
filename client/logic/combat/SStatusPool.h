#pragma once

#include <cstdint>

#include "engine/base/core/SMtFLArray.h"

class SStatus;

/// The one status pool of the client: STATUS_COUNT records in the fixed pool
/// of logic objects, constructed when their slot is taken and destroyed when
/// it is given back, with the shared instance-id counter of the statuses the
/// client makes. Made by the core's pool start-up before any module and
/// released after the modules; logic thread only (the counter is advanced
/// atomically all the same).
class SStatusPool
{
public:
    static constexpr int32_t STATUS_COUNT = 10000;
    /// The first instance id the counter gives.
    static constexpr int32_t FIRST_INSTANCE_ID = -1000;

    SStatusPool() = default;
    ~SStatusPool();
    SStatusPool(const SStatusPool&) = delete;
    SStatusPool& operator=(const SStatusPool&) = delete;

    /// The process's pool.
    static SStatusPool& Get();

    /// Sizes the pool and sets the counter to its first id; 1, or 0 when already initialised
    /// or the pool refuses.
    int32_t Init();
    /// Frees the pool (statuses still taken are not destroyed; their memory goes). Init may
    /// follow.
    void UnInit();
    int32_t IsInitialised() const { return m_initialised; }

    /// A status of template `templateId` with instance id `instanceId` (0: the counter's next
    /// id); null for a template without a row, a full pool or before Init.
    SStatus* Create(uint32_t templateId, uint32_t instanceId);
    /// Clears the ids and gives the slot back; null is ignored. No event is raised.
    void Release(SStatus* status);
    /// The counter's next value, 0 skipped.
    uint32_t NextInstanceId();

    /// The bytes held by the pool.
    int64_t GetMemUsed() const { return m_statuses.GetMemUsed(); }
    /// Statuses taken and not given back.
    int32_t GetUsedCount() const { return m_statuses.GetUsedCount(); }

private:
    SMtFLArray<SStatus> m_statuses;
    int32_t m_nextId = FIRST_INSTANCE_ID;
    int32_t m_initialised = 0;
};
