#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/logic/config/ILogicCfgMgr.h"
#include "client/logic/config/SLogicCfgItem.h"

/// The registry of configuration tables (see ILogicCfgMgr). Entries live in
/// a map by name in byte order; the load order keeps the registration order.
/// Built, loaded and given its readers on one thread; afterwards only the
/// entries' reader-writer protocol runs across threads (an updater's
/// writers against the readers).
class SLogicCfgMgr : public ILogicCfgMgr
{
public:
    /// An empty registry with the count 1.
    SLogicCfgMgr();

    uint32_t AddRef() override;
    /// At 0 runs Clear and frees the registry.
    uint32_t Release() override;
    uint32_t GetRefCount() override;
    int32_t Register(const char* name, ILogicCfgCreator* creator, int32_t flag) override;
    void Unregister(const char* name) override;
    ILogicCfgReader* GetReader(const char* name) override;
    ILogicCfgWriter* GetWriter(const char* name) override;
    ILogicCfgUpdater* CreateUpdater(int32_t packageFlag) override;
    int32_t LoadAll() override;
    uint32_t GetMemSize() override;
    void Clear() override;
    void AddAutoDelCfg(ILogicCfg* cfg) override;
    void AddAutoDelCreator(ILogicCfgCreator* creator, const char* name) override;
    ILogicCfgCreator* GetCreator(const char* name) override;

    /// The table installed under the name (borrowed), or null for a null or unknown name or an
    /// entry without a table. Takes no reader: valid only while nothing replaces the table.
    ILogicCfg* GetInstalledCfg(const char* name);
    /// The registered names in registration order.
    const std::vector<std::string>& GetLoadOrder() const { return m_loadOrder; }

protected:
    ~SLogicCfgMgr() override;

private:
    /// The entry of the name, or null.
    SLogicCfgItem* FindItem(const char* name);
    /// Writes "<name> Cfg Load Failed" to the client log.
    static void LogLoadFailed(const std::string& name);
    /// Notes the file of a table that did not load (a tab or INI table) as the file system's
    /// fault (SPakfileMgr::NoteFault), when there is a file system.
    static void NoteLoadFault(const SLogicCfgItem& item);

    std::atomic<int32_t> m_refCount{1};
    std::vector<std::string> m_loadOrder;
    std::map<std::string, SLogicCfgItem> m_items;
    std::vector<ILogicCfg*> m_autoDelCfgs;            // one reference each
    std::vector<ILogicCfgCreator*> m_autoDelCreators; // owned
};
