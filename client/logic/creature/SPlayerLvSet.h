#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "client/logic/config/STabConfigRow.h"

class ILogicCfgReader;
class SPlayerLvCfg;

/// The reader slots of the level-up tables: slot p holds the reader of
/// "PlayerLv<p>0" for the professions 0 .. 3. The readers belong to the name
/// map they were recorded in. Logic thread.
class SPlayerLvSet
{
public:
    static constexpr int32_t SLOT_COUNT = 4;

    /// Fills every slot with the reader of its name: the one in `taken` when there is one,
    /// else a new one from the process registry, added to `taken` (which then holds its
    /// reference); null where no table is registered.
    void Bind(std::map<std::string, ILogicCfgReader*>* taken);
    /// Empties the slots (the readers stay with the map).
    void Clear();
    /// The table of profession `prof` and series `series`: null for a profession outside
    /// 0 .. 3, a series other than 0, an empty slot or a reader that holds no table.
    SPlayerLvCfg* GetTable(int32_t prof, int32_t series) const;

private:
    ILogicCfgReader* m_slots[SLOT_COUNT] = {}; // borrowed from the name map
};

/// A handle of row `level` - 1 of the core's level-up table of (`prof`, `series`); an empty
/// handle for a profession outside 0 .. 3, a series other than 0, no table or a row out of range.
STabConfigRow SGetPlayerLvRow(int32_t prof, int32_t series, int32_t level);
/// The row count of the core's level-up table of (`prof`, `series`), 0 without a table.
int32_t SGetPlayerMaxLv(int32_t prof, int32_t series);
