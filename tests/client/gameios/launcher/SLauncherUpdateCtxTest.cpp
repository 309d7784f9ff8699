/*
 * Drives the launcher's update context against a temporary data folder, a fake host and a local
 * HTTP server, checking return values, the files left on disk, the log lines and the paths the
 * server was asked for. The tests first load launcher.cfg from its text, then refresh single files
 * by comparing the local CRC with a served one, then do the same for a server list packed in a 7z
 * archive. The fixtures share one context per test, and anything a refresh should fetch has to be
 * served before it is called. A second fixture puts an old list and unrelated files in place, so
 * that a refused archive can be shown to change none of them.
 */
#include "client/gameios/launcher/SLauncherUpdateCtx.h"

#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/gameios/launcher/SLauncherUpdateWatch.h"
#include "tests/client/gameios/launcher/TLauncherFakeHost.h"
#include "tests/client/gameios/launcher/TLauncherUpdateFixture.h"
#include "tools/T7zMaker.h"

// The launcher configuration and the refresh of a file by its CRC file,
// against the loopback server.
namespace
{
// VerUrl, JBVerUrl and UpdateTips are not in this table; WriteCfg adds them itself after these
// keys.
const char* const CFG_KEYS[] = {"BaseUrl",  "SelfUrl",     "SelfCRCUrl",
                                "SvrLsUrl", "SvrLsCRCUrl", "OpName"};

class SLauncherUpdateCtxTest : public TLauncherUpdateFixture
{
protected:
    // The base SetUp runs first because the data folder it provides is needed for the context's
    // dataDir and log path.
    void SetUp() override
    {
        TLauncherUpdateFixture::SetUp();
        m_ctx = std::make_unique<SLauncherUpdateCtx>(&m_host);
        m_ctx->dataDir = DataDir();
        m_ctx->log.Reopen(Data("gameclient.log").c_str(), 0);
    }
    void TearDown() override
    {
        // The context goes before the base fixture is torn down, the reverse of SetUp, so its log
        // is not left in use on a folder the base class has finished with.
        m_ctx.reset();
        TLauncherUpdateFixture::TearDown();
    }

    // launcher.cfg with every key but `without`, values "<key>-value".
    void WriteCfg(const std::string& without) const
    {
        // An empty `without` equals no key, so WriteCfg("") writes the complete file. Leaving a
        // key out drops its whole line, which is different from a key with an empty value.
        std::string text = "[Cfg]\r\n";
        for (const char* key : CFG_KEYS)
            if (without != key)
                text += std::string(key) + "=" + key + "-value\r\n";
        for (const char* key : {"VerUrl", "JBVerUrl"})
            if (without != key)
                text += std::string(key) + "=" + key + "-value\r\n";
        if (without != "UpdateTips")
            text += "UpdateTips=UpdateTips-value\r\n";
        TWriteFileBytes(Data("launcher.cfg"), text);
    }

    int32_t Refresh(const std::string& fileUrl, const std::string& crcUrl, int32_t archive = 0)
    {
        // The local name and the CRC file name stay fixed, so a test varies only the two URLs.
        // Pass an empty crcUrl to refresh without a CRC check.
        return m_ctx->UpdateCfgByCrc("launcher.cfg", Data("launcher.cfg"), fileUrl, crcUrl,
                                     "launcher.cfg.crc", archive);
    }

