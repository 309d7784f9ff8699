#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "client/logic/config/ILogicCfg.h"
#include "client/logic/config/SLogicCfgFileText.h"

class ILogicCfgMgr;

/// What the INI and tab tables share: the reference count (1 at birth; the last Release
/// destroys the table), the file path and the file's text, read whole by ReadFile and parsed by
/// the table's Load. Built on the loading or update thread; the count may change on any thread.
class SLogicCfgFile : public ILogicCfg
{
public:
    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() override;
    /// Reads the file whole (see SLogicCfgFileText).
    void ReadFile() override;
    /// The file path.
    const char* GetFilePath() const { return m_path.c_str(); }

    /// Makes a table of `TTable` from `args`, reads and loads it and hands it to the logic's
    /// config registry, which owns it; null without a registry (nothing is made) or when the
    /// load fails (the table is released).
    template <class TTable, class... Args> static TTable* CreateRegistered(Args... args)
    {
        ILogicCfgMgr* registry = Registry();
        // Without a registry nobody would own the table.
        if (!registry)
            return nullptr;
        auto* table = new TTable(args...);
        return Register(registry, table) ? table : nullptr;
    }

protected:
    /// A table of the file at `path` (null: none), its text not read.
    explicit SLogicCfgFile(const char* path);
    ~SLogicCfgFile() override;

    SLogicCfgFileText& Content() { return m_content; }

private:
    static ILogicCfgMgr* Registry();
    // Reads and loads `table`; true with it handed to `registry`, false with it released.
    static bool Register(ILogicCfgMgr* registry, SLogicCfgFile* table);

    std::atomic<int32_t> m_refCount{1};
    std::string m_path;
    SLogicCfgFileText m_content;
};
