#pragma once

#include <cstdint>

#include "client/logic/npc/SDmgValues.h"
#include "client/logic/npc/SNpcRef.h"

class SNpc;

/// The older, per-NPC form of a damage record: the target NPC by reference,
/// the launcher NPC by pool index and the values of the hit (SDmgValues).
/// Held by an NPC action's SDamageHelper. Logic thread only.
class SDamagePreData : public SDmgValues
{
public:
    /// The result of `Explode`.
    int32_t GetExplode() const { return Explode.Get(SCompoundVar::compound_current_idx); }
    /// The valid NPC at the launcher pool index; null when none.
    SNpc* GetLauncher() const;
    /// The target NPC while its reference still stands in the map of the launcher NPC; null
    /// otherwise.
    SNpc* GetTarget() const;
    int32_t GetTargetIdx() const { return m_target.GetPoolIndex(); }
    int32_t GetLauncherIdx() const { return m_launcher; }
    /// The target reference reset and the launcher index -1; the values stay.
    void ResetRefs();
    /// Names the target and the launcher.
    void SetNpcs(uint32_t targetSerial, int32_t targetIndex, int32_t launcherIndex);

private:
    SNpcRef m_target;
    [[maybe_unused]] int32_t m_reserved = 0;
    int32_t m_launcher = -1;
};
