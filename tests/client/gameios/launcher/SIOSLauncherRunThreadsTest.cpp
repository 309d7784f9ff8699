/*
 * Tests the launcher from the install to the start message by running its real thread against a
 * fake host and a bundle built in the test's folder. RunLauncher starts the thread with its own
 * run or with a body given by the test, while the test thread empties the ring, keeps each message
 * as a record and answers the waiting ones. The tests then compare records, files, log and
 * console. Plain variables written by a body are read only after RunLauncher returned, when the
 * thread has been joined. Records pile up in m_records, so a test that compares several runs
 * clears them in between.
 */
#include "client/gameios/launcher/SIOSLauncher.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/gameios/launcher/ILauncherPushSetup.h"
#include "client/gameios/updater/IAutoUpdater.h"
#include "engine/base/io/SLog.h"
#include "engine/base/system/SDevice.h"
#include "engine/base/system/SSleep.h"
#include "tests/client/gameios/launcher/TLauncherFakeHost.h"
#include "tests/client/gameios/launcher/TLauncherRecord.h"
#include "tests/client/gameios/launcher/TLauncherUpdateFixture.h"
#include "tools/T7zMaker.h"
#include "tools/TUpdateServerBuilder.h"

// The launcher thread's own run: the first-run install from a bundle of 7z
// archives made here, the steps up to the start message, and the engine's
// preparation. The test thread stands in for the screen: it drains the ring
// and answers the records that wait for an answer.
namespace
{
// Packed into the base archive by SetUp and expected byte for byte in the data folder after an
// install. The updater test also writes it by hand, because a packaged bundle unpacks nothing.
const char* const PAKLIST = "[PakDir]\r\nres\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                            "[AutoDownload]\r\nautodownload\r\n[AutoDownloadDir]\r\ndownload\r\n"
                            "[Paks]\r\nbase.spk\r\n\r\n[Local]\r\n0\r\n[OnlyInPak]\r\n";

// Bytes that do not compress, so that an archive's size follows its content's.
std::string Noise(size_t size, uint32_t seed)
{
    // The same size and seed give the same bytes on every call, so a test can compute the expected
    // content again instead of keeping it: Noise(100, 1) is what archive r1 of 100 bytes must
    // unpack to.
    std::string bytes(size, '\0');
    uint32_t state = seed * 2654435761u + 1u;
    for (char& byte : bytes)
    {
        // Unsigned arithmetic wraps at 32 bits by rule of the language. The top byte is taken
        // because the low bits of such a generator repeat after a few steps, which would let the
        // data compress.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The push state's set-up: marks its place among the records with a record of its own.
class TPushSetup : public ILauncherPushSetup
{
public:
    // Set by RunLauncher to its local launcher, so it may be used only while that run lasts.
    SIOSLauncher* Launcher = nullptr;
    ILauncherHost* Seen = nullptr;

    // Keeps the delegate for a later comparison with the test's host, and posts into the same ring
    // as the launcher, so the record's place shows at which step the set-up was called.
    void SetUpPushState(ILauncherHost* appDelegate) override
    {
        Seen = appDelegate;
        Launcher->PostMsg(LMSG_DETAIL_TEXT2, 0, 0, "push set up");
    }
};

// Fills only the third version, the one the tests set against the bundle's. The first two stay
// empty, which the install accepts but the updater's check does not; the network test relies on
// that.
std::string InstalledVersion(const std::string& version)
{
    return TUpdateServerBuilder::VersionFileText("", "", version);
}

class SIOSLauncherRunThreadsTest : public TLauncherUpdateFixture
{
protected:
    void SetUp() override
    {
        m_serverAtSetUp = false; // only the whole run needs it
        TLauncherUpdateFixture::SetUp();
        // Pins the number of cores whatever the machine has, because the records of an install
        // differ between one thread and two. Tests for two threads raise it themselves.
        SDeviceSetTestCpuCount(1);
        m_host.AppDataPath = DataDir();
        m_host.BundlePath = Bundle("");
        m_host.BundleVersion = "1.0.0";
        // The screen's word for the version: with BundleVersion 1.0.0 the whole run posts the text
        // "Version:1.0.0".
        m_host.Strings.Parse("CurVersion=Version\n");
        std::filesystem::create_directories(Bundle("res"));
        std::filesystem::create_directories(Bundle("base"));
        // Entry names are paths below the data folder: an install must leave paklist.txt at its
        // top and base.txt in resbase.
        ASSERT_EQ(TWrite7z(Bundle("base/resbase.spk"),
                           {{"paklist.txt", PAKLIST}, {"resbase/base.txt", "base bytes"}}),
                  1);
        TWriteFileBytes(Bundle("launcher.cfg"), "[Cfg]\r\nOpName=main\r\n");
        SetBundleVersion("1.0.3.0");
    }

    void TearDown() override
    {
        // The count is not part of the fixture object, so it has to be put back by hand or it
        // would reach the next test in the process.
        SDeviceSetTestCpuCount(0);
        TLauncherUpdateFixture::TearDown();
    }

    // An empty name gives the bundle folder itself, "res/r1.spk" a path inside it. The path need
    // not exist.
    std::string Bundle(const std::string& name) const
    {
        return m_dir / (name.empty() ? std::string("bundle") : "bundle/" + name);
    }

    // The bundle's version file, complete as the release tools write it.
    void SetBundleVersion(const std::string& version) const
    {
        // The version goes into the first and the third place, so unlike a file from
        // InstalledVersion this one can be read by the updater as well.
        TWriteFileBytes(Bundle("version.ini"),
                        TUpdateServerBuilder::VersionFileText(version, "1.0.0.0", version));
    }

    // Archives res/r1.spk ... in order, archive i holding "res<i>/data.bin" of sizes[i] bytes
    // that do not compress.
    void WriteResArchives(const std::vector<size_t>& sizes) const
    {
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            // Counted from 1, and also the seed: sizes {100, 200} give res1/data.bin with
            // Noise(100, 1) and res2/data.bin with Noise(200, 2). Different seeds make a mix-up of
            // two archives show.
            const std::string index = std::to_string(i + 1);
            ASSERT_EQ(TWrite7z(Bundle("res/r" + index + ".spk"),
                               {{"res" + index + "/data.bin",
                                 Noise(sizes[i], static_cast<uint32_t>(i + 1))}}),
                      1);
        }
    }

    // Runs the launcher's thread (its own run, or `body`) and drains its ring as the screen
    // would until the run ended; `onRecord` sees each record before a waiting one is answered
    // and may hold the answer back by returning false (it is asked again every 1 ms).
    void RunLauncher(const SIOSLauncher::Body& body,
                     const std::function<bool(const TRecord&)>& onRecord = nullptr)
    {
        // Declared before the launcher so that it is destroyed after it: the launcher's destructor
        // joins the thread, and until then the body's wrapper may still write here.
        std::atomic<int32_t> done{0};
        SIOSLauncher launcher;
        m_launcher = &launcher;
        m_push.Launcher = &launcher;
        launcher.SetPushSetup(&m_push);
        // Turns the host's progress calls into messages of the ring, so that they appear among the
        // records in the order they were posted.
        m_host.OnPrepareGameRate = [&launcher](int32_t percent, int32_t ms)
        { launcher.PostMsg(LMSG_PROGRESS, percent, ms, nullptr); };
        if (body)
            launcher.SetBody(
                [&done, body](SIOSLauncher& self)
                {
                    // The flag is raised only after the body returned, so whatever the body posted
                    // is in the ring by the time the flag reads 1.
                    const int32_t result = body(self);
                    done.store(1);
                    return result;
                });
        // Push set-up, host hook and body are all in place before this call, since the thread may
        // use them from here on.
        ASSERT_EQ(launcher.Init(&m_host), 1);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        bool ended = false;
        while (std::chrono::steady_clock::now() < limit)
        {
            // Read before the ring is looked at. The other way round, the body could post its last
            // record and finish between an empty look and the reading of the flag, and that record
            // would be lost.
            const bool bodyDone = done.load() != 0;
            uint32_t length = 0;
            const uint8_t* payload = launcher.GetFifo().GetPacket(&length);
            if (payload != nullptr && length == sizeof(SLauncherMsg))
            {
                // Copied out as bytes, because the payload is a plain byte pointer that promises
                // no alignment for the structure.
                SLauncherMsg msg;
                std::memcpy(&msg, payload, sizeof(msg));
                const TRecord record{msg.type, msg.param1, msg.param2, msg.text};
                m_records.push_back(record);
                // The record was stored once above, however often it is asked about, so onRecord
                // must bear repeated calls with the same record. The time limit ends the loop even
                // if it keeps refusing.
                while (onRecord && !onRecord(record) && std::chrono::steady_clock::now() < limit)
                    SSleepOneMs();
                // Only messages whose sender waits carry a reply. It is answered after onRecord,
                // so what onRecord checks is the state while the thread is still held.
                if (msg.reply != nullptr)
                    msg.reply->store(1);
                // The run's last message: the thread ends right after it.
                if (!body && (msg.type == LMSG_START_GAME || msg.type == LMSG_FAILED))
                {
                    ended = true;
                    break;
                }
                // Straight back to the ring without a sleep. The check for the end below is thus
                // reached only when no message was found.
                continue;
            }
            // Stays 0 in the launcher's own run, which ends through its last message instead.
            if (bodyDone)
            {
                ended = true;
                break;
            }
            SSleepOneMs();
        }
        EXPECT_TRUE(ended) << "the launcher thread did not end";
        m_launcher = nullptr;
        // The hook refers to the local launcher, so it must not outlast this call.
        m_host.OnPrepareGameRate = nullptr;
    } // the launcher joins its thread here

    // Runs the install and version check alone; its result (its cause in m_installCause).
    int32_t Install()
    {
        // Neither of the install's results: -1 coming back means that the body did not run, while
        // 0 is a failed install and 1 a good one.
        int32_t result = -1;
        RunLauncher(
            [this, &result](SIOSLauncher& launcher)
            {
                result = launcher.InstallAndCheckVersion();
                // Fetched inside the body, because the launcher is gone once RunLauncher returns.
                m_installCause = launcher.GetInstallCause();
                return 1;
            });
        return result;
    }
    std::string m_installCause;

    bool DataHas(const std::string& name) const { return TPathExists(Data(name)); }

    // The files below the data folder with their bytes, by path.
    std::vector<std::pair<std::string, std::string>> DataFiles(const std::string& dir) const
    {
        // Paths are relative to the folder, so two trees can be compared wherever they lie. The
        // directory walk has no fixed order, hence the sort before returning.
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
            if (entry.is_regular_file())
                files.emplace_back(std::filesystem::relative(entry.path(), dir).string(),
                                   TReadFileBytes(entry.path().string()));
        std::sort(files.begin(), files.end());
        return files;
    }

    // The records of one type, in order.
    Records OfType(int32_t type) const
    {
        // Lets a test check the order within one type without fixing how that type mixes with
        // others.
        Records found;
        for (const TRecord& record : m_records)
            if (record.Type == type)
                found.push_back(record);
        return found;
    }

    TLauncherFakeHost m_host;
    TPushSetup m_push;
    Records m_records;
    SIOSLauncher* m_launcher = nullptr;
};

// The records of an install of `count` archives on one core.
Records OneCoreInstall(size_t count)
{
    // Four records open the install, each archive adds four and two close it: 14 for two archives.
    // The count covers the res archives only; the base archive is unpacked too, but the text still
    // starts at "0/2".
    Records records = {Detail("FirstRun"), Tips(1), Kind(LMSG_PREPARE_GAME),
                       Small("0/" + std::to_string(count))};
    for (size_t i = 1; i <= count; ++i)
    {
        records.push_back(Progress(0, 0));
        records.push_back(Progress(99, 20000));
        records.push_back(Small(std::to_string(i) + "/" + std::to_string(count)));
        records.push_back(Progress(100, 0));
    }
    records.push_back(Progress(0, 0));
    records.push_back(Small(""));
    return records;
}
} // namespace

TEST_F(SIOSLauncherRunThreadsTest, CurrentInstallationOnlyPreparesTheGame)
{
    // Equal versions must skip the install. The res archive is there only to show that it is not
    // unpacked, and not even the base archive's paklist.txt arrives.
    TWriteFileBytes(Data("version.ini"), InstalledVersion("1.2.0.5"));
    SetBundleVersion("1.2.0.5");
    WriteResArchives({100});
    EXPECT_EQ(Install(), 1);
    EXPECT_EQ(m_records, Records{Kind(LMSG_PREPARE_GAME)});
    EXPECT_FALSE(DataHas("paklist.txt"));
    EXPECT_FALSE(DataHas("res1/data.bin"));
    EXPECT_EQ(TReadFileBytes(Data("version.ini")), InstalledVersion("1.2.0.5"));
}

TEST_F(SIOSLauncherRunThreadsTest, OlderInstallationIsRemovedAndRefilled)
{
    TWriteFileBytes(Data("version.ini"), InstalledVersion("1.2.0.5"));
    TWriteFileBytes(Data("dmp/old.zip"), "dump");
    TWriteFileBytes(Data("update/Tmp/piece"), "piece");
    // Sits where the new archive unpacks, so the check for Noise(100, 1) below proves that old
    // content does not survive. The dmp and update folders have no counterpart in the bundle and
    // must vanish.
    TWriteFileBytes(Data("res1/data.bin"), "stale");
    SetBundleVersion("1.3.0.0");
    WriteResArchives({100, 200});
    EXPECT_EQ(Install(), 1);
    EXPECT_EQ(m_records, OneCoreInstall(2));
    EXPECT_FALSE(DataHas("dmp"));
    EXPECT_FALSE(DataHas("update"));
    EXPECT_EQ(TReadFileBytes(Data("res1/data.bin")), Noise(100, 1));
    EXPECT_EQ(TReadFileBytes(Data("res2/data.bin")), Noise(200, 2));
    EXPECT_EQ(TReadFileBytes(Data("resbase/base.txt")), "base bytes");
    EXPECT_EQ(TReadFileBytes(Data("paklist.txt")), PAKLIST);
    EXPECT_EQ(TReadFileBytes(Data("launcher.cfg")), TReadFileBytes(Bundle("launcher.cfg")));
    EXPECT_EQ(TReadFileBytes(Data("version.ini")), TReadFileBytes(Bundle("version.ini")));
    const std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Begin prepare for first run");
    EXPECT_FALSE(DataHas("version.ini.tmp"));
}

TEST_F(SIOSLauncherRunThreadsTest, PackagedBundleRecordsItsVersionForTheUpdater)
{
    // With pkgversion.ini in the bundle nothing is unpacked, although the data folder has no
    // installation yet: only the version is recorded.
    TWriteFileBytes(Bundle("pkgversion.ini"), InstalledVersion("1.0.0.1"));
    WriteResArchives({100});
    EXPECT_EQ(Install(), 1);
    EXPECT_EQ(m_records, Records{Kind(LMSG_PREPARE_GAME)});
    EXPECT_FALSE(DataHas("res1/data.bin"));
    EXPECT_FALSE(DataHas("paklist.txt"));
    // A new file also holds the updater's families, as zeros.
    EXPECT_EQ(TReadFileBytes(Data("version.ini")),
              TUpdateServerBuilder::VersionFileText("0.0.0.0", "0.0.0.0", "1.0.0.1"));
    // The updater accepts it: the resources count as missing and are fetched.
    TWriteFileBytes(Data("paklist.txt"), PAKLIST);
    IAutoUpdater* updater = SCreateAutoUpdater();
    ASSERT_NE(updater, nullptr);
    ASSERT_EQ(updater->Init(), 1);
    // Declared before the updater is released and destroyed at the end of the test, so it outlives
    // the updater that was given its address.
    SLog log((DataDir() + "/check.log").c_str(), 1);
    EXPECT_EQ(updater->CheckLocalEnv((DataDir() + "/update").c_str(), Data("version.ini").c_str(),
                                     Data("paklist.txt").c_str(), "", "", &log, 0, ""),
              1);
    SVERSION local{1, 1, 1, 1};
    updater->GetLocalVersion(&local);
    EXPECT_EQ(local, (SVERSION{0, 0, 0, 0}));
    updater->Release();
}

TEST_F(SIOSLauncherRunThreadsTest, PackagedVersionKeepsTheOtherKeysOfAnOlderFile)
{
    const std::string older =
        TUpdateServerBuilder::VersionFileText("1.0.2.7", "1.0.0.0", "1.0.0.0");
    TWriteFileBytes(Data("version.ini"), older);
    TWriteFileBytes(Bundle("pkgversion.ini"), InstalledVersion("1.0.0.1"));
    EXPECT_EQ(Install(), 1);
    EXPECT_EQ(TReadFileBytes(Data("version.ini")),
              TUpdateServerBuilder::VersionFileText("1.0.2.7", "1.0.0.0", "1.0.0.1"));

    // A newer installation is left as it is.
    const std::string newer = InstalledVersion("2.0.0.0");
    TWriteFileBytes(Data("version.ini"), newer);
    TWriteFileBytes(Bundle("pkgversion.ini"), InstalledVersion("1.9.0.0"));
    m_records.clear();
    EXPECT_EQ(Install(), 1);
    EXPECT_EQ(m_records, Records{Kind(LMSG_PREPARE_GAME)});
    EXPECT_EQ(TReadFileBytes(Data("version.ini")), newer);
}

TEST_F(SIOSLauncherRunThreadsTest, TwoThreadsSplitTheArchivesByWeight)
{
    SDeviceSetTestCpuCount(2);
    // Walking order r1..r4; list 1 takes r1, list 0 r2 and r3, list 1 r4: totals 7 and 6.
    WriteResArchives({5000, 3000, 4000, 1000});
    EXPECT_EQ(Install(), 1);
    // The text counts the archives of the launcher thread's own list, r2 and r3, so it ends at
    // "2/2" although four are unpacked.
    const Records small = OfType(LMSG_SMALL_TEXT);
    EXPECT_EQ(small, (Records{Small("0/2"), Small("1/2"), Small("2/2"), Small("")}));
    Records perArchive;
    for (const TRecord& record : OfType(LMSG_PROGRESS))
        perArchive.push_back(record);
    // Two rounds for the two archives of list 0, each going to 95 in 10000 where one core uses 99
    // in 20000. The last Progress(0, 0) closes the install.
    EXPECT_EQ(perArchive,
              (Records{Progress(0, 0), Progress(95, 10000), Progress(100, 0), Progress(0, 0),
                       Progress(95, 10000), Progress(100, 0), Progress(0, 0)}));
    // Checks r1 and r4 as well, which the second thread unpacked without any record of its own.
    for (int32_t i = 1; i <= 4; ++i)
        EXPECT_EQ(TReadFileBytes(Data("res" + std::to_string(i) + "/data.bin")),
                  Noise(std::vector<size_t>{5000, 3000, 4000, 1000}[i - 1], i));
}

TEST_F(SIOSLauncherRunThreadsTest, SplitListsAndFlag)
{
    SDeviceSetTestCpuCount(2);
    WriteResArchives({5000, 3000, 4000, 1000});
    std::list<std::string> lists[2];
    int32_t flag = -1;
    RunLauncher(
        [&](SIOSLauncher& launcher)
        {
            // The lists and the flag are copied inside the body, while the launcher that owns them
            // still exists.
            launcher.InstallAndCheckVersion();
            lists[0] = launcher.GetExtractList(0);
            lists[1] = launcher.GetExtractList(1);
            flag = launcher.GetExtractListFlag();
            return 1;
        });
    EXPECT_EQ(lists[0], (std::list<std::string>{Bundle("res/r2.spk"), Bundle("res/r3.spk")}));
    EXPECT_EQ(lists[1], (std::list<std::string>{Bundle("res/r1.spk"), Bundle("res/r4.spk")}));
    EXPECT_EQ(flag, 1); // the second thread takes the lighter list 1
}

TEST_F(SIOSLauncherRunThreadsTest, TwoThreadsGiveTheFilesOfOneCore)
{
    WriteResArchives({3000, 1000, 2500, 700, 1200});
    EXPECT_EQ(Install(), 1);
    const auto oneCore = DataFiles(DataDir());
    // The folder must be empty again, or the second install would find the first one's version
    // file, count as up to date and unpack nothing.
    std::filesystem::remove_all(DataDir());
    std::filesystem::create_directories(DataDir());
    SDeviceSetTestCpuCount(2);
    m_records.clear();
    EXPECT_EQ(Install(), 1);
    const auto twoThreads = DataFiles(DataDir());
    ASSERT_EQ(oneCore.size(), twoThreads.size());
    for (size_t i = 0; i < oneCore.size(); ++i)
    {
        EXPECT_EQ(oneCore[i].first, twoThreads[i].first);
        // The log has to exist in both trees, but its bytes may differ, as they tell of two
        // separate runs.
        if (oneCore[i].first != "gameclient.log")
        {
            // Compared inside EXPECT_TRUE so that a failure prints the file's name and not
            // thousands of raw bytes.
            EXPECT_TRUE(oneCore[i].second == twoThreads[i].second) << oneCore[i].first;
        }
    }
}

TEST_F(SIOSLauncherRunThreadsTest, FailedArchiveEndsTheRunWithPrepareFailed)
{
    struct Case
    {
        int32_t cores;
        const char* broken; // the archive made unreadable
    };
    // With two cores, r2 is the launcher thread's and r1 the second thread's.
    const Case cases[] = {{1, "res/r2.spk"}, {2, "res/r2.spk"}, {2, "res/r1.spk"}};
    // The signature goes, the size (and with it the split) stays.
    const auto breakArchive = [this](const std::string& name)
    {
        std::string bytes = TReadFileBytes(Bundle(name));
        // Replaces six bytes by six, so the length is unchanged and each thread still gets the
        // archive the case expects.
        bytes.replace(0, 6, 6, '\0');
        TWriteFileBytes(Bundle(name), bytes);
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(test.broken) + " on cores: " + std::to_string(test.cores));
        std::filesystem::remove_all(DataDir());
        std::filesystem::create_directories(DataDir());
        SDeviceSetTestCpuCount(test.cores);
        // Writes all four archives anew, which also mends the one that the previous case broke.
        WriteResArchives({5000, 3000, 4000, 1000});
        breakArchive(test.broken);
        m_records.clear();
        RunLauncher(nullptr);
        // Needed before the step back by two from the end, which would leave the vector if fewer
        // records came. Only the last two are compared, since how many come before them depends on
        // the case.
        ASSERT_GE(m_records.size(), 2u);
        EXPECT_EQ(Records(m_records.end() - 2, m_records.end()),
                  (Records{Detail("PrepareFailed"),
                           InstallFailed(Bundle(test.broken) + " Extract failed")}));
        // The log line has no space before "Extract" while the posted cause has one; both texts
        // are checked as they are.
        EXPECT_TRUE(HasLogLine(Bundle(test.broken) + "Extract failed"));
        // Without the version file the next start installs again.
        EXPECT_FALSE(DataHas("version.ini"));
        EXPECT_FALSE(m_console.Contains("ChkNetwork\n"));
    }
}

