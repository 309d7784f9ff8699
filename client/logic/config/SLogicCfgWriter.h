#pragma once

#include <atomic>
#include <cstdint>

#include "client/logic/config/ILogicCfgWriter.h"

class ILogicCfg;
struct SLogicCfgItem;

/// A writer of one registry entry (see ILogicCfgWriter). The entry must
/// outlive the writer. Used on one thread, the updating one.
class SLogicCfgWriter : public ILogicCfgWriter
{
public:
    /// A writer (count 1) of the entry with nothing prepared.
    explicit SLogicCfgWriter(SLogicCfgItem* item);

    uint32_t AddRef() override;
    /// At 0 frees the writer and drops its references: an instance prepared and never committed
    /// goes with it, the replaced instance lives on while readers still hold it.
    uint32_t Release() override;
    uint32_t GetRefCount() override;
    void Prepare() override;
    int32_t Commit() override;
    int32_t IsAllSwitched() override;
    int32_t ReleaseOld() override;
    int32_t Rollback() override;

protected:
    ~SLogicCfgWriter() override;

private:
    SLogicCfgItem* m_item;           // non-owning
    ILogicCfg* m_prepared = nullptr; // owned until installed
    ILogicCfg* m_replaced = nullptr; // the reference the entry held, until released
    std::atomic<int32_t> m_refCount{1};
};
