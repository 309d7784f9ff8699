#pragma once

#include "client/logic/npc/INpcPartFactory.h"

/// The product's NPC parts: the AI of the AI module, the action of the action module, the
/// skill list of the skill module, the status list of the status module, the combat-effect
/// helper of the action module. Stateless; one
/// instance for the process, installed by SClientServices::InstallNpcParts.
class SNpcPartFactory final : public INpcPartFactory
{
public:
    static SNpcPartFactory& Get();

    std::unique_ptr<INpcAI> MakeAI() override;
    std::unique_ptr<INpcAction> MakeAction() override;
    std::unique_ptr<INpcSkillList> MakeSkillList() override;
    std::unique_ptr<INpcStatusList> MakeStatusList() override;
    std::unique_ptr<INpcCombatEF> MakeCombatEF() override;
};
