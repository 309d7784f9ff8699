/*
 * Declares the sections and keys of the item settings file and creates the table that reads them.
 * Values are later fetched by section and key number rather than by name, so the order of the
 * declarations is what ties this code to the constants and getters of the table class.
 */
#include "client/logic/world/SItemCfg.h"

#include <cstdio>
#include <initializer_list>

SItemCfg::SItemCfg(const char* path, const std::vector<SIniConfigSectionDec>* sections)
    : SIniConfigHelper(path, sections)
{
}

SItemCfg::~SItemCfg() = default;

SItemCfgCreator::SItemCfgCreator() : SIniConfigCreator("./settings/item/itemcfg.ini")
{
    BeginDecSection("ItemCommonVar");
    DecKeyInt("item_log_lv_min");
    DecKeyInt("item_remind_lv_min");
    // The shipped settings files spell this key with its double quotes; a
    // file that leaves them out does not set it.
    DecKeyInt("\"item_userid_gain\"");
    EndDecSection();

    BeginDecSection("ItemStrVar");
    for (const char* key :
         {"item_exchange_sound", "item_del_sound", "item_earn_sound", "item_drop_sound"})
        DecKeyStr(key, 64);
    // The four sounds above take key numbers 0 to 3, so these fourteen run from
    // STR_SPECIAL_SOUND_0 = 4 to 17. The gain sound that follows is then 18, as STR_GAIN_SOUND
    // requires, and the last text is 22.
    for (int32_t i = 0; i < 14; ++i)
    {
        char key[32];
        std::snprintf(key, sizeof(key), "item_special_sound_%d", static_cast<int>(i));
        DecKeyStr(key, 64);
    }
    for (const char* key : {"item_gain_sound", "item_enhance_suc", "item_cap_reset_item_0",
                            "item_cap_reset_item_1", "item_soul_reset_item"})
        DecKeyStr(key, 64);
    EndDecSection();

    BeginDecSection("LotteryVar");
    // Gift id and gift count alternate, so a pair starts at key 0, 2 or 4.
    for (const char* key : {"ib_gaingiftid", "ib_gaingiftcnt", "seriesib_gaingiftid",
                            "seriesib_gaingiftcnt", "vipib_gaingiftid", "vipib_gaingiftcnt"})
        DecKeyInt(key);
    EndDecSection();
}

ILogicCfg* SItemCfgCreator::Create()
{
    return new SItemCfg(m_path.c_str(), &m_sections);
}

SItemCfgCreator* SItemCfgCreator::GetInstance()
{
    static SItemCfgCreator creator;
    return &creator;
}
