/*
 * Sets up the resource table's column layout once, in the creator's constructor, and passes that
 * same declaration to each table the creator makes.
 */
#include "client/logic/world/SResourceCfg.h"

SResourceCfg::SResourceCfg(const char* path, const STabConfigDec* dec) : STabConfigHelper(path, dec)
{
}

SResourceCfg::~SResourceCfg() = default;

SResourceCfgCreator::SResourceCfgCreator() : STabConfigCreator("./settings/item/resourcecfg.txt")
{
    // The order of these calls has to match the COL_ positions in the header: resource_id is
    // column 0 and resource_save_taskid is column 10.
    DecColInt("resource_id");
    DecColInt("resource_need_count");
    DecColStr("resource_name", 64);
    DecColInt("resource_source_color");
    DecColInt("resource_source_effect_id");
    DecColStr("resource_drop_normal_info", 64);
    DecColStr("resource_drop_hero_info", 64);
    DecColStr("resource_source_desc", 64);
    DecColStr("resource_use_desc", 64);
    DecColStr("resource_icon", 64);
    DecColInt("resource_save_taskid");
}

ILogicCfg* SResourceCfgCreator::Create()
{
    return new SResourceCfg(m_path.c_str(), &m_dec);
}

SResourceCfgCreator* SResourceCfgCreator::GetInstance()
{
    static SResourceCfgCreator creator;
    return &creator;
}
