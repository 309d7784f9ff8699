/*
 * Looks up shop and goods cells in the shared shop tables at call time and keeps no copy of them.
 * The bound player index gates only the goods count; the other table reads work while detached
 * too. A purchase packs its three arguments, in parameter order, into one remote call.
 */
#include "client/logic/world/SPlayerBuySell.h"

#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/world/SBuysellCfgGroup.h"
#include "client/logic/world/SBuysellInfoCfg.h"

const char* SPlayerBuySell::GetCurShopName(int32_t shop) const
{
    return SGetBuysellCfg()->GetShopRow(shop).GetStr(SBuysellInfoCfg::COL_NAME);
}

int32_t SPlayerBuySell::GetShopIntAttr(int32_t shop, int32_t col) const
{
    // The row getter answers -1 for a column outside the declaration and
    // for a text column.
    if (col > SHOP_COL_LAST)
        return -1;
    return SGetBuysellCfg()->GetShopRow(shop).GetInt(col);
}

int32_t SPlayerBuySell::GetSaleItemIntAttr(int32_t shop, int32_t i, int32_t col) const
{
    const STabConfigRow row = SGetBuysellCfg()->GetGoodsRow(shop, i);
    // The row test comes before the column test, so column 13 gives 0 for a missing good but -1
    // for an existing one.
    if (!row.IsValid())
        return 0;
    if (col > GOODS_COL_LAST)
        return -1;
    return row.GetInt(col);
}

int32_t SPlayerBuySell::GetCurShopItemNum(int32_t shop) const
{
    if (m_playerIndex < 0)
        return 0;
    return SGetBuysellCfg()->GetGoodsCount(shop);
}

SSellItemInfo* SPlayerBuySell::GetSaleInfo(int32_t, uint32_t) const
{
    return nullptr;
}

SSellItemInfo* SPlayerBuySell::GetSaleInfoByIdx(int32_t, int32_t) const
{
    return nullptr;
}

void SPlayerBuySell::ReqBuy(int32_t a, uint32_t b, int32_t c)
{
    SC2SRPCCaller<SRPC_NATIVE_SIZE> caller("Buy");
    caller.PushInt(a);
    caller.PushUInt(b);
    caller.PushInt(c);
    caller.DoCall(0, BUY_TIMEOUT_MS, 1);
}

void SPlayerBuySell::ReqSell(uint32_t, int32_t)
{
}
