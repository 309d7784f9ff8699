#pragma once

#include "client/logic/world/IMapCombatFactory.h"

/// The product's map combat manager: the combat module's SCombatMgr. Stateless; one instance
/// for the process, installed by SClientServices::InstallMapCombat.
class SMapCombatFactory final : public IMapCombatFactory
{
public:
    static SMapCombatFactory& Get();

    std::unique_ptr<IMapCombatMgr> MakeCombatMgr() override;
};
