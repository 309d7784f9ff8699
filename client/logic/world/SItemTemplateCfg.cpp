/*
 * Declares the column layout shared by all item template files and keeps one creator for each
 * file. The constructor builds the 64 columns in file order, partly from generated names, and
 * Create hands that declaration to a new table. Readers address cells by position, so the sequence
 * of declarations must agree with the COL_ constants.
 */
#include "client/logic/world/SItemTemplateCfg.h"

#include <cstdio>
#include <initializer_list>
#include <string>

SItemTemplateCfg::SItemTemplateCfg(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SItemTemplateCfg::~SItemTemplateCfg() = default;

namespace
{
// "<prefix><i><suffix>" for the numbered columns.
std::string Numbered(const char* prefix, int32_t i, const char* suffix)
{
    return prefix + std::to_string(i) + suffix;
}
} // namespace

SItemTemplateCreator::SItemTemplateCreator(const char* path) : STabConfigCreator(path)
{
    // Positions run on from here: the two texts are 0 and 1, the five integers 2 to 6, so
    // COL_LEVEL is 6, and the next two texts 7 and 8.
    DecColStr("item_attr_name", 64);
    DecColStr("item_attr_design_desc", 64);
    for (const char* name : {"item_attr_ispublish", "item_attr_general", "item_attr_detail",
                             "item_attr_particualr", "item_attr_level"})
        DecColInt(name);
    DecColStr("item_attr_intro", 64);
    DecColStr("item_attr_funcdesc", 64);
    // Id and value columns alternate within a kind: the base attributes fill 9 to 20, beginning
    // with "item_attr_baseattr_id0" and "item_attr_baseattr_val0", and the extended ones 21 to 32.
    for (const char* kind : {"item_attr_baseattr_", "item_attr_extattr_"})
    {
        for (int32_t i = 0; i < 6; ++i)
        {
            DecColInt(Numbered((std::string(kind) + "id").c_str(), i, "").c_str());
            DecColInt(Numbered((std::string(kind) + "val").c_str(), i, "").c_str());
        }
    }
    DecColStr("item_attr_image", 64);
    DecColStr("item_attr_miniimage", 64);
    // This list starts at column 35, after the two images. Its third name is therefore COL_STACK =
    // 37 and its nineteenth COL_USE_TIMES = 53; inserting a name earlier would break both.
    for (const char* name :
         {"item_attr_color",       "item_attr_hole",          "item_attr_statck",
          "item_attr_log_lv",      "item_attr_remind_lv",     "item_attr_figure_part",
          "item_attr_reqpro",      "item_attr_gain_approach", "item_attr_lvreq",
          "item_attr_cansell",     "item_attr_sellprice",     "item_attr_relsound",
          "item_attr_recycle_val", "item_attr_overdate_time", "item_attr_overdata_candiscard",
          "item_attr_usetype",     "item_attr_precond",       "item_attr_use_id",
          "item_attr_use_times",   "item_attr_useaction"})
        DecColInt(name);
    // Eight columns, 55 to 62, with the man and woman variants side by side: number 2 has 59 and
    // 60. That leaves 63 for COL_USER_PARAM0.
    for (int32_t i = 0; i < 4; ++i)
    {
        DecColInt(Numbered("item_attr_res_prof", i, "_man").c_str());
        DecColInt(Numbered("item_attr_res_prof", i, "_woman").c_str());
    }
    DecColInt("item_attr_user_param0");
}

ILogicCfg* SItemTemplateCreator::Create()
{
    return new SItemTemplateCfg(m_path.c_str(), &m_dec);
}

SItemTemplateCreator* SItemTemplateCreator::GetInstance(int32_t index)
{
    // The first call builds all nine, whatever index it asks for. The position in this list is the
    // index callers pass, so reordering the paths changes which file an index means.
    static SItemTemplateCreator creators[FILE_COUNT] = {
        SItemTemplateCreator("./settings/item/weapon.txt"),
        SItemTemplateCreator("./settings/item/armorup.txt"),
        SItemTemplateCreator("./settings/item/medicine.txt"),
        SItemTemplateCreator("./settings/item/material.txt"),
        SItemTemplateCreator("./settings/item/val_atker.txt"),
        SItemTemplateCreator("./settings/item/val_dfder.txt"),
        SItemTemplateCreator("./settings/item/val_explodedfder.txt"),
        SItemTemplateCreator("./settings/item/val_protector.txt"),
        SItemTemplateCreator("./settings/item/gems.txt")};
    return index >= 0 && index < FILE_COUNT ? &creators[index] : nullptr;
}
