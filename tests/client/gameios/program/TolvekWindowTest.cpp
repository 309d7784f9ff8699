// Before Xlib's headers: their macro Status would stand for the runs' field of that name.
#include "tests/tools/TProgramRun.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/font/SPlatformFont.h"
#include "tests/client/gameios/transfer/THttpServer.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/tools/TSampleFrameCheck.h"
#include "tests/tools/TSampleRelease.h"
#include "tools/T7zMaker.h"
#include "tools/TSampleDataBuilder.h"
#include "tools/TSampleMap.h"

extern char** environ;

// The client program in a window on a virtual display (Xvfb, started here on
// a free display number): its first run on the sample data is watched through
// screenshots of the display, read back with Xlib. The display is the
// window's size, so the window (centred, no window manager) covers it.
namespace
{
// The launcher's screen of the default device profile, and the screen of the sample's profile
// (run-client.sh's).
constexpr int SCREEN_WIDTH = 960;
constexpr int SCREEN_HEIGHT = 640;
constexpr int SAMPLE_WIDTH = 1024;
constexpr int SAMPLE_HEIGHT = 768;
// The launcher's places on that screen (the sample's 960 x 640 screen fits it unscaled).
constexpr int BAR_LEFT = 180;
constexpr int BAR_WIDTH = 600;
constexpr int BAR_ROW = 595;
constexpr int THUMB_ROW = 595;
// How far the drawn sky may be from its texture's colour in each channel.
constexpr int SKY_TOLERANCE = 40;
// The pixels of a colour that make a part of the map seen in a screenshot of the sample map.
constexpr int MAP_PART_PIXELS = 5000;

// What a screenshot showed, by a few pixels.
struct Shot
{
    bool Logo = false;     // either picture of the logo
    bool Launcher = false; // the launcher's background
    int BarFilled = 0;     // pixels of the bar in its filled colour
    int ThumbX = -1;       // the middle of the thumb's bright pixels on its row
    bool DetailText = false;
};

bool Near(unsigned long pixel, uint32_t rgb, int tolerance)
{
    const int parts[3][2] = {
        {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>(rgb >> 16)},
        {static_cast<int>((pixel >> 8) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF)},
        {static_cast<int>(pixel & 0xFF), static_cast<int>(rgb & 0xFF)}};
    for (const auto& part : parts)
        if (std::abs(part[0] - part[1]) > tolerance)
            return false;
    return true;
}

int Brightness(unsigned long pixel)
{
    return static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF));
}

// Two points of the launcher's run, the later with the bar's filled part longer and its thumb
// further right, the detail label written at both.
bool Grew(const Shot& early, const Shot& later)
{
    return early.Launcher && later.Launcher && early.DetailText && later.DetailText &&
           later.BarFilled > early.BarFilled + 20 && later.ThumbX > early.ThumbX + 20 &&
           early.ThumbX >= BAR_LEFT - 20;
}

// One file of the install held back until the test lets it go, so that the install outlasts
// what the test waits to see however fast the machine unpacks: a named pipe stands where the
// install writes the file. The test holds it open from the start, so the install's opening does
// not wait, but its writes stop once the pipe is full, until Drain takes them.
class InstallGate
{
public:
    InstallGate() = default;
    InstallGate(const InstallGate&) = delete;
    InstallGate& operator=(const InstallGate&) = delete;
    ~InstallGate()
    {
        if (m_pipe >= 0)
            close(m_pipe);
    }

    // Makes the pipe at path (its folder made); the size the held file must have (several
    // times what the pipe holds), or 0 on failure.
    size_t Make(const std::string& folder, const std::string& name)
    {
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return 0;
        const std::string path = folder + "/" + name;
        if (mkfifo(path.c_str(), 0600) != 0)
            return 0;
        m_pipe = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        const int capacity = m_pipe >= 0 ? fcntl(m_pipe, F_GETPIPE_SZ) : -1;
        m_left = capacity > 0 ? size_t(capacity) * 4 : 0;
        return m_left;
    }

