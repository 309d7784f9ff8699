/*
 * Checks the events the update thread object reports and the files it leaves on disk, by calling
 * its methods directly. Settings are edited in m_info and handed over with Apply(), which also
 * carries out the deletion of the self-update files; events go into a ring and are read back in
 * order with PopUpdateEvent(). One test drives a whole Run() and raises the stop flag from inside
 * it through the log sink. The version file tests compare whole files byte for byte, and break
 * writes off in a child process so that the size limit stays out of the test program itself.
 */
#include "client/gameios/updater/SExecUpdateThread.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/io/SIniCtrl.h"
#include "engine/base/io/SLog.h"
#include "engine/base/pak/IDownload.h"
#include "engine/base/system/SDir.h"
#include "tests/client/gameios/updater/TUpdaterFixture.h"

// The update thread object's event ring, its self-update files and its
// version file writes, called on the test's own thread.

namespace
{
// Fixture whose thread object already has its event ring. A failed Init() is a fatal failure in
// SetUp(), so the test body is then not run.
class SExecUpdateThreadEventTest : public TUpdaterFixture
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_thread.Init(), 1);
        Apply();
    }

    // Settings with an update folder that exists.
    void ApplyFolders()
    {
        m_info.UpdateDir = m_dir / "update";
        SDirCreate(m_info.UpdateDir.c_str(), 0);
        Apply();
    }
};

// Leaves SetUp() as inherited, so Init() is not called here and the thread has no ring.
class SExecUpdateThreadWithoutInitTest : public TUpdaterFixture
{
};

TEST_F(SExecUpdateThreadWithoutInitTest, EventsNeedTheRingOfInit)
{
    // An empty ring and an absent one look the same to the reader: both give nullptr.
    EXPECT_EQ(m_thread.PopUpdateEvent(), nullptr);
    EXPECT_EQ(m_thread.PushUpdateEvent(SUEC_BEGUN, 0, 0, 0), 0);
    EXPECT_EQ(m_thread.ResetEvents(), 1);
    EXPECT_EQ(m_thread.GetDownloadError(), 0);
    // front() is the oldest line, so the refused push is the first thing logged and the
    // PopUpdateEvent() before it wrote nothing.
    EXPECT_EQ(LogLines().front(), " Failed push update event.");
}

TEST_F(SExecUpdateThreadEventTest, RecordsComeOutAsTheyWentIn)
{
    // The size needs more than 32 bits and the last value is negative, so a field that was cut or
    // lost its sign would show below.
    ASSERT_EQ(m_thread.PushUpdateEvent(SUEC_ASK, 5, 123456789012LL, -7), 1);
    SDTaskEvent download = {};
    download.type = SDTE_PROGRESS;
    // A name that fills its field has no terminator.
    memset(download.name, 'n', sizeof(download.name));
    download.value1 = 10;
    download.value2 = 20;
    download.value3 = 30;
    ASSERT_EQ(m_thread.PushDownloadEvent(download), 1);

    const SUpdateEvent* first = m_thread.PopUpdateEvent();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Kind, SUPDATE_EVENT_UPDATER);
    EXPECT_EQ(first->Code, SUEC_ASK);
    EXPECT_STREQ(first->Text, "");
    EXPECT_EQ(first->Value, 5);
    EXPECT_EQ(first->Size, 123456789012LL);
    EXPECT_EQ(first->Extra, -7);
    const SUpdateEvent* second = m_thread.PopUpdateEvent();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Kind, SUPDATE_EVENT_DOWNLOAD);
    EXPECT_EQ(second->Code, SDTE_PROGRESS);
    // The text comes out as 255 characters with a terminator after them, although the source field
    // had none; building a std::string from it relies on that terminator.
    EXPECT_EQ(std::string(second->Text), std::string(255, 'n'));
    EXPECT_EQ(second->Value, 10);
    EXPECT_EQ(second->Size, 20);
    EXPECT_EQ(second->Extra, 30);
    EXPECT_EQ(m_thread.PopUpdateEvent(), nullptr);
}

