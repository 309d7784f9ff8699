#pragma once

#include <memory>

class INpcAI;
class INpcAction;
class INpcCombatEF;
class INpcSkillList;
class INpcStatusList;

/// Makes the parts of an NPC record whose behaviour lives in the layers above
/// the NPC: every record gets its own set when it is constructed. The
/// composition root installs it in the logic's environment before the NPC
/// pool is made and removes it after the pool is gone; the pool makes no
/// record without it. Logic thread only.
class INpcPartFactory
{
public:
    virtual ~INpcPartFactory() = default;

    /// A new AI, not yet bound to a record.
    virtual std::unique_ptr<INpcAI> MakeAI() = 0;
    /// A new action part, not yet bound to a record.
    virtual std::unique_ptr<INpcAction> MakeAction() = 0;
    /// A new, empty skill list.
    virtual std::unique_ptr<INpcSkillList> MakeSkillList() = 0;
    /// A new, empty status list.
    virtual std::unique_ptr<INpcStatusList> MakeStatusList() = 0;
    /// A new combat-effect part, owned by no NPC yet (SNpcCombatEFServices keeps one per slot).
    virtual std::unique_ptr<INpcCombatEF> MakeCombatEF() = 0;
};

/// The installed factory, null while none is.
INpcPartFactory* SGetNpcPartFactory();
