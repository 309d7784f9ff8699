#pragma once

#include <cstdint>

class SNpc;
class SNpcAI;

/// An NPC's AI as the NPC record holds it: the record's AI services reset,
/// step, restart and empty it and hand it the NPC's events; the layers that
/// know the AI's class reach it through Full (SNpc::GetAICtrl). Made by the
/// installed INpcPartFactory when the record is constructed, destroyed with
/// it, so it never outlives its NPC's slot.
class INpcAI
{
public:
    virtual ~INpcAI() = default;

    /// Resets the AI for a new use of the record in pool slot `ownerIndex` (SNpcAI::Init).
    virtual void Init(int32_t ownerIndex) = 0;
    /// The template setup of an NPC that is not a player (SNpcAI::LoadTemplate).
    virtual void LoadTemplate(int32_t aiType) = 0;
    /// Gives back what the AI holds when the NPC is released (SNpcAI::Unit).
    virtual void Unit() = 0;
    /// The step of one NPC update, 20 a second (SNpcAI::Tick).
    virtual void Tick() = 0;
    /// The restart of a (re)created NPC (SNpcAI::OnRevive).
    virtual void OnRevive() = 0;
    /// The NPC died, killed by the NPC of pool slot `killerIndex` (SNpcAI::OnDeath).
    virtual void OnDeath(int32_t killerIndex) = 0;
    /// Queues an interaction event of `sender` with five values (SNpcAI::PushInterEvent).
    virtual void PushInterEvent(const SNpc* sender, int32_t a, int32_t b, int32_t c, int32_t d,
                                int32_t e) = 0;
    /// The AI itself.
    virtual SNpcAI& Full() = 0;
    virtual const SNpcAI& Full() const = 0;
};
