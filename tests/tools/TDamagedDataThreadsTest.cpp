#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "tests/client/gameios/transfer/THttpServer.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/tools/TProgramRun.h"
#include "tools/TSampleDataBuilder.h"

// The program `tolvek` on sample data with one file damaged, as a user meets it: a second start
// after a whole first run with a file of the data folder damaged in between, a first run with a
// file of the bundle damaged, and first runs on a small disk. Each run that cannot go on ends by
// itself, with its status and one line on standard error that names the file and what is wrong
// with it; a run that can go on without the file goes on, and its client log names the file and
// what is wrong with it. The tests wait for the run's end (the program's time limit only as a
// safety net, which a run that reaches it fails by).
namespace
{
// The status a run gets when the small disk cannot be made (no mount namespace here).
constexpr int NO_SMALL_DISK = 97;
// The room the unpacking once kept free on the data disk: a disk with less free than this
// refused even a server list of a few hundred bytes.
constexpr uint64_t OLD_UNPACK_RESERVE = 16ull << 20;

// Bytes that look random, the same at every run.
std::string NoiseBytes(size_t count)
{
    std::mt19937 noise(229);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(noise() & 0xFF);
    return bytes;
}

// The program's words for a headless run on the data root, the bundle and the profile of the
// sample below `root`. `asUser`: run by the superuser it runs without the powers that pass over
// file permissions, as a user's run does, so that an unreadable file is unreadable to it.
std::vector<std::string> ClientWords(const std::string& dataRoot, const std::string& root,
                                     bool asUser = true)
{
    std::vector<std::string> words;
    if (asUser && geteuid() == 0)
        words = {"/usr/bin/setpriv", "--inh-caps=-all",
                 "--bounding-set=-dac_override,-dac_read_search,-fowner", "--"};
    for (const std::string& word : THeadlessClientWords(TOLVEK_PROGRAM, dataRoot, root))
        words.push_back(word);
    return words;
}

// Builds the sample data below `root` for the update server and the game server, with an empty
// data folder; "" or what went wrong.
std::string BuildSample(const std::string& root, const THttpServer& update,
                        const TGameServerProcess& game)
{
    if (update.Port() <= 0 || game.Port() == 0)
        return "the servers did not start";
    TSampleDataBuilder::SOptions options;
    options.GamePort = game.Port();
    return TBuildSample(root, update.Url("/"), options);
}

// A run of the program on the data root with the sample of `root`; its log is the data root's.
TProgramRun RunClient(const std::string& dataRoot, const std::string& root, const std::string& work,
                      const TGameServerProcess* game)
{
    const size_t before = game != nullptr ? game->Lines().size() : 0;
    TProgramRun run = TRunProgram(ClientWords(dataRoot, root), work, dataRoot);
    if (game != nullptr)
        run.Server = game->Lines().substr(before);
    return run;
}

// ---------------------------------------------------------------------------------------------
// A second start: the first run went through, then one file changed.

// Ways a file is damaged.
void CutInHalf(const std::string& path)
{
    const std::string whole = TReadFileBytes(path);
    TWriteFileBytes(path, whole.substr(0, whole.size() / 2));
}

// A script cut short inside its last whole function before the half: a cut that happens to fall
// between two statements or in a comment leaves a script that still runs, only shorter.
void CutScriptInsideAFunction(const std::string& path)
{
    const std::string whole = TReadFileBytes(path);
    const size_t end = whole.rfind("\nend", whole.size() / 2);
    ASSERT_NE(end, std::string::npos) << path << " has no function closed before its half";
    TWriteFileBytes(path, whole.substr(0, end + 1));
}

void FlipFirstHeader(const std::string& path)
{
    std::string bytes = TReadFileBytes(path);
    for (size_t i = 0; i < 4 && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(~bytes[i]);
    TWriteFileBytes(path, bytes);
}

// Every entry of the package's directory states 0xffffffff packed and unpacked bytes.
void StateHugeSizes(const std::string& path)
{
    std::string bytes = TReadFileBytes(path);
    const std::string record("PK\x01\x02", 4);
    for (size_t at = bytes.find(record); at != std::string::npos; at = bytes.find(record, at + 4))
        if (at + 28 <= bytes.size())
            bytes.replace(at + 20, 8, 8, '\xff');
    TWriteFileBytes(path, bytes);
}

void Empty(const std::string& path)
{
    TWriteFileBytes(path, "");
}

void MakeFolder(const std::string& path)
{
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
}

void MakeUnreadable(const std::string& path)
{
    chmod(path.c_str(), 0);
}

void MakeReadOnly(const std::string& path)
{
    chmod(path.c_str(), std::filesystem::is_directory(path) ? 0500 : 0400);
}

void FillWithNoise(const std::string& path)
{
    TWriteFileBytes(path, NoiseBytes(200));
}

// The navigation file as the issue met it: 92 bytes of noise.
void FillWithShortNoise(const std::string& path)
{
    TWriteFileBytes(path, NoiseBytes(92));
}

// Zeros in place of every byte.
void FillWithZeros(const std::string& path)
{
    TWriteFileBytes(path, std::string(TReadFileBytes(path).size(), '\0'));
}

// The font's table directory states 0xffffffff bytes for its glyph outlines ("glyf").
void StateHugeGlyphTable(const std::string& path)
{
    std::string bytes = TReadFileBytes(path);
    const size_t count =
        bytes.size() < 6 ? 0
                         : (static_cast<uint8_t>(bytes[4]) << 8) | static_cast<uint8_t>(bytes[5]);
    for (size_t at = 12; at + 16 <= bytes.size() && at < 12 + 16 * count; at += 16)
        if (bytes.compare(at, 4, "glyf") == 0)
            bytes.replace(at + 12, 4, 4, '\xff');
    TWriteFileBytes(path, bytes);
}

void LinkToFullDevice(const std::string& path)
{
    std::filesystem::remove(path);
    std::filesystem::create_symlink("/dev/full", path);
}

struct TDamageCase
{
    const char* Name;
    const char* File; // below the data folder; "-user" for the user folder beside it
    void (*Damage)(const std::string& path);
    int Status;
    // The line on standard error once the damaged file's full path is put before it ("" for
    // none), in full unless it ends in "...", which ends a start the line begins with.
    const char* Err;
    // A line the client log holds ("" for none; the log cannot tell what it cannot write).
    const char* LogLine;
    // The game server's last line of the run; "" when it heard nothing (the run stopped before
    // its login).
    const char* Reached;
};

// The first run, shared by the cases of a program (shard): the servers keep running for the
// second starts, which copy its data folder.
class TSecondStartThreadsTest : public ::testing::TestWithParam<TDamageCase>
{
protected:
    static void SetUpTestSuite()
    {
        TClearProxies();
        s_root = new TTempDir();
        s_update = new THttpServer(*s_root / "server", s_root->Path());
        s_game = new TGameServerProcess();
        s_game->Start(FAKE_GAME_SERVER, {}, *s_root / "game.out");
        s_firstProblem = BuildSample(s_root->Path(), *s_update, *s_game);
        if (!s_firstProblem.empty())
            return;
        const TProgramRun first =
            RunClient(*s_root / "data", s_root->Path(), s_root->Path(), s_game);
        if (first.Status != 0 || first.TimedOut ||
            first.Server.find("fake game server: request MapLReady\n") == std::string::npos)
            s_firstProblem = "the first run did not go through: " + first.Seen();
    }
    static void TearDownTestSuite()
    {
        delete s_game;
        delete s_update;
        delete s_root;
        s_game = nullptr;
        s_update = nullptr;
        s_root = nullptr;
    }
    void TearDown() override
    {
        // What the case took away from the files, so that they go with the folder.
        std::error_code ignored;
        for (const std::string& path : {m_dir / "data-user", m_damaged})
            if (!path.empty() && !std::filesystem::is_symlink(path, ignored))
                chmod(path.c_str(), std::filesystem::is_directory(path, ignored) ? 0700 : 0600);
    }

    // Copies the first run's data folder and user folder, damages the case's file and starts
    // the program on them.
    TProgramRun SecondStart(const TDamageCase& damage)
    {
        const auto options = std::filesystem::copy_options::recursive;
        std::filesystem::copy(*s_root / "data", m_dir / "data", options);
        std::filesystem::copy(*s_root / "data-user", m_dir / "data-user", options);
        // Only this start's lines.
        TWriteFileBytes(m_dir / "data/gameclient.log", "");
        const std::string file = damage.File;
        m_damaged = file == "-user" ? m_dir / "data-user" : m_dir / ("data/" + file);
        damage.Damage(m_damaged);
        return RunClient(m_dir / "data", s_root->Path(), m_dir.Path(), s_game);
    }

    static TTempDir* s_root;
    static THttpServer* s_update;
    static TGameServerProcess* s_game;
    static std::string s_firstProblem;
    TTempDir m_dir;
    std::string m_damaged;
};

TTempDir* TSecondStartThreadsTest::s_root = nullptr;
THttpServer* TSecondStartThreadsTest::s_update = nullptr;
TGameServerProcess* TSecondStartThreadsTest::s_game = nullptr;
std::string TSecondStartThreadsTest::s_firstProblem;

TEST_P(TSecondStartThreadsTest, ADamagedFileEndsTheRunOrIsLeftOutNamingIt)
{
    ASSERT_EQ("", s_firstProblem);
    const TDamageCase& damage = GetParam();
    const TProgramRun run = SecondStart(damage);
    ASSERT_FALSE(run.TimedOut) << run.Seen();
    EXPECT_EQ(damage.Status, run.Status) << run.Seen();
    const std::string expected = damage.Err;
    const std::string placed = expected.empty() ? ""
                                                : [&]
    {
        // "%s" stands for the damaged file's path, where the line names it.
        const size_t at = expected.find("%s");
        if (at == std::string::npos)
            return expected;
        return expected.substr(0, at) + m_damaged + expected.substr(at + 2);
    }();
    const size_t dots = placed.rfind("...");
    if (dots != std::string::npos && dots + 3 == placed.size())
    {
        // One line, which starts as given.
        EXPECT_EQ(0u, run.Err.find(placed.substr(0, dots))) << run.Seen();
        EXPECT_EQ(run.Err.size() - 1, run.Err.find('\n')) << run.Seen();
    }
    else
    {
        EXPECT_EQ(placed.empty() ? "" : placed + "\n", run.Err) << run.Seen();
    }
    if (damage.LogLine[0] != '\0')
    {
        EXPECT_NE(std::string::npos, run.Log.find(damage.LogLine)) << run.Seen();
    }
    const std::string reached = damage.Reached;
    if (reached.empty())
    {
        EXPECT_EQ("", run.Server);
    }
    else
    {
        EXPECT_NE(std::string::npos, run.Server.find(reached + "\n")) << run.Seen();
    }
}

constexpr const char* TABLES = "res/tables.spk";
constexpr const char* UI_MAIN = "scripts/ui/tvk_main.lua";
constexpr const char* LOGIC_FRAME = "scripts/base/tvk_logic_frame.lua";
constexpr const char* MESH = "Animation/samplenpc.SSkeletalMesh";
constexpr const char* LOOKS = "ui/looknfeel/Sample.looknfeel";
constexpr const char* TRUETYPE = "ui/fonts/DejaVuSans.ttf";
constexpr const char* NO_BODY_MODEL = "Sample: the model of the own player's body did not load";
constexpr const char* PACKAGE_LIST = "paklist.txt";
constexpr const char* IN_MAP = "fake game server: request MapLReady";

INSTANTIATE_TEST_SUITE_P(
    Damages, TSecondStartThreadsTest,
    ::testing::Values(
        TDamageCase{"TablesCutShort", TABLES, CutInHalf, 1,
                    "Game start failed: %s: is not a package: cut short or damaged",
                    "StringRes Cfg Load Failed", ""},
        TDamageCase{"TablesFirstHeaderFlipped", TABLES, FlipFirstHeader, 1,
                    "Game start failed: %s: its entry settings/stringres.txt is damaged",
                    "TolvekGame UI Init failed", ""},
        TDamageCase{"TablesStatingHugeSizes", TABLES, StateHugeSizes, 1,
                    "Game start failed: %s: its entry settings/stringres.txt is damaged",
                    "TolvekGame UI Init failed", ""},
        TDamageCase{"TablesEmpty", TABLES, Empty, 1, "Game start failed: %s: is empty",
                    "TolvekGame UI Init failed", ""},
        TDamageCase{"TablesAFolder", TABLES, MakeFolder, 1,
                    "Game start failed: %s: is a folder, not a file", "TolvekGame UI Init failed",
                    ""},
        TDamageCase{"TablesUnreadable", TABLES, MakeUnreadable, 1,
                    "Game start failed: %s: cannot be opened: Permission denied",
                    "TolvekGame UI Init failed", ""},
        TDamageCase{"PackageListNoise", PACKAGE_LIST, FillWithNoise, 1,
                    "Game start failed: %s: is not a package list: it names no package folder "
                    "([PakDir])",
                    "TolvekGame UI Init failed", ""},
        TDamageCase{"PackageListEmpty", PACKAGE_LIST, Empty, 1, "Game start failed: %s: is empty",
                    "TolvekGame UI Init failed", ""},
        TDamageCase{"PackageListUnreadable", PACKAGE_LIST, MakeUnreadable, 1,
                    "Game start failed: %s: cannot be opened: Permission denied",
                    "TolvekGame UI Init failed", ""},
        TDamageCase{"GameSettingsAFolder", "gamesettings.ini", MakeFolder, 1,
                    "Game start failed: %s: is a folder, not a file",
                    "Load gamesettings failed.\nTolvekGame UI Init failed", ""},
        TDamageCase{"UiConfigurationNoise", "ui/configs/uiconfigs.cfg", FillWithNoise, 1,
                    "Game start failed: %s: is not a UI configuration: it holds no XML element",
                    "Initialize ui manager failed.\nTolvekGame UI Init failed", ""},
        TDamageCase{"UiSchemeCutShort", "ui/schemes/Sample.scheme", CutInHalf, 1,
                    "Game start failed: %s: the UI's resources did not load from it: "
                    "RapidXMLParser::parseXMLFile - RapidXML error in 'Sample.scheme'...",
                    "Initialize ui manager failed.\nTolvekGame UI Init failed", ""},
        // The map fails to load, naming its navigation file, and the sample ends the run as
        // for any map that does not load, saying so on standard error.
        TDamageCase{"NavigationNoise", "Map/sample.Nav", FillWithShortNoise, 1,
                    "Sample: map sample could not be loaded",
                    "Warning: Map sample: its navigation file Map/sample.Nav is not a navigation "
                    "file: cut short or damaged",
                    "fake game server: role Sample01 entered map 1"},
        // The game needs no log: the run goes on without it, to the sample's own end.
        TDamageCase{"LogAFolder", "gameclient.log", MakeFolder, 0,
                    "Log file cannot be written: %s: Is a directory; the run goes on without it",
                    "", IN_MAP},
        TDamageCase{"LogReadOnly", "gameclient.log", MakeReadOnly, 0,
                    "Log file cannot be written: %s: Permission denied; the run goes on without it",
                    "", IN_MAP},
        TDamageCase{"LogOnAFullDevice", "gameclient.log", LinkToFullDevice, 0,
                    "Log file cannot be written: %s: No space left on device; the run goes on "
                    "without it",
                    "", IN_MAP},
        // The player's settings and identity would be lost at the end of every run.
        TDamageCase{"UserFolderReadOnly", "-user", MakeReadOnly, 3,
                    "User folder cannot be written: %s", "", ""},
        // The start scripts: without them nothing starts the login, the screen stays black.
        TDamageCase{"UiMainScriptCutShort", UI_MAIN, CutScriptInsideAFunction, 1,
                    "Game start failed: %s: ./scripts/ui/tvk_main.lua:...", "Executing UIScripts.",
                    ""},
        TDamageCase{"UiMainScriptEmpty", UI_MAIN, Empty, 1, "Game start failed: %s: is empty",
                    "TolvekGame UI Init failed", ""},
        TDamageCase{"UiMainScriptAFolder", UI_MAIN, MakeFolder, 1,
                    "Game start failed: %s: is a folder, not a file", "TolvekGame UI Init failed",
                    ""},
        TDamageCase{"LogicFrameScriptCutShort", LOGIC_FRAME, CutInHalf, 1,
                    "Game start failed: %s: ./scripts/base/tvk_logic_frame.lua:7: '(' expected "
                    "near '<eof>'",
                    "Client frame script failed", ""},
        TDamageCase{"LogicFrameScriptZeroed", LOGIC_FRAME, FillWithZeros, 1,
                    "Game start failed: %s: ./scripts/base/tvk_logic_frame.lua:1: unexpected "
                    "symbol",
                    "Client frame script failed", ""},
        TDamageCase{"LogicFrameScriptEmpty", LOGIC_FRAME, Empty, 1,
                    "Game start failed: %s: is empty", "Client frame script failed", ""},
        // The figures' model: the map shows without them, the sample says so and the log names
        // the file by the object's own name (not by what the damaged file holds).
        TDamageCase{"SkeletalMeshNoise", MESH, FillWithNoise, 1, NO_BODY_MODEL,
                    "Warning  Animation/samplenpc.SSkeletalMesh Load Failed! it is not a "
                    "resource file",
                    IN_MAP},
        TDamageCase{"SkeletalMeshEmpty", MESH, Empty, 1, NO_BODY_MODEL,
                    "Warning  Animation/samplenpc.SSkeletalMesh Load Failed! it is empty", IN_MAP},
        TDamageCase{"SkeletalMeshCutShort", MESH, CutInHalf, 1, NO_BODY_MODEL,
                    "Warning  Animation/samplenpc.SSkeletalMesh Load Failed! it is cut short or "
                    "damaged",
                    IN_MAP},
        TDamageCase{"AnimationZeroed", "Animation/samplenpc.SSkelAnimation", FillWithZeros, 1,
                    NO_BODY_MODEL,
                    "Warning  Animation/samplenpc.SSkelAnimation Load Failed! it is not a "
                    "resource file",
                    IN_MAP},
        TDamageCase{"MeshConfigurationEmpty", "Animation/samplenpc.SSkeletalMeshCFG", Empty, 1,
                    NO_BODY_MODEL,
                    "Warning  Animation/samplenpc.SSkeletalMeshCFG Load Failed! it is empty",
                    IN_MAP},
        // The UI's look, font and font list: the game goes on without them, and the log says
        // what it left out.
        TDamageCase{"LooksCutShort", LOOKS, CutInHalf, 0, "",
                    "WidgetLookManager::parseLookNFeelSpecification - "
                    "ui/looknfeel/Sample.looknfeel did not load whole (the looks before the "
                    "fault stay): RapidXMLParser::parseXMLFile - RapidXML error in "
                    "'Sample.looknfeel' at offset ",
                    IN_MAP},
        TDamageCase{"LooksEmpty", LOOKS, Empty, 0, "",
                    "WidgetLookManager::parseLookNFeelSpecification - "
                    "ui/looknfeel/Sample.looknfeel holds no widget look",
                    IN_MAP},
        TDamageCase{"LooksAFolder", LOOKS, MakeFolder, 0, "",
                    "SResourceProvider::load - ui/looknfeel/Sample.looknfeel: is a folder, not "
                    "a file",
                    IN_MAP},
        TDamageCase{"TrueTypeGlyphTableOf4GB", TRUETYPE, StateHugeGlyphTable, 0, "",
                    "FreeTypeFont::updateFont: Failed to create face from font file "
                    "'ui/fonts/DejaVuSans.ttf'error was: its table 'glyf' of 4294967295 bytes "
                    "at byte ",
                    IN_MAP},
        TDamageCase{"TrueTypeNoise", TRUETYPE, FillWithNoise, 0, "",
                    "FreeTypeFont::updateFont: Failed to create face from font file "
                    "'ui/fonts/DejaVuSans.ttf'error was: unknown file format\n",
                    IN_MAP},
        TDamageCase{"TrueTypeAFolder", TRUETYPE, MakeFolder, 0, "",
                    "SResourceProvider::load - ui/fonts/DejaVuSans.ttf: is a folder, not a file",
                    IN_MAP},
        TDamageCase{"FontListNoise", "ui/configs/fontlist.cfg", FillWithNoise, 0, "",
                    "ui/configs/fontlist.cfg: is not a list: it holds no XML element; every "
                    "*.font of the group fonts is loaded instead",
                    IN_MAP},
        // The scheme's imageset: the UI cannot start without it.
        TDamageCase{"ImagesetAFolder", "ui/imagesets/Sample.imageset", MakeFolder, 1,
                    "Game start failed: %s: is a folder, not a file", "TolvekGame UI Init failed",
                    ""}),
    [](const ::testing::TestParamInfo<TDamageCase>& info) { return info.param.Name; });

// ---------------------------------------------------------------------------------------------
// A first run: its bundle damaged, or its data on a small disk.

class TFirstRunThreadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TClearProxies();
        m_update = std::make_unique<THttpServer>(m_dir / "server", m_dir.Path());
        m_game.Start(FAKE_GAME_SERVER, {}, m_dir / "game.out");
        ASSERT_EQ("", BuildSample(m_dir.Path(), *m_update, m_game));
    }