TEST_F(SIOSLauncherRunThreadsTest, MissingBundleFilesFailTheInstall)
{
    WriteResArchives({100});
    // With launcher.cfg gone the data folder must stay without a version file, so the version has
    // to be copied after this step; otherwise a half-filled folder would count as installed.
    std::filesystem::remove(Bundle("launcher.cfg"));
    EXPECT_EQ(Install(), 0);
    EXPECT_TRUE(HasLogLine("Launcher Cfg Extract failed"));
    EXPECT_EQ("Launcher Cfg Extract failed", m_installCause);
    EXPECT_FALSE(DataHas("version.ini"));

    TWriteFileBytes(Bundle("launcher.cfg"), "[Cfg]\r\n");
    std::filesystem::remove(Bundle("version.ini"));
    EXPECT_EQ(Install(), 0);
    EXPECT_TRUE(HasLogLine("Version Cfg Extract failed"));
    EXPECT_EQ("Version Cfg Extract failed", m_installCause);

    // The bundle still lacks version.ini here, yet the cause names the archive: the base archive
    // is unpacked before the version file is copied.
    std::filesystem::remove(Bundle("base/resbase.spk"));
    EXPECT_EQ(Install(), 0);
    EXPECT_TRUE(HasLogLine(Bundle("base/resbase.spk") + "Extract failed"));
    EXPECT_EQ(Bundle("base/resbase.spk") + " Extract failed", m_installCause);

    // No bundle at all: nothing is posted or written.
    m_host.BundlePath = "";
    m_records.clear();
    EXPECT_EQ(Install(), 0);
    EXPECT_TRUE(m_records.empty());
}

