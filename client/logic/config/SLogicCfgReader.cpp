#include "client/logic/config/SLogicCfgReader.h"

#include "client/logic/config/SLogicCfgItem.h"

SLogicCfgReader::SLogicCfgReader(SLogicCfgItem* item) : m_item(item)
{
    m_item->readerCount.fetch_add(1, std::memory_order_acq_rel);
}

uint32_t SLogicCfgReader::AddRef()
{
    return static_cast<uint32_t>(m_refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32_t SLogicCfgReader::Release()
{
    int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
    {
        // Release: the writer that sees the lower count may free the table this reader read.
        m_item->readerCount.fetch_sub(1, std::memory_order_acq_rel);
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
    ILogicCfg* installed = m_item->table.load(std::memory_order_acquire);
    if (installed == m_cfg)
        return;
    m_cfg = installed;
    // Release: every read of the old table happens before a writer that
    // counts this switch frees it.
    m_item->switchedCount.fetch_add(1, std::memory_order_acq_rel);
}
