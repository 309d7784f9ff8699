/*
 * Drives the auto updater through its interface against a loopback server and checks what a caller
 * sees: return values, queued events, error codes, log lines, requested paths and what is left on
 * disk. The usual order is to write version.ini, call CheckEnv so that the updater reads it,
 * publish a release on the server and then start. Events stay queued until Drain takes them, so a
 * test that starts more than once drains in between. Two tests work on a bare updater without the
 * fixture, to pin down its state before any environment check and its reference count.
 */
#include "client/gameios/updater/SAutoUpdater.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/gameios/updater/SExecUpdateThread.h"
#include "engine/base/io/SLog.h"
#include "tests/client/gameios/updater/TUpdateRunFixture.h"

// The updater's own steps on the caller's thread: settings, local versions,
// fetching and reading the lists, and the outcomes of Start that start no
// run.

namespace
{
using Codes = std::vector<int32_t>;

// Version 1.0.3.0 with one plain file that the device lacks.
TUpdateServerRelease Release(const std::string& version = "1.0.3.0")
{
    TUpdateServerRelease release;
    release.Folder = "1_0_3_0/armv7/main";
    release.Version = version;
    // The three values are the served name, the bytes and the place on the device, relative to the
    // data folder.
    release.Outer.push_back(TUpdateServerFile{"a.txt", "new a", "./a.txt"});
    return release;
}

// Adds shared readings to the run fixture. The failure check empties the event queue, so it can be
// used once after each failed Start.
class SAutoUpdaterTest : public TUpdateRunFixture
{
protected:
    // The updater event of a failed Start, and its reason.
    void ExpectFailed(int32_t reason)
    {
        // The size check comes first and ends this helper on a mismatch, because events[0] does
        // not exist in an empty list. Exactly one event also shows that no SUEC_BEGUN came before
        // the failure.
        const std::vector<TUpdateEventCopy> events = Drain();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].Kind, SUPDATE_EVENT_UPDATER);
        EXPECT_EQ(events[0].Code, SUEC_FAILED);
        EXPECT_EQ(events[0].Value, reason);
        // A Start that failed leaves the updater finished, so the caller may start again without
        // waiting.
        EXPECT_EQ(m_updater->IsFinished(), 1);
    }

    int32_t UpdaterError()
    {
        // Starts at -1, so a call that wrote nothing could not pass for error 0.
        int32_t updater = -1;
        m_updater->GetErrorCodes(&updater, nullptr, nullptr);
        return updater;
    }

    static SVERSION LocalVersion(IAutoUpdater* updater)
    {
        SVERSION version{9, 9, 9, 9};
        updater->GetLocalVersion(&version);
        return version;
    }
};

TEST_F(SAutoUpdaterTest, EqualVersionsSucceedAtOnceWithoutARun)
{
    // The first value is the version GetLocalVersion reports, the second that of the packages.
    // Both equal the release here, so there is nothing to update.
    WriteVersion("1.0.3.0", "1.0.3.0", "");
    ASSERT_EQ(CheckEnv(), 1);
    ASSERT_EQ(Publish(Release()), 1);
    // Start answers 1 though no run begins. The ask flag has no effect either: the queue holds
    // SUEC_SUCCESS alone, without SUEC_ASK.
    ASSERT_EQ(StartOn(Release(), SUPDATE_START_ASK), 1);
    EXPECT_EQ(m_updater->IsFinished(), 1);
    const std::vector<TUpdateEventCopy> events = Drain();
    EXPECT_EQ(UpdaterCodes(events), (Codes{SUEC_SUCCESS}));
    EXPECT_EQ(LocalVersion(m_updater), (SVERSION{1, 0, 3, 0}));
    // Only the list package was fetched; it and its lists are gone.
    EXPECT_EQ(RequestedPaths(), (std::vector<std::string>{"/1_0_3_0/armv7/main/updatelist.spk"}));
    for (const char* name :
         {"update/updatelist.spk", "update/outerlist.ini", "update/innerlist.ini"})
        EXPECT_FALSE(SDirIsExist(name)) << name;
    EXPECT_FALSE(SDirIsExist("a.txt"));
    EXPECT_TRUE(HasLine("UpdateInfo  Local:1.0.3.0 To 1.0.3.0"));
}

