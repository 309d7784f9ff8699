#pragma once

#include <cstdint>

#include "client/logic/config/SIniConfigCreator.h"
#include "client/logic/config/SIniConfigHelper.h"

/// The common combat settings ("CombatCfg"): the KEY_COUNT integer keys of
/// the section `CombatCommonVar`, addressed by their index; a key missing
/// from the file reads -1. Read without locks once loaded.
class SCombatCfgCfg : public SIniConfigHelper
{
public:
    /// The number of keys.
    static constexpr int32_t KEY_COUNT = 28;

    /// An empty table (count 1) of the file at `path` with the creator's sections.
    SCombatCfgCfg(const char* path, const std::vector<SIniConfigSectionDec>* sections);

    /// The integer of key `index`; -1 for a missing key or an index outside 0 .. 27.
    int32_t GetComVar(int32_t index) const { return GetInt(0, index); }
    /// The text of key `index`'s slot; "" for an index outside 0 .. 27.
    const char* GetComStr(int32_t index) const { return GetStr(0, index); }

protected:
    ~SCombatCfgCfg() override;
};

/// The creator of "CombatCfg": "./settings/map/combatcfg.ini", section `CombatCommonVar`.
class SCombatCfgCfgCreator : public SIniConfigCreator
{
public:
    SCombatCfgCfgCreator();
    /// A new, empty SCombatCfgCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "CombatCfg".
    static SCombatCfgCfgCreator* GetInstance();
};

/// The combat settings held by the core's reader (borrowed), null while the reader is missing
/// or holds no table.
SCombatCfgCfg* SGetCombatCfgCfg();
