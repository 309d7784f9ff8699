/*
 * Fills a string table with texts that spell out their own ids and checks which id each kind of
 * lookup reaches. A text lookup goes from an index to an id and on to that row's text, while an id
 * lookup stops at the number. The lookups share no common offset, so their cases are listed in
 * tables of member function pointers and run through one loop. An index without a text gives an
 * empty string or id 0.
 */
#include "client/logic/common/SStringRes.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/client/logic/common/TCoreCfgFixture.h"

namespace
{
class SStringResTest : public TCoreCfgFixture
{
protected:
    // "StringRes" with the text "t<id>" for every id from 1 to 900.
    void InstallTexts()
    {
        // The two head rows are not counted, so the first text pushed is id 1. The ids must run
        // without a gap, since a text is found by its row: id 313 is the 313th row after the head.
        std::vector<std::string> rows{"STRING", ""};
        for (int32_t id = 1; id <= 900; ++id)
            rows.push_back("t" + std::to_string(id));
        WriteFile("settings/stringres.txt", Rows(rows));
        // An ASSERT that fails leaves only this helper, not the test that called it.
        ASSERT_EQ(Install("StringRes", SStringResCreator::GetInstance(),
                          &SGetClientCfgReaders()->stringRes),
                  1);
        ASSERT_NE(SGetStringRes(), nullptr);
    }

