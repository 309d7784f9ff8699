/*
 * Runs the CEGUI resource provider on real files in a temporary folder and on one real package,
 * and checks the bytes, sizes, log lines and folder verdicts it gives. The fixture makes the
 * temporary folder the working folder, so relative names in the tests, the package list and the
 * provider all meet the same tree. Tests write files, set group folders and usually read through
 * Load, which turns a container into a string. The package manager's instance and the UI system
 * are shared by the whole process, so TearDown has to undo both before the next test.
 */
#include "ui/gameui/render/SResourceProvider.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/pak/SPakfileMgr.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TZipMaker.h"
#include "ui/third/cegui/resource/RawDataContainer.h"
#include "ui/third/cegui/system/Logger.h"
#include "ui/third/cegui/system/System.h"

namespace
{
using CEGUI::RawDataContainer;
using CEGUI::String;

// Keeps the text of each event whatever its level, so tests can compare whole lines and count
// them; no log file is involved.
class TRecordingLogger : public CEGUI::Logger
{
public:
    void logEvent(const String& message, CEGUI::LoggingLevel) override
    {
        lines.push_back(message.c_str());
    }
    void setLogFilename(const String&, bool) override {}
    std::vector<std::string> lines;
};

// A fresh working folder with a package list naming one base package, res/ui.spk, whose entry
// "ui/fonts/packed.font" exists nowhere else; the UI system logs into `log`.
class SResourceProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the change, since TearDown goes back there and later tests must not start
        // in this one's folder.
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        std::filesystem::create_directories("res");
        std::filesystem::create_directories("ui/fonts");
        // The folder under [PakDir] and the name under [Paks] together lead to the package made
        // below.
        TWriteFileBytes("paklist.txt", "[PakDir]\r\n./res/\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                                       "[AutoDownload]\r\n./autodownload\r\n"
                                       "[AutoDownloadDir]\r\n./download\r\n"
                                       "[Paks]\r\nui.spk\r\n\r\n[Local]\r\n1\r\n"
                                       "[OnlyInPak]\r\n");
        // The package must exist before Init reads the list. If an ASSERT fails in SetUp, gtest
        // skips the test body, so no test runs on a half-built fixture.
        ASSERT_EQ(TMakeZip("res/ui.spk", {{"ui/fonts/packed.font", "packed bytes", 8}}).size(), 1u);
        ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
        SPakfileMgr::SetInstance(&m_manager);
        // The system gets the addresses of two fixture members, the provider and the log, so it
        // must be destroyed before they are.
        CEGUI::System::create(&m_provider, nullptr).setLogSink(&m_log);
    }

    void TearDown() override
    {
        // The UI system goes first, while the provider and the log it points to still exist. The
        // shared instance pointer is cleared because m_manager ends with the fixture.
        CEGUI::System::destroy();
        m_manager.Shutdown();
        SPakfileMgr::SetInstance(nullptr);
        std::filesystem::current_path(m_oldCwd);
    }

    // Loads through the provider and copies the block into a string. "<null>" stands for no block
    // at all, which keeps a failed load apart from an empty file, whose result is "". The size is
    // written in both cases, so tests can also check it after a failure.
    std::string Load(const char* name, const char* group, size_t* size = nullptr)
    {
        RawDataContainer data;
        m_provider.loadRawDataContainer(name, data, group);
        if (size != nullptr)
            *size = data.getSize();
        if (data.getDataPtr() == nullptr)
            return "<null>";
        // The block is one byte longer than the size, and that byte is zero.
        EXPECT_EQ(data.getDataPtr()[data.getSize()], 0);
        // Built from the length rather than up to the first zero, so zero bytes inside the data
        // survive; the short-read test needs that.
        return std::string(reinterpret_cast<const char*>(data.getDataPtr()), data.getSize());
    }

    // Declared first and therefore destroyed last, after the manager that works on the files in
    // it.
    TTempDir m_dir;
    std::filesystem::path m_oldCwd;
    SPakfileMgr m_manager;
    CEGUI::SResourceProvider m_provider;
    TRecordingLogger m_log;
};

