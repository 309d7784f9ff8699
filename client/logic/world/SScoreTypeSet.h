#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The score-type table ("pointrank"): how the server ranks each score type.
/// The client only loads and keeps it. Read without locks once loaded.
class SScoreTypeSet : public STabConfigHelper
{
public:
    /// The number of declared columns (all integers).
    static constexpr int32_t COL_COUNT = 9;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SScoreTypeSet(const char* path, const STabConfigDec* dec);
    /// The plain table load as 0 or 1.
    int32_t Load(ILogicCfg* previous) override;

protected:
    ~SScoreTypeSet() override;
};

/// The creator of "pointrank": "./settings/pointrank.txt" with its 9 columns.
class SScoreTypeSetCreator : public STabConfigCreator
{
public:
    SScoreTypeSetCreator();
    /// A new, empty SScoreTypeSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "pointrank".
    static SScoreTypeSetCreator* GetInstance();
};
