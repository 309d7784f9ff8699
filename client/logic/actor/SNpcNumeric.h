#pragma once

#include <cstdint>

class SNpc;

/// The numeric part of an NPC: the operations on its attributes that
/// statuses and skills apply by attribute kind. It holds only the NPC it is
/// bound to (its owner record, in the same pool slot). Main thread only.
class SNpcNumeric
{
public:
    SNpcNumeric() = default;

    /// Binds the part to the NPC of pool slot `npcIndex` (none when the slot holds no record).
    void Init(int32_t npcIndex);
    /// Does nothing: the part holds nothing of its own.
    void Unit();
    /// The bound NPC, null when unbound.
    SNpc* GetNpc() const { return m_npc; }

private:
    SNpc* m_npc = nullptr;
};
