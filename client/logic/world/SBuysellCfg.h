#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "client/logic/config/STabConfigFamily.h"
#include "client/logic/config/STabConfigHelper.h"

class ILogicCfgReader;
class SBuysellCfgGroup;

/// The goods table of one shop n ("buysell<n>",
/// "./settings/item/buysell/<n>.txt"): good i in row i - 1 with its item
/// template, price, category, limits and resource. Read without locks once
/// loaded.
class SBuysellCfg : public STabConfigHelper
{
public:
    /// Column positions.
    static constexpr int32_t COL_ITEM_TEMPLATE = 0;
    static constexpr int32_t COL_ITEM_BIND = 1;
    static constexpr int32_t COL_ITEM_PRICE = 2;
    static constexpr int32_t COL_ITEM_CATE = 3;
    static constexpr int32_t COL_ITEM_LIMIT = 4;
    static constexpr int32_t COL_ITEM_LEVEL = 5;
    static constexpr int32_t COL_ITEM_COLOR = 6;
    static constexpr int32_t COL_ITEM_LEAGUE_LIMIT = 7;
    static constexpr int32_t COL_ITEM_LIMIT_TYPE = 8;
    static constexpr int32_t COL_ITEM_TYPE_NUM = 9;
    static constexpr int32_t COL_ITEM_BUY_COUNT_ONCE = 10;
    static constexpr int32_t COL_ITEM_TYPE = 11;
    static constexpr int32_t COL_ITEM_RESID = 12;
    /// The number of declared columns.
    static constexpr int32_t COL_COUNT = 13;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SBuysellCfg(const char* path, const STabConfigDec* dec);

protected:
    ~SBuysellCfg() override;
};

/// The declaring creator of the goods tables: their 13 columns, shared by
/// every shop.
class SBuySellItemSetCreatorImp : public STabConfigFamilyCreator
{
public:
    SBuySellItemSetCreatorImp();
    /// A new, empty SBuysellCfg on `path` (caller releases).
    ILogicCfg* CreateAt(const char* path) override;
};

/// The creator of one shop's goods table: only its path.
using SBuySellItemSetCreator = STabConfigFamilyMember;

/// Registers "buysellinfo" (flag 1), then "buysell<n>" (flag 1) for n = 1, 2, ... while the
/// package file system finds "./settings/item/buysell/<n>.txt", at most 100; 1, or 0 when a
/// registration fails or there is no registry.
int32_t SGlobalRegBuySellCfg();
/// Empties every reader slot of the group.
void SClearBuySellCfgs(SBuysellCfgGroup* group);
/// Takes the reader of "buysellinfo" into slot 0 and that of every registered "buysell<n>" into
/// slot n (null where none is registered), recording new readers in `taken`.
void SFetchBuySellCfgs(SBuysellCfgGroup* group, std::map<std::string, ILogicCfgReader*>* taken);
/// The goods table of shop `shop` held in the SBuysellCfgGroup::SHOP_COUNT slots `readers`
/// (shop n in readers[n - 1]); null outside 1 .. SHOP_COUNT or without a table.
SBuysellCfg* SLookupBuysellCfg(ILogicCfgReader* const* readers, int32_t shop);
