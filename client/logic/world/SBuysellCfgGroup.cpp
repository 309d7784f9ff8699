#include "client/logic/world/SBuysellCfgGroup.h"

#include "client/logic/config/ILogicCfgReader.h"
#include "client/logic/world/SBuysellCfg.h"
#include "client/logic/world/SBuysellInfoCfg.h"

SBuysellInfoCfg* SBuysellCfgGroup::GetShopList() const
{
    // The registration builds "buysellinfo" with the shop list's creator,
    // so the cast is exact.
    return m_slots[0] ? static_cast<SBuysellInfoCfg*>(m_slots[0]->GetCfg()) : nullptr;
}

SBuysellCfg* SBuysellCfgGroup::GetGoods(int32_t shop) const
{
    return SLookupBuysellCfg(m_slots + 1, shop);
}

STabConfigRow SBuysellCfgGroup::GetShopRow(int32_t shop) const
{
    STabConfigRow row;
    const SBuysellInfoCfg* list = GetShopList();
    if (list && shop >= 1 && shop <= SHOP_COUNT)
        list->GetRow(&row, shop - 1);
    return row;
}

STabConfigRow SBuysellCfgGroup::GetGoodsRow(int32_t shop, int32_t i) const
{
    STabConfigRow row;
    const SBuysellCfg* goods = GetGoods(shop);
    // Goods count from 1; 0 and negative numbers name none (and i - 1 must
    // not wrap).
    if (goods && i >= 1)
        goods->GetRow(&row, i - 1);
    return row;
}

int32_t SBuysellCfgGroup::GetGoodsCount(int32_t shop) const
{
    const SBuysellCfg* goods = GetGoods(shop);
    return goods ? goods->GetRowNum() : 0;
}