TEST_F(SIOSLauncherRunThreadsTest, LongGameLogIsEmptiedBeforeTheInstall)
{
    m_host.BundlePath = ""; // the run ends at the install
    // The limit itself is still allowed: a log of 262144 bytes keeps its size, one byte more and
    // the file is emptied. The unchanged size also shows that this run adds no line of its own.
    for (const size_t size : {size_t{262144}, size_t{262145}})
    {
        SCOPED_TRACE(size);
        TWriteFileBytes(Data("gameclient.log"), std::string(size, 'x'));
        m_records.clear();
        RunLauncher(nullptr);
        EXPECT_EQ(m_records,
                  (Records{Detail("FirstRun"), Progress(0, 0), Detail("PrepareFailed"),
                           InstallFailed("no bundle to install from, or no data folder")}));
        EXPECT_EQ(TReadFileBytes(Data("gameclient.log")).size(), size == 262144 ? size : 0u);
    }
    EXPECT_TRUE(m_console.Contains("Preparing Install\n"));
}

TEST_F(SIOSLauncherRunThreadsTest, NetworkWaitHoldsTheThreadUntilAnswered)
{
    // An installation as new as the bundle: straight on to the network wait.
    TWriteFileBytes(Data("version.ini"), InstalledVersion("1.0.3.0"));
    // Without this flag the test could pass even if the wait was never posted, because the checks
    // inside the hook would simply not run.
    bool checkedWhileWaiting = false;
    RunLauncher(nullptr,
                [&](const TRecord& record)
                {
                    if (record.Type != LMSG_WAIT_NETWORK)
                        return true;
                    // Nothing after the wait runs before the answer.
                    EXPECT_TRUE(m_console.Contains("ChkNetwork\n"));
                    EXPECT_FALSE(m_console.Contains("ChkDump\n"));
                    checkedWhileWaiting = true;
                    return true;
                });
    EXPECT_TRUE(checkedWhileWaiting);
    // A version file without the updater's versions: the update check fails after its first
    // texts, and the run ends naming the file.
    const Records expected = {Detail("FirstRun"),
                              Progress(0, 0),
                              Kind(LMSG_PREPARE_GAME),
                              Small(""),
                              Kind(LMSG_WAIT_NETWORK),
                              Detail("PrepareUpdate"),
                              Progress(0, 0),
                              Detail("UpdateFailed"),
                              StartFailed(Data("version.ini") +
                                          " holds no version the updater can read (the install "
                                          "copies it from the bundle)")};
    EXPECT_EQ(m_records, expected);
    const std::string console = m_console.Text();
    // The time after "cost" differs from run to run, so only the start of that line is searched
    // for. Positions in the text stand for the order of the steps.
    EXPECT_LT(console.find("ChkDump\n"), console.find("ChkBackupFlag cost "));
    EXPECT_LT(console.find("ChkBackupFlag cost "), console.find("ChkUpdate Begin\n"));
    EXPECT_FALSE(m_console.Contains("ChkUpdate Done\n"));
}

