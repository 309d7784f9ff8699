#include "client/gameios/launcher/SIOSLauncher.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/gameios/launcher/SLauncherMsg.h"
#include "engine/base/system/SSleep.h"
#include "tests/client/gameios/launcher/TLauncherFakeHost.h"
#include "tests/client/gameios/launcher/TLauncherRecord.h"
#include "tests/client/gameios/launcher/TLauncherUpdateFixture.h"
#include "tools/T7zMaker.h"
#include "tools/TUpdateServerBuilder.h"

// The update check on the launcher thread against the loopback update server:
// the records it posts, the decision, the refreshed files and the real
// updater's whole runs. The test thread stands in for the screen: it drains
// the ring and answers the records that wait for an answer.
namespace
{
const char* const STRINGS = "CurVersion=Version\n"
                            "Updateprocessing=Fetching\n"
                            "Updating=Installing\n"
                            "DownloadNotice=Fetch %d KB?\n"
                            "DownloadNoticeMB=Fetch %.1f MB?\n";
const char* const FOLDER = "1_0_3_0/armv7/main";
const char* const PAKLIST = "[PakDir]\r\nres\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                            "[AutoDownload]\r\nautodownload\r\n[AutoDownloadDir]\r\ndownload\r\n"
                            "[Paks]\r\nbase.spk\r\n\r\n[Local]\r\n0\r\n[OnlyInPak]\r\n";

class SIOSLauncherUpdateThreadsTest : public TLauncherUpdateFixture
{
protected:
    void SetUp() override
    {
        TLauncherUpdateFixture::SetUp();
        m_host.AppDataPath = DataDir();
        m_host.BundleVersion = "1.0.0";
        m_host.Strings.Parse(STRINGS);
        std::filesystem::create_directories(Data("res"));
        TWriteFileBytes(Data("paklist.txt"), PAKLIST);
        WriteCfg("");
        // launcher.cfg is current on the server.
        Serve("cfg/launcher.cfg.crc", CrcText(TReadFileBytes(Data("launcher.cfg"))));
        Serve("cfg/serverlist.7z", TMake7z({{"serverlist.cfg", "servers v2"}}));
        Serve("cfg/serverlist.crc", CrcText("servers v2"));
        Serve("cfg/version.cfg", "[Version]\r\nLatest=1.0.3.0\r\nPkg=1.0.0.0\r\n");
        // Resources 1.0.2.7 with the packages at the target, application 1.0.0.0.
        WriteLocalVersion("1.0.2.7", "1.0.0.0");
    }

    // launcher.cfg naming the server's files, with `extra` lines appended.
    void WriteCfg(const std::string& extra) const
    {
        TWriteFileBytes(Data("launcher.cfg"),
                        "[Cfg]\r\nBaseUrl=" + Url("") + "\r\nSelfUrl=" + Url("cfg/launcher.cfg") +
                            "\r\nSelfCRCUrl=" + Url("cfg/launcher.cfg.crc") +
                            "\r\nSvrLsUrl=" + Url("cfg/serverlist.7z") +
                            "\r\nSvrLsCRCUrl=" + Url("cfg/serverlist.crc") +
                            "\r\nOpName=main\r\nUpdateTips=" + Url("cfg/updatetips.ini") +
                            "\r\nVerUrl=" + Url("cfg/version.cfg") +
                            "\r\nAppURL=https://apps.example/tolvek\r\n" + extra);
    }

    void WriteLocalVersion(const std::string& resources, const std::string& application) const
    {
        TWriteFileBytes(Data("version.ini"),
                        TUpdateServerBuilder::VersionFileText(resources, "1.0.3.0", application));
    }

