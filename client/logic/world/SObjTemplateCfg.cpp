/*
 * Declares the columns of the world-object template table in one shared creator, which passes its
 * path and that declaration to every table it makes.
 */
#include "client/logic/world/SObjTemplateCfg.h"

SObjTemplateCfg::SObjTemplateCfg(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SObjTemplateCfg::~SObjTemplateCfg() = default;

SObjTemplateCreator::SObjTemplateCreator() : STabConfigCreator("./settings/item/obj.txt")
{
    // Keep this order in step with the COL_ constants: obj_attr_lifetime is declared third, so
    // COL_LIFETIME is 2.
    DecColInt("obj_attr_id");
    DecColStr("obj_attr_name", 64);
    DecColInt("obj_attr_lifetime");
    DecColStr("obj_attr_represent", 64);
    DecColStr("obj_attr_showef", 64);
    DecColStr("obj_attr_bind_ef", 64);
    DecColStr("obj_attr_destroyef", 64);
    DecColStr("obj_attr_select_ef", 64);
    DecColStr("obj_attr_picksound", 64);
    DecColStr("obj_attr_dropsound", 64);
    DecColInt("obj_attr_scale");
}

ILogicCfg* SObjTemplateCreator::Create()
{
    return new SObjTemplateCfg(m_path.c_str(), &m_dec);
}

SObjTemplateCreator* SObjTemplateCreator::GetInstance()
{
    static SObjTemplateCreator creator;
    return &creator;
}