TEST_F(SIOSLauncherRunThreadsTest, EnginePreparationFollowsTheGraphics)
{
    // Both a host object and several cores are needed for the launcher thread to initialise the
    // game; the loop at the end takes away one at a time.
    m_host.HasHostApp = 1;
    m_host.MultiCore = 1;
    RunLauncher(
        [](SIOSLauncher& launcher)
        {
            launcher.PrepareEngine();
            return 1;
        },
        [this](const TRecord& record)
        {
            // The render thread's progress moves on once the bar showed the last step.
            if (record == Progress(10, 100))
                m_host.GraphicPercent.store(40);
            else if (record == Progress(40, 10))
                m_host.GraphicPercent.store(100);
            else if (record == Progress(85, 10))
                m_host.GraphicReady.store(1);
            // The hook plays the render thread: 40 percent shows as Progress(40, 10), 100 percent
            // as Progress(85, 10), and only GraphicReady lets the bar go on to 99. The values are
            // atomics because the launcher thread reads them meanwhile.
            return true;
        });
    EXPECT_EQ(m_records, (Records{Progress(0, 0), Progress(0, 0), Progress(3, 200),
                                  Progress(15, 3000), Progress(10, 100), Progress(40, 10),
                                  Progress(85, 10), Progress(99, 6000), Progress(100, 0)}));
    EXPECT_EQ(m_host.Calls, std::vector<std::string>{"hostInit"});
    // The game was initialised on the launcher's thread, not on the one that plays the screen.
    EXPECT_NE(m_host.InitThread, std::this_thread::get_id());

    // Without a host object, or on one core, the screen initialises the game.
    for (const auto& [hasHost, multiCore] : {std::pair{0u, 1}, std::pair{1u, 0}})
    {
        m_host.HasHostApp = hasHost;
        m_host.MultiCore = multiCore;
        // Cleared for each pair, so that the empty lists below speak of this pair alone.
        m_host.Calls.clear();
        m_records.clear();
        RunLauncher(
            [](SIOSLauncher& launcher)
            {
                launcher.PrepareEngine();
                return 1;
            });
        EXPECT_TRUE(m_records.empty());
        EXPECT_TRUE(m_host.Calls.empty());
    }
}