TEST_F(SAutoUpdaterTest, WithoutTheInnerFlagTheInnerListMustBeThere)
{
    WriteVersion("1.0.3.0", "1.0.3.0", "");
    ASSERT_EQ(CheckEnv(), 1);
    TUpdateServerRelease release = Release();
    // The published list package then holds no innerlist.ini, which is acceptable only as long as
    // the start flags say so.
    release.NoInnerList = 1;
    ASSERT_EQ(Publish(release), 1);
    ASSERT_EQ(StartOn(release, SUPDATE_START_NO_INNER), 1);
    EXPECT_EQ(UpdaterCodes(Drain()), (Codes{SUEC_SUCCESS}));

    // The same release on the server, now without the flag: the versions are still equal, but the
    // lists are read before that counts, so the missing inner list fails the Start.
    EXPECT_EQ(StartOn(release, 0), 0);
    ExpectFailed(SUFR_LISTS);
    EXPECT_TRUE(HasLine("Failed analyze file update/innerlist.ini"));
    EXPECT_TRUE(HasLine("Failed download list file. =out-list file"));
}

TEST_F(SAutoUpdaterTest, ListUrlsWithoutAFileNameAreRefused)
{
    ASSERT_EQ(CheckEnv(), 1);
    // One address without a slash, one that ends at the slash and so has an empty name, one whose
    // name is "..", and one with a backslash in the name.
    for (const char* url : {"updatelist.spk", "http://127.0.0.1/list/", "http://127.0.0.1/list/..",
                            "http://127.0.0.1/a\\b"})
    {
        EXPECT_EQ(m_updater->Start(url, "http://127.0.0.1/", "http://127.0.0.1/", 0), 0) << url;
        EXPECT_EQ(UpdaterError(), SAutoUpdater::ERROR_SPLIT_URL);
        EXPECT_TRUE(HasLine(std::string("Failed split file url =  ") + url)) << url;
        // Drains the event of this address, so that the next round again finds exactly one.
        ExpectFailed(SUFR_LISTS);
    }
    // The addresses are refused before a request is made, not after a failed download.
    EXPECT_TRUE(m_server->Gets().empty());
}

