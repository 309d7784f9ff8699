/*
 * Declares the columns of a tab file of texts and finds a text by id and value number. The order
 * of the declarations in the creator's constructor fixes the column indexes that the look-up
 * computes, so the two must change together.
 */
#include "client/logic/common/SMultivalCfg.h"

#include <cstdio>

SMultivalCfg::SMultivalCfg(const char* path, const STabConfigDec* dec) : STabConfigHelper(path, dec)
{
}

SMultivalCfg::~SMultivalCfg() = default;

SMultivalCfgCreator::SMultivalCfgCreator() : STabConfigCreator("./settings/multivaluecfg.txt")
{
    DecColInt("multival_id");
    DecColStr("multival_desc", 64);
    char name[16];
    for (int32_t value = 0; value < SMULTIVAL_VALUE_COUNT; ++value)
    {
        std::snprintf(name, sizeof(name), "multival_%d", value);
        DecColStr(name, value < 2 ? 1024 : 512);
    }
}

ILogicCfg* SMultivalCfgCreator::Create()
{
    return new SMultivalCfg(m_path.c_str(), &m_dec);
}

SMultivalCfgCreator* SMultivalCfgCreator::GetInstance()
{
    static SMultivalCfgCreator creator;
    return &creator;
}

// Id 5 with value 3 reads row 4, column 5, which is "multival_3".
const char* SIdToMultiVal(int32_t id, int32_t value)
{
    SMultivalCfg* table = SGetMultivalCfg();
    // Compared unsigned: a negative value number is out of range too.
    if (!table || static_cast<uint32_t>(value) >= SMULTIVAL_VALUE_COUNT || id <= 0)
        return "";
    // The value columns follow "multival_id" and "multival_desc".
    return table->GetStr(id - 1, value + 2);
}