TEST_F(SIOSLauncherRunThreadsTest, StartMessageWaitsForRoomInAFullRing)
{
    // Atomic because the launcher thread sets it and the hook reads it; drained belongs to the
    // test thread alone.
    std::atomic<uint32_t> full{0};
    uint32_t drained = 0;
    RunLauncher(
        [&full](SIOSLauncher& launcher)
        {
            // PostMsg returns 0 once the ring has no room, which ends the loop. LMSG_FAILED is
            // usable as filler because RunLauncher treats it as the end only when there is no
            // body.
            while (launcher.PostMsg(LMSG_FAILED, 0, 0, nullptr) != 0)
            {
            }
            full.store(1);
            return launcher.PostStartGame();
        },
        [&](const TRecord&)
        {
            // The first record is taken only once the thread has hit the full ring and logged it
            // (the fixture asks again every millisecond until it is).
            if (drained == 0 && (full.load() == 0 || !HasLogLine("Update ring buffer full!")))
                return false;
            ++drained;
            return true;
        });
    ASSERT_FALSE(m_records.empty());
    EXPECT_EQ(m_records.back(), Kind(LMSG_START_GAME));
    // All the others are filler, so the start message came in once and behind everything that was
    // posted before it.
    EXPECT_EQ(OfType(LMSG_FAILED).size(), m_records.size() - 1);
    size_t lines = 0;
    for (const std::string& line : LogLines())
        lines += line == "Update ring buffer full!" ? 1 : 0;
    // The full ring is logged a single time, however long the start message had to wait for room.
    EXPECT_EQ(lines, 1u);
}

