/*
 * Checks that a crash report goes from the dump folder to the configured address by HTTP PUT and
 * is deleted once the server accepts it. The fixture writes DumpURL into gamesettings.ini and puts
 * reports into the dmp folder, then a test calls SendOne, which takes one report per call and
 * returns 1 when it was accepted and 0 otherwise. The outcome is read from the server's log of
 * PUTs, from whether the report file is still there and from the console text. The settings are
 * read anew at each call, so a test can change the address between two sends.
 */
#include "client/gameios/launcher/SLauncherDumpUpload.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/client/gameios/launcher/TLauncherUpdateFixture.h"

// The crash-report upload against the loopback server, which logs each PUT's
// length and SHA-256.
namespace
{
using Lines = std::vector<std::string>;

// 200,000 bytes of a fixed pattern and their SHA-256.
std::string Pattern()
{
    std::string bytes(200000, '\0');
    // The i / 256 term shifts each block of 256 bytes by one: byte 0 is 0, byte 256 is (33536 + 1)
    // & 0xff = 1. Without it all blocks would be equal, and a swapped block would not change the
    // hash.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 256) & 0xff);
    return bytes;
}
// Tied to Pattern(): a change of its size or formula needs a new length or digest here.
constexpr const char* PATTERN_PUT =
    "200000 d1c71896dc379a7f1037e8a3a194eeb147a8e0e789ed6f2708e0983f1226bb66";
constexpr const char* X_PUT = "1 2d711642b726b04401627ca9fbac32f5c8530fb1903cc4db02258717921a4881";

class SLauncherDumpUploadTest : public TLauncherUpdateFixture
{
protected:
    void SetUp() override
    {
        TLauncherUpdateFixture::SetUp();
        std::filesystem::create_directories(Data("dmp"));
    }

