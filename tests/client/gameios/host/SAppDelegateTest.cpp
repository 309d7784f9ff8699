/*
 * Runs the application delegate on a headless driver and checks its launch, folders, device facts,
 * sensor angles, passing on of events and end of run. The fixture prepares a bundle and folder
 * names in a temporary directory; a test may add a profile, then builds a delegate, loads the
 * profile and launches it directly or from a task posted into the driver's run. Script events and
 * timers reach it in test-clock time, and small recording objects keep what it passed on. The
 * clock, trace flag, screen and audio session are process-wide, so they are set before and put
 * back after a test.
 */
#include "client/gameios/host/SAppDelegate.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "client/gameios/host/IRootViewController.h"
#include "client/gameios/launcher/IAppPushHooks.h"
#include "engine/base/core/SSmtPtr.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/system/STime.h"
#include "platform/SPlatformGLContext.h"
#include "platform/SPlatformLayer.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "platform/audio/SPlatformAudioSession.h"
#include "platform/crash/SPlatformCrashHandler.h"
#include "platform/device/SPlatformAdvertisingId.h"
#include "platform/device/SPlatformTrace.h"
#include "platform/driver/SPlatformHeadlessDriver.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/platform/TConsoleCapture.h"

namespace
{
// The test clock's reading when a test begins. Recorded times have it subtracted, so a script
// event at 100 happens when the clock reads 2100 and is noted as 100.
const uint32_t START_MS = 2000;

// A resource whose background load the test begins and ends, as the loader would.
class TLoadUnderWay : public SGraphicObject
{
    S_DECLARE_CLASS(TLoadUnderWay)

public:
    void Begin() { TakeLoadRequest(); }
    void End() { ClearLoadRequest(); }
    void Serialize(SArchive& /*archive*/) override {}

protected:
    // Protected, so a test can neither put the object on the stack nor delete it; it has to go
    // through its reference count.
    ~TLoadUnderWay() override = default;
};
S_IMPLEMENT_CLASS(TLoadUnderWay, SGraphicObject);

// Notes each call with the test clock, the thread and the audio session as it was then.
class TRecordingRoot : public IRootViewController
{
public:
    // The three lists grow together in Note: entries with the same index describe the same call.
    std::vector<std::string> Calls;
    std::vector<uint32_t> Times;
    std::vector<std::thread::id> Threads;

    void notifyApplicationWillResignActive() override { Note("resign"); }
    void notifyApplicationDidBecomeActive() override { Note("active"); }
    void notifyApplicationDidEnterBackground() override { Note("background"); }
    void notifyApplicationWillEnterForeground() override { Note("foreground"); }
    void notifyAudioBeginInterruption() override { Note("begin" + Session()); }
    void notifyAudioEndInterruption() override { Note("end" + Session()); }

private:
    // Gives the session as a suffix such as ":playback:active". Any category other than playback
    // reads as ":ambient", so the text tells only these two apart.
    static std::string Session()
    {
        return std::string(SPlatformAudioSession::GetCategory() ==
                                   SPlatformAudioSession::CATEGORY_PLAYBACK
                               ? ":playback"
                               : ":ambient") +
               (SPlatformAudioSession::IsActive() != 0 ? ":active" : ":inactive");
    }
    // Must read clock and thread inside the call itself, because the tests compare the moment and
    // the thread of delivery, not those of the later check.
    void Note(const std::string& call)
    {
        Calls.push_back(call);
        Times.push_back(SGetMilliSecondes() - START_MS);
        Threads.push_back(std::this_thread::get_id());
    }
};

// Stands in for the launcher's push side: a test sets Exists to choose the answer, and Schedules
// counts the requests that follow from it.
class TPushHooks : public IAppPushHooks
{
public:
    uint32_t Exists = 0;
    uint32_t Schedules = 0;
    uint32_t HasPushState() override { return Exists; }
    void SchedulePush() override { ++Schedules; }
};

class SAppDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock is fixed before a driver or delegate is built, so that times taken from the
        // first moment on are test times.
        STimeSetTestMilliSecondes(START_MS);
        SPlatformAudioSession::Reset();
        // Only named here, not created: making the data folder is part of what the launch is
        // tested for.
        m_options.DataRoot = m_dir / "data";
        m_options.Bundle = m_dir / "bundle";
        std::filesystem::create_directories(m_options.Bundle);
        // The launch test expects this version both from bundleVersion and in the printed
        // information, so the two places must change together.
        std::ofstream(m_options.Bundle + "/Info.json")
            << R"({"CFBundleIdentifier": "com.example.tolvek", "CFBundleVersion": "1.0.7"})";
    }
    void TearDown() override
    {
        // These are static settings that outlive the fixture; left as they are, a forced trace
        // flag or a profile's screen would reach the next test.
        STimeClearTestClock();
        SPlatformTrace::SetTestTraced(-1);
        SPlatformScreen::ResetMain();
        SPlatformAudioSession::Reset();
    }

    // A profile file with `json` in the test folder, named in the options.
    void UseProfile(const std::string& json)
    {
        // The file is read by loadProfile, so a test calls this first and then builds the delegate
        // from the options.
        m_options.Profile = m_dir / "profile.json";
        // The stream truncates an existing file, so a loop can use one profile after another.
        // Being a temporary, it is closed at the end of the statement, and the text is on disk
        // before the delegate reads it.
        std::ofstream(m_options.Profile) << json;
    }

    // A script that does not parse fails the test with the parser's own message, but the script is
    // still returned and the test goes on.
    SPlatformEventScript Script(const std::string& text)
    {
        SPlatformEventScript script;
        std::string error;
        EXPECT_EQ(1u, script.Parse(text, "test", &error)) << error;
        return script;
    }

    // The fixture is built anew for each test, so folders left by one launch are not seen by the
    // next.
    TTempDir m_dir;
    SAppLaunchOptions m_options;
};
} // namespace

