// The device facts: profile, bundle, folders, battery, network, advertising
// identifier and the traced flag.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/SPlatformScreen.h"
#include "platform/audio/SPlatformAudioSession.h"
#include "platform/device/SPlatformAdvertisingId.h"
#include "platform/device/SPlatformBattery.h"
#include "platform/device/SPlatformBundle.h"
#include "platform/device/SPlatformDeviceProfile.h"
#include "platform/device/SPlatformFolders.h"
#include "platform/device/SPlatformNetwork.h"
#include "platform/device/SPlatformTrace.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
// Makes the folders above the file first, so a test can name a deep path in one call. An existing
// file is replaced, and the stream closes at the end of its statement, so the text can be read
// back at once.
void WriteFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// Gives the nine permission bits, or 0 when the path cannot be examined, so a missing file fails
// the comparison with 0700 or 0600.
uint32_t ModeOf(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}
} // namespace

TEST(SPlatformDeviceProfileTest, DefaultsAndAFullProfile)
{
    SPlatformDeviceProfile profile;
    EXPECT_EQ(0, profile.Idiom);
    EXPECT_EQ("9.0", profile.SystemVersion);
    EXPECT_EQ(-1, profile.NetState);
    std::string error;
    // "p.json" is only the name put in front of error messages; Parse gets the text itself and no
    // such file is made.
    ASSERT_EQ(1u, profile.Parse(R"({"idiom": 1, "scale": 2, "width": 1024, "height": 768,
                                   "systemVersion": "8.1", "model": "iPad4,1",
                                   "netState": 2, "orientation": 4})",
                                "p.json", &error))
        << error;
    EXPECT_EQ(1, profile.Idiom);
    EXPECT_FLOAT_EQ(2.0f, profile.Scale);
    EXPECT_FLOAT_EQ(1024.0f, profile.Width);
    EXPECT_FLOAT_EQ(768.0f, profile.Height);
    EXPECT_EQ("8.1", profile.SystemVersion);
    EXPECT_EQ("iPad4,1", profile.Model);
    EXPECT_EQ(2, profile.NetState);
    EXPECT_EQ(4, profile.Orientation);

    profile.ApplyToScreen();
    // This is a copy of the facts, so the change of scale further down has to be read with new
    // calls of GetMain.
    const SPlatformScreen::Facts screen = SPlatformScreen::GetMain();
    EXPECT_FLOAT_EQ(2.0f, screen.Scale);
    EXPECT_EQ(1u, screen.AnswersScale);
    EXPECT_FLOAT_EQ(1024.0f, screen.AppFrameWidth);
    // A screen that cannot tell its scale works at 1.
    profile.Scale = 0.0f;
    profile.ApplyToScreen();
    EXPECT_EQ(0u, SPlatformScreen::GetMain().AnswersScale);
    EXPECT_FLOAT_EQ(1.0f, SPlatformScreen::GetMain().Scale);
    // The main screen is shared by the whole test program; without the reset later tests would run
    // on this profile's screen.
    SPlatformScreen::ResetMain();
}

TEST(SPlatformDeviceProfileTest, RefusesWhatItCannotUseAndKeepsItsValues)
{
    struct Case
    {
        const char* Text;
        const char* Error;
    };
    // The texts fail at different stages: syntax, the outer type, an unknown key, a value of the
    // wrong type (a fraction counts as one for idiom), and a value out of range. The message names
    // the key, so a misspelt one like "idoim" is reported instead of being passed over.
    const Case cases[] = {
        {"{", "p.json: not valid JSON"},
        {"[1]", "p.json: not a JSON object"},
        {R"({"idoim": 1})", "p.json: unknown key \"idoim\""},
        {R"({"idiom": "1"})", "p.json: bad value of \"idiom\""},
        {R"({"idiom": 1.5})", "p.json: bad value of \"idiom\""},
        {R"({"scale": -1})", "p.json: bad value of \"scale\""},
        {R"({"width": 0})", "p.json: bad value of \"width\""},
        {R"({"systemVersion": ""})", "p.json: bad value of \"systemVersion\""},
        {R"({"netState": 3})", "p.json: bad value of \"netState\""},
        {R"({"orientation": 7})", "p.json: bad value of \"orientation\""},
        {R"({"scale": 3, "height": null})", "p.json: bad value of \"height\""},
    };
    for (const Case& item : cases)
    {
        SPlatformDeviceProfile profile;
        std::string error;
        EXPECT_EQ(0u, profile.Parse(item.Text, "p.json", &error)) << item.Text;
        EXPECT_EQ(item.Error, error);
        // The last case matters most here: its scale of 3 is good but its height is not, and the
        // scale must still be the default 2. A refused text changes nothing, even where part of it
        // was usable.
        EXPECT_FLOAT_EQ(2.0f, profile.Scale);
    }
    SPlatformDeviceProfile profile;
    std::string error;
    // Load puts the path itself in front of the message, where Parse uses the name it is given.
    EXPECT_EQ(0u, profile.Load("/nonexistent/p.json", &error));
    EXPECT_EQ("/nonexistent/p.json: cannot be read", error);
}

