/*
 * Runs SIOSApp::ReportLog with a real archive and a local HTTP server, and checks the request, the
 * console text and what stays in the dump folder. SetUp prepares the version file and the dump
 * folder; SetDumpUrl then names the target before the host starts. ReportLog returns when its work
 * is done, so the tests look at the results directly. The archive is deleted after an attempt to
 * send it, successful or not, and stays on disk if there was no address to send it to.
 */
#include "client/gameios/host/SIOSApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "client/gameios/transfer/SDownload.h"
#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/codec/SCrc32.h"
#include "tests/client/gameios/host/THostFixture.h"
#include "tests/client/gameios/host/TZipRead.h"
#include "tests/client/gameios/transfer/THttpServer.h"
#include "tests/engine/base/support/TFileBytes.h"

// The log report against the test HTTP server on 127.0.0.1: the archive of
// the client log and the dump folder goes out with one PUT and is deleted
// whatever the answer. One host per process.
namespace
{
class SIOSAppReportTest : public THostTest
{
protected:
    void SetUp() override
    {
        TClearProxies();
        THostTest::SetUp();
        ASSERT_EQ(1, SInitHttp());
        std::filesystem::create_directories(m_dir / "srv");
        m_server = std::make_unique<THttpServer>(m_dir / "srv", m_dir.Path());
        ASSERT_GT(m_server->Port(), 0);
        // These four numbers open the report's name as "1_2_3_4_", which Prefix expects.
        WriteFile("version.ini", "[Version]\r\nMajorVersion=1\r\nMinorVersion=2\r\n"
                                 "RevisionVersion=3\r\nBuildVersion=4\r\n");
        // The dump folder lies beside the data folder, out of a reinstall's way.
        m_dmp = m_delegate->dumpFolder();
        ASSERT_EQ(m_dir / "data-user/dmp", m_dmp);
        // The archive takes the files of the dump folder but not this subfolder; the exact name
        // list and the count of three entries below would show it.
        std::filesystem::create_directories(m_dmp + "/sub");
        TWriteFileBytes(m_dmp + "/old.dmpios.zip", "older crash");
        TWriteFileBytes(m_dmp + "/x.dmp", "dump");
    }

    void TearDown() override
    {
        m_server.reset();
        THostTest::TearDown();
    }

    // The tests call this before StartHost. A test that leaves it out runs without a DumpURL.
    void SetDumpUrl(const std::string& url)
    {
        WriteFile("gamesettings.ini", "[Game]\r\nResLang=en\r\nDumpURL=" + url + "\r\n");
    }

    // The report archives left in the dump folder.
    std::vector<std::string> Reports() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dmp))
        {
            const std::string name = entry.path().filename().string();
            // The older archive from SetUp ends differently and is not counted, so an empty result
            // means that no report is left.
            if (name.find("_report_ios.zip") != std::string::npos)
                names.push_back(name);
        }
        return names;
    }

    // "1_2_3_4_<checksum of the identifier>_" of this delegate.
    std::string Prefix() const
    {
        // The checksum is written as a decimal number, so the prefix has no characters that are
        // special in a regular expression and can be pasted into the patterns below.
        const std::string udid = m_delegate->udid();
        return "1_2_3_4_" +
               std::to_string(SToCrc32(udid.data(), static_cast<int32_t>(udid.size()))) + "_";
    }

    std::unique_ptr<THttpServer> m_server;
    std::string m_dmp;
};

using TCalls = std::vector<std::string>;
} // namespace