TEST_F(SAutoUpdaterTest, ListFailures)
{
    WriteVersion("1.0.2.7", "1.0.2.7", "");
    ASSERT_EQ(CheckEnv(), 1);
    struct Case
    {
        const char* what;
        std::function<void(TUpdateServerRelease&)> change;
        int32_t reason;
        int32_t updaterError;
        int32_t threadError;
        const char* line;
    };
    TUpdateServerFile badEntry{"b.txt", "b", "./b.txt"};
    // Keys overrides what the builder would write into the list, so the entry names a place above
    // the data folder while the rest of it stays well formed.
    badEntry.Keys["PathLocal"] = "../b.txt";
    TUpdateServerFile patch{"res_1.0.2.0_1.0.2.9", "zip", "./res/p"};
    patch.UpdateMethod = SUPDATE_METHOD_PACKAGE;
    // The first two cases fail while the lists are fetched and read (SUFR_LISTS), the last two
    // while the plan is made from them (SUFR_PLAN). Only the plan failures carry an error of the
    // thread object as well.
    const Case cases[] = {
        {"no package", [](TUpdateServerRelease& r) { r.Folder = "missing"; }, SUFR_LISTS, 0, 0,
         "DoDownLoadTask Failed"},
        {"no version", [](TUpdateServerRelease& r) { r.Version = ""; }, SUFR_LISTS,
         SAutoUpdater::ERROR_OUTER_VERSION, 0, "Failed get outlist-file version info."},
        {"bad entry", [&](TUpdateServerRelease& r) { r.Outer.push_back(badEntry); }, SUFR_PLAN,
         SAutoUpdater::ERROR_OUTER_LIST, SExecUpdateThread::ERROR_OUTER_FORMAT,
         "Failed gen update list. =out-list file"},
        {"no chain", [&](TUpdateServerRelease& r) { r.Inner.push_back(patch); }, SUFR_PLAN,
         SAutoUpdater::ERROR_INNER_LIST, SExecUpdateThread::ERROR_NO_PATCH_CHAIN,
         "Failed gen update list. =inner-list file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TUpdateServerRelease release = Release();
        // The sound release is published first. For "no package" the change then touches just the
        // folder name, so Start is pointed at a folder that was not published; the other cases are
        // published again with their change.
        ASSERT_EQ(Publish(release), 1);
        c.change(release);
        if (std::string(c.what) != "no package")
        {
            ASSERT_EQ(Publish(release), 1);
        }
        EXPECT_EQ(StartOn(release, 0), 0);
        ExpectFailed(c.reason);
        int32_t updater = 0;
        int32_t thread = 0;
        m_updater->GetErrorCodes(&updater, &thread, nullptr);
        EXPECT_EQ(updater, c.updaterError);
        EXPECT_EQ(thread, c.threadError);
        EXPECT_TRUE(HasLine(c.line));
        // Nothing of the lists stays behind, and no file was fetched.
        for (const char* name :
             {"update/updatelist.spk", "update/outerlist.ini", "update/innerlist.ini"})
            EXPECT_FALSE(SDirIsExist(name)) << name;
        for (const std::string& path : RequestedPaths())
            EXPECT_NE(path.find("updatelist.spk"), std::string::npos) << path;
        // Each case starts a new thread object, with no error of the case before.
        m_updater->Stop();
        Drain();
    }
}

TEST_F(SAutoUpdaterTest, ListPackageThatIsNoArchiveIsDeleted)
{
    // There is no version.ini here; the check still passes, with version 0.0.0.0.
    ASSERT_EQ(CheckEnv(), 1);
    SDirCreate((m_dir / "srv/bad").c_str(), 0);
    // The file downloads without trouble, so the failure comes from unpacking and not from the
    // transfer.
    TWriteFileBytes(m_dir / "srv/bad/updatelist.spk", "not an archive");
    const std::string base = m_server->Url("/bad/");
    EXPECT_EQ(m_updater->Start((base + "updatelist.spk").c_str(), base.c_str(), base.c_str(), 0),
              0);
    ExpectFailed(SUFR_LISTS);
    EXPECT_TRUE(HasLine("Failed decompress file inluding inner list and outter list files"));
    EXPECT_FALSE(SDirIsExist("update/updatelist.spk"));
}

TEST_F(SAutoUpdaterTest, LocalEnvironment)
{
    // No version file: version 0.0.0.0, and the folders and the log are made.
    EXPECT_EQ(CheckEnv(), 1);
    EXPECT_EQ(LocalVersion(m_updater), (SVERSION{0, 0, 0, 0}));
    EXPECT_TRUE(SDirIsDirectory("update/Tmp"));
    EXPECT_TRUE(HasLine("Local version file not exist."));

    WriteVersion("1.0.2.7", "1.0.2.5", "");
    EXPECT_EQ(CheckEnv(), 1);
    EXPECT_EQ(LocalVersion(m_updater), (SVERSION{1, 0, 2, 7}));

    // The log was emptied when the updater opened it, so each case reads its own lines.
    TWriteFileBytes("version.ini", "[Version]\r\nMinorVersion=0\r\n");
    // The file exists but lacks keys, which is a failure, unlike a file that is missing
    // altogether.
    EXPECT_EQ(CheckEnv(), 0);
    // One line from the missing file at the start and two from this failure; the good file in
    // between logged nothing.
    EXPECT_EQ(LogLines().size(), 3u);
    EXPECT_TRUE(HasLine("pFile->GetVal Failed"));
    EXPECT_TRUE(HasLine("Failed get info from local version file."));
    // A failed check keeps the version that was read before it.
    EXPECT_EQ(LocalVersion(m_updater), (SVERSION{1, 0, 2, 7}));

    TWriteFileBytes("version.ini", TUpdateServerBuilder::VersionFileText("1.0.2.7", "", ""));
    EXPECT_EQ(CheckEnv(), 0);
    EXPECT_EQ(LogLines().size(), 4u);
    // This failure adds one line, so the count goes from 3 to 4 and the new line has index 3.
    EXPECT_EQ(LogLines()[3], " Failed get info from local version file.");

    SDirDelete("version.ini");
    // A folder under the name of the version file exists but cannot be loaded, so it must not
    // count as "no version file", which would pass.
    SDirCreate("version.ini", 0);
    EXPECT_EQ(CheckEnv(), 0);
    EXPECT_TRUE(HasLine("Failed load local version file."));
}

TEST_F(SAutoUpdaterTest, FoldersThatCannotBeMadeFail)
{
    SLog log((m_dir / "given.log").c_str(), 1);
    // A plain file under the folder's name keeps the folder from being created.
    TWriteFileBytes("blocked", "a file where the folder should be");
    EXPECT_EQ(
        m_updater->CheckLocalEnv("blocked", "./version.ini", "paklist.txt", "", "", &log, 0, ""),
        0);
    EXPECT_EQ(UpdaterError(), SAutoUpdater::ERROR_CREATE_UPDATE_DIR);
    // The update folder is there this time, so the check gets past its first step and fails at the
    // download folder inside it.
    SDirCreate("update", 0);
    TWriteFileBytes("update/Tmp", "a file where the folder should be");
    EXPECT_EQ(
        m_updater->CheckLocalEnv("update", "./version.ini", "paklist.txt", "", "", &log, 0, ""), 0);
    EXPECT_EQ(UpdaterError(), SAutoUpdater::ERROR_CREATE_DOWNLOAD_DIR);
    const std::string text = TReadFileBytes(m_dir / "given.log");
    EXPECT_NE(text.find("Failed create update dir."), std::string::npos) << text;
    EXPECT_NE(text.find("Failed create download dir."), std::string::npos) << text;
    // The caller's log: the updater writes no log of its own.
    EXPECT_FALSE(SDirIsExist("update/update.log"));
}

TEST_F(SAutoUpdaterTest, StopWithoutARunPostsStoppedAndRenewsTheThreadObject)
{
    WriteVersion("1.0.3.0", "1.0.3.0", "");
    ASSERT_EQ(CheckEnv(), 1);
    // Stop succeeds with nothing running and still posts its event once the environment has been
    // checked.
    EXPECT_EQ(m_updater->Stop(), 1);
    EXPECT_EQ(UpdaterCodes(Drain()), (Codes{SUEC_STOPPED}));
    ASSERT_EQ(Publish(Release()), 1);
    ASSERT_EQ(StartOn(Release(), 0), 1);
    EXPECT_EQ(UpdaterCodes(Drain()), (Codes{SUEC_SUCCESS}));
}

TEST(SAutoUpdaterBareTest, BeforeInitThereIsNothing)
{
    IAutoUpdater* updater = SCreateAutoUpdater();
    ASSERT_NE(updater, nullptr);
    // The creator holds the first reference. The counts returned below go 2, 1 and finally 0,
    // after which the pointer must not be used.
    EXPECT_EQ(updater->GetRefCount(), 1u);
    EXPECT_EQ(updater->AddRef(), 2u);
    EXPECT_EQ(updater->Release(), 1u);
    EXPECT_EQ(updater->Reserved(), 1);
    EXPECT_EQ(updater->PollEvent(), nullptr);
    // Starts at -1 to show that the call writes zeros although it answers 0.
    int32_t codes[3] = {-1, -1, -1};
    EXPECT_EQ(updater->GetErrorCodes(&codes[0], &codes[1], &codes[2]), 0);
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], 0);
    EXPECT_EQ(codes[2], 0);
    EXPECT_EQ(updater->Stop(), 1);
    // Unlike after an environment check, Stop posts no SUEC_STOPPED here.
    EXPECT_EQ(updater->PollEvent(), nullptr);
    EXPECT_EQ(updater->IsFinished(), 1);
    EXPECT_EQ(updater->Release(), 0u);
}

