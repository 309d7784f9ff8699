/*
 * Supplies a new SCombatMgr, owned by the caller, from one factory built on first use.
 */
#include "client/logic/assembly/SMapCombatFactory.h"

#include "client/logic/combat/SCombatMgr.h"

SMapCombatFactory& SMapCombatFactory::Get()
{
    static SMapCombatFactory factory;
    return factory;
}

std::unique_ptr<IMapCombatMgr> SMapCombatFactory::MakeCombatMgr()
{
    return std::make_unique<SCombatMgr>();
}