TEST_F(SIOSAppReportTest, AcceptedReportIsOnePutOfTheArchiveWhichIsThenDeleted)
{
    // The slash becomes an underscore, giving "a b_c" in the file name; the space is then sent as
    // %20, giving "a%20b_c" in the address.
    m_configs.m_texts["Account"] = "a b/c";
    SetDumpUrl(m_server->Url("/up/"));
    m_server->SetSwitches(R"({"*": {"status": [204], "keep": true}})");
    StartHost();
    ASSERT_EQ(&SIOSApp::ReportLog, SGetClientReportHook()) << "stored as the report hook";

    SIOSApp::ReportLog();

    const std::vector<std::string> puts = m_server->Puts();
    ASSERT_EQ(1u, puts.size());
    // The account is made safe for a file name, then percent-encoded as a path segment; the
    // address's own trailing slash is not doubled.
    const std::regex path("/up/" + Prefix() + "([0-9A-F]{32})_a%20b_c_report_ios\\.zip .*");
    std::smatch match;
    // The match refers to the text of puts[0] instead of copying it, so puts must stay alive while
    // match is used. The captured group is the part of the name that can't be known beforehand, 32
    // upper-case hex digits.
    ASSERT_TRUE(std::regex_match(puts[0], match, path)) << puts[0];
    // The log inside the archive bears the report's name with the plain space, not the encoded
    // one.
    const std::string name = Prefix() + match[1].str() + "_a b_c_report_ios";

    // Requests are counted from 1, so this is the first and only PUT.
    const std::string body = m_server->PutBody(1);
    const std::string headers = m_server->PutHeaders(1);
    EXPECT_NE(std::string::npos, headers.find("Content-Type: application/octet-stream\n"));
    EXPECT_NE(std::string::npos,
              headers.find("Content-Length: " + std::to_string(body.size()) + "\n"));
    // ReadZip wants a path, so the received bytes go to a file of their own, outside the dump
    // folder. This reads what was sent, as the archive on disk is already gone.
    const std::string copy = m_dir / "sent.zip";
    TWriteFileBytes(copy, body);
    std::vector<std::string> names;
    for (const auto& entry : ReadZip(copy))
    {
        names.push_back(entry.first);
        if (entry.first == "x.dmp")
        {
            EXPECT_EQ("dump", entry.second);
        }
        if (entry.first == name + ".log")
        {
            EXPECT_NE(std::string::npos, entry.second.find("App log ................"));
        }
    }
    // Sorting from begin() + 1 below needs at least one name.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(name + ".log", names[0]) << "the client log first";
    // The log's place at the front is fixed, but a folder lists its files in no set order, so the
    // rest is sorted before comparing.
    std::sort(names.begin() + 1, names.end());
    // Neither the archive itself nor the folder.
    const TCalls expected = {name + ".log", "old.dmpios.zip", "x.dmp"};
    EXPECT_EQ(expected, names);

    EXPECT_EQ(TCalls{}, Reports()) << "deleted once sent";
    EXPECT_TRUE(m_console.Contains("SReporting \n"));
    EXPECT_TRUE(m_console.Contains("Zip saved ... \n"));
    EXPECT_FALSE(m_console.Contains("Sending Error"));
}

TEST_F(SIOSAppReportTest, RefusedReportIsSaidAndTheArchiveDeletedAnyway)
{
    SetDumpUrl(m_server->Url("/up"));
    // 205 counts as a refusal although it is in the 2xx range; the test above has 204 accepted.
    m_server->SetSwitches(R"({"*": {"status": [205]}})");
    StartHost();
    SIOSApp::ReportLog();

    const std::vector<std::string> puts = m_server->Puts();
    ASSERT_EQ(1u, puts.size());
    // Cuts the name out of "/up/<name> ...": 4 is the length of "/up/", and the name ends at the
    // first space. The address had no trailing slash this time, so the slash was added.
    const std::string file = puts[0].substr(4, puts[0].find(' ') - 4);
    EXPECT_EQ(0u, file.find(Prefix())) << file;
    EXPECT_NE(std::string::npos, file.find("_Unkown_report_ios.zip")) << "no account stored";
    EXPECT_TRUE(m_console.Contains("Sending Error:" + m_dmp + "/" + file + " RetCode:205\n"));
    // The transfer itself worked, so there is a status to report but no local error.
    EXPECT_FALSE(m_console.Contains("Sending LocalError"));
    EXPECT_EQ(TCalls{}, Reports());
}

TEST_F(SIOSAppReportTest, WithoutAnAddressOrAStoreTheArchiveStaysAndNothingIsSent)
{
    StartHost(); // gamesettings.ini names no DumpURL
    // Taken away after the start, so that it is ReportLog that finds no store; the account in the
    // name then falls back to the fixed word matched below.
    SSetGameCommonConfigs(nullptr);
    SIOSApp::ReportLog();

    // Looks at requests of every kind, not just PUTs.
    EXPECT_EQ(TCalls{}, m_server->Requests());
    const std::vector<std::string> reports = Reports();
    ASSERT_EQ(1u, reports.size());
    EXPECT_TRUE(
        std::regex_match(reports[0], std::regex(Prefix() + "[0-9A-F]{32}_Unkown_report_ios\\.zip")))
        << reports[0];
    EXPECT_EQ(3u, ReadZip(m_dmp + "/" + reports[0]).size()) << "log, old archive and dump";
}

TEST_F(SIOSAppReportTest, AServerGoneIsALocalErrorAndTheArchiveIsDeletedAnyway)
{
    SetDumpUrl(m_server->Url("/up"));
    StartHost();
    // The address was written while the server still had its port, so the report now goes to a
    // port where the connection fails.
    m_server.reset(); // nothing listens there any more
    SIOSApp::ReportLog();

    // No answer came, so the status is 0, and the transfer's own error code follows on the next
    // check.
    EXPECT_TRUE(m_console.Contains(" RetCode:0\n"));
    EXPECT_TRUE(m_console.Contains("Sending LocalError:7 \n")) << "could not connect";
    // A failed connection counts as an attempt, so the archive goes, unlike in the test without an
    // address.
    EXPECT_EQ(TCalls{}, Reports());
}
