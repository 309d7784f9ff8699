/*
 * Declares the columns of the patrol route table and creates the tables that use this declaration.
 * Cells are read by position, so the order of the declarations has to match the column constants
 * of SMapPathSet.
 */
#include "client/logic/world/SMapPathSet.h"

#include <cstdio>
#include <string>

namespace
{
void DeclarePathColumns(STabConfigCreator& creator)
{
    for (const char* name : {"path_id", "path_map_id", "path_end_type", "path_pointop_type"})
        creator.DecColInt(name);
    creator.DecColInt(STabConfigCreator::NumberedName("path_pointop_param%d", 0).c_str());
    creator.DecColInt(STabConfigCreator::NumberedName("path_pointop_param%d", 1).c_str());
    creator.DecColInt("path_point_num");
    // Seven columns precede the loop and each round adds three in the order id, action, parameter:
    // way point 2 gets columns 13, 14 and 15, as PointCol computes from 7 + 3 * 2.
    for (int32_t i = 0; i < SMapPathSet::POINT_COUNT; ++i)
    {
        char param[64];
        std::snprintf(param, sizeof(param), "path_point%d_param%d", i, 0);
        creator.DecColInt(STabConfigCreator::NumberedName("path_pointid_%d", i).c_str());
        creator.DecColInt(STabConfigCreator::NumberedName("path_pointop_%d", i).c_str());
        creator.DecColInt(param);
    }
}
} // namespace

SMapPathSet::SMapPathSet(const char* path, const STabConfigDec* dec) : STabConfigHelper(path, dec)
{
}

SMapPathSet::~SMapPathSet() = default;

SMapPathSetCreator::SMapPathSetCreator() : STabConfigCreator("./settings/map/pathset.txt")
{
    DeclarePathColumns(*this);
}

ILogicCfg* SMapPathSetCreator::Create()
{
    return new SMapPathSet(m_path.c_str(), &m_dec);
}

SMapPathSetCreator* SMapPathSetCreator::GetInstance()
{
    static SMapPathSetCreator creator;
    return &creator;
}