TEST(SAutoUpdaterBareTest, TenPathReplacePairsAtMost)
{
    // The object is reference counted, so the deleter calls Release instead of delete; this also
    // covers a test that ends early.
    std::unique_ptr<IAutoUpdater, void (*)(IAutoUpdater*)> updater(
        SCreateAutoUpdater(), [](IAutoUpdater* u) { u->Release(); });
    // Refused pairs must not use up a place: the loop below still has to get SUPDATE_REPLACE_PAIRS
    // pairs in.
    EXPECT_EQ(updater->AddPathReplace(nullptr, "x"), 0);
    EXPECT_EQ(updater->AddPathReplace("x", nullptr), 0);
    EXPECT_EQ(updater->AddPathReplace("", "x"), 0);
    for (int i = 0; i < SUPDATE_REPLACE_PAIRS; ++i)
        EXPECT_EQ(updater->AddPathReplace(("./" + std::to_string(i)).c_str(), "/x"), 1) << i;
    // One pair past the bound is refused, and the same pair is accepted once the list has been
    // cleared.
    EXPECT_EQ(updater->AddPathReplace("./10", "/x"), 0);
    updater->ClearPathReplaces();
    EXPECT_EQ(updater->AddPathReplace("./10", "/x"), 1);
}

TEST_F(SAutoUpdaterTest, ConfigurationsThatFailStartNothing)
{
    WriteVersion("1.0.2.7", "1.0.2.7", "");
    ASSERT_EQ(CheckEnv(), 1);
    ASSERT_EQ(Publish(Release()), 1);
    // The addresses in the configurations are good ones, so a case can fail only by the flaw it is
    // named for.
    const std::string list = BaseUrl(Release()) + "updatelist.spk";
    TUpdateServerBuilder builder(m_dir / "srv");
    auto keys = [&](const std::string& dir)
    {
        return std::vector<std::pair<std::string, std::string>>{
            {"UpdateDirName", dir},
            {"VersionFileName", "./version.ini"},
            {"PakListFileName", "paklist.txt"},
            {"OutInnerListURL", list},
            {"OutPakFileURL", BaseUrl(Release())},
            {"InPakFileURL", BaseUrl(Release())}};
    };
    std::vector<std::pair<std::string, std::string>> missingKey = keys("update");
    // Drops the last key, InPakFileURL.
    missingKey.pop_back();
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> keys;
        int32_t scrambled;
        int32_t flag;
    };
    // The first number says how the file is written, the second how the updater is told to read
    // it. They differ in the first two cases; the others agree, so that the file is readable and
    // its content is what gets refused.
    const Case cases[] = {
        {"plain file read as scrambled", keys("update"), 0, 1},
        {"scrambled file read as plain", keys("update"), 1, 0},
        {"absolute folder", keys("/tmp/elsewhere"), 1, 1},
        {"folder above", keys("../elsewhere"), 1, 1},
        {"no folder", keys(""), 1, 1},
        {"missing key", missingKey, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(builder.WriteConfig("cfg/update.cfg", c.keys, c.scrambled), 1);
        m_updater->SetCfgScrambled(c.flag);
        EXPECT_EQ(m_updater->StartFromCfg(m_server->Url("/cfg/update.cfg").c_str()), 0);
        ExpectFailed(SUFR_LISTS);
        // The downloaded configuration is removed on failure too.
        EXPECT_FALSE(SDirIsExist("update/update.cfg"));
    }
    EXPECT_FALSE(SDirIsExist("../elsewhere"));
    // No list was fetched.
    for (const std::string& path : RequestedPaths())
        EXPECT_EQ(path, "/cfg/update.cfg");

    // Without a slash there is no file name to split off, the same rule as for list addresses.
    EXPECT_EQ(m_updater->StartFromCfg("update.cfg"), 0);
    EXPECT_EQ(UpdaterError(), SAutoUpdater::ERROR_SPLIT_URL);
    ExpectFailed(SUFR_LISTS);
}
} // namespace