TEST_F(SAppDelegateTest, LaunchWritesItsLinesInOrderAndLaysOutTheFolders)
{
    TConsoleCapture console;
    // Forces the answer "not traced" whatever the test itself runs under; the dump folder and the
    // crash handler checked below depend on it.
    SPlatformTrace::SetTestTraced(0);
    SPlatformHeadlessDriver driver;
    SAppDelegate delegate(&driver, m_options);
    ASSERT_EQ(1u, delegate.loadProfile());
    // Loading the profile does not publish the delegate; the shared instance appears with
    // didFinishLaunching.
    EXPECT_EQ(nullptr, SAppDelegate::sharedInstance());
    EXPECT_EQ(1u, delegate.didFinishLaunching());
    EXPECT_EQ(&delegate, SAppDelegate::sharedInstance());

    const std::string text = console.Text();
    const size_t entered = text.find("application enteir \n");
    const size_t base = text.find("base init done \n");
    const size_t done = text.find("App delegete done \n");
    // A missing line gives npos, the largest size_t, and would pass as the later position in the
    // comparisons below. So presence is asserted before order.
    ASSERT_NE(std::string::npos, entered);
    ASSERT_NE(std::string::npos, base);
    ASSERT_NE(std::string::npos, done);
    EXPECT_LT(entered, base);
    EXPECT_LT(base, done);
    EXPECT_TRUE(console.Contains("Notification settings registered: types 7\n"));
    EXPECT_TRUE(console.Contains("Badge number 0\n"));
    EXPECT_TRUE(console.Contains("\"CFBundleVersion\": \"1.0.7\"")); // the information printed
    EXPECT_FALSE(console.Contains("MobileBackup"));
    EXPECT_FALSE(console.Contains("jailbreak"));

    EXPECT_EQ("9.0", delegate.curOSVersion());
    EXPECT_EQ(m_options.DataRoot, delegate.appDataPath());
    // What a reinstall must keep lies beside the data folder, which it deletes.
    const std::string userRoot = m_options.DataRoot + "-user";
    EXPECT_EQ(userRoot, delegate.userRoot());
    EXPECT_EQ(userRoot + "/Documents", delegate.userDataPath());
    EXPECT_EQ("1.0.7", delegate.bundleVersion());
    EXPECT_EQ(0u, delegate.isJb());
    struct stat info;
    ASSERT_EQ(0, stat(m_options.DataRoot.c_str(), &info));
    // The mask drops the file type bits that st_mode also carries. What remains must be access for
    // the owner alone.
    EXPECT_EQ(0700u, info.st_mode & 0777);
    EXPECT_TRUE(std::filesystem::is_directory(delegate.userDataPath()));

    // The advertising identifier is the device identifier and is kept in the user root.
    EXPECT_EQ(1u, SPlatformAdvertisingId::IsValid(delegate.udid()));
    // The file holds the identifier with a line end, while udid returns it without one.
    EXPECT_EQ(delegate.udid() + "\n", TReadFileBytes(userRoot + "/advertising-id"));
    EXPECT_FALSE(TPathExists(m_options.DataRoot + "/advertising-id"));

    // Not traced: the dump folder and the handler.
    EXPECT_EQ(userRoot + "/dmp", delegate.dumpPath());
    EXPECT_EQ(userRoot + "/dmp", delegate.dumpFolder());
    EXPECT_TRUE(std::filesystem::is_directory(delegate.dumpPath()));
    EXPECT_EQ(1u, SPlatformCrashHandler::IsInstalled());
}

TEST_F(SAppDelegateTest, UnderADebuggerNoDumpFolderAndNoHandler)
{
    TConsoleCapture console;
    SPlatformTrace::SetTestTraced(1);
    SPlatformHeadlessDriver driver;
    SAppDelegate delegate(&driver, m_options);
    delegate.didFinishLaunching();
    EXPECT_FALSE(std::filesystem::exists(m_options.DataRoot + "-user/dmp"));
    EXPECT_EQ(0u, SPlatformCrashHandler::IsInstalled());
    // The two paths differ under a debugger: dumpPath is empty, because no folder was made for
    // dumps.
    EXPECT_EQ("", delegate.dumpPath());
    // Still named, for the reports that other parts send or keep.
    EXPECT_EQ(m_options.DataRoot + "-user/dmp", delegate.dumpFolder());
}

