#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigRow.h"

class ILogicCfgReader;
class SBuysellCfg;
class SBuysellInfoCfg;

/// The readers of the shop tables: slot 0 the shop list, slot n (1 ..
/// SHOP_COUNT) the goods table of shop n; a slot is null while its table is
/// not registered. The readers are borrowed from the core's name map. The
/// accessors answer an absent shop, good or table with an empty row or 0.
/// Logic thread only.
class SBuysellCfgGroup
{
public:
    /// The highest shop number.
    static constexpr int32_t SHOP_COUNT = 100;
    /// The number of reader slots.
    static constexpr int32_t SLOT_COUNT = SHOP_COUNT + 1;

    /// The reader slots, SLOT_COUNT of them.
    ILogicCfgReader** GetSlots() { return m_slots; }
    ILogicCfgReader* const* GetSlots() const { return m_slots; }
    /// The shop list (borrowed), null while its reader or table is missing.
    SBuysellInfoCfg* GetShopList() const;
    /// The goods table of shop `shop` (borrowed); null outside 1 .. SHOP_COUNT or while its
    /// reader or table is missing.
    SBuysellCfg* GetGoods(int32_t shop) const;
    /// Row shop - 1 of the shop list; empty for a shop outside 1 .. SHOP_COUNT, above the row
    /// count or without a list.
    STabConfigRow GetShopRow(int32_t shop) const;
    /// Row i - 1 of shop's goods table; empty for a shop outside 1 .. SHOP_COUNT, an `i` of 0 or
    /// outside the rows, or a shop without goods table.
    STabConfigRow GetGoodsRow(int32_t shop, int32_t i) const;
    /// The number of goods of the shop; 0 for a shop outside 1 .. SHOP_COUNT or without goods
    /// table.
    int32_t GetGoodsCount(int32_t shop) const;

private:
    ILogicCfgReader* m_slots[SLOT_COUNT] = {}; // borrowed from the name map
};

/// The core's shop reader group: the shop list and the shops 1 to 100.
SBuysellCfgGroup* SGetBuysellCfg();
