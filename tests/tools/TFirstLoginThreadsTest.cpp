#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/gameios/host/DecodeImageFile.h"
#include "engine/base/pak/SPakArchive.h"
#include "platform/font/SPlatformFont.h"
#include "tests/client/gameios/transfer/THttpServer.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/tools/TProgramRun.h"
#include "tests/tools/TSampleFrameCheck.h"
#include "tools/TFakeLoginService.h"
#include "tools/TSampleDataBuilder.h"
#include "tools/TSampleGameData.h"
#include "tools/TSampleMap.h"

// The client's first run as run-client.sh runs it: the update server and the fake game server
// on 127.0.0.1, the sample data naming both, and the program `tolvek` without a display. The
// sample logs in, selects its role, enters the sample map and ends the run itself; the tests
// wait for that end (or for the log line they need), with the program's time limit only as a
// safety net. What the user sees is checked: the terminal's lines, the game server's steps and
// the requests it received, the client log and the last frame drawn.
namespace
{
// How far a pixel of the README's picture may be from the one drawn now in each channel (as
// far as the window test lets the drawn sky be from its texture).
constexpr int COLOUR_TOLERANCE = 40;
// The picture and the last frame drawn now: fewer than a share of the pixels (1 / divisor) are
// further apart than that; each of the sample's colours covers as many pixels give or take a
// share of the picture's count (1 / divisor) and a few more: a twentieth for what stands still
// (the terrain, the text window), a quarter for the swaying NPC and the whole for the particles,
// which are born at random places, as many as the run's first seconds in the map give (a run
// under a sanitizer has its effect loaded later).
constexpr int PICTURE_APART_DIVISOR = 20;
constexpr int STILL_PART_DIVISOR = 20;
constexpr int NPC_PART_DIVISOR = 4;
constexpr int EFFECT_PART_DIVISOR = 1;
constexpr int PICTURE_PART_SLACK = 200;

// A pixel of the last frame, read from its PNG picture.
struct TPixel
{
    int R = 0;
    int G = 0;
    int B = 0;
};

// The last frame as pixels, top row first.
struct TFrame
{
    uint32_t Width = 0;
    uint32_t Height = 0;
    std::vector<TPixel> Pixels;

    // 1 when the picture at `path` was read.
    int Read(const std::string& path)
    {
        SDecodedImage image;
        if (DecodeImageFile(path.c_str(), &image) == 0)
            return 0;
        Width = image.width;
        Height = image.height;
        const uint8_t* bytes = static_cast<const uint8_t*>(image.pixels);
        for (uint32_t y = 0; y < Height; ++y)
            for (uint32_t x = 0; x < Width; ++x)
            {
                const uint8_t* at = bytes + size_t(y) * image.pitch + size_t(x) * 4;
                Pixels.push_back(TPixel{at[0], at[1], at[2]});
            }
        FreeImageData(&image);
        return 1;
    }
    const TPixel& At(uint32_t x, uint32_t y) const { return Pixels[size_t(y) * Width + x]; }
    // The pixels of the rectangle (clipped) that show colour `rgb`.
    int Count(uint32_t rgb, int left, int top, int right, int bottom) const
    {
        int count = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, int(Height)); ++y)
            for (int x = std::max(left, 0); x < std::min(right, int(Width)); ++x)
            {
                const TPixel& p = At(uint32_t(x), uint32_t(y));
                count += TLitAs(p.R, p.G, p.B, rgb) ? 1 : 0;
            }
        return count;
    }
    // The pixels of the rectangle (clipped) for which `is` holds.
    template <class Test> int CountWhere(Test is, int left, int top, int right, int bottom) const
    {
        int count = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, int(Height)); ++y)
            for (int x = std::max(left, 0); x < std::min(right, int(Width)); ++x)
            {
                const TPixel& p = At(uint32_t(x), uint32_t(y));
                count += is(p.R, p.G, p.B) ? 1 : 0;
            }
        return count;
    }
};

class TFirstLoginThreadsTest : public ::testing::Test
{
protected:
    struct SRun : TProgramRun
    {
        std::string Record;           // the game server's record of the frames
        bool EndedBeforeTold = false; // it ended while it was to idle
    };

