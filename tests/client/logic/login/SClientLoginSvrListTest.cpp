#include "client/logic/login/SClientLoginMgr.h"

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/pak/IDownload.h"
#include "tests/client/logic/login/TLoginFixture.h"
#include "tests/engine/base/pak/TFakeDownload.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tools/T7zMaker.h"

// The server list: parsing "./serverlist.cfg" and refreshing it through a
// scripted downloader and 7z archives made by the test. The working folder
// is the fixture's fresh folder.

namespace
{
const char* const LIST_URL = "http://127.0.0.1:1/serverlist.7z";
const char* const CRC_URL = "http://127.0.0.1:1/serverlist.crc";

std::string Crc(const std::string& bytes)
{
    return std::to_string(SToCrc32(bytes.data(), int32_t(bytes.size())));
}

const char* const OLD_LIST = "<l><g><s N=\"old\" A=\"10.0.0.1\" P=\"1\"/></g></l>";
const char* const NEW_LIST = "<l><g><s N=\"new\" A=\"10.0.0.2\" P=\"2\"/></g></l>";

// A list whose elements nest 40,000 deep.
std::string DeepList()
{
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text += "<a>";
    for (int i = 0; i < 40000; ++i)
        text += "</a>";
    return text;
}

// The script of the fake downloader. It outlives each test's module, which releases a downloader
// it still holds when it is destroyed.
std::unique_ptr<TFakeScript> g_script;

// A fresh script for the next test.
TFakeScript& NewScript()
{
    g_script = std::make_unique<TFakeScript>();
    g_fakeScript = g_script.get();
    return *g_script;
}

class SClientLoginSvrListTest : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        SSetDownloadFactory(&TFakeDownload::Create);
    }
    void TearDown() override
    {
        SSetDownloadFactory(nullptr);
        TLoginFixture::TearDown();
    }

    void Launcher(const std::string& listUrl, const std::string& crcUrl)
    {
        WriteFile("launcher.cfg",
                  "[Cfg]\r\nSvrLsUrl=" + listUrl + "\r\nSvrLsCRCUrl=" + crcUrl + "\r\n");
    }
    // Polls the refresh until it ends (at most 100 routine passes); true when it did.
    bool Finish()
    {
        for (int i = 0; i < 100 && Login().GetDownloadStep() != 0; ++i)
            Login().Routine();
        return Login().GetDownloadStep() == 0;
    }
    // Names of the servers of the list.
    std::string Names()
    {
        std::string names;
        for (int32_t i = 0; i < Login().GetSvrCnt(); ++i)
            names += std::string(names.empty() ? "" : " ") + Login().GetSvrInfo(i)->ServerName;
        return names;
    }

    TFakeScript& m_download = NewScript();
};

