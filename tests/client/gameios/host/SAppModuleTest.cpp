/*
 * Checks the Lua table SApp in states that the tests open themselves, with no application behind
 * it. Most tests share a fixture that registers the module in a fresh plain Lua state; they run
 * one-line chunks there through TLuaRun and compare the text that comes back, where several
 * results are joined by commas and a raised error starts with "error: ". One test opens the module
 * in the Client script environment instead, to see file paths refused. The choice of the local
 * address is tested without Lua, on interface lists built by hand. Tests that name the
 * application's folders do so through a scope object that clears them again.
 */
#include "client/gameios/host/SAppModule.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptSandbox.h"
#include "tests/client/gameios/host/TLuaRun.h"
#include "tests/engine/base/support/TTempDir.h"

// The module SApp in a process without an application delegate and without
// a host: its fixed answers, its argument checks and the pieces that need
// neither.
namespace
{
class SAppModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test has its own state, so a global or an error left by one chunk cannot reach the
        // next test.
        m_state = luaL_newstate();
        ASSERT_NE(nullptr, m_state);
        luaL_openlibs(m_state);
        SAppModule::Open(m_state);
        ASSERT_EQ(0, lua_gettop(m_state)) << "the registration leaves the stack as found";
    }

    void TearDown() override { lua_close(m_state); }

    std::string Run(const std::string& chunk) { return TLuaRun(m_state, chunk); }

    lua_State* m_state = nullptr;
};

// The test below checks these names and, apart from that, the number of entries in the table. A
// function added to the module needs its name here and a higher count there.
const char* const FUNCTIONS[] = {
    "SGetHostIP", "SGetUDID", "SUploadPath", "SDownloadPath", "SEnableEFStat", "GetGraphicTime",
    "GetUITime", "GetLogicTime", "GetADID", "GetMac", "GetLocalIP", "GetPackageName",
    "GetVersionName", "GetOSVersion", "GetTotalMem", "GetDataPath", "GetNetState", "FetchBatteryP",
    "FetchBatteryStatus", "FetchBatteryTemperature",
    // The run's end, which the sample asks for once it has shown its map, and the core's waiting
    // exit, by which it knows that the server ended its game.
    "SEndRun", "SGetExitWaiting"};
} // namespace

TEST_F(SAppModuleTest, TheModuleTableHoldsItsFunctions)
{
    for (const char* name : FUNCTIONS)
        EXPECT_EQ("function", Run(std::string("return type(SApp.") + name + ")")) << name;
    // The loop above finds a missing name, this count finds an extra one.
    EXPECT_EQ("22", Run("local n = 0 for _ in pairs(SApp) do n = n + 1 end return n"));
    SAppModule::Open(nullptr); // a null state is ignored
}

TEST_F(SAppModuleTest, SEndRunChecksItsArgumentsAndWithoutADelegateEndsNothing)
{
    EXPECT_EQ("", Run("SApp.SEndRun(0, 10)"));
    // The refused calls are a text that is no number, a table as the cause and a fourth argument.
    // The two accepted ones show that the cause may be left out.
    EXPECT_NE(std::string::npos, Run("SApp.SEndRun('x')").find("SEndRun"));
    EXPECT_EQ("", Run("SApp.SEndRun(1, 10, 'Sample: the server list is empty')"));
    EXPECT_NE(std::string::npos, Run("SApp.SEndRun(0, 1, {})").find("SEndRun"));
    EXPECT_NE(std::string::npos, Run("SApp.SEndRun(0, 1, 'cause', 2)").find("SEndRun"));
}

TEST_F(SAppModuleTest, WithoutDelegateOrHostEachFunctionGivesItsFixedAnswer)
{
    struct SCase
    {
        const char* call;
        const char* result;
    };
    // The defaults are not all alike: GetDataPath gives nil where the other texts are empty, and
    // FetchBatteryP gives 100 where the other numbers are 0.
    const SCase cases[] = {
        {"SGetUDID()", ""},
        {"GetMac()", ""},
        {"GetOSVersion()", ""},
        {"GetDataPath()", "nil"},
        {"GetNetState()", "0"},
        {"GetGraphicTime()", "0"},
        {"GetUITime()", "0"},
        {"GetLogicTime()", "0"},
        {"FetchBatteryP()", "100"},
        {"FetchBatteryStatus()", "0"},
        {"FetchBatteryTemperature()", "0"},
        {"GetADID()", ""},
        {"GetPackageName()", ""},
        {"GetVersionName()", ""},
        {"GetTotalMem()", "0"},
        {"SGetExitWaiting()", "0"},
    };
    for (const SCase& each : cases)
        EXPECT_EQ(each.result, Run(std::string("return SApp.") + each.call)) << each.call;
    EXPECT_EQ("", Run("return SApp.SEnableEFStat(1)")) << "no host: no effect, no result";
}

