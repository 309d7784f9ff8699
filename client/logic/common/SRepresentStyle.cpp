/*
 * Serves style texts by id from the one declared column of a tab file.
 */
#include "client/logic/common/SRepresentStyle.h"

SRepresentStyle::SRepresentStyle(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SRepresentStyle::~SRepresentStyle() = default;

SRepresentStyleCreator::SRepresentStyleCreator()
    : STabConfigCreator("./settings/representstyle.txt")
{
    DecColStr("STYLE", 256);
}

ILogicCfg* SRepresentStyleCreator::Create()
{
    return new SRepresentStyle(m_path.c_str(), &m_dec);
}

SRepresentStyleCreator* SRepresentStyleCreator::GetInstance()
{
    static SRepresentStyleCreator creator;
    return &creator;
}

const char* SIdToStyle(int32_t id)
{
    SRepresentStyle* table = SGetRepresentStyle();
    // Ids count from 1: id 1 reads row 0, and without this check id 0 would ask for row -1.
    if (!table || id <= 0)
        return "";
    return table->GetStr(id - 1, 0);
}
