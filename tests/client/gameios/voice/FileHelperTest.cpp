/*
 * Runs the voice file helper against a real temporary folder: name rules, storage paths, form
 * bodies, whole-file reads and writes, archives, listings, moves and the backup mark. The helper
 * is one shared instance that keeps its folder settings, so the fixture points it at the test's
 * own folder before each test. Failure tests look at the returned value and, where it matters, at
 * the log and at what is left on disk.
 */
#include "client/gameios/voice/FileHelper.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/client/gameios/voice/TVoiceFiles.h"
#include "tests/client/gameios/voice/TVoiceLogCapture.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
// The two roots are set but not created, and tests rely on that to see when the helper makes
// folders. The shared instance outlives the test and keeps its paths until the next SetUp.
class FileHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_files->setDocumentPath(m_dir / "Documents");
        m_files->setTemporaryPath(m_dir / "tmp");
    }

    TTempDir m_dir;
    FileHelper* m_files = FileHelper::sharedInstance();
};

TEST_F(FileHelperTest, SafeNames)
{
    const std::string longest(FileHelper::MAX_NAME_BYTES, 'a');
    struct TCase
    {
        std::string name;
        bool safe;
    };
    // The dots are refused as whole names, "." and "..", while "..." passes. The name with a NUL
    // byte needs its length given, or it would be cut to "a" and pass. The last case is one
    // non-ASCII letter in two UTF-8 bytes.
    const TCase cases[] = {
        {"7_10234_1418371200", true},
        {"a-b.c", true},
        {"...", true},
        {longest, true},
        {longest + "a", false},
        {"", false},
        {".", false},
        {"..", false},
        {"../x", false},
        {"a/b", false},
        {"a'b", false},
        {"a b", false},
        {std::string("a\0b", 3), false},
        {"a\\b", false},
        {"\xc3\xa9", false},
    };
    for (const TCase& test : cases)
        EXPECT_EQ(FileHelper::isSafeName(test.name), test.safe) << test.name;
}

TEST_F(FileHelperTest, PathsByStorageTypeMakeTheirFolder)
{
    EXPECT_FALSE(m_files->isExistPath(m_dir / "Documents"));
    EXPECT_EQ(m_files->pathForType("1", "v1"), m_dir / "Documents/voice/v1");
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "Documents/voice"));
    // The type is compared as text, not as a number: "01" is not "1" and falls back to the
    // temporary folder like the other values.
    for (const char* type : {"0", "2", "", "01"})
        EXPECT_EQ(m_files->pathForType(type, "v1"), m_dir / "tmp/voice/v1") << type;
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "tmp/voice"));
}

// A refused name must be caught before the folder is made, so neither root may appear afterwards.
TEST_F(FileHelperTest, RefusedNamesMakeNoPathAndNoFolder)
{
    EXPECT_EQ(m_files->defaultFileName("../x"), "");
    EXPECT_EQ(m_files->defaultTempFileName("a/b"), "");
    EXPECT_FALSE(m_files->isExistPath(m_dir / "Documents"));
    EXPECT_FALSE(m_files->isExistPath(m_dir / "tmp"));
    EXPECT_FALSE(m_files->removeItemAtPath(""));
}

TEST_F(FileHelperTest, RemovingAFolderRemovesItsTreeButNotLinkedFolders)
{
    std::filesystem::create_directories(m_dir / "outside");
    TVoiceFiles::WriteFile(m_dir / "outside/keep", "keep");
    std::filesystem::create_directories(m_dir / "tmp/voice/sub");
    TVoiceFiles::WriteFile(m_dir / "tmp/voice/a", "a");
    TVoiceFiles::WriteFile(m_dir / "tmp/voice/sub/b", "b");
    // The link lies inside the removed tree; it must go itself while the folder it points to keeps
    // its file. Following it would delete outside/keep.
    std::filesystem::create_directory_symlink(m_dir / "outside", m_dir / "tmp/voice/link");
    EXPECT_TRUE(m_files->removeItemAtPath(m_files->temporaryFolder()));
    EXPECT_FALSE(m_files->isExistPath(m_dir / "tmp/voice"));
    EXPECT_EQ(TVoiceFiles::ReadFile(m_dir / "outside/keep"), "keep");
    EXPECT_FALSE(m_files->removeItemAtPath(m_dir / "tmp/voice"));
}
} // namespace

