#include "client/gameios/voice/FileHelper.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/client/gameios/voice/TVoiceFiles.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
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
    const TCase cases[] = {
        {"7_10234_1418371200", true}, {"a-b.c", true},   {"...", true},   {longest, true},
        {longest + "a", false},       {"", false},       {".", false},    {"..", false},
        {"../x", false},              {"a/b", false},    {"a'b", false},  {"a b", false},
        {std::string("a\0b", 3), false}, {"a\\b", false}, {"\xc3\xa9", false},
    };
    for (const TCase& test : cases)
        EXPECT_EQ(FileHelper::isSafeName(test.name), test.safe) << test.name;
}

TEST_F(FileHelperTest, PathsByStorageTypeMakeTheirFolder)
{
    EXPECT_FALSE(m_files->isExistPath(m_dir / "Documents"));
    EXPECT_EQ(m_files->pathForType("1", "v1"), m_dir / "Documents/voice/v1");
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "Documents/voice"));
    for (const char* type : {"0", "2", "", "01"})
        EXPECT_EQ(m_files->pathForType(type, "v1"), m_dir / "tmp/voice/v1") << type;
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "tmp/voice"));
}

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
    std::filesystem::create_directory_symlink(m_dir / "outside", m_dir / "tmp/voice/link");
    EXPECT_TRUE(m_files->removeItemAtPath(m_files->temporaryFolder()));
    EXPECT_FALSE(m_files->isExistPath(m_dir / "tmp/voice"));
    EXPECT_EQ(TVoiceFiles::ReadFile(m_dir / "outside/keep"), "keep");
    EXPECT_FALSE(m_files->removeItemAtPath(m_dir / "tmp/voice"));
}
} // namespace
