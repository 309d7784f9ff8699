#pragma once

#include <cstdint>
#include <memory>

#include "client/logic/npc/INpcCombatEF.h"
#include "client/logic/npc/SCombatInfoDesc.h"
#include "client/logic/npc/SNpcPool.h"
#include "engine/base/core/SMiniObjAlloc.h"

/// The combat-effect components of the NPC records, one per pool slot, and the
/// pool of held combat results that they share (SNpcSet::AllocCombatEFRecord).
/// Both live while the NPC pool exists: the composition root prepares the
/// instance and installs it into the logic's environment with the NPC pool's
/// services, and removes it with them, which drops every held result unshown.
/// The components are made by the installed INpcPartFactory, so preparing
/// needs it. While the environment does not hold the instance the components
/// answer nothing: no component for any index, and resetting, stepping or
/// releasing one does nothing.
/// Logic thread only.
class SNpcCombatEFServices
{
public:
    /// The most combat results held at once by all NPCs.
    static constexpr int32_t RECORD_COUNT = 512;

    /// The process's instance.
    static SNpcCombatEFServices& Get();
    /// Has the installed part factory make the components (once: a later call finds them
    /// made) and prepares the record pool. Without a factory, or when it makes no component,
    /// an error is logged; 1 when the instance may be installed.
    int32_t Prepare();
    /// Resets every component to no NPC and takes every held result back.
    void DropHeld();
    /// 1 while the logic's environment holds this instance.
    int32_t IsInstalled() const;

    /// Resets the combat-effect component of a record taken for a new use.
    void Init(int32_t npcIndex);
    /// The component's periodic step (every twentieth NPC update).
    void Step(int32_t npcIndex);
    /// Gives back what the component holds when the NPC is released.
    void Release(int32_t npcIndex);
    /// The combat-effect component of the NPC (borrowed), null for an index outside the pool or
    /// while not installed.
    INpcCombatEF* GetHelper(int32_t npcIndex);

    /// A record of the pool (not cleared), null when RECORD_COUNT are lent.
    SCombatInfoDesc* AllocRecord() { return m_records.New(); }
    /// Takes a record of the pool back; nothing for any other pointer.
    void FreeRecord(SCombatInfoDesc* record) { m_records.Delete(record); }
    /// The records lent now.
    int32_t GetLentCount() const { return m_records.GetLiveCount(); }

private:
    // Made at the first install and kept for the process (a script may hold one's handle); a
    // later install finds them made.
    std::unique_ptr<INpcCombatEF> m_helpers[SNpcPool::NPC_COUNT];
    SMiniObjAlloc<SCombatInfoDesc> m_records;
};
