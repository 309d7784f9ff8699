/*
 * Drives the login module's server list from a written "serverlist.cfg" or a scripted download to
 * the loaded servers, and compares events, log text and left-over files exactly. A load reads the
 * file, leaves out servers that cannot be used and announces the list, or refuses the file as a
 * whole. A refresh is started by a request and carried on by routine passes: the checksum first,
 * then the archive, whose list has to pass the checks before it replaces the old one. The fixture
 * shares one download script with the fake downloader, and a test fills that script before it asks
 * for a refresh.
 */
#include "client/logic/login/SClientLoginMgr.h"

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/login/SClientSvrListReader.h"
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
// Nothing is fetched from these addresses. They go into the launcher configuration and serve as
// the keys under which the script keeps its bodies, events, held and refused transfers.
const char* const LIST_URL = "http://127.0.0.1:1/serverlist.7z";
const char* const CRC_URL = "http://127.0.0.1:1/serverlist.crc";

// The checksum as the checksum file carries it: decimal text of the CRC of the unpacked list, not
// of the archive around it.
std::string Crc(const std::string& bytes)
{
    return std::to_string(SToCrc32(bytes.data(), int32_t(bytes.size())));
}

// The two lists differ in their server's name, so Names() tells which of them was loaded, and in
// their checksum, so one counts as stale against the other.
const char* const OLD_LIST = "<l><g><s N=\"old\" A=\"10.0.0.1\" P=\"1\"/></g></l>";
const char* const NEW_LIST = "<l><g><s N=\"new\" A=\"10.0.0.2\" P=\"2\"/></g></l>";

// A list whose elements nest 300 deep, past the reader's nesting limit, in a few tags.
std::string DeepList()
{
    // 300 opening and 300 closing tags make 600 tags in 2100 bytes, far below the limits on tags
    // and bytes, so only the nesting can get this text refused.
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "<a>";
    for (int i = 0; i < 300; ++i)
        text += "</a>";
    return text;
}

// The script of the fake downloader. It outlives each test's module, which releases a downloader
// it still holds when it is destroyed.
std::unique_ptr<TFakeScript> g_script;

// A fresh script for the next test.
TFakeScript& NewScript()
{
    // The assignment destroys the previous test's script, so the fake's global pointer has to be
    // set again right after it. By then the previous fixture and its module are gone.
    g_script = std::make_unique<TFakeScript>();
    g_fakeScript = g_script.get();
    return *g_script;
}

// Puts the fake downloader behind the module for the length of one test and offers helpers to
// configure, run and read back a refresh.
class SClientLoginSvrListTest : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        // The refresh gets its downloader from this factory, so the tests run on scripted
        // transfers.
        SSetDownloadFactory(&TFakeDownload::Create);
    }
    void TearDown() override
    {
        // The factory is global. Clearing it keeps the fake from reaching tests that run after
        // this one.
        SSetDownloadFactory(nullptr);
        TLoginFixture::TearDown();
    }

    // Both keys are written even for an empty address. An empty checksum address still lets the
    // refresh run, while a file without that key does not.
    void Launcher(const std::string& listUrl, const std::string& crcUrl)
    {
        WriteFile("launcher.cfg",
                  "[Cfg]\r\nSvrLsUrl=" + listUrl + "\r\nSvrLsCRCUrl=" + crcUrl + "\r\n");
    }
    // Polls the refresh until it ends (at most 100 routine passes); true when it did.
    bool Finish()
    {
        // Step 0 means that no refresh is running. The result is therefore also true when none was
        // started, which is why the tests look at the log or the started transfers as well.
        for (int i = 0; i < 100 && Login().GetDownloadStep() != 0; ++i)
            Login().Routine();
        return Login().GetDownloadStep() == 0;
    }
    // Names of the servers of the list.
    std::string Names()
    {
        // Joins the names with single blanks in list order, so one comparison covers the servers'
        // number, order and names, as in "first last".
        std::string names;
        for (int32_t i = 0; i < Login().GetSvrCnt(); ++i)
            names += std::string(names.empty() ? "" : " ") + Login().GetSvrInfo(i)->ServerName;
        return names;
    }

    // Initialised while the fixture is constructed, before SetUp() installs the factory, so the
    // fake finds a fresh script from its first use on.
    TFakeScript& m_download = NewScript();
};