namespace
{
// Makes `folder` the application's folder while it lives, as the host names its folders.
class TAppFolder
{
public:
    // The destructor sets an empty list, not the list that was there before, so two of these must
    // not be alive at the same time.
    explicit TAppFolder(const std::string& folder) { SScriptSandbox::SetFolders({folder}); }
    ~TAppFolder() { SScriptSandbox::SetFolders({}); }
};
} // namespace

TEST_F(SAppModuleTest, TransfersWithoutHostTouchNothing)
{
    TTempDir dir;
    // The target lies inside the application's folder, so its place gives no reason to refuse the
    // download. What is left to stop it is the missing host.
    TAppFolder app(dir.Path());
    const std::string target = dir / "a/b/c.txt";
    EXPECT_EQ("", Run("return SApp.SDownloadPath('http://127.0.0.1:9/x', '" + target + "')"));
    EXPECT_FALSE(std::filesystem::exists(dir / "a")) << "no folder without a host";
    std::ofstream(dir / "f.txt") << "x";
    EXPECT_EQ("", Run("return SApp.SUploadPath('" + (dir / "f.txt") + "', 'http://127.0.0.1:9/')"));
}

TEST(SAppModuleClientTest, TransfersOfFilesOutsideTheApplicationsFoldersAreRefused)
{
    // The module as the host opens it, in the Client environment.
    TTempDir app;
    TTempDir outside;
    // Declared after both temporary folders and so destroyed before them: the folder list is
    // cleared while the directories still exist.
    TAppFolder folder(app.Path());
    std::ofstream(outside / "secret.txt") << "secret";
    std::ofstream(app / "f.txt") << "x";
    IScriptEnv* env = SCreateScriptEnv("Client");
    ASSERT_NE(env, nullptr);
    lua_State* L = env->GetLuaState();
    SAppModule::Open(L);
    const std::string url = "'http://127.0.0.1:9/x'";
    // Each pair is a call and the beginning of the error it must raise. The third path starts with
    // the application's folder but leaves it through "..", so a plain comparison of prefixes would
    // let it pass.
    const std::pair<std::string, std::string> refused[] = {
        {"SApp.SUploadPath('" + (outside / "secret.txt") + "', " + url + ")",
         "SUploadPath: '" + (outside / "secret.txt") + "'"},
        {"SApp.SDownloadPath(" + url + ", '" + (outside / "got/x.txt") + "')",
         "SDownloadPath: '" + (outside / "got/x.txt") + "'"},
        {"SApp.SDownloadPath(" + url + ", '" + (app / "../x.txt") + "')",
         "SDownloadPath: '" + (app / "../x.txt") + "'"},
    };
    for (const auto& each : refused)
    {
        const std::string result = TLuaRun(L, "return " + each.first);
        EXPECT_NE(std::string::npos,
                  result.find(each.second + " is outside the application's folders"))
            << each.first << ": " << result;
    }
    // The refusal has to come before the download makes its folders, or "got" would be left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(outside / "got"));
    // Inside the folder both calls pass the check and return nothing, as there is no host to carry
    // out the transfer.
    EXPECT_EQ("", TLuaRun(L, "return SApp.SUploadPath('" + (app / "f.txt") + "', " + url + ")"));
    EXPECT_EQ("", TLuaRun(L, "return SApp.SDownloadPath(" + url + ", '" + (app / "d.txt") + "')"));
    env->Release();
}

TEST_F(SAppModuleTest, ArgumentChecksRaiseTheBindingErrorWithTheFunctionsName)
{
    struct SCase
    {
        const char* call;
        const char* message;
    };
    // SUploadPath gets one argument too many and SDownloadPath one too few. SGetHostIP(true) and
    // SEnableEFStat('on') have the right count but a value that does not convert.
    const SCase cases[] = {
        {"SApp.GetMac(1)", "error in function 'GetMac'."},
        {"SApp.GetTotalMem(nil, 2)", "error in function 'GetTotalMem'."},
        {"SApp.SDownloadPath('http://127.0.0.1:9/x')", "error in function 'SDownloadPath'."},
        {"SApp.SUploadPath('a', 'b', 'c')", "error in function 'SUploadPath'."},
        {"SApp.SGetHostIP(true)", "error in function 'SGetHostIP'."},
        {"SApp.SGetHostIP()", "error in function 'SGetHostIP'."},
        {"SApp.SEnableEFStat('on')", "error in function 'SEnableEFStat'."},
        {"SApp.SEnableEFStat()", "error in function 'SEnableEFStat'."},
    };
    for (const SCase& each : cases)
    {
        const std::string result = Run(std::string("return ") + each.call);
        EXPECT_EQ(0u, result.find("error: ")) << each.call << ": " << result;
        EXPECT_NE(std::string::npos, result.find(each.message)) << each.call << ": " << result;
    }
    // A surplus argument is named by its position, with nothing expected there.
    EXPECT_NE(std::string::npos, Run("return SApp.GetMac(1)").find("[no object]"));
    // Numbers pass as text and texts that read as numbers pass as numbers.
    EXPECT_EQ("", Run("return SApp.SEnableEFStat('12')"));
}

