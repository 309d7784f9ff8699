#include "client/gameios/host/SAppModule.h"

#include <sys/statvfs.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/gameios/host/SIOSApp.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/STime.h"
#include "tests/client/gameios/host/THostFixture.h"
#include "tests/client/gameios/host/TLuaRun.h"
#include "tests/client/gameios/transfer/THttpServer.h"
#include "tests/engine/base/support/TFileBytes.h"

// The module SApp as the host registers it into the Client state during its
// start, called from that state's Lua with a launched delegate and a host.
// One host per process.
namespace
{
// The UI manager notes whether the module SApp is in the state it starts on.
class TCheckingUi : public TFakeUiManager
{
public:
    int32_t Init(SOutput* log, IUiRenderer* renderer, lua_State* state, int32_t reserved0,
                 IGraphic* graphic, IAudioSystem* audio, int32_t width, int32_t height,
                 const char* text, IUIAppHelper* helper, SLogicMath* math, int32_t reserved1,
                 int32_t reserved2, int32_t reserved3) override
    {
        m_sawModule = state != nullptr && TLuaRun(state, "return type(SApp)") == "table" ? 1 : 0;
        return TFakeUiManager::Init(log, renderer, state, reserved0, graphic, audio, width, height,
                                    text, helper, math, reserved1, reserved2, reserved3);
    }

    uint32_t m_sawModule = 0;
};

class SAppModuleHostTest : public THostTest
{
protected:
    void SetUp() override
    {
        TClearProxies();
        THostTest::SetUp();
        // The client's state, where the host registers the module.
        m_state = m_client.m_state;
        ASSERT_NE(nullptr, m_state);
        TFakeUiManager::s_instance = &m_checkingUi;
        m_app = StartHost();
    }

    void TearDown() override
    {
        m_server.reset();
        THostTest::TearDown();
    }

    std::string Run(const std::string& chunk) { return TLuaRun(m_state, chunk); }

    void StartServer()
    {
        SDirCreate((m_dir / "srv").c_str(), 0);
        m_server = std::make_unique<THttpServer>(m_dir / "srv", m_dir.Path());
        ASSERT_GT(m_server->Port(), 0);
    }

    TCheckingUi m_checkingUi;
    lua_State* m_state = nullptr;
    SIOSApp* m_app = nullptr;
    std::unique_ptr<THttpServer> m_server;
};

// A Lua string literal of a plain text (paths and URLs of the tests).
std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}
} // namespace

TEST_F(SAppModuleHostTest, RegisteredBeforeTheUiStartsAndAnswersFromTheDelegate)
{
    EXPECT_EQ(1u, m_checkingUi.m_sawModule) << "the module is there when the UI starts";
    EXPECT_EQ("function", Run("return type(SApp.GetMac)"));
    EXPECT_EQ(m_data, Run("return SApp.GetDataPath()"));
    EXPECT_EQ("9.0", Run("return SApp.GetOSVersion()"));
    EXPECT_EQ(m_delegate->udid(), Run("return SApp.SGetUDID()"));
    // The system version is above 6: the advertising identifier, kept in the user root.
    const std::string adid = Run("return SApp.GetADID()");
    EXPECT_EQ(m_delegate->udid(), adid);
    EXPECT_EQ(36u, adid.size());
    EXPECT_EQ(std::string::npos, adid.find_first_of("abcdef"));
    EXPECT_EQ("1", Run("return SApp.GetNetState()"));
    EXPECT_EQ("0", Run("return SApp.FetchBatteryTemperature()"));
    EXPECT_EQ(std::to_string(m_delegate->batteryP()), Run("return SApp.FetchBatteryP()"));
    EXPECT_EQ(std::to_string(m_delegate->batteryStatus()), Run("return SApp.FetchBatteryStatus()"));
    const std::string mac = m_delegate->macaddress();
    EXPECT_EQ(mac.empty() ? "nil" : mac, Run("return SApp.GetMac()"));
    const std::string ip = Run("return SApp.GetLocalIP()");
    EXPECT_TRUE(ip == "error" || ip.find('.') != std::string::npos) << ip;

    // The whole size of the data folder's file system, never cut to 32 bits.
    struct statvfs info;
    ASSERT_EQ(0, statvfs(m_data.c_str(), &info));
    const uint64_t bytes = static_cast<uint64_t>(info.f_frsize) * info.f_blocks;
    EXPECT_EQ(std::to_string(bytes), Run("return string.format('%.0f', SApp.GetTotalMem())"));
}

// A script may ask for the end while the main loop runs on another thread, as the UI's start-up
// scripts do on the launcher's thread: the request reaches the loop, which ends the run.
TEST_F(SAppModuleHostTest, SEndRunFromAnotherThreadEndsTheRunOnTheMainLoop)
{
    // Nothing presents frames here: the end waits its longest for them, on the test clock.
    STimeSetTestMilliSecondes(1000);
    std::thread other;
    m_driver.Post([this, &other] { other = std::thread([this] { Run("SApp.SEndRun(7, 0)"); }); });
    EXPECT_EQ(0, m_driver.Run());
    other.join();
    STimeClearTestClock();
    EXPECT_EQ(7, m_delegate->endRunStatus());
}

