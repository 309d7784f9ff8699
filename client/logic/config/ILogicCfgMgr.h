#pragma once

#include <cstdint>

#include "engine/base/core/ITolvek.h"

class ILogicCfg;
class ILogicCfgCreator;
class ILogicCfgReader;
class ILogicCfgUpdater;
class ILogicCfgWriter;

/// The registry of named configuration tables: registers each table with its
/// creator, builds them all in registration order, hands out readers and
/// writers. It takes no lock: it is filled and loaded on one thread; only the
/// reader-writer protocol of the entries may run across threads.
class ILogicCfgMgr : public ITolvek
{
public:
    /// Adds an entry (no table yet) and appends the name to the load order; 1, or 0 for a null
    /// or registered name. The creator is borrowed and must outlive the entry.
    virtual int32_t Register(const char* name, ILogicCfgCreator* creator, int32_t flag) = 0;
    /// Releases the entry's table and removes the entry; nothing for a null or unknown name.
    virtual void Unregister(const char* name) = 0;
    /// A new reader of the entry (caller releases), or null for a null or unknown name.
    virtual ILogicCfgReader* GetReader(const char* name) = 0;
    /// A new writer of the entry (caller releases), or null for a null or unknown name.
    virtual ILogicCfgWriter* GetWriter(const char* name) = 0;
    /// A new updater bound to this registry (caller releases; the registry outlives it).
    virtual ILogicCfgUpdater* CreateUpdater(int32_t packageFlag) = 0;
    /// Builds and installs every table in load order; 1, or 0 at the first failure (logged as
    /// the name and " Cfg Load Failed").
    virtual int32_t LoadAll() = 0;
    /// The summed memory of the installed tables.
    virtual uint32_t GetMemSize() = 0;
    /// Releases every table and creator it owns, forgets every entry, frees the string pool.
    virtual void Clear() = 0;
    /// Takes over the caller's reference of a table built outside the load order.
    virtual void AddAutoDelCfg(ILogicCfg* cfg) = 0;
    /// Takes over a creator; a non-empty name also registers it with flag 1.
    virtual void AddAutoDelCreator(ILogicCfgCreator* creator, const char* name) = 0;
    /// The creator of a registered name (borrowed), else null.
    virtual ILogicCfgCreator* GetCreator(const char* name) = 0;

protected:
    ~ILogicCfgMgr() override = default;
};
