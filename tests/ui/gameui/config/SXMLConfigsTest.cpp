/*
 * Drives an IXmlConfigs object against real files in a temporary directory and checks both the
 * values it returns and the exact bytes it writes. A test typically writes a small file, loads it,
 * reads or changes keys by section and name, then saves and compares. State carried between calls
 * matters: a successful load sticks, and Save with an empty path depends on a path remembered by
 * an earlier Load or Save. Tests that need an object without that state create and release their
 * own beside the fixture's.
 */
#include "ui/gameui/config/SXMLConfigs.h"

#include <map>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
// Holds one configs object and releases it with the test.
class SXMLConfigsTest : public ::testing::Test
{
protected:
    // gtest runs TearDown even after a failed ASSERT has left the test body, so the object is
    // released on that path too.
    void TearDown() override { m_configs->Release(); }

    IXmlConfigs* m_configs = CreateXmlConfigs();
    // Still exists while m_configs is released, because fixture members are destroyed only after
    // TearDown.
    TTempDir m_dir;
};

// Holds the special shapes the getters must handle: a negative number, a key without a value and a
// section whose name is empty.
const char* const LIST = "<Root>\n"
                         "    <Section Name=\"Font\">\n"
                         "        <Key Name=\"1\" Value=\"a.font\" />\n"
                         "        <Key Name=\"n\" Value=\"-7\" />\n"
                         "        <Key Name=\"bare\" />\n"
                         "    </Section>\n"
                         "    <Section Name=\"\">\n"
                         "        <Key Name=\"k\" Value=\"empty-named\" />\n"
                         "    </Section>\n"
                         "</Root>\n";

TEST_F(SXMLConfigsTest, MissingFileIsSavedOnlyWhenItsPathWasRemembered)
{
    const std::string path = m_dir / "missing.cfg";
    // The last argument decides whether the path of a failed load is kept. With 0 it is not, so
    // the later Save("") has no target and returns 0.
    EXPECT_EQ(0, m_configs->Load(path.c_str(), 0));
    EXPECT_EQ(0, m_configs->IsLoaded());
    m_configs->SetString("S", "k", "v");
    EXPECT_EQ(0, m_configs->Save("", 0));
    EXPECT_FALSE(TPathExists(path));

    IXmlConfigs* remembering = CreateXmlConfigs();
    // The load still reports 0, but the path is kept, so Save("") creates the file there.
    EXPECT_EQ(0, remembering->Load(path.c_str(), 1));
    remembering->SetString("S", "k", "v");
    EXPECT_EQ(1, remembering->Save("", 0));
    remembering->Release();
    EXPECT_EQ("<Root>\n    <Section Name=\"S\">\n        <Key Name=\"k\" Value=\"v\" />\n"
              "    </Section>\n</Root>\n",
              TReadFileBytes(path));
    // Save writes to the path plus ".tmp" first and renames it, so nothing may be left under that
    // name.
    EXPECT_FALSE(TPathExists(path + ".tmp"));
}

TEST_F(SXMLConfigsTest, GettersReportMissingKeysAndKeepTheOutValue)
{
    TWriteFileBytes(m_dir / "list.cfg", LIST);
    ASSERT_EQ(1, m_configs->Load((m_dir / "list.cfg").c_str(), 0));
    EXPECT_EQ(1, m_configs->IsLoaded());

    // Starts from a value the file does not hold, so an untouched variable can be told from one
    // set to 0.
    int32_t number = 42;
    EXPECT_EQ(0, m_configs->GetInt("Font", "missing", &number));
    EXPECT_EQ(42, number);
    // Without an out value the number itself is returned, so a missing key looks the same as a
    // stored 0.
    EXPECT_EQ(0, m_configs->GetInt("Font", "missing"));
    EXPECT_EQ(1, m_configs->GetInt("Font", "n", &number));
    EXPECT_EQ(-7, number);
    uint32_t unsignedNumber = 9;
    EXPECT_EQ(0, m_configs->GetUInt("Nope", "1", &unsignedNumber));
    EXPECT_EQ(9u, unsignedNumber);
    // A key without "Value" exists and reads as empty / 0.
    std::string text = "kept";
    EXPECT_EQ(1, m_configs->GetString("Font", "bare", &text));
    EXPECT_EQ("", text);
    // unsignedNumber is still 9 here, so reading 0 afterwards proves that the bare key was written
    // to it.
    EXPECT_EQ(1, m_configs->GetUInt("Font", "bare", &unsignedNumber));
    EXPECT_EQ(0u, unsignedNumber);
    EXPECT_EQ("a.font", m_configs->GetString("Font", "1"));
    EXPECT_EQ("", m_configs->GetString("Font", "2"));
}