    // What a run is given and waits for.
    struct SRunOptions
    {
        std::vector<std::string> ServerWords; // the game server's arguments
        std::string LeftOut;                  // the damaged sample's missing entry
        std::string Truncated;                // and its half entry
        std::string HoldOn;                   // where the sample stays (TSampleGameData::HOLD_*)
        std::string Until;   // the client log line after which the run is ended (SIGTERM)
        int IdleSeconds = 0; // how long the run goes on after that line before it is ended
        std::string Profile; // a device profile's JSON in place of the sample's
    };

    // Runs the whole first run until the program ends (or, with `Until` given, until the
    // client log holds that line and `IdleSeconds` more have passed, when it is told to end
    // with SIGTERM).
    SRun Run(const SRunOptions& given)
    {
        std::vector<std::string> serverWords = given.ServerWords;
        serverWords.push_back("--record");
        serverWords.push_back(m_dir / "record.txt");
        TClearProxies();
        THttpServer update(m_dir / "server", m_dir.Path());
        EXPECT_GT(update.Port(), 0);
        TGameServerProcess server;
        const uint16_t port = server.Start(FAKE_GAME_SERVER, serverWords, m_dir / "game.out");
        EXPECT_NE(port, 0);
        TSampleDataBuilder::SOptions options;
        options.GamePort = port;
        options.LeftOut = given.LeftOut;
        options.Truncated = given.Truncated;
        options.HoldOn = given.HoldOn;
        EXPECT_EQ("", TBuildSample(m_dir.Path(), update.Url("/"), options));
        if (!given.Profile.empty())
            TWriteFileBytes(m_dir / "profile.json", given.Profile);
        std::vector<std::string> words =
            THeadlessClientWords(TOLVEK_PROGRAM, m_dir / "data", m_dir.Path());
        words.push_back("--last-frame");
        words.push_back(m_dir / "last.png");
        SRun run;
        RunUntil(words, given.Until, given.IdleSeconds, &run);
        EXPECT_EQ(0, server.Stop());
        run.Server = server.Lines();
        run.Record = TReadFileBytes(m_dir / "record.txt");
        return run;
    }

    // Runs the program with `words` into `run`, to its end or, with `until` given, until the
    // client log holds that line and `idleSeconds` more have passed (then SIGTERM ends it; an
    // end before is noted in `run`). The test's deadline is as much later.
    void RunUntil(const std::vector<std::string>& words, const std::string& until, int idleSeconds,
                  SRun* run)
    {
        bool told = false;
        bool seen = false;
        auto endAt = std::chrono::steady_clock::now();
        const auto idle = [&](pid_t child)
        {
            if (!seen && !until.empty() &&
                TReadFileBytes(m_dir / "data/gameclient.log").find(until) != std::string::npos)
            {
                seen = true;
                endAt = std::chrono::steady_clock::now() + std::chrono::seconds(idleSeconds);
            }
            if (seen && !told && std::chrono::steady_clock::now() >= endAt)
            {
                kill(child, SIGTERM);
                told = true;
            }
        };
        static_cast<TProgramRun&>(*run) = TRunProgram(
            words, m_dir.Path(), m_dir / "data", TPROGRAM_DEADLINE_SECONDS + idleSeconds, idle);
        run->EndedBeforeTold = seen && !told && !run->TimedOut;
    }

    // The frames of the record as payloads, in order.
    static std::vector<std::string> Frames(const std::string& record)
    {
        std::vector<std::string> frames;
        std::istringstream lines(record);
        std::string line;
        while (std::getline(lines, line))
        {
            const std::string hex = line.substr(line.find(' ') + 1);
            std::string bytes;
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
            frames.push_back(bytes);
        }
        return frames;
    }

    TTempDir m_dir;
};

