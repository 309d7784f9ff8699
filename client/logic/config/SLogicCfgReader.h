#pragma once

#include <atomic>
#include <cstdint>

#include "client/logic/config/ILogicCfgReader.h"

struct SLogicCfgItem;

/// A reader of one registry entry (see ILogicCfgReader). The entry must
/// outlive the reader. Used on the reading thread; the entry's table may be
/// replaced meanwhile by a writer on another thread. The reader holds a
/// reference to the table it reads, so that table outlives every writer's
/// release until the reader switches or leaves.
class SLogicCfgReader : public ILogicCfgReader
{
public:
    /// A reader (count 1) of the entry holding nothing yet; raises the entry's reader count.
    explicit SLogicCfgReader(SLogicCfgItem* item);

    uint32_t AddRef() override;
    /// At 0 lowers the entry's reader count (and its switched count when this reader was counted
    /// as switched to the installed table), drops the held table and frees the reader.
    uint32_t Release() override;
    uint32_t GetRefCount() override;
    ILogicCfg* GetCfg() override;
    int32_t IsChanged() override;
    void Update() override;

protected:
    ~SLogicCfgReader() override = default;

private:
    /// 1 when the entry counts this reader among the switched ones (entry lock held).
    bool IsCountedLocked() const;

    ILogicCfg* m_cfg = nullptr; // one reference while not null
    SLogicCfgItem* m_item;      // non-owning
    // The entry's install count when this reader last switched; it counts as
    // switched while that install is the current one.
    uint32_t m_switchedAt = 0;
    bool m_hasSwitched = false;
    std::atomic<int32_t> m_refCount{1};
};
