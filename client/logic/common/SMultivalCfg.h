#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The value columns "multival_0" onward.
constexpr int32_t SMULTIVAL_VALUE_COUNT = 10;

/// Multi-value texts by id ("MultiVal"): id N is data row N - 1, with up to ten
/// texts "multival_0" to "multival_9" (declared columns 2 to 11). Read
/// without locks once loaded.
class SMultivalCfg : public STabConfigHelper
{
public:
    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SMultivalCfg(const char* path, const STabConfigDec* dec);

protected:
    ~SMultivalCfg() override;
};

/// The creator of "MultiVal": "./settings/multivaluecfg.txt" with the columns "multival_id",
/// "multival_desc" and "multival_0" to "multival_9".
class SMultivalCfgCreator : public STabConfigCreator
{
public:
    SMultivalCfgCreator();
    /// A new, empty SMultivalCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "MultiVal".
    static SMultivalCfgCreator* GetInstance();
};

/// The text of "multival_<value>" in row id - 1 of "MultiVal"; "" for a value number above 9
/// (compared unsigned), without such a text or without a table.
const char* SIdToMultiVal(int32_t id, int32_t value);

/// The multi-value table held by the core's reader (borrowed; valid until the readers are
/// released), null while the reader is missing or holds no table.
SMultivalCfg* SGetMultivalCfg();