TEST_F(TFirstLoginThreadsTest, TheSampleLogsInEntersItsMapAndEndsItself)
{
    const SRun run = Run(SRunOptions());
    ASSERT_FALSE(run.TimedOut) << run.Seen();
    EXPECT_EQ(0, run.Status) << run.Seen();
    TExpectInOrder(run.Out,
                   {"application enteir \n", "base init done \n", "view ready \n",
                    "App delegete done \n", "Base iNIT\n", "ui iNIT\n", "Will terminate\n"});
    TExpectInOrder(run.Out, {"Launcher view: detailtxt text \"FirstRun\"\n",
                             "Launcher view: detailtxt text \"Welcomeback\"\n"});
    EXPECT_EQ(run.Server, "fake game server: login from sample\n"
                          "fake game server: role list sent (1 role)\n"
                          "fake game server: role Sample01 entered map 1\n"
                          "fake game server: request MapLReady\n")
        << run.Seen();
    TExpectInOrder(run.Log, {"App log ................\n", "Multithread:1\n",
                             "Tolvek Game Logic done..\n", "Logo show\n", "Executing UIScripts.\n",
                             "End Execute UIScripts.\n", "Tolvek Game init done\n",
                             "Sample: login accepted\n", "Sample: 1 role: Sample01 (level 1)\n",
                             "Sample: entered map sample\n", "Sample: NPC Keeper on screen at "});
    // Every service was in place, and every file of the map was read.
    EXPECT_EQ(run.Log.find("Service not installed"), std::string::npos) << run.Log;
    EXPECT_EQ(run.Log.find("FAILED"), std::string::npos) << run.Log;
    EXPECT_EQ(run.Log.find("Load Failed"), std::string::npos) << run.Log;

    // The tables were read from their package: the install put it in the data folder, and
    // none of them is a plain file there.
    SPakArchive* package = nullptr;
    ASSERT_EQ(1, SPakArchiveOpen((m_dir / "data/res/tables.spk").c_str(), &package));
    for (const auto& table : TSampleGameData::Tables())
    {
        EXPECT_EQ(1, SPakArchiveHasEntry(package, table.first.c_str())) << table.first;
        EXPECT_FALSE(std::filesystem::exists(m_dir / ("data/" + table.first))) << table.first;
    }
    SPakArchiveClose(package);

    // The login came first and once: the short form with the sample's account, the digest of
    // its password and the installed version; then the selection of its role, once; besides
    // them only pings (a slow machine sends them while the role list is up, before the
    // selection), queued requests and the named request that the map is ready.
    const std::vector<std::string> frames = Frames(run.Record);
    ASSERT_GE(frames.size(), 2u);
    TFakeLoginService::SLogin login;
    std::string problem;
    ASSERT_EQ(1, TFakeLoginService::ParseLogin(frames[0], &login, &problem)) << problem;
    EXPECT_EQ(login.SubType, 0);
    EXPECT_EQ(login.Account, "sample");
    EXPECT_EQ(login.Password.size(), 32u);
    EXPECT_EQ(login.Password.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(std::vector<int32_t>(login.Version, login.Version + 4),
              (std::vector<int32_t>{1, 0, 3, 0}));
    EXPECT_EQ(login.IsLogin, 1);
    EXPECT_EQ(login.Platform, 2);
    EXPECT_EQ(login.Tag, 0xFFFFFFFFu);
    std::string selection("\x02\x03Sample01", 10);
    selection.resize(37, '\0');
    size_t selections = 0;
    for (size_t i = 1; i < frames.size(); ++i)
    {
        if (frames[i] == selection)
        {
            ++selections;
            continue;
        }
        EXPECT_TRUE(!frames[i].empty() &&
                    (frames[i][0] == 0 || frames[i][0] == 1 || frames[i][0] == 20))
            << "frame " << i << " of " << frames[i].size() << " bytes";
    }
    EXPECT_EQ(1u, selections) << run.Record;

    // The last frame drawn, in the map: the terrain's two colours in its lower half, the NPC
    // where the facade put it on the screen, the effect the sample plays, and the sample's text
    // window over it all, its text as FreeType renders it.
    TFrame frame;
    ASSERT_EQ(1, frame.Read(m_dir / "last.png"));
    ASSERT_EQ(1024u, frame.Width);
    ASSERT_EQ(768u, frame.Height);
    const int half = int(frame.Height) / 2;
    // What the client logged says why a part of the picture is missing.
    SCOPED_TRACE(run.Log);
    EXPECT_GT(frame.Count(TSampleMap::GRASS_RGB, 0, half, int(frame.Width), int(frame.Height)),
              5000);
    EXPECT_GT(frame.Count(TSampleMap::SOIL_RGB, 0, half, int(frame.Width), int(frame.Height)),
              5000);
    EXPECT_GT(frame.Count(TSampleMap::EFFECT_RGB, 0, 100, int(frame.Width), half), 300);
    const size_t at = run.Log.find("Sample: NPC Keeper on screen at ");
    ASSERT_NE(at, std::string::npos);
    std::istringstream place(run.Log.substr(at + 32));
    int npcX = -1;
    int npcY = -1;
    place >> npcX >> npcY;
    EXPECT_GT(frame.Count(TSampleMap::NPC_RGB, npcX - 40, npcY - 80, npcX + 40, npcY + 80), 30)
        << "around " << npcX << ", " << npcY;
    EXPECT_GT(frame.CountWhere(TIsSamplePanel, SAMPLE_TEXT_LEFT, SAMPLE_TEXT_TOP, SAMPLE_TEXT_RIGHT,
                               SAMPLE_TEXT_BOTTOM),
              30000);
    const int text = frame.CountWhere(TIsSampleText, SAMPLE_TEXT_LEFT, SAMPLE_TEXT_TOP,
                                      SAMPLE_TEXT_RIGHT, SAMPLE_TEXT_BOTTOM);
    const int reference =
        TReferenceTextPixels(PLATFORM_SYSTEM_FONT_PATH, "In map sample", TSampleGameData::TEXT_SIZE,
                             TSampleGameData::UI_SCALE);
    ASSERT_GT(reference, 100);
    EXPECT_GT(text, reference / 2) << "reference " << reference;
    EXPECT_LT(text, reference * 2) << "reference " << reference;
}

TEST_F(TFirstLoginThreadsTest, ARefusedLoginIsShownAndEndsTheRunAsAFailure)
{
    SRunOptions given;
    given.ServerWords = {"--login-code", "2"};
    const SRun run = Run(given);
    ASSERT_FALSE(run.TimedOut) << run.Seen();
    EXPECT_EQ(1, run.Status) << run.Seen();
    EXPECT_EQ(run.Server, "fake game server: login from sample\n"
                          "fake game server: login refused (code 2)\n");
    TExpectInOrder(run.Log, {"Tolvek Game init done\n", "Sample: login refused 2\n"});
    EXPECT_EQ(run.Log.find("Sample: login accepted"), std::string::npos);
    EXPECT_NE(run.Out.find("Will terminate\n"), std::string::npos);
}

TEST_F(TFirstLoginThreadsTest, TheServerClosingAfterTheRoleListEndsTheGame)
{
    SRunOptions given;
    given.ServerWords = {"--close-after-roles"};
    const SRun run = Run(given);
    ASSERT_FALSE(run.TimedOut) << run.Seen();
    EXPECT_EQ(1, run.Status) << run.Seen();
    EXPECT_EQ(0u, run.Server.find("fake game server: login from sample\n"
                                  "fake game server: role list sent (1 role)\n"
                                  "fake game server: connection closed\n"))
        << run.Server;
    // The role screen does not reconnect: the loss ends the game, which the sample is told.
    TExpectInOrder(run.Log, {"Sample: 1 role: Sample01 (level 1)\n", "Disconnected\n",
                             "Sample: left the game\n"});
    EXPECT_EQ(run.Log.find("Sample: entered map"), std::string::npos);
    EXPECT_NE(run.Out.find("Will terminate\n"), std::string::npos);
}

TEST_F(TFirstLoginThreadsTest, ADamagedSampleStopsBeforeTheLogin)
{
    // Without its tables the game cannot start: the run ends by itself, naming the table's file.
    SRunOptions given;
    given.LeftOut = "settings/npc/npctemplate.txt";
    const SRun run = Run(given);
    ASSERT_FALSE(run.TimedOut) << run.Seen();
    EXPECT_EQ(1, run.Status) << run.Seen();
    const std::string cause =
        "Game start failed: " + (m_dir / "data/settings/npc/npctemplate.txt") +
        ": did not load as the table NpcTemplate (missing or damaged)\n";
    EXPECT_EQ(cause, run.Err);
    TExpectInOrder(run.Log, {"Tolvek Game Logic done..\n", "NpcTemplate Cfg Load Failed\n", cause,
                             "TolvekGame UI Init failed"});
    EXPECT_EQ(run.Log.find("Executing UIScripts."), std::string::npos);
    EXPECT_EQ(run.Server, "");
    EXPECT_EQ(run.Record, "");
    EXPECT_NE(run.Out.find("Will terminate\n"), std::string::npos);
}

TEST_F(TFirstLoginThreadsTest, AMapThatDoesNotLoadEndsTheRunAsAFailureAndSaysWhy)
{
    SRunOptions given;
    given.Truncated = "Map/sample.SMap";
    const SRun run = Run(given);
    ASSERT_FALSE(run.TimedOut) << run.Seen();
    EXPECT_EQ(1, run.Status) << run.Seen();
    TExpectInOrder(run.Log, {"Sample: 1 role: Sample01 (level 1)\n",
                             "Warning: Map sample Load Failed!\n", "Map sample failed to load\n",
                             "Switch to map sample refused: it did not load\n",
                             "Sample: map sample could not be loaded\n"});
    EXPECT_EQ(run.Log.find("Sample: entered map"), std::string::npos) << run.Log;
}

// A switch into a map the sample's data does not know is refused before any load starts, with
// its cause; the scripts hear that the map could not be loaded at once (no load wait, no time
// limit) and the run ends as a failure naming the map. The player enters no map.
TEST_F(TFirstLoginThreadsTest, AMapTheDataDoesNotKnowIsRefusedAndEndsTheRun)
{
    SRunOptions given;
    given.ServerWords = {"--map", "99"};
    const SRun run = Run(given);
    ASSERT_FALSE(run.TimedOut) << run.Seen();
    EXPECT_EQ(1, run.Status) << run.Seen();
    EXPECT_EQ(run.Server, "fake game server: login from sample\n"
                          "fake game server: role list sent (1 role)\n"
                          "fake game server: role Sample01 entered map 99\n")
        << run.Seen();
    TExpectInOrder(run.Log, {"Sample: 1 role: Sample01 (level 1)\n",
                             "Switch to map 99 refused: the map template table does not know it\n",
                             "Sample: map template 99 could not be loaded\n"});
    EXPECT_EQ(run.Log.find("Sample: entered map"), std::string::npos) << run.Log;
    EXPECT_EQ(run.Log.find("given up"), std::string::npos) << run.Log;
    EXPECT_NE(run.Out.find("Will terminate\n"), std::string::npos);
}

// The server closes the connection right after the switch, while the client loads the map: the
// load wait ends with the connection, the map is not entered, and the loss before the game was
// entered leaves the game, which the sample names.
TEST_F(TFirstLoginThreadsTest, TheConnectionLostWhileTheMapLoadsLeavesTheGame)
{
    SRunOptions given;
    given.ServerWords = {"--close-in-map"};
    const SRun run = Run(given);
    ASSERT_FALSE(run.TimedOut) << run.Seen();
    EXPECT_EQ(1, run.Status) << run.Seen();
    EXPECT_EQ(run.Server, "fake game server: login from sample\n"
                          "fake game server: role list sent (1 role)\n"
                          "fake game server: role Sample01 entered map 1\n"
                          "fake game server: connection closed while the map loads\n")
        << run.Seen();
    TExpectInOrder(run.Log, {"Sample: 1 role: Sample01 (level 1)\n",
                             "Load of map sample given up: the connection was lost\n",
                             "Disconnected\n", "Sample: left the game\n"});
    EXPECT_EQ(run.Log.find("Sample: entered map"), std::string::npos) << run.Log;
    // Nothing was asked of the server after the selection: the map was never ready.
    EXPECT_EQ(run.Server.find("MapLReady"), std::string::npos);
    EXPECT_NE(run.Out.find("Will terminate\n"), std::string::npos);
}

// The server closes the connection once the player is in the map: the client would log in
// again by itself; the sample ends the run as a failure, also when it had asked for its
// successful end already.
TEST_F(TFirstLoginThreadsTest, TheConnectionLostInTheMapEndsTheRunAsAFailure)
{
    SRunOptions given;
    given.ServerWords = {"--close-in-game"};
    const SRun run = Run(given);
    ASSERT_FALSE(run.TimedOut) << run.Seen();
    EXPECT_EQ(1, run.Status) << run.Seen();
    EXPECT_EQ(run.Server, "fake game server: login from sample\n"
                          "fake game server: role list sent (1 role)\n"
                          "fake game server: role Sample01 entered map 1\n"
                          "fake game server: request MapLReady\n"
                          "fake game server: connection closed in the game\n")
        << run.Seen();
    TExpectInOrder(run.Log, {"Sample: 1 role: Sample01 (level 1)\n", "Disconnected\n",
                             "Sample: lost the connection in the map\n"});
    EXPECT_EQ(run.Log.find("Sample: left the game"), std::string::npos) << run.Log;
    EXPECT_NE(run.Out.find("Will terminate\n"), std::string::npos);
}

// The picture of the sample map the README shows (made by tools/make-sample-picture.sh from the
// same run) is what this build draws: a picture of the same size whose pixels are each within
// the window test's colour tolerance of the last frame's, but for a few (the particles are born
// at random places and the NPC sways), and in which each of the sample's colours covers about
// as much as in the last frame.
TEST_F(TFirstLoginThreadsTest, TheReadmePictureIsWhatThisBuildDraws)
{
    TFrame picture;
    ASSERT_EQ(1, picture.Read(SAMPLE_PICTURE))
        << SAMPLE_PICTURE << " is missing: tools/make-sample-picture.sh makes it";
    const SRun run = Run(SRunOptions());
    ASSERT_FALSE(run.TimedOut) << run.Seen();
    ASSERT_EQ(0, run.Status) << run.Seen();
    TFrame frame;
    ASSERT_EQ(1, frame.Read(m_dir / "last.png"));
    ASSERT_EQ(frame.Width, picture.Width);
    ASSERT_EQ(frame.Height, picture.Height);
    int apart = 0;
    for (uint32_t y = 0; y < frame.Height; ++y)
        for (uint32_t x = 0; x < frame.Width; ++x)
        {
            const TPixel& a = frame.At(x, y);
            const TPixel& b = picture.At(x, y);
            apart += std::abs(a.R - b.R) > COLOUR_TOLERANCE ||
                             std::abs(a.G - b.G) > COLOUR_TOLERANCE ||
                             std::abs(a.B - b.B) > COLOUR_TOLERANCE
                         ? 1
                         : 0;
        }
    const int pixels = int(frame.Width * frame.Height);
    EXPECT_LT(apart, pixels / PICTURE_APART_DIVISOR) << "of " << pixels;
    const int w = int(frame.Width);
    const int h = int(frame.Height);
    const int half = h / 2;
    struct TPart
    {
        const char* Name;
        int InFrame;
        int InPicture;
        int Divisor; // they may be apart by 1 / Divisor of the picture's count
    };
    const auto count = [&](const TFrame& f, uint32_t rgb, int top, int bottom)
    { return f.Count(rgb, 0, top, w, bottom); };
    const auto where = [&](const TFrame& f, bool (*is)(int, int, int))
    {
        return f.CountWhere(is, SAMPLE_TEXT_LEFT, SAMPLE_TEXT_TOP, SAMPLE_TEXT_RIGHT,
                            SAMPLE_TEXT_BOTTOM);
    };
    const TPart parts[] = {
        {"grass", count(frame, TSampleMap::GRASS_RGB, half, h),
         count(picture, TSampleMap::GRASS_RGB, half, h), STILL_PART_DIVISOR},
        {"soil", count(frame, TSampleMap::SOIL_RGB, half, h),
         count(picture, TSampleMap::SOIL_RGB, half, h), STILL_PART_DIVISOR},
        {"NPC", count(frame, TSampleMap::NPC_RGB, 0, h), count(picture, TSampleMap::NPC_RGB, 0, h),
         NPC_PART_DIVISOR},
        {"effect", count(frame, TSampleMap::EFFECT_RGB, 0, h),
         count(picture, TSampleMap::EFFECT_RGB, 0, h), EFFECT_PART_DIVISOR},
        {"panel", where(frame, TIsSamplePanel), where(picture, TIsSamplePanel), STILL_PART_DIVISOR},
        {"text", where(frame, TIsSampleText), where(picture, TIsSampleText), STILL_PART_DIVISOR},
    };
    for (const TPart& part : parts)
    {
        SCOPED_TRACE(part.Name);
        EXPECT_GT(part.InPicture, 0);
        EXPECT_GT(part.InFrame, 0);
        EXPECT_LE(std::abs(part.InFrame - part.InPicture),
                  part.InPicture / part.Divisor + PICTURE_PART_SLACK)
            << part.InFrame << " drawn, " << part.InPicture << " in the picture";
    }
}

// The own player without a body the client can bind: the view has nothing to follow and stays
// where the map starts it, so the map's NPC is outside it. The sample tells the cause when it
// looks (three seconds in the map), without waiting for the engine to place anything.
struct TNoBodyCase
{
    const char* Way;   // the fake game server's --no-body
    const char* Cause; // the sample's line
};

class TFirstLoginNoBodyThreadsTest : public TFirstLoginThreadsTest,
                                     public ::testing::WithParamInterface<TNoBodyCase>
{
};

TEST_P(TFirstLoginNoBodyThreadsTest, AnOwnPlayerWithoutABodyEndsTheRunNamingWhy)
{
    SRunOptions given;
    given.ServerWords = {"--no-body", GetParam().Way};
    const SRun run = Run(given);
    ASSERT_FALSE(run.TimedOut) << run.Seen();
    EXPECT_EQ(1, run.Status) << run.Seen();
    TExpectInOrder(run.Log, {"Sample: entered map sample\n",
                             std::string("Sample: ") + GetParam().Cause + "\n"});
    EXPECT_EQ(run.Log.find("Sample: NPC Keeper on screen"), std::string::npos) << run.Log;
    EXPECT_EQ(run.Log.find("did not show"), std::string::npos) << run.Log;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TFirstLoginNoBodyThreadsTest,
    ::testing::Values(TNoBodyCase{"missing", "the own player has no body"},
                      TNoBodyCase{"player-id-0", "the client has no own player to bind a body to"},
                      TNoBodyCase{"npc-serial", "the own player has no body"},
                      TNoBodyCase{"unknown-template", "the own player has no body"}),
    [](const ::testing::TestParamInfo<TNoBodyCase>& info)
    {
        std::string name;
        for (const char* c = info.param.Way; *c != '\0'; ++c)
            if (*c != '-')
                name += *c;
        return name;
    });
} // namespace

