#include "client/logic/config/SLogicCfgReader.h"

#include <mutex>

#include "client/logic/config/ILogicCfg.h"
#include "client/logic/config/SLogicCfgItem.h"

SLogicCfgReader::SLogicCfgReader(SLogicCfgItem* item) : m_item(item)
{
    std::lock_guard<std::mutex> guard(m_item->lock);
    ++m_item->readerCount;
}

uint32_t SLogicCfgReader::AddRef()
{
    return static_cast<uint32_t>(m_refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

bool SLogicCfgReader::IsCountedLocked() const
{
    return m_hasSwitched && m_switchedAt == m_item->installCount;
}

uint32_t SLogicCfgReader::Release()
{
    int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
    {
        {
            std::lock_guard<std::mutex> guard(m_item->lock);
            --m_item->readerCount;
            // A reader that leaves must not stay counted as switched: the
            // writer would take the others for switched too and drop the
            // instance they still read.
            if (IsCountedLocked())
                --m_item->switchedCount;
        }
        if (m_cfg)
            m_cfg->Release();
        delete this;
    }
    return static_cast<uint32_t>(count);
}

uint32_t SLogicCfgReader::GetRefCount()
{
    return static_cast<uint32_t>(m_refCount.load(std::memory_order_relaxed));
}

ILogicCfg* SLogicCfgReader::GetCfg()
{
    return m_cfg;
}

int32_t SLogicCfgReader::IsChanged()
{
    return m_item->table.load(std::memory_order_acquire) != m_cfg ? 1 : 0;
}

void SLogicCfgReader::Update()
{
    // Most calls find nothing new and need not wait for a writer.
    if (m_item->table.load(std::memory_order_acquire) == m_cfg)
        return;
    ILogicCfg* left = nullptr;
    {
        // The pointer is taken and referenced under the entry's lock: a
        // writer's rollback cannot release it in between.
        std::lock_guard<std::mutex> guard(m_item->lock);
        ILogicCfg* installed = m_item->table.load(std::memory_order_relaxed);
        if (installed == m_cfg)
            return;
        if (installed)
            installed->AddRef();
        const bool counted = IsCountedLocked();
        left = m_cfg;
        m_cfg = installed;
        m_switchedAt = m_item->installCount;
        m_hasSwitched = true;
        if (!counted)
            ++m_item->switchedCount;
    }
    // The old table may go with this reference: the caller holds no pointer into it.
    if (left)
        left->Release();
}