// Server attributes go before those of the group. Server "one" has M="5" in a group with
// M="10,20": it replaces the beginning only and gives 5 to 20, while "two" gives both numbers. T
// picks one of the group's tips T0, T1 and so on, and the group's own T steps in when the server's
// is missing or names no tip.
TEST_F(SClientLoginSvrListTest, GroupsGiveTheirServersWindowsAndTips)
{
    WriteFile("serverlist.cfg", R"(<?xml version="1.0"?>
<list>
  <group M="10,20" T0="a" T2="c" T="0">
    <server N="one" A="1.2.3.4" P="7001" S="2" F="1" T="1" M="5" X="ignored"/>
    <server N="two" A="1.2.3.5" P="7002" M="7,8" T="0"/>
  </group>
  <group T0="x" T1="y" T="5">
    <server N="three" A="game.example.com" P="7003" T="1"/>
    <server N="four" A="1.2.3.6" P=" 7004 "/>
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
    EXPECT_EQ(two->ServerPort, 7002);
    // An absent S reads as 0.
    EXPECT_EQ(two->ServerState, 0);
    EXPECT_EQ(two->StopingTimeBegin, 7u);
    EXPECT_EQ(two->StopingTimeEnd, 8u);
    EXPECT_STREQ(two->StopingTip, "a");
    const SClientSvrInfo* three = Login().GetSvrInfo(2);
    EXPECT_STREQ(three->StopingTip, "y");
    // Neither the second group nor its servers have an M, so both ends of the window stay 0.
    EXPECT_EQ(three->StopingTimeBegin, 0u);
    EXPECT_EQ(three->StopingTimeEnd, 0u);
    EXPECT_STREQ(three->ServerIP, "game.example.com");
    EXPECT_STREQ(Login().GetSvrInfo(3)->StopingTip, ""); // group tip 5 is out of range
    // Blanks around the port are dropped, so " 7004 " is valid. Blanks inside a number are not
    // accepted.
    EXPECT_EQ(Login().GetSvrInfo(3)->ServerPort, 7004);
    EXPECT_EQ(Login().GetSvrInfo(4), nullptr);
    EXPECT_EQ(Login().GetSvrInfo(-1), nullptr);
    // The server id is an index into the list. Id 4 is one past the last of the four servers and
    // gives an empty name instead of a null pointer.
    Login().SetSvrId(1);
    EXPECT_STREQ(Login().GetSvrName(), "two");
    Login().SetSvrId(4);
    EXPECT_STREQ(Login().GetSvrName(), "");
}

// The name of 300 characters and the tip of 400 both keep their first 255. Comparing through
// std::string also shows that the cut text ends right there.
TEST_F(SClientLoginSvrListTest, LongTextsAreCutToTheirFields)
{
    const std::string name(300, 'n');
    WriteFile("serverlist.cfg", "<l><g T0=\"" + std::string(400, 't') + "\" T=\"0\"><s N=\"" +
                                    name + "\" A=\"1.2.3.4\" P=\"1\"/></g></l>");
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
    // Reading the events empties them. Without this call the event of the good load would turn up
    // in the check after the failed one.
    Events();
    std::filesystem::remove("serverlist.cfg");
    Login().LoadSvrList();
    // A failed load drops the servers loaded before it and sends no event.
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

// One server of a list with its attributes as written.
std::string Server(const std::string& name, const std::string& attributes)
{
    return "<s N=\"" + name + "\" " + attributes + "/>";
}

// A list of one group holding `servers`.
std::string ListOf(const std::string& servers)
{
    return "<l><g>" + servers + "</g></l>";
}

// `count` servers that can be used.
std::string Servers(uint32_t count)
{
    // Each server takes 22 bytes and one tag. Even 8193 of them come to about 180 KB and 8197 tags
    // with the list around them, so a list that is too long meets the limit on servers and no
    // other.
    std::string servers;
    for (uint32_t i = 0; i < count; ++i)
        servers += "<s A=\"1.2.3.4\" P=\"1\"/>";
    return servers;
}

TEST_F(SClientLoginSvrListTest, AServerThatCannotBeReachedIsNamedAndLeftOut)
{
    // The attributes are put into the list as written, and the reason is the end of the one log
    // line they have to cause.
    struct Case
    {
        const char* attributes;
        const char* why;
    };
    // 4294967297 is 2^32 + 1 and would become port 1 if it were cut to 32 bits. Signs, inner
    // blanks and trailing letters are refused, and an empty attribute is told in the same words as
    // an absent one.
    const Case cases[] = {
        // Past 16 bits: taken as is, the port would reach another (88992 is 23456 there).
        {R"(A="1.2.3.4" P="88992")", "its port \"88992\" is not a number from 1 to 65535"},
        {R"(A="1.2.3.4" P="65536")", "its port \"65536\" is not a number from 1 to 65535"},
        {R"(A="1.2.3.4" P="4294967297")",
         "its port \"4294967297\" is not a number from 1 to 65535"},
        {R"(A="1.2.3.4" P="0")", "its port \"0\" is not a number from 1 to 65535"},
        {R"(A="1.2.3.4" P="-1")", "its port \"-1\" is not a number from 1 to 65535"},
        {R"(A="1.2.3.4" P="+7001")", "its port \"+7001\" is not a number from 1 to 65535"},
        {R"(A="1.2.3.4" P="70 01")", "its port \"70 01\" is not a number from 1 to 65535"},
        {R"(A="1.2.3.4" P="7001x")", "its port \"7001x\" is not a number from 1 to 65535"},
        {R"(A="1.2.3.4")", "it has no port"},
        {R"(A="1.2.3.4" P="")", "it has no port"},
        {R"(P="7001")", "it has no address"},
        {R"(A="" P="7001")", "it has no address"},
        {R"(A="1.2.3.4 5" P="7001")",
         "its address \"1.2.3.4 5\" is neither a dotted address nor a host name"},
        {R"(A="-game.example.com" P="7001")",
         "its address \"-game.example.com\" is neither a dotted address nor a host name"},
        {R"(A="game..example.com" P="7001")",
         "its address \"game..example.com\" is neither a dotted address nor a host name"},
        {R"(A="game-.example.com" P="7001")",
         "its address \"game-.example.com\" is neither a dotted address nor a host name"},
        // A control byte of the file is not written into the log as it stands.
        {"A=\"1.2.3.4&#10;x\" P=\"7001\"",
         "its address \"1.2.3.4?x\" is neither a dotted address nor a host name"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // The bad server stands between two good ones to show that only it is lost. The last one
        // has port 65535, the highest that is accepted.
        WriteFile("serverlist.cfg",
                  ListOf(Server("first", R"(A="10.0.0.1" P="1")") + Server("bad", c.attributes) +
                         Server("last", R"(A="10.0.0.2" P="65535")")));
        TakeLog();
        Login().LoadSvrList();
        EXPECT_EQ(Names(), "first last");
        // A server left out takes no index: "last" is third in the file but has index 1.
        EXPECT_EQ(Login().GetSvrInfo(1)->ServerPort, 65535);
        EXPECT_EQ(TakeLog(), std::string("Server list ./serverlist.cfg: the server \"bad\" (group "
                                         "1, server 2) is left out: ") +
                                 c.why + "\n");
        EXPECT_EQ(Events(), "SvrListRefresh");
    }
}

// Leaving out every server is not the same as refusing the file: the list ends up empty, yet the
// refresh event is still sent. Servers are numbered from 1 within their group, while the closing
// line counts them over all groups, here 2.
TEST_F(SClientLoginSvrListTest, AListWithoutAServerThatCanBeReachedIsTold)
{
    WriteFile("serverlist.cfg", "<l><g>" + Server("one", R"(A="10.0.0.1")") + "</g><g>" +
                                    Server("two", R"(A="10.0.0.2" P="88992")") + "</g></l>");
    TakeLog();
    Login().LoadSvrList();
    EXPECT_EQ(Login().GetSvrCnt(), 0);
    EXPECT_EQ(TakeLog(), "Server list ./serverlist.cfg: the server \"one\" (group 1, server 1) is "
                         "left out: it has no port\n"
                         "Server list ./serverlist.cfg: the server \"two\" (group 2, server 1) is "
                         "left out: its port \"88992\" is not a number from 1 to 65535\n"
                         "Server list ./serverlist.cfg: none of its 2 servers can be used\n");
    EXPECT_EQ(Events(), "SvrListRefresh");
    // A list naming no server at all says nothing more.
    WriteFile("serverlist.cfg", "<l><g/></l>");
    Login().LoadSvrList();
    EXPECT_EQ(TakeLog(), "");
    EXPECT_EQ(Events(), "SvrListRefresh");
}

TEST_F(SClientLoginSvrListTest, AListCutShortIsRefusedAsDamaged)
{
    WriteFile("serverlist.cfg", OLD_LIST);
    Login().LoadSvrList();
    ASSERT_EQ(Login().GetSvrCnt(), 1);
    Events();
    // Cut inside its second server: what stands before the cut is not taken either.
    const std::string whole = ListOf(Server("one", R"(A="10.0.0.1" P="7001")") +
                                     Server("two", R"(A="10.0.0.2" P="7002")"));
    // The cut leaves an unclosed P="70, whose digits would pass for a port if the damaged part
    // were read. The error names column 65, where this attribute starts: 6 characters of opening
    // tags, 34 of the first server and 24 of the second stand before it.
    WriteFile("serverlist.cfg", whole.substr(0, whole.find("P=\"7002")) + "P=\"70");
    TakeLog();
    Login().LoadSvrList();
    EXPECT_EQ(Login().GetSvrCnt(), 0);
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(TakeLog(), "Server list ./serverlist.cfg refused: it is cut short or damaged: "
                         "Error parsing Element. (row 1, column 65)\n");
    WriteFile("serverlist.cfg", "<!-- nothing -->");
    Login().LoadSvrList();
    EXPECT_EQ(TakeLog(), "Server list ./serverlist.cfg refused: it holds no XML element\n");
}

// Each limit is tried at its exact value, which loads, and one past it, which refuses the whole
// list. The log is taken after both loads, so it also shows that the list at the limit was loaded
// without a word.
TEST_F(SClientLoginSvrListTest, AListPastItsBoundsIsRefusedBeforeItIsKept)
{
    using Reader = SClientSvrListReader;
    // As many servers as a list may have are all read.
    WriteFile("serverlist.cfg", ListOf(Servers(Reader::MAX_SERVERS)));
    TakeLog();
    Login().LoadSvrList();
    EXPECT_EQ(Login().GetSvrCnt(), int32_t(Reader::MAX_SERVERS));
    EXPECT_EQ(Events(), "SvrListRefresh");
    // One more refuses the list.
    WriteFile("serverlist.cfg", ListOf(Servers(Reader::MAX_SERVERS + 1)));
    Login().LoadSvrList();
    EXPECT_EQ(Login().GetSvrCnt(), 0);
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(TakeLog(),
              "Server list ./serverlist.cfg refused: it names more than the 8192 servers "
              "a server list may have\n");
    // As many tags as a list may hold are read; one more is refused before anything is parsed.
    std::string tagged = ListOf(Servers(1));
    // Counting starts at 5 because the list of one server already has five tags: two opening, the
    // server's own and two closing. Closing tags and comments count too, so 32763 comments fill it
    // up to 32768.
    for (int64_t i = 5; i < Reader::MAX_TAGS; ++i)
        tagged += "<!---->";
    WriteFile("serverlist.cfg", tagged);
    Login().LoadSvrList();
    EXPECT_EQ(Login().GetSvrCnt(), 1);
    EXPECT_EQ(Events(), "SvrListRefresh");
    WriteFile("serverlist.cfg", tagged + "<!---->");
    Login().LoadSvrList();
    EXPECT_EQ(Login().GetSvrCnt(), 0);
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(TakeLog(),
              "Server list ./serverlist.cfg refused: it holds more than the 32768 tags a "
              "server list may have\n");
    // A file as long as a list may be is read; a byte more is refused before it is parsed.
    const std::string list = ListOf(Servers(1));
    // Trailing blanks bring the 36 bytes of the list up to exactly 2097152 without adding a tag or
    // a server.
    const std::string padded = list + std::string(Reader::MAX_BYTES - list.size(), ' ');
    WriteFile("serverlist.cfg", padded);
    Login().LoadSvrList();
    EXPECT_EQ(Login().GetSvrCnt(), 1);
    EXPECT_EQ(Events(), "SvrListRefresh");
    WriteFile("serverlist.cfg", padded + " ");
    Login().LoadSvrList();
    EXPECT_EQ(Login().GetSvrCnt(), 0);
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(TakeLog(),
              "Server list ./serverlist.cfg refused: it has 2097153 bytes, more than the "
              "2097152 a server list may have\n");
}

TEST_F(SClientLoginSvrListTest, TheStartSceneParsesTheList)
{
    WriteFile("serverlist.cfg", OLD_LIST);
    Login().ShowStartBackScence();
    EXPECT_EQ(Events(), "SvrListRefresh");
    EXPECT_EQ(m_services.Take(), "SceneShowStartMovie");
    EXPECT_EQ(Names(), "old");
}

// The whole way of a successful refresh: checksum, archive, check, replacement, clean-up and
// reload.
TEST_F(SClientLoginSvrListTest, AStaleListIsReplaced)
{
    WriteFile("serverlist.cfg", OLD_LIST);
    Launcher(LIST_URL, CRC_URL);
    // The line end after the number does not disturb the comparison.
    m_download.bodies[CRC_URL] = Crc(NEW_LIST) + "\r\n";
    m_download.bodies[LIST_URL] = TMake7z({{"serverlist.cfg", NEW_LIST}});
    TakeLog();
    Login().ReqDownloadSvrList();
    // Step 1 is the transfer of the checksum and step 2 that of the list. The request itself
    // starts the first transfer, before any routine pass.
    EXPECT_EQ(Login().GetDownloadStep(), 1);
    EXPECT_TRUE(std::filesystem::is_directory("update"));
    ASSERT_TRUE(Finish());
    EXPECT_EQ(TReadFileBytes("serverlist.cfg"), NEW_LIST);
    // The checksum file, the archive and the unpacked list are all gone from the update folder
    // once the refresh has ended.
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
    // The transfer is started with zeros here although the checksum is known by now: that one
    // belongs to the list inside and is compared after unpacking.
    EXPECT_EQ(m_download.started[1].crc, 0u);
    EXPECT_EQ(m_download.started[1].size, 0);
    EXPECT_EQ(m_download.flags[0], (std::vector<int32_t>{0, 1}));
    // One downloader carries both transfers and is released once, when the refresh ends.
    EXPECT_EQ(m_download.made, 1);
    EXPECT_EQ(m_download.released, 1);
}

// When the local list already has the announced checksum, the refresh stops after one transfer.
// The archive is not asked for, and no event is sent because nothing was reloaded.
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
    // 0 counts as no checksum, and 99999999999 does not fit into 32 bits. The single blank is a
    // file that can be read but holds no number, unlike the empty file further down, which gets a
    // different message.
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
    // Five rounds with one transfer each: the list was not requested in any of them.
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
    // With an empty checksum address the refresh starts at step 2.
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
    // One transfer from the first refresh and two from the second. The missing list does not skip
    // the checksum transfer, it only cannot match what that brings.
    EXPECT_EQ(m_download.started.size(), 3u);
}

// No checksum address is configured, so the archive's contents and the reader's own checks alone
// decide.
TEST_F(SClientLoginSvrListTest, ArchivesThatDoNotGiveAListKeepTheOldOne)
{
    WriteFile("serverlist.cfg", OLD_LIST);
    Launcher(LIST_URL, "");
    const std::string refused =
        "Downloading SvrList\nSvr list update refused: ./update/serverlist.cfg: ";
    const std::string cut = ListOf(Server("one", R"(A="10.0.0.1" P="7001")"));
    // The first three archives do not hold serverlist.cfg alone and are refused for that. The
    // other four do, and their list is refused by the reader. The order has to match the expected
    // logs below, which are compared by index.
    const std::vector<std::vector<T7zEntry>> archives = {
        {{"serverlist.cfg", NEW_LIST}, {"../x", "evil"}},
        {{"other.cfg", NEW_LIST}},
        {{"serverlist.cfg", "", 1}, {"serverlist.cfg/inner", "x"}},
        {{"serverlist.cfg", DeepList()}},
        {{"serverlist.cfg", "<!-- no list -->"}},
        {{"serverlist.cfg", cut.substr(0, cut.size() - 6)}},
        {{"serverlist.cfg", ListOf(Servers(SClientSvrListReader::MAX_SERVERS + 1))}},
    };
    const std::string notAlone = "Downloading SvrList\nSvr list update refused: "
                                 "./update/serverlist.tmp must hold serverlist.cfg alone\n";
    // Dropping 6 of the last 8 characters leaves 42, ending in "</". That broken end tag starts at
    // column 41, which the sixth log names.
    const std::vector<std::string> logs = {
        notAlone,
        notAlone,
        notAlone,
        refused + "it is cut short or damaged: Error parsing Element. (row 0, column 0)\n",
        refused + "it holds no XML element\n",
        refused + "it is cut short or damaged: Error reading end tag. (row 1, column 41)\n",
        refused + "it names more than the 8192 servers a server list may have\n"};
    for (size_t i = 0; i < archives.size(); ++i)
    {
        m_download.bodies[LIST_URL] = TMake7z(archives[i]);
        TakeLog();
        Login().ReqDownloadSvrList();
        ASSERT_TRUE(Finish()) << i;
        EXPECT_EQ(TakeLog(), logs[i]) << i;
        EXPECT_EQ(TReadFileBytes("serverlist.cfg"), OLD_LIST) << i;
        // Unpacked below the update folder, "../x" would land in the working folder as "x".
        EXPECT_FALSE(std::filesystem::exists("x")) << i;
        EXPECT_EQ(Events(), "") << i;
    }
    EXPECT_FALSE(std::filesystem::exists("update/serverlist.cfg"));
    EXPECT_EQ(m_download.released, int32_t(archives.size()));
}

// The update folder already holds another file, which has to survive archives that carry an entry
// of the same name.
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
    // No checksum here is that of the old list, or the refresh would end before the archive is
    // fetched. The second case announces a list one blank longer than the one packed. The third
    // announces the right checksum, so only its size can refuse it: 24 << 20 is 25165824 bytes,
    // above the bound of 16777216.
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
    // The step is back at 0 without a routine pass, because a transfer that does not start ends
    // the refresh within the request.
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
    // A held transfer does not finish, so the refresh stays at step 1 for the second request to
    // meet. It is still running when the test ends, and the module then goes away with its
    // downloader.
    m_download.held = {CRC_URL};
    Login().ReqDownloadSvrList();
    for (int i = 0; i < 5; ++i)
        Login().Routine();
    Login().ReqDownloadSvrList();
    EXPECT_EQ(m_download.started.size(), 1u);
    EXPECT_EQ(m_download.made, 1);
    EXPECT_EQ(Login().GetDownloadStep(), 1);
}

// The first request finds no launcher.cfg and the second one lacks the checksum key. The third has
// both keys but an empty list address: it logs its start and makes no downloader either.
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
    // The update folder is made only once there is a downloader, so none of the requests so far
    // has left one behind.
    EXPECT_FALSE(std::filesystem::exists("update"));
    SSetDownloadFactory(&TFakeDownload::Create);
    Login().ReqDownloadSvrList();
    EXPECT_EQ(Login().GetDownloadStep(), 1);
}
} // namespace