namespace
{
// How long the idle tests stay on their screen. A release run once crashed after a minute and a
// half on the role list: minutes on each screen, under the sanitizers, catch what frames alone
// do not.
constexpr int IDLE_SECONDS = 120;

class TFirstLoginIdleThreadsTest : public TFirstLoginThreadsTest
{
protected:
    // Holds the sample on the screen `holdOn` from the log line `reached` for IDLE_SECONDS,
    // then ends the run.
    void IdleOn(const char* holdOn, const char* reached)
    {
        SRunOptions given;
        given.HoldOn = holdOn;
        given.Until = reached;
        given.IdleSeconds = IDLE_SECONDS;
        // A small screen: the minutes are for the logic, its threads and the resources'
        // lifetimes, which do not depend on the size of the frames drawn meanwhile.
        given.Profile = "{\"idiom\": 1, \"scale\": 1, \"width\": 320, \"height\": 240}\n";
        const SRun run = Run(given);
        // It stayed until it was told to end, and ended as asked.
        ASSERT_FALSE(run.TimedOut) << run.Seen();
        EXPECT_FALSE(run.EndedBeforeTold) << run.Seen();
        EXPECT_EQ(0, run.Status) << run.Seen();
        EXPECT_NE(run.Log.find(reached), std::string::npos) << run.Seen();
        EXPECT_NE(run.Out.find("Will terminate\n"), std::string::npos) << run.Seen();
    }
};

TEST_F(TFirstLoginIdleThreadsTest, TheSampleIdlesOnTheRoleListForMinutes)
{
    IdleOn(TSampleGameData::HOLD_ROLES, "Sample: 1 role: Sample01 (level 1)");
}

TEST_F(TFirstLoginIdleThreadsTest, TheSampleIdlesInTheMapForMinutes)
{
    IdleOn(TSampleGameData::HOLD_MAP, "Sample: entered map sample");
}
} // namespace