TEST_F(SResourceProviderTest, FinalPathIsTheGroupFolderAndTheName)
{
    TWriteFileBytes("ui/fonts/x.font", "font x");
    TWriteFileBytes("bare.font", "bare");
    TWriteFileBytes("ui/default.txt", "by default");
    m_provider.setResourceGroupDirectory("fonts", "ui/fonts");
    m_provider.setResourceGroupDirectory("defaults", "ui/");
    m_provider.setDefaultResourceGroup("defaults");

    EXPECT_EQ(Load("x.font", "fonts"), "font x") << "a slash is added to the folder";
    // "nofolder" was never given a directory, so the name is taken as it stands, from the working
    // folder.
    EXPECT_EQ(Load("bare.font", "nofolder"), "bare") << "no folder: the bare name";
    EXPECT_EQ(Load("default.txt", ""), "by default") << "empty group: the default group";
    EXPECT_TRUE(m_log.lines.empty());
}

TEST_F(SResourceProviderTest, AnEmptyFileGivesAOneByteZeroBlockOfSizeZero)
{
    TWriteFileBytes("empty.txt", "");
    RawDataContainer data;
    m_provider.loadRawDataContainer("empty.txt", data, "");
    ASSERT_NE(data.getDataPtr(), nullptr);
    EXPECT_EQ(data.getSize(), 0u);
    // With size 0, the closing zero byte sits at index 0. The pointer, not the size, tells an
    // empty file from a missing one.
    EXPECT_EQ(data.getDataPtr()[0], 0);
    m_provider.unloadRawDataContainer(data);
    EXPECT_EQ(data.getDataPtr(), nullptr);
    EXPECT_EQ(data.getSize(), 0u);
}

TEST_F(SResourceProviderTest, MissingFilesAndEmptyNamesLogOnceAndLeaveTheContainerEmpty)
{
    m_provider.setResourceGroupDirectory("fonts", "ui/fonts/");
    // Starts at a value other than 0, so the 0 checked below must have come from the load.
    size_t size = 7;
    EXPECT_EQ(Load("missing.font", "fonts", &size), "<null>");
    EXPECT_EQ(size, 0u);
    // The group has a folder, yet an empty name is refused instead of being read as "ui/fonts/".
    EXPECT_EQ(Load("", "fonts"), "<null>");
    ASSERT_EQ(m_log.lines.size(), 2u);
    EXPECT_EQ(m_log.lines[0], "Tolvek GameUI SResourceProvider::load - ui/fonts/missing.font does "
                              "not exist");
    EXPECT_EQ(m_log.lines[1], "Tolvek GameUI SResourceProvider::load - Filename supplied for data "
                              "loading must be valid");

    // Without a UI system nothing is logged, and nothing fails.
    CEGUI::System::destroy();
    EXPECT_EQ(Load("missing.font", "fonts"), "<null>");
    // Created again because TearDown destroys the system. The count is still two, so the load in
    // between left no line.
    CEGUI::System::create(&m_provider, nullptr).setLogSink(&m_log);
    EXPECT_EQ(m_log.lines.size(), 2u);
}

TEST_F(SResourceProviderTest, NamesThatLeaveForOutsideTheApplicationsFoldersAreOutside)
{
    // The working folder is the application's folder here; `outside` lies beside it. The XML
    // parser reads no file the provider finds outside.
    TTempDir outside;
    TWriteFileBytes(outside / "secret.txt", "secret");
    // For a neighbour folder named b this is "../b". From the group folder two more steps up are
    // needed: ui/fonts/../../../b/secret.txt comes down to ../b/secret.txt.
    const std::string up = "../" + std::filesystem::path(outside.Path()).filename().string();
    m_provider.setResourceGroupDirectory("fonts", "ui/fonts");
    const std::pair<std::string, const char*> cases[] = {
        {outside / "secret.txt", "nofolder"},
        {up + "/secret.txt", ""},
        {"../../" + up + "/secret.txt", "fonts"},
        // The package file system reads '\' as '/'.
        {"..\\..\\" + up + "\\secret.txt", "fonts"},
    };
    for (const auto& [name, group] : cases)
    {
        // Loading is not refused outside; the verdict is a separate question. The load proves that
        // the name really reaches the file.
        EXPECT_EQ(Load(name.c_str(), group), "secret") << "the file is there: " << name;
        EXPECT_TRUE(m_provider.isOutsideApplicationFolders(name, group)) << name;
    }

    // A ".." that stays inside, an absolute name inside, a packed file and a plain name.
    TWriteFileBytes("ui/fonts/plain.font", "plain");
    // ui/fonts/../fonts/plain.font is ui/fonts/plain.font again, so ".." alone does not decide.
    // Behind packed.font there is no file on disk, and it still counts as inside.
    const std::pair<std::string, const char*> inside[] = {
        {"../fonts/plain.font", "fonts"},
        {m_dir / "ui/fonts/plain.font", "nofolder"},
        {"packed.font", "fonts"},
        {"..\\fonts\\plain.font", "fonts"},
    };
    for (const auto& [name, group] : inside)
    {
        EXPECT_NE(Load(name.c_str(), group), "<null>") << name;
        EXPECT_FALSE(m_provider.isOutsideApplicationFolders(name, group)) << name;
    }
    EXPECT_TRUE(m_log.lines.empty()) << ::testing::PrintToString(m_log.lines);
}

