#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/client/gameios/transfer/THttpServer.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/tools/TProgramRun.h"
#include "tests/tools/TSampleRelease.h"
#include "tools/TSampleDataBuilder.h"
#include "tools/TSampleGameData.h"
#include "tools/TUpdateServerBuilder.h"

// The client's first run at the edges of its login and of its entry into the map: the update
// server or the game server absent, an empty server list, and a game server that breaks the
// login or the entry in one of its hostile ways. Each run ends by itself, with status 1 and the
// cause in the client log, long before the program's time limit; nothing here waits for more
// than the short allowances the sample data is given.
namespace
{
// A port of 127.0.0.1 that is bound but not listened on for as long as the object lives: every
// connection to it is refused at once.
class TRefusingPort
{
public:
    TRefusingPort()
    {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_socket == -1 ||
            bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~TRefusingPort()
    {
        if (m_socket != -1)
            close(m_socket);
    }
    TRefusingPort(const TRefusingPort&) = delete;
    TRefusingPort& operator=(const TRefusingPort&) = delete;
    uint16_t Port() const { return m_port; }

private:
    int m_socket = -1;
    uint16_t m_port = 0;
};

// A port of 127.0.0.1 that is listened on but never accepted on for as long as the object
// lives: the system takes every connection into its queue, and nothing ever answers.
class TSilentPort
{
public:
    TSilentPort()
    {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_socket == -1 ||
            bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(m_socket, 16) != 0 ||
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~TSilentPort()
    {
        if (m_socket != -1)
            close(m_socket);
    }
    TSilentPort(const TSilentPort&) = delete;
    TSilentPort& operator=(const TSilentPort&) = delete;
    uint16_t Port() const { return m_port; }

private:
    int m_socket = -1;
    uint16_t m_port = 0;
};

// Where the sample finds its servers.
enum class TServers
{
    Both,                // the update server and the fake game server
    NoGameServer,        // the server list names a port nothing listens on
    EmptyServerList,     // the server list names no game server
    UpdateServerRefuses, // nothing listens where the update server should be
    UpdateServerSilent   // the update server's port takes connections and never answers
};

// One run: what it is given.
struct TEdgeOptions
{
    TServers Servers = TServers::Both;
    std::vector<std::string> ServerWords; // the fake game server's arguments
    TSampleWaits Waits;
    std::string UpdateSwitches; // the update server's switches (JSON), "" for none
    bool Publishes = false;     // the update server offers newer resources (TSampleRelease.h)
    TBrokenRelease Broken = TBrokenRelease::Whole;
};

class TLoginEdgesThreadsTest : public ::testing::Test
{
protected:
    TProgramRun Run(const TEdgeOptions& given)
    {
        TClearProxies();
        TRefusingPort refusing;
        EXPECT_NE(refusing.Port(), 0);
        TSilentPort silent;
        EXPECT_NE(silent.Port(), 0);
        std::unique_ptr<THttpServer> update;
        std::string baseUrl = "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/";
        if (given.Servers == TServers::UpdateServerSilent)
            baseUrl = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/";
        else if (given.Servers != TServers::UpdateServerRefuses)
        {
            update = std::make_unique<THttpServer>(m_dir / "server", m_dir.Path());
            EXPECT_GT(update->Port(), 0);
            baseUrl = update->Url("/");
            if (!given.UpdateSwitches.empty())
                update->SetSwitches(given.UpdateSwitches);
        }
        TGameServerProcess server;
        TSampleDataBuilder::SOptions options;
        options.Waits = given.Waits;
        if (given.Servers == TServers::Both)
        {
            std::vector<std::string> words = given.ServerWords;
            words.push_back("--record");
            words.push_back(m_dir / "record.txt");
            options.GamePort = server.Start(FAKE_GAME_SERVER, words, m_dir / "game.out");
            EXPECT_NE(options.GamePort, 0);
        }
        else if (given.Servers != TServers::EmptyServerList &&
                 given.Servers != TServers::UpdateServerSilent)
        {
            options.GamePort = refusing.Port();
        }
        EXPECT_EQ("", TBuildSample(m_dir.Path(), baseUrl, options));
        if (given.Publishes)
        {
            EXPECT_EQ("", TPublishSampleRelease(m_dir.Path(), given.Broken));
        }
        TProgramRun run =
            TRunProgram(THeadlessClientWords(TOLVEK_PROGRAM, m_dir / "data", m_dir.Path()),
                        m_dir.Path(), m_dir / "data");
        if (server.IsStarted())
        {
            EXPECT_EQ(0, server.Stop());
            run.Server = server.Lines();
        }
        return run;
    }