TEST_F(SAppDelegateTest, AnOlderLayoutsUserFilesMoveOutOfTheDataFolder)
{
    TConsoleCapture console;
    SPlatformTrace::SetTestTraced(0);
    const std::string data = m_options.DataRoot;
    // A fixed identifier, so that finding it again after the launch proves the old file was taken
    // over and no new identifier made.
    const std::string id = "0A1B2C3D-0000-4000-8000-00000000ABCD";
    // Builds the layout in which user files lay inside the data folder, before the delegate
    // exists; the launch has to find it and move it.
    TWriteFileBytesIn(data + "/Documents/users/player/settings.ini", "[S]\n");
    TWriteFileBytesIn(data + "/advertising-id", id + "\n");
    TWriteFileBytesIn(data + "/dmp/1_0_0_0_7_acc_id.dmpios.zip", "PK");
    TWriteFileBytesIn(data + "/gameclient.log", "old log\n");
    SPlatformHeadlessDriver driver;
    SAppDelegate delegate(&driver, m_options);
    delegate.didFinishLaunching();
    const std::string user = data + "-user";
    EXPECT_EQ("[S]\n", TReadFileBytes(user + "/Documents/users/player/settings.ini"));
    EXPECT_EQ(id, delegate.udid());
    EXPECT_EQ("PK", TReadFileBytes(user + "/dmp/1_0_0_0_7_acc_id.dmpios.zip"));
    // The old places must be empty too: a copy left behind would pass the content checks above.
    for (const char* moved : {"/Documents", "/advertising-id", "/dmp"})
        EXPECT_FALSE(TPathExists(data + moved)) << moved;
    // The data folder's own files stay.
    EXPECT_EQ("old log\n", TReadFileBytes(data + "/gameclient.log"));
}

TEST_F(SAppDelegateTest, DataFolderThatCannotBeMadeOrWrittenIsReported)
{
    TConsoleCapture console;
    SPlatformTrace::SetTestTraced(1);
    // A regular file serves twice: as the data root itself, and as the parent of one. A folder can
    // be made in neither place.
    TWriteFileBytesIn(m_dir / "file", "x");
    // A file where the user folder beside the data root would be.
    TWriteFileBytesIn(m_dir / "blocked/data-user", "x");
    // Each row pairs a data root with the exact cause. /proc/self exists but takes no new files,
    // even from root, so it reaches the write check; the last row has a usable data root and fails
    // only at the user folder beside it.
    const struct
    {
        std::string dataRoot;
        std::string cause;
    } cases[] = {
        {m_dir / "file", "Data folder cannot be made: " + (m_dir / "file")},
        {m_dir / "file/data", "Data folder cannot be made: " + (m_dir / "file/data")},
        {"/proc/self", "Data folder cannot be written: /proc/self"},
        {"/", "Data folder cannot be used: /"},
        {m_dir / "blocked/data", "User folder cannot be made: " + (m_dir / "blocked/data-user")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dataRoot);
        m_options.DataRoot = c.dataRoot;
        SPlatformHeadlessDriver driver;
        SAppDelegate delegate(&driver, m_options);
        std::string cause;
        EXPECT_EQ(0u, delegate.makeFolders(&cause));
        EXPECT_EQ(c.cause, cause);
        // The cause goes to the caller and, as a line of its own, to the console.
        EXPECT_TRUE(console.Contains(c.cause + "\n"));
    }
    m_options.DataRoot = m_dir / "good";
    SPlatformHeadlessDriver driver;
    SAppDelegate delegate(&driver, m_options);
    // A marker value: success must leave the caller's string as it was.
    std::string cause = "untouched";
    EXPECT_EQ(1u, delegate.makeFolders(&cause));
    EXPECT_EQ("untouched", cause);
}

TEST_F(SAppDelegateTest, TerminateSaysSoAndRemovesTheHandler)
{
    TConsoleCapture console;
    SPlatformTrace::SetTestTraced(0);
    SPlatformHeadlessDriver driver;
    driver.SetEventScript(Script("100 terminate\n"));
    SAppDelegate delegate(&driver, m_options);
    // Posted and not called directly, so the launch happens inside Run, before the timer at 50 and
    // the script's event at 100.
    driver.Post([&delegate] { delegate.didFinishLaunching(); });
    // Looks between launch and end. Without it, the check after the run would also pass if the
    // handler had never been installed.
    driver.AddTimer(50, 0, [] { EXPECT_EQ(1u, SPlatformCrashHandler::IsInstalled()); });
    EXPECT_EQ(0, driver.Run());
    EXPECT_TRUE(console.Contains("Will terminate\n"));
    EXPECT_EQ(0u, SPlatformCrashHandler::IsInstalled());
    // The run ends at the terminate event itself: the clock stands at 2100, with no time added
    // after it.
    EXPECT_EQ(START_MS + 100, SGetMilliSecondes());
}

