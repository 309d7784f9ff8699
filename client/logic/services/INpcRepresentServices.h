#pragma once

#include <cstdint>

/// What the world layer asks of an NPC's representation (its model on the
/// scene), NPCs named by pool index. The world sits below the NPC code, so it
/// reaches the model through this seam; the NPC code and the layers above it
/// call the NPC's representation directly. The composition root installs the
/// one implementation with the NPC pool, so it is there whenever an NPC is.
/// Logic thread only.
class INpcRepresentServices
{
public:
    virtual ~INpcRepresentServices() = default;

    /// Adds the body effect `effectId` to the NPC's model; nothing for a slot without an NPC.
    virtual void AddBodyEF(int32_t npcIndex, int32_t effectId, int32_t a, int32_t b) = 0;
};

/// The installed services; only while the environment holds them.
INpcRepresentServices& SGetNpcRepresentServices();