namespace
{
using TStrings = std::vector<std::string>;

// Files of the folder other than the ones named, to catch temporary files left behind.
TStrings OtherEntries(const std::string& folder, const TStrings& known)
{
    TStrings others;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            others.push_back(name);
    }
    return others;
}

// Lowers the largest file this process may write while it lives; writes beyond it fail with
// EFBIG (even as root) instead of raising SIGXFSZ.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        // Ignored before the limit drops: SIGXFSZ would otherwise end the process at the first
        // write past it.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lowered = m_old;
        // Just the soft limit changes. The hard limit stays, so the destructor may raise the soft
        // one again without root rights.
        lowered.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~TFileSizeLimit()
    {
        // The limit goes back before the handler, so there is no moment with a low limit and a
        // deadly signal.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    // To be asserted before the write under test; without the limit that write would succeed and
    // the failure case would prove nothing.
    bool IsSet() const { return m_set; }

private:
    rlimit m_old = {};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_set = false;
};

TEST_F(FileHelperTest, FormBodyHasTextAndFileFieldsInNameOrder)
{
    // The map sorts by key, so "name" comes out before "voice" whatever the order here. The true
    // flag marks a file field, which adds the filename; its bytes go in unchanged, even the CR LF
    // inside them.
    const std::map<std::string, FileHelper::FormValue> fields = {
        {"voice", {std::string("\x00\x01\r\n", 4), true}},
        {"name", {"7_10234", false}},
    };
    const std::string boundary = "--------------0x0x0x0x0x0x0x0x";
    EXPECT_EQ(FileHelper::generateFormDataFromPostDictionary(fields),
              boundary +
                  "\r\n"
                  "Content-Disposition: form-data; name=\"name\"\r\n"
                  "\r\n"
                  "7_10234\r\n" +
                  boundary +
                  "\r\n"
                  "Content-Disposition: form-data; name=\"voice\"; filename=\"voice\"\r\n"
                  "\r\n" +
                  std::string("\x00\x01\r\n", 4) + "\r\n" + boundary + "--\r\n");
    // Without fields just the closing boundary remains, which differs from the empty string that
    // stands for a refusal.
    EXPECT_EQ(FileHelper::generateFormDataFromPostDictionary({}), boundary + "--\r\n");
}

TEST_F(FileHelperTest, FormBodyRefusesNamesThatWouldBreakTheHeader)
{
    // A quote would end the quoted name early, and a line break would start a header line of its
    // own. One bad name refuses the whole body.
    for (const char* name : {"a\"b", "a\r\nX-Injected: 1", "a\nb"})
    {
        EXPECT_EQ(FileHelper::generateFormDataFromPostDictionary({{name, {"v", false}}}), "")
            << name;
    }
}

TEST_F(FileHelperTest, ReadsWholeFilesAndLogsMissingOnes)
{
    TVoiceLogCapture log;
    const std::string bytes("a\0b\xff", 4);
    TWriteFileBytes(m_dir / "f", bytes);
    TWriteFileBytes(m_dir / "empty", "");
    EXPECT_EQ(m_files->getObjectFromPath(m_dir / "f"), bytes);
    EXPECT_EQ(m_files->getObjectFromPath(m_dir / "empty"), std::string());
    EXPECT_EQ(log.Count("传入的文件不存在"), 0u);

    EXPECT_EQ(m_files->getObjectFromPath(m_dir / "missing"), std::nullopt);
    EXPECT_EQ(log.Count("传入的文件不存在:" + (m_dir / "missing") + "\n"), 1u);
    EXPECT_EQ(m_files->getObjectFromPath(m_dir.Path()), std::nullopt); // a folder is no file
}

