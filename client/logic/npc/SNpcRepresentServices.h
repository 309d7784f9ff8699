#pragma once

#include "client/logic/services/INpcRepresentServices.h"

/// The NPCs' representation as the world layer reaches it: every call goes to
/// the representation (SNpcRepresent) of the NPC in the named pool slot.
/// Installed while the NPC pool exists. Logic thread only.
class SNpcRepresentServices : public INpcRepresentServices
{
public:
    /// The process's one instance, which the composition root installs.
    static SNpcRepresentServices& Get();

    void AddBodyEF(int32_t npcIndex, int32_t effectId, int32_t a, int32_t b) override;
};
