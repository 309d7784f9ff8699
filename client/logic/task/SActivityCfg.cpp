#include "client/logic/task/SActivityCfg.h"

#include <cstdio>
#include <initializer_list>

SActivityCfg::SActivityCfg(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SActivityCfg::~SActivityCfg() = default;

SActivityCfgCreator::SActivityCfgCreator() : STabConfigCreator("./settings/player/activity.txt")
{
    for (const char* name : {"activity_id", "activity_is_enable", "activity_func_switch_id",
                             "activity_prepare_time"})
        DecColInt(name);
    DecColStr("activity_name", 64);
    DecColInt("activity_type");
    DecColInt("activity_open_level");
    DecColStr("activity_icon", 64);
    DecColStr("activity_instruction", 64);
    for (const char* name : {"activity_roll_msg_begin_id", "activity_roll_msg_close_id",
                             "activity_roll_msg_preclose_id", "activity_roll_msg_preclose_time",
                             "activity_datetime_user_func_id", "activity_date_type"})
        DecColInt(name);
    DecColStr("activity_begin_date", 64);
    DecColStr("activity_begin_time", 64);
    DecColInt("activity_last_time");
    DecColInt("activity_user_func_id");
}

ILogicCfg* SActivityCfgCreator::Create()
{
    return new SActivityCfg(m_path.c_str(), &m_dec);
}

SActivityCfgCreator* SActivityCfgCreator::GetInstance()
{
    static SActivityCfgCreator creator;
    return &creator;
}

SFirstGiftCfgCreator::SFirstGiftCfgCreator() : STabConfigCreator("./settings/player/firstgift.txt")
{
    char name[64];
    for (int32_t i = 0; i < 2; ++i)
    {
        std::snprintf(name, sizeof(name), "firstgift_rs_%d", i);
        DecColInt(name);
    }
    for (int32_t k = 0; k < GOODS_COUNT; ++k)
    {
        std::snprintf(name, sizeof(name), "firstgift_goodsname%d", k);
        DecColStr(name, 64);
        std::snprintf(name, sizeof(name), "firstgift_goodsnum%d", k);
        DecColInt(name);
    }
}

SFirstGiftCfgCreator* SFirstGiftCfgCreator::GetInstance()
{
    static SFirstGiftCfgCreator creator;
    return &creator;
}

SNonregularActCfgCreator::SNonregularActCfgCreator()
    : STabConfigCreator("settings/player/nonregularact.txt")
{
    DecColInt("nonregularact_id");
    DecColStr("nonregularact_design", 64);
    DecColInt("nonregularact_taskval");
    DecColStr("nonregularact_desc", 64);
    DecColInt("nonregularact_groupid");
}

SNonregularActCfgCreator* SNonregularActCfgCreator::GetInstance()
{
    static SNonregularActCfgCreator creator;
    return &creator;
}