TEST_F(SAppDelegateTest, OldSystemVersionsTakeTheirOwnPaths)
{
    TConsoleCapture console;
    SPlatformTrace::SetTestTraced(1);
    UseProfile(R"({"systemVersion": "5.0"})");
    SPlatformHeadlessDriver driver;
    SAppDelegate delegate(&driver, m_options);
    ASSERT_EQ(1u, delegate.loadProfile());
    delegate.didFinishLaunching();
    EXPECT_EQ("5.0", delegate.curOSVersion());
    // With 5.0 the application data lies in a Caches folder below the data root; with 9.0, as in
    // the launch test, it is the data root itself.
    EXPECT_EQ(m_options.DataRoot + "/Caches", delegate.appDataPath());
    // Up to 6 the device identifier is the hardware address (empty without an interface).
    EXPECT_EQ(delegate.macaddress(), delegate.udid());
    // The old version registers directly for remote notifications, and the settings step of the
    // newer path must not appear.
    EXPECT_TRUE(console.Contains("Remote notifications registered: types 7\n"));
    EXPECT_FALSE(console.Contains("Notification settings registered"));
}

TEST_F(SAppDelegateTest, ScreenDensityFollowsIdiomScaleAndBounds)
{
    struct Case
    {
        const char* Profile;
        int32_t Ppi;
        int32_t DpiX;
        int32_t DpiY;
        int32_t Width;
        int32_t Height;
    };
    // Width is the longer side in pixels, whichever way the profile gives it. The densities per
    // axis are the diagonal one split by the sides and cut to whole numbers: 2048 by 1536 has the
    // diagonal 2560, so 264 * 2048 / 2560 = 211.2 gives 211 and 264 * 1536 / 2560 = 158.4 gives
    // 158. Scale multiplies the density, 163 becoming 326 at scale 2, and a scale of 0 counts as
    // 1, as the last row shows.
    const Case cases[] = {
        {R"({"idiom": 1, "scale": 2, "width": 1024, "height": 768})", 264, 211, 158, 2048, 1536},
        {R"({"idiom": 1, "scale": 2, "width": 768, "height": 1024})", 264, 211, 158, 2048, 1536},
        {R"({"idiom": 0, "scale": 2, "width": 320, "height": 480})", 326, 271, 180, 960, 640},
        {R"({"idiom": -1, "scale": 1, "width": 320, "height": 480})", 163, 135, 90, 480, 320},
        {R"({"idiom": 2, "scale": 2, "width": 1920, "height": 1080})", 320, 278, 156, 3840, 2160},
        {R"({"idiom": 1, "scale": 0, "width": 1024, "height": 768})", 132, 105, 79, 1024, 768},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.Profile);
        SPlatformTrace::SetTestTraced(1);
        UseProfile(item.Profile);
        SPlatformHeadlessDriver driver;
        SAppDelegate delegate(&driver, m_options);
        ASSERT_EQ(1u, delegate.loadProfile());
        TConsoleCapture console;
        // The screen facts come from this step alone, so the rest of the launch is left out.
        delegate.baseAppInit();
        EXPECT_EQ(item.Ppi, delegate.ppi());
        EXPECT_EQ(item.DpiX, delegate.dpiX());
        EXPECT_EQ(item.DpiY, delegate.dpiY());
        EXPECT_EQ(item.Width, delegate.screenWidth());
        EXPECT_EQ(item.Height, delegate.screenHight());
    }
}

TEST_F(SAppDelegateTest, FactsComeFromTheProfileOrTheMachine)
{
    SPlatformTrace::SetTestTraced(1);
    // Only the network state is given; the battery is left out, and the checks below accept what
    // the machine may report.
    UseProfile(R"({"netState": 2})");
    SPlatformHeadlessDriver driver;
    SAppDelegate delegate(&driver, m_options);
    ASSERT_EQ(1u, delegate.loadProfile());
    EXPECT_EQ(2, delegate.netState());
    // The machine's battery: a state and a level of the allowed kinds.
    const int32_t status = delegate.batteryStatus();
    EXPECT_TRUE(status == 1 || status == 2 || status == 5) << status;
    const int32_t level = delegate.batteryP();
    // -100 is the one value allowed outside 0 to 100, so code using the level must not take it for
    // a percentage.
    EXPECT_TRUE(level == -100 || (level >= 0 && level <= 100)) << level;
    EXPECT_EQ(SAppDelegate::WINDOW_ORIENTATIONS,
              delegate.supportedInterfaceOrientationsForWindow());
    EXPECT_EQ(1u, delegate.handleOpenURL("anything:at/all"));

    // A text where a number is expected makes the whole profile fail to load.
    UseProfile(R"({"netState": "wifi"})");
    SAppDelegate refused(&driver, m_options);
    testing::internal::CaptureStderr();
    EXPECT_EQ(0u, refused.loadProfile());
    // Position 0 means the message begins with these words; a find that fails returns npos and
    // fails the check. Fetching the text also ends the capture begun above.
    EXPECT_EQ(0u, testing::internal::GetCapturedStderr().find("Device profile refused: "));
}