    // A first run whose data root is on a disk of `size` (a tmpfs size, as "8m"), made for the
    // run in a mount namespace of its own; the free bytes it had at the end go to `free`.
    TProgramRun RunOnSmallDisk(const std::string& size, uint64_t* free)
    {
        const std::string disk = m_dir / "disk";
        std::filesystem::create_directory(disk);
        const std::string freeFile = m_dir / "free.txt";
        const char* script = "disk=$1 size=$2 free=$3; shift 3\n"
                             "mount -t tmpfs -o size=\"$size\" tmpfs \"$disk\" || exit 97\n"
                             "\"$@\"; status=$?\n"
                             "stat -f -c '%a %S' \"$disk\" > \"$free\"\n"
                             "exit $status\n";
        std::vector<std::string> words = {"/usr/bin/unshare", "--mount", "--propagation",
                                          "private"};
        if (geteuid() != 0)
            words.push_back("--map-root-user");
        for (const std::string& word :
             {std::string("--"), std::string("/bin/sh"), std::string("-c"), std::string(script),
              std::string("sh"), disk, size, freeFile})
            words.push_back(word);
        // The namespace's superuser mounts the disk; the program runs as that user.
        for (const std::string& word : ClientWords(disk + "/data", m_dir.Path(), false))
            words.push_back(word);
        const size_t before = m_game.Lines().size();
        // The client log is on the disk, which goes with the namespace.
        TProgramRun run = TRunProgram(words, m_dir.Path(), "");
        run.Server = m_game.Lines().substr(before);
        std::istringstream counts(TReadFileBytes(freeFile));
        uint64_t blocks = 0;
        uint64_t blockSize = 0;
        counts >> blocks >> blockSize;
        *free = blocks * blockSize;
        return run;
    }

