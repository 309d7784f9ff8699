#include "client/logic/world/SMapPathSet.h"

#include <cstdio>
#include <string>

namespace
{
std::string Numbered(const char* format, int32_t n)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, n);
    return text;
}

void Declare(STabConfigCreator& creator)
{
    for (const char* name : {"path_id", "path_map_id", "path_end_type", "path_pointop_type"})
        creator.DecColInt(name);
    creator.DecColInt(Numbered("path_pointop_param%d", 0).c_str());
    creator.DecColInt(Numbered("path_pointop_param%d", 1).c_str());
    creator.DecColInt("path_point_num");
    for (int32_t i = 0; i < SMapPathSet::POINT_COUNT; ++i)
    {
        char param[64];
        std::snprintf(param, sizeof(param), "path_point%d_param%d", i, 0);
        creator.DecColInt(Numbered("path_pointid_%d", i).c_str());
        creator.DecColInt(Numbered("path_pointop_%d", i).c_str());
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
    Declare(*this);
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