TEST_F(SXMLConfigsTest, EmptyNamesAreNeverSectionsOrKeysToHasButStillMatchElsewhere)
{
    TWriteFileBytes(m_dir / "list.cfg", LIST);
    ASSERT_EQ(1, m_configs->Load((m_dir / "list.cfg").c_str(), 0));
    EXPECT_EQ(0, m_configs->HasSection(""));
    EXPECT_EQ(0, m_configs->HasKey("", "k"));
    EXPECT_EQ(0, m_configs->HasKey("Font", ""));
    EXPECT_EQ(1, m_configs->HasSection("Font"));
    EXPECT_EQ(0, m_configs->HasSection("Imageset"));
    EXPECT_EQ(1, m_configs->HasKey("Font", "bare"));
    // "k" exists, but only in the section with the empty name: a key is looked up in its own
    // section alone.
    EXPECT_EQ(0, m_configs->HasKey("Font", "k"));
    // The getters themselves find the section with the empty name.
    EXPECT_EQ("empty-named", m_configs->GetString("", "k"));
}

TEST_F(SXMLConfigsTest, GetSectionTakesEveryChildInOrderTheLaterDuplicateWinning)
{
    TWriteFileBytes(m_dir / "dup.cfg", "<Root><Section Name=\"Imageset\">"
                                       "<Key Name=\"A\" Value=\"first\"/>"
                                       "<Other Name=\"B\" Value=\"b\"/>"
                                       "<Key Value=\"nameless\"/>"
                                       "<Key Name=\"A\" Value=\"second\"/>"
                                       "<Key Name=\"C\"/>"
                                       "</Section></Root>");
    ASSERT_EQ(1, m_configs->Load((m_dir / "dup.cfg").c_str(), 0));
    // The entry already present shows that GetSection adds to the map instead of replacing it.
    std::map<std::string, std::string> map = {{"keep", "me"}};
    m_configs->GetSection("Imageset", &map);
    const std::map<std::string, std::string> expected = {
        {"keep", "me"}, {"A", "second"}, {"B", "b"}, {"", "nameless"}, {"C", ""}};
    EXPECT_EQ(expected, map);
    m_configs->GetSection("Missing", &map);
    EXPECT_EQ(expected, map);
}

TEST_F(SXMLConfigsTest, LoadsOnceAndSavesWithTheByteOrderMarkWhenAsked)
{
    TWriteFileBytes(m_dir / "a.cfg", "<Root><Section Name=\"S\"><Key Name=\"k\" Value=\"a\"/>"
                                     "</Section></Root>");
    TWriteFileBytes(m_dir / "b.cfg", "<Root><Section Name=\"S\"><Key Name=\"k\" Value=\"b\"/>"
                                     "</Section></Root>");
    ASSERT_EQ(1, m_configs->Load((m_dir / "a.cfg").c_str(), 0));
    // Returns 1 although b.cfg is not taken: once something is loaded, a further Load keeps the
    // old content.
    EXPECT_EQ(1, m_configs->Load((m_dir / "b.cfg").c_str(), 0));
    EXPECT_EQ("a", m_configs->GetString("S", "k"));

    m_configs->SetInt("S", "n", -3);
    // Above INT32_MAX, so going through a signed number would write -294967296 instead.
    m_configs->SetUInt("S", "u", 4000000000u);
    const std::string out = m_dir / "out.cfg";
    ASSERT_EQ(1, m_configs->Save(out.c_str(), 1));
    const std::string bytes = TReadFileBytes(out);
    // The one-line input comes back indented, and the new keys follow the loaded one in the order
    // they were set.
    EXPECT_EQ("\xEF\xBB\xBF<Root>\n    <Section Name=\"S\">\n"
              "        <Key Name=\"k\" Value=\"a\" />\n"
              "        <Key Name=\"n\" Value=\"-3\" />\n"
              "        <Key Name=\"u\" Value=\"4000000000\" />\n"
              "    </Section>\n</Root>\n",
              bytes);
    // The target is remembered: an empty path writes there again, without the mark now.
    m_configs->Clear();
    // Clear drops the sections but not the remembered path, so only the bare root is written.
    ASSERT_EQ(1, m_configs->Save("", 0));
    EXPECT_EQ("<Root />\n", TReadFileBytes(out));
    // The loaded file itself was never touched.
    EXPECT_NE(std::string::npos, TReadFileBytes(m_dir / "a.cfg").find("Value=\"a\""));
}