    TTempDir m_dir;
    std::unique_ptr<THttpServer> m_update;
    TGameServerProcess m_game;
};

// The bundle's own files are copied into the data folder by the install; the launcher reads
// them there before its update check.
TEST_F(TFirstRunThreadsTest, ADamagedBundleFileEndsTheRunNamingIt)
{
    struct Case
    {
        const char* file;
        std::string bytes;
        std::string err;
    };
    const std::string data = m_dir / "data";
    const Case cases[] = {
        {"version.ini", NoiseBytes(200),
         "Game start failed: " + data +
             "/version.ini holds no version the updater can read (the install copies it from "
             "the bundle)\n"},
        {"launcher.cfg", "",
         "Game start failed: " + data +
             "/launcher.cfg: has no BaseUrl in its "
             "section [Cfg]\n"},
    };
    const std::string bundle = m_dir / "bundle";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = bundle + "/" + c.file;
        const std::string good = TReadFileBytes(path);
        TWriteFileBytes(path, c.bytes);
        std::filesystem::remove_all(data);
        std::filesystem::remove_all(data + "-user");
        std::filesystem::create_directory(data);
        const TProgramRun run = RunClient(data, m_dir.Path(), m_dir.Path(), &m_game);
        TWriteFileBytes(path, good);
        ASSERT_FALSE(run.TimedOut) << run.Seen();
        EXPECT_EQ(1, run.Status) << run.Seen();
        EXPECT_EQ(c.err, run.Err) << run.Seen();
        EXPECT_NE(std::string::npos, run.Log.find(c.err)) << run.Seen();
        EXPECT_EQ("", run.Server);
    }
}