TEST_F(SExecUpdateThreadEventTest, AFullRingRefusesUntilReadOrReset)
{
    int32_t stored = 0;
    // Pushes until the first refusal. At 292 bytes a record, 524,288 bytes have room for 1795
    // records (524,140 bytes), so the bound of 1700 below leaves some slack for the ring's own
    // bookkeeping.
    while (m_thread.PushUpdateEvent(SUEC_BEGUN, stored, 0, 0))
        ++stored;
    // 524,288 bytes hold well over a thousand records of 4 + 288 bytes.
    EXPECT_GT(stored, 1700);
    EXPECT_EQ(LogLines().back(), " Failed push update event.");
    SDTaskEvent download = {};
    EXPECT_EQ(m_thread.PushDownloadEvent(download), 0);
    EXPECT_EQ(LogLines().back(), " Failed push download event.");

    // The record handed out last stays in place until the next one is taken.
    ASSERT_NE(m_thread.PopUpdateEvent(), nullptr);
    // The first pop hands out a pointer into the ring, so its space is still taken and the push
    // finds no room. The second pop gives that space back, and one more record fits.
    EXPECT_EQ(m_thread.PushUpdateEvent(SUEC_SUCCESS, 0, 0, 0), 0);
    ASSERT_NE(m_thread.PopUpdateEvent(), nullptr);
    EXPECT_EQ(m_thread.PushUpdateEvent(SUEC_SUCCESS, 0, 0, 0), 1);
    // A reset drops the hundreds of records still waiting. The ring is usable at once: the next
    // record pushed is also the next one popped.
    EXPECT_EQ(m_thread.ResetEvents(), 1);
    EXPECT_EQ(m_thread.PopUpdateEvent(), nullptr);
    EXPECT_EQ(m_thread.PushUpdateEvent(SUEC_STOPPED, 0, 0, 0), 1);
    const SUpdateEvent* event = m_thread.PopUpdateEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->Code, SUEC_STOPPED);
}

TEST_F(SExecUpdateThreadEventTest, SelfUpdateFilesAreDeletedOnlyInsideTheUpdateFolder)
{
    m_info.UpdateDir = m_dir / "update";
    SDirCreate(m_info.UpdateDir.c_str(), 0);
    TWriteFileBytes(m_dir / "update/vxsfup.ini", "ini");
    TWriteFileBytes(m_dir / "update/vxsfup.dat", "dat");
    TWriteFileBytes(m_dir / "victim", "kept");
    m_info.SelfUpdateIni = "vxsfup.ini";
    m_info.SelfUpdateDat = "vxsfup.dat";
    // The files must exist before this call, because handing over the settings is what deletes
    // them.
    Apply();
    EXPECT_FALSE(SDirIsExist((m_dir / "update/vxsfup.ini").c_str()));
    EXPECT_FALSE(SDirIsExist((m_dir / "update/vxsfup.dat").c_str()));
    EXPECT_EQ(m_thread.GetErrorCode(), 0);

    // Three ways out of the update folder: straight up, up by way of a subfolder, and a rooted
    // path. The first two lead from update/ to the victim file.
    for (const char* name : {"../victim", "sub/../../victim", "/victim"})
    {
        m_info.SelfUpdateIni = name;
        m_info.SelfUpdateDat = name;
        Apply();
        EXPECT_EQ(TReadFileBytes(m_dir / "victim"), "kept") << name;
    }
    // A name that is not deleted is skipped without an error code, so the settings still count as
    // accepted.
    EXPECT_EQ(m_thread.GetErrorCode(), 0);
}

// Sets the stop flag of the thread when its log writes the line that ends the package step, the
// last thing before the final step; the sink runs on the writing thread, inside the run.
struct TStopAtLine
{
    SExecUpdateThread* thread;
    // Matched as a substring, so the start of the log line is enough and the changing rest can be
    // left out.
    const char* line;

    // The sink is a plain function with a data pointer, so the thread and the text to look for
    // travel in the struct behind data.
    static void Sink(const char* text, void* data)
    {
        const TStopAtLine* stop = static_cast<const TStopAtLine*>(data);
        if (std::strstr(text, stop->line) != nullptr)
            stop->thread->SetStop();
    }
};

