#pragma once

#include <cstdint>

class SNpcCombatEFHelper;

/// What the NPC record asks of its combat-effect part (SNpcCombatEFHelper),
/// NPCs named by pool index. The combat display installs the one
/// implementation when it is built; until then (and in this base class) a
/// call does nothing. Logic thread only.
class INpcCombatEFServices
{
public:
    virtual ~INpcCombatEFServices() = default;

    /// Resets the combat-effect part of a record taken for a new use.
    virtual void Init(int32_t npcIndex);
    /// The component's periodic step (every twentieth NPC update).
    virtual void Step(int32_t npcIndex);
    /// Gives back what the component holds when the NPC is released.
    virtual void Release(int32_t npcIndex);
    /// The combat-effect part of the NPC (borrowed), null for an index outside the pool.
    virtual SNpcCombatEFHelper* GetHelper(int32_t npcIndex);
};

/// Installs the combat display's services (null: none); not owned. Logic thread.
void SSetNpcCombatEFServices(INpcCombatEFServices* services);
/// The installed services, or the base class that does nothing.
INpcCombatEFServices& SGetNpcCombatEFServices();