TEST_F(SAppDelegateTest, AccelerometerAnglesAndTheZeroSample)
{
    // Starting values that no angle can take, as an arc cosine lies between 0 and pi: a result
    // left unwritten shows.
    float angles[3] = {9, 9, 9};
    int32_t whole[3] = {9, 9, 9};
    // Each angle lies between the sample and an axis, and the third is measured from the negative
    // z axis: a sample along -z gives 0 there and pi/2 for the other two.
    ASSERT_EQ(1u, SAppDelegate::AccelerometerAngles(0.0f, 0.0f, -1.0f, angles, whole));
    EXPECT_NEAR(1.5708f, angles[0], 1e-4f);
    EXPECT_NEAR(1.5708f, angles[1], 1e-4f);
    EXPECT_NEAR(0.0f, angles[2], 1e-6f);
    // The whole values are cut, not rounded: 1.5708 gives 1, and 3.14159 below gives 3.
    EXPECT_EQ(1, whole[0]);
    EXPECT_EQ(1, whole[1]);
    EXPECT_EQ(0, whole[2]);
    ASSERT_EQ(1u, SAppDelegate::AccelerometerAngles(0.0f, 0.0f, 1.0f, angles, whole));
    EXPECT_NEAR(3.14159f, angles[2], 1e-4f);
    EXPECT_EQ(3, whole[2]);
    // A ratio a rounding step beyond 1 stays a number.
    ASSERT_EQ(1u, SAppDelegate::AccelerometerAngles(1e-20f, 0.0f, -3.0e-20f, angles, whole));
    // The arc cosine of a ratio above 1 is not a number. Squares of values near 1e-20 fall below
    // the smallest normal float, about 1.2e-38, where digits are lost and such a ratio can arise.
    for (float angle : angles)
        EXPECT_FALSE(std::isnan(angle));
    // A sample of length 0 has no direction: ignored, nothing written.
    angles[0] = 9;
    EXPECT_EQ(0u, SAppDelegate::AccelerometerAngles(0.0f, 0.0f, 0.0f, angles, whole));
    EXPECT_EQ(9.0f, angles[0]);
}

TEST_F(SAppDelegateTest, PitchAndRollFollowTheOrientation)
{
    struct Case
    {
        int Orientation;
        float Pitch;
        float Roll;
    };
    // The sample used has x = 0.5 and z = -0.8660254, and the arc tangent of 0.5 / 0.8660254 is 30
    // degrees. The orientation decides whether that tilt counts as pitch or roll and with which
    // sign; 5 gives neither.
    const Case cases[] = {
        {3, 30.0f, 0.0f}, {1, 0.0f, 30.0f}, {4, -30.0f, 0.0f}, {2, -30.0f, 0.0f}, {5, 0.0f, 0.0f}};
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.Orientation);
        SPlatformTrace::SetTestTraced(1);
        UseProfile("{\"orientation\": " + std::to_string(item.Orientation) + "}");
        SPlatformHeadlessDriver driver;
        // The sample at 10 comes after the posted launch and before the quit at 20, so it is the
        // one held when the run ends.
        driver.SetEventScript(Script("10 accelerometer 0.5 0 -0.8660254\n20 quit\n"));
        SAppDelegate delegate(&driver, m_options);
        ASSERT_EQ(1u, delegate.loadProfile());
        TConsoleCapture console;
        // Not 0, so that the zeros expected before the first sample must have been written by the
        // call.
        float pitch = 7.0f;
        float roll = 7.0f;
        driver.Post(
            [&]
            {
                delegate.didFinishLaunching();
                delegate.getAccelerometerPitch(&pitch, &roll); // no sample yet
                EXPECT_EQ(0.0f, pitch);
                EXPECT_EQ(0.0f, roll);
            });
        driver.Run();
        delegate.getAccelerometerPitch(&pitch, &roll);
        EXPECT_NEAR(item.Pitch, pitch, 1e-3f);
        EXPECT_NEAR(item.Roll, roll, 1e-3f);
        // Both outputs may be null; the call must simply return.
        delegate.getAccelerometerPitch(nullptr, nullptr);
    }
}

