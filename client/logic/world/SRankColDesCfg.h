#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The rank-column description table ("RankColDes"): per row, up to
/// GROUP_COUNT column groups of a ranking label (control type, string type,
/// format text id, title, width scale). It keeps no records of its own; the
/// rank-list table reads its cells while building its records. Read without
/// locks once loaded.
class SRankColDesCfg : public STabConfigHelper
{
public:
    /// Column groups per row.
    static constexpr int32_t GROUP_COUNT = 6;
    /// Columns per group, in this order after the id column.
    static constexpr int32_t GROUP_STRIDE = 5;
    static constexpr int32_t FIELD_UI_TYPE = 0;
    static constexpr int32_t FIELD_STR_TYPE = 1;
    static constexpr int32_t FIELD_STR_ID = 2;
    static constexpr int32_t FIELD_NAME = 3;
    static constexpr int32_t FIELD_WIDTH = 4;
    /// The number of declared columns.
    static constexpr int32_t COL_COUNT = 1 + GROUP_STRIDE * GROUP_COUNT;

    /// The column of field `field` of group `group`.
    static constexpr int32_t GroupCol(int32_t group, int32_t field)
    {
        return 1 + GROUP_STRIDE * group + field;
    }

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SRankColDesCfg(const char* path, const STabConfigDec* dec);
    /// The plain table load as 0 or 1.
    int32_t Load(ILogicCfg* previous) override;

protected:
    ~SRankColDesCfg() override;
};

/// The creator of "RankColDes": "./settings/task/rankcoldes.txt" with its 31 columns.
class SRankColDesCreator : public STabConfigCreator
{
public:
    SRankColDesCreator();
    /// A new, empty SRankColDesCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "RankColDes".
    static SRankColDesCreator* GetInstance();
};
