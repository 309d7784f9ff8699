/*
 * Hands out the combat manager factory held in the logic environment, which may be null.
 */
#include "client/logic/world/IMapCombatFactory.h"

#include "client/logic/core/SLogicEnv.h"

IMapCombatFactory* SGetMapCombatFactory()
{
    return SLogicEnv::Get().mapCombatFactory;
}
