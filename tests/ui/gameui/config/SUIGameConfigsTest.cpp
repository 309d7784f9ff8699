/*
 * Exercises the store for UI settings, which holds sections of named values, binds itself to one
 * XML file under the users folder and writes that file back. The usual path is Load, which binds
 * the file and reads it if it exists, then typed setters, then Save, with a second store reading
 * the result from disk. Destroying a store saves it too, as does SaveAll for the shared stores.
 * The users folder and the log sink are global, so the fixture sets them before a store exists and
 * restores them after it is gone. Passwords take a separate way into a secrets file.
 */
#include "ui/gameui/config/SUIGameConfigs.h"

#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "engine/base/io/SLog.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
// Gives 0 when the path cannot be read, so a missing file or folder fails a comparison with 0600
// or 0700.
mode_t ModeOf(const std::string& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

void CollectLine(const char* line, void* userData)
{
    // Copies the text into a string, so the line has to be valid only during the call.
    static_cast<std::vector<std::string>*>(userData)->push_back(line);
}

// Used both as input and as the exact expected output, so indentation, the space before "/>" and
// the final line break all count.
const char* const MUTE_FILE = "<Root>\n"
                              "    <Section Name=\"GameConfigs\">\n"
                              "        <Key Name=\"Mute\" Value=\"1\" />\n"
                              "    </Section>\n"
                              "</Root>\n";

// One store with its users folder in a fresh temporary folder and its log lines collected.
class SUIGameConfigsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SUIGameConfigs::SetUsersRoot(m_root.c_str());
        SLogSetTestSink(&CollectLine, &m_lines);
        m_store = MakeStore();
    }

    void TearDown() override
    {
        // The store saves as it goes: before the users folder changes back.
        m_store.reset();
        SLogSetTestSink(nullptr, nullptr);
        SUIGameConfigs::SetUsersRoot(nullptr);
    }

    std::unique_ptr<SUIGameConfigs> MakeStore()
    {
        auto store = std::make_unique<SUIGameConfigs>();
        store->SetLog(&m_log);
        return store;
    }

    // The order of these members matters: m_root is built from m_dir, and m_store comes last so
    // that it is destroyed before the log it uses. The users folder itself is not created here,
    // which lets tests check who creates it.
    TTempDir m_dir;
    const std::string m_root = m_dir / "users";
    SLog m_log{"", 0};
    std::vector<std::string> m_lines;
    std::unique_ptr<SUIGameConfigs> m_store;
};

