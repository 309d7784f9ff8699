#pragma once

#include <cstdint>
#include <vector>

#include "client/logic/data/SAttrBlockPool.h"
#include "engine/base/core/SFLArray.h"
#include "engine/base/core/SMtFLArray.h"

class SNpc;

/// The one NPC pool of the client: NPC_COUNT records in the fixed pool of
/// logic objects, each constructed when its slot is taken and destroyed when
/// it is returned, so a returned slot never answers through a stale index;
/// the slot reserved for the own player's NPC (taken at Init, kept on its own
/// free list and never returned to the pool before UnInit); the counter of
/// client serial ids; and the pool of per-NPC attribute value blocks whose
/// length the scripts fix once. The NPC set's pool operations work on it.
/// Made by the core's pool start-up (Init) before any module; logic thread
/// only (the slot stores and the counter are lock-free all the same).
class SNpcPool
{
public:
    static constexpr int32_t NPC_COUNT = 500;
    /// Client serial ids run from 1 to SERIAL_LIMIT - 1 and wrap to 1.
    static constexpr uint32_t SERIAL_LIMIT = 5000;

    SNpcPool() = default;
    ~SNpcPool();
    SNpcPool(const SNpcPool&) = delete;
    SNpcPool& operator=(const SNpcPool&) = delete;

    /// The process's pool.
    static SNpcPool& Get();

    /// Sizes the pool, takes the first slot it gives as the own player's reserved slot and
    /// sets the attribute count to 0; 1, or 0 when already initialised, no INpcPartFactory is
    /// installed or a store refuses.
    int32_t Init();
    /// Destroys every record still constructed, frees the slots, the reserved list and the
    /// attribute blocks; attribute count 0. Init may follow.
    void UnInit();
    int32_t IsInitialised() const { return m_taken.empty() ? 0 : 1; }

    /// Takes a slot (`own`: the reserved one, -1 while it is in use) and the next serial id
    /// into `serial`; the slot index, or -1 when none is free or (for a new record) no
    /// INpcPartFactory is installed.
    int32_t Alloc(int32_t own, uint32_t* serial);
    /// The reserved slot goes back on its list (once), its record kept; any other slot's record
    /// is destroyed and the slot returned, whatever `own` says. Nothing for an index that holds
    /// no record.
    void Free(int32_t own, int32_t index);
    /// The next client serial id: the counter's value, taken again after a wrap to 1 so that
    /// neither 0 nor SERIAL_LIMIT or more is given.
    uint32_t NextSerial();
    /// Sets the serial counter (its next value).
    void SetSerialCounter(uint32_t value);

    /// The record of a constructed slot, null for any other index.
    SNpc* GetNpc(int32_t index) const;
    /// GetNpc when its record is in use (serial id non-zero), else null.
    SNpc* GetValidNpc(int32_t index) const;
    /// The own player's reserved slot, -1 before Init.
    int32_t GetClientNpcIndex() const { return m_clientNpcIndex; }
    /// Records constructed (the reserved one included).
    int32_t GetUsedCount() const;

    // Attribute value blocks.

    /// count <= 0: 1, nothing changed; else sizes the block pool for NPC_COUNT blocks of
    /// `count` i32 and sets the count: 1, or 0 (count kept) when the pool is already sized or
    /// refuses.
    int32_t AllocateAttr(int32_t count);
    /// A zeroed block of the attribute count, null when the count is 0 or the pool is spent.
    int32_t* AllocAttrValues();
    void FreeAttrValues(int32_t* block);
    int32_t GetAttrCount() const { return m_attrs.GetCount(); }
    /// count <= 0: 0, nothing changed; else the number of ex compound values of each NPC: 1.
    int32_t InitNpcCompoundValNum(int32_t count);
    int32_t GetNpcCompoundValNum() const { return m_compoundCount; }

private:
    void DestroyRecord(int32_t index);

    SMtFLArray<SNpc> m_pool;
    std::vector<uint8_t> m_taken; // by slot: 1 while a constructed record lives there
    SFLArray<int32_t> m_ownSlots;
    int32_t m_clientNpcIndex = -1;
    int32_t m_serialCounter = 1;
    SAttrBlockPool m_attrs;
    int32_t m_compoundCount = 0;
};