TEST_F(SAppModuleHostTest, BundleValuesAreEmptyWithoutTheFileAndNilWithoutTheKey)
{
    EXPECT_EQ("com.example.tolvek", Run("return SApp.GetPackageName()"));
    EXPECT_EQ("1.0.7", Run("return SApp.GetVersionName()"));
    std::ofstream(m_options.Bundle + "/Info.json", std::ios::trunc)
        << R"({"CFBundleIdentifier": "com.example.other"})";
    EXPECT_EQ("com.example.other", Run("return SApp.GetPackageName()"));
    EXPECT_EQ("nil", Run("return SApp.GetVersionName()"));
    std::filesystem::remove(m_options.Bundle + "/Info.json");
    EXPECT_EQ(",", Run("return SApp.GetPackageName(), SApp.GetVersionName()"));
}

TEST_F(SAppModuleHostTest, StatisticsSwitchAndPeaksAreTheHosts)
{
    EXPECT_EQ("0,0,0", Run("return SApp.GetGraphicTime(), SApp.GetLogicTime(), SApp.GetUITime()"));
    EXPECT_EQ("", Run("SApp.SEnableEFStat(1)"));
    EXPECT_EQ(1u, m_app->m_bStatEnabled.load());
    m_app->m_UITime.Begin(0);
    m_app->m_UITime.Update(40);
    m_app->m_KeyTime.Begin(0);
    m_app->m_KeyTime.Update(70);
    m_app->m_LogicTime.Begin(0);
    m_app->m_LogicTime.Update(25);
    m_app->m_GraphicTime.Begin(0);
    m_app->m_GraphicTime.Update(9);
    EXPECT_EQ("9,25,70",
              Run("return SApp.GetGraphicTime(), SApp.GetLogicTime(), SApp.GetUITime()"));
    m_app->m_UITime.Begin(0);
    m_app->m_UITime.Update(200);
    EXPECT_EQ("200", Run("return SApp.GetUITime()")) << "the larger of the two peaks";
    EXPECT_EQ("", Run("SApp.SEnableEFStat(0)"));
    EXPECT_EQ(0u, m_app->m_bStatEnabled.load());
}

TEST_F(SAppModuleHostTest, DownloadMakesTheFoldersFirstEvenWhenTheFetchFails)
{
    StartServer();
    TWriteFileBytes(m_dir / "srv/file.txt", "payload");
    const size_t entriesBefore = LogEntries().size();

    const std::string missing = m_server->Url("/missing.txt");
    EXPECT_EQ("", Run("SApp.SDownloadPath(" + Quoted(missing) + ", 'a/b/c.txt')"));
    EXPECT_TRUE(std::filesystem::is_directory(m_data + "/a/b"));
    EXPECT_FALSE(std::filesystem::exists(m_data + "/a/b/c.txt"));
    std::vector<std::string> entries = LogEntries();
    ASSERT_GT(entries.size(), entriesBefore);
    // The downloader's own message comes first in the entry.
    const std::string line = missing + "download failed..";
    ASSERT_GE(entries.back().size(), line.size());
    EXPECT_EQ(line, entries.back().substr(entries.back().size() - line.size()));

    const std::string url = m_server->Url("/file.txt");
    EXPECT_EQ("", Run("SApp.SDownloadPath(" + Quoted(url) + ", 'c.txt')"));
    EXPECT_EQ("payload", TReadFileBytes(m_data + "/c.txt"));
    EXPECT_EQ("", Run("SApp.SDownloadPath(" + Quoted(url) + ", 'x/y/d.txt')"));
    EXPECT_EQ("payload", TReadFileBytes(m_data + "/x/y/d.txt"));

    // A path or URL longer than a task's field refuses the whole call.
    const std::string longPath = "long/" + std::string(260, 'p');
    EXPECT_EQ("", Run("SApp.SDownloadPath(" + Quoted(url) + ", " + Quoted(longPath) + ")"));
    EXPECT_FALSE(std::filesystem::exists(m_data + "/long"));
    const std::string longUrl = url + "?" + std::string(260, 'q');
    EXPECT_EQ("", Run("SApp.SDownloadPath(" + Quoted(longUrl) + ", 'z/e.txt')"));
    EXPECT_FALSE(std::filesystem::exists(m_data + "/z"));
    EXPECT_EQ("", Run("SApp.SDownloadPath(nil, 'w/e.txt')"));
    EXPECT_FALSE(std::filesystem::exists(m_data + "/w"));
}

TEST_F(SAppModuleHostTest, UploadSendsAnExistingFileAndLogsAFailure)
{
    StartServer();
    TWriteFileBytes(m_data + "/up.txt", "sent");
    const size_t entriesBefore = LogEntries().size();
    EXPECT_EQ("", Run("SApp.SUploadPath('missing.txt', " + Quoted(m_server->Url("/m")) + ")"));
    EXPECT_EQ(entriesBefore, LogEntries().size()) << "a missing file: no request, no log line";
    // The arguments swapped: the URL names no local file.
    EXPECT_EQ("", Run("SApp.SUploadPath(" + Quoted(m_server->Url("/m")) + ", 'up.txt')"));
    EXPECT_TRUE(m_server->Puts().empty());

    EXPECT_EQ("", Run("SApp.SUploadPath('up.txt', " + Quoted(m_server->Url("/up")) + ")"));
    const std::vector<std::string> puts = m_server->Puts();
    ASSERT_EQ(1u, puts.size());
    EXPECT_EQ(0u, puts[0].find("/up 4 "));

    const std::string closed = m_server->Url("/up");
    m_server.reset();
    EXPECT_EQ("", Run("SApp.SUploadPath('up.txt', " + Quoted(closed) + ")"));
    const std::vector<std::string> entries = LogEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ("Upload failed path:up.txt URL:" + closed, entries.back());
}