    // Takes what the install wrote so far; true once the whole file went through.
    bool Drain()
    {
        char block[65536];
        while (m_left > 0)
        {
            const ssize_t got = read(m_pipe, block, std::min(sizeof(block), m_left));
            if (got <= 0)
                break;
            m_left -= size_t(got);
        }
        return m_left == 0;
    }

private:
    int m_pipe = -1;
    size_t m_left = 0;
};

// What a screenshot of the game view in the sample map showed.
struct MapShot
{
    int Grass = 0;  // pixels of the grass's colour in the lower half
    int Soil = 0;   // and of the soil's
    int Npc = 0;    // pixels of the NPC's colour around where it stands (-1: not known yet)
    int Effect = 0; // pixels of the effect's colour in the upper half
    int Sky = 0;    // pixels of the sky's colour in the upper half
    int Panel = 0;  // pixels of the text window's panel
    int Text = 0;   // pixels of the text's colour in the text window
    bool Logo = false;
};

class TolvekWindowTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
        Stop(m_client, SIGTERM);
        m_gameServer.Stop();
        Stop(m_xvfb, SIGTERM);
    }

    static void Stop(pid_t& child, int signal)
    {
        if (child <= 0)
            return;
        kill(child, signal);
        TWaitExit(child);
        child = -1;
    }

    // Starts Xvfb on a display number it picks itself; the number, or -1.
    int StartXvfb(int width = SCREEN_WIDTH, int height = SCREEN_HEIGHT)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return -1;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        std::vector<std::string> words = {"Xvfb", "-displayfd", fd,    "-screen", "0",
                                          screen, "-nolisten",  "tcp", "-noreset"};
        std::vector<char*> arguments;
        for (std::string& word : words)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, (m_dir / "xvfb.log").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Not the test's own output either: a server left behind by a killed test would hold
        // the test runner's pipe open, and the runner would wait for it.
        posix_spawn_file_actions_adddup2(&actions, 2, 1);
        const int spawned =
            posix_spawnp(&m_xvfb, "Xvfb", &actions, nullptr, arguments.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0)
        {
            m_xvfb = -1;
            close(fds[0]);
            return -1;
        }
        // Xvfb writes the number once it listens.
        std::string number;
        pollfd wait = {fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        return number.empty() ? -1 : std::atoi(number.c_str());
    }

    // The program's window: the one window on the display (there is no window manager).
    Window ClientWindow()
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children,
                       &count) != 0)
            for (unsigned int i = 0; i < count; ++i)
            {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(m_display, children[i], &attributes) != 0 &&
                    attributes.map_state == IsViewable)
                    found = children[i];
            }
        if (children != nullptr)
            XFree(children);
        return found;
    }

    // Sends `window` the window system's request to close it, as a window manager sends it when
    // its close button is pressed.
    bool AskToClose(Window window)
    {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        const Status sent = XSendEvent(m_display, window, False, NoEventMask, &event);
        XFlush(m_display);
        return sent != 0;
    }

    static bool HaveXvfb()
    {
        const char* path = getenv("PATH");
        std::stringstream folders(path != nullptr ? path : "/usr/bin");
        std::string folder;
        while (std::getline(folders, folder, ':'))
            if (access((folder + "/Xvfb").c_str(), X_OK) == 0)
                return true;
        return false;
    }

    pid_t SpawnClient(int display, std::vector<std::string> extra = {})
    {
        const std::string displayVariable = "DISPLAY=:" + std::to_string(display);
        std::vector<std::string> environment;
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (std::string(*variable).rfind("DISPLAY=", 0) != 0 &&
                std::string(*variable).rfind("SDL_VIDEODRIVER=", 0) != 0)
                environment.push_back(*variable);
        environment.push_back(displayVariable);
        std::vector<std::string> words = {TOLVEK_PROGRAM,   "--driver",     "sdl",
                                          "--data-root",    m_dir / "data", "--bundle",
                                          m_dir / "bundle", "--time-limit", TPROGRAM_TIME_LIMIT};
        words.insert(words.end(), extra.begin(), extra.end());
        return TSpawnProgram(std::move(words), m_dir / "out.txt", m_dir / "err.txt",
                             std::move(environment));
    }

    // A screenshot of the whole display, judged by the launcher's and the logo's pixels.
    Shot Take()
    {
        Shot shot;
        Window root = DefaultRootWindow(m_display);
        XImage* image =
            XGetImage(m_display, root, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, AllPlanes, ZPixmap);
        if (image == nullptr)
            return shot;
        const unsigned long corner = XGetPixel(image, 10, 10);
        shot.Logo = Near(corner, 0x101820, 6) || Near(corner, 0x203060, 6);
        // The background where nothing of the launcher lies over it.
        shot.Launcher = Near(XGetPixel(image, 100, 200), TSampleDataBuilder::BACKGROUND_RGB, 6) &&
                        Near(XGetPixel(image, 900, 300), TSampleDataBuilder::BACKGROUND_RGB, 6);
        if (shot.Launcher)
        {
            for (int x = BAR_LEFT; x < BAR_LEFT + BAR_WIDTH; ++x)
                if (Near(XGetPixel(image, x, BAR_ROW), TSampleDataBuilder::BAR_FILLED_RGB, 12))
                    ++shot.BarFilled;
            // The thumb's ball is the only yellow on its row above the bar.
            int sum = 0;
            int count = 0;
            for (int x = 0; x < SCREEN_WIDTH; ++x)
            {
                const unsigned long pixel = XGetPixel(image, x, THUMB_ROW);
                if (((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) > 150 &&
                    (pixel & 0xFF) < 140)
                {
                    sum += x;
                    ++count;
                }
            }
            shot.ThumbX = count > 0 ? sum / count : -1;
            // The detail label: light text on the background.
            int bright = 0;
            for (int y = 552; y < 578; ++y)
                for (int x = 180; x < 680; ++x)
                    if (Brightness(XGetPixel(image, x, y)) > 600)
                        ++bright;
            shot.DetailText = bright > 20;
        }
        XDestroyImage(image);
        return shot;
    }

    // The screenshots as lines (logo, launcher, bar, thumb, detail), a run of equal lines as
    // one with its count.
    static std::string Describe(const std::vector<Shot>& shots)
    {
        std::string seen;
        std::string last;
        int repeated = 0;
        auto flush = [&]
        {
            if (repeated > 0)
                seen += last + (repeated > 1 ? " (x" + std::to_string(repeated) + ")" : "") + "\n";
        };
        for (const Shot& shot : shots)
        {
            const std::string line = std::to_string(shot.Logo) + std::to_string(shot.Launcher) +
                                     " " + std::to_string(shot.BarFilled) + " " +
                                     std::to_string(shot.ThumbX) + " " +
                                     std::to_string(shot.DetailText);
            if (line == last)
            {
                ++repeated;
                continue;
            }
            flush();
            last = line;
            repeated = 1;
        }
        flush();
        return seen;
    }

    // A screenshot of the game view in the sample map: the terrain's colours in the lower half,
    // the NPC's around (npcX, npcY) when known, and whether the logo covers it.
    MapShot TakeMap(int npcX, int npcY)
    {
        MapShot shot;
        Window root = DefaultRootWindow(m_display);
        XImage* image =
            XGetImage(m_display, root, 0, 0, SAMPLE_WIDTH, SAMPLE_HEIGHT, AllPlanes, ZPixmap);
        if (image == nullptr)
            return shot;
        const unsigned long corner = XGetPixel(image, 10, 10);
        shot.Logo = Near(corner, 0x101820, 6) || Near(corner, 0x203060, 6);
        auto lit = [](unsigned long pixel, uint32_t rgb) {
            return TLitAs(int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF),
                          rgb);
        };
        for (int y = 0; y < SAMPLE_HEIGHT; y += 2)
            for (int x = 0; x < SAMPLE_WIDTH; x += 2)
            {
                const unsigned long pixel = XGetPixel(image, x, y);
                if (y >= SAMPLE_HEIGHT / 2)
                {
                    shot.Grass += lit(pixel, TSampleMap::GRASS_RGB) ? 4 : 0;
                    shot.Soil += lit(pixel, TSampleMap::SOIL_RGB) ? 4 : 0;
                }
                else
                {
                    shot.Effect += lit(pixel, TSampleMap::EFFECT_RGB) ? 4 : 0;
                    // The sky as its texture has it (the launcher's background has its hue).
                    shot.Sky += Near(pixel, TSampleMap::SKY_RGB, SKY_TOLERANCE) ? 4 : 0;
                }
            }
        for (int y = SAMPLE_TEXT_TOP; y < SAMPLE_TEXT_BOTTOM; ++y)
            for (int x = SAMPLE_TEXT_LEFT; x < SAMPLE_TEXT_RIGHT; ++x)
            {
                const unsigned long pixel = XGetPixel(image, x, y);
                const int r = int((pixel >> 16) & 0xFF);
                const int g = int((pixel >> 8) & 0xFF);
                const int b = int(pixel & 0xFF);
                shot.Panel += TIsSamplePanel(r, g, b) ? 1 : 0;
                shot.Text += TIsSampleText(r, g, b) ? 1 : 0;
            }
        shot.Npc = -1;
        if (npcX >= 0)
        {
            shot.Npc = 0;
            for (int y = std::max(npcY - 80, 0); y < std::min(npcY + 80, SAMPLE_HEIGHT); ++y)
                for (int x = std::max(npcX - 40, 0); x < std::min(npcX + 40, SAMPLE_WIDTH); ++x)
                    shot.Npc += lit(XGetPixel(image, x, y), TSampleMap::NPC_RGB) ? 1 : 0;
        }
        XDestroyImage(image);
        return shot;
    }

    TTempDir m_dir;
    pid_t m_xvfb = -1;
    pid_t m_client = -1;
    TGameServerProcess m_gameServer;
    Display* m_display = nullptr;
};
} // namespace

