#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/core/SMtFLArray.h"

class SMissle;

/// The one missile pool of the client: MISSLE_COUNT records in the fixed pool
/// of logic objects, each constructed when its slot is taken and destroyed
/// when it is given back, with a mark per slot so that a slot index from
/// outside can be tested. Made by the core's pool start-up before any module
/// and released after the modules; logic thread only.
class SMisslePool
{
public:
    static constexpr int32_t MISSLE_COUNT = 10;

    SMisslePool() = default;
    ~SMisslePool();
    SMisslePool(const SMisslePool&) = delete;
    SMisslePool& operator=(const SMisslePool&) = delete;

    /// The process's pool.
    static SMisslePool& Get();

    /// Sizes the pool; 1, or 0 when already initialised or the pool refuses.
    int32_t Init();
    /// Frees the pool (missiles still taken are not destroyed; their memory goes).
    void UnInit();
    int32_t IsInitialised() const { return m_initialised; }

    /// A new missile constructed in a free slot; its slot index, -1 when all are taken.
    int32_t Require();
    /// The missile of a taken slot, null for another index.
    SMissle* Get(int32_t slot) const;
    /// Destroys the missile and gives its slot back; nothing for a slot not taken.
    void Free(int32_t slot);
    /// Slots taken.
    int32_t GetUsedCount() const { return m_used; }
    int64_t GetMemUsed() const { return m_missles.GetMemUsed(); }

private:
    SMtFLArray<SMissle> m_missles;
    std::vector<uint8_t> m_taken;
    int32_t m_used = 0;
    uint64_t m_sequence = 0;
    int32_t m_initialised = 0;
};