TEST_F(SExecUpdateThreadEventTest, ARunStoppedInTheLastStepEndsQuietlyWithTheVersionUnwritten)
{
    ApplyFolders();
    m_info.DownloadDir = m_dir / "update/Tmp";
    m_info.PakListFile = m_dir / "paklist.txt";
    m_info.LocalVersion = SVERSION{1, 0, 0, 1};
    m_info.LocalPakVersion = SVERSION{1, 0, 0, 1};
    m_info.TargetVersion = SVERSION{1, 0, 0, 3};
    m_info.TargetPakVersion = SVERSION{1, 0, 0, 3};
    SDirCreate(m_info.DownloadDir.c_str(), 0);
    TWriteFileBytes(m_info.PakListFile, "[PakDir]\r\nres\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                                        "[Paks]\r\nbase.spk\r\n\r\n[Local]\r\n0\r\n");
    // Kept in a variable because the same bytes are expected in the file after the run.
    const std::string version = TIniText(
        {"[Version]", "MajorVersion=1", "MinorVersion=0", "RevisionVersion=0", "BuildVersion=1",
         "PakVersionMajor=1", "PakVersionMinor=0", "PakVersionRevision=0", "PakVersionBuild=1"});
    TWriteFileBytes(m_info.VersionFile, version);
    Apply();
    // One entry, already downloaded, that is neither placed nor packaged.
    std::vector<std::string> lines = {"[TotalInfo]", "CmdFirst=", "CmdLast=", "OuterPakFileNums=1"};
    // The CRC given is that of the one byte "x", which is the content written to the save path
    // below; that match makes the entry count as downloaded.
    Append(lines,
           EntryLines("OuterPakFile0", {{"CRCBeforeDecomp", std::to_string(SToCrc32("x", 1))},
                                        {"UpdateMethod", "2"}}));
    SIniCtrl store;
    store.Parse(TIniText(lines).c_str());
    ASSERT_EQ(m_thread.ReadOuterList(store), 1);
    ASSERT_EQ(m_thread.GetUpdateList().FileList.size(), 1u);
    // The save path is worked out while the list is read, so the file can only be put there after
    // ReadOuterList().
    TWriteFileBytes(m_thread.GetUpdateList().FileList[0].PathSave, "x");

    TStopAtLine stop{&m_thread, "SExecUpdateThread::DoUpdateFiles to "};
    SLogSetTestSink(&TStopAtLine::Sink, &stop);
    const int32_t result = m_thread.Run();
    // The sink holds a pointer to the local stop object, so it is taken out before that object
    // goes out of scope.
    SLogSetTestSink(nullptr, nullptr);

    // A stopped run still returns 1; only IsStopped() and the absence of a success event tell it
    // from a finished one.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(m_thread.IsStopped(), 1u);
    std::vector<int32_t> codes;
    while (const SUpdateEvent* event = m_thread.PopUpdateEvent())
        codes.push_back(event->Code);
    EXPECT_EQ(codes, (std::vector<int32_t>{SUEC_BEGUN, SUEC_DOWNLOADED}));
    EXPECT_EQ(TReadFileBytes(m_info.VersionFile), version);
    for (const std::string& line : LogLines())
    {
        EXPECT_EQ(line.find("Success update"), std::string::npos) << line;
        EXPECT_EQ(line.find("Failed"), std::string::npos) << line;
    }
}

TEST_F(SExecUpdateThreadEventTest, VersionFileKeepsItsOtherKeys)
{
    ApplyFolders();
    TWriteFileBytes(m_info.VersionFile,
                    TIniText({"[Version]", "MajorVersion=1", "MinorVersion=0", "RevisionVersion=2",
                              "BuildVersion=7", "PakVersionMajor=1", "PakVersionMinor=0",
                              "PakVersionRevision=2", "PakVersionBuild=7", "AppVersionMajor=3",
                              "AppVersionMinor=1", "AppVersionRevision=4", "AppVersionBuild=1",
                              "[Other]", "Key=value"}));
    // These go to the MajorVersion and PakVersionMajor groups of keys. The AppVersion keys are a
    // third group, which this call leaves at 3.1.4.1.
    const SVERSION app{1, 0, 3, 0};
    const SVERSION pak{1, 0, 3, 1};
    ASSERT_EQ(m_thread.UpdateLocalVersionFile(app, pak), 1);
    EXPECT_EQ(TReadFileBytes(m_info.VersionFile),
              TIniText({"[Version]", "MajorVersion=1", "MinorVersion=0", "RevisionVersion=3",
                        "BuildVersion=0", "PakVersionMajor=1", "PakVersionMinor=0",
                        "PakVersionRevision=3", "PakVersionBuild=1", "AppVersionMajor=3",
                        "AppVersionMinor=1", "AppVersionRevision=4", "AppVersionBuild=1", "[Other]",
                        "Key=value"}));
    // After a successful write the settings held by the thread move to the new versions too, so
    // later compares do not use the old ones.
    EXPECT_EQ(m_thread.GetInfo().LocalVersion, app);
    EXPECT_EQ(m_thread.GetInfo().LocalPakVersion, pak);
}

TEST_F(SExecUpdateThreadEventTest, MissingVersionFileIsNotCreated)
{
    ApplyFolders();
    const SVERSION version{1, 0, 3, 0};
    // Having no file to update counts as success, and the versions in memory change all the same.
    ASSERT_EQ(m_thread.UpdateLocalVersionFile(version, version), 1);
    EXPECT_FALSE(SDirIsExist(m_info.VersionFile.c_str()));
    EXPECT_EQ(m_thread.GetInfo().LocalVersion, version);
}

TEST_F(SExecUpdateThreadEventTest, AFailedVersionWriteLeavesTheOldFileWhole)
{
    ApplyFolders();
    const std::string old = TIniText(
        {"[Version]", "MajorVersion=1", "MinorVersion=0", "RevisionVersion=2", "BuildVersion=7",
         "PakVersionMajor=1", "PakVersionMinor=0", "PakVersionRevision=2", "PakVersionBuild=7"});
    TWriteFileBytes(m_info.VersionFile, old);
    // In a child whose files may not grow past 40 bytes, the new text breaks
    // off in the middle of its write.
    auto child = [this]
    {
        // Going past the file size limit raises SIGXFSZ, which would kill the child. With the
        // signal ignored the write call fails instead, and the code under test gets to handle it.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {40, 40};
        setrlimit(RLIMIT_FSIZE, &limit);
        const SVERSION version{1, 0, 3, 0};
        const int32_t written = m_thread.UpdateLocalVersionFile(version, version);
        // The versions in memory were never set in this test, so they must still be zero after the
        // failed write. The child has to check this itself, since its memory is not seen by the
        // parent.
        const bool kept = m_thread.GetInfo().LocalVersion == SVERSION{0, 0, 0, 0};
        // _exit() ends the child without running the destructors and exit handlers it inherited
        // from the test program.
        _exit(written == 0 && kept ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(TReadFileBytes(m_info.VersionFile), old);
    std::vector<std::string> left;
    // Collects the names in the test folder, to show that no half-written temporary file stays
    // behind.
    SDirWalk(
        m_dir.Path().c_str(),
        [](const char* name, void* data)
        { static_cast<std::vector<std::string>*>(data)->push_back(name); },
        &left);
    for (const std::string& name : left)
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

// The installed application version a self-update writes: the file keeps its other keys, a
// missing one is made, and a write that cannot be made is reported (the run then fails with
// reason 6) with the old file whole.
TEST_F(SExecUpdateThreadEventTest, AppVersionWriteKeepsTheFileOrSaysItFailed)
{
    ApplyFolders();
    const SVERSION app{3, 2, 1, 0};
    const std::string old =
        TIniText({"[Version]", "MajorVersion=1", "AppVersionMajor=1", "AppVersionMinor=0",
                  "AppVersionRevision=0", "AppVersionBuild=0", "[Other]", "Key=value"});
    TWriteFileBytes(m_info.VersionFile, old);
    // The four numbers go to Major, Minor, Revision and Build in that order, and the plain
    // MajorVersion key stays 1.
    ASSERT_EQ(m_thread.UpdateLocalAppVersion(app), 1);
    EXPECT_EQ(TReadFileBytes(m_info.VersionFile),
              TIniText({"[Version]", "MajorVersion=1", "AppVersionMajor=3", "AppVersionMinor=2",
                        "AppVersionRevision=1", "AppVersionBuild=0", "[Other]", "Key=value"}));

    SDirDelete(m_info.VersionFile.c_str());
    // Unlike UpdateLocalVersionFile(), this call creates the file when it is missing, with just
    // the section and the four keys.
    ASSERT_EQ(m_thread.UpdateLocalAppVersion(app), 1);
    EXPECT_EQ(TReadFileBytes(m_info.VersionFile),
              TIniText({"[Version]", "AppVersionMajor=3", "AppVersionMinor=2",
                        "AppVersionRevision=1", "AppVersionBuild=0"}));

    // A folder in the file's place can be neither read nor replaced.
    SDirDelete(m_info.VersionFile.c_str());
    // The inner folder serves as a marker: if the failed call had removed what stood in its way,
    // it would be gone.
    SDirCreate((m_info.VersionFile + "/inside").c_str(), 0);
    EXPECT_EQ(m_thread.UpdateLocalAppVersion(app), 0);
    EXPECT_TRUE(SDirIsDirectory((m_info.VersionFile + "/inside").c_str()));
    // The folder has to go before a regular file can be written under the same name.
    SDirDelete(m_info.VersionFile.c_str());

    // A write that breaks off in the middle, in a child whose files may not grow past 40 bytes.
    TWriteFileBytes(m_info.VersionFile, old);
    auto child = [this, &app]
    {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {40, 40};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(m_thread.UpdateLocalAppVersion(app) == 0 ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(TReadFileBytes(m_info.VersionFile), old);
}
} // namespace