TEST_F(SAppDelegateTest, NoAccelerometerMeansNoSampleAndAStraightSampleNoDivisionByZero)
{
    SPlatformTrace::SetTestTraced(1);
    UseProfile(R"({"orientation": 3})");
    SPlatformHeadlessDriver driver;
    SAppDelegate delegate(&driver, m_options);
    ASSERT_EQ(1u, delegate.loadProfile());
    TConsoleCapture console;
    delegate.didFinishLaunching(); // the script has no samples: no accelerometer
    SPlatformEvent sample;
    sample.Kind = SPLATFORM_EVENT_ACCELEROMETER;
    sample.X = 0.5f;
    sample.Z = -0.8660254f;
    // Handed straight to the delegate, past the driver. This sample would give a pitch of 30
    // degrees in orientation 3, so the zeros below show that it was ignored.
    delegate.OnPlatformEvent(sample);
    float pitch = 7.0f;
    float roll = 7.0f;
    delegate.getAccelerometerPitch(&pitch, &roll);
    EXPECT_EQ(0.0f, pitch);
    EXPECT_EQ(0.0f, roll);

    // With samples: one along the remaining axis alone divides by zero in the plain formula.
    SPlatformHeadlessDriver withSamples;
    // Here x and z are both 0, so their quotient would be 0 / 0; the angles must come out as 0.
    withSamples.SetEventScript(Script("10 accelerometer 0 1 0\n20 quit\n"));
    SAppDelegate second(&withSamples, m_options);
    ASSERT_EQ(1u, second.loadProfile());
    withSamples.Post([&second] { second.didFinishLaunching(); });
    withSamples.Run();
    second.getAccelerometerPitch(&pitch, &roll);
    EXPECT_EQ(0.0f, pitch);
    EXPECT_EQ(0.0f, roll);
}

TEST_F(SAppDelegateTest, LifeCycleEventsReachTheRootControllerOnTheMainThreadInTime)
{
    SPlatformTrace::SetTestTraced(1);
    SPlatformHeadlessDriver driver;
    driver.SetEventScript(Script("100 resign-active\n"
                                 "150 background\n"
                                 "300 foreground\n"
                                 "320 become-active\n"
                                 "400 quit\n"));
    SAppDelegate delegate(&driver, m_options);
    TRecordingRoot root;
    TPushHooks push;
    // Both listeners are set before the run starts, so that no event passes before they are in
    // place.
    delegate.setViewController(&root);
    delegate.setPushHooks(&push);
    TConsoleCapture console;
    std::vector<uint32_t> background;
    driver.Post([&delegate] { delegate.didFinishLaunching(); });
    // Fires at 200, between the background event at 150 and the foreground event at 300, so
    // isBackground is read while the application is away.
    driver.AddTimer(200, 0,
                    [&]
                    {
                        background.push_back(delegate.isBackground());
                        push.Exists = 1; // the launcher thread set the push state up meanwhile
                    });
    driver.Run();

    const std::vector<std::string> calls = {"resign", "background", "foreground", "active"};
    EXPECT_EQ(calls, root.Calls);
    const std::vector<uint32_t> times = {100, 150, 300, 320};
    EXPECT_EQ(times, root.Times);
    // Run works on the thread that calls it, so the test's own thread is the main thread here.
    for (const std::thread::id& thread : root.Threads)
        EXPECT_EQ(std::this_thread::get_id(), thread);
    // Exactly one entry: the timer with interval 0 fired once and saw the background state.
    EXPECT_EQ(std::vector<uint32_t>{1u}, background);
    EXPECT_EQ(0u, delegate.isBackground());
    // No push state at the background yet: no schedule; at activation it exists.
    EXPECT_EQ(0u, push.Schedules);
    EXPECT_TRUE(console.Contains("Local notifications cancelled\n"));

    // The same step again, now with Exists at 1: the push state is asked for at each background,
    // not remembered from the first.
    delegate.applicationDidEnterBackground();
    EXPECT_EQ(1u, push.Schedules);
    EXPECT_EQ(1u, delegate.isBackground());
}

TEST_F(SAppDelegateTest, AudioInterruptionsSetTheSessionAroundTheNotifications)
{
    struct Case
    {
        const char* Script;
        std::vector<std::string> Calls;
        SPlatformAudioSession::Category Category;
        uint32_t Active;
    };
    // In the second row the end is notified with the session at playback and active, yet the run
    // finishes in ambient: the category changes before the call and goes back after it, while the
    // session stays active. With the argument 0 the end is not passed on, and the session stays
    // inactive.
    const Case cases[] = {
        {"10 interruption-begin\n",
         {"begin:ambient:inactive"},
         SPlatformAudioSession::CATEGORY_AMBIENT,
         0},
        {"10 interruption-begin\n20 interruption-end 1\n",
         {"begin:ambient:inactive", "end:playback:active"},
         SPlatformAudioSession::CATEGORY_AMBIENT,
         1},
        {"10 interruption-begin\n20 interruption-end 0\n",
         {"begin:ambient:inactive"},
         SPlatformAudioSession::CATEGORY_AMBIENT,
         0},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.Script);
        // The session is shared by the process, and the second case leaves it active; the third
        // expects it inactive from the start.
        SPlatformAudioSession::Reset();
        SPlatformTrace::SetTestTraced(1);
        SPlatformHeadlessDriver driver;
        driver.SetEventScript(Script(std::string(item.Script) + "50 quit\n"));
        SAppDelegate delegate(&driver, m_options);
        TRecordingRoot root;
        delegate.setViewController(&root);
        TConsoleCapture console;
        driver.Post([&delegate] { delegate.didFinishLaunching(); });
        driver.Run();
        EXPECT_EQ(item.Calls, root.Calls);
        EXPECT_EQ(item.Category, SPlatformAudioSession::GetCategory());
        EXPECT_EQ(item.Active, SPlatformAudioSession::IsActive());
    }

    // Before the launch (or on systems below 7) interruptions are not observed.
    SPlatformHeadlessDriver driver;
    SAppDelegate delegate(&driver, m_options);
    TRecordingRoot root;
    delegate.setViewController(&root);
    SPlatformEvent begin;
    begin.Kind = SPLATFORM_EVENT_INTERRUPTION_BEGIN;
    // Delivered at once, without a run; the delegate has not launched, so nothing may reach the
    // root controller.
    driver.Deliver(begin);
    EXPECT_TRUE(root.Calls.empty());
}