    // Declared before m_ctx, which holds a pointer to it: members are destroyed in reverse order,
    // so the host outlives the context.
    TLauncherFakeHost m_host;
    std::unique_ptr<SLauncherUpdateCtx> m_ctx;
};

TEST_F(SLauncherUpdateCtxTest, LoadLauncherCfgReadsTheKeysOfTheDevicesChannel)
{
    // Both VerUrl and JBVerUrl are in the file on each pass, so only the host's IsJb flag can
    // decide which of them ends up in verUrl.
    for (uint32_t jailbroken : {0u, 1u})
    {
        m_host.IsJb = jailbroken;
        SLauncherUpdateCtx ctx(&m_host);
        ctx.dataDir = DataDir();
        // Seeded with text so that the empty tipText expected after the load proves the load
        // clears it, not that it was never set.
        ctx.tipText = "old tip";
        WriteCfg("");
        ASSERT_EQ(ctx.LoadLauncherCfg(), 1);
        EXPECT_EQ(ctx.baseUrl, "BaseUrl-value");
        EXPECT_EQ(ctx.selfUrl, "SelfUrl-value");
        EXPECT_EQ(ctx.selfCrcUrl, "SelfCRCUrl-value");
        EXPECT_EQ(ctx.svrLsUrl, "SvrLsUrl-value");
        EXPECT_EQ(ctx.svrLsCrcUrl, "SvrLsCRCUrl-value");
        EXPECT_EQ(ctx.opName, "OpName-value");
        EXPECT_EQ(ctx.updateTipsUrl, "UpdateTips-value");
        EXPECT_EQ(ctx.verUrl, jailbroken ? "JBVerUrl-value" : "VerUrl-value");
        EXPECT_EQ(ctx.tipText, "");
    }
}

TEST_F(SLauncherUpdateCtxTest, AMissingRequiredKeyFailsAndKeepsTheKeysBeforeIt)
{
    const std::string path = Data("launcher.cfg");
    // The order in which the load reads the required keys. The expectations below depend on it: a
    // key moved here without the same move in `fields` would compare the wrong members.
    const std::vector<std::string> order = {"BaseUrl",     "SelfUrl", "SelfCRCUrl", "SvrLsUrl",
                                            "SvrLsCRCUrl", "OpName",  "VerUrl"};
    for (size_t missing = 0; missing < order.size(); ++missing)
    {
        SCOPED_TRACE(order[missing]);
        SLauncherUpdateCtx ctx(&m_host);
        ctx.dataDir = DataDir();
        ctx.log.Reopen(Data("gameclient.log").c_str(), 1);
        WriteCfg(order[missing]);
        EXPECT_EQ(ctx.LoadLauncherCfg(), 0);
        // The path and the key stand next to each other in the log line without a separator.
        EXPECT_TRUE(HasLogLine("Base Cfg:" + path + order[missing] + " Load failed!"));
        // The cause the run ends with names the file and the key.
        EXPECT_EQ(path + ": has no " + order[missing] + " in its section [Cfg]", ctx.cause);
        const std::string* fields[] = {&ctx.baseUrl,  &ctx.selfUrl,     &ctx.selfCrcUrl,
                                       &ctx.svrLsUrl, &ctx.svrLsCrcUrl, &ctx.opName,
                                       &ctx.verUrl};
        // Keys read before the missing one keep their values and later ones stay empty. With
        // SelfCRCUrl missing (index 2), baseUrl and selfUrl are filled, while selfCrcUrl and
        // everything after it is "".
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(*fields[i], i < missing ? order[i] + "-value" : "") << order[i];
    }
    // With the whole file gone there is no key to blame, so the log line ends after the path and
    // the cause says the file is missing.
    std::filesystem::remove(path);
    SLauncherUpdateCtx ctx(&m_host);
    ctx.dataDir = DataDir();
    ctx.log.Reopen(Data("gameclient.log").c_str(), 1);
    EXPECT_EQ(ctx.LoadLauncherCfg(), 0);
    EXPECT_TRUE(HasLogLine("Base Cfg:" + path + " Load failed!"));
    EXPECT_EQ(path + ": is missing", ctx.cause);
}

TEST_F(SLauncherUpdateCtxTest, WithoutUpdateTipsTheCfgLoadsAndTheTipRefreshHasNoWay)
{
    WriteCfg("UpdateTips");
    m_ctx->updateTipsUrl = "";
    ASSERT_EQ(m_ctx->LoadLauncherCfg(), 1);
    EXPECT_EQ(m_ctx->updateTipsUrl, "");
    // With neither a file URL nor a CRC URL the refresh returns 0 and sends no request, which the
    // empty request list below confirms.
    EXPECT_EQ(m_ctx->UpdateCfgByCrc("updatetips.ini", Data("updatetips.ini"), m_ctx->updateTipsUrl,
                                    "", "", 0),
              0);
    EXPECT_TRUE(HasLogLine("Downloading:"));
    EXPECT_TRUE(HasLogLine("updatetips.ini no way to upate.."));
    EXPECT_TRUE(m_server->Requests().empty());
}

// The update check's allowance is the deployment's: a whole number of seconds from 1 to a day;
// anything else is said and gives none, as a missing key does.
TEST_F(SLauncherUpdateCtxTest, TheUpdateAllowanceIsReadWhenItIsANumberOfSeconds)
{
    const std::string path = Data("launcher.cfg");
    const std::string refused = "Base Cfg:" + path +
                                " UpdateAllowance is not a whole number of seconds from 1 to "
                                "86400: the update check has no allowance";
    // The edges are tested from both sides: 1 and 86400 are taken, 0 and 86401 refused. The last
    // value has twenty digits and exceeds 64 bits, so it must be refused and not wrap into the
    // range. An empty value is refused with a log line, whereas nullptr leaves the key out and
    // must log nothing.
    const struct
    {
        const char* value; // nullptr: no key
        uint32_t seconds;
        bool said;
    } cases[] = {{nullptr, 0, false}, {"30", 30, false},
                 {"1", 1, false},     {"86400", 86400, false},
                 {"0", 0, true},      {"86401", 0, true},
                 {"-5", 0, true},     {"3 s", 0, true},
                 {"", 0, true},       {"99999999999999999999", 0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(no key)");
        SLauncherUpdateCtx ctx(&m_host);
        ctx.dataDir = DataDir();
        ctx.log.Reopen(Data("gameclient.log").c_str(), 1);
        WriteCfg("");
        // Appending works because [Cfg] is the only section WriteCfg writes, so a line at the end
        // of the file still belongs to it.
        if (c.value != nullptr)
            TWriteFileBytes(path, TReadFileBytes(path) + "UpdateAllowance=" + c.value + "\r\n");
        // A refused allowance does not fail the load; it returns 1 for every case and only the
        // allowance stays 0.
        ASSERT_EQ(ctx.LoadLauncherCfg(), 1);
        EXPECT_EQ(ctx.watch.GetAllowance(), c.seconds);
        EXPECT_EQ(HasLogLine(refused), c.said);
    }
}

// The server of a URL as the watch names it in its lines.
TEST(SLauncherUpdateWatchTest, TheServerOfAUrlIsItsSchemeHostAndPort)
{
    EXPECT_EQ(SLauncherUpdateWatch::ServerOf("http://127.0.0.1:8080/cfg/a.crc"),
              "http://127.0.0.1:8080/");
    EXPECT_EQ(SLauncherUpdateWatch::ServerOf("https://update.example.com/a/b/"),
              "https://update.example.com/");
    // A URL without a path still gets the closing slash, so it names the same server as one with a
    // path. Text without a scheme comes back unchanged, as the next line shows.
    EXPECT_EQ(SLauncherUpdateWatch::ServerOf("http://127.0.0.1:8080"), "http://127.0.0.1:8080/");
    EXPECT_EQ(SLauncherUpdateWatch::ServerOf("no scheme/a"), "no scheme/a");
}

TEST_F(SLauncherUpdateCtxTest, PresentButEmptyValuesLoadAndLongValuesStayWhole)
{
    // 309 characters in all, long enough to show a value cut to a 256-byte buffer.
    const std::string longUrl = "http://h/" + std::string(300, 'u');
    TWriteFileBytes(Data("launcher.cfg"), "[Cfg]\r\nBaseUrl=" + longUrl +
                                              "\r\nSelfUrl=s\r\nSelfCRCUrl=\r\nSvrLsUrl=l\r\n"
                                              "SvrLsCRCUrl=c\r\nOpName=o\r\nVerUrl=v\r\n");
    // SelfCRCUrl is present with nothing after the equals sign. That counts as found, unlike a
    // missing key, which makes the load return 0.
    ASSERT_EQ(m_ctx->LoadLauncherCfg(), 1);
    EXPECT_EQ(m_ctx->selfCrcUrl, "");
    EXPECT_EQ(m_ctx->baseUrl, longUrl);
}

TEST_F(SLauncherUpdateCtxTest, TheLocalFilesCrcMeansNoDownload)
{
    TWriteFileBytes(Data("launcher.cfg"), "local");
    Serve("cfg.crc", CrcText("local"));
    // The served content differs from the local one, so a needless download would show in the file
    // as well as in the request list.
    Serve("cfg", "remote");
    EXPECT_EQ(Refresh(Url("cfg"), Url("cfg.crc")), 1);
    EXPECT_EQ(Requested(), (std::vector<std::string>{"/cfg.crc"}));
    EXPECT_TRUE(HasLogLine("Downloading:" + Url("cfg")));
    EXPECT_TRUE(HasLogLine("Base Cfg no need upate.."));
    EXPECT_EQ(TReadFileBytes(Data("launcher.cfg")), "local");
    // The fetched CRC file is removed once it has been used; it stays behind only when no number
    // could be read from it, as the next test shows.
    EXPECT_FALSE(TPathExists(Data("update/launcher.cfg.crc")));
}

TEST_F(SLauncherUpdateCtxTest, ACrcFileWithoutANumberDecidesNothing)
{
    for (const char* crc : {"0", "abc", ""})
    {
        SCOPED_TRACE(crc);
        TWriteFileBytes(Data("launcher.cfg"), "local");
        Serve("cfg.crc", crc);
        Serve("cfg", "remote");
        // "0" is treated like text that is no number: the refresh returns 0 before it asks for the
        // file itself.
        EXPECT_EQ(Refresh(Url("cfg"), Url("cfg.crc")), 0);
        EXPECT_FALSE(WasRequested("/cfg"));
        EXPECT_EQ(TReadFileBytes(Data("launcher.cfg")), "local");
        // The CRC file stays for a look at what the server sent.
        EXPECT_EQ(TReadFileBytes(Data("update/launcher.cfg.crc")), crc);
    }
    EXPECT_TRUE(HasLogLine("launcher.cfg update crc read file failed.."));
}

TEST_F(SLauncherUpdateCtxTest, ANewerFileIsCheckedAgainstItsCrcAndReplacesTheLocalOne)
{
    TWriteFileBytes(Data("launcher.cfg"), "local");
    Serve("cfg.crc", CrcText("remote"));
    Serve("cfg", "remote");
    // The CRC of "remote" differs from that of the local "local", so the file is downloaded into
    // the update folder, checked, and moved over the local one. Nothing may remain in the update
    // folder afterwards.
    EXPECT_EQ(Refresh(Url("cfg"), Url("cfg.crc")), 1);
    EXPECT_EQ(TReadFileBytes(Data("launcher.cfg")), "remote");
    EXPECT_FALSE(TPathExists(Data("update/launcher.cfg")));
    EXPECT_TRUE(HasLogLine("Done."));

    // A file that does not match its CRC is not taken; the old one goes on.
    Serve("cfg.crc", CrcText("newer"));
    // The served CRC belongs to "newer", so it matches neither the local "remote" nor the
    // downloaded "broken". The first mismatch starts the download, the second rejects it.
    Serve("cfg", "broken");
    // The result is 1 even though the download was refused: the caller may go on with the local
    // file. A test of the return value alone would miss the refusal, hence the log check.
    EXPECT_EQ(Refresh(Url("cfg"), Url("cfg.crc")), 1);
    EXPECT_EQ(TReadFileBytes(Data("launcher.cfg")), "remote");
    EXPECT_TRUE(HasLogLine("launcher.cfg Cfg update download cfg failed"));
}

TEST_F(SLauncherUpdateCtxTest, AnEmptyCrcUrlDownloadsUncheckedAndReplaces)
{
    TWriteFileBytes(Data("launcher.cfg"), "local");
    Serve("cfg", "remote");
    EXPECT_EQ(Refresh(Url("cfg"), ""), 1);
    // Without a CRC URL there is nothing to compare beforehand, so the file is fetched even if it
    // were the same.
    EXPECT_EQ(Requested(), (std::vector<std::string>{"/cfg"}));
    EXPECT_EQ(TReadFileBytes(Data("launcher.cfg")), "remote");
}

TEST_F(SLauncherUpdateCtxTest, AFailedReplacementLosesNothing)
{
    // The local path is a folder with a file in it: the download cannot take its place.
    std::filesystem::create_directories(Data("cfgdir"));
    TWriteFileBytes(Data("cfgdir/kept"), "kept");
    Serve("cfg", "remote");
    // A failed move is logged, but the refresh still ends with "Done." and returns 1.
    EXPECT_EQ(m_ctx->UpdateCfgByCrc("launcher.cfg", Data("cfgdir"), Url("cfg"), "", "", 0), 1);
    EXPECT_TRUE(HasLogLine("Base Cfg update move cfg failed"));
    EXPECT_TRUE(HasLogLine("Done."));
    EXPECT_EQ(TReadFileBytes(Data("cfgdir/kept")), "kept");
}

TEST_F(SLauncherUpdateCtxTest, FailedDownloadsKeepTheLocalFile)
{
    TWriteFileBytes(Data("launcher.cfg"), "local");
    // No CRC file on the server.
    EXPECT_EQ(Refresh(Url("cfg"), Url("cfg.crc")), 0);
    EXPECT_TRUE(HasLogLine("launcher.cfg update crc download failed.."));
    // No file on the server: the caller goes on with the local one.
    EXPECT_EQ(Refresh(Url("cfg"), ""), 1);
    EXPECT_TRUE(HasLogLine("launcher.cfg Cfg update download cfg failed"));
    EXPECT_EQ(TReadFileBytes(Data("launcher.cfg")), "local");
    // No name or no local path.
    EXPECT_EQ(m_ctx->UpdateCfgByCrc("", Data("x"), Url("cfg"), "", "", 0), 0);
    EXPECT_EQ(m_ctx->UpdateCfgByCrc("x", "", Url("cfg"), "", "", 0), 0);
}

TEST_F(SLauncherUpdateCtxTest, TheServerListArchiveIsUnpackedIntoTheDataFolder)
{
    m_ctx->svrLsUrl = Url("serverlist.7z");
    m_ctx->svrLsCrcUrl = Url("serverlist.crc");
    Serve("serverlist.7z", TMake7z({{"serverlist.cfg", "servers v2"}}));
    // The CRC is that of the unpacked list, not of the archive, because it is compared with
    // serverlist.cfg on disk.
    Serve("serverlist.crc", CrcText("servers v2"));
    // No local list: its CRC counts as 0, so the archive is fetched.
    EXPECT_EQ(m_ctx->UpdateServerList(), 1);
    EXPECT_EQ(TReadFileBytes(Data("serverlist.cfg")), "servers v2");
    EXPECT_FALSE(TPathExists(Data("update/serverlist.cfg")));
    EXPECT_TRUE(WasRequested("/serverlist.7z"));

    // Now current: only the CRC file is fetched.
    const size_t before = Requested().size();
    // The CRC of the list unpacked by the first call now equals the served one, so the second call
    // adds exactly one request.
    EXPECT_EQ(m_ctx->UpdateServerList(), 1);
    EXPECT_EQ(Requested().size(), before + 1);
    EXPECT_EQ(Requested().back(), "/serverlist.crc");
}

TEST_F(SLauncherUpdateCtxTest, ABrokenServerListArchiveIsReported)
{
    m_ctx->svrLsUrl = Url("serverlist.7z");
    m_ctx->svrLsCrcUrl = Url("serverlist.crc");
    Serve("serverlist.7z", "not an archive");
    // Any number other than 0 will do here: there is no local list to match it, so the refresh
    // goes on to fetch the archive and fails at unpacking it.
    Serve("serverlist.crc", "12345");
    EXPECT_EQ(m_ctx->UpdateServerList(), 0);
    bool logged = false;
    // Only the start of the line is compared, since the error text after "LastError : " is not
    // fixed by this test. rfind with position 0 matches at the beginning of the line only.
    const std::string start =
        "Failed decompress file. PathSave : " + Data("update/serverlist.cfg") +
        " Name : " + DataDir() + "/ LastError : ";
    for (const std::string& line : LogLines())
        logged = logged || line.rfind(start, 0) == 0;
    EXPECT_TRUE(logged);
}

// A refused server-list archive: the refresh fails, its caller logs it, the old list and every
// other file of the data folder stay byte for byte and nothing unpacked is left.
class SLauncherServerListTest : public SLauncherUpdateCtxTest
{
protected:
    // The old list, and two neighbours that a refresh of the list must never touch. The refused
    // archives below carry their own version.ini and launcher.cfg, so an overwrite would show.
    static constexpr const char* OLD_LIST = "<servers old=\"1\"/>\r\n";
    static constexpr const char* VERSION = "[Version]\r\nMajorVersion=1\r\n";
    static constexpr const char* LAUNCHER_CFG = "[Cfg]\r\nBaseUrl=http://127.0.0.1/good/\r\n";

    void SetUp() override
    {
        SLauncherUpdateCtxTest::SetUp();
        m_ctx->svrLsUrl = Url("serverlist.7z");
        m_ctx->svrLsCrcUrl = Url("serverlist.crc");
        TWriteFileBytes(Data("serverlist.cfg"), OLD_LIST);
        TWriteFileBytes(Data("version.ini"), VERSION);
        TWriteFileBytes(Data("launcher.cfg"), LAUNCHER_CFG);
    }

    int32_t RefreshList()
    {
        // Calls the refresh directly because UpdateServerList returns 1 as long as an old list is
        // present, which would hide the failure these tests look for.
        return m_ctx->UpdateCfgByCrc("serverlist.cfg", Data("serverlist.cfg"), m_ctx->svrLsUrl,
                                     m_ctx->svrLsCrcUrl, "serverlist.crc", 1);
    }

    void ExpectAllKept() const
    {
        EXPECT_EQ(TReadFileBytes(Data("serverlist.cfg")), OLD_LIST);
        EXPECT_EQ(TReadFileBytes(Data("version.ini")), VERSION);
        EXPECT_EQ(TReadFileBytes(Data("launcher.cfg")), LAUNCHER_CFG);
        // An entry named ../evil, written relative to the update folder, would land here in the
        // data folder.
        EXPECT_FALSE(TPathExists(Data("evil")));
        EXPECT_FALSE(TPathExists(Data("update/serverlist.cfg.unpacked")));
        EXPECT_FALSE(TPathExists(Data("update/version.ini")));
    }
};

TEST_F(SLauncherServerListTest, RefusedArchivesKeepTheOldList)
{
    const std::string list = "<servers new=\"1\"/>\r\n";
    std::string big(60000, '\0');
    // Varied letters keep the packed data from shrinking to almost nothing: i = 0 gives 'a', i = 1
    // gives 'h', i = 13 gives (91 + 1) % 26 = 14, which is 'o'.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char('a' + (i * 7 + i / 13) % 26);
    std::string damaged = TMake7z({{"serverlist.cfg", big}});
    // Makes sure byte 100 lies well inside the archive. It is past the 32-byte start header of the
    // 7z format, so the change hits what follows the header and not the signature.
    ASSERT_GT(damaged.size(), 200u);
    damaged[100] ^= 0x5A;
    // 24 MiB of blanks.
    const std::string huge(24u << 20, ' ');
    struct Case
    {
        const char* what;
        std::string archive;
        // The content whose CRC is served. It matches the packed list except in the checksum case,
        // where an added "x" makes it differ, so the other cases are refused for what is in the
        // archive and not for a wrong CRC.
        std::string crcOf;
        // Part of a log line that must appear, matched anywhere in the line.
        const char* logged;
    };
    const Case cases[] = {
        {"other files beside the list",
         TMake7z({{"serverlist.cfg", list},
                  {"version.ini", "[Version]\r\nMajorVersion=9\r\n"},
                  {"launcher.cfg", "[Cfg]\r\nBaseUrl=http://evil/\r\n"}}),
         list, "Error : The package must hold this file alone!"},
        {"other files before the list",
         TMake7z({{"launcher.cfg", "[Cfg]\r\nBaseUrl=http://evil/\r\n"}, {"serverlist.cfg", list}}),
         list, "Error : The package must hold this file alone!"},
        {"a list whose checksum differs", TMake7z({{"serverlist.cfg", list}}), list + "x",
         "serverlist.cfg Cfg update crc check failed"},
        {"a refused entry after the list", TMake7z({{"serverlist.cfg", list}, {"../evil", "evil"}}),
         list, "Error : The package must hold this file alone!"},
        {"damaged packed data", damaged, big, "LastError : "},
        // Blanks pack some thousand times: far past what a few kilobytes may unpack to.
        {"a list that unpacks past its bound", TMake7z({{"serverlist.cfg", huge}}), huge,
         "Error : The file would unpack past "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.archive.empty());
        Serve("serverlist.7z", c.archive);
        Serve("serverlist.crc", CrcText(c.crcOf));
        EXPECT_EQ(RefreshList(), 0);
        bool logged = false;
        for (const std::string& line : LogLines())
            logged = logged || line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(logged);
        ExpectAllKept();
    }
    // The caller of the refresh says so; the old list is still there to be read.
    EXPECT_EQ(m_ctx->UpdateServerList(), 1);
    EXPECT_TRUE(HasLogLine("serverlist.cfg update failed.."));
    ExpectAllKept();
}

TEST_F(SLauncherServerListTest, AFullDiskKeepsTheOldList)
{
    // Blanks pack small: the archive fits below the limit, the list does not.
    const std::string list(256 * 1024, ' ');
    const std::string archive = TMake7z({{"serverlist.cfg", list}});
    // Keeps the test meaningful: the download must fit well below the 64 KiB limit, so that the
    // write of the 256 KiB list is what fails.
    ASSERT_LT(archive.size(), 8u * 1024);
    Serve("serverlist.7z", archive);
    Serve("serverlist.crc", CrcText(list));
    // No file of this process may grow past 64 KiB while the refresh runs.
    rlimit saved = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, the write fails
    // with an error instead, as it would on a full disk.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered; a process may raise it again up to the unchanged hard limit
    // without special rights.
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const int32_t result = RefreshList();
    // The limit is lifted before the signal handler comes back, so no write can meet the limit
    // with the default action in force. Both are restored before the checks, so that these and
    // later tests run unrestricted.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, 0);
    ExpectAllKept();
}

TEST_F(SLauncherServerListTest, AGoodArchiveReplacesTheList)
{
    const std::string list = "<servers new=\"1\"/>\r\n";
    Serve("serverlist.7z", TMake7z({{"serverlist.cfg", list}}));
    Serve("serverlist.crc", CrcText(list));
    EXPECT_EQ(m_ctx->UpdateServerList(), 1);
    EXPECT_EQ(TReadFileBytes(Data("serverlist.cfg")), list);
    EXPECT_FALSE(HasLogLine("serverlist.cfg update failed.."));
    // Neither the downloaded archive nor the unpacked copy may remain in the update folder after
    // success.
    for (const char* left : {"update/serverlist.cfg", "update/serverlist.cfg.unpacked"})
        EXPECT_FALSE(TPathExists(Data(left))) << left;
}

TEST_F(SLauncherUpdateCtxTest, ResetForgetsTheRunsValues)
{
    WriteCfg("");
    ASSERT_EQ(m_ctx->LoadLauncherCfg(), 1);
    // The load leaves these at their defaults, so they are given other values by hand; otherwise
    // the checks after Reset would pass without it doing anything.
    m_ctx->libPath = "lib";
    m_ctx->tipText = "tip";
    m_ctx->localVersion = SVERSION{1, 2, 3, 4};
    m_ctx->latestVersion = SVERSION{1, 2, 3, 5};
    m_ctx->lastEvent.Code = 4;
    m_ctx->Reset();
    // dataDir is cleared too, so a context that is used again needs its data folder set before the
    // next load.
    for (const std::string* text :
         {&m_ctx->dataDir, &m_ctx->libPath, &m_ctx->baseUrl, &m_ctx->selfUrl, &m_ctx->selfCrcUrl,
          &m_ctx->verUrl, &m_ctx->svrLsUrl, &m_ctx->svrLsCrcUrl, &m_ctx->opName,
          &m_ctx->updateTipsUrl, &m_ctx->tipText})
        EXPECT_EQ(*text, "");
    EXPECT_EQ(m_ctx->localVersion, SVERSION{});
    EXPECT_EQ(m_ctx->latestVersion, SVERSION{});
    EXPECT_EQ(m_ctx->lastEvent.Code, 0);
    EXPECT_EQ(m_ctx->updater, nullptr);
}
} // namespace