    // A release of 1.0.3.0 with plain files of the given sizes, served below FOLDER while the
    // launcher's base URL is the server's root.
    int32_t Publish(const std::vector<size_t>& sizes)
    {
        TUpdateServerRelease release;
        release.Folder = FOLDER;
        release.Version = "1.0.3.0";
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            TUpdateServerFile file{"f" + std::to_string(i) + ".bin", std::string(sizes[i], 'a'),
                                   "./f" + std::to_string(i) + ".bin"};
            file.Keys["PathURL"] = std::string(FOLDER) + "/files/" + file.Name;
            release.Outer.push_back(file);
        }
        m_release = release;
        TUpdateServerBuilder builder(m_dir / "srv");
        return builder.Build(release);
    }

    // Runs PrepareUpdate on the launcher thread, taking and answering its records.
    bool Run()
    {
        std::atomic<int32_t> done{0};
        bool result = false;
        {
            SIOSLauncher launcher;
            launcher.SetBody(
                [&](SIOSLauncher& self)
                {
                    result = self.PrepareUpdate();
                    done.store(1);
                    return 1;
                });
            EXPECT_EQ(launcher.Init(&m_host), 1);
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            for (;;)
            {
                const bool ended = done.load() != 0;
                uint32_t length = 0;
                const uint8_t* payload = launcher.GetFifo().GetPacket(&length);
                if (payload != nullptr && length == sizeof(SLauncherMsg))
                {
                    SLauncherMsg msg;
                    std::memcpy(&msg, payload, sizeof(msg));
                    m_records.push_back({msg.type, msg.param1, msg.param2, msg.text});
                    if (msg.reply != nullptr)
                        msg.reply->store(1);
                    continue;
                }
                if (ended || std::chrono::steady_clock::now() > limit)
                    break;
                SSleepOneMs();
            }
            EXPECT_NE(done.load(), 0) << "PrepareUpdate did not end";
        } // the launcher joins its thread here
        return result;
    }

    // The records from the first of `record` on (empty when it never came).
    Records From(const TRecord& record) const
    {
        for (size_t i = 0; i < m_records.size(); ++i)
            if (m_records[i] == record)
                return Records(m_records.begin() + static_cast<std::ptrdiff_t>(i), m_records.end());
        return {};
    }

    // The records of one type, in order.
    Records OfType(int32_t type) const
    {
        Records found;
        for (const TRecord& record : m_records)
            if (record.Type == type)
                found.push_back(record);
        return found;
    }

    TLauncherFakeHost m_host;
    Records m_records;
    TUpdateServerRelease m_release;
};

// The records of the preparation and the version check, up to the decision.
Records Opening()
{
    return {Detail("PrepareUpdate"),
            Progress(0, 0),
            Progress(5, 100),
            {LMSG_VERSION_TEXT, 0, 0, "Version:1.0.0"}};
}

TEST_F(SIOSLauncherUpdateThreadsTest, AWholeResourceUpdate)
{
    ASSERT_EQ(Publish({3000, 4000}), 1);
    EXPECT_TRUE(Run());

    // The list of the latest version, of this device's ABI and operator.
    EXPECT_TRUE(WasRequested(std::string("/") + FOLDER + "/updatelist.spk"));
    EXPECT_TRUE(HasLogLine("ListURL:" + Url(std::string(FOLDER) + "/updatelist.spk")));
    EXPECT_TRUE(HasLogLine("VerURL:" + Url("1_0_3_0/")));
    EXPECT_TRUE(HasLogLine("OuterURL:" + Url("1_0_3_0/armv7/")));
    EXPECT_TRUE(HasLogLine("PkgName:main"));

    Records expected = Opening();
    for (const TRecord& record :
         {Tips(1), Tips(0), Detail("PrepareUpdate"), Progress(20, 100), Detail("Fetching")})
        expected.push_back(record);
    ASSERT_GE(m_records.size(), expected.size());
    EXPECT_EQ(Records(m_records.begin(), m_records.begin() + expected.size()), expected);
    // 7,000 bytes in all: no notice.
    EXPECT_TRUE(OfType(LMSG_DOWNLOAD_NOTICE).empty());
    const Records end = {Small(""), Detail("Installing"), Progress(60, 1000), Tips(0),
                         Progress(90, 300)};
    ASSERT_GE(m_records.size(), end.size());
    EXPECT_EQ(Records(m_records.end() - static_cast<std::ptrdiff_t>(end.size()), m_records.end()),
              end);
    // Two files: one stage each, the counter and the bar at each file's end.
    EXPECT_EQ(OfType(LMSG_SMALL_TEXT), (Records{Small("1/2"), Small("2/2"), Small("")}));

    EXPECT_EQ(TReadFileBytes(Data("f0.bin")), std::string(3000, 'a'));
    EXPECT_EQ(TReadFileBytes(Data("version.ini")),
              TUpdateServerBuilder::VersionFileText("1.0.3.0", "1.0.3.0", "1.0.0.0"));
    EXPECT_FALSE(TPathExists(Data("update/Tmp")));
    EXPECT_FALSE(TPathExists(Data("update/version.cfg")));
    // The server list is refreshed after the update succeeded.
    EXPECT_EQ(TReadFileBytes(Data("serverlist.cfg")), "servers v2");
    const std::vector<std::string> paths = Requested();
    EXPECT_EQ(paths.back(), "/cfg/serverlist.7z");
    EXPECT_EQ(SIOSLauncher::ShowHiddenServer(), 0);
    // The working directory stays the data folder.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(DataDir()));
}