TEST_F(SXMLConfigsTest, AFileSavedWithTheMarkLoadsAgainWhateverItsBytes)
{
    // The mark announces UTF-8 while the bytes behind it may be something else. In the first case
    // the final C3 would start a two-byte UTF-8 sequence and swallow the quote that ends the
    // value.
    const struct Case
    {
        const char* what;
        std::string file;
        std::string user;
    } cases[] = {
        {"a GBK name whose last byte a UTF-8 reader takes with the closing quote",
         "<Root><Section Name=\"Login\"><Key Name=\"User\" Value=\"\xC4\xE3\xBA\xC3\"/>"
         "</Section></Root>",
         "\xC4\xE3\xBA\xC3"},
        {"an element named with U+FEFF first, which a UTF-8 reader skips",
         "<Root><\xEF\xBB\xBFGroup><Section Name=\"Login\"><Key Name=\"User\" Value=\"u\"/>"
         "</Section></\xEF\xBB\xBFGroup></Root>",
         "u"},
    };
    for (const Case& c : cases)
    {
        TWriteFileBytes(m_dir / "in.cfg", c.file);
        IXmlConfigs* configs = CreateXmlConfigs();
        ASSERT_EQ(1, configs->Load((m_dir / "in.cfg").c_str(), 0)) << c.what;
        // In the second case the section sits inside another element below the root and is still
        // found.
        ASSERT_EQ(c.user, configs->GetString("Login", "User")) << c.what;
        configs->SetUInt("Fuzz", "Value", 4000000000u);
        const std::string out = m_dir / "out.cfg";
        ASSERT_EQ(1, configs->Save(out.c_str(), 1));
        configs->Release();
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // file begins with the mark.
        ASSERT_EQ(0, TReadFileBytes(out).rfind("\xEF\xBB\xBF", 0));

        // A new object is needed, since one that has already loaded would not read the saved file.
        IXmlConfigs* again = CreateXmlConfigs();
        EXPECT_EQ(1, again->Load(out.c_str(), 0));
        EXPECT_EQ(c.user, again->GetString("Login", "User")) << c.what;
        EXPECT_EQ(4000000000u, again->GetUInt("Fuzz", "Value")) << c.what;
        again->Release();
    }
}

TEST_F(SXMLConfigsTest, AFailedSaveReportsZeroAndLeavesTheOldFileWhole)
{
    const std::string path = m_dir / "list.cfg";
    TWriteFileBytes(path, "<Root />\n");
    m_configs->SetString("S", "k", "v");
    // Something that is no file stands where the new file is written first.
    ASSERT_EQ(0, mkdir((path + ".tmp").c_str(), 0700));
    // A directory at the temporary path cannot be opened for writing, so Save fails before it
    // touches the target.
    EXPECT_EQ(0, m_configs->Save(path.c_str(), 0));
    EXPECT_EQ("<Root />\n", TReadFileBytes(path));
    // Succeeds only if the directory is still there and empty, so the failed Save neither removed
    // nor filled it.
    ASSERT_EQ(0, rmdir((path + ".tmp").c_str()));

    // The rename itself fails: the written temporary file goes away again.
    const std::string folderPath = m_dir / "taken";
    // A rename cannot put a regular file over a directory, so here the writing works and only the
    // last step fails.
    ASSERT_EQ(0, mkdir(folderPath.c_str(), 0700));
    TWriteFileBytes(folderPath + "/inside", "x");
    EXPECT_EQ(0, m_configs->Save(folderPath.c_str(), 0));
    EXPECT_FALSE(TPathExists(folderPath + ".tmp"));
    EXPECT_EQ("x", TReadFileBytes(folderPath + "/inside"));
}
} // namespace
