#include "client/logic/config/SLogicCfgMgr.h"

#include "client/logic/config/ILogicCfg.h"
#include "client/logic/config/ILogicCfgCreator.h"
#include "client/logic/config/SIniConfigCreator.h"
#include "client/logic/config/SLogicCfgLoadBuffer.h"
#include "client/logic/config/SLogicCfgReader.h"
#include "client/logic/config/SLogicCfgStrPool.h"
#include "client/logic/config/SLogicCfgUpdater.h"
#include "client/logic/config/SLogicCfgWriter.h"
#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/base/system/STime.h"

namespace
{
// The host's wait callback runs at most this often during LoadAll.
constexpr uint32_t WAIT_CALLBACK_PERIOD_MS = 500;
} // namespace

SLogicCfgMgr::SLogicCfgMgr() = default;

SLogicCfgMgr::~SLogicCfgMgr()
{
    Clear();
}

uint32_t SLogicCfgMgr::AddRef()
{
    return static_cast<uint32_t>(m_refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32_t SLogicCfgMgr::Release()
{
    int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return static_cast<uint32_t>(count);
}

uint32_t SLogicCfgMgr::GetRefCount()
{
    return static_cast<uint32_t>(m_refCount.load(std::memory_order_relaxed));
}

SLogicCfgItem* SLogicCfgMgr::FindItem(const char* name)
{
    if (!name)
        return nullptr;
    auto found = m_items.find(name);
    return found == m_items.end() ? nullptr : &found->second;
}

int32_t SLogicCfgMgr::Register(const char* name, ILogicCfgCreator* creator, int32_t flag)
{
    if (!name || m_items.count(name))
        return 0;
    SLogicCfgItem& item = m_items[name];
    item.flag = flag;
    item.creator = creator;
    item.name = name;
    m_loadOrder.emplace_back(name);
    return 1;
}

void SLogicCfgMgr::Unregister(const char* name)
{
    SLogicCfgItem* item = FindItem(name);
    if (!item)
        return;
    // The name stays in the load order; LoadAll passes over it.
    if (ILogicCfg* table = item->table.exchange(nullptr))
        table->Release();
    m_items.erase(item->name);
}

ILogicCfgReader* SLogicCfgMgr::GetReader(const char* name)
{
    SLogicCfgItem* item = FindItem(name);
    if (!item)
        return nullptr;
    auto* reader = new SLogicCfgReader(item);
    // A reader of a loaded table starts out holding it, counted as switched.
    reader->Update();
    return reader;
}

ILogicCfgWriter* SLogicCfgMgr::GetWriter(const char* name)
{
    SLogicCfgItem* item = FindItem(name);
    return item ? new SLogicCfgWriter(item) : nullptr;
}

ILogicCfgUpdater* SLogicCfgMgr::CreateUpdater(int32_t packageFlag)
{
    return new SLogicCfgUpdater(this, packageFlag);
}

void SLogicCfgMgr::LogLoadFailed(const std::string& name)
{
    if (!name.empty())
        SClientLogLine(name + " Cfg Load Failed");
}

void SLogicCfgMgr::NoteLoadFault(const SLogicCfgItem& item)
{
    // A table of a file names the file for the start's failure line; one met as damaged by the
    // file system before (its package) stays the first.
    const char* path = nullptr;
    if (const auto* tab = dynamic_cast<const STabConfigCreator*>(item.creator))
        path = tab->GetFilePath();
    else if (const auto* ini = dynamic_cast<const SIniConfigCreator*>(item.creator))
        path = ini->GetFilePath();
    const SPakfileMgr* files = SPakfileMgr::GetInstance();
    if (path != nullptr && path[0] != '\0' && files != nullptr)
        files->NoteFault(path, "did not load as the table " + item.name + " (missing or damaged)");
}

int32_t SLogicCfgMgr::LoadAll()
{
    // A table's own load may run LoadAll again; only the outer run frees the buffer.
    const int32_t ownBuffer = SLogicCfgLoadBuffer::Create();
    uint32_t noted = SGetMilliSecondes();
    int32_t result = 1;
    for (const std::string& name : m_loadOrder)
    {
        SLogicCfgItem* item = FindItem(name.c_str());
        if (!item)
            continue;
        auto* writer = new SLogicCfgWriter(item);
        writer->Prepare();
        int32_t installed = writer->Commit();
        // Readers taken earlier that have not switched count as a failure.
        // The replaced instance is theirs then: the writer drops only its
        // own reference, and the instance goes when the last of them leaves.
        int32_t switched = installed ? writer->IsAllSwitched() : 0;
        if (switched)
            writer->ReleaseOld();
        writer->Release();
        if (!switched)
        {
            LogLoadFailed(name);
            NoteLoadFault(*item);
            result = 0;
            break;
        }
        uint32_t now = SGetMilliSecondes();
        if (now - noted > WAIT_CALLBACK_PERIOD_MS)
        {
            if (SHostWaitCallback callback = SGetHostWaitCallback())
                callback(SGetHostWaitData());
            noted = SGetMilliSecondes();
        }
    }
    if (ownBuffer)
        SLogicCfgLoadBuffer::Free();
    return result;
}

uint32_t SLogicCfgMgr::GetMemSize()
{
    uint32_t total = 0;
    for (auto& [name, item] : m_items)
    {
        if (ILogicCfg* table = item.table.load(std::memory_order_acquire))
            total += table->GetMemSize();
    }
    return total;
}

void SLogicCfgMgr::Clear()
{
    for (auto& [name, item] : m_items)
    {
        if (ILogicCfg* table = item.table.exchange(nullptr))
            table->Release();
        item.switchedCount = 0;
    }
    m_items.clear();
    m_loadOrder.clear();
    // Tables before creators: tables refer to their creators' declarations.
    for (ILogicCfg* table : m_autoDelCfgs)
        table->Release();
    m_autoDelCfgs.clear();
    for (ILogicCfgCreator* creator : m_autoDelCreators)
        delete creator;
    m_autoDelCreators.clear();
    SLogicCfgStrPool::FreeAll();
}

void SLogicCfgMgr::AddAutoDelCfg(ILogicCfg* cfg)
{
    if (cfg)
        m_autoDelCfgs.push_back(cfg);
}

void SLogicCfgMgr::AddAutoDelCreator(ILogicCfgCreator* creator, const char* name)
{
    if (!creator)
        return;
    m_autoDelCreators.push_back(creator);
    if (name && name[0] != '\0')
        Register(name, creator, 1);
}

ILogicCfgCreator* SLogicCfgMgr::GetCreator(const char* name)
{
    SLogicCfgItem* item = FindItem(name);
    return item ? item->creator : nullptr;
}

ILogicCfg* SLogicCfgMgr::GetInstalledCfg(const char* name)
{
    SLogicCfgItem* item = FindItem(name);
    return item ? item->table.load(std::memory_order_acquire) : nullptr;
}