TEST_F(SClientLoginSvrListTest, GroupsGiveTheirServersWindowsAndTips)
{
    WriteFile("serverlist.cfg", R"(<?xml version="1.0"?>
<list>
  <group M="10,20" T0="a" T2="c" T="0">
    <server N="one" A="1.2.3.4" P="7001" S="2" F="1" T="1" M="5" X="ignored"/>
    <server N="two" A="1.2.3.5" M="7,8" T="0"/>
  </group>
  <group T0="x" T1="y" T="5">
    <server N="three" T="1"/>
    <server N="four"/>
  </group>
</list>)");
    Login().LoadSvrList();
    EXPECT_EQ(Events(), "SvrListRefresh");
    ASSERT_EQ(Login().GetSvrCnt(), 4);
    const SClientSvrInfo* one = Login().GetSvrInfo(0);
    EXPECT_STREQ(one->ServerName, "one");
    EXPECT_STREQ(one->ServerIP, "1.2.3.4");
    EXPECT_EQ(one->ServerPort, 7001);
    EXPECT_EQ(one->ServerState, 2);
    EXPECT_EQ(one->ServerFlag, 1);
    // Tip 1 is missing (T2 does not count after it): the group's tip.
    EXPECT_STREQ(one->StopingTip, "a");
    EXPECT_EQ(one->StopingTimeBegin, 5u);
    EXPECT_EQ(one->StopingTimeEnd, 20u);
    const SClientSvrInfo* two = Login().GetSvrInfo(1);
    EXPECT_EQ(two->ServerPort, 0);
    EXPECT_EQ(two->ServerState, 0);
    EXPECT_EQ(two->StopingTimeBegin, 7u);
    EXPECT_EQ(two->StopingTimeEnd, 8u);
    EXPECT_STREQ(two->StopingTip, "a");
    const SClientSvrInfo* three = Login().GetSvrInfo(2);
    EXPECT_STREQ(three->StopingTip, "y");
    EXPECT_EQ(three->StopingTimeBegin, 0u);
    EXPECT_EQ(three->StopingTimeEnd, 0u);
    EXPECT_STREQ(Login().GetSvrInfo(3)->StopingTip, ""); // group tip 5 is out of range
    EXPECT_EQ(Login().GetSvrInfo(4), nullptr);
    EXPECT_EQ(Login().GetSvrInfo(-1), nullptr);
    Login().SetSvrId(1);
    EXPECT_STREQ(Login().GetSvrName(), "two");
    Login().SetSvrId(4);
    EXPECT_STREQ(Login().GetSvrName(), "");
}

TEST_F(SClientLoginSvrListTest, LongTextsAreCutToTheirFields)
{
    const std::string name(300, 'n');
    WriteFile("serverlist.cfg",
              "<l><g T0=\"" + std::string(400, 't') + "\" T=\"0\"><s N=\"" + name + "\"/></g></l>");
    Login().LoadSvrList();
    ASSERT_EQ(Login().GetSvrCnt(), 1);
    EXPECT_EQ(std::string(Login().GetSvrInfo(0)->ServerName), std::string(255, 'n'));
    EXPECT_EQ(std::string(Login().GetSvrInfo(0)->StopingTip), std::string(255, 't'));
}

TEST_F(SClientLoginSvrListTest, AFileThatDoesNotLoadLeavesTheListEmpty)
{
    WriteFile("serverlist.cfg", OLD_LIST);
    Login().LoadSvrList();
    EXPECT_EQ(Login().GetSvrCnt(), 1);
    Events();
    std::filesystem::remove("serverlist.cfg");
    Login().LoadSvrList();
    EXPECT_EQ(Login().GetSvrCnt(), 0);
    EXPECT_EQ(Events(), "");
    WriteFile("serverlist.cfg", "<!-- nothing -->");
    Login().LoadSvrList();
    EXPECT_EQ(Events(), "");
    // Nested past the reader's limit: refused before the parser goes down.
    WriteFile("serverlist.cfg", DeepList());
    Login().LoadSvrList();
    EXPECT_EQ(Login().GetSvrCnt(), 0);
    EXPECT_EQ(Events(), "");
}

TEST_F(SClientLoginSvrListTest, TheStartSceneParsesTheList)
{
    WriteFile("serverlist.cfg", OLD_LIST);
    Login().ShowStartBackScence();
    EXPECT_EQ(Events(), "SvrListRefresh");
    EXPECT_EQ(m_services.Take(), "SceneShowStartMovie");
    EXPECT_EQ(Names(), "old");
}