    // The run ended by itself as a failure: status 1, not at the program's time limit, with the
    // sample's one failure line of the client log as the one line on standard error.
    static void ExpectEndedAsAFailure(const TProgramRun& run)
    {
        ASSERT_FALSE(run.TimedOut) << run.Seen();
        EXPECT_EQ(1, run.Status) << run.Seen();
        EXPECT_EQ(run.Err.find("Time limit"), std::string::npos) << run.Seen();
        EXPECT_NE(run.Out.find("Will terminate\n"), std::string::npos) << run.Seen();
        std::vector<std::string> causes;
        std::istringstream lines(run.Err);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Sample: ", 0) == 0)
                causes.push_back(line);
        ASSERT_EQ(causes.size(), 1u) << run.Seen();
        EXPECT_NE(run.Log.find("-> " + causes[0] + "\n"), std::string::npos) << run.Seen();
    }

    // The launcher ended the run before the game started: status 1 by itself, `cause` the one
    // line on standard error and a line of the client log.
    static void ExpectEndedBeforeTheGame(const TProgramRun& run, const std::string& cause)
    {
        ASSERT_FALSE(run.TimedOut) << run.Seen();
        EXPECT_EQ(1, run.Status) << run.Seen();
        EXPECT_EQ(run.Err, cause + "\n") << run.Seen();
        EXPECT_NE(run.Log.find("-> " + cause + "\n"), std::string::npos) << run.Seen();
        EXPECT_NE(run.Out.find("Will terminate\n"), std::string::npos) << run.Seen();
        EXPECT_EQ(run.Log.find("Tolvek Game init done"), std::string::npos) << run.Seen();
    }