TEST_F(SAppDelegateTest, NotificationAnswersAndTheToken)
{
    SPlatformHeadlessDriver driver;
    SAppDelegate delegate(&driver, m_options);
    TConsoleCapture console;
    delegate.didReceiveLocalNotification();
    delegate.didRegisterUserNotificationSettings();
    EXPECT_EQ("", delegate.deviceTocken());
    delegate.didRegisterForRemoteNotifications("<0a1b 2c3d>");
    // A failure after a success does not erase the token already held.
    delegate.didFailToRegisterForRemoteNotifications();
    EXPECT_EQ("<0a1b 2c3d>", delegate.deviceTocken());
    // Comparing the whole text also fixes the order and rules out further lines, such as one for
    // reading the empty token.
    EXPECT_EQ("Badge number 0\n"
              "local notification recieved\n"
              "Remote notifications registered: types 7\n"
              "Device tocken recved <0a1b 2c3d>\n"
              "Device tocken recv failed\n",
              console.Text());
}

// The cause that comes with a request to end the run is kept as the one line the end says: up to
// its first control character, at most 1,024 bytes, never ending in part of a character; a
// failure that replaces a waiting success brings its own cause.
TEST_F(SAppDelegateTest, AnEndsCauseIsKeptAsOneLine)
{
    // With a two-byte character after 1023 bytes, a cut at 1024 would keep only its first half, so
    // 1023 bytes stay. With a "z" between them the cut falls just before the character, and all
    // 1024 bytes stay.
    const std::string x1023(1023, 'x');
    const std::string y2000(2000, 'y');
    const struct
    {
        std::string given;
        std::string kept;
    } cases[] = {
        {"Sample: the server list is empty", "Sample: the server list is empty"},
        {"first line\nsecond line", "first line"},
        {"a tab\tand more", "a tab"},
        {"a\rb", "a"},
        {x1023 + "\xc3\xa9", x1023},
        {x1023 + "z\xc3\xa9", x1023 + "z"},
        {y2000, std::string(1024, 'y')},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.given.substr(0, 40));
        // The run before moved the clock on, so each case starts it afresh.
        STimeSetTestMilliSecondes(START_MS);
        SPlatformHeadlessDriver driver;
        SAppDelegate delegate(&driver, m_options);
        delegate.endRun(1, 0, c.given);
        // Run's own result stays 0 when the application asks for status 1; the requested status is
        // read from the delegate.
        EXPECT_EQ(0, driver.Run());
        EXPECT_EQ(1, delegate.endRunStatus());
        EXPECT_EQ(c.kept, delegate.endRunCause());
    }
    SPlatformHeadlessDriver driver;
    SAppDelegate delegate(&driver, m_options);
    // The success still waits for its delay at 10, when the failure arrives and must replace both
    // status and cause. No frames are presented here, so the end also depends on the limited frame
    // wait.
    delegate.endRun(0, 1000, "shown");
    driver.AddTimer(10, 0, [&delegate] { delegate.endRun(2, 0, "lost the connection"); });
    EXPECT_EQ(0, driver.Run());
    EXPECT_EQ(2, delegate.endRunStatus());
    EXPECT_EQ("lost the connection", delegate.endRunCause());
}

