#include "client/logic/config/SLogicCfgWriter.h"

#include <mutex>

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
    // Readers that still read the replaced instance hold references of their
    // own: it goes when the last of them leaves it, not with this writer.
    if (m_replaced)
        m_replaced->Release();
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
    // Loaded outside the lock (it reads a file): only writers change the
    // entry's table, and one writer works on an entry at a time.
    ILogicCfg* installed = m_item->table.load(std::memory_order_acquire);
    if (!m_prepared->Load(installed))
    {
        m_prepared->Release();
        m_prepared = nullptr;
        return 0;
    }
    ILogicCfg* earlier = m_replaced; // from an earlier commit of this writer
    {
        std::lock_guard<std::mutex> guard(m_item->lock);
        m_replaced = m_item->table.load(std::memory_order_relaxed);
        // A fresh instance has no reader yet.
        m_item->switchedCount = 0;
        ++m_item->installCount;
        m_item->table.store(m_prepared, std::memory_order_release);
    }
    m_prepared = nullptr;
    if (earlier)
        earlier->Release();
    return 1;
}

int32_t SLogicCfgWriter::IsAllSwitched()
{
    std::lock_guard<std::mutex> guard(m_item->lock);
    return m_item->switchedCount == m_item->readerCount ? 1 : 0;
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
    ILogicCfg* dropped = nullptr;
    {
        // Checked and swapped under the entry's lock: no reader can take the
        // new instance between the two.
        std::lock_guard<std::mutex> guard(m_item->lock);
        if (m_item->switchedCount != 0)
            return 0;
        if (m_replaced)
        {
            dropped = m_item->table.load(std::memory_order_relaxed);
            m_item->table.store(m_replaced, std::memory_order_release);
            ++m_item->installCount;
            m_replaced = nullptr;
        }
    }
    if (dropped)
        dropped->Release();
    return 1;
}