TEST_F(FileHelperTest, WritesReplaceTheFileWholeAndLeaveNoTemporaryFile)
{
    const std::string path = m_dir / "f";
    EXPECT_TRUE(m_files->writeObject("first", path));
    // Shorter than the five bytes before it, so a write over the old content without cutting it
    // would leave "rst" behind.
    EXPECT_TRUE(m_files->writeObject(std::string("2\0", 2), path));
    EXPECT_EQ(TReadFileBytes(path), std::string("2\0", 2));
    EXPECT_TRUE(m_files->writeObject("", path));
    EXPECT_EQ(TReadFileBytes(path), "");
    EXPECT_EQ(OtherEntries(m_dir.Path(), {"f"}), TStrings());
}

TEST_F(FileHelperTest, FailedWritesKeepWhatWasThere)
{
    const std::string path = m_dir / "f";
    TWriteFileBytes(path, "old");
    {
        // 100 bytes against a limit of 16 cannot be written whole. The limit holds for the entire
        // process, so the scope ends before other files are touched.
        TFileSizeLimit limit(16);
        ASSERT_TRUE(limit.IsSet());
        EXPECT_FALSE(m_files->writeObject(std::string(100, 'n'), path));
    }
    EXPECT_EQ(TReadFileBytes(path), "old");

    // A folder in the way: the temporary file is made but cannot replace it.
    std::filesystem::create_directories(m_dir / "busy/inner");
    EXPECT_FALSE(m_files->writeObject("new", m_dir / "busy"));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "busy/inner"));

    EXPECT_FALSE(m_files->writeObject("new", m_dir / "no-folder/f"));
    EXPECT_FALSE(m_files->writeObject("new", ""));
    EXPECT_EQ(OtherEntries(m_dir.Path(), {"f", "busy"}), TStrings());

    if (geteuid() != 0) // permissions bind everyone but root
    {
        std::filesystem::create_directories(m_dir / "locked");
        TWriteFileBytes(m_dir / "locked/f", "old");
        // Without write permission on the folder no temporary file can be made, though the old
        // file itself is still writable. The helper must fail rather than write into it directly.
        std::filesystem::permissions(m_dir / "locked", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_exec);
        EXPECT_FALSE(m_files->writeObject("new", m_dir / "locked/f"));
        EXPECT_EQ(TReadFileBytes(m_dir / "locked/f"), "old");
        std::filesystem::permissions(m_dir / "locked", std::filesystem::perms::owner_all);
    }
}

TEST_F(FileHelperTest, ArchivesHaveTheDocumentedLayoutAndRoundTrip)
{
    const std::string path = m_dir / "model";
    ASSERT_TRUE(m_files->archiverModel("ab", path));
    // 8 bytes of magic, 4 of entry count, 4 of key length, 4 of key, 8 of value length and 2 of
    // value make 30, numbers lowest byte first. The literal is split because "Da" and "ab" are hex
    // digits and would be read as part of the escape before them.
    EXPECT_EQ(TReadFileBytes(path), std::string("TVKARCH1"
                                                "\x01\x00\x00\x00"
                                                "\x04\x00\x00\x00"
                                                "Data"
                                                "\x02\x00\x00\x00\x00\x00\x00\x00"
                                                "ab",
                                                30));
    for (const std::string& object :
         {std::string(), std::string("\0\xff\r\n", 4), std::string(70000, 'x')})
    {
        ASSERT_TRUE(m_files->archiverModel(object, path));
        EXPECT_EQ(m_files->unArchiverModel(path), object);
    }
    EXPECT_EQ(OtherEntries(m_dir.Path(), {"model"}), TStrings());
}

