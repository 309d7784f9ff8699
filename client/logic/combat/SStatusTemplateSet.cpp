/*
 * Declares the columns of the status table and reads its cells by template id. The creator's
 * constructor builds the column declaration once, and Create passes it with the path to each new
 * table. Lookups check the id first, so a template without a row yields -1 or an empty text.
 */
#include "client/logic/combat/SStatusTemplateSet.h"

#include <cstdio>
#include <initializer_list>

SStatusTemplateSet::SStatusTemplateSet(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SStatusTemplateSet::~SStatusTemplateSet() = default;

int32_t SStatusTemplateSet::GetTemplateInt(int32_t id, int32_t col) const
{
    // Ids start at 1 and rows at 0: template 1 reads row 0, and id 0 fails HasTemplate before the
    // subtraction matters.
    return HasTemplate(id) ? GetInt(id - 1, col) : -1;
}

const char* SStatusTemplateSet::GetTemplateStr(int32_t id, int32_t col) const
{
    return HasTemplate(id) ? GetStr(id - 1, col) : "";
}

SStatusTemplateSetCreator::SStatusTemplateSetCreator()
    : STabConfigCreator("./settings/skill/status.txt")
{
    auto ints = [this](std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            DecColInt(name);
    };
    // Declares a run of columns numbered from 0: "status_category_%d" with 3 gives
    // status_category_0 to status_category_2, columns 9 to 11.
    auto numbered = [this](const char* format, int32_t count)
    {
        char name[64];
        for (int32_t n = 0; n < count; ++n)
        {
            std::snprintf(name, sizeof(name), format, n);
            DecColInt(name);
        }
    };
    // The order of declarations must match the COL_ constants, so inserting or moving one shifts
    // the position of those after it.
    DecColInt("status_id");
    DecColStr("status_name", 64);
    ints({"status_persist", "status_event_mask", "status_precond", "status_time_triggertime",
          "status_time_trigger_param", "status_group", "status_level"});
    numbered("status_category_%d", 3);
    ints({"status_pilecount", "status_replace", "status_share", "status_offline", "status_dead",
          "status_sync", "status_save"});
    numbered("status_extra_param_%d", 3);
    DecColStr("status_icon", 64);
    DecColStr("status_icon_text", 64);
    DecColStr("status_icon_textcolor", 64);
    DecColStr("status_desc", 300);
    DecColStr("status_custom_desc", 256);
    DecColInt("status_desc_paramaffect");
    numbered("status_body_efid_%d", 5);
    ints({"status_processbar", "status_value", "status_destroy_ef", "status_attr_type"});
}

ILogicCfg* SStatusTemplateSetCreator::Create()
{
    return new SStatusTemplateSet(m_path.c_str(), &m_dec);
}

SStatusTemplateSetCreator* SStatusTemplateSetCreator::GetInstance()
{
    static SStatusTemplateSetCreator creator;
    return &creator;
}