TEST_F(SUIGameConfigsTest, FileNamesAreRootFolderAndName)
{
    struct Case
    {
        const char* name;
        const char* folder;
        std::string dir;
    };
    // Root and folder are joined without a separator: "/1234" gives a subfolder of "users", while
    // "1234" gives a folder named "users1234" beside it.
    const Case cases[] = {
        {"common_configs", "", m_root},
        {"settings", "/1234", m_root + "/1234"},
        {"settings", "1234", m_root + "1234"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " in '" + c.folder + "'");
        const std::string path = c.dir + "/" + c.name + ".cfg";
        auto store = MakeStore();
        // Returning 0 for an absent file does not mean that Load did nothing: the path is bound
        // and the folder exists with private rights before the first Save.
        EXPECT_EQ(0, store->Load(c.name, c.folder, 0)); // not there yet
        EXPECT_EQ(path, store->GetPath());
        EXPECT_EQ(0700u, ModeOf(c.dir));
        store->SetInt("GameConfigs", "Mute", 1);
        ASSERT_EQ(1, store->Save());
        EXPECT_EQ(MUTE_FILE, TReadFileBytes(path));

        auto reader = MakeStore();
        EXPECT_EQ(1, reader->Load(c.name, c.folder, 0));
        EXPECT_EQ(1, reader->GetInt("GameConfigs", "Mute", 0));
    }
    // A file that does not exist yet is an ordinary case and leaves no log line.
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(SUIGameConfigsTest, NamesThatLeaveTheUsersFolderAreRefused)
{
    struct Case
    {
        const char* name;
        const char* folder;
    };
    // The first row has names that are refused, the second has folders. A slash is allowed in a
    // folder but not in a name; a backslash or a ".." part is refused in both.
    const Case cases[] = {
        {"../x", ""},    {"a/b", ""},    {"..", ""},     {"a\\b", ""},
        {"x", "/../.."}, {"x", "/a/.."}, {"x", "/a\\b"}, {"x", ".."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " in '" + c.folder + "'");
        m_lines.clear();
        auto store = MakeStore();
        EXPECT_EQ(0, store->Load(c.name, c.folder, 0));
        EXPECT_EQ("", store->GetPath());
        EXPECT_EQ(0, store->Save());
        // Load and Save have both failed by now, yet there is one line: a Save without a bound
        // path adds none.
        ASSERT_EQ(1u, m_lines.size());
        EXPECT_NE(std::string::npos, m_lines[0].find("refused"));
        // The log line does not carry the text the scripts gave.
        EXPECT_EQ(std::string::npos, m_lines[0].find(c.name[0] == 'x' ? c.folder : c.name));
    }
    // Nothing was created, not even the users folder.
    EXPECT_FALSE(TPathExists(m_root));
    // This is where the name "../x" would have ended up: "users/../x.cfg" is x.cfg beside the
    // users folder.
    EXPECT_FALSE(TPathExists(m_dir / "x.cfg"));
}

TEST_F(SUIGameConfigsTest, ALoadedStoreStaysBoundToItsFileUnlessForced)
{
    ASSERT_EQ(0, mkdir(m_root.c_str(), 0700));
    TWriteFileBytes(m_root + "/a.cfg", MUTE_FILE);
    TWriteFileBytes(m_root + "/b.cfg", "<Root><Section Name=\"GameConfigs\">"
                                       "<Key Name=\"Mute\" Value=\"0\"/></Section></Root>");
    ASSERT_EQ(1, m_store->Load("a", "", 0));
    // Without the force flag, a store that has loaded a file returns 1 and ignores the new name,
    // so Mute is still the 1 of a.cfg.
    EXPECT_EQ(1, m_store->Load("b", "", 0));
    EXPECT_EQ(m_root + "/a.cfg", m_store->GetPath());
    EXPECT_EQ(1, m_store->GetInt("GameConfigs", "Mute", 7));

    m_store->SetInt("GameConfigs", "MainVolume", -5);
    // Forcing the load first saves the pending change to the old file and then drops the old
    // values. MainVolume -5 is found in a.cfg, while the store, now on b.cfg, answers the default
    // 3.
    EXPECT_EQ(1, m_store->Load("b", "", 1));
    EXPECT_EQ(m_root + "/b.cfg", m_store->GetPath());
    EXPECT_EQ(0, m_store->GetInt("GameConfigs", "Mute", 7));
    EXPECT_EQ(3, m_store->GetInt("GameConfigs", "MainVolume", 3));
    EXPECT_EQ(0, m_store->IsChanged());
    EXPECT_NE(std::string::npos,
              TReadFileBytes(m_root + "/a.cfg").find("<Key Name=\"MainVolume\" Value=\"-5\" />"));
}

TEST_F(SUIGameConfigsTest, SavedFileIsExactlyTheTreeAndPrivate)
{
    EXPECT_EQ(0, m_store->Save()); // before any load
    ASSERT_EQ(0, m_store->Load("common_configs", "", 0));
    m_store->SetInt("GameConfigs", "Mute", 1);
    EXPECT_EQ(1, m_store->IsChanged());
    ASSERT_EQ(1, m_store->Save());
    EXPECT_EQ(0, m_store->IsChanged());
    const std::string path = m_root + "/common_configs.cfg";
    EXPECT_EQ(MUTE_FILE, TReadFileBytes(path));
    // The file begins with the root element, with no XML declaration before it.
    EXPECT_EQ("<Root", TReadFileBytes(path).substr(0, 5));
    EXPECT_EQ(0600u, ModeOf(path));
    EXPECT_EQ(0700u, ModeOf(m_root));
    // Saving goes through a ".tmp" file next to the target, which must not be left behind.
    EXPECT_FALSE(TPathExists(path + ".tmp"));
}

TEST_F(SUIGameConfigsTest, TypedValuesReadBackAsTheyWereStored)
{
    ASSERT_EQ(0, m_store->Load("s", "", 0));
    m_store->SetInt("S", "neg", -12);
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so it would not survive a
    // detour through a signed integer.
    m_store->SetUInt("S", "big", 4000000000u);
    m_store->SetBool("S", "on", 1);
    m_store->SetBool("S", "off", 0);
    m_store->SetString("S", "text", "a<b&\"c\"");
    EXPECT_EQ(-12, m_store->GetInt("S", "neg", 0));
    EXPECT_EQ(4000000000u, m_store->GetUInt("S", "big", 0));
    EXPECT_EQ(7u, m_store->GetUInt("S", "missing", 7));
    EXPECT_EQ("1", m_store->GetString("S", "on", ""));
    EXPECT_EQ("0", m_store->GetString("S", "off", ""));
    EXPECT_EQ("a<b&\"c\"", m_store->GetString("S", "text", ""));
    EXPECT_EQ(1, m_store->HasKey("S", "off"));
    EXPECT_EQ(0, m_store->HasKey("S", "nope"));
    EXPECT_EQ(0, m_store->HasKey("T", "off"));

    struct Case
    {
        const char* value; // null: the key is missing
        int32_t defaultValue;
        int32_t expected;
    };
    // Only the exact text "1" reads as true; "true", "2" and " 1" give 0 even when the default is
    // 1. An empty value behaves like a missing key and gives the default.
    const Case cases[] = {{"1", 0, 1}, {"true", 1, 0},  {"0", 1, 0},
                          {"2", 1, 0}, {" 1", 1, 0},    {"", 1, 1},
                          {"", 0, 0},  {nullptr, 1, 1}, {nullptr, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(missing)");
        if (c.value != nullptr)
            m_store->SetString("B", "k", c.value);
        // The null cases ask a section that was never set, because "k" in "B" still holds the
        // value of an earlier case.
        EXPECT_EQ(c.expected,
                  m_store->GetBool(c.value != nullptr ? "B" : "None", "k", c.defaultValue));
    }

    // Reset drops the values but keeps the bound path, so the Save below replaces s.cfg with an
    // empty root.
    m_store->Reset();
    EXPECT_EQ(0, m_store->HasKey("S", "neg"));
    ASSERT_EQ(1, m_store->Save());
    EXPECT_EQ("<Root />\n", TReadFileBytes(m_root + "/s.cfg"));
}

TEST_F(SUIGameConfigsTest, AFailedSaveKeepsTheOldFileAndTheChanges)
{
    ASSERT_EQ(0, m_store->Load("s", "", 0));
    m_store->SetInt("S", "k", 1);
    ASSERT_EQ(1, m_store->Save());
    const std::string path = m_root + "/s.cfg";
    const std::string before = TReadFileBytes(path);
    // Something that is no file stands where the new file is written first.
    ASSERT_EQ(0, mkdir((path + ".tmp").c_str(), 0700));
    m_store->SetInt("S", "k", 2);
    m_lines.clear();
    EXPECT_EQ(0, m_store->Save());
    // The change stays pending after the failure, which is why the second Save, once the folder is
    // out of the way, writes 2 without another SetInt.
    EXPECT_EQ(1, m_store->IsChanged());
    EXPECT_EQ(before, TReadFileBytes(path));
    EXPECT_EQ(1u, m_lines.size());

    ASSERT_EQ(0, rmdir((path + ".tmp").c_str()));
    EXPECT_EQ(1, m_store->Save());
    EXPECT_NE(std::string::npos, TReadFileBytes(path).find("Value=\"2\""));
}

TEST_F(SUIGameConfigsTest, ThePasswordLivesInThePrivateSecretStoreOnly)
{
    const char* const password = "p<&\"'";
    ASSERT_EQ(0, m_store->Load("common_configs", "", 0));
    EXPECT_EQ(0, m_store->HasKey("LoginInfo", "Password"));
    m_store->SetString("LoginInfo", "Account", "player");
    m_store->SetString("LoginInfo", "Password", password);
    // The ordinary calls hide where the password is kept: HasKey and GetString find it although
    // the saved file holds neither its value nor its key.
    EXPECT_EQ(1, m_store->HasKey("LoginInfo", "Password"));
    EXPECT_EQ(password, m_store->GetString("LoginInfo", "Password", ""));
    ASSERT_EQ(1, m_store->Save());

    const std::string file = TReadFileBytes(m_root + "/common_configs.cfg");
    EXPECT_EQ(std::string::npos, file.find("Password"));
    EXPECT_NE(std::string::npos, file.find("player"));
    EXPECT_EQ(0600u, ModeOf(m_root + "/secrets"));

    auto reader = MakeStore();
    ASSERT_EQ(1, reader->Load("common_configs", "", 0));
    EXPECT_EQ(password, reader->GetString("LoginInfo", "Password", ""));
    EXPECT_EQ(1, reader->HasKey("LoginInfo", "Password"));
    // Another store file has its own.
    auto other = MakeStore();
    other->Load("other", "", 0);
    // Secrets are kept apart per settings file, so a store bound to another name gets its default
    // although both share one secrets file.
    EXPECT_EQ("none", other->GetString("LoginInfo", "Password", "none"));
    for (const std::string& line : m_lines)
        EXPECT_EQ(std::string::npos, line.find("p<&"));
}

TEST_F(SUIGameConfigsTest, APlainPasswordOfAnOldFileMovesToTheSecretStore)
{
    ASSERT_EQ(0, mkdir(m_root.c_str(), 0700));
    const std::string path = m_root + "/common_configs.cfg";
    // With two Password keys the first one counts. Both have to leave the file, or the stale copy
    // would remain readable there.
    TWriteFileBytes(path, "<Root><Section Name=\"LoginInfo\">"
                          "<Key Name=\"Account\" Value=\"player\"/>"
                          "<Key Name=\"Password\" Value=\"old secret\"/>"
                          "<Key Name=\"Password\" Value=\"stale copy\"/>"
                          "</Section></Root>");
    ASSERT_EQ(1, m_store->Load("common_configs", "", 0));
    EXPECT_EQ("old secret", m_store->GetString("LoginInfo", "Password", ""));
    EXPECT_EQ("player", m_store->GetString("LoginInfo", "Account", ""));
    // The test set no value, yet the file is rewritten without the password; the account next to
    // it survives.
    ASSERT_EQ(1, m_store->Save());
    EXPECT_EQ("<Root>\n    <Section Name=\"LoginInfo\">\n"
              "        <Key Name=\"Account\" Value=\"player\" />\n    </Section>\n</Root>\n",
              TReadFileBytes(path));

    auto reader = MakeStore();
    ASSERT_EQ(1, reader->Load("common_configs", "", 0));
    EXPECT_EQ("old secret", reader->GetString("LoginInfo", "Password", ""));
}

TEST_F(SUIGameConfigsTest, ADamagedFileIsReportedOnceAndNeverWrittenBack)
{
    ASSERT_EQ(0, mkdir(m_root.c_str(), 0700));
    const std::string path = m_root + "/common_configs.cfg";
    // The first two lines take 7 and 33 characters, so 60 ends inside the third, right after <Key
    // Name="M, in the middle of an attribute.
    const std::string cut = std::string(MUTE_FILE).substr(0, 60);
    TWriteFileBytes(path, cut);
    {
        // The inner scope makes the destructor run before the file is compared, so the save on
        // exit is tested along with the explicit one. Load, Save and that exit save together may
        // log one line.
        auto store = MakeStore();
        EXPECT_EQ(0, store->Load("common_configs", "", 0));
        EXPECT_EQ(path, store->GetPath());
        EXPECT_EQ(0, store->GetInt("GameConfigs", "Mute", 0)); // nothing read partially
        EXPECT_EQ(0, store->Save());
    } // the exit save
    EXPECT_EQ(cut, TReadFileBytes(path));
    ASSERT_EQ(1u, m_lines.size());
    EXPECT_NE(std::string::npos, m_lines[0].find("row "));
    EXPECT_NE(std::string::npos, m_lines[0].find("column "));

    // A value set on purpose replaces it.
    auto store = MakeStore();
    // Loading the damaged file still binds the path, and the SetInt that follows is what allows
    // Save to overwrite it.
    EXPECT_EQ(0, store->Load("common_configs", "", 0));
    store->SetInt("GameConfigs", "Mute", 1);
    EXPECT_EQ(1, store->Save());
    EXPECT_EQ(MUTE_FILE, TReadFileBytes(path));
}

TEST_F(SUIGameConfigsTest, TheExitSaveWritesALoadedStore)
{
    {
        auto store = MakeStore();
        store->Load("common_configs", "", 0);
        store->SetInt("GameConfigs", "Mute", 1);
    }
    EXPECT_EQ(MUTE_FILE, TReadFileBytes(m_root + "/common_configs.cfg"));
}

TEST_F(SUIGameConfigsTest, TheThreeStoresAreDistinctAndLastTheProgram)
{
    EXPECT_NE(&SUIGameConfigs::GetCommonConfigs(), &SUIGameConfigs::GetUserConfigs());
    EXPECT_NE(&SUIGameConfigs::GetUserConfigs(), &SUIGameConfigs::GetAccountConfigs());
    EXPECT_EQ(&SUIGameConfigs::GetCommonConfigs(), &SUIGameConfigs::GetCommonConfigs());
    // The shared stores are not kept alive by counting: AddRef answers 0.
    EXPECT_EQ(0, SUIGameConfigs::GetCommonConfigs().AddRef());

    // The exit save of a program that ends without destroying them.
    SUIGameConfigs& user = SUIGameConfigs::GetUserConfigs();
    // The shared store outlives single tests and may already be bound to a file, so the load is
    // forced.
    ASSERT_EQ(0, user.Load("settings", "/1234", 1));
    user.SetBool("GameConfigs", "Mute", 1);
    SUIGameConfigs::SaveAll();
    EXPECT_EQ(MUTE_FILE, TReadFileBytes(m_root + "/1234/settings.cfg"));
    EXPECT_EQ(0, user.IsChanged());
    // The common store was not loaded in this test, and SaveAll creates no file for it.
    EXPECT_FALSE(TPathExists(m_root + "/common_configs.cfg"));
}
} // namespace