TEST_F(SIOSLauncherUpdateThreadsTest, CurrentResourcesNeedNoUpdate)
{
    WriteLocalVersion("1.0.3.0", "1.0.0.0");
    EXPECT_TRUE(Run());
    EXPECT_EQ(m_records, Opening());
    EXPECT_TRUE(HasLogLine("Version OK no need update..."));
    EXPECT_TRUE(HasLogLine("Local Env check sucess..."));
    EXPECT_TRUE(HasLogLine("Base Cfg no need upate.."));
    EXPECT_FALSE(WasRequested(std::string("/") + FOLDER + "/updatelist.spk"));
    EXPECT_EQ(TReadFileBytes(Data("serverlist.cfg")), "servers v2");
    EXPECT_EQ(SIOSLauncher::ShowHiddenServer(), 0);
    EXPECT_TRUE(m_console.Contains("Closure inti\n"));
    EXPECT_TRUE(m_console.Contains("Closure Done\n"));
}

TEST_F(SIOSLauncherUpdateThreadsTest, AnOlderServerShowsTheHiddenServers)
{
    Serve("cfg/version.cfg", "[Version]\r\nLatest=1.0.1.0\r\nPkg=1.0.0.0\r\n");
    WriteLocalVersion("1.0.2.0", "1.0.0.0");
    EXPECT_TRUE(Run());
    EXPECT_EQ(m_records, Opening());
    EXPECT_EQ(SIOSLauncher::ShowHiddenServer(), 1);

    // Any later check sets the flag again.
    Serve("cfg/version.cfg", "[Version]\r\nLatest=1.0.2.0\r\nPkg=1.0.0.0\r\n");
    EXPECT_TRUE(Run());
    EXPECT_EQ(SIOSLauncher::ShowHiddenServer(), 0);
}

TEST_F(SIOSLauncherUpdateThreadsTest, AnUnusableVersionFileMeansNothingToUpdate)
{
    struct Case
    {
        const char* versionCfg; // null: not on the server
        const char* line;
    };
    const Case cases[] = {
        {nullptr, "Version Load Download failed"},
        {"[Version]\r\nPkg=1.0.0.0\r\n", "Version Load Download Val failed!"},
        {"[Version]\r\nLatest=1.0.3.0\r\n", "Pkg Load Download Val failed!"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.line);
        std::filesystem::remove(m_dir / "srv/cfg/version.cfg");
        if (test.versionCfg != nullptr)
            Serve("cfg/version.cfg", test.versionCfg);
        std::filesystem::remove(Data("serverlist.cfg"));
        m_records.clear();
        EXPECT_TRUE(Run());
        EXPECT_EQ(m_records, Opening());
        EXPECT_TRUE(HasLogLine(test.line));
        EXPECT_EQ(TReadFileBytes(Data("serverlist.cfg")), "servers v2");
    }
}

