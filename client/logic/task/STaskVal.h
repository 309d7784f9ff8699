#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The task value descriptions ("taskvaldesc"): task value n is described by
/// row n - 1. Values beyond the rows have no description: not changeable by
/// the client and not shown as money.
class STaskVal : public STabConfigHelper
{
public:
    static constexpr int32_t COL_SYNCABLE = 0;
    static constexpr int32_t COL_CLIENTCHGABLE = 1;
    static constexpr int32_t COL_DSCASMONEY = 2;
    static constexpr int32_t COL_COUNT = 3;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    STaskVal(const char* path, const STabConfigDec* dec);

    /// 1 when value `n` has a description row: 1 .. row count.
    int32_t HasVal(uint32_t n) const;
    /// The value's `taskval_clientchgable`; 0 for a value without a row (the framework's -1
    /// would read as "allowed").
    int32_t GetClientChgable(uint32_t n) const;
    /// The value's `taskval_dscasmoney`; "" for a value without a row.
    const char* GetMoneyDesc(uint32_t n) const;

protected:
    ~STaskVal() override;
};

/// The creator of "taskvaldesc": "./settings/dummy/taskvaldesc.txt" with its 3 columns.
class STaskValCreator : public STabConfigCreator
{
public:
    STaskValCreator();
    /// A new, empty STaskVal (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "taskvaldesc".
    static STaskValCreator* GetInstance();
};

/// The task value descriptions held by the core's reader (borrowed), null while the reader is
/// missing or holds no table.
STaskVal* SGetTaskValDesc();