// A disk with a few MiB free holds the whole sample: a file is refused only when it would not
// fit (the server list of a few hundred bytes was refused once with less than 16 MiB free, and
// the game started with no server to log in to).
TEST_F(TFirstRunThreadsTest, ADiskWithLittleRoomTakesWhatFits)
{
    uint64_t free = 0;
    const TProgramRun run = RunOnSmallDisk("8m", &free);
    if (run.Status == NO_SMALL_DISK)
        GTEST_SKIP() << "no small disk can be made here: " << run.Err;
    ASSERT_FALSE(run.TimedOut) << run.Seen();
    EXPECT_EQ(0, run.Status) << run.Seen();
    EXPECT_EQ("", run.Err);
    EXPECT_NE(std::string::npos, run.Server.find("fake game server: login from sample\n"))
        << run.Seen();
    EXPECT_NE(std::string::npos, run.Server.find("fake game server: request MapLReady\n"))
        << run.Seen();
    // It was a disk with less room than the old reserve, and with room to spare.
    EXPECT_LT(free, OLD_UNPACK_RESERVE);
    EXPECT_GT(free, 1u << 20);
}

// A disk too small for the first-run install: the install's failure names the full disk.
TEST_F(TFirstRunThreadsTest, ADiskTooSmallForTheInstallIsNamed)
{
    uint64_t free = 0;
    const TProgramRun run = RunOnSmallDisk("512k", &free);
    if (run.Status == NO_SMALL_DISK)
        GTEST_SKIP() << "no small disk can be made here: " << run.Err;
    ASSERT_FALSE(run.TimedOut) << run.Seen();
    EXPECT_EQ(4, run.Status) << run.Seen();
    EXPECT_EQ("First-run install failed: " + (m_dir / "bundle/base/resbase.spk") +
                  " Extract failed: the disk holding " + (m_dir / "disk/data") + " is full\n",
              run.Err);
    EXPECT_EQ("", run.Server);
}
} // namespace