TEST(SPlatformBundleTest, ReadsTheInformationFile)
{
    TTempDir dir;
    SPlatformBundle bundle;
    std::string error;
    EXPECT_EQ(0u, bundle.Load(dir.Path(), &error));
    EXPECT_EQ(dir / "Info.json: cannot be read", error);
    // The folder is kept even though the load failed.
    EXPECT_EQ(dir.Path(), bundle.GetFolder());

    WriteFile(dir / "Info.json", R"({"CFBundleIdentifier": "com.example.game",
                                     "CFBundleVersion": "1.2.3"})");
    ASSERT_EQ(1u, bundle.Load(dir.Path(), &error)) << error;
    EXPECT_EQ("com.example.game", bundle.GetIdentifier());
    EXPECT_EQ("1.2.3", bundle.GetVersion());
    EXPECT_NE(std::string::npos, bundle.GetInfoText().find("CFBundleVersion"));

    // The same object loads again, now with a number where a text is needed.
    WriteFile(dir / "Info.json", R"({"CFBundleVersion": 3})");
    EXPECT_EQ(0u, bundle.Load(dir.Path(), &error));
    EXPECT_EQ(dir / "Info.json: \"CFBundleVersion\" is not a text", error);
    // The "1.2.3" of the load before must be gone: a failed load may not leave old values that
    // look like the new file's.
    EXPECT_EQ("", bundle.GetVersion());
}