    TTempDir m_dir;
};

// A short connect budget, for the runs that wait for it to run out.
TSampleWaits ShortBudget()
{
    TSampleWaits waits;
    waits.ConnectBudgetSeconds = 2;
    return waits;
}

// A short allowance of the login steps, for the run that waits for it to run out.
TSampleWaits ShortAllowance()
{
    TSampleWaits waits;
    waits.StepAllowanceSeconds = 5;
    return waits;
}

// An edge of the run: what the servers do, and what the client log says, in order.
struct TEdgeCase
{
    const char* Name;
    TServers Servers;
    std::vector<std::string> ServerWords;
    TSampleWaits Waits;
    std::string ServerLine;         // a line of the game server's ("" without one)
    std::vector<std::string> Lines; // lines of the client log, in this order
    std::vector<std::string> Never; // texts the client log does not hold
};

// A case by its name in a failure's message.
void PrintTo(const TEdgeCase& edge, std::ostream* out)
{
    *out << edge.Name;
}

class TLoginEdgeThreadsTest : public TLoginEdgesThreadsTest,
                              public ::testing::WithParamInterface<TEdgeCase>
{
};

TEST_P(TLoginEdgeThreadsTest, TheRunEndsAsAFailureNamingItsCause)
{
    const TEdgeCase& edge = GetParam();
    TEdgeOptions given;
    given.Servers = edge.Servers;
    given.ServerWords = edge.ServerWords;
    given.Waits = edge.Waits;
    const TProgramRun run = Run(given);
    ExpectEndedAsAFailure(run);
    if (!edge.ServerLine.empty())
    {
        EXPECT_NE(run.Server.find(edge.ServerLine), std::string::npos) << run.Seen();
    }
    TExpectInOrder(run.Log, edge.Lines);
    for (const std::string& never : edge.Never)
        EXPECT_EQ(run.Log.find(never), std::string::npos) << never << "\n" << run.Seen();
    // One cause: one failure line of the sample.
    size_t failures = 0;
    for (size_t at = run.Log.find("Sample: "); at != std::string::npos;
         at = run.Log.find("Sample: ", at + 1))
        failures += run.Log.compare(at, 22, "Sample: login accepted") != 0 &&
                            run.Log.compare(at, 14, "Sample: 1 role") != 0
                        ? 1
                        : 0;
    EXPECT_EQ(failures, 1u) << run.Log;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, TLoginEdgeThreadsTest,
    ::testing::Values(
        // Nothing listens on the game port: the login's connect budget runs out.
        TEdgeCase{"NothingListensOnTheGamePort",
                  TServers::NoGameServer,
                  {},
                  ShortBudget(),
                  "",
                  {"Tolvek Game init done\n", "Sample: no connection to the game server in 2 s\n"},
                  {"Sample: lost the connection"}},
        // The update server refuses: the launcher goes on without a server list.
        TEdgeCase{"TheUpdateServerRefuses",
                  TServers::UpdateServerRefuses,
                  {},
                  TSampleWaits(),
                  "",
                  {"serverlist.cfg update failed..\n", "Tolvek Game init done\n",
                   "Sample: no server list (serverlist.cfg is missing or unreadable)\n"},
                  {}},
        TEdgeCase{"AnEmptyServerList",
                  TServers::EmptyServerList,
                  {},
                  TSampleWaits(),
                  "",
                  {"Executing UIScripts.\n", "Sample: the server list is empty\n"},
                  {}},
        // Lost before the map: the step is named, not the map.
        TEdgeCase{
            "TheServerClosesOnTheLogin",
            TServers::Both,
            {"--hostile", "close-on-login"},
            TSampleWaits(),
            "fake game server: connection closed, the login unanswered\n",
            {"Disconnected\n", "Sample: lost the connection while waiting for the login answer\n"},
            {"in the map", "Sample: login accepted"}},
        TEdgeCase{"TheServerClosesAfterTheLoginResult",
                  TServers::Both,
                  {"--hostile", "close-after-login"},
                  TSampleWaits(),
                  "fake game server: connection closed after the login result\n",
                  {"Sample: login accepted\n", "Disconnected\n",
                   "Sample: lost the connection while waiting for the role list\n"},
                  {"in the map"}},
        // The client refuses the role list and drops the connection: the kick's code.
        TEdgeCase{"ARoleListDeclaringMoreRolesThanItCarries",
                  TServers::Both,
                  {"--hostile", "roles-over-declared"},
                  TSampleWaits(),
                  "fake game server: role list sent (2 roles declared, 1 carried)\n",
                  {"Sample: login accepted\n", "Login answer too short: 93 bytes, kind 0\n",
                   "OnSvrWannaKick err:4\n", "Sample: disconnected 4\n"},
                  {"Sample: 1 role"}},
        // The role list never completes, and the login keeps the connection alive meanwhile.
        TEdgeCase{"ARoleListCutOffThenSilence",
                  TServers::Both,
                  {"--hostile", "roles-cut"},
                  ShortAllowance(),
                  "fake game server: role list cut off after 46 of 93 bytes, silent from now on\n",
                  {"Sample: login accepted\n", "Sample: the role list did not come in 5 s\n"},
                  {"Sample: 1 role", "Disconnected"}},
        // The switch was taken while the connection stood, then the connection broke: the
        // map is not entered.
        TEdgeCase{"TheMapSwitchAndAMalformedMessageInOneWrite",
                  TServers::Both,
                  {"--hostile", "switch-then-malformed"},
                  TSampleWaits(),
                  "fake game server: a malformed message sent with the switch\n",
                  {"Sample: 1 role: Sample01 (level 1)\n", "Invalid protocol s2c\n",
                   "Sample: lost the connection in the map\n",
                   "Switch to map sample held: the connection was lost\n"},
                  {"Sample: entered map"}},
        TEdgeCase{"AFrameLengthOf0xffffffff",
                  TServers::Both,
                  {"--hostile", "oversized-frame"},
                  TSampleWaits(),
                  "fake game server: a frame of length 0xffffffff sent in place of the login "
                  "result\n",
                  {"Frame of 4294967295 bytes refused: the largest is 24576 bytes\n",
                   "Disconnected\n",
                   "Sample: lost the connection while waiting for the login answer\n"},
                  {"in the map"}}),
    [](const ::testing::TestParamInfo<TEdgeCase>& info) { return std::string(info.param.Name); });

// A server that closes every connection as soon as it accepts it: the client either never sees
// a connection stand, and its budget runs out, or sees it stand long enough to send its login
// and loses it then. Either way the run ends naming that, never the map.
TEST_F(TLoginEdgesThreadsTest, AServerThatClosesEveryConnectionAtOnce)
{
    TEdgeOptions given;
    given.ServerWords = {"--hostile", "close-at-once"};
    given.Waits = ShortBudget();
    const TProgramRun run = Run(given);
    ExpectEndedAsAFailure(run);
    const bool noConnection =
        run.Log.find("Sample: no connection to the game server in 2 s\n") != std::string::npos;
    const bool lost =
        run.Log.find("Sample: lost the connection while waiting for the login answer\n") !=
        std::string::npos;
    EXPECT_TRUE(noConnection != lost) << run.Seen();
    EXPECT_EQ(run.Log.find("in the map"), std::string::npos) << run.Seen();
}

// The connection closes 50 ms after the client said its map is ready, while the switch into
// the map waits for its 200 ms: the client does not report entering the map after it lost the
// connection.
TEST_F(TLoginEdgesThreadsTest, TheConnectionLostRightAfterTheMapIsReady)
{
    TEdgeOptions given;
    given.ServerWords = {"--hostile", "close-after-ready"};
    const TProgramRun run = Run(given);
    ExpectEndedAsAFailure(run);
    EXPECT_NE(run.Server.find("fake game server: connection closed 50 ms after MapLReady\n"),
              std::string::npos)
        << run.Seen();
    TExpectInOrder(run.Log, {"Sample: 1 role: Sample01 (level 1)\n", "Disconnected\n",
                             "Sample: lost the connection in the map\n"});
    const size_t lost = run.Log.find("Disconnected\n");
    EXPECT_EQ(run.Log.find("Sample: entered map", lost), std::string::npos) << run.Seen();
}

// The server kicks the client out once its map is ready (message 10, result 9): the game is
// left, and what left it is named, not only the leaving.
TEST_F(TLoginEdgesThreadsTest, AKickInTheMapIsNamed)
{
    TEdgeOptions given;
    given.ServerWords = {"--hostile", "kick-in-map"};
    const TProgramRun run = Run(given);
    ExpectEndedAsAFailure(run);
    EXPECT_NE(run.Server.find("fake game server: a kick (message 10, result 9) sent in the map\n"),
              std::string::npos)
        << run.Seen();
    TExpectInOrder(run.Log, {"Sample: 1 role: Sample01 (level 1)\n",
                             "Sample: kicked out of the game (login answer 21)\n"});
    EXPECT_EQ(run.Log.find("Sample: left the game"), std::string::npos) << run.Seen();
    EXPECT_EQ(run.Log.find("on screen at"), std::string::npos) << run.Seen();
}

// The server ends the game once the client's map is ready (message 10, result 2) and never
// answers the logout the client then asks for: the game is not told as shown, and the run ends
// after the sample's allowance naming the answer it waited for.
TEST_F(TLoginEdgesThreadsTest, AnEndOfTheGameWhoseLogoutIsNeverAnsweredEndsTheRun)
{
    TEdgeOptions given;
    given.ServerWords = {"--hostile", "exit-unanswered"};
    given.Waits = ShortAllowance();
    const TProgramRun run = Run(given);
    ExpectEndedAsAFailure(run);
    TExpectInOrder(run.Server,
                   {"fake game server: an exit (message 10, result 2) sent in the map, its logout "
                    "to be left unanswered\n",
                    "fake game server: request ReqLgout\n"});
    TExpectInOrder(
        run.Log, {"Sample: 1 role: Sample01 (level 1)\n",
                  "Sample: the server's answer to the logout it asked for did not come in 5 s\n"});
    EXPECT_EQ(run.Log.find("on screen at"), std::string::npos) << run.Seen();
}

// Code 18 accepts the login as 1 does: the sample goes on into its map and ends the run as a
// success.
TEST_F(TLoginEdgesThreadsTest, ALoginAcceptedWithCode18GoesOnIntoTheMap)
{
    TEdgeOptions given;
    given.ServerWords = {"--login-code", "18"};
    const TProgramRun run = Run(given);
    ASSERT_FALSE(run.TimedOut) << run.Seen();
    EXPECT_EQ(0, run.Status) << run.Seen();
    TExpectInOrder(run.Log, {"Sample: login accepted\n", "Sample: 1 role: Sample01 (level 1)\n",
                             "Sample: entered map sample\n", "Sample: NPC Keeper on screen at "});
    EXPECT_EQ(run.Log.find("Sample: login refused"), std::string::npos) << run.Seen();
    EXPECT_EQ(run.Err.find("Sample: "), std::string::npos) << run.Seen();
}

// The sample's own data takes a resource update, its packages patched along: a resource update
// that goes well says nothing of attempts, standard error stays empty, the file is in place, the
// patch's entry in the update package, both versions of version.ini at the new one, and the game
// starts.
TEST_F(TLoginEdgesThreadsTest, TheSampleTakesAResourceUpdateThatTellsNothing)
{
    TEdgeOptions given;
    given.Publishes = true;
    const TProgramRun run = Run(given);
    ASSERT_FALSE(run.TimedOut) << run.Seen();
    EXPECT_EQ(0, run.Status) << run.Seen();
    EXPECT_EQ(run.Err, "") << run.Seen();
    EXPECT_EQ(TReadFileBytes(m_dir / "data/extra.txt"), TRELEASE_TEXT);
    // The update package holds the patch's stored entry.
    const std::string package = TReadFileBytes(m_dir / "data/res/update0.spk");
    EXPECT_EQ(package.compare(0, 2, "PK"), 0) << run.Seen();
    EXPECT_NE(package.find(TRELEASE_PATCHED_ENTRY), std::string::npos) << run.Seen();
    EXPECT_NE(package.find(TRELEASE_PATCHED_TEXT), std::string::npos) << run.Seen();
    // The resources and the packages at the published version, the application at the sample's.
    const std::string versions = "\n" + TReadFileBytes(m_dir / "data/version.ini");
    const std::pair<const char*, const char*> keys[] = {
        {"MajorVersion", "1"},       {"MinorVersion", "0"},       {"RevisionVersion", "4"},
        {"BuildVersion", "0"},       {"PakVersionMajor", "1"},    {"PakVersionMinor", "0"},
        {"PakVersionRevision", "4"}, {"PakVersionBuild", "0"},    {"AppVersionMajor", "1"},
        {"AppVersionMinor", "0"},    {"AppVersionRevision", "3"}, {"AppVersionBuild", "0"}};
    for (const auto& [key, value] : keys)
    {
        const size_t line = versions.find("\n" + std::string(key) + "=" + value);
        const size_t end = line + std::string(key).size() + 3;
        EXPECT_TRUE(line != std::string::npos &&
                    (end == versions.size() || versions[end] == '\r' || versions[end] == '\n'))
            << key << "\n"
            << versions;
    }
    TExpectInOrder(run.Log, {"ListURL:", "SExecUpdateThread::DoUpdateFiles to  1_0_4_0\n",
                             "Success update.\n", "Sample: entered map sample\n"});
    EXPECT_EQ(run.Log.find("Update server "), std::string::npos) << run.Seen();
}

// A resource update that fails other than by a server that keeps it waiting: the launcher shows
// "UpdateFailed", and with nobody at a window the run ends at once, with status 1 and one line
// on standard error, which the client log holds too, naming the file by its address and what is
// wrong with it. The game never starts.
struct TUpdateFailure
{
    const char* Name;
    TBrokenRelease Broken;
    std::string File;  // the file the cause names, below the server
    std::string Cause; // what the cause says of it
};

void PrintTo(const TUpdateFailure& failure, std::ostream* out)
{
    *out << failure.Name;
}

class TUpdateFailureThreadsTest : public TLoginEdgesThreadsTest,
                                  public ::testing::WithParamInterface<TUpdateFailure>
{
};

TEST_P(TUpdateFailureThreadsTest, TheRunEndsAtOnceNamingTheFileAndWhatIsWrong)
{
    const TUpdateFailure& failure = GetParam();
    TEdgeOptions given;
    given.Servers = TServers::EmptyServerList;
    given.Publishes = true;
    given.Broken = failure.Broken;
    const TProgramRun run = Run(given);
    const size_t at = run.Err.find("http://127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << run.Seen();
    const std::string server = run.Err.substr(at, run.Err.find('/', at + 7) + 1 - at);
    ExpectEndedBeforeTheGame(run, "Game start failed: the resource update failed: " + server +
                                      failure.File + ": " + failure.Cause);
    EXPECT_NE(run.Out.find("Launcher view: detailtxt text \"UpdateFailed\"\n"), std::string::npos)
        << run.Seen();
}

INSTANTIATE_TEST_SUITE_P(
    Update, TUpdateFailureThreadsTest,
    ::testing::Values(
        TUpdateFailure{"TheUpdateListIsMissing", TBrokenRelease::NoList, TRELEASE_LIST,
                       "the server answered HTTP 404"},
        TUpdateFailure{"AFileOfTheUpdateIsMissing", TBrokenRelease::NoFile, TRELEASE_FILE,
                       "the server answered HTTP 404"},
        // The plan is refused: the packages cannot follow the resources to their version.
        TUpdateFailure{"NoPackagePatchLeadsToTheVersion", TBrokenRelease::NoPatch, TRELEASE_LIST,
                       "no chain of package patches of its inner list leads from the package "
                       "version 1.0.3.0 to 1.0.4.0"},
        TUpdateFailure{"AFileUnpacksToAWrongChecksum", TBrokenRelease::WrongChecksum,
                       std::string(TRELEASE_FILE) + ".7z",
                       "its unpacked file's CRC-32 is not the update list's 1"}),
    [](const ::testing::TestParamInfo<TUpdateFailure>& info)
    { return std::string(info.param.Name); });

// An update server that asks for a newer application than the sample: nobody at a window can
// fetch it, and the game does not start on this one; the run ends at once, saying why.
TEST_F(TLoginEdgesThreadsTest, AnUpdateServerAskingForANewerApplicationEndsTheRun)
{
    TEdgeOptions given;
    given.Servers = TServers::EmptyServerList;
    given.Publishes = true;
    given.Broken = TBrokenRelease::NewerApplication;
    const TProgramRun run = Run(given);
    ExpectEndedBeforeTheGame(run, std::string("Game start failed: the application ") +
                                      TSampleDataBuilder::VERSION + " is older than the " +
                                      TRELEASE_NEWER_APP_VERSION +
                                      " the update server asks for, and launcher.cfg names no "
                                      "address of the new one");
    EXPECT_NE(run.Out.find("Launcher view: detailtxt text \"SelfUpdate\"\n"), std::string::npos)
        << run.Seen();
}

// The update server's switches that answer the first `count` requests of `file` (the
// configuration's checksum when not given) with a server error.
std::string ServerErrors(int count, const std::string& file = "cfg/launcher.cfg.crc")
{
    std::string statuses;
    for (int i = 0; i < count; ++i)
        statuses += std::string(i == 0 ? "" : ", ") + "503";
    return R"({"/)" + file + R"(": {"status": [)" + statuses + "]}}";
}

// The update server's switches that give `file` the switch `word` (JSON).
std::string Switch(const std::string& file, const std::string& word)
{
    return R"({"/)" + file + R"(": {)" + word + "}}";
}

// The short allowances of the launcher's update check, for the runs whose update server keeps
// it: the check alone, and the check with a resource update, whose list and plan come first.
constexpr int32_t CHECK_ALLOWANCE_SECONDS = 3;
constexpr int32_t UPDATE_ALLOWANCE_SECONDS = 8;

// How the attempt under way fails when the allowance ends it.
std::string AllowanceRanOut(int32_t seconds)
{
    return "the update check's allowance of " + std::to_string(seconds) + " s ran out";
}

// An update server that keeps the launcher's check or its resource update: each attempt that
// fails is told at once on standard error and on the launcher's screen, naming the server, the
// file and the attempt; the run ends once the sample's allowance for the check has run out,
// naming the server, long before the downloader's budget of attempts would (a minute for each
// stalled one).
struct TUpdateEdge
{
    const char* Name;
    TServers Servers;
    std::string Switches;
    std::string Failure; // how the first attempt fails
    bool Publishes;      // the server offers newer resources
    const char* File;    // the file whose attempts fail
    int32_t Budget;      // the attempts its download may make
    int32_t AllowanceSeconds;
};

void PrintTo(const TUpdateEdge& edge, std::ostream* out)
{
    *out << edge.Name;
}

class TUpdateServerEdgeThreadsTest : public TLoginEdgesThreadsTest,
                                     public ::testing::WithParamInterface<TUpdateEdge>
{
};

TEST_P(TUpdateServerEdgeThreadsTest, EachFailedAttemptIsToldAndTheAllowanceEndsTheRun)
{
    const TUpdateEdge& edge = GetParam();
    TEdgeOptions given;
    given.Servers = edge.Servers;
    given.UpdateSwitches = edge.Switches;
    given.Publishes = edge.Publishes;
    given.Waits.UpdateAllowanceSeconds = edge.AllowanceSeconds;
    const TProgramRun run = Run(given);
    ASSERT_FALSE(run.TimedOut) << run.Seen();
    EXPECT_EQ(1, run.Status) << run.Seen();
    EXPECT_EQ(run.Err.find("Time limit"), std::string::npos) << run.Seen();
    // The file is the first one whose download fails.
    const size_t at = run.Err.find("Update server http://127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << run.Seen();
    const size_t told = run.Err.find(": try", at);
    ASSERT_NE(told, std::string::npos) << run.Seen();
    const std::string server = run.Err.substr(at + 14, told - at - 14);
    const std::string tries = " of " + std::to_string(edge.Budget) + " for " + edge.File;
    const std::string allowance = std::to_string(edge.AllowanceSeconds) + " s";
    const std::string first =
        "Update server " + server + ": try 1" + tries + " failed: " + edge.Failure;
    EXPECT_EQ(run.Err.compare(0, first.size() + 1, first + "\n"), 0) << run.Seen();
    // Each line an attempt, numbered from 1 on; the last one names the end of the check.
    std::vector<std::string> lines;
    std::istringstream err(run.Err);
    for (std::string line; std::getline(err, line);)
        lines.push_back(line);
    ASSERT_GE(lines.size(), 2u) << run.Seen();
    const std::string cause = "Game start failed: the update server " + server +
                              " did not answer the update check in " + allowance;
    EXPECT_EQ(lines.back(), cause) << run.Seen();
    for (size_t i = 0; i + 1 < lines.size(); ++i)
    {
        const std::string attempt =
            "Update server " + server + ": try " + std::to_string(i + 1) + tries + " failed: ";
        EXPECT_EQ(lines[i].compare(0, attempt.size(), attempt), 0) << run.Seen();
        // The same words on the launcher's screen and in the client log.
        EXPECT_NE(run.Out.find("Launcher view: detailtxt text \"" + lines[i] + "\"\n"),
                  std::string::npos)
            << lines[i] << "\n"
            << run.Seen();
        EXPECT_NE(run.Log.find("-> " + lines[i] + "\n"), std::string::npos) << run.Seen();
    }
    EXPECT_NE(run.Log.find("-> " + cause + "\n"), std::string::npos) << run.Seen();
    EXPECT_NE(run.Out.find("Will terminate\n"), std::string::npos) << run.Seen();
    // The game never started.
    EXPECT_EQ(run.Log.find("Tolvek Game init done"), std::string::npos) << run.Seen();
}

INSTANTIATE_TEST_SUITE_P(
    Update, TUpdateServerEdgeThreadsTest,
    ::testing::Values(
        // It takes the connection and never says a word.
        TUpdateEdge{"Silent", TServers::UpdateServerSilent, "",
                    AllowanceRanOut(CHECK_ALLOWANCE_SECONDS), false, "cfg/launcher.cfg.crc", 60,
                    CHECK_ALLOWANCE_SECONDS},
        // It answers with the headers and then stalls (no game server: the run ends before).
        TUpdateEdge{"Stalls", TServers::EmptyServerList,
                    Switch("cfg/launcher.cfg.crc", R"("stall": true)"),
                    AllowanceRanOut(CHECK_ALLOWANCE_SECONDS), false, "cfg/launcher.cfg.crc", 60,
                    CHECK_ALLOWANCE_SECONDS},
        // It answers every attempt with a server error, which the downloader asks again after.
        TUpdateEdge{"AnswersWithErrors", TServers::EmptyServerList, ServerErrors(60),
                    "HTTP response code said error", false, "cfg/launcher.cfg.crc", 60,
                    CHECK_ALLOWANCE_SECONDS},
        // The same during the resource update, whose file the updater's thread fetches: the
        // check and the update list come, the file does not. Each file of the updater's batch
        // may be fetched once and asked again 60 times.
        TUpdateEdge{"SilentOnTheResourceUpdate", TServers::EmptyServerList,
                    Switch(TRELEASE_FILE, R"("silent": true)"),
                    AllowanceRanOut(UPDATE_ALLOWANCE_SECONDS), true, TRELEASE_FILE, 61,
                    UPDATE_ALLOWANCE_SECONDS},
        TUpdateEdge{"StallsOnTheResourceUpdate", TServers::EmptyServerList,
                    Switch(TRELEASE_FILE, R"("stall": true)"),
                    AllowanceRanOut(UPDATE_ALLOWANCE_SECONDS), true, TRELEASE_FILE, 61,
                    UPDATE_ALLOWANCE_SECONDS},
        TUpdateEdge{"AnswersWithErrorsOnTheResourceUpdate", TServers::EmptyServerList,
                    ServerErrors(61, TRELEASE_FILE), "HTTP response code said error", true,
                    TRELEASE_FILE, 61, UPDATE_ALLOWANCE_SECONDS}),
    [](const ::testing::TestParamInfo<TUpdateEdge>& info) { return std::string(info.param.Name); });
} // namespace
