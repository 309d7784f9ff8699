/*
 * Builds the shop list table: the single creator declares the columns once, and each table it
 * makes is given a pointer to that declaration.
 */
#include "client/logic/world/SBuysellInfoCfg.h"

SBuysellInfoCfg::SBuysellInfoCfg(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SBuysellInfoCfg::~SBuysellInfoCfg() = default;

SBuySellInfoCreator::SBuySellInfoCreator() : STabConfigCreator("./settings/item/buysell/info.txt")
{
    // The order must match COL_SHOP_ID to COL_MONEY_TYPE_NAME, because columns are addressed by
    // position.
    DecColInt("buysell_shropid");
    DecColStr("buysell_name", 64);
    DecColStr("buysell_desc", 64);
    DecColInt("buysell_style");
    DecColInt("buysell_moneytype");
    DecColInt("buysell_moneytypeparam");
    DecColStr("buysell_moneystrtypename", 64);
}

ILogicCfg* SBuySellInfoCreator::Create()
{
    return new SBuysellInfoCfg(m_path.c_str(), &m_dec);
}

SBuySellInfoCreator* SBuySellInfoCreator::GetInstance()
{
    static SBuySellInfoCreator creator;
    return &creator;
}
