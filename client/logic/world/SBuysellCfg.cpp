/*
 * Registers the shop list and the numbered goods tables, and fills or empties the reader slots of
 * a group. One family object, built on first use, holds the name and path patterns of the shops
 * and does the registering, clearing, fetching and lookup for them. The shop list is handled apart
 * from the family because it has slot 0 to itself.
 */
#include "client/logic/world/SBuysellCfg.h"

#include "client/logic/config/ILogicCfgMgr.h"
#include "client/logic/config/STakeCfgReader.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/world/SBuysellCfgGroup.h"
#include "client/logic/world/SBuysellInfoCfg.h"

namespace
{
// The shops: numbered from 1 without gaps, a shop after the first missing
// file is never registered.
STabConfigFamily& BuysellFamily()
{
    // Built before the family, which is given its address, and therefore destroyed after it.
    static SBuySellItemSetCreatorImp declaring;
    static STabConfigFamily family(&declaring, SBuysellCfgGroup::SHOP_COUNT,
                                   "./settings/item/buysell/%d.txt", "buysell%d",
                                   STabConfigFamily::CONTIGUOUS_EXISTING, 1);
    return family;
}
} // namespace

SBuysellCfg::SBuysellCfg(const char* path, const STabConfigDec* dec) : STabConfigHelper(path, dec)
{
}

SBuysellCfg::~SBuysellCfg() = default;

SBuySellItemSetCreatorImp::SBuySellItemSetCreatorImp()
{
    // The order must follow the COL_ constants: the template is column 0, the integers below are 1
    // to 12.
    DecColStr("buysell_item_template", 64);
    for (const char* name :
         {"buysell_item_bind", "buysell_item_price", "buysell_item_cate", "buysell_item_limit",
          "buysell_item_level", "buysell_item_color", "buysell_item_league_limit",
          "buysell_item_limit_type", "buysell_item_type_num", "buysell_item_buy_count_once",
          "buysell_item_type", "buysell_item_resid"})
        DecColInt(name);
}

ILogicCfg* SBuySellItemSetCreatorImp::CreateAt(const char* path)
{
    return new SBuysellCfg(path, &m_dec);
}

int32_t SGlobalRegBuySellCfg()
{
    ILogicCfgMgr* registry = SGetLogicCfgMgr();
    // The list goes first; when it fails, no goods table is registered.
    if (!registry || !registry->Register("buysellinfo", SBuySellInfoCreator::GetInstance(), 1))
        return 0;
    return BuysellFamily().RegisterAll();
}

void SClearBuySellCfgs(SBuysellCfgGroup* group)
{
    if (!group)
        return;
    ILogicCfgReader** slots = group->GetSlots();
    slots[0] = nullptr;
    BuysellFamily().ClearReaders(slots + 1);
}

void SFetchBuySellCfgs(SBuysellCfgGroup* group, std::map<std::string, ILogicCfgReader*>* taken)
{
    if (!group)
        return;
    ILogicCfgReader** slots = group->GetSlots();
    STakeCfgReader(taken, "buysellinfo", &slots[0]);
    // The family counts its slots from shop 1, so it starts one slot later: shop 1 lands in slot
    // 1.
    BuysellFamily().FetchReaders(slots + 1, taken);
}

SBuysellCfg* SLookupBuysellCfg(ILogicCfgReader* const* readers, int32_t shop)
{
    // Every shop table is built by the family's creator, so the cast is exact.
    return static_cast<SBuysellCfg*>(BuysellFamily().Lookup(readers, shop));
}
