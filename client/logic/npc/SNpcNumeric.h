#pragma once

#include <cstdint>

class SNpc;

/// The numeric part of an NPC: the operations on its attributes that
/// statuses and skills apply by attribute kind. It holds only the NPC it is
/// bound to (its owner record, in the same pool slot). Main thread only.
class SNpcNumeric
{
public:
    /// Attribute kinds of Mod (script constants `append_attr_phy_damage_v` ..).
    static constexpr int32_t append_attr_null = -1;
    static constexpr int32_t append_attr_num = 32;

    SNpcNumeric() = default;

    /// Binds the component to the NPC of pool slot `npcIndex` (none when the slot holds no record).
    void Init(int32_t npcIndex);
    /// Does nothing: the component holds nothing of its own.
    void Unit();
    /// The bound NPC, null when unbound.
    SNpc* GetNpc() const { return m_npc; }
    /// Applies `value` to the attribute of kind `kind` (0..31) of the bound NPC: even kinds
    /// change the append member, odd kinds the percent member. Other kinds, or no NPC, are
    /// ignored.
    void Mod(int32_t kind, int32_t value);

    /// The level formula k * (level * (level * a + b) + c) / 100, truncated toward zero and
    /// saturated to -2147483647..2147483647 (the products are checked, never wrapped).
    static int32_t CalcByLevel(int32_t level, int32_t k, int32_t a, int32_t b, int32_t c);

private:
    SNpc* m_npc = nullptr;
};