TEST_F(SClientLoginSvrListTest, AStaleListIsReplaced)
{
    WriteFile("serverlist.cfg", OLD_LIST);
    Launcher(LIST_URL, CRC_URL);
    m_download.bodies[CRC_URL] = Crc(NEW_LIST) + "\r\n";
    m_download.bodies[LIST_URL] = TMake7z({{"serverlist.cfg", NEW_LIST}});
    TakeLog();
    Login().ReqDownloadSvrList();
    EXPECT_EQ(Login().GetDownloadStep(), 1);
    EXPECT_TRUE(std::filesystem::is_directory("update"));
    ASSERT_TRUE(Finish());
    EXPECT_EQ(TReadFileBytes("serverlist.cfg"), NEW_LIST);
    EXPECT_FALSE(std::filesystem::exists("update/serverlist.crc"));
    EXPECT_FALSE(std::filesystem::exists("update/serverlist.tmp"));
    EXPECT_FALSE(std::filesystem::exists("update/serverlist.cfg"));
    EXPECT_EQ(TakeLog(), "Downloading SvrList\nDone.\n");
    EXPECT_EQ(Events(), "SvrListRefresh");
    EXPECT_EQ(Names(), "new");
    ASSERT_EQ(m_download.started.size(), 2u);
    EXPECT_STREQ(m_download.started[0].url, CRC_URL);
    EXPECT_STREQ(m_download.started[0].path, "./update/serverlist.crc");
    EXPECT_STREQ(m_download.started[1].url, LIST_URL);
    EXPECT_STREQ(m_download.started[1].path, "./update/serverlist.tmp");
    EXPECT_EQ(m_download.started[1].crc, 0u);
    EXPECT_EQ(m_download.started[1].size, 0);
    EXPECT_EQ(m_download.flags[0], (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(m_download.made, 1);
    EXPECT_EQ(m_download.released, 1);
}

TEST_F(SClientLoginSvrListTest, AnEqualChecksumEndsTheRefresh)
{
    WriteFile("serverlist.cfg", OLD_LIST);
    Launcher(LIST_URL, CRC_URL);
    m_download.bodies[CRC_URL] = Crc(OLD_LIST);
    TakeLog();
    Login().ReqDownloadSvrList();
    ASSERT_TRUE(Finish());
    EXPECT_EQ(TakeLog(), "Downloading SvrList\nSvr list no need upate..\n");
    EXPECT_EQ(m_download.started.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists("update/serverlist.crc"));
    EXPECT_EQ(m_download.released, 1);
    EXPECT_EQ(Events(), "");
}

TEST_F(SClientLoginSvrListTest, ChecksumsThatAreNoNumbersEndTheRefresh)
{
    WriteFile("serverlist.cfg", OLD_LIST);
    Launcher(LIST_URL, CRC_URL);
    for (const char* text : {"0", "abc", "-5", " ", "99999999999"})
    {
        m_download.bodies[CRC_URL] = text;
        TakeLog();
        Login().ReqDownloadSvrList();
        ASSERT_TRUE(Finish());
        EXPECT_EQ(TakeLog(),
                  "Downloading SvrList\n./update/serverlist.crc update format failed..\n")
            << text;
    }
    EXPECT_EQ(m_download.started.size(), 5u);
    EXPECT_EQ(TReadFileBytes("serverlist.cfg"), OLD_LIST);
    // An empty checksum file cannot be read.
    m_download.bodies[CRC_URL] = "";
    TakeLog();
    Login().ReqDownloadSvrList();
    ASSERT_TRUE(Finish());
    EXPECT_EQ(TakeLog(),
              "Downloading SvrList\n./update/serverlist.crc update crc read file failed..\n");
}

TEST_F(SClientLoginSvrListTest, WithoutAChecksumAddressOrListTheListIsFetched)
{
    Launcher(LIST_URL, "");
    m_download.bodies[LIST_URL] = TMake7z({{"serverlist.cfg", NEW_LIST}});
    Login().ReqDownloadSvrList();
    EXPECT_EQ(Login().GetDownloadStep(), 2);
    ASSERT_TRUE(Finish());
    EXPECT_EQ(TReadFileBytes("serverlist.cfg"), NEW_LIST);
    ASSERT_EQ(m_download.started.size(), 1u);
    EXPECT_STREQ(m_download.started[0].url, LIST_URL);

    // A missing list has no checksum: it is fetched.
    std::filesystem::remove("serverlist.cfg");
    Launcher(LIST_URL, CRC_URL);
    m_download.bodies[CRC_URL] = Crc(NEW_LIST);
    Login().ReqDownloadSvrList();
    ASSERT_TRUE(Finish());
    EXPECT_EQ(TReadFileBytes("serverlist.cfg"), NEW_LIST);
    EXPECT_EQ(m_download.started.size(), 3u);
}

TEST_F(SClientLoginSvrListTest, ArchivesThatDoNotGiveAListKeepTheOldOne)
{
    WriteFile("serverlist.cfg", OLD_LIST);
    Launcher(LIST_URL, "");
    const std::string refused =
        "Downloading SvrList\nSvr list update refused: ./update/serverlist.cfg holds no server "
        "list\n";
    const std::vector<std::vector<T7zEntry>> archives = {
        {{"serverlist.cfg", NEW_LIST}, {"../x", "evil"}},
        {{"other.cfg", NEW_LIST}},
        {{"serverlist.cfg", "", 1}, {"serverlist.cfg/inner", "x"}},
        {{"serverlist.cfg", DeepList()}},
        {{"serverlist.cfg", "<!-- no list -->"}},
    };
    const std::string notAlone = "Downloading SvrList\nSvr list update refused: "
                                 "./update/serverlist.tmp must hold serverlist.cfg alone\n";
    const std::vector<std::string> logs = {notAlone, notAlone, notAlone, refused, refused};
    for (size_t i = 0; i < archives.size(); ++i)
    {
        m_download.bodies[LIST_URL] = TMake7z(archives[i]);
        TakeLog();
        Login().ReqDownloadSvrList();
        ASSERT_TRUE(Finish()) << i;
        EXPECT_EQ(TakeLog(), logs[i]) << i;
        EXPECT_EQ(TReadFileBytes("serverlist.cfg"), OLD_LIST) << i;
        EXPECT_FALSE(std::filesystem::exists("x")) << i;
        EXPECT_EQ(Events(), "") << i;
    }
    EXPECT_FALSE(std::filesystem::exists("update/serverlist.cfg"));
    EXPECT_EQ(m_download.released, 5);
}

TEST_F(SClientLoginSvrListTest, OnlyTheCheckedListLeavesTheArchive)
{
    WriteFile("serverlist.cfg", OLD_LIST);
    std::filesystem::create_directories("update");
    WriteFile("update/update.log", "the updater's log");
    Launcher(LIST_URL, CRC_URL);
    struct Case
    {
        const char* what;
        std::vector<T7zEntry> entries;
        std::string crcOf;
        const char* log;
    };
    const Case cases[] = {
        {"more than the list",
         {{"serverlist.cfg", NEW_LIST}, {"update.log", "planted"}, {"Tmp/1_a.txt.dbk", "planted"}},
         NEW_LIST,
         "Downloading SvrList\nSvr list update refused: ./update/serverlist.tmp must hold "
         "serverlist.cfg alone\n"},
        {"a list the checksum file does not name",
         {{"serverlist.cfg", NEW_LIST}},
         std::string(NEW_LIST) + " ",
         "Downloading SvrList\nSvr list update refused: ./update/serverlist.cfg fails its "
         "checksum\n"},
        // Blanks pack some thousand times: far past what a few kilobytes may unpack to.
        {"a list that unpacks past its bound",
         {{"serverlist.cfg", std::string(24u << 20, ' ')}},
         std::string(24u << 20, ' '),
         "Downloading SvrList\nSvr list update refused: ./update/serverlist.tmp: The file would "
         "unpack past 16777216 bytes\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_download.bodies[CRC_URL] = Crc(c.crcOf);
        m_download.bodies[LIST_URL] = TMake7z(c.entries);
        TakeLog();
        Login().ReqDownloadSvrList();
        ASSERT_TRUE(Finish());
        EXPECT_EQ(TakeLog(), c.log);
        EXPECT_EQ(TReadFileBytes("serverlist.cfg"), OLD_LIST);
        EXPECT_EQ(TReadFileBytes("update/update.log"), "the updater's log");
        for (const char* left : {"update/Tmp", "update/serverlist.cfg", "update/serverlist.tmp"})
            EXPECT_FALSE(std::filesystem::exists(left)) << left;
        EXPECT_EQ(Events(), "");
    }
}

TEST_F(SClientLoginSvrListTest, FailedTransfersEndTheRefreshQuietly)
{
    WriteFile("serverlist.cfg", OLD_LIST);
    Launcher(LIST_URL, CRC_URL);
    // No body: the transfer fails.
    TakeLog();
    Login().ReqDownloadSvrList();
    ASSERT_TRUE(Finish());
    EXPECT_EQ(TakeLog(), "Downloading SvrList\n");
    EXPECT_EQ(m_download.released, 1);

    // A resume error fails the step before its file is reported done.
    m_download.bodies[CRC_URL] = "7";
    m_download.before[CRC_URL] = {TEvent(SDTE_PROGRESS, "./update/serverlist.crc", 1, 1),
                                  TEvent(SDTE_RESUME_ERROR, "")};
    Login().ReqDownloadSvrList();
    ASSERT_TRUE(Finish());
    EXPECT_EQ(m_download.started.size(), 2u);

    // The list's own transfer failing keeps the old list.
    m_download.before.clear();
    Login().ReqDownloadSvrList();
    ASSERT_TRUE(Finish());
    EXPECT_EQ(m_download.started.size(), 4u);
    EXPECT_EQ(TReadFileBytes("serverlist.cfg"), OLD_LIST);
    EXPECT_EQ(Events(), "");
}

TEST_F(SClientLoginSvrListTest, TransfersThatDoNotStartAreLogged)
{
    Launcher(LIST_URL, CRC_URL);
    m_download.refused = {CRC_URL, LIST_URL};
    TakeLog();
    Login().ReqDownloadSvrList();
    EXPECT_EQ(Login().GetDownloadStep(), 0);
    EXPECT_EQ(TakeLog(),
              std::string("Downloading SvrList\n") + CRC_URL + " update crc download failed..\n");
    Launcher(LIST_URL, "");
    Login().ReqDownloadSvrList();
    EXPECT_EQ(Login().GetDownloadStep(), 0);
    EXPECT_EQ(TakeLog(), std::string("Downloading SvrList\n") + LIST_URL +
                             " Cfg update download cfg failed\n");
    EXPECT_EQ(m_download.released, 2);
}

TEST_F(SClientLoginSvrListTest, OnlyOneRefreshRunsAtATime)
{
    Launcher(LIST_URL, CRC_URL);
    m_download.held = {CRC_URL};
    Login().ReqDownloadSvrList();
    for (int i = 0; i < 5; ++i)
        Login().Routine();
    Login().ReqDownloadSvrList();
    EXPECT_EQ(m_download.started.size(), 1u);
    EXPECT_EQ(m_download.made, 1);
    EXPECT_EQ(Login().GetDownloadStep(), 1);
}

TEST_F(SClientLoginSvrListTest, WithoutConfigurationOrDownloaderNothingRuns)
{
    Login().ReqDownloadSvrList();
    WriteFile("launcher.cfg", "[Cfg]\r\nSvrLsUrl=" + std::string(LIST_URL) + "\r\n");
    Login().ReqDownloadSvrList();
    TakeLog();
    Launcher("", CRC_URL);
    Login().ReqDownloadSvrList();
    EXPECT_EQ(TakeLog(), "Downloading SvrList\n");
    EXPECT_EQ(m_download.made, 0);

    Launcher(LIST_URL, CRC_URL);
    SSetDownloadFactory(nullptr);
    Login().ReqDownloadSvrList();
    EXPECT_EQ(TakeLog(), "Downloading SvrList\nsvrlist Downloader init failed\n");
    EXPECT_EQ(Login().GetDownloadStep(), 0);
    EXPECT_FALSE(std::filesystem::exists("update"));
    SSetDownloadFactory(&TFakeDownload::Create);
    Login().ReqDownloadSvrList();
    EXPECT_EQ(Login().GetDownloadStep(), 1);
}
} // namespace
