/*
 * Checks how the UI configuration manager reads its XML file and answers queries about resolution
 * scales, file groups and alternative fonts. Most tests write a small document into a temporary
 * folder, load it through the fixture and then query the manager. A successful load is final for a
 * manager, so each test depends on getting its own. Messages are observed on two ways out: the
 * stream passed to Load and the log set with SetLog.
 */
#include "ui/gameui/config/SUIConfigMgr.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/io/SLog.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
// GoogleTest builds a new fixture for each test, so m_cfg starts unloaded every time; a second
// successful Load on the same manager would change nothing.
class SUIConfigMgrTest : public ::testing::Test
{
protected:
    // Writes `text` as a configuration file and loads it into a fresh manager.
    bool Load(const std::string& text, const char* name = "uiconfigs.cfg")
    {
        const std::string path = m_dir / name;
        TWriteFileBytes(path, text);
        return m_cfg.Load(path.c_str(), &m_log);
    }

    TTempDir m_dir;
    std::ostringstream m_log;
    SUIConfigMgr m_cfg;
};

TEST_F(SUIConfigMgrTest, ResolutionsSortByHeightThenWidthAndAnswerTheirScale)
{
    ASSERT_TRUE(Load("<C><Resolution>"
                     "<R Width=\"960\" Height=\"640\" Value=\"0.9\"/>"
                     "<R Width=\"1136\" Height=\"640\" Value=\"1.00005\"/>"
                     "<R Width=\"1024\" Height=\"768\" Value=\"1.5\"/>"
                     "<R Width=\"2048\" Height=\"1536\"/>"
                     "<R Width=\"1136\" Height=\"640\" Value=\"7\"/>"
                     "</Resolution></C>"));
    const auto& list = m_cfg.GetResolutions();
    ASSERT_EQ(list.size(), 5u);
    // Larger heights come first and, within one height, larger widths: 1136 x 640 stands before
    // 960 x 640. Both entries of the repeated size stay in the list.
    const int32_t order[][2] = {{2048, 1536}, {1024, 768}, {1136, 640}, {1136, 640}, {960, 640}};
    for (size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(list[i].Width, order[i][0]) << i;
        EXPECT_EQ(list[i].Height, order[i][1]) << i;
    }
    EXPECT_FLOAT_EQ(m_cfg.GetResolutionValue(1024, 768), 1.5f);
    // Of two entries of one size the earlier in the file wins.
    EXPECT_FLOAT_EQ(m_cfg.GetResolutionValue(1136, 640), 1.00005f);
    // A listed size without a Value scales by 0, while a size that is not listed scales by 1, so
    // the two cases must stay apart.
    EXPECT_FLOAT_EQ(m_cfg.GetResolutionValue(2048, 1536), 0.0f) << "no Value reads 0";
    EXPECT_FLOAT_EQ(m_cfg.GetResolutionValue(800, 600), 1.0f);
    // Width and height are not interchangeable: 1136 x 640 is listed, 640 x 1136 is not and gets
    // the default.
    EXPECT_FLOAT_EQ(m_cfg.GetResolutionValue(640, 1136), 1.0f);
}

TEST_F(SUIConfigMgrTest, WithoutResolutionsEveryScaleIsOne)
{
    ASSERT_TRUE(Load("<C><Group FileIdentifyName=\"fonts\"/></C>"));
    EXPECT_TRUE(m_cfg.GetResolutions().empty());
    EXPECT_FLOAT_EQ(m_cfg.GetResolutionValue(1024, 768), 1.0f);
    EXPECT_FLOAT_EQ(m_cfg.GetResolutionValue(0, 0), 1.0f);
}

TEST_F(SUIConfigMgrTest, GroupsAreFoundBreadthFirstAndKeysInDocumentOrder)
{
    // The first "fonts" group in the text lies on level four (C, A, B, G), the second on level
    // three (C, X, G). Breadth-first search reaches the second one first, so "near/" wins over
    // "deep/", and the first of its two FileDir keys wins over "second/". The looknfeels group
    // shows that level five is still searched.
    ASSERT_TRUE(
        Load("<C>"
             "<A><B><G FileIdentifyName=\"fonts\"><K Name=\"FileDir\" Value=\"deep/\"/></G>"
             "</B></A>"
             "<X><G FileIdentifyName=\"fonts\"><K Name=\"FileDir\" Value=\"near/\"/>"
             "<K Name=\"FileDir\" Value=\"second/\"/><K Name=\"Other\"/></G></X>"
             "<G FileIdentifyName=\"layouts\"><K Name=\"FileDir\" Value=\"ui/layouts/\"/></G>"
             "<P><Q><R><G FileIdentifyName=\"looknfeels\">"
             "<K Name=\"FileDir\" Value=\"three/\"/></G></R></Q></P>"
             "</C>"));
    EXPECT_EQ(m_cfg.GetFileIdentifyName("fonts", "FileDir"), "near/");
    EXPECT_EQ(m_cfg.GetFileIdentifyName("layouts", "FileDir"), "ui/layouts/");
    EXPECT_EQ(m_cfg.GetFileIdentifyName("looknfeels", "FileDir"), "three/");
    // A key without a Value and a key that is absent both answer an empty string, so a caller
    // cannot tell them apart.
    EXPECT_EQ(m_cfg.GetFileIdentifyName("fonts", "Other"), "");
    EXPECT_EQ(m_cfg.GetFileIdentifyName("fonts", "ResourceGroup"), "");
    // Other groups' keys are never borrowed.
    EXPECT_EQ(m_cfg.GetFileIdentifyName("schemes", "FileDir"), "");
}