TEST_F(FileHelperTest, MissingOrMalformedArchivesGiveNothing)
{
    // A valid start of 20 bytes up to the key, so that a case can spoil just what follows it.
    const std::string head("TVKARCH1\x01\x00\x00\x00\x04\x00\x00\x00"
                           "Data",
                           20);
    struct TCase
    {
        const char* what;
        std::string bytes;
    };
    // The huge sizes would catch a position plus length that wraps round and seems to fit. The
    // last case is well formed, 8 + 4 + 4 + 4 + 8 = 28 bytes, but its key is "Date" instead of
    // "Data".
    const TCase cases[] = {
        {"empty", ""},
        {"other magic",
         "TVKARCH2" + head.substr(8) + std::string("\x00\x00\x00\x00\x00\x00\x00\x00", 8)},
        {"no count", "TVKARCH1\x01"},
        {"value past the end", head + std::string("\x03\x00\x00\x00\x00\x00\x00\x00", 8) + "ab"},
        {"huge value", head + std::string("\xff\xff\xff\xff\xff\xff\xff\xff", 8) + "ab"},
        {"huge key", std::string("TVKARCH1\x01\x00\x00\x00\xff\xff\xff\xff", 16) + "Data"},
        {"trailing byte", head + std::string("\x00\x00\x00\x00\x00\x00\x00\x00", 8) + "!"},
        {"more entries than bytes", std::string("TVKARCH1\xff\xff\xff\xff", 12)},
        {"no Data key", std::string("TVKARCH1\x01\x00\x00\x00\x04\x00\x00\x00"
                                    "Date\x00\x00\x00\x00\x00\x00\x00\x00",
                                    28)},
    };
    for (const TCase& test : cases)
    {
        TWriteFileBytes(m_dir / "model", test.bytes);
        EXPECT_EQ(m_files->unArchiverModel(m_dir / "model"), std::nullopt) << test.what;
    }
    EXPECT_EQ(m_files->unArchiverModel(m_dir / "missing"), std::nullopt);
    EXPECT_EQ(m_files->unArchiverModel(m_dir.Path()), std::nullopt);
}

TEST_F(FileHelperTest, ListsAndCountsFolderEntries)
{
    std::filesystem::create_directories(m_dir / "box/sub");
    std::filesystem::create_directories(m_dir / "box/StoreRoom");
    TWriteFileBytes(m_dir / "box/b", "b");
    TWriteFileBytes(m_dir / "box/.DS_Store", "");
    TWriteFileBytes(m_dir / "box/sub/deep", "");
    // Sorted by byte value: '.' is 0x2E, 'S' 0x53, 'b' 0x62, 's' 0x73. The flag true keeps just
    // the folders. The count below gives 2 where this list has 4 entries, so the size of the list
    // cannot stand in for it.
    EXPECT_EQ(m_files->getFilelistByPath(m_dir / "box", false),
              TStrings({".DS_Store", "StoreRoom", "b", "sub"}));
    EXPECT_EQ(m_files->getFilelistByPath(m_dir / "box", true), TStrings({"StoreRoom", "sub"}));
    EXPECT_EQ(m_files->getFileCountByPath(m_dir / "box"), 2);
    EXPECT_EQ(m_files->getFileCountByPath(m_dir / "box/sub"), 1);
}

TEST_F(FileHelperTest, ListingWhatIsNoFolder)
{
    TVoiceLogCapture log;
    TWriteFileBytes(m_dir / "file", "x");
    EXPECT_EQ(m_files->getFilelistByPath(m_dir / "file", false), TStrings());
    EXPECT_EQ(m_files->getFilelistByPath(m_dir / "missing", true), TStrings());
    // Listing fails in silence, while counting logs the reason and returns 0; an empty result
    // alone does not tell a missing folder from an empty one.
    EXPECT_EQ(log.Count("cannot list"), 0u);

    EXPECT_EQ(m_files->getFileCountByPath(m_dir / "missing"), 0);
    EXPECT_EQ(log.Count("cannot list " + (m_dir / "missing") + ": No such file or directory"), 1u);
    EXPECT_EQ(m_files->getFileCountByPath(m_dir / "file"), 0);
    EXPECT_EQ(log.Count("cannot list"), 2u);
}

