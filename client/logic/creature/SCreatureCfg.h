#pragma once

#include <cstdint>
#include <vector>

#include "client/logic/config/SIniConfigCreator.h"
#include "client/logic/config/SIniConfigHelper.h"

/// The creature settings ("CreatureCfg"): section `CreatureCommonVar` of
/// integer keys, read by the scripts by key index (a key the file lacks reads
/// -1). Read without locks once loaded.
class SCreatureCfg : public SIniConfigHelper
{
public:
    /// The number of keys.
    static constexpr int32_t KEY_COUNT = 25;

    /// An empty table (count 1) of the file at `path` with the creator's sections.
    SCreatureCfg(const char* path, const std::vector<SIniConfigSectionDec>* sections);

protected:
    ~SCreatureCfg() override;
};

/// The creator of "CreatureCfg": "./settings/npc/creaturecfg.ini", section `CreatureCommonVar`
/// with its 25 int keys.
class SCreatureCfgCreator : public SIniConfigCreator
{
public:
    SCreatureCfgCreator();
    /// A new, empty SCreatureCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "CreatureCfg".
    static SCreatureCfgCreator* GetInstance();
};