TEST_F(SResourceProviderTest, PackagedFilesLoadButAreNotListed)
{
    TWriteFileBytes("ui/fonts/plain.font", "plain");
    // A folder whose name fits the pattern, so matching the name alone would list it too.
    std::filesystem::create_directories("ui/fonts/sub.font");
    m_provider.setResourceGroupDirectory("fonts", "ui/fonts/");
    EXPECT_EQ(Load("packed.font", "fonts"), "packed bytes");

    std::vector<String> names;
    // Three names fit "*.font": plain.font, the folder sub.font and the packaged packed.font. Only
    // the first is a file on disk.
    EXPECT_EQ(m_provider.getResourceGroupFileNames(names, "*.font", "fonts"), 1u);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(std::string(names[0].c_str()), "plain.font") << "folders and packages not listed";
}

TEST_F(SResourceProviderTest, GroupsWithoutAFolderListTheWorkingFolder)
{
    TWriteFileBytes("top.font", "top");
    std::vector<String> names;
    // The package list lies in the same folder, but the pattern leaves it out.
    EXPECT_EQ(m_provider.getResourceGroupFileNames(names, "*.font", "none"), 1u);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(std::string(names[0].c_str()), "top.font");
}
} // namespace

namespace
{
// A folder in a file's place holds none of its bytes: nothing is handed on, the line says why
// in the words of the game's files, which keep it as their first fault.
TEST_F(SResourceProviderTest, AFolderInAFilesPlaceGivesNoData)
{
    std::filesystem::create_directories("ui/fonts/Sans.ttf");
    m_provider.setResourceGroupDirectory("fonts", "ui/fonts/");
    EXPECT_EQ(Load("Sans.ttf", "fonts"), "<null>");
    EXPECT_EQ(m_log.lines,
              (std::vector<std::string>{"Tolvek GameUI SResourceProvider::load - "
                                        "ui/fonts/Sans.ttf: is a folder, not a file"}));
    // The log line is its prefix followed by File, ": " and What of this record, so the two
    // wordings have to change together.
    const SPakfileMgr::SFileFault fault = m_manager.GetFirstFault();
    EXPECT_EQ(fault.File, "ui/fonts/Sans.ttf");
    EXPECT_EQ(fault.What, "is a folder, not a file");
}

TEST_F(SResourceProviderTest, AShortReadKeepsTheSizeAndIsLogged)
{
    // Kernel attribute files state a size of a page and hold a few bytes: a file that is
    // shorter than its stated size, with nothing else needed to fake it.
    const char* folder = "/sys/devices/system/cpu/";
    if (!std::filesystem::exists(std::string(folder) + "online"))
        GTEST_SKIP() << "no sysfs here";
    const auto stated = std::filesystem::file_size(std::string(folder) + "online");
    m_provider.setResourceGroupDirectory("sys", folder);
    size_t size = 0;
    const std::string data = Load("online", "sys", &size);
    ASSERT_NE(data, "<null>");
    EXPECT_EQ(size, stated);
    const std::string text = TReadFileBytes(std::string(folder) + "online");
    // Proves that the file really is short, and keeps the unsigned subtraction below from
    // wrapping.
    ASSERT_LT(text.size(), stated);
    EXPECT_EQ(data.substr(0, text.size()), text);
    // If 4096 bytes are stated and 4 are read, the result has those 4 bytes and then 4092 zeros.
    EXPECT_EQ(data.substr(text.size()), std::string(stated - text.size(), '\0'));
    ASSERT_EQ(m_log.lines.size(), 1u);
    EXPECT_EQ(m_log.lines[0], "Tolvek GameUI SResourceProvider::load - short read of "
                              "/sys/devices/system/cpu/online: " +
                                  std::to_string(text.size()) + " of " + std::to_string(stated) +
                                  " bytes");
}
} // namespace
