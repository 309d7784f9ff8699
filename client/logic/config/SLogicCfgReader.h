#pragma once

#include <atomic>
#include <cstdint>

#include "client/logic/config/ILogicCfgReader.h"

struct SLogicCfgItem;

/// A reader of one registry entry (see ILogicCfgReader). The entry must
/// outlive the reader. Used on the reading thread; the entry's table may be
/// replaced meanwhile by a writer on another thread.
class SLogicCfgReader : public ILogicCfgReader
{
public:
    /// A reader (count 1) of the entry holding nothing yet; raises the entry's reader count.
    explicit SLogicCfgReader(SLogicCfgItem* item);

    uint32_t AddRef() override;
    /// At 0 lowers the entry's reader count and frees the reader.
    uint32_t Release() override;
    uint32_t GetRefCount() override;
    ILogicCfg* GetCfg() override;
    int32_t IsChanged() override;
    void Update() override;

protected:
    ~SLogicCfgReader() override = default;

private:
    ILogicCfg* m_cfg = nullptr; // held without a reference: the protocol keeps it alive
    SLogicCfgItem* m_item;      // non-owning
    std::atomic<int32_t> m_refCount{1};
};