    // Must build the same text as the rows in InstallTexts, or the expected values stop matching
    // the table.
    static std::string Text(int32_t id) { return "t" + std::to_string(id); }
};

TEST_F(SStringResTest, IdsReadTheirRowAndZeroOrBeyondGiveNothing)
{
    InstallTexts();
    EXPECT_STREQ(SIdToString(1), "t1");
    EXPECT_STREQ(SIdToString(900), "t900");
    EXPECT_STREQ(SIdToString(0), "");
    EXPECT_STREQ(SIdToString(-1), "");
    // 900 is the last row, so 901 is the first id past the end. INT32_MIN is tried because taking
    // 1 from it to get a row would overflow.
    EXPECT_STREQ(SIdToString(901), "");
    EXPECT_STREQ(SIdToString(INT32_MIN), "");
}

TEST_F(SStringResTest, NothingIsFoundWithoutTheTable)
{
    EXPECT_EQ(SGetStringRes(), nullptr);
    EXPECT_STREQ(SIdToString(1), "");
}

TEST_F(SStringResTest, MissingFileFailsTheLoad)
{
    EXPECT_EQ(
        Install("StringRes", SStringResCreator::GetInstance(), &SGetClientCfgReaders()->stringRes),
        0);
    EXPECT_NE(m_log.GetString().find("StringRes Cfg Load Failed"), std::string::npos);
}

TEST_F(SStringResTest, TextLookupsMapIndexesToIds)
{
    InstallTexts();
    const SStringRes* res = SGetStringRes();
    using Lookup = const char* (SStringRes::*)(int32_t) const;
    // The cases take indexes from the ends and from gaps. LoginCode2Msg answers 0 with id 313, 17
    // with 85 and 24 with 823, but has nothing at 13, inside that range, or at 25, past it.
    // ChatRoomName has nothing at 0; there 1 gives 10 and 7 gives 16, an offset of 9.
    const struct
    {
        const char* name;
        Lookup lookup;
        int32_t index;
        int32_t id; // 0: no text
    } cases[] = {
        {"LoginCode2Msg", &SStringRes::LoginCode2Msg, 0, 313},
        {"LoginCode2Msg", &SStringRes::LoginCode2Msg, 17, 85},
        {"LoginCode2Msg", &SStringRes::LoginCode2Msg, 20, 123},
        {"LoginCode2Msg", &SStringRes::LoginCode2Msg, 24, 823},
        {"LoginCode2Msg", &SStringRes::LoginCode2Msg, 13, 0},
        {"LoginCode2Msg", &SStringRes::LoginCode2Msg, 25, 0},
        {"LoginCode2Msg", &SStringRes::LoginCode2Msg, 26, 0},
        {"LoginCode2Msg", &SStringRes::LoginCode2Msg, -1, 0},
        {"ProfName", &SStringRes::ProfName, 2, 3},
        {"ProfName", &SStringRes::ProfName, 3, 0},
        {"SexName", &SStringRes::SexName, 1, 5},
        {"SexName", &SStringRes::SexName, 2, 0},
        {"ChatRoomName", &SStringRes::ChatRoomName, 0, 0},
        {"ChatRoomName", &SStringRes::ChatRoomName, 1, 10},
        {"ChatRoomName", &SStringRes::ChatRoomName, 7, 16},
        {"ChatRoomName", &SStringRes::ChatRoomName, 8, 0},
        {"ChatRoomName", &SStringRes::ChatRoomName, 12, 0},
        {"DefFriendGroupName", &SStringRes::DefFriendGroupName, 0, 0},
        {"DefFriendGroupName", &SStringRes::DefFriendGroupName, 1, 6},
        {"DefFriendGroupName", &SStringRes::DefFriendGroupName, 3, 8},
        {"DefFriendGroupName", &SStringRes::DefFriendGroupName, 4, 0},
        {"ItemResSring", &SStringRes::ItemResSring, 7, 0},
        {"ItemResSring", &SStringRes::ItemResSring, 15, 363},
        {"ItemResSring", &SStringRes::ItemResSring, 21, 143},
        {"ItemResSring", &SStringRes::ItemResSring, 22, 0},
        {"WeaponTypeName", &SStringRes::WeaponTypeName, 2, 333},
        {"WeaponTypeName", &SStringRes::WeaponTypeName, 6, 335},
        {"WeaponTypeName", &SStringRes::WeaponTypeName, 0, 0},
        {"WeaponTypeName", &SStringRes::WeaponTypeName, 9, 0},
        {"WeaponTypeName", &SStringRes::WeaponTypeName, 35, 0},
        {"DamageTypeName", &SStringRes::DamageTypeName, 1, 337},
        {"DamageTypeNegativeName", &SStringRes::DamageTypeNegativeName, 0, 338},
        {"DateUnitName", &SStringRes::DateUnitName, 2, 312},
        {"TimeUnitName", &SStringRes::TimeUnitName, 3, 332},
        {"TimeUnitName", &SStringRes::TimeUnitName, 4, 0},
        {"DayPeriodName", &SStringRes::DayPeriodName, 5, 111},
        {"DayPeriodName", &SStringRes::DayPeriodName, 6, 0},
        {"TeamTextByIndex", &SStringRes::TeamTextByIndex, 0, 0},
        {"TeamTextByIndex", &SStringRes::TeamTextByIndex, 43, 0},
        {"MailTextByIndex", &SStringRes::MailTextByIndex, 20, 0},
        {"RankUnitName", &SStringRes::RankUnitName, 3, 0},
        {"RankScoreTypeName", &SStringRes::RankScoreTypeName, 2, 0},
        {"GetAppendAttrDesc", &SStringRes::GetAppendAttrDesc, 1, 0},
        {"GetNpcElemAttrName", &SStringRes::GetNpcElemAttrName, 1, 0},
        {"GetNpcDebuffAttrName", &SStringRes::GetNpcDebuffAttrName, 1, 0},
    };
    for (const auto& c : cases)
    {
        // Id 0 stands for an empty result. Having a std::string on one side makes the comparison
        // go by content, not by pointer.
        const std::string expected = c.id ? Text(c.id) : "";
        EXPECT_EQ((res->*c.lookup)(c.index), expected) << c.name << "(" << c.index << ")";
    }
}

TEST_F(SStringResTest, IdLookupsGiveTheIdsThemselves)
{
    // Only numbers are checked here, but the table must be loaded for SGetStringRes to give an
    // object to call.
    InstallTexts();
    const SStringRes* res = SGetStringRes();
    using Lookup = int32_t (SStringRes::*)(int32_t) const;
    // Here id 0 means that the index has no string. SkillStrIdByIndex gives 145 for 1 and 154 for
    // 10, an offset of 144, while RankStrIdByIndex gives 806 for 2 and 830 for 46, so one offset
    // cannot serve it. Index 0 is valid for IBOperRetStrId, which gives 352, but not for
    // SkillStrIdByIndex.
    const struct
    {
        const char* name;
        Lookup lookup;
        int32_t index;
        int32_t id;
    } cases[] = {
        {"SkillStrIdByIndex", &SStringRes::SkillStrIdByIndex, 0, 0},
        {"SkillStrIdByIndex", &SStringRes::SkillStrIdByIndex, 1, 145},
        {"SkillStrIdByIndex", &SStringRes::SkillStrIdByIndex, 10, 154},
        {"SkillStrIdByIndex", &SStringRes::SkillStrIdByIndex, 14, 0},
        {"SkillStrIdByIndex", &SStringRes::SkillStrIdByIndex, 15, 0},
        {"SkillStrIdByIndex", &SStringRes::SkillStrIdByIndex, -1, 0},
        {"TaskStrIdByIndex", &SStringRes::TaskStrIdByIndex, 4, 165},
        {"TaskStrIdByIndex", &SStringRes::TaskStrIdByIndex, 5, 0},
        {"RankStrIdByIndex", &SStringRes::RankStrIdByIndex, 2, 806},
        {"RankStrIdByIndex", &SStringRes::RankStrIdByIndex, 24, 0},
        {"RankStrIdByIndex", &SStringRes::RankStrIdByIndex, 46, 830},
        {"RankStrIdByIndex", &SStringRes::RankStrIdByIndex, 47, 0},
        {"IBOperRetStrId", &SStringRes::IBOperRetStrId, 0, 352},
        {"IBOperRetStrId", &SStringRes::IBOperRetStrId, 17, 365},
        {"IBOperRetStrId", &SStringRes::IBOperRetStrId, 22, 0},
        {"IBOperRetStrId", &SStringRes::IBOperRetStrId, 23, 0},
        {"GetNpcElemAttrTipsId", &SStringRes::GetNpcElemAttrTipsId, 1, 0},
        {"GetNpcDebuffAttrTipsId", &SStringRes::GetNpcDebuffAttrTipsId, 1, 0},
    };
    // The cases share one assertion, so the message names the lookup and index that failed.
    for (const auto& c : cases)
        EXPECT_EQ((res->*c.lookup)(c.index), c.id) << c.name << "(" << c.index << ")";
}
} // namespace
