/*
 * Checks the login scene settings from INI text to typed lookup. A test writes its text to the
 * game folder, installs it through the fixture under "LoginScence", and then reads values back by
 * section and key number from SGetLoginScenceCfg. Those numbers are positions in the declared
 * section and key lists, so the first test pins the names, order and widths on which the other
 * tests rely. The rest cover missing values, the limited range of the profession accessors and the
 * cutting of long texts.
 */
#include "client/logic/login/SLoginScenceCfg.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/client/logic/common/TCoreCfgFixture.h"

namespace
{
class SLoginScenceCfgTest : public TCoreCfgFixture
{
protected:
    // Installs "LoginScence" from the INI text.
    void InstallScence(const std::string& text)
    {
        // The text has to be on disk before Install, which reads it. Sections or keys that a test
        // leaves out are simply absent, and the tests use that to check the missing values.
        WriteGameFile("settings/map/loginscence.ini", text);
        // The ASSERT macros return from the enclosing function, so this helper has to return void.
        // The log text is added to a failure to show why the install was refused.
        ASSERT_EQ(Install("LoginScence", SLoginScenceCfgCreator::GetInstance(),
                          &SGetClientCfgReaders()->loginScence),
                  1)
            << m_log.GetString();
        ASSERT_NE(SGetLoginScenceCfg(), nullptr);
    }
};

TEST_F(SLoginScenceCfgTest, SectionsAndKeysAreInDeclarationOrder)
{
    const std::vector<SIniConfigSectionDec>& sections =
        *SLoginScenceCfgCreator::GetInstance()->GetSections();
    // An ASSERT, because the loop below indexes names[] by the section count and would run past
    // its ten entries if there were more sections.
    ASSERT_EQ(sections.size(), 10u);
    const char* names[] = {"login_scence_map",          "login_scence_role",
                           "login_scence_newrole0",     "login_scence_newrole1",
                           "login_scence_newrole2",     "login_scence_newrole3",
                           "login_scence_prof_0_intro", "login_scence_prof_1_intro",
                           "login_scence_prof_2_intro", "login_scence_prof_3_intro"};
    for (size_t i = 0; i < sections.size(); ++i)
        EXPECT_EQ(sections[i].name, names[i]);

    // Name, width and kind of every key of the first two sections and one of each other kind.
    auto keys = [&](size_t section)
    {
        // Builds one text per section, "name:width " for a text key and "name:int " for a number,
        // so a single comparison covers order, kind and width. The trailing space belongs to the
        // expected texts.
        std::string text;
        for (const SIniConfigKeyValDec& key : sections[section].keys)
            text +=
                key.name + ":" +
                (key.kind == SIniConfigKeyValDec::KIND_INT ? "int" : std::to_string(key.width)) +
                " ";
        return text;
    };
    // Counting from 0, login_sel_sound is key 13, the literal number used by the next test. A key
    // inserted before it would shift that lookup.
    EXPECT_EQ(keys(0), "login_scence_mapname:64 login_start_scence_map:64 "
                       "login_start_scence_cameraction:64 login_newrole_scence_map:64 "
                       "login_start_movie_id:int login_webstart_movie_id:int "
                       "login_start_frame:int login_webstart_frame:int login_newrole_frame:int "
                       "login_webnewrole_frame:int login_newroleret_frame:int "
                       "login_webnewroleret_frame:int login_newroletosel_frame:int "
                       "login_sel_sound:64 login_newrole_movie:int login_story_movie:int ");
    EXPECT_EQ(keys(1), "login_scene_movierole_predef:64 login_scene_newrole_predef:64 ");
    // Section 5 is login_scence_newrole3, the last of the four figure sections.
    EXPECT_EQ(keys(5), "figure_0:int figure_1:int figure_2:int figure_3:int ");
    EXPECT_EQ(keys(9), "gamemethord:64 histroy:64 profname:64 focuseframe:int "
                       "secondfocusframe:int basicintro:256 skilldesc:64 difficult:int pos:64 ");
}

TEST_F(SLoginScenceCfgTest, ReadsTheSceneKeysAndMissingIntsAreMinusOne)
{
    InstallScence("[login_scence_map]\r\n"
                  "login_start_movie_id=12\r\n"
                  "login_story_movie=14\r\n"
                  "login_sel_sound=click.wav\r\n"
                  "[login_scence_role]\r\n"
                  "login_scene_movierole_predef=Role\r\n"
                  "[login_scence_newrole2]\r\n"
                  "figure_3=9\r\n");
    const SLoginScenceCfg* cfg = SGetLoginScenceCfg();
    EXPECT_EQ(cfg->GetInt(SLoginScenceCfg::SECTION_MAP, SLoginScenceCfg::KEY_START_MOVIE_ID), 12);
    EXPECT_EQ(cfg->GetInt(SLoginScenceCfg::SECTION_MAP, SLoginScenceCfg::KEY_STORY_MOVIE), 14);
    // The section is present but this key is not: a missing number reads as -1, not 0.
    EXPECT_EQ(cfg->GetInt(SLoginScenceCfg::SECTION_MAP, SLoginScenceCfg::KEY_NEWROLE_MOVIE), -1);
    EXPECT_STREQ(cfg->GetStr(SLoginScenceCfg::SECTION_MAP, 13), "click.wav");
    EXPECT_STREQ(cfg->GetStr(SLoginScenceCfg::SECTION_ROLE, SLoginScenceCfg::KEY_MOVIEROLE_PREDEF),
                 "Role");
    // SECTION_NEWROLE + n selects login_scence_newrole<n>, and key 3 is figure_3.
    EXPECT_EQ(cfg->GetInt(SLoginScenceCfg::SECTION_NEWROLE + 2, 3), 9);
    // Here the whole section is absent, which reads the same as an absent key.
    EXPECT_EQ(cfg->GetInt(SLoginScenceCfg::SECTION_NEWROLE + 3, 3), -1);
}

TEST_F(SLoginScenceCfgTest, ProfessionKeysComeFromTheirSectionAndOnlyForTheFirstThree)
{
    // Profession 2 is left out on purpose to show a valid profession with no values, while 3 is
    // filled in to show that its values stay hidden from the profession accessors.
    InstallScence("[login_scence_prof_0_intro]\r\n"
                  "profname=Knight\r\n"
                  "focuseframe=100\r\n"
                  "[login_scence_prof_1_intro]\r\n"
                  "profname=Mage\r\n"
                  "focuseframe=200\r\n"
                  "difficult=3\r\n"
                  "[login_scence_prof_3_intro]\r\n"
                  "profname=Hidden\r\n"
                  "focuseframe=400\r\n");
    const SLoginScenceCfg* cfg = SGetLoginScenceCfg();
    EXPECT_EQ(cfg->GetProfInt(1, SLoginScenceCfg::PROF_FOCUSEFRAME), 200);
    // The same value by plain section number: the profession sections start at 6, so profession 1
    // is section 7.
    EXPECT_EQ(cfg->GetInt(7, SLoginScenceCfg::PROF_FOCUSEFRAME), 200);
    EXPECT_EQ(cfg->GetProfInt(0, SLoginScenceCfg::PROF_FOCUSEFRAME), 100);
    EXPECT_STREQ(cfg->GetProfStr(1, SLoginScenceCfg::PROF_PROFNAME), "Mage");
    EXPECT_EQ(cfg->GetProfInt(1, SLoginScenceCfg::PROF_DIFFICULT), 3);
    EXPECT_EQ(cfg->GetProfInt(2, SLoginScenceCfg::PROF_FOCUSEFRAME), -1);
    EXPECT_STREQ(cfg->GetProfStr(2, SLoginScenceCfg::PROF_PROFNAME), "");

    // The fourth section is loaded for the scripts, but the accessors stop at profession 2.
    for (int32_t prof : {-1, 3, 4, INT32_MIN, INT32_MAX})
    {
        // Adding the base 6 without a range check would turn -1 into section 5 and 3 into section
        // 9, and would overflow for INT32_MAX. The trace names the profession in a failure.
        SCOPED_TRACE(prof);
        EXPECT_STREQ(cfg->GetProfStr(prof, SLoginScenceCfg::PROF_PROFNAME), "");
        EXPECT_EQ(cfg->GetProfInt(prof, SLoginScenceCfg::PROF_FOCUSEFRAME), -1);
    }
    EXPECT_STREQ(cfg->GetStr(9, SLoginScenceCfg::PROF_PROFNAME), "Hidden");
    // A key of the other kind reads as missing.
    EXPECT_STREQ(cfg->GetProfStr(0, SLoginScenceCfg::PROF_FOCUSEFRAME), "");
    EXPECT_EQ(cfg->GetProfInt(0, SLoginScenceCfg::PROF_PROFNAME), -1);
}

TEST_F(SLoginScenceCfgTest, LongTextsAreCutToTheirSlot)
{
    // Both texts exceed their declared widths: 300 against 256 for basicintro and 70 against 64
    // for profname.
    const std::string intro(300, 'i');
    const std::string name(70, 'n');
    InstallScence("[login_scence_prof_2_intro]\r\nbasicintro=" + intro + "\r\nprofname=" + name +
                  "\r\n");
    const SLoginScenceCfg* cfg = SGetLoginScenceCfg();
    // The width includes the terminating zero, so 256 leaves 255 characters, and 64 leaves 63
    // below.
    EXPECT_EQ(std::string(cfg->GetProfStr(2, SLoginScenceCfg::PROF_BASICINTRO)),
              std::string(255, 'i'));
    EXPECT_EQ(std::string(cfg->GetProfStr(2, SLoginScenceCfg::PROF_PROFNAME)),
              std::string(63, 'n'));
}
} // namespace
