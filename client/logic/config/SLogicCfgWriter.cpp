#include "client/logic/config/SLogicCfgWriter.h"

#include "client/logic/config/ILogicCfg.h"
#include "client/logic/config/ILogicCfgCreator.h"
#include "client/logic/config/SLogicCfgItem.h"

SLogicCfgWriter::SLogicCfgWriter(SLogicCfgItem* item) : m_item(item)
{
}

SLogicCfgWriter::~SLogicCfgWriter()
{
    // Nobody else can reach an instance that was never installed.
    if (m_prepared)
        m_prepared->Release();
}

uint32_t SLogicCfgWriter::AddRef()
{
    return static_cast<uint32_t>(m_refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32_t SLogicCfgWriter::Release()
{
    int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return static_cast<uint32_t>(count);
}

uint32_t SLogicCfgWriter::GetRefCount()
{
    return static_cast<uint32_t>(m_refCount.load(std::memory_order_relaxed));
}

void SLogicCfgWriter::Prepare()
{
    // An instance prepared before and not committed would be lost.
    if (m_prepared)
    {
        m_prepared->Release();
        m_prepared = nullptr;
    }
    if (!m_item->creator)
        return;
    m_prepared = m_item->creator->Create();
    if (m_prepared)
        m_prepared->ReadFile();
}

int32_t SLogicCfgWriter::Commit()
{
    if (!m_prepared)
        return 0;
    ILogicCfg* installed = m_item->table.load(std::memory_order_acquire);
    if (!m_prepared->Load(installed))
    {
        m_prepared->Release();
        m_prepared = nullptr;
        return 0;
    }
    m_replaced = installed;
    // The count must read 0 before any reader can see the new table and
    // count its switch: the release store below orders the two.
    m_item->switchedCount.store(0, std::memory_order_relaxed);
    m_item->table.store(m_prepared, std::memory_order_release);
    m_prepared = nullptr;
    return 1;
}

int32_t SLogicCfgWriter::IsAllSwitched()
{
    return m_item->switchedCount.load(std::memory_order_acquire) ==
                   m_item->readerCount.load(std::memory_order_acquire)
               ? 1
               : 0;
}

int32_t SLogicCfgWriter::ReleaseOld()
{
    if (IsAllSwitched() && m_replaced)
    {
        m_replaced->Release();
        m_replaced = nullptr;
    }
    return 1;
}

int32_t SLogicCfgWriter::Rollback()
{
    if (m_item->switchedCount.load(std::memory_order_acquire) != 0)
        return 0;
    if (m_replaced)
    {
        ILogicCfg* installed = m_item->table.load(std::memory_order_acquire);
        m_item->table.store(m_replaced, std::memory_order_release);
        m_replaced = nullptr;
        if (installed)
            installed->Release();
    }
    return 1;
}