TEST_F(TolvekWindowTest, TheReadmeRunShowsTheLogoThenTheSampleMapWithItsNpc)
{
    if (!HaveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb, which setup.sh installs): "
                        "the window is not tested";
    const int display = StartXvfb(SAMPLE_WIDTH, SAMPLE_HEIGHT);
    ASSERT_GE(display, 0) << TReadFileBytes(m_dir / "xvfb.log");
    m_display = XOpenDisplay((":" + std::to_string(display)).c_str());
    ASSERT_NE(nullptr, m_display);

    // run-client.sh's set-up: both servers, the sample naming them, its device profile, an
    // empty data folder, nothing shortened.
    TClearProxies();
    THttpServer server(m_dir / "server", m_dir.Path());
    ASSERT_GT(server.Port(), 0);
    const uint16_t gamePort =
        m_gameServer.Start(FAKE_GAME_SERVER, {}, m_dir / "game.out", m_dir / "game.err");
    ASSERT_NE(0, gamePort) << TReadFileBytes(m_dir / "game.out");
    TSampleDataBuilder::SOptions options;
    options.GamePort = gamePort;
    ASSERT_EQ("", TBuildSample(m_dir.Path(), server.Url("/"), options));
    m_client = SpawnClient(display, {"--profile", m_dir / "profile.json"});
    ASSERT_GT(m_client, 0);

    // Screenshots while the program runs; it ends itself a few seconds into the map. Once the
    // map shows (its sky or its terrain), every screenshot shows its terrain: the view shows
    // the map once what it asked to load is drawn, never its sky alone.
    bool logoSeen = false;
    bool mapAfterLogo = false;
    bool mapShown = false;
    int shots = 0;
    std::string withoutTerrain;
    MapShot best;
    int npcX = -1;
    int npcY = -1;
    int status = -1;
    const auto limit =
        std::chrono::steady_clock::now() + std::chrono::seconds(TPROGRAM_DEADLINE_SECONDS);
    while (std::chrono::steady_clock::now() < limit)
    {
        int waited = 0;
        if (waitpid(m_client, &waited, WNOHANG) == m_client)
        {
            status = TExitStatus(waited);
            m_client = -1;
            break;
        }
        const std::string log = TReadFileBytes(m_dir / "data/gameclient.log");
        const size_t at = log.find("Sample: NPC Keeper on screen at ");
        if (at != std::string::npos && npcX < 0)
            std::istringstream(log.substr(at + 32)) >> npcX >> npcY;
        const MapShot shot = TakeMap(npcX, npcY);
        ++shots;
        logoSeen = logoSeen || shot.Logo;
        const bool terrain = shot.Grass > MAP_PART_PIXELS && shot.Soil > MAP_PART_PIXELS;
        mapShown = mapShown || (!shot.Logo && (terrain || shot.Sky > MAP_PART_PIXELS));
        // A screenshot taken as the program ended may show the display without its window.
        if (mapShown && !terrain && TProgramRunning(m_client))
            withoutTerrain += "screenshot " + std::to_string(shots) + ": grass " +
                              std::to_string(shot.Grass) + ", soil " + std::to_string(shot.Soil) +
                              ", sky " + std::to_string(shot.Sky) + "\n";
        if (logoSeen && terrain)
        {
            mapAfterLogo = true;
            if (shot.Npc > best.Npc)
                best = shot;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string out = TReadFileBytes(m_dir / "out.txt");
    const std::string log = TReadFileBytes(m_dir / "data/gameclient.log");
    ASSERT_GE(status, 0) << "the program did not end by the deadline; seen: logo " << logoSeen
                         << ", map after the logo " << mapAfterLogo << "\n"
                         << out << TReadFileBytes(m_dir / "err.txt") << log;
    EXPECT_EQ(0, status) << out << TReadFileBytes(m_dir / "err.txt") << log;
    EXPECT_TRUE(logoSeen);
    EXPECT_TRUE(mapAfterLogo) << log;
    EXPECT_EQ("", withoutTerrain) << "screenshots of the map without its terrain, of " << shots;
    EXPECT_NE(std::string::npos, log.find("Sample: entered map sample")) << log;
    // The map as the window showed it: the NPC where the facade put it, the effect, and the
    // text window reading "In map sample" in the size FreeType renders it.
    EXPECT_GT(best.Npc, 30) << "around " << npcX << ", " << npcY;
    EXPECT_GT(best.Effect, 300);
    EXPECT_GT(best.Panel, 30000);
    const int reference =
        TReferenceTextPixels(PLATFORM_SYSTEM_FONT_PATH, "In map sample", TSampleGameData::TEXT_SIZE,
                             TSampleGameData::UI_SCALE);
    ASSERT_GT(reference, 100);
    EXPECT_GT(best.Text, reference / 2) << "reference " << reference;
    EXPECT_LT(best.Text, reference * 2) << "reference " << reference;
}

TEST_F(TolvekWindowTest, AFirstRunWithALongInstallShowsTheLauncherWithItsProgress)
{
    if (!HaveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb, which setup.sh installs): "
                        "the window is not tested";
    const int display = StartXvfb();
    ASSERT_GE(display, 0) << TReadFileBytes(m_dir / "xvfb.log");
    m_display = XOpenDisplay((":" + std::to_string(display)).c_str());
    ASSERT_NE(nullptr, m_display);

    TClearProxies();
    THttpServer server(m_dir / "server", m_dir.Path());
    ASSERT_GT(server.Port(), 0);
    std::string error;
    ASSERT_EQ(1, TSampleDataBuilder::Build(m_dir.Path(), server.Url("/"), &error)) << error;
    // Short logo phases, so that the launcher is seen early (the settings are read before the
    // install replaces them). Two resource archives, each with one file the test holds back: the
    // install unpacks on two threads, and the one that shows its progress gets one of them.
    ASSERT_EQ(0, mkdir((m_dir / "data").c_str(), 0700));
    std::ofstream(m_dir / "data/gamesettings.ini")
        << "[Game]\r\nFaceTime1=100\r\nFaceTime2=100\r\n";
    InstallGate gates[2];
    const char* names[2] = {"r2", "r3"};
    for (int i = 0; i < 2; ++i)
    {
        const std::string name = names[i];
        const size_t held = gates[i].Make(m_dir / ("data/" + name), "held");
        ASSERT_GT(held, 0u) << "no named pipe at data/" << name << "/held: " << strerror(errno);
        std::vector<T7zEntry> files;
        for (int k = 0; k < 20; ++k)
            files.push_back(T7zEntry{name + "/" + std::to_string(k), std::to_string(k)});
        files.push_back(T7zEntry{name + "/held", std::string(held, 'x')});
        ASSERT_EQ(1, TWrite7z(m_dir / ("bundle/res/" + name + ".spk"), files));
    }

    m_client = SpawnClient(display);
    ASSERT_GT(m_client, 0);
    // Screenshots until the launcher has come and gone (the game view in its place), or the
    // program ended; the deadline, minutes away, only ends a run that hangs. The held files go
    // once the screenshots showed the bar grow: until then the install cannot end.
    std::vector<Shot> shots;
    std::vector<size_t> earlier; // launcher shots a later one may have grown from
    bool launcherSeen = false;
    bool released = false;
    bool handedOver = false;
    int status = -1;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(600);
    while (std::chrono::steady_clock::now() < limit)
    {
        shots.push_back(Take());
        const Shot& shot = shots.back();
        launcherSeen = launcherSeen || shot.Launcher;
        for (size_t i = 0; i < earlier.size() && !released; ++i)
            released = Grew(shots[earlier[i]], shot);
        if (shot.Launcher && shot.DetailText)
            earlier.push_back(shots.size() - 1);
        if (released)
            for (InstallGate& gate : gates)
                gate.Drain();
        if (launcherSeen && !shot.Launcher && !shot.Logo)
        {
            handedOver = true;
            break;
        }
        int waited = 0;
        if (waitpid(m_client, &waited, WNOHANG) == m_client)
        {
            status = TExitStatus(waited);
            m_client = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const Shot after = shots.back();
    Stop(m_client, SIGTERM);
    const std::string out = TReadFileBytes(m_dir / "out.txt");
    // The bar grew while the install was held: two points of the launcher's run.
    EXPECT_TRUE(released) << Describe(shots);
    ASSERT_TRUE(handedOver) << (status >= 0
                                    ? "the program ended with status " + std::to_string(status)
                                    : std::string("the deadline passed"))
                            << " before the launcher handed over; the screenshots:\n"
                            << Describe(shots) << out << TReadFileBytes(m_dir / "err.txt");
    ASSERT_NE(std::string::npos, out.find("Welcomeback"))
        << out << TReadFileBytes(m_dir / "err.txt");
    for (InstallGate& gate : gates)
        EXPECT_TRUE(gate.Drain()) << "a held file did not go through whole";

    // The logo first, then the launcher.
    size_t firstLogo = shots.size();
    size_t firstLauncher = shots.size();
    for (size_t i = 0; i < shots.size(); ++i)
    {
        if (shots[i].Logo && firstLogo == shots.size())
            firstLogo = i;
        if (shots[i].Launcher && firstLauncher == shots.size())
            firstLauncher = i;
    }
    ASSERT_LT(firstLogo, shots.size());
    ASSERT_LT(firstLauncher, shots.size());
    EXPECT_LT(firstLogo, firstLauncher);
    EXPECT_FALSE(after.Launcher);
    EXPECT_FALSE(after.Logo);
}

// A resource update that fails with a person at the window: the launcher stays with its texts
// ("UpdateFailed") and the cause goes to standard error at once, one line naming the file and
// what is wrong; the run goes on until the person ends it. Started again once the server has
// the file, the update goes through and the game starts.
TEST_F(TolvekWindowTest, AFailedUpdateKeepsTheLauncherAndTheNextStartTakesTheUpdate)
{
    if (!HaveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb, which setup.sh installs): "
                        "the window is not tested";
    const int display = StartXvfb();
    ASSERT_GE(display, 0) << TReadFileBytes(m_dir / "xvfb.log");
    m_display = XOpenDisplay((":" + std::to_string(display)).c_str());
    ASSERT_NE(nullptr, m_display);

    TClearProxies();
    THttpServer server(m_dir / "server", m_dir.Path());
    ASSERT_GT(server.Port(), 0);
    const uint16_t gamePort =
        m_gameServer.Start(FAKE_GAME_SERVER, {}, m_dir / "game.out", m_dir / "game.err");
    ASSERT_NE(0, gamePort) << TReadFileBytes(m_dir / "game.out");
    TSampleDataBuilder::SOptions options;
    options.GamePort = gamePort;
    ASSERT_EQ("", TBuildSample(m_dir.Path(), server.Url("/"), options));
    // The update's file is not on the server.
    ASSERT_EQ("", TPublishSampleRelease(m_dir.Path(), TBrokenRelease::NoFile));
    m_client = SpawnClient(display);
    ASSERT_GT(m_client, 0);
    const std::string cause = "Game start failed: the resource update failed: " +
                              server.Url(std::string("/") + TRELEASE_FILE) +
                              ": the server answered HTTP 404\n";
    ASSERT_TRUE(TWaitForText(m_dir / "err.txt", cause, m_client, TPROGRAM_DEADLINE_SECONDS))
        << TReadFileBytes(m_dir / "out.txt") << TReadFileBytes(m_dir / "err.txt");
    // The launcher's screen with its detail text, once the logo has gone, in the window the
    // person closes.
    const auto limit =
        std::chrono::steady_clock::now() + std::chrono::seconds(TPROGRAM_DEADLINE_SECONDS);
    Shot shot = Take();
    while (!(shot.Launcher && shot.DetailText) && TProgramRunning(m_client) &&
           std::chrono::steady_clock::now() < limit)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        shot = Take();
    }
    EXPECT_TRUE(shot.Launcher);
    EXPECT_TRUE(shot.DetailText);
    EXPECT_TRUE(TProgramRunning(m_client));
    const Window window = ClientWindow();
    ASSERT_NE(0u, window);
    ASSERT_TRUE(AskToClose(window));
    const int status = TWaitExit(m_client);
    m_client = -1;
    const std::string out = TReadFileBytes(m_dir / "out.txt");
    EXPECT_EQ(0, status) << out;
    EXPECT_NE(std::string::npos, out.find("Launcher view: detailtxt text \"UpdateFailed\"\n"))
        << out;
    EXPECT_EQ(TReadFileBytes(m_dir / "err.txt"), cause);
    EXPECT_EQ(std::string::npos,
              TReadFileBytes(m_dir / "data/gameclient.log").find("Tolvek Game init done"));

    // Started again, without a window, once the server has the file.
    ASSERT_EQ("", TPublishSampleRelease(m_dir.Path(), TBrokenRelease::Whole));
    m_client =
        TSpawnProgram(THeadlessClientWords(TOLVEK_PROGRAM, m_dir / "data", m_dir.Path()),
                      m_dir / "out.txt", m_dir / "err.txt", TProgramEnvironment(m_dir.Path()));
    ASSERT_GT(m_client, 0);
    bool timedOut = false;
    const int again = TWaitForEnd(m_client, TPROGRAM_DEADLINE_SECONDS, &timedOut);
    m_client = -1;
    const std::string log = TReadFileBytes(m_dir / "data/gameclient.log");
    ASSERT_FALSE(timedOut) << log;
    EXPECT_EQ(0, again) << TReadFileBytes(m_dir / "err.txt") << log;
    EXPECT_EQ(TReadFileBytes(m_dir / "data/extra.txt"), TRELEASE_TEXT);
    TExpectInOrder(log, {"Success update.\n", "Sample: entered map sample\n"});
}

// How a person ends a window run: closing the window (the window system's close request, as
// its close button sends it) or Ctrl+C in the terminal (SIGINT). Either ends the run as asked:
// "Will terminate" once, status 0.
TEST_F(TolvekWindowTest, ClosingTheWindowOrCtrlCEndsTheRunAsAsked)
{
    if (!HaveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb, which setup.sh installs): "
                        "the window is not tested";
    const int display = StartXvfb();
    ASSERT_GE(display, 0) << TReadFileBytes(m_dir / "xvfb.log");
    m_display = XOpenDisplay((":" + std::to_string(display)).c_str());
    ASSERT_NE(nullptr, m_display);
    // Every window the program maps is reported to the test.
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    XFlush(m_display);
    // A bundle that carries its packages unpacked: the first run only records its version. It
    // has no launcher configuration, with which its start could not go on: on a device without
    // a network the launcher waits for one first, and the run lasts until it is ended.
    ASSERT_EQ(0, mkdir((m_dir / "bundle").c_str(), 0700));
    std::ofstream(m_dir / "bundle/pkgversion.ini") << "[Version]\r\nAppVersionMajor=1\r\n";
    std::ofstream(m_dir / "offline.json") << "{\"netState\": 0}\n";
    for (const char* way : {"close", "SIGINT"})
    {
        SCOPED_TRACE(way);
        m_client = SpawnClient(display, {"--profile", m_dir / "offline.json"});
        ASSERT_GT(m_client, 0);
        // The window is up and the run loop pumps its events once the launch is done.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(600);
        Window window = 0;
        while (
            std::chrono::steady_clock::now() < limit &&
            (TReadFileBytes(m_dir / "out.txt").find("App delegete done \n") == std::string::npos ||
             (window = ClientWindow()) == 0) &&
            TProgramRunning(m_client))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_NE(0u, window) << TReadFileBytes(m_dir / "out.txt")
                              << TReadFileBytes(m_dir / "err.txt");
        if (std::string(way) == "close")
        {
            // One request, sent as soon as the window is up.
            ASSERT_TRUE(AskToClose(window));
        }
        else
            kill(m_client, SIGINT);
        int waited = 0;
        ASSERT_EQ(m_client, waitpid(m_client, &waited, 0));
        m_client = -1;
        const std::string out = TReadFileBytes(m_dir / "out.txt");
        ASSERT_TRUE(WIFEXITED(waited)) << out;
        EXPECT_EQ(0, WEXITSTATUS(waited)) << out << TReadFileBytes(m_dir / "err.txt");
        const size_t terminate = out.find("Will terminate\n");
        EXPECT_NE(std::string::npos, terminate) << out;
        EXPECT_EQ(terminate, out.rfind("Will terminate\n")) << "once:\n" << out;
        // The window the program shows first is the one it keeps for the whole run: its first
        // frames do not replace it by a new one (a close sent to the first would be lost).
        std::set<Window> mapped;
        while (XPending(m_display) > 0)
        {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == MapNotify)
                mapped.insert(event.xmap.window);
        }
        EXPECT_EQ(1u, mapped.size());
    }
}
