#pragma once

#include <cstdint>

class SNpcCombatEFHelper;

/// An NPC's combat-effect part as the layers below the action see it: the
/// pool slot's services reset, step and release it, the NPC's death drops
/// what it holds, and the server's and the skills' combat results reach it
/// through these calls; the layers that know the helper's class reach it
/// through Full (SNpc::GetCombatEFHelper). Made by the installed
/// INpcPartFactory, one per pool slot, when SNpcCombatEFServices is first
/// installed, and kept for the process, since a script may hold its handle.
/// Logic thread only.
class INpcCombatEF
{
public:
    virtual ~INpcCombatEF() = default;

    /// Resets the part for the NPC of pool slot `ownerIndex` (-1: none); what it held goes
    /// back unshown.
    virtual void Init(int32_t ownerIndex) = 0;
    /// The release: kill results shown, every delayed skill dropped, owner index -1.
    virtual void Unit() = 0;
    /// The once-a-second step.
    virtual void Step() = 0;
    /// Unless a result is being shown: kill results shown, every delayed skill dropped.
    virtual void OnDead() = 0;
    /// The skill id of the current delayed skill, 0 without one.
    virtual uint32_t GetCurDlySkillAFId() const = 0;
    /// A combat result arrives: shown at once, held for the current delayed skill, or dropped.
    virtual void OnCombatInfoCome(int32_t group, uint32_t receiverId, int32_t kind, int32_t elem,
                                  int32_t severity, uint32_t castId, int32_t dot,
                                  int32_t lifePercent, uint32_t hitFlag, int32_t frame,
                                  const char* hitEf, const char* beatenEf, const char* callbackEf,
                                  int32_t selfUserFunc, int32_t targetUserFunc, int32_t param1,
                                  int32_t param2, int32_t param3, int32_t param4, int32_t ignored,
                                  int32_t weakness) = 0;

    /// The helper itself.
    virtual SNpcCombatEFHelper& Full() = 0;
};