TEST_F(SIOSLauncherRunThreadsTest, AWholeFirstRunStartsTheGame)
{
    // The bundle's configuration names the loopback server, whose resources are those of the
    // bundle: nothing to update.
    StartServer();
    // The addresses contain the running server's, so the server has to be started first. The file
    // must also be complete before its checksum is taken below.
    TWriteFileBytes(Bundle("launcher.cfg"),
                    "[Cfg]\r\nBaseUrl=" + Url("") + "\r\nSelfUrl=" + Url("cfg/launcher.cfg") +
                        "\r\nSelfCRCUrl=" + Url("cfg/launcher.cfg.crc") + "\r\nSvrLsUrl=" +
                        Url("cfg/serverlist.7z") + "\r\nSvrLsCRCUrl=" + Url("cfg/serverlist.crc") +
                        "\r\nOpName=main\r\nUpdateTips=" + Url("cfg/updatetips.ini") +
                        "\r\nVerUrl=" + Url("cfg/version.cfg") +
                        "\r\nAppURL=https://apps.example/tolvek\r\n");
    Serve("cfg/launcher.cfg.crc", CrcText(TReadFileBytes(Bundle("launcher.cfg"))));
    Serve("cfg/serverlist.7z", TMake7z({{"serverlist.cfg", "servers"}}));
    // The checksum is that of the unpacked list, not of the archive that carries it.
    Serve("cfg/serverlist.crc", CrcText("servers"));
    Serve("cfg/version.cfg", "[Version]\r\nLatest=1.0.3.0\r\nPkg=1.0.0.0\r\n");
    WriteResArchives({300, 200});
    m_host.HasHostApp = 1;
    m_host.MultiCore = 1;
    // The graphics are finished before the run starts, so the bar goes from 15 directly to 85,
    // without the steps at 10 and 40 of the engine test.
    m_host.GraphicPercent.store(100);
    m_host.GraphicReady.store(1);

    RunLauncher(nullptr);

    Records expected = {Detail("FirstRun"), Progress(0, 0)};
    for (const TRecord& record : OneCoreInstall(2))
        expected.push_back(record);
    // The list opens with a second empty small text: one closes the install, the other follows
    // even when nothing was installed, as the network test shows. "push set up" comes from
    // TPushSetup and marks the push step between the preparation and the welcome.
    for (const TRecord& record :
         {Small(""), Kind(LMSG_WAIT_NETWORK), Detail("PrepareUpdate"), Progress(0, 0),
          Progress(5, 100), TRecord{LMSG_VERSION_TEXT, 0, 0, "Version:1.0.0"},
          Detail("StartupPrepare"), Progress(0, 0), TRecord{LMSG_DETAIL_TEXT2, 0, 0, "push set up"},
          Detail("Welcomeback"), Progress(0, 0), Progress(0, 0), Progress(3, 200),
          Progress(15, 3000), Progress(85, 100), Progress(99, 6000), Progress(100, 0),
          Kind(LMSG_START_GAME)})
        expected.push_back(record);
    EXPECT_EQ(m_records, expected);
    // The push set-up got the very host that was passed to Init.
    EXPECT_EQ(m_push.Seen, &m_host);

    EXPECT_EQ(TReadFileBytes(Data("res1/data.bin")), Noise(300, 1));
    EXPECT_EQ(TReadFileBytes(Data("res2/data.bin")), Noise(200, 2));
    EXPECT_EQ(TReadFileBytes(Data("launcher.cfg")), TReadFileBytes(Bundle("launcher.cfg")));
    // Still the bundle's bytes after the update check, which therefore changed no version.
    EXPECT_EQ(TReadFileBytes(Data("version.ini")), TReadFileBytes(Bundle("version.ini")));
    EXPECT_EQ(TReadFileBytes(Data("serverlist.cfg")), "servers");
    EXPECT_TRUE(HasLogLine("Begin prepare for first run"));
    EXPECT_TRUE(HasLogLine("Version OK no need update..."));
    EXPECT_EQ(m_host.Calls, std::vector<std::string>{"hostInit"});
    const std::string console = m_console.Text();
    size_t at = 0;
    for (const char* line : {"Preparing Install\n", "ChkNetwork\n", "ChkDump\n",
                             "ChkBackupFlag cost ", "ChkUpdate Begin\n", "ChkUpdate Done\n"})
    {
        // Each search starts where the previous line was found, so a step that is printed too
        // early is reported as missing.
        const size_t found = console.find(line, at);
        ASSERT_NE(found, std::string::npos) << line;
        at = found;
    }
}