TEST(SPlatformFoldersTest, MakesPrivateFoldersAndFindsTheDataRoot)
{
    TTempDir dir;
    const std::string deep = dir / "a/b/c";
    ASSERT_EQ(1u, SPlatformFolders::MakePrivate(deep));
    EXPECT_EQ(0700u, ModeOf(deep));
    // The folders made on the way get the private mode too, not only the last one.
    EXPECT_EQ(0700u, ModeOf(dir / "a/b"));
    EXPECT_EQ(1u, SPlatformFolders::MakePrivate(deep)); // there already
    WriteFile(dir / "file", "x");
    // A plain file is refused both as the folder itself and as a parent of it.
    EXPECT_EQ(0u, SPlatformFolders::MakePrivate(dir / "file"));
    EXPECT_EQ(0u, SPlatformFolders::MakePrivate(dir / "file/below"));
    EXPECT_EQ(0u, SPlatformFolders::MakePrivate(""));

    setenv("XDG_DATA_HOME", "/data/home", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ("/data/home/tolvek", SPlatformFolders::DefaultDataRoot());
    // A relative path would depend on the working directory, so it is passed over and the place
    // under HOME is used.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ("/home/player/.local/share/tolvek", SPlatformFolders::DefaultDataRoot());
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // With neither variable there is no place to name, and the answer is empty, not a relative
    // path.
    EXPECT_EQ("", SPlatformFolders::DefaultDataRoot());
    EXPECT_FALSE(SPlatformFolders::ProgramFolder().empty());
}

TEST(SPlatformFoldersTest, UserRootIsASiblingOfTheDataRoot)
{
    // The path is first reduced to its plain form and then its last name gets the ending:
    // "/srv/data/sub/.." becomes "/srv/data" and then "/srv/data-user". Simply adding the ending
    // to "/srv/data/" would give "/srv/data/-user", which lies inside the data root. A path that
    // comes down to "/" has no name to extend and gives an empty text.
    const struct
    {
        const char* dataRoot;
        const char* userRoot;
    } cases[] = {
        {"/home/player/.local/share/tolvek", "/home/player/.local/share/tolvek-user"},
        {"/srv/data/", "/srv/data-user"},
        {"/srv/data//", "/srv/data-user"},
        {"/srv/./data/.", "/srv/data-user"},
        {"/srv/data/sub/..", "/srv/data-user"},
        {"/", ""},
        {"/srv/..", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.userRoot, SPlatformFolders::UserRoot(c.dataRoot)) << c.dataRoot;
}

TEST(SPlatformFoldersTest, MoveIntoNeverReplacesWhatIsThere)
{
    TTempDir dir;
    // A file and a folder move whole when nothing is in their place.
    WriteFile(dir / "old/id", "kept");
    WriteFile(dir / "old/docs/users/a.txt", "a");
    ASSERT_EQ(0, mkdir((dir / "new").c_str(), 0700));
    // A result of 1 means that nothing is left at the old place, so it also fits the case below
    // where nothing was there to begin with.
    EXPECT_EQ(1u, SPlatformFolders::MoveInto(dir / "old/id", dir / "new/id"));
    EXPECT_EQ(1u, SPlatformFolders::MoveInto(dir / "old/docs", dir / "new/docs"));
    EXPECT_EQ("kept", TReadFileBytes(dir / "new/id"));
    EXPECT_EQ("a", TReadFileBytes(dir / "new/docs/users/a.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "old/docs"));
    // Nothing to move: done.
    EXPECT_EQ(1u, SPlatformFolders::MoveInto(dir / "old/none", dir / "new/none"));

    // Two folders merge entry by entry; an entry in both keeps the new one, and the old
    // folder stays with what could not move.
    WriteFile(dir / "old/dmp/one.zip", "1");
    WriteFile(dir / "old/dmp/both.zip", "old");
    WriteFile(dir / "old/dmp/sub/two.zip", "2");
    WriteFile(dir / "new/dmp/both.zip", "new");
    WriteFile(dir / "new/dmp/sub/three.zip", "3");
    // The clash on both.zip makes the result 0 but does not stop the rest. The folder sub exists
    // on both sides and is merged one level down: two.zip joins three.zip, and the emptied old sub
    // is removed.
    EXPECT_EQ(0u, SPlatformFolders::MoveInto(dir / "old/dmp", dir / "new/dmp"));
    EXPECT_EQ("1", TReadFileBytes(dir / "new/dmp/one.zip"));
    EXPECT_EQ("new", TReadFileBytes(dir / "new/dmp/both.zip"));
    EXPECT_EQ("2", TReadFileBytes(dir / "new/dmp/sub/two.zip"));
    EXPECT_EQ("3", TReadFileBytes(dir / "new/dmp/sub/three.zip"));
    EXPECT_EQ("old", TReadFileBytes(dir / "old/dmp/both.zip"));
    EXPECT_FALSE(std::filesystem::exists(dir / "old/dmp/sub"));
    // With the clash gone, the rest moves and the old folder goes.
    ASSERT_EQ(0, unlink((dir / "new/dmp/both.zip").c_str()));
    // A second call finishes what the first left: only both.zip still has to move, and the result
    // turns from 0 to 1.
    EXPECT_EQ(1u, SPlatformFolders::MoveInto(dir / "old/dmp", dir / "new/dmp"));
    EXPECT_EQ("old", TReadFileBytes(dir / "new/dmp/both.zip"));
    EXPECT_FALSE(std::filesystem::exists(dir / "old/dmp"));
    // A file where a folder is wanted stays apart.
    WriteFile(dir / "old/mixed/x", "x");
    WriteFile(dir / "new/mixed", "file");
    EXPECT_EQ(0u, SPlatformFolders::MoveInto(dir / "old/mixed", dir / "new/mixed"));
    EXPECT_EQ("x", TReadFileBytes(dir / "old/mixed/x"));
}

TEST(SPlatformFoldersTest, WritableFoldersTakeAFileAndKeepNone)
{
    TTempDir dir;
    EXPECT_EQ(1u, SPlatformFolders::IsWritable(dir.Path()));
    // Whatever the check writes to find its answer has to be gone again; a leftover would show
    // here.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    WriteFile(dir / "file", "x");
    EXPECT_EQ(0u, SPlatformFolders::IsWritable(dir / "file"));
    EXPECT_EQ(0u, SPlatformFolders::IsWritable(dir / "missing"));
    EXPECT_EQ(0u, SPlatformFolders::IsWritable(""));
    // The kernel's own folders refuse files even to the superuser.
    EXPECT_EQ(0u, SPlatformFolders::IsWritable("/proc/self"));
}

TEST(SPlatformBatteryTest, ReadsTheFirstBatteryOfThePowerSupplies)
{
    struct Case
    {
        const char* Status;
        const char* Capacity;
        SPlatformBattery::State State;
        int32_t Percent;
    };
    // "Not charging" counts as unplugged, although the text contains the word for the other state.
    // The percent is accepted from 0 to 100; 101 or an empty text gives -1, and the state is still
    // reported.
    const Case cases[] = {
        {"Charging", "57", SPlatformBattery::STATE_CHARGING, 57},
        {"Full", "100", SPlatformBattery::STATE_FULL, 100},
        {"Discharging", "3", SPlatformBattery::STATE_UNPLUGGED, 3},
        {"Not charging", "80", SPlatformBattery::STATE_UNPLUGGED, 80},
        {"Unknown", "0", SPlatformBattery::STATE_UNKNOWN, 0},
        {"Charging", "101", SPlatformBattery::STATE_CHARGING, -1},
        {"Charging", "", SPlatformBattery::STATE_CHARGING, -1},
    };
    for (const Case& item : cases)
    {
        TTempDir dir;
        // A mains supply sorts first and is no battery.
        WriteFile(dir / "AC/type", "Mains\n");
        // If the mains supply were read by mistake, its "Charging" would show up as a wrong state
        // in the cases that expect another one.
        WriteFile(dir / "AC/status", "Charging\n");
        WriteFile(dir / "BAT0/type", "Battery\n");
        // The line break at the end is there as in the kernel's own files, so the reader has to
        // cut it off before comparing or converting.
        WriteFile(dir / "BAT0/status", std::string(item.Status) + "\n");
        WriteFile(dir / "BAT0/capacity", std::string(item.Capacity) + "\n");
        SPlatformBattery::State state = SPlatformBattery::STATE_FULL;
        // No case expects 7, so a Read that left the percent untouched would fail.
        int32_t percent = 7;
        SPlatformBattery::Read(dir.Path(), &state, &percent);
        EXPECT_EQ(item.State, state) << item.Status;
        EXPECT_EQ(item.Percent, percent) << item.Capacity;
    }
    TTempDir none;
    WriteFile(none / "AC/type", "Mains\n");
    // Both start values differ from the expected ones: Read has to write its results even when it
    // finds no battery.
    SPlatformBattery::State state = SPlatformBattery::STATE_FULL;
    int32_t percent = 7;
    SPlatformBattery::Read(none.Path(), &state, &percent);
    EXPECT_EQ(SPlatformBattery::STATE_UNKNOWN, state);
    EXPECT_EQ(-1, percent);
    // The percent may be null for a caller that wants only the state. A folder that does not exist
    // counts as having no battery.
    SPlatformBattery::Read("/nonexistent", &state, nullptr);
    EXPECT_EQ(SPlatformBattery::STATE_UNKNOWN, state);
}

TEST(SPlatformNetworkTest, ClassifiesTheInterfaces)
{
    using Interface = SPlatformNetwork::Interface;
    // The flags after the name are, as the cases below use them: up, loopback, wireless, and has
    // an address.
    const Interface loopback{"lo", 1, 1, 0, 1};
    const Interface wired{"eth0", 1, 0, 0, 1};
    const Interface wiredDown{"eth1", 0, 0, 0, 1};
    const Interface wireless{"wlan0", 1, 0, 1, 1};
    const Interface noAddress{"wlan1", 1, 0, 1, 0};
    EXPECT_EQ(SPlatformNetwork::STATE_NONE, SPlatformNetwork::Classify({}));
    // An interface counts only if it is up, is not the loopback and has an address. Here one fails
    // by being the loopback and the other by being down.
    EXPECT_EQ(SPlatformNetwork::STATE_NONE, SPlatformNetwork::Classify({loopback, wiredDown}));
    EXPECT_EQ(SPlatformNetwork::STATE_NONE, SPlatformNetwork::Classify({noAddress}));
    EXPECT_EQ(SPlatformNetwork::STATE_OTHER, SPlatformNetwork::Classify({loopback, wired}));
    // Wireless wins over wired, even when it comes second in the list.
    EXPECT_EQ(SPlatformNetwork::STATE_WIFI, SPlatformNetwork::Classify({wired, wireless}));
}

TEST(SPlatformNetworkTest, MachineInterfacesGiveAConsistentAnswer)
{
    // The machine's own interfaces: only the forms can be checked.
    const std::vector<SPlatformNetwork::Interface> interfaces = SPlatformNetwork::ReadInterfaces();
    EXPECT_EQ(SPlatformNetwork::Classify(interfaces), SPlatformNetwork::GetState());
    // Both texts start filled, so the branch without an address also shows that the call empties
    // them.
    std::string hardware = "x";
    std::string ipv4 = "x";
    if (SPlatformNetwork::GetFirstAddress(&hardware, &ipv4) != 0)
    {
        // Six pairs of digits and five colons: 6 * 2 + 5 = 17.
        ASSERT_EQ(17u, hardware.size());
        // Positions 2, 5, 8, 11 and 14, those with remainder 2, hold the colons. The others must
        // be hexadecimal digits, with letters in upper case; the figures 0 to 9 pass because they
        // are not lower case.
        for (size_t i = 0; i < hardware.size(); ++i)
            EXPECT_TRUE(i % 3 == 2
                            ? hardware[i] == ':'
                            : std::isxdigit(hardware[i]) != 0 && std::islower(hardware[i]) == 0);
        // An interface may have a hardware address and no IPv4 address, so an empty text is
        // accepted.
        EXPECT_TRUE(ipv4.empty() || ipv4.find('.') != std::string::npos);
    }
    else
    {
        EXPECT_EQ("", hardware);
        EXPECT_EQ("", ipv4);
    }
}

TEST(SPlatformAdvertisingIdTest, MadeOnceAndKept)
{
    TTempDir dir;
    std::string first;
    // A result of 1 means that the identifier is also stored; the second call has to read the same
    // one back.
    ASSERT_EQ(1u, SPlatformAdvertisingId::Get(dir.Path(), &first));
    EXPECT_EQ(1u, SPlatformAdvertisingId::IsValid(first));
    // The identifier singles out this installation, so its file is for the owner alone.
    EXPECT_EQ(0600u, ModeOf(dir / "advertising-id"));
    std::string second;
    ASSERT_EQ(1u, SPlatformAdvertisingId::Get(dir.Path(), &second));
    EXPECT_EQ(first, second);

    // A damaged file gives a new identifier.
    WriteFile(dir / "advertising-id", "not a uuid\n");
    std::string third;
    // The file exists this time, so Get has to examine its content and not merely its presence.
    ASSERT_EQ(1u, SPlatformAdvertisingId::Get(dir.Path(), &third));
    EXPECT_EQ(1u, SPlatformAdvertisingId::IsValid(third));
    EXPECT_NE(first, third);

    // A folder that cannot hold it: an identifier for this run only.
    std::string fleeting;
    // The result 0 says only that nothing was stored. The identifier is still filled in and well
    // formed, so a caller can go on with it.
    EXPECT_EQ(0u, SPlatformAdvertisingId::Get(dir / "missing", &fleeting));
    EXPECT_EQ(1u, SPlatformAdvertisingId::IsValid(fleeting));

    EXPECT_EQ(1u, SPlatformAdvertisingId::IsValid("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(0u, SPlatformAdvertisingId::IsValid("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
    // One hyphen is missing and one digit added, so the length is still 36: a check of the length
    // alone would let this pass.
    EXPECT_EQ(0u, SPlatformAdvertisingId::IsValid("E621E1F8C36C-495A-93FC-0C247A3E6E5F0"));
    EXPECT_EQ(0u, SPlatformAdvertisingId::IsValid(""));
}

TEST(SPlatformTraceTest, ReadsTheKernelUnlessATestValueIsSet)
{
    // Tests do not run under a debugger.
    EXPECT_EQ(0u, SPlatformTrace::IsTraced());
    // 1 and 0 force the answer, while -1 takes the forced value away and lets the kernel answer
    // again. The value is shared by the whole program, so the test has to end with -1 or later
    // tests would get a fixed answer.
    SPlatformTrace::SetTestTraced(1);
    EXPECT_EQ(1u, SPlatformTrace::IsTraced());
    SPlatformTrace::SetTestTraced(0);
    EXPECT_EQ(0u, SPlatformTrace::IsTraced());
    SPlatformTrace::SetTestTraced(-1);
    EXPECT_EQ(0u, SPlatformTrace::IsTraced());
}

TEST(SPlatformAudioSessionTest, KeepsCategoryAndActivity)
{
    // Playback and inactive are both the opposite of what Reset gives, so the checks after it show
    // that each value really went back.
    SPlatformAudioSession::SetCategory(SPlatformAudioSession::CATEGORY_PLAYBACK);
    SPlatformAudioSession::SetActive(0);
    EXPECT_EQ(SPlatformAudioSession::CATEGORY_PLAYBACK, SPlatformAudioSession::GetCategory());
    EXPECT_EQ(0u, SPlatformAudioSession::IsActive());
    // The session's state is shared by the whole program; the reset also leaves it at its defaults
    // for the tests that follow.
    SPlatformAudioSession::Reset();
    EXPECT_EQ(SPlatformAudioSession::CATEGORY_AMBIENT, SPlatformAudioSession::GetCategory());
    EXPECT_EQ(1u, SPlatformAudioSession::IsActive());
}