TEST_F(SIOSLauncherUpdateThreadsTest, AnOldApplicationIsSentToTheNewOne)
{
    WriteLocalVersion("1.0.2.7", "0.9.9.9");
    EXPECT_FALSE(Run());
    Records expected = Opening();
    // The game does not start on it: the run ends, saying why and where the new one is.
    const std::string cause = "Game start failed: the application 0.9.9.9 is older than the "
                              "1.0.0.0 the update server asks for; the new one is at "
                              "https://apps.example/tolvek";
    for (const TRecord& record : {Tips(1), Detail("SelfUpdate"),
                                  TRecord{LMSG_APP_UPDATE, 0, 0, "https://apps.example/tolvek"},
                                  TRecord{LMSG_FAILED, LMSG_FAILED_UPDATE, 0, cause}})
        expected.push_back(record);
    EXPECT_EQ(m_records, expected);
    EXPECT_TRUE(HasLogLine(cause));
    EXPECT_FALSE(WasRequested(std::string("/") + FOLDER + "/updatelist.spk"));
    EXPECT_FALSE(TPathExists(Data("serverlist.cfg")));
    EXPECT_TRUE(HasLogLine("updatetips.ini Cfg update download cfg failed"));

    // With a tip from the server the tip shows in place of "SelfUpdate".
    Serve("cfg/updatetips.ini", "[tips]\r\nt0=Please update\r\n");
    m_records.clear();
    EXPECT_FALSE(Run());
    expected = Opening();
    for (const TRecord& record : {Tips(1), TRecord{LMSG_TIP_TEXT, 0, 0, "Please update"},
                                  TRecord{LMSG_APP_UPDATE, 0, 0, "https://apps.example/tolvek"},
                                  TRecord{LMSG_FAILED, LMSG_FAILED_UPDATE, 0, cause}})
        expected.push_back(record);
    EXPECT_EQ(m_records, expected);
}

// A release that replaces the application itself: the updater installs it and the game does
// not start on the old one; the run ends, saying so.
TEST_F(SIOSLauncherUpdateThreadsTest, AnInstalledApplicationEndsTheRunToBeStartedAgain)
{
    TUpdateServerRelease release;
    release.Folder = FOLDER;
    release.Version = "1.0.3.0";
    TUpdateServerFile self{"tolvek.bin", "new program", "./app/tolvek.bin"};
    self.Keys["PathURL"] = std::string(FOLDER) + "/files/tolvek.bin";
    self.IsUpdateSelf = 1;
    self.CompareType = 4;
    self.FileVersion = "1.0.3.0";
    release.Outer.push_back(self);
    ASSERT_EQ(TUpdateServerBuilder(m_dir / "srv").Build(release), 1);
    EXPECT_FALSE(Run());
    const std::string cause =
        "Game start failed: a new version of the application was installed: start it again";
    const Records end = {Small(""), Detail("SelfUpdate"), TRecord{LMSG_NEW_VERSION, 0, 0, ""},
                         TRecord{LMSG_FAILED, LMSG_FAILED_UPDATE, 0, cause}};
    ASSERT_GE(m_records.size(), end.size());
    EXPECT_EQ(Records(m_records.end() - static_cast<std::ptrdiff_t>(end.size()), m_records.end()),
              end);
    EXPECT_TRUE(HasLogLine(cause));
    EXPECT_FALSE(TPathExists(Data("serverlist.cfg")));
}