TEST_F(SUIConfigMgrTest, AlternativeFontsFollowTheirCountAndChildren)
{
    ASSERT_TRUE(Load("<C><AlternativeFont Count=\"3\"><F FileName=\"a.ttf\"/>"
                     "<F FileName=\"b.ttf\"/></AlternativeFont></C>"));
    // The count is taken from the Count attribute, not from the children: it is 3 although there
    // are two F elements. Index 2 is therefore below the count and still answers an empty name, as
    // does an index far out of range.
    EXPECT_EQ(m_cfg.GetAlternativeFontCount(), 3);
    EXPECT_EQ(m_cfg.GetAlternativeFont(0), "a.ttf");
    EXPECT_EQ(m_cfg.GetAlternativeFont(1), "b.ttf");
    EXPECT_EQ(m_cfg.GetAlternativeFont(2), "");
    EXPECT_EQ(m_cfg.GetAlternativeFont(0xFFFFFFFFu), "");

    SUIConfigMgr none;
    TWriteFileBytes(m_dir / "none.cfg", "<C/>");
    ASSERT_TRUE(none.Load((m_dir / "none.cfg").c_str()));
    EXPECT_EQ(none.GetAlternativeFontCount(), 0);
    EXPECT_EQ(none.GetAlternativeFont(0), "");
}

TEST_F(SUIConfigMgrTest, ASuccessfulLoadIsNeverRepeatedAFailedOneIs)
{
    const std::string missing = m_dir / "missing.cfg";
    EXPECT_FALSE(m_cfg.Load(missing.c_str()));
    EXPECT_FALSE(m_cfg.IsLoaded());
    ASSERT_TRUE(Load("<C><Resolution><R Width=\"1\" Height=\"2\" Value=\"3\"/></Resolution></C>"));
    EXPECT_TRUE(m_cfg.IsLoaded());
    // Another path after success: true, nothing read.
    TWriteFileBytes(m_dir / "other.cfg",
                    "<C><Resolution><R Width=\"1\" Height=\"2\" Value=\"9\"/></Resolution></C>");
    EXPECT_TRUE(m_cfg.Load((m_dir / "other.cfg").c_str()));
    // Even a path that failed before returns true now, so after the first success the result says
    // that the manager is loaded, not that this file was read. The scale stays 3 and does not
    // become the 9 of other.cfg.
    EXPECT_TRUE(m_cfg.Load(missing.c_str()));
    ASSERT_EQ(m_cfg.GetResolutions().size(), 1u);
    EXPECT_FLOAT_EQ(m_cfg.GetResolutionValue(1, 2), 3.0f);
}

TEST_F(SUIConfigMgrTest, APartlyParsedFileCountsAsReadAndIsReported)
{
    std::vector<std::string> lines;
    SLogSetTestSink([](const char* line, void* userData)
                    { static_cast<std::vector<std::string>*>(userData)->push_back(line); },
                    &lines);
    SLog uiLog("", 0);
    m_cfg.SetLog(&uiLog);
    const bool loaded =
        Load("<C>\n<Resolution><R Width=\"1\" Height=\"2\" Value=\"3\"/></Resolution>\n"
             "<Broken attr=>\n</C>");
    // The sink points at the local vector, so it is removed before the first assertion that could
    // leave the test early.
    SLogSetTestSink(nullptr, nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_FLOAT_EQ(m_cfg.GetResolutionValue(1, 2), 3.0f) << "the part before the error is used";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("SUIConfigMgr::Load - " + (m_dir / "uiconfigs.cfg") + " is damaged: "),
              std::string::npos)
        << lines[0];
    // The damaged element is on row 3, but the parser reports the place where it gave up, the end
    // tag on row 4.
    EXPECT_NE(lines[0].find(": Error reading end tag. (row 4, column 1); the elements before it "
                            "are used"),
              std::string::npos)
        << lines[0];
    // The same report also reaches the stream passed to Load, besides the one line in the log.
    EXPECT_NE(m_log.str().find("is damaged"), std::string::npos) << m_log.str();
}

TEST_F(SUIConfigMgrTest, TheUiTestDataLoads)
{
    ASSERT_TRUE(m_cfg.Load(TOLVEK_UI_TEST_DATA "/ui/configs/uiconfigs.cfg", &m_log)) << m_log.str();
    EXPECT_FLOAT_EQ(m_cfg.GetResolutionValue(1024, 768), 1.5f);
    EXPECT_FLOAT_EQ(m_cfg.GetResolutionValue(1136, 640), 1.00005f);
    const char* groups[] = {"imagesets", "images",     "schemes",     "fonts",
                            "layouts",   "looknfeels", "lua_scripts", "sound_effects"};
    // Asks just for a non-empty folder per group, so folders in the test data can be renamed
    // without touching this test.
    for (const char* group : groups)
        EXPECT_NE(m_cfg.GetFileIdentifyName(group, "FileDir"), "") << group;
    EXPECT_EQ(m_cfg.GetFileIdentifyName("schemes", "FileName"), "fixture.scheme");
    EXPECT_EQ(m_cfg.GetAlternativeFontCount(), 0);
}

TEST(SUIConfigMgrInstanceTest, IsOneInstance)
{
    EXPECT_EQ(&SUIConfigMgr::Instance(), &SUIConfigMgr::Instance());
}
} // namespace