// The application's end of the run waits for two frames presented after the request: a render
// thread seconds behind the logic must first draw what the application saw when it asked. Then
// for its delay with no resource load under way and two more frames: the last frame shows what
// those requests loaded, for as long as asked. Frames presented before the request, none at
// all, or a load that never ends do not hold the end for ever. A second request is ignored, but
// for a failure that comes while a success waits: it ends the run with its status, after its
// own frames and delay.
TEST_F(SAppDelegateTest, AnEndAskedByTheApplicationWaitsForFramesDrawnAfterItsLoads)
{
    // A second request: when (test-clock time after the first), its status and delay.
    struct Second
    {
        uint32_t at = 0; // 0: none
        int32_t status = 0;
        uint32_t delay = 0;
    };
    struct Case
    {
        const char* what;
        std::vector<uint32_t> presentsAt; // test-clock times after the request
        uint32_t loadEndsAt;              // a load under way from before the request; 0: none
        uint32_t endsAt;                  // the end's time after the request
        int32_t status = 3;               // the first request's status
        Second second = Second();
        int32_t endStatus = 3;
    };
    // The wait is checked at this interval, so an end may come up to one interval after its
    // conditions are met. The checks below allow just that much.
    const uint32_t poll = SAppDelegate::END_RUN_POLL_MS;
    // Later than any expected end; as a load's end time it marks a load for which no ending timer
    // is set.
    const uint32_t never = SAppDelegate::END_RUN_FRAME_WAIT_MS + 1000;
    // The end when the awaited frames or the load fail to come: the first request's delay of 100
    // plus the longest wait.
    const uint32_t given = 100 + SAppDelegate::END_RUN_FRAME_WAIT_MS;
    // Frames at once: the second comes at 50, the delay of 100 runs to 150, and 110 and 130 are
    // the two further ones, so the end is at 150. Frames late: the second comes at 3000, the delay
    // ends at 3100, and the last needed frame sets the end at 3200. A load that ends at 2000
    // starts the delay there, to 2100, and the frames at 2150 and 2200 complete it; those at 110
    // and 130 came too early.
    const Case cases[] = {
        {"frames at once", {20, 50, 110, 130}, 0, 150},
        {"frames late", {1000, 3000, 3100, 3200}, 0, 3200},
        {"one frame only", {1000}, 0, given},
        {"no frames", {}, 0, given},
        {"a load that ends", {20, 50, 110, 130, 2150, 2200}, 2000, 2200},
        {"a load that never ends", {20, 50, 110, 130}, never, given},
        // The failure's frames come after it (140, 160), then its delay of 300 ms passes with two
        // more frames.
        {"a failure while a success waits",
         {20, 50, 140, 160, 470, 480},
         0,
         480,
         0,
         {120, 2, 300},
         2},
        {"a success while a failure waits", {20, 50, 110, 130}, 0, 150, 3, {60, 0, 1000}, 3},
        {"a failure while a failure waits", {20, 50, 110, 130}, 0, 150, 3, {60, 4, 1000}, 3},
        {"a success while a success waits", {20, 50, 110, 130}, 0, 150, 0, {60, 0, 1000}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SSmtPtr<TLoadUnderWay> load(new TLoadUnderWay());
        load->Release(); // the holder keeps the only reference
        // Begun before the request, so that the delegate finds the load already under way when it
        // starts to wait.
        if (c.loadEndsAt != 0)
            load->Begin();
        STimeSetTestMilliSecondes(START_MS);
        SPlatformHeadlessDriver driver;
        SAppDelegate delegate(&driver, m_options);
        // A GL context presents into the render view's layer, as the graphics device does.
        SPlatformGLContext* context = SPlatformGLContext::Create(SPlatformGLContext::API_GLES2);
        ASSERT_NE(nullptr, context) << "no EGL or GL";
        ASSERT_EQ(1u, SPlatformGLContext::SetCurrent(context));
        SPlatformView* view = driver.GetRenderView();
        ASSERT_NE(nullptr, view);
        view->InitWithFrame(SPlatformRect{0.0f, 0.0f, 4.0f, 4.0f});
        GLuint renderbuffer = 0;
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        // The renderbuffer takes its storage from the view's layer, so the view needs its frame
        // first and the buffer must be bound.
        ASSERT_EQ(1u, context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, view->GetLayer()));
        // A frame before the request does not count.
        ASSERT_EQ(1u, context->PresentRenderbuffer(GL_RENDERBUFFER));
        delegate.endRun(c.status, 100);
        // The clock does not move between the request and Run, so these timer times count from the
        // request as the table does.
        for (const uint32_t at : c.presentsAt)
            driver.AddTimer(at, 0, [context] { context->PresentRenderbuffer(GL_RENDERBUFFER); });
        if (c.loadEndsAt != 0 && c.loadEndsAt != never)
            driver.AddTimer(c.loadEndsAt, 0, [&load] { load->End(); });
        // A copy for the timer to capture, as the status and delay are needed later, inside the
        // run.
        const Second second = c.second;
        if (second.at != 0)
            driver.AddTimer(second.at, 0,
                            [&delegate, second] { delegate.endRun(second.status, second.delay); });
        EXPECT_EQ(0, driver.Run());
        EXPECT_EQ(c.endStatus, delegate.endRunStatus());
        const uint32_t endedAt = SGetMilliSecondes() - START_MS;
        // Both bounds matter: the lower one catches an end before the last needed frame or delay,
        // the upper one a wait that goes on too long.
        EXPECT_GE(endedAt, c.endsAt);
        EXPECT_LE(endedAt, c.endsAt + poll);
        // A request after the end changes nothing.
        delegate.endRun(5, 0);
        // Even a failure, which may replace a waiting success, changes nothing once the run has
        // ended.
        EXPECT_EQ(c.endStatus, delegate.endRunStatus());
        // Deleted while the context is still current, since GL calls act on the current context;
        // only then is it detached and released.
        glDeleteRenderbuffers(1, &renderbuffer);
        SPlatformGLContext::SetCurrent(nullptr);
        context->Release();
        // Ends the load that had no timer, so that its request is cleared before the holder drops
        // the last reference. The call is made in every case, also where the load has ended or
        // never began.
        load->End();
    }
}
