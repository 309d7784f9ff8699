/*
 * Makes the five parts of an NPC, each on the heap as its concrete class and returned as a
 * unique_ptr to its interface, so the caller owns it. No part is kept or shared here: two calls
 * give two separate objects.
 */
#include "client/logic/assembly/SNpcPartFactory.h"

#include "client/logic/action/SNpcAction.h"
#include "client/logic/action/SNpcCombatEFHelper.h"
#include "client/logic/ai/SNpcAI.h"
#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SNpcStatusList.h"

SNpcPartFactory& SNpcPartFactory::Get()
{
    static SNpcPartFactory factory;
    return factory;
}

std::unique_ptr<INpcAI> SNpcPartFactory::MakeAI()
{
    return std::make_unique<SNpcAI>();
}

std::unique_ptr<INpcAction> SNpcPartFactory::MakeAction()
{
    return std::make_unique<SNpcAction>();
}

std::unique_ptr<INpcSkillList> SNpcPartFactory::MakeSkillList()
{
    return std::make_unique<SNpcSkillList>();
}

std::unique_ptr<INpcStatusList> SNpcPartFactory::MakeStatusList()
{
    return std::make_unique<SNpcStatusList>();
}

std::unique_ptr<INpcCombatEF> SNpcPartFactory::MakeCombatEF()
{
    return std::make_unique<SNpcCombatEFHelper>();
}
