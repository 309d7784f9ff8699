#pragma once

#include <cstdint>
#include <map>
#include <string>

class ILogicCfgReader;
class SSkillNumeric;

/// The reader slots of the skill numeric tables that the damage calculation
/// reads: slot n holds the reader of "SkillNumeric_<n>" for n = 0 ..
/// SLOT_COUNT - 1 (later files may be registered, they have no slot). The
/// readers belong to the name map they were recorded in. Logic thread.
class SSkillNumericSet
{
public:
    static constexpr int32_t SLOT_COUNT = 5;

    /// Fills every slot with the reader of its name: the one in `taken` when there is one,
    /// else a new one from the process registry, added to `taken` (which then holds its
    /// reference); null where no table is registered.
    void Bind(std::map<std::string, ILogicCfgReader*>* taken);
    /// Empties the slots (the readers stay with the map).
    void Clear();
    /// The table held by slot `n`; null for n outside 0 .. SLOT_COUNT - 1, an empty slot or a
    /// reader that holds no table.
    SSkillNumeric* GetTable(int32_t n) const;

private:
    ILogicCfgReader* m_slots[SLOT_COUNT] = {}; // borrowed from the name map
};