TEST_F(SIOSLauncherUpdateThreadsTest, APreparationFailureShowsUpdateFailedAndEndsTheRun)
{
    // launcher.cfg without the server list's address: nothing could be updated or started.
    TWriteFileBytes(Data("launcher.cfg"), "[Cfg]\r\nBaseUrl=b\r\nSelfUrl=s\r\nSelfCRCUrl=c\r\n");
    EXPECT_FALSE(Run());
    EXPECT_EQ(m_records, (Records{Detail("PrepareUpdate"), Progress(0, 0), Detail("UpdateFailed"),
                                  StartFailed(Data("launcher.cfg") +
                                              ": has no SvrLsUrl in its section [Cfg]")}));
    EXPECT_TRUE(HasLogLine("Game start failed: " + Data("launcher.cfg") +
                           ": has no SvrLsUrl in its section [Cfg]"));
    EXPECT_TRUE(HasLogLine("Base Cfg:" + Data("launcher.cfg") + "SvrLsUrl Load failed!"));
    EXPECT_TRUE(m_server->Requests().empty());
}

TEST_F(SIOSLauncherUpdateThreadsTest, FilesDoneMoveTheCounterByStages)
{
    ASSERT_EQ(Publish({100, 100, 100, 100, 100}), 1);
    EXPECT_TRUE(Run());
    // N = 5: three stages of two files.
    EXPECT_EQ(OfType(LMSG_SMALL_TEXT), (Records{Small("0/3"), Small("1/3"), Small("1/3"),
                                                Small("2/3"), Small("3/3"), Small("")}));
    Records bar;
    for (const TRecord& record : From(Detail("Fetching")))
        if (record.Type == LMSG_PROGRESS && record.Param2 == 0)
            bar.push_back(record);
    EXPECT_EQ(bar, (Records{Progress(50, 0), Progress(0, 0), Progress(50, 0), Progress(0, 0),
                            Progress(50, 0)}));
}

TEST_F(SIOSLauncherUpdateThreadsTest, ALargeDownloadIsAnnouncedAndGoesOn)
{
    struct Case
    {
        size_t bytes;
        const char* strings; // laid over the usual ones
        const char* notice;  // null: none
    };
    const Case cases[] = {
        {10000, "", nullptr},
        {20480, "", "Fetch 20 KB?"},
        {3145728, "", "Fetch 3.0 MB?"},
        // A text whose conversion does not take the number is shown as it stands.
        {20480, "DownloadNotice=Fetch %s now\n", "Fetch %s now"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.bytes);
        m_host.Strings.Parse(std::string(STRINGS) + test.strings);
        WriteLocalVersion("1.0.2.7", "1.0.0.0");
        ASSERT_EQ(Publish({test.bytes}), 1);
        m_records.clear();
        EXPECT_TRUE(Run());
        const Records notices = OfType(LMSG_DOWNLOAD_NOTICE);
        if (test.notice == nullptr)
            EXPECT_TRUE(notices.empty());
        else
            EXPECT_EQ(notices, (Records{{LMSG_DOWNLOAD_NOTICE, 0, 0, test.notice}}));
        EXPECT_EQ(TReadFileBytes(Data("f0.bin")).size(), test.bytes);
    }
}

TEST_F(SIOSLauncherUpdateThreadsTest, TheDumpStepSendsFromTheApplicationDataFolder)
{
    SIOSLauncher launcher;
    // Without a host there is no folder to look in.
    EXPECT_EQ(launcher.UploadDump(), 0);
    std::filesystem::create_directories(Data("dmp"));
    TWriteFileBytes(Data("dmp/r.zip"), "x");
    TWriteFileBytes(Data("gamesettings.ini"), "[Game]\r\nDumpURL=" + Url("dump/") + "\r\n");
    // The thread's body is empty: Init only keeps the host here.
    ASSERT_EQ(launcher.Init(&m_host), 1);
    EXPECT_EQ(launcher.UploadDump(), 1);
    EXPECT_EQ(Requested(), (std::vector<std::string>{"/dump/r.zip"}));
    EXPECT_FALSE(TPathExists(Data("dmp/r.zip")));
}

