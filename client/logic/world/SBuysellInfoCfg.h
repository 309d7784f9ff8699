#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The shop list ("buysellinfo", "./settings/item/buysell/info.txt"): shop n
/// in row n - 1 with its name, description, style and money type. Read
/// without locks once loaded.
class SBuysellInfoCfg : public STabConfigHelper
{
public:
    /// Column positions.
    static constexpr int32_t COL_SHOP_ID = 0;
    static constexpr int32_t COL_NAME = 1;
    static constexpr int32_t COL_DESC = 2;
    static constexpr int32_t COL_STYLE = 3;
    static constexpr int32_t COL_MONEY_TYPE = 4;
    static constexpr int32_t COL_MONEY_TYPE_PARAM = 5;
    static constexpr int32_t COL_MONEY_TYPE_NAME = 6;
    /// The number of declared columns.
    static constexpr int32_t COL_COUNT = 7;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SBuysellInfoCfg(const char* path, const STabConfigDec* dec);

protected:
    ~SBuysellInfoCfg() override;
};

/// The creator of "buysellinfo": "./settings/item/buysell/info.txt" with its 7 columns.
class SBuySellInfoCreator : public STabConfigCreator
{
public:
    SBuySellInfoCreator();
    /// A new, empty SBuysellInfoCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "buysellinfo".
    static SBuySellInfoCreator* GetInstance();
};
