#include "client/logic/npc/SNpcPool.h"

#include <new>

#include "client/logic/npc/INpcPartFactory.h"
#include "client/logic/npc/SNpc.h"
#include "engine/base/core/SAtomic.h"

namespace
{
// The attribute blocks: one per pool slot.
constexpr int32_t ATTR_BLOCK_LIMIT = SNpcPool::NPC_COUNT;
} // namespace

SNpcPool::~SNpcPool()
{
    UnInit();
}

SNpcPool& SNpcPool::Get()
{
    static SNpcPool pool;
    return pool;
}

int32_t SNpcPool::Init()
{
    // Every record is built with the parts the installed factory makes.
    if (IsInitialised() || SGetNpcPartFactory() == nullptr)
        return 0;
    if (!m_pool.Init(static_cast<int32_t>(sizeof(SNpc)), NPC_COUNT))
        return 0;
    m_taken.assign(static_cast<size_t>(m_pool.GetSlotCount()), 0);
    // The reserved list holds only the own player's slot.
    if (!m_ownSlots.Create(NPC_COUNT))
    {
        UnInit();
        return 0;
    }
    while (m_ownSlots.Pop() >= 0)
    {
    }
    // The reserved slot is index 0, which the rest of the client takes for the own player's;
    // the block pool hands out the slots of a new block from its last, so the others taken on
    // the way go back.
    std::vector<int32_t> others;
    int32_t own = m_pool.AllocIndex();
    while (own > 0)
    {
        others.push_back(own);
        own = m_pool.AllocIndex();
    }
    for (auto other = others.rbegin(); other != others.rend(); ++other)
        m_pool.FreeIndex(*other);
    if (own != 0)
    {
        UnInit();
        return 0;
    }
    new (m_pool.GetElement(own)) SNpc();
    m_taken[static_cast<size_t>(own)] = 1;
    m_clientNpcIndex = own;
    m_ownSlots.Push(own);
    m_attrs.Reset();
    return 1;
}

void SNpcPool::UnInit()
{
    for (size_t i = 0; i < m_taken.size(); ++i)
    {
        if (m_taken[i])
            DestroyRecord(static_cast<int32_t>(i));
    }
    m_taken.clear();
    m_ownSlots.Clear();
    m_pool.Destroy();
    m_clientNpcIndex = -1;
    m_attrs.Reset();
}

int32_t SNpcPool::Alloc(int32_t own, uint32_t* serial)
{
    if (!IsInitialised())
        return -1;
    int32_t index = -1;
    if (own)
    {
        index = m_ownSlots.Pop();
    }
    else if (GetUsedCount() < NPC_COUNT && SGetNpcPartFactory() != nullptr)
    {
        // The block pool rounds its slots up to whole blocks; the records are counted exactly.
        index = m_pool.Require();
        if (index >= 0)
            m_taken[static_cast<size_t>(index)] = 1;
    }
    if (index < 0)
        return -1;
    if (serial)
        *serial = NextSerial();
    return index;
}

void SNpcPool::Free(int32_t own, int32_t index)
{
    (void)own;
    if (!GetNpc(index))
        return;
    // The slot decides, not the flag: the reserved slot never reaches the pool's free slots,
    // any other never the reserved list, and the list holds it at most once.
    if (index == m_clientNpcIndex)
    {
        if (m_ownSlots.GetFreeCount() == 0)
            m_ownSlots.Push(index);
        return;
    }
    DestroyRecord(index);
}

uint32_t SNpcPool::NextSerial()
{
    auto take = [this]() { return static_cast<uint32_t>(SAtomicExchangeAdd(&m_serialCounter, 1)); };
    uint32_t serial = take();
    if (serial >= SERIAL_LIMIT)
    {
        SetSerialCounter(1);
        serial = take();
    }
    if (serial == 0)
        serial = take();
    if (serial >= SERIAL_LIMIT)
    {
        SetSerialCounter(1);
        serial = take();
    }
    return serial;
}

void SNpcPool::SetSerialCounter(uint32_t value)
{
    const int32_t next = static_cast<int32_t>(value);
    while (!SAtomicCompareAndSwap(&m_serialCounter, next, SAtomicLoad(&m_serialCounter)))
    {
    }
}

SNpc* SNpcPool::GetNpc(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_taken.size() ||
        !m_taken[static_cast<size_t>(index)])
        return nullptr;
    return m_pool.GetElement(index);
}

SNpc* SNpcPool::GetValidNpc(int32_t index) const
{
    SNpc* npc = GetNpc(index);
    return npc && npc->IsValid() ? npc : nullptr;
}

int32_t SNpcPool::GetUsedCount() const
{
    return m_pool.GetUsedCount();
}

int32_t SNpcPool::AllocateAttr(int32_t count)
{
    if (count <= 0)
        return 1;
    return m_attrs.Init(count, ATTR_BLOCK_LIMIT);
}

int32_t* SNpcPool::AllocAttrValues()
{
    return m_attrs.Alloc();
}

void SNpcPool::FreeAttrValues(int32_t* block)
{
    m_attrs.Free(block);
}

int32_t SNpcPool::InitNpcCompoundValNum(int32_t count)
{
    if (count <= 0)
        return 0;
    m_compoundCount = count;
    return 1;
}

void SNpcPool::DestroyRecord(int32_t index)
{
    SNpc* npc = GetNpc(index);
    if (!npc)
        return;
    m_taken[static_cast<size_t>(index)] = 0;
    npc->~SNpc();
    m_pool.FreeIndex(index);
}