    // Tests that never call this run without a settings file, which is a case of its own below.
    void SetDumpUrl(const std::string& url) const
    {
        TWriteFileBytes(Data("gamesettings.ini"), "[Game]\r\nDumpURL=" + url + "\r\n");
    }
    void AddReport(const std::string& name, const std::string& bytes) const
    {
        TWriteFileBytes(Data("dmp/" + name), bytes);
    }
    bool HasReport(const std::string& name) const { return TPathExists(Data("dmp/" + name)); }
};

TEST(SLauncherDumpUploadUrlTest, OneTrailingSeparatorGoesAndTheNameIsEncoded)
{
    struct Case
    {
        const char* dumpUrl;
        const char* name;
        const char* url;
    };
    // One trailing slash or backslash is dropped and one slash put in, so "dump//" still ends up
    // with two. The name is encoded as a single path segment: its own slashes become %2F and
    // cannot lead to another folder.
    const Case cases[] = {
        {"http://h/dump/", "r.zip", "http://h/dump/r.zip"},
        {"http://h/dump", "r.zip", "http://h/dump/r.zip"},
        {"http://h/dump//", "r.zip", "http://h/dump//r.zip"},
        {"http://h/dump\\", "r.zip", "http://h/dump/r.zip"},
        {"http://h/dump/", "a b.zip", "http://h/dump/a%20b.zip"},
        {"http://h/dump/", "p/../q?x#y.zip", "http://h/dump/p%2F..%2Fq%3Fx%23y.zip"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(SLauncherDumpUpload::MakeUrl(test.dumpUrl, test.name), test.url) << test.name;
}

TEST_F(SLauncherDumpUploadTest, TheFirstReportIsSentWholeAndDeletedOnceAccepted)
{
    SetDumpUrl(Url("dump/"));
    // b.zip is written first but a.zip is expected first, so the order follows the names and not
    // the writing.
    AddReport("b.zip", "x");
    AddReport("a.zip", Pattern());
    EXPECT_EQ(SLauncherDumpUpload::SendOne(DataDir(), DataDir() + "/dmp"), 1);
    EXPECT_EQ(m_server->Puts(), (Lines{std::string("/dump/a.zip ") + PATTERN_PUT}));
    EXPECT_FALSE(HasReport("a.zip"));
    EXPECT_TRUE(HasReport("b.zip"));
    EXPECT_TRUE(
        m_console.Contains("Sending:" + Data("dmp/a.zip") + " To:" + Url("dump/a.zip") + "\n"));
    // The next start sends the other one.
    EXPECT_EQ(SLauncherDumpUpload::SendOne(DataDir(), DataDir() + "/dmp"), 1);
    EXPECT_EQ(m_server->Puts().back(), std::string("/dump/b.zip ") + X_PUT);
    EXPECT_FALSE(HasReport("b.zip"));
    EXPECT_EQ(SLauncherDumpUpload::SendOne(DataDir(), DataDir() + "/dmp"), 0);
    EXPECT_EQ(m_server->Puts().size(), 2u);
}

TEST_F(SLauncherDumpUploadTest, OnlyStatusesFrom200To204AcceptAReport)
{
    // No trailing slash here; the request path is still /dump/r.zip, which the switch below must
    // match.
    SetDumpUrl(Url("dump"));
    struct Case
    {
        int status;
        int32_t sent;
    };
    // 199 and 205 lie just outside the accepted range on either side.
    const Case cases[] = {{200, 1}, {204, 1}, {199, 0}, {205, 0}, {503, 0}, {404, 0}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.status);
        m_server->SetSwitches("{\"/dump/r.zip\": {\"status\": [" + std::to_string(test.status) +
                              "]}}");
        // Written again for each case, because an accepted report was deleted in the round before.
        AddReport("r.zip", "report");
        EXPECT_EQ(SLauncherDumpUpload::SendOne(DataDir(), DataDir() + "/dmp"), test.sent);
        EXPECT_EQ(HasReport("r.zip"), test.sent == 0);
    }
    EXPECT_TRUE(m_console.Contains("Sending Error:" + Data("dmp/r.zip") + " RetCode:205\n"));
    EXPECT_TRUE(m_console.Contains("Sending Error:" + Data("dmp/r.zip") + " RetCode:503\n"));
    // Each report was tried once: no retries within a start.
    EXPECT_EQ(m_server->Puts().size(), std::size(cases));
}

TEST_F(SLauncherDumpUploadTest, ATransportErrorKeepsTheReportAndIsPrinted)
{
    // A port nobody listens on any more.
    const std::string url = Url("dump/");
    // The address is formed before the server goes, so it names a port that was really in use.
    m_server.reset();
    SetDumpUrl(url);
    AddReport("r.zip", "report");
    EXPECT_EQ(SLauncherDumpUpload::SendOne(DataDir(), DataDir() + "/dmp"), 0);
    EXPECT_TRUE(HasReport("r.zip"));
    // Code 0 means that no HTTP answer came at all; the transport's own error follows on a
    // separate line.
    EXPECT_TRUE(m_console.Contains("Sending Error:" + Data("dmp/r.zip") + " RetCode:0\n"));
    EXPECT_TRUE(m_console.Contains("Sending LocalError:7 \n")); // could not connect
}

TEST_F(SLauncherDumpUploadTest, ADroppedConnectionKeepsTheReport)
{
    SetDumpUrl(Url("dump/"));
    m_server->SetSwitches("{\"/dump/r.zip\": {\"drop_after\": 0}}");
    AddReport("r.zip", "report");
    EXPECT_EQ(SLauncherDumpUpload::SendOne(DataDir(), DataDir() + "/dmp"), 0);
    EXPECT_TRUE(HasReport("r.zip"));
    // Just the start of the line is matched, which leaves the error number open.
    EXPECT_TRUE(m_console.Contains("Sending LocalError:"));
}

TEST_F(SLauncherDumpUploadTest, NoAddressOrNoReportSendsNothing)
{
    // The report stays in place through the address cases, so the address alone decides that
    // nothing is sent.
    AddReport("r.zip", "report");
    // No settings file, then an empty address, then an address of another protocol.
    EXPECT_EQ(SLauncherDumpUpload::SendOne(DataDir(), DataDir() + "/dmp"), 0);
    SetDumpUrl("");
    EXPECT_EQ(SLauncherDumpUpload::SendOne(DataDir(), DataDir() + "/dmp"), 0);
    EXPECT_TRUE(m_server->Requests().empty());
    EXPECT_TRUE(HasReport("r.zip"));
    // Must come before the file: address below, whose attempt does print a "Sending" line.
    EXPECT_FALSE(m_console.Contains("Sending"));

    // An address too long to be taken whole.
    SetDumpUrl(Url("dump/") + std::string(256, 'd'));
    // The overlong address is refused, not cut short and used: no request reaches the server.
    EXPECT_EQ(SLauncherDumpUpload::SendOne(DataDir(), DataDir() + "/dmp"), 0);
    EXPECT_TRUE(m_server->Requests().empty());

    SetDumpUrl("file:///tmp/dump/");
    EXPECT_EQ(SLauncherDumpUpload::SendOne(DataDir(), DataDir() + "/dmp"), 0);
    EXPECT_TRUE(HasReport("r.zip"));
    EXPECT_TRUE(m_console.Contains("Sending LocalError:1 \n")); // unsupported protocol

    // No dump folder at all.
    std::filesystem::remove_all(Data("dmp"));
    // A usable address again, so the missing folder is the one reason left for the 0.
    SetDumpUrl(Url("dump/"));
    EXPECT_EQ(SLauncherDumpUpload::SendOne(DataDir(), DataDir() + "/dmp"), 0);
    EXPECT_TRUE(m_server->Requests().empty());
}
} // namespace
