#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// A task reward-item table: weighted win and lose items.
class STaskRwdItemSet : public STabConfigHelper
{
public:
    static constexpr int32_t COL_ID = 0;
    static constexpr int32_t COL_WIN_ITEMID = 1;
    static constexpr int32_t COL_WIN_ITEMWEIGHT = 2;
    static constexpr int32_t COL_WIN_ITEM_ISBANNER = 3;
    static constexpr int32_t COL_LOSE_ITEMID = 4;
    static constexpr int32_t COL_LOSE_ITEMWEIGHT = 5;
    static constexpr int32_t COL_LOSE_ITEM_ISBANNER = 6;
    static constexpr int32_t COL_COUNT = 7;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    STaskRwdItemSet(const char* path, const STabConfigDec* dec);

    /// The sum of the column over all rows.
    int64_t SumColumn(int32_t col) const;

protected:
    ~STaskRwdItemSet() override;
};

/// The creator of a task reward-item table with its 7 columns. The process's
/// ten creators carry no file path.
class STaskRwdItemSetCreator : public STabConfigCreator
{
public:
    static constexpr int32_t INSTANCE_COUNT = 10;

    explicit STaskRwdItemSetCreator(const char* path = "");
    /// A new, empty STaskRwdItemSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator `index` (0 .. INSTANCE_COUNT - 1); null for another index.
    static STaskRwdItemSetCreator* GetInstance(int32_t index);
};
