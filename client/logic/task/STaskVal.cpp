/*
 * Answers questions about task values from a text table. Both getters ask HasVal first, so a
 * number without a row yields 0 or an empty text instead of a table read.
 */
#include "client/logic/task/STaskVal.h"

STaskVal::STaskVal(const char* path, const STabConfigDec* dec) : STabConfigHelper(path, dec)
{
}

STaskVal::~STaskVal() = default;

int32_t STaskVal::HasVal(uint32_t n) const
{
    // With 5 rows, 1 to 5 pass; 0 is refused because n - 1 would wrap.
    return n != 0 && n <= static_cast<uint32_t>(GetRowNum()) ? 1 : 0;
}

int32_t STaskVal::GetClientChgable(uint32_t n) const
{
    return HasVal(n) ? GetInt(static_cast<int32_t>(n - 1), COL_CLIENTCHGABLE) : 0;
}

const char* STaskVal::GetMoneyDesc(uint32_t n) const
{
    return HasVal(n) ? GetStr(static_cast<int32_t>(n - 1), COL_DSCASMONEY) : "";
}

STaskValCreator::STaskValCreator() : STabConfigCreator("./settings/dummy/taskvaldesc.txt")
{
    // The declaration order must match the COL_ constants, which the getters read by.
    DecColInt("taskval_syncable");
    DecColInt("taskval_clientchgable");
    DecColStr("taskval_dscasmoney", 64);
}

ILogicCfg* STaskValCreator::Create()
{
    return new STaskVal(m_path.c_str(), &m_dec);
}

STaskValCreator* STaskValCreator::GetInstance()
{
    static STaskValCreator creator;
    return &creator;
}