TEST_F(FileHelperTest, MovesFilesAndFoldersButNeverOverOthers)
{
    TVoiceLogCapture log;
    TWriteFileBytes(m_dir / "a", "a");
    EXPECT_TRUE(m_files->moveFilesFrom(m_dir / "a", m_dir / "b"));
    EXPECT_FALSE(TPathExists(m_dir / "a"));
    EXPECT_EQ(TReadFileBytes(m_dir / "b"), "a");

    std::filesystem::create_directories(m_dir / "d");
    TWriteFileBytes(m_dir / "d/x", "x");
    EXPECT_TRUE(m_files->moveFilesFrom(m_dir / "d", m_dir / "e"));
    EXPECT_EQ(TReadFileBytes(m_dir / "e/x"), "x");
    EXPECT_FALSE(TPathExists(m_dir / "d"));
    EXPECT_EQ(log.Count("cannot move"), 0u);

    TWriteFileBytes(m_dir / "c", "c");
    EXPECT_FALSE(m_files->moveFilesFrom(m_dir / "c", m_dir / "b"));
    EXPECT_EQ(TReadFileBytes(m_dir / "b"), "a");
    EXPECT_EQ(TReadFileBytes(m_dir / "c"), "c");
    EXPECT_FALSE(m_files->moveFilesFrom(m_dir / "missing", m_dir / "f"));
    EXPECT_EQ(log.Count("cannot move " + (m_dir / "c") + " to " + (m_dir / "b")), 1u);
    EXPECT_EQ(log.Count("cannot move " + (m_dir / "missing")), 1u);
}

TEST_F(FileHelperTest, SkipBackupMarkIsTheByteOne)
{
    TVoiceLogCapture log;
    const std::string path = m_dir / "keep";
    TWriteFileBytes(path, "x");
    const unsigned char probe = 0;
    // Finds out whether the file system takes user attributes at all; where it does not, the mark
    // itself cannot be tested.
    if (setxattr(path.c_str(), "user.tolvek.probe", &probe, 1, 0) != 0)
    {
        // Without extended attributes both fail; the second says why.
        EXPECT_FALSE(m_files->addSkipBackupAttributeToItemAtURL(path));
        EXPECT_FALSE(m_files->addSkipBackupAttributeToItemAtURL_iOS5_1(path));
        EXPECT_EQ(log.Count("Error excluding keep from backup "), 1u);
        return;
    }
    for (bool later : {false, true})
    {
        unsigned char value[4] = {};
        // Clears the mark of the round before, so that the second method cannot pass on what the
        // first one left.
        removexattr(path.c_str(), FileHelper::SKIP_BACKUP_ATTRIBUTE);
        EXPECT_TRUE(later ? m_files->addSkipBackupAttributeToItemAtURL_iOS5_1(path)
                          : m_files->addSkipBackupAttributeToItemAtURL(path));
        // The name is spelled out rather than taken from the constant, so a changed constant is
        // noticed. The result 1 is the value's length.
        EXPECT_EQ(getxattr(path.c_str(), "user.com.apple.MobileBackup", value, sizeof(value)), 1);
        EXPECT_EQ(value[0], 1);
    }
    EXPECT_EQ(log.Lines().size(), 0u);
}

// Both methods refuse a missing file, but the first does so without a word and the second logs the
// last part of the path with the reason.
TEST_F(FileHelperTest, SkipBackupMarkNeedsAnExistingFile)
{
    TVoiceLogCapture log;
    EXPECT_FALSE(m_files->addSkipBackupAttributeToItemAtURL(m_dir / "missing"));
    EXPECT_FALSE(m_files->addSkipBackupAttributeToItemAtURL(""));
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_FALSE(m_files->addSkipBackupAttributeToItemAtURL_iOS5_1(m_dir / "missing"));
    EXPECT_EQ(log.Lines(),
              TStrings({"Error excluding missing from backup No such file or directory\n"}));
    EXPECT_FALSE(TPathExists(m_dir / "missing"));
}
} // namespace