// The resource update's files come through the updater's thread: each attempt that failed is
// shown on the launcher's screen and written in the log as the launcher's own are, and the
// check's allowance ends a stalled update and the run, naming the server.
TEST_F(SIOSLauncherUpdateThreadsTest, TheResourceUpdatesFailedAttemptsAreShownAndItsAllowanceEnds)
{
    ASSERT_EQ(Publish({3000}), 1);
    const std::string file = std::string(FOLDER) + "/files/f0.bin";
    // Two server errors, then the file.
    m_server->SetSwitches(R"({"/)" + file + R"(": {"status": [503, 503]}})");
    EXPECT_TRUE(Run());
    const std::string tried = "Update server " + Url("") + ": try ";
    const std::string said = " of 61 for " + file + " failed: HTTP response code said error";
    auto told = [this]
    {
        Records lines;
        for (const TRecord& record : m_records)
            if (record.Type == LMSG_DETAIL_TEXT && record.Text.rfind("Update server ", 0) == 0)
                lines.push_back(record);
        return lines;
    };
    EXPECT_EQ(told(), (Records{Detail(tried + "1" + said), Detail(tried + "2" + said)}));
    EXPECT_TRUE(HasLogLine(tried + "1" + said));
    EXPECT_TRUE(HasLogLine(tried + "2" + said));
    EXPECT_EQ(TReadFileBytes(Data("f0.bin")), std::string(3000, 'a'));

    // A file that stalls, with an allowance of the check in launcher.cfg (which the server has).
    WriteCfg("UpdateAllowance=5\r\n");
    Serve("cfg/launcher.cfg.crc", CrcText(TReadFileBytes(Data("launcher.cfg"))));
    WriteLocalVersion("1.0.2.7", "1.0.0.0");
    std::filesystem::remove(Data("f0.bin"));
    m_server->SetSwitches(R"({"/)" + file + R"(": {"stall": true}})");
    m_records.clear();
    EXPECT_FALSE(Run());
    const std::string cause =
        "the update server " + Url("") + " did not answer the update check in 5 s";
    const Records end = {Detail(tried + "1 of 61 for " + file +
                                " failed: the update check's allowance of 5 s ran out"),
                         Detail("UpdateFailed"), StartFailed(cause)};
    ASSERT_GE(m_records.size(), end.size());
    EXPECT_EQ(Records(m_records.end() - static_cast<std::ptrdiff_t>(end.size()), m_records.end()),
              end);
    EXPECT_EQ(told(), Records{end.front()});
    EXPECT_TRUE(HasLogLine("Game start failed: " + cause));
    EXPECT_FALSE(TPathExists(Data("f0.bin")));
    EXPECT_EQ(TReadFileBytes(Data("version.ini")),
              TUpdateServerBuilder::VersionFileText("1.0.2.7", "1.0.3.0", "1.0.0.0"));
}

// A resource update that fails, its update list or a listed file gone from the server: the
// screen shows "UpdateFailed", and the run ends naming the file by its address and the server's
// answer, in the client log too.
TEST_F(SIOSLauncherUpdateThreadsTest, AFailedUpdateShowsUpdateFailedAndEndsTheRunNamingTheFile)
{
    for (const std::string gone : {"files/f0.bin", "updatelist.spk"})
    {
        SCOPED_TRACE(gone);
        m_records.clear();
        ASSERT_EQ(Publish({3000}), 1);
        const std::string file = std::string(FOLDER) + "/" + gone;
        ASSERT_TRUE(std::filesystem::remove(m_dir / ("srv/" + file)));
        EXPECT_FALSE(Run());
        const std::string cause = Url(file) + ": the server answered HTTP 404";
        ASSERT_GE(m_records.size(), 2u);
        EXPECT_EQ(Records(m_records.end() - 2, m_records.end()),
                  (Records{Detail("UpdateFailed"), UpdateFailed(cause)}));
        EXPECT_NE(TReadFileBytes(Data("gameclient.log"))
                      .find("Game start failed: the resource update failed: " + cause + "\n"),
                  std::string::npos);
        EXPECT_FALSE(TPathExists(Data("f0.bin")));
        EXPECT_FALSE(TPathExists(Data("serverlist.cfg")));
    }
}
} // namespace
