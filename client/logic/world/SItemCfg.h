#pragma once

#include <cstdint>
#include <vector>

#include "client/logic/config/SIniConfigCreator.h"
#include "client/logic/config/SIniConfigHelper.h"

/// The item settings ("ItemCfg", "./settings/item/itemcfg.ini"): the common
/// integers, the sound and item-name texts the scripts read by key number,
/// and the lottery gifts. A key missing from the file reads -1 (integers)
/// or "" (texts). Read without locks once loaded.
class SItemCfg : public SIniConfigHelper
{
public:
    /// Section numbers, in file declaration order.
    static constexpr int32_t SEC_COMMON = 0;
    static constexpr int32_t SEC_STR = 1;
    static constexpr int32_t SEC_LOTTERY = 2;
    /// The number of keys of each section.
    static constexpr int32_t COMMON_KEY_COUNT = 3;
    static constexpr int32_t STR_KEY_COUNT = 23;
    static constexpr int32_t LOTTERY_KEY_COUNT = 6;
    /// Key numbers of `ItemStrVar` the logic names: the first special sound (14 in a row) and the
    /// gain sound.
    static constexpr int32_t STR_SPECIAL_SOUND_0 = 4;
    static constexpr int32_t STR_GAIN_SOUND = 18;

    /// An empty table (count 1) of the file at `path` with the creator's sections.
    SItemCfg(const char* path, const std::vector<SIniConfigSectionDec>* sections);

    /// The integer of key `index` of `ItemCommonVar`; -1 for a missing key or an index outside
    /// 0 .. 2.
    int32_t GetCommonVar(int32_t index) const { return GetInt(SEC_COMMON, index); }
    /// The text of key `index` of `ItemStrVar`; "" for a missing key or an index outside 0 .. 22.
    const char* GetStrVar(int32_t index) const { return GetStr(SEC_STR, index); }
    /// The integer of key `index` of `LotteryVar`; -1 for a missing key or an index outside
    /// 0 .. 5.
    int32_t GetLotteryVar(int32_t index) const { return GetInt(SEC_LOTTERY, index); }

protected:
    ~SItemCfg() override;
};

/// The creator of "ItemCfg": "./settings/item/itemcfg.ini" with the sections
/// `ItemCommonVar`, `ItemStrVar` and `LotteryVar`.
class SItemCfgCreator : public SIniConfigCreator
{
public:
    SItemCfgCreator();
    /// A new, empty SItemCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "ItemCfg".
    static SItemCfgCreator* GetInstance();
};

/// The item settings held by the core's reader (borrowed), null while the reader is missing or
/// holds no table.
SItemCfg* SItemStrVar();
/// The text of key `index` of the item settings' section `ItemStrVar`; "" for a key outside
/// 0 .. 22, a key missing from the file or without the table.
const char* SItemStrVar(int32_t index);