TEST_F(SAppModuleTest, SGetHostIPGivesTheAddressOrTheNameItself)
{
    EXPECT_EQ("127.0.0.1", Run("return SApp.SGetHostIP('127.0.0.1')"));
    EXPECT_EQ("127.0.0.1", Run("return SApp.SGetHostIP('localhost')"));
    // A name that cannot be looked up (no query leaves the machine) comes back as it was.
    EXPECT_EQ("", Run("return SApp.SGetHostIP('')"));
    // A nil argument passes the check and comes back as nil, while a call with no argument raises
    // an error.
    EXPECT_EQ("nil", Run("return SApp.SGetHostIP(nil)"));
    // The first result is kept in a local while the second call runs, which must not change it.
    EXPECT_EQ("127.0.0.1,nil", Run("local a = SApp.SGetHostIP('localhost') "
                                   "return a, SApp.SGetHostIP(nil)"));
}

namespace
{
// A hand-made interface list, in the kernel's order.
class TInterfaceList
{
public:
    // Appends one entry and returns the list, so that calls can be chained. Without an ipv4 the
    // entry is marked AF_INET6, but its storage is still a sockaddr_in, so only its family may be
    // read.
    TInterfaceList& Add(const char* name, uint32_t flags, const char* ipv4)
    {
        m_names.emplace_back(name);
        m_addresses.emplace_back();
        sockaddr_in& address = m_addresses.back();
        address.sin_family = ipv4 != nullptr ? AF_INET : AF_INET6;
        if (ipv4 != nullptr)
            inet_pton(AF_INET, ipv4, &address.sin_addr);
        // The new entry is zeroed, so its ifa_next is null until Head() links it.
        m_entries.emplace_back();
        ifaddrs& entry = m_entries.back();
        entry.ifa_name = m_names.back().data();
        entry.ifa_flags = flags;
        entry.ifa_addr = reinterpret_cast<sockaddr*>(&address);
        return *this;
    }

    // Links the entries once all are added; the last keeps its null ifa_next. The test i + 1 <
    // size() also holds for an empty list, where size() - 1 would wrap around. The result points
    // into this object and is valid only while it lives.
    const ifaddrs* Head()
    {
        for (size_t i = 0; i + 1 < m_entries.size(); ++i)
            m_entries[i].ifa_next = &m_entries[i + 1];
        return m_entries.empty() ? nullptr : &m_entries.front();
    }

private:
    // Deques, because appending to one leaves references to its elements valid. The entries point
    // at the names and addresses, which a growing vector would move.
    std::deque<std::string> m_names;
    std::deque<sockaddr_in> m_addresses;
    std::deque<ifaddrs> m_entries;
};

constexpr uint32_t UP = IFF_UP;
constexpr uint32_t LOOP = IFF_UP | IFF_LOOPBACK;
} // namespace

TEST(SAppModuleLocalIPTest, TheFirstInterfaceUpStandsForTheDevicesAndItsLastIPv4Wins)
{
    TInterfaceList twoAddresses;
    twoAddresses.Add("lo", LOOP, "127.0.0.1")
        .Add("eth0", UP, "10.0.0.1")
        .Add("eth0", UP, nullptr)
        .Add("wlan0", UP, "192.168.1.9")
        .Add("eth0", UP, "10.0.0.2");
    EXPECT_EQ("10.0.0.2", SAppModule::PickLocalIP(twoAddresses.Head()));

    // eth0 stays the choice although it has no IPv4 address. The address of wlan0 does not step
    // in, so the answer is "error".
    TInterfaceList noIPv4;
    noIPv4.Add("lo", LOOP, "127.0.0.1").Add("eth0", UP, nullptr).Add("wlan0", UP, "192.168.1.9");
    EXPECT_EQ("error", SAppModule::PickLocalIP(noIPv4.Head()));

    // Flags of 0 mean that eth0 is down, so the choice passes to wlan0.
    TInterfaceList firstDown;
    firstDown.Add("eth0", 0, "10.0.0.1").Add("wlan0", UP, "192.168.1.9");
    EXPECT_EQ("192.168.1.9", SAppModule::PickLocalIP(firstDown.Head()));

    TInterfaceList onlyLoopback;
    onlyLoopback.Add("lo", LOOP, "127.0.0.1");
    EXPECT_EQ("error", SAppModule::PickLocalIP(onlyLoopback.Head()));
    EXPECT_EQ("error", SAppModule::PickLocalIP(nullptr));
}
