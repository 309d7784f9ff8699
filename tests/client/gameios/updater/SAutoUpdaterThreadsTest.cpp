/*
 * Runs whole updates against a loopback server and checks the event order, the requests made, the
 * files placed and the version file. A test writes version.ini, lets CheckEnv read it, publishes a
 * release, starts it and then collects events until the run ends; what is on disk is judged after
 * that. The server can be told to fail or stall chosen paths, which is how interruption, resuming,
 * stopping and the watch's reports are provoked. Requests are counted over a whole test, so a
 * second run of the same release shows what was fetched again and what was reused.
 */
#include "client/gameios/updater/SAutoUpdater.h"

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/gameios/transfer/IDownloadTryWatch.h"
#include "client/gameios/updater/SExecUpdateThread.h"
#include "engine/base/codec/SUnpackLimit.h"
#include "engine/base/pak/IDownload.h"
#include "tests/client/gameios/updater/TUpdateRunFixture.h"
#include "tools/T7zMaker.h"

// Whole update runs on the update thread against the loopback update server:
// what is fetched, what is placed, the version file and the events.

namespace
{
using Codes = std::vector<int32_t>;
using Paths = std::vector<std::string>;

// The release folder below the server's root. Served builds request paths from it, and the same
// paths under "srv" lead to the published files on disk.
const char* const FOLDER = "1_0_3_0/armv7/main";

// The entries of a ZIP archive by name; empty when it cannot be read.
std::map<std::string, std::string> ZipEntries(const std::string& path)
{
    std::map<std::string, std::string> entries;
    int error = 0;
    // Opened read-only: the check must not alter the package it looks at.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
    {
        zip_stat_t info;
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        // Stops at the first entry that cannot be opened, which leaves the map short, so a
        // comparison with the expected entries fails.
        if (file == nullptr || zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &info) != 0)
            break;
        std::string bytes(info.size, '\0');
        const zip_int64_t read = zip_fread(file, bytes.data(), info.size);
        zip_fclose(file);
        // An entry that gave fewer bytes than it states is left out instead of being compared half
        // read.
        if (read == static_cast<zip_int64_t>(info.size))
            entries[info.name] = bytes;
    }
    // Closes the archive and frees it without writing anything back.
    zip_discard(archive);
    return entries;
}

// Holds the sample contents, version files and releases that the run tests share, and the helpers
// to count requests and to check a failed end.
class SAutoUpdaterThreadsTest : public TUpdateRunFixture
{
protected:
    // The bytes of c.zip and the patch's archive, made in one run of python.
    void MakeZips()
    {
        // The archives are made once per test object; later calls return at once, so FullRelease
        // may be called without care for whether they exist.
        if (!m_cZip.empty())
            return;
        SDirCreate((m_dir / "zips").c_str(), 0);
        const std::string c = m_dir / "zips/c.zip";
        const std::string patch = m_dir / "zips/patch.zip";
        EXPECT_EQ(
            TMakeZips({{c, {{"ui/c.lua", "c script"}}}, {patch, {{"maps/p.map", "patched map"}}}})
                .size(),
            2u);
        // Kept as bytes because the release builder takes file contents, not paths.
        m_cZip = TReadFileBytes(c);
        m_patchZip = TReadFileBytes(patch);
    }

    // Shorthand for an entry with a weight. The releases give the files that must be complete
    // before a provoked failure the higher weights.
    static TUpdateServerFile File(const std::string& name, const std::string& data,
                                  const std::string& local, int32_t weight)
    {
        TUpdateServerFile file{name, data, local};
        file.UpdateWeight = weight;
        return file;
    }

    // 1.0.2.7 to 1.0.3.0: a.txt compressed, b.bin in two parts, c.zip into the packages, and the
    // package patch 1.0.2.7 to 1.0.3.0.
    TUpdateServerRelease FullRelease()
    {
        // Must come before the entries are built, since they copy m_cZip and m_patchZip, which are
        // empty until then.
        MakeZips();
        TUpdateServerRelease release;
        release.Folder = FOLDER;
        release.Version = "1.0.3.0";
        TUpdateServerFile a = File("a.txt", A, "./a.txt", 9);
        // A compressed file is served as an archive under the name plus ".7z", here a.txt.7z.
        a.Compressed = 1;
        TUpdateServerFile b = File("b.bin", B, "./data/b.bin", 8);
        // Served as b.bin.001 and b.bin.002. With a.txt.7z, c.zip and the patch this makes five
        // downloads for four listed files.
        b.Parts = 2;
        TUpdateServerFile c = File("c.zip", m_cZip, "./res/c.zip", 7);
        c.UpdateMethod = SUPDATE_METHOD_PACKAGE;
        release.Outer = {a, b, c};
        TUpdateServerFile patch = File("patch_1.0.2.7_1.0.3.0", m_patchZip, "./res/patch.zip", 0);
        patch.UpdateMethod = SUPDATE_METHOD_PACKAGE;
        release.Inner = {patch};
        return release;
    }

    // For "a.txt.7z" this gives /1_0_3_0/armv7/main/files/a.txt.7z.
    static std::string Served(const std::string& name)
    {
        return std::string("/") + FOLDER + "/files/" + name;
    }

    // How often the path was requested.
    int Requests(const std::string& path) const
    {
        // Counts exact matches over the requests of the whole test, failed ones included, and not
        // just those of the last run.
        int count = 0;
        for (const std::string& requested : RequestedPaths())
            count += requested == path ? 1 : 0;
        return count;
    }

    // The last updater event must be SUEC_FAILED with that reason.
    static void ExpectFailedWith(const std::vector<TUpdateEventCopy>& events, int32_t reason)
    {
        // Ends this helper when there is no event, since back() on an empty list is undefined. The
        // calling test goes on.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().Kind, SUPDATE_EVENT_UPDATER);
        EXPECT_EQ(events.back().Code, SUEC_FAILED);
        EXPECT_EQ(events.back().Value, reason);
    }

    // Empty until MakeZips has run; that is also its sign that the archives are still to be made.
    std::string m_cZip;
    std::string m_patchZip;
    const std::string A = TSampleText(3000, 1);
    const std::string B = TSampleText(5001, 2);
    // Program and packages both at 1.0.2.7. The third value is one that an update has to carry
    // over unchanged.
    const std::string OLD_VERSION =
        TUpdateServerBuilder::VersionFileText("1.0.2.7", "1.0.2.7", "1.0.0.5");
    // Packages at the target already: no patch chain is needed.
    const std::string PAK_AT_TARGET =
        TUpdateServerBuilder::VersionFileText("1.0.2.7", "1.0.3.0", "1.0.0.5");
};

TEST_F(SAutoUpdaterThreadsTest, WholeRunPlacesEverythingAndUpdatesTheVersion)
{
    // Must be written before CheckEnv, which reads it; the run compares with what was read then.
    TWriteFileBytes("version.ini", OLD_VERSION);
    ASSERT_EQ(CheckEnv(), 1);
    const TUpdateServerRelease release = FullRelease();
    ASSERT_EQ(Publish(release), 1);
    ASSERT_EQ(StartOn(release, SUPDATE_START_ASK), 1);
    // WaitForEnd also answers the question that the ask flag raises, by default with yes.
    const std::vector<TUpdateEventCopy> events = WaitForEnd();

    EXPECT_EQ(UpdaterCodes(events), (Codes{SUEC_BEGUN, SUEC_ASK, SUEC_DOWNLOADED, SUEC_SUCCESS}));
    int64_t served = 0;
    for (const char* name :
         {"a.txt.7z", "b.bin.001", "b.bin.002", "c.zip", "patch_1.0.2.7_1.0.3.0"})
    {
        // Sums the sizes of the files as served, packed and in parts, because this is what the
        // question must announce, not the unpacked sizes.
        served += static_cast<int64_t>(TReadFileBytes(m_dir / ("srv" + Served(name))).size());
        EXPECT_EQ(Requests(Served(name)), 1) << name;
    }
    int doneFiles = 0;
    bool allDone = false;
    for (const TUpdateEventCopy& event : events)
    {
        if (event.Kind == SUPDATE_EVENT_UPDATER && event.Code == SUEC_ASK)
        {
            // Counts downloads, not list entries: b.bin alone makes two.
            EXPECT_EQ(event.Value, 5);
            EXPECT_EQ(event.Size, served);
        }
        if (event.Kind == SUPDATE_EVENT_DOWNLOAD && event.Code == SDTE_FILE_DONE)
        {
            ++doneFiles;
            // rfind from position 0 tests for a prefix: a finished download lies in the download
            // folder, not yet at its final place.
            EXPECT_EQ(event.Text.rfind("update/Tmp/", 0), 0u) << event.Text;
        }
        allDone = allDone || (event.Kind == SUPDATE_EVENT_DOWNLOAD && event.Code == SDTE_ALL_DONE);
    }
    EXPECT_EQ(doneFiles, 5);
    EXPECT_TRUE(allDone);

    EXPECT_EQ(TReadFileBytes("a.txt"), A);
    EXPECT_EQ(TReadFileBytes("data/b.bin"), B);
    // A package file does not appear at its listed place; its entries go into the package instead,
    // together with those of the patch.
    EXPECT_FALSE(SDirIsExist("res/c.zip"));
    const std::map<std::string, std::string> package = ZipEntries("res/update0.spk");
    EXPECT_EQ(package, (std::map<std::string, std::string>{{"ui/c.lua", "c script"},
                                                           {"maps/p.map", "patched map"}}));
    // Both versions move to the target, while the third value stays 1.0.0.5.
    EXPECT_EQ(TReadFileBytes("version.ini"),
              TUpdateServerBuilder::VersionFileText("1.0.3.0", "1.0.3.0", "1.0.0.5"));
    // A successful run clears the whole download folder and the lists.
    for (const char* left :
         {"update/Tmp", "update/outerlist.ini", "update/innerlist.ini", "update/updatelist.spk"})
        EXPECT_FALSE(SDirIsExist(left)) << left;
    SVERSION local{};
    m_updater->GetLocalVersion(&local);
    EXPECT_EQ(local, (SVERSION{1, 0, 3, 0}));
    EXPECT_TRUE(HasLine("Success update."));

    // The next run finds nothing to do.
    const size_t before = RequestedPaths().size();
    // The first run raised the local version to the target, so this Start ends with success and
    // without a question.
    ASSERT_EQ(StartOn(release, SUPDATE_START_ASK), 1);
    EXPECT_EQ(UpdaterCodes(WaitForEnd()), (Codes{SUEC_SUCCESS}));
    const Paths paths = RequestedPaths();
    // Cuts off the requests of the first run; what remains is the fetch of the list package.
    EXPECT_EQ(Paths(paths.begin() + static_cast<long>(before), paths.end()),
              (Paths{std::string("/") + FOLDER + "/updatelist.spk"}));
}

TEST_F(SAutoUpdaterThreadsTest, InterruptedRunPlacesNothingAndTheNextOneResumes)
{
    TWriteFileBytes("version.ini", OLD_VERSION);
    ASSERT_EQ(CheckEnv(), 1);
    const TUpdateServerRelease release = FullRelease();
    ASSERT_EQ(Publish(release), 1);
    // The second part answers 404 once, then is served.
    m_server->SetSwitches("{\"" + Served("b.bin.002") + "\": {\"status\": [404]}}");
    ASSERT_EQ(StartOn(release, 0), 1);
    // There is no SUEC_DOWNLOADED, since one part is missing. Ordinary files are placed only after
    // that event, hence none of the checks below finds one.
    const std::vector<TUpdateEventCopy> failed = WaitForEnd();
    EXPECT_EQ(UpdaterCodes(failed), (Codes{SUEC_BEGUN, SUEC_FAILED}));
    ExpectFailedWith(failed, SUFR_RUN);
    int32_t codes[3] = {};
    m_updater->GetErrorCodes(&codes[0], &codes[1], &codes[2]);
    // The second code comes from the thread object, the third from the transfer library.
    EXPECT_EQ(codes[1], SExecUpdateThread::ERROR_DOWNLOAD_FAILED);
    EXPECT_EQ(codes[2], 22); // libcurl's HTTP error
    EXPECT_TRUE(HasLine("Update failed."));
    for (const char* placed : {"a.txt", "data/b.bin", "res/update0.spk"})
        EXPECT_FALSE(SDirIsExist(placed)) << placed;
    EXPECT_EQ(TReadFileBytes("version.ini"), OLD_VERSION);

    // A failed run can be started again straight away, without a Stop and without a new
    // environment check.
    ASSERT_EQ(StartOn(release, 0), 1);
    EXPECT_EQ(UpdaterCodes(WaitForEnd()), (Codes{SUEC_BEGUN, SUEC_DOWNLOADED, SUEC_SUCCESS}));
    // What the first run completed was not fetched again.
    EXPECT_EQ(Requests(Served("a.txt.7z")), 1);
    EXPECT_EQ(Requests(Served("b.bin.001")), 1);
    // One request for the 404 and one for the part itself.
    EXPECT_EQ(Requests(Served("b.bin.002")), 2);
    EXPECT_EQ(TReadFileBytes("a.txt"), A);
    EXPECT_EQ(TReadFileBytes("data/b.bin"), B);
    EXPECT_EQ(ZipEntries("res/update0.spk").size(), 2u);
    EXPECT_EQ(TReadFileBytes("version.ini"),
              TUpdateServerBuilder::VersionFileText("1.0.3.0", "1.0.3.0", "1.0.0.5"));
}

TEST_F(SAutoUpdaterThreadsTest, AFailedDecompressionPlacesNothingAndKeepsWhatWasUnpacked)
{
    // The packages are at the target version already, so a release without an inner list needs no
    // patch chain.
    WriteVersion("1.0.2.7", "1.0.3.0", "");
    TWriteFileBytes("a.txt", "old a");
    TWriteFileBytes("d.txt", "old d");
    ASSERT_EQ(CheckEnv(), 1);
    TUpdateServerRelease release;
    release.Folder = FOLDER;
    release.Version = "1.0.3.0";
    TUpdateServerFile a = File("a.txt", A, "./a.txt", 9);
    a.Compressed = 1;
    TUpdateServerFile d = File("d.txt", "right d", "./d.txt", 8);
    d.Compressed = 1;
    // The served archive holds other bytes than the list's CRC says.
    d.Archive = {{"d.txt", "broken d"}};
    release.Outer = {a, d};
    ASSERT_EQ(Publish(release), 1);
    ASSERT_EQ(StartOn(release, 0), 1);
    ExpectFailedWith(WaitForEnd(), SUFR_RUN);
    EXPECT_TRUE(HasLine("Failed check crc after decompress. name= d.txt"));
    EXPECT_TRUE(HasLine("ProcCompressedFiles Fail"));
    // a.txt unpacked correctly, yet it is not placed because another file of the same run failed.
    // The old files stay together as a matching set.
    EXPECT_EQ(TReadFileBytes("a.txt"), "old a");
    EXPECT_EQ(TReadFileBytes("d.txt"), "old d");

    // With no archive of its own given, the entry is packed from its data again, so the checksum
    // fits.
    release.Outer[1].Archive.clear();
    ASSERT_EQ(Publish(release), 1);
    ASSERT_EQ(StartOn(release, 0), 1);
    EXPECT_EQ(UpdaterCodes(WaitForEnd()), (Codes{SUEC_BEGUN, SUEC_DOWNLOADED, SUEC_SUCCESS}));
    // a.txt came from what the first run unpacked: its archive is gone.
    EXPECT_EQ(Requests(Served("a.txt.7z")), 1);
    // The archive that failed its check is not reused but fetched a second time.
    EXPECT_EQ(Requests(Served("d.txt.7z")), 2);
    EXPECT_EQ(TReadFileBytes("a.txt"), A);
    EXPECT_EQ(TReadFileBytes("d.txt"), "right d");
}

// The download folder is kept after a failure so that the next run can resume. A refused archive
// must therefore leave neither itself nor its output there, or the bad bytes could be picked up
// again.
TEST_F(SAutoUpdaterThreadsTest, ARefusedArchiveLeavesNothingOfItsEntryInTheDownloadFolder)
{
    struct Case
    {
        const char* what;
        std::vector<T7zEntry> archive;
        const char* line;
    };
    // The list states the checksum of "right d". The first two cases miss it, one with 16 MiB of
    // zeros and one with a few wrong bytes. The third holds the right file first, and it is the
    // second entry that makes the archive unacceptable.
    const Case cases[] = {
        {"a bomb the checksum refuses",
         {{"d.txt", std::string(16 << 20, '\0')}},
         "Failed check crc after decompress. name= d.txt"},
        {"other bytes than the checksum's",
         {{"d.txt", "broken d"}},
         "Failed check crc after decompress. name= d.txt"},
        {"a second file after the first",
         {{"d.txt", "right d"}, {"e.txt", std::string(16 << 20, '\0')}},
         "Failed decompress file. PathSave : update/Tmp/"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Sets the same start for each round, so that no case depends on what the one before left.
        WriteVersion("1.0.2.7", "1.0.3.0", "");
        TWriteFileBytes("d.txt", "old d");
        ASSERT_EQ(CheckEnv(), 1);
        TUpdateServerRelease release;
        release.Folder = FOLDER;
        release.Version = "1.0.3.0";
        TUpdateServerFile d = File("d.txt", "right d", "./d.txt", 8);
        d.Compressed = 1;
        d.Archive = c.archive;
        release.Outer = {d};
        ASSERT_EQ(Publish(release), 1);
        ASSERT_EQ(StartOn(release, 0), 1);
        ExpectFailedWith(WaitForEnd(), SUFR_RUN);
        const std::vector<std::string> lines = LogLines();
        // Looks for part of a line, because the third expected text ends at the folder and the
        // logged line continues after it.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&c](const std::string& line)
                                { return line.find(c.line) != std::string::npos; }));
        EXPECT_EQ(TReadFileBytes("d.txt"), "old d");
        std::vector<std::string> left;
        // The walk takes a plain function and a data pointer. The lambda can therefore capture
        // nothing and gets the list through that pointer.
        SDirWalk(
            "update/Tmp",
            [](const char* name, void* data)
            { static_cast<std::vector<std::string>*>(data)->push_back(name); },
            &left);
        for (const std::string& name : left)
            EXPECT_EQ(name.find("d.txt"), std::string::npos) << name;
    }
}

// What made a Start or a run fail, as the updater names it: the file by its address (a local one
// when it is not the server's) and what is wrong with it, the first failure of the chain that
// followed it. Nothing after a run that went well.
TEST_F(SAutoUpdaterThreadsTest, AFailureNamesTheFileAndWhatIsWrongWithIt)
{
    // A case can change the release before it is published, through shape, or damage the published
    // files afterwards, through spoil. The first is for wrong statements in the lists, the second
    // for files that are gone or unreadable.
    struct Case
    {
        const char* what;
        std::function<void(TUpdateServerFile&, TUpdateServerRelease&)> shape;
        std::function<void()> spoil; // after the release is on the server
        const char* localPak;        // the local package version
        int32_t started;             // what Start answers
        std::string cause;           // after the release's base URL ("" for no cause)
    };
    // The release's folder on disk, below the server's root, where spoil can remove or overwrite
    // published files.
    const std::string folder = m_dir / ("srv/" + std::string(FOLDER));
    // Fills the shape column for cases that leave the release as it is; none does the same for
    // spoil.
    auto keep = [](TUpdateServerFile&, TUpdateServerRelease&) {};
    auto none = [] {};
    const Case cases[] = {
        {"a run that goes well", keep, none, "1.0.3.0", 1, ""},
        {"the update list gone", keep, [&] { std::filesystem::remove(folder + "/updatelist.spk"); },
         "1.0.3.0", 0, "updatelist.spk: the server answered HTTP 404"},
        {"the update list no archive", keep,
         [&] { TWriteFileBytes(folder + "/updatelist.spk", "no archive"); }, "1.0.3.0", 0,
         "updatelist.spk: it is no 7z archive of update lists that unpacks"},
        {"the update list without its outer list", keep,
         [&]
         {
             // A proper archive, so unpacking succeeds and the failure is the missing
             // outerlist.ini.
             TWriteFileBytes(folder + "/updatelist.spk",
                             TMake7z({{"innerlist.ini", "[TotalInfo]\r\nInnerPakFileNums=0\r\n"}}));
         },
         "1.0.3.0", 0, "updatelist.spk: it holds no readable outerlist.ini"},
        {"an outer list without its version",
         [](TUpdateServerFile&, TUpdateServerRelease& release) { release.Version.clear(); }, none,
         "1.0.3.0", 0, "updatelist.spk: its outer list names no version"},
        {"an outer entry without its size",
         [](TUpdateServerFile& file, TUpdateServerRelease&)
         { file.Keys["Size"] = TUPDATE_SERVER_NO_KEY; },
         none, "1.0.3.0", 0,
         "updatelist.spk: entry [OuterPakFile0] of its outer list cannot be used"},
        {"no package patch to the version", keep, none, "1.0.2.7", 0,
         "updatelist.spk: no chain of package patches of its inner list leads from the package "
         "version 1.0.2.7 to 1.0.3.0"},
        {"the file gone", keep, [&] { std::filesystem::remove(folder + "/files/f.txt"); },
         "1.0.3.0", 1, "files/f.txt: the server answered HTTP 404"},
        {"an archive that unpacks to another checksum",
         [](TUpdateServerFile& file, TUpdateServerRelease&)
         {
             file.Compressed = 1;
             // Overrides the checksum of the unpacked file; the archive itself stays as the
             // builder made it.
             file.Keys["CRCAfterDecomp"] = "1";
         },
         none, "1.0.3.0", 1,
         "files/f.txt.7z: its unpacked file's CRC-32 is not the update list's 1"},
        {"parts that join to another checksum",
         [](TUpdateServerFile& file, TUpdateServerRelease&)
         {
             file.Parts = 2;
             // Overrides the checksum of the joined file. The parts themselves arrive intact, so
             // the fault shows only once they are put together.
             file.Keys["CRCBeforeDecomp"] = "1";
         },
         none, "1.0.3.0", 1,
         "files/f.txt: the CRC-32 of its joined parts is not the update list's 1"},
        {"a place taken by a file",
         [](TUpdateServerFile& file, TUpdateServerRelease&) { file.PathLocal = "./taken/f.txt"; },
         [] { TWriteFileBytes("taken", "a file"); }, "1.0.3.0", 1,
         "files/f.txt: it cannot be put in place at ./taken/f.txt"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removes what earlier rounds downloaded or placed; otherwise a round could resume or find
        // its file already present and not reach its fault.
        SDirDelete("update");
        SDirDelete("f.txt");
        WriteVersion("1.0.2.7", c.localPak, "");
        ASSERT_EQ(CheckEnv(), 1);
        TUpdateServerRelease release;
        release.Folder = FOLDER;
        release.Version = "1.0.3.0";
        TUpdateServerFile file{"f.txt", A, "./f.txt"};
        // Must run before the entry is copied into release.Outer, or changes to the file would be
        // lost.
        c.shape(file, release);
        release.Outer = {file};
        // The round before may have deleted or overwritten published files, so the folder is built
        // from nothing.
        std::filesystem::remove_all(folder);
        ASSERT_EQ(Publish(release), 1);
        // After Publish, which would write the files anew, and before Start, which reads them.
        c.spoil();
        ASSERT_EQ(StartOn(release, 0), c.started);
        // Also serves the cases where Start answered 0: their failure event is already queued.
        const std::vector<TUpdateEventCopy> events = WaitForEnd();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().Code, c.cause.empty() ? SUEC_SUCCESS : SUEC_FAILED);
        // The cause begins with the file's full address; the table holds only the part after the
        // base URL.
        EXPECT_EQ(m_updater->GetFailureCause(),
                  c.cause.empty() ? std::string() : BaseUrl(release) + c.cause);
    }
}

// The bytes of the regular files under `folder`; files that go while it is walked count as
// far as they were seen.
uint64_t FolderBytes(const std::string& folder)
{
    uint64_t bytes = 0;
    std::error_code error;
    // The forms with an error code do not throw when the running update removes a folder. On an
    // error the iterator becomes the end iterator, which ends the walk with the sum so far.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        // Kept apart from the walk's own error, so a file that vanished is skipped and does not
        // disturb the loop.
        std::error_code sizeError;
        const uintmax_t size = std::filesystem::is_regular_file(it->path(), sizeError)
                                   ? std::filesystem::file_size(it->path(), sizeError)
                                   : 0;
        // On failure file_size returns the largest value of its type, which must not enter the
        // sum.
        if (!sizeError)
            bytes += size;
    }
    return bytes;
}

// An archive of a few kilobytes that states, and holds, 32 MiB of zeros with the list's right
// checksum: nothing but the unpacking bound can refuse it. The data folder never grows past
// the bound while the run goes on, and the run fails with the line that names the bound.
TEST_F(SAutoUpdaterThreadsTest, AnUnpackingBombIsRefusedBeforeItPassesItsBound)
{
    WriteVersion("1.0.2.7", "1.0.3.0", "");
    TWriteFileBytes("d.txt", "old d");
    ASSERT_EQ(CheckEnv(), 1);
    TUpdateServerRelease release;
    release.Folder = FOLDER;
    release.Version = "1.0.3.0";
    // 32 MiB is 33554432 bytes. The list is made from this same content, so both size and checksum
    // are truthful.
    TUpdateServerFile bomb = File("d.txt", std::string(32u << 20, '\0'), "./d.txt", 8);
    bomb.Compressed = 1;
    release.Outer = {bomb};
    ASSERT_EQ(Publish(release), 1);
    const uint64_t packed = TReadFileBytes(m_dir / ("srv" + Served("d.txt.7z"))).size();
    // Works out the bound from the size of the packed file. The refusal line expected below must
    // name this very number.
    const uint64_t bound = SUnpackLimitOf(packed, UINT64_MAX, UINT64_MAX);
    // If the bound were as large as the content, the archive would be allowed and the test would
    // show nothing.
    ASSERT_LT(bound, 32u << 20) << packed << " packed bytes";

    // Shared between the test and the watcher thread, hence atomic.
    std::atomic<bool> ended{false};
    std::atomic<uint64_t> largest{0};
    const std::string data = m_dir / "data";
    // Started before the run, so the folder is observed from the first download on.
    std::thread watcher(
        [&]
        {
            while (!ended.load())
            {
                // Only this thread writes the maximum, so loading, comparing and storing in
                // separate steps loses no update.
                largest.store(std::max(largest.load(), FolderBytes(data)));
                std::this_thread::yield();
            }
        });
    ASSERT_EQ(StartOn(release, 0), 1);
    const std::vector<TUpdateEventCopy> events = WaitForEnd();
    // Has to come before the join, which would otherwise wait for a loop that does not end.
    ended.store(true);
    watcher.join();

    ExpectFailedWith(events, SUFR_RUN);
    // The sum covers the whole data folder, with the archive and the log in it, and still has to
    // stay within the bound.
    EXPECT_LE(largest.load(), bound);
    const std::vector<std::string> lines = LogLines();
    const std::string refusal =
        "Error : The file would unpack past " + std::to_string(bound) + " bytes!";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&refusal](const std::string& line)
                            { return line.find(refusal) != std::string::npos; }))
        << refusal;
    // Compared whole, not printed: a placed bomb would fill the output.
    EXPECT_TRUE(TReadFileBytes("d.txt") == "old d");
    EXPECT_LE(FolderBytes(data), bound);
}

TEST_F(SAutoUpdaterThreadsTest, RefusingTheDownloadStopsTheRun)
{
    TWriteFileBytes("version.ini", OLD_VERSION);
    ASSERT_EQ(CheckEnv(), 1);
    const TUpdateServerRelease release = FullRelease();
    ASSERT_EQ(Publish(release), 1);
    ASSERT_EQ(StartOn(release, SUPDATE_START_ASK), 1);
    // The argument 0 answers the question with no.
    const std::vector<TUpdateEventCopy> events = WaitForEnd(0);
    // A refusal is reported as stopped and then as a failed run, whereas Stop called from outside
    // posts SUEC_STOPPED alone.
    EXPECT_EQ(UpdaterCodes(events), (Codes{SUEC_BEGUN, SUEC_ASK, SUEC_STOPPED, SUEC_FAILED}));
    ExpectFailedWith(events, SUFR_RUN);
    // The question comes before the first file is requested, so refusing costs nothing but the
    // list.
    EXPECT_EQ(RequestedPaths(), (Paths{std::string("/") + FOLDER + "/updatelist.spk"}));
}

TEST_F(SAutoUpdaterThreadsTest, StopWhileTheQuestionWaitsEndsTheRun)
{
    TWriteFileBytes("version.ini", OLD_VERSION);
    ASSERT_EQ(CheckEnv(), 1);
    const TUpdateServerRelease release = FullRelease();
    ASSERT_EQ(Publish(release), 1);
    ASSERT_EQ(StartOn(release, SUPDATE_START_ASK), 1);
    // Leaves the question unanswered, so the update thread is still waiting when Stop is called.
    WaitForEvent([](const TUpdateEventCopy& e)
                 { return e.Kind == SUPDATE_EVENT_UPDATER && e.Code == SUEC_ASK; });
    EXPECT_EQ(m_updater->IsFinished(), 0);
    EXPECT_EQ(m_updater->Stop(), 1);
    // Holds right after Stop returns, without waiting: Stop comes back only when the run is over.
    EXPECT_EQ(m_updater->IsFinished(), 1);
    // The earlier events were taken while waiting for the question. The stopped run adds no
    // SUEC_FAILED of its own.
    EXPECT_EQ(UpdaterCodes(Drain()), (Codes{SUEC_STOPPED}));
    EXPECT_FALSE(HasLine("Update failed."));
}

TEST_F(SAutoUpdaterThreadsTest, StopDuringAStalledDownloadLeavesNoTemporaryFile)
{
    TWriteFileBytes("version.ini", OLD_VERSION);
    ASSERT_EQ(CheckEnv(), 1);
    const TUpdateServerRelease release = FullRelease();
    ASSERT_EQ(Publish(release), 1);
    // The first part begins to arrive and then hangs, so the transfer would not end by itself in
    // the time of the test.
    m_server->SetSwitches("{\"" + Served("b.bin.001") +
                          "\": {\"stall\": true, \"stall_after\": 100}}");
    ASSERT_EQ(StartOn(release, 0), 1);
    // Makes sure that the transfer is in progress; a Stop before the request would test something
    // else.
    ASSERT_TRUE(WaitForRequest(Served("b.bin.001")));
    EXPECT_EQ(m_updater->Stop(), 1);
    EXPECT_EQ(UpdaterCodes(Drain()), (Codes{SUEC_STOPPED}));
    std::vector<std::string> left;
    SDirWalk(
        "update/Tmp",
        [](const char* name, void* data)
        { static_cast<std::vector<std::string>*>(data)->push_back(name); },
        &left);
    for (const std::string& name : left)
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    // Although a.txt had the higher weight, nothing is placed before the downloads are complete.
    EXPECT_FALSE(SDirIsExist("a.txt"));
    EXPECT_EQ(TReadFileBytes("version.ini"), OLD_VERSION);
}

// A watch that notes each failed attempt it is told of, with whether it was told on the thread
// that made it, and asks the transfers to end once `stop` says so. The updater calls it from the
// caller's thread and from its own.
class TRunTryNotes : public IDownloadTryWatch
{
public:
    // Construct it on the thread that calls Start, because notes from that thread are the ones
    // marked "caller".
    explicit TRunTryNotes(std::function<bool()> stop) : m_stop(std::move(stop)) {}
    void OnTryFailed(const char* url, int32_t attempt, int32_t budget, int32_t code,
                     const char* reason) override
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        // A note reads for example "run <address> 2/61 22 <reason>": thread, address, attempt of
        // budget, error code and text.
        m_notes.push_back(std::string(std::this_thread::get_id() == m_maker ? "caller " : "run ") +
                          url + " " + std::to_string(attempt) + "/" + std::to_string(budget) + " " +
                          std::to_string(code) + " " + reason);
    }
    bool StopNow() override
    {
        // Takes the same lock as the notes, since two threads may ask and the function given need
        // not be ready for that. The function must not call back into this object: the mutex is
        // not recursive and the call would block itself.
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_stop();
    }
    std::vector<std::string> Notes() const
    {
        // Returns a copy made under the lock, so a test can go through it while the run may still
        // add notes.
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_notes;
    }

private:
    // Mutable so that the const Notes can take it.
    mutable std::mutex m_lock;
    std::function<bool()> m_stop;
    std::vector<std::string> m_notes;
    // Set when the object is built and constant from then on, so it can be read without a race.
    const std::thread::id m_maker = std::this_thread::get_id();
};

// Two plain files, with the packages at the target: no patch chain.
TUpdateServerRelease PlainRelease(const std::string& a, const std::string& b)
{
    TUpdateServerRelease release;
    release.Folder = FOLDER;
    release.Version = "1.0.3.0";
    TUpdateServerFile first{"a.txt", a, "./a.txt"};
    // Nine against eight puts a.txt ahead of b.bin, as in the full release.
    first.UpdateWeight = 9;
    TUpdateServerFile second{"b.bin", b, "./b.bin"};
    second.UpdateWeight = 8;
    release.Outer = {first, second};
    return release;
}

TEST_F(SAutoUpdaterThreadsTest, AWatchHearsOfEveryFailedAttemptOfTheListAndOfTheRun)
{
    TWriteFileBytes("version.ini", PAK_AT_TARGET);
    ASSERT_EQ(CheckEnv(), 1);
    const TUpdateServerRelease release = PlainRelease(A, B);
    ASSERT_EQ(Publish(release), 1);
    // The watch is handed over as a pointer, so it has to live until the run has ended. This one
    // does not ask for an end, so the retries take their course.
    TRunTryNotes notes([] { return false; });
    // Before Start, because the list is fetched there and because a change during a run is
    // refused.
    ASSERT_EQ(m_updater->SetTryWatch(&notes), 1);
    // The list on the caller's thread, with the blocking call's budget; the run's file on the
    // update thread, with a batch file's first transfer and its 60 retries.
    m_server->SetSwitches("{\"/" + std::string(FOLDER) +
                          "/updatelist.spk\": {\"status\": [503]}, \"" + Served("a.txt") +
                          "\": {\"status\": [503, 502]}}");
    ASSERT_EQ(StartOn(release, 0), 1);
    // Attempts that fail and are then repeated successfully do not show in the updater's events;
    // only the watch hears of them.
    EXPECT_EQ(UpdaterCodes(WaitForEnd()), (Codes{SUEC_BEGUN, SUEC_DOWNLOADED, SUEC_SUCCESS}));
    const std::string list = BaseUrl(release) + "updatelist.spk";
    const std::string a = m_server->Url(Served("a.txt"));
    // The 503 and the 502 both reach the watch as libcurl error 22, so the last two notes differ
    // just in the attempt. The list comes first, as Start fetches it before the thread begins.
    EXPECT_EQ(notes.Notes(), (Paths{"caller " + list + " 1/60 22 HTTP response code said error",
                                    "run " + a + " 1/61 22 HTTP response code said error",
                                    "run " + a + " 2/61 22 HTTP response code said error"}));
    EXPECT_EQ(TReadFileBytes("a.txt"), A);
    EXPECT_EQ(TReadFileBytes("b.bin"), B);
}

TEST_F(SAutoUpdaterThreadsTest, AWatchEndsAStalledRunWithoutAStop)
{
    TWriteFileBytes("version.ini", PAK_AT_TARGET);
    ASSERT_EQ(CheckEnv(), 1);
    const TUpdateServerRelease release = PlainRelease(A, B);
    ASSERT_EQ(Publish(release), 1);
    // The first file hangs after it has begun, which leaves a partial file for the run to clean
    // up.
    m_server->SetSwitches("{\"" + Served("a.txt") + "\": {\"stall\": true, \"stall_after\": 100}}");
    // The watch gives up once the stalled request has come: the transfer ends then, not after
    // the minute a stall takes to fail, and is not asked again.
    const std::string stalled = "GET " + Served("a.txt");
    // Called again and again during transfers, it answers false until the server has seen the
    // request for a.txt, so the list still downloads normally.
    TRunTryNotes notes(
        [&]
        {
            const std::vector<std::string> gets = m_server->Gets();
            return std::find(gets.begin(), gets.end(), stalled) != gets.end();
        });
    ASSERT_EQ(m_updater->SetTryWatch(&notes), 1);
    ASSERT_EQ(StartOn(release, 0), 1);
    const std::vector<TUpdateEventCopy> events = WaitForEnd();
    EXPECT_EQ(UpdaterCodes(events), (Codes{SUEC_BEGUN, SUEC_FAILED}));
    ExpectFailedWith(events, SUFR_RUN);
    // 42 is libcurl's code for a transfer ended by its callback. The attempt is noted as the first
    // of 61, and the 60 left are not used.
    EXPECT_EQ(notes.Notes(), (Paths{"run " + m_server->Url(Served("a.txt")) +
                                    " 1/61 42 Operation was aborted by an application callback"}));
    EXPECT_EQ(Requests(Served("a.txt")), 1);
    EXPECT_FALSE(SDirIsExist("a.txt"));
    // The partial download carries ".tmp" after its name and is removed when the transfer is
    // ended.
    EXPECT_FALSE(SDirIsExist("update/Tmp/a.txt.tmp"));
    EXPECT_EQ(TReadFileBytes("version.ini"), PAK_AT_TARGET);
    // While a run is in progress the watch stays as it is.
    m_server->SetSwitches("{\"" + Served("a.txt") + "\": {\"stall\": true}}");
    TRunTryNotes never([] { return false; });
    // Accepted because the run before has ended, and needed because the old watch would end the
    // next run at once.
    ASSERT_EQ(m_updater->SetTryWatch(&never), 1);
    ASSERT_EQ(StartOn(release, 0), 1);
    ASSERT_TRUE(WaitForRequest(Served("a.txt")));
    // Refused with 0 while the update thread may be using the current watch.
    EXPECT_EQ(m_updater->SetTryWatch(&notes), 0);
    EXPECT_EQ(m_updater->Stop(), 1);
    // A transfer that Stop ends is not reported to the watch as a failed attempt, and the refused
    // watch did not replace this one.
    EXPECT_TRUE(never.Notes().empty());
}

TEST_F(SAutoUpdaterThreadsTest, ASecondStartDuringARunStopsItAndFails)
{
    TWriteFileBytes("version.ini", OLD_VERSION);
    ASSERT_EQ(CheckEnv(), 1);
    const TUpdateServerRelease release = FullRelease();
    ASSERT_EQ(Publish(release), 1);
    ASSERT_EQ(StartOn(release, SUPDATE_START_ASK), 1);
    WaitForEvent([](const TUpdateEventCopy& e)
                 { return e.Kind == SUPDATE_EVENT_UPDATER && e.Code == SUEC_ASK; });
    // The stopped thread object keeps its stop flag: the new plan fails.
    EXPECT_EQ(StartOn(release, SUPDATE_START_ASK), 0);
    // The first run's end posts nothing here, not even SUEC_STOPPED: the second Start leaves one
    // event, its own failure.
    const std::vector<TUpdateEventCopy> events = Drain();
    EXPECT_EQ(UpdaterCodes(events), (Codes{SUEC_FAILED}));
    ExpectFailedWith(events, SUFR_PLAN);
    int32_t updater = 0;
    m_updater->GetErrorCodes(&updater, nullptr, nullptr);
    // The stop flag is met while the outer list is being planned, hence this code, though the list
    // itself is in order.
    EXPECT_EQ(updater, SAutoUpdater::ERROR_OUTER_LIST);

    // After Stop a new thread object runs normally.
    m_updater->Stop();
    // Takes the SUEC_STOPPED of the call above out of the queue, so the next list of codes starts
    // at SUEC_BEGUN.
    Drain();
    ASSERT_EQ(StartOn(release, SUPDATE_START_ASK), 1);
    EXPECT_EQ(UpdaterCodes(WaitForEnd()),
              (Codes{SUEC_BEGUN, SUEC_ASK, SUEC_DOWNLOADED, SUEC_SUCCESS}));
    EXPECT_EQ(TReadFileBytes("a.txt"), A);
}

TEST_F(SAutoUpdaterThreadsTest, FlagsForceAndSkipTheInnerList)
{
    WriteVersion("1.0.3.0", "1.0.3.0", "");
    ASSERT_EQ(CheckEnv(), 1);
    TUpdateServerRelease release = FullRelease();
    ASSERT_EQ(Publish(release), 1);
    // Equal versions: only forced is there a run, and the inner list's patch does not apply.
    ASSERT_EQ(StartOn(release, SUPDATE_START_FORCE), 1);
    // The forced run goes through the same events as an ordinary one, without a question because
    // the ask flag is not set.
    EXPECT_EQ(UpdaterCodes(WaitForEnd()), (Codes{SUEC_BEGUN, SUEC_DOWNLOADED, SUEC_SUCCESS}));
    EXPECT_EQ(TReadFileBytes("a.txt"), A);
    EXPECT_EQ(ZipEntries("res/update0.spk"),
              (std::map<std::string, std::string>{{"ui/c.lua", "c script"}}));

    // Without the inner list no patch is fetched; the run still reaches the target version.
    SDirDelete("a.txt");
    WriteVersion("1.0.2.7", "1.0.2.7", "");
    ASSERT_EQ(CheckEnv(), 1);
    ASSERT_EQ(StartOn(release, SUPDATE_START_NO_INNER), 1);
    EXPECT_EQ(UpdaterCodes(WaitForEnd()), (Codes{SUEC_BEGUN, SUEC_DOWNLOADED, SUEC_SUCCESS}));
    // Zero over the whole test, so the forced run above did not fetch the patch either.
    EXPECT_EQ(Requests(Served("patch_1.0.2.7_1.0.3.0")), 0);
    EXPECT_EQ(TReadFileBytes("a.txt"), A);
    // The package version is raised to the target as well, though no patch was applied.
    EXPECT_EQ(TReadFileBytes("version.ini"),
              TUpdateServerBuilder::VersionFileText("1.0.3.0", "1.0.3.0", ""));
}

TEST_F(SAutoUpdaterThreadsTest, AnEmptyPlanStillWritesTheTargetVersion)
{
    WriteVersion("1.0.2.7", "1.0.3.0", "");
    // Differs from the served bytes on purpose; a comparison by content would fetch the file.
    TWriteFileBytes("a.txt", "present");
    ASSERT_EQ(CheckEnv(), 1);
    TUpdateServerRelease release;
    release.Folder = FOLDER;
    release.Version = "1.0.3.0";
    TUpdateServerFile a = File("a.txt", "other bytes", "./a.txt", 0);
    a.CompareType = 0; // needed only when missing
    release.Outer = {a};
    ASSERT_EQ(Publish(release), 1);
    ASSERT_EQ(StartOn(release, SUPDATE_START_ASK), 1);
    // With nothing to download there is neither a question, despite the ask flag, nor
    // SUEC_DOWNLOADED, but the run still begins and finishes on the thread.
    EXPECT_EQ(UpdaterCodes(WaitForEnd()), (Codes{SUEC_BEGUN, SUEC_SUCCESS}));
    EXPECT_EQ(TReadFileBytes("a.txt"), "present");
    EXPECT_EQ(TReadFileBytes("version.ini"),
              TUpdateServerBuilder::VersionFileText("1.0.3.0", "1.0.3.0", ""));
}

TEST_F(SAutoUpdaterThreadsTest, ImmediateFilesArePlacedAsTheyArrive)
{
    TWriteFileBytes("version.ini", OLD_VERSION);
    ASSERT_EQ(CheckEnv(), 1);
    TUpdateServerRelease release = FullRelease();
    // Listed last, but with the highest weight, 10, so that it has arrived before the failure at
    // b.bin.002.
    TUpdateServerFile now = File("now.txt", "placed at once", "./now.txt", 10);
    now.Compressed = 1;
    // Takes the file out of the rule that nothing is placed until the downloads are complete.
    now.IsImUpdate = 1;
    release.Outer.push_back(now);
    ASSERT_EQ(Publish(release), 1);
    m_server->SetSwitches("{\"" + Served("b.bin.002") + "\": {\"status\": [404]}}");
    ASSERT_EQ(StartOn(release, 0), 1);
    ExpectFailedWith(WaitForEnd(), SUFR_RUN);
    EXPECT_EQ(TReadFileBytes("now.txt"), "placed at once");
    // An ordinary file of the same failed run stays unplaced, which shows that the exception holds
    // for the marked file alone.
    EXPECT_FALSE(SDirIsExist("a.txt"));
}

TEST_F(SAutoUpdaterThreadsTest, SelfUpdatePlansCopyNothingHere)
{
    TWriteFileBytes("version.ini", PAK_AT_TARGET);
    ASSERT_EQ(CheckEnv(), 1);
    TUpdateServerRelease release;
    release.Folder = FOLDER;
    release.Version = "1.0.3.0";
    TUpdateServerFile self = File("tolvek.bin", "new program", "./app/tolvek.bin", 0);
    // One such entry turns the whole run into a self-update.
    self.IsUpdateSelf = 1;
    self.CompareType = 4;
    self.FileVersion = "1.0.3.0";
    release.Outer = {self, File("a.txt", A, "./a.txt", 5)};
    ASSERT_EQ(Publish(release), 1);
    ASSERT_EQ(StartOn(release, 0), 1);
    // The run ends with SUEC_SELF_UPDATE in place of SUEC_SUCCESS.
    EXPECT_EQ(UpdaterCodes(WaitForEnd()), (Codes{SUEC_BEGUN, SUEC_DOWNLOADED, SUEC_SELF_UPDATE}));
    EXPECT_FALSE(SDirIsExist("app"));
    // A self-update run handles nothing else.
    EXPECT_EQ(Requests(Served("a.txt")), 0);
    EXPECT_FALSE(SDirIsExist("a.txt"));
    // The versions stay, because the other file is still outstanding; raising them would make the
    // next Start believe that it is done.
    EXPECT_EQ(TReadFileBytes("version.ini"), PAK_AT_TARGET);
}

TEST_F(SAutoUpdaterThreadsTest, ArchivesCannotWriteOutsideTheDownloadFolder)
{
    TWriteFileBytes("version.ini", PAK_AT_TARGET);
    ASSERT_EQ(CheckEnv(), 1);
    TUpdateServerRelease release;
    release.Folder = FOLDER;
    release.Version = "1.0.3.0";
    TUpdateServerFile evil = File("e.txt", "evil", "./e.txt", 0);
    evil.Compressed = 1;
    // Joined to the download folder update/Tmp, the entry name "../evil" would lead to
    // update/evil.
    evil.Archive = {{"../evil", "evil"}};
    release.Outer = {evil};
    ASSERT_EQ(Publish(release), 1);
    ASSERT_EQ(StartOn(release, 0), 1);
    ExpectFailedWith(WaitForEnd(), SUFR_RUN);
    // Checks the folder above the download folder, the data folder, the download folder itself
    // with the leading dots dropped, and the listed place.
    for (const char* outside : {"evil", "update/evil", "update/Tmp/evil", "e.txt"})
        EXPECT_FALSE(SDirIsExist(outside)) << outside;
    EXPECT_TRUE(HasLine("ProcCompressedFiles Fail"));
}

TEST_F(SAutoUpdaterThreadsTest, ListedPathsDoNotFollowALinkOutOfTheDataFolder)
{
    TWriteFileBytes("version.ini", PAK_AT_TARGET);
    ASSERT_EQ(SDirCreate((m_dir / "outside").c_str(), 0), 1);
    ASSERT_EQ(SDirCreate("real", 0), 1);
    // The link leads out of the data folder to a sibling of it, whereas the next one points to a
    // folder beside itself.
    ASSERT_EQ(symlink((m_dir / "outside").c_str(), "away"), 0);
    ASSERT_EQ(symlink("real", "alias"), 0);
    ASSERT_EQ(CheckEnv(), 1);
    TUpdateServerRelease release;
    release.Folder = FOLDER;
    release.Version = "1.0.3.0";
    // A link that stays inside the data folder is a folder like any other.
    release.Outer = {File("b.txt", "b", "./alias/sub/b.txt", 0)};
    ASSERT_EQ(Publish(release), 1);
    ASSERT_EQ(StartOn(release, 0), 1);
    EXPECT_EQ(UpdaterCodes(WaitForEnd()), (Codes{SUEC_BEGUN, SUEC_DOWNLOADED, SUEC_SUCCESS}));
    // Read through the real folder: the run followed the link and made the missing subfolder
    // there.
    EXPECT_EQ(TReadFileBytes("real/sub/b.txt"), "b");

    // One place directly in the linked folder and one for which a new subfolder would have to be
    // made first. The refusal has to come before that folder is created.
    for (const char* local : {"./away/a.txt", "./away/new/a.txt"})
    {
        SCOPED_TRACE(local);
        TWriteFileBytes("version.ini", PAK_AT_TARGET);
        ASSERT_EQ(CheckEnv(), 1);
        release.Outer = {File("a.txt", "a", local, 0)};
        ASSERT_EQ(Publish(release), 1);
        ASSERT_EQ(StartOn(release, 0), 1);
        ExpectFailedWith(WaitForEnd(), SUFR_RUN);
        EXPECT_TRUE(HasLine(std::string("Refused place outside the data folder: ") + local));
        std::vector<std::string> written;
        SDirWalk((m_dir / "outside").c_str(),
                 [](const char* name, void* data)
                 { static_cast<std::vector<std::string>*>(data)->push_back(name); },
                 &written);
        EXPECT_TRUE(written.empty());
        // The old version stays on record, so the update is offered again.
        EXPECT_EQ(TReadFileBytes("version.ini"), PAK_AT_TARGET);
    }
}

TEST_F(SAutoUpdaterThreadsTest, PackageFilesNeedAPackageFolder)
{
    TWriteFileBytes("version.ini", PAK_AT_TARGET);
    // Removed before the environment check, so the updater has no package list to take a folder
    // from.
    SDirDelete("paklist.txt");
    ASSERT_EQ(CheckEnv(), 1);
    // Called directly because this release does not come from FullRelease; m_cZip is empty before
    // it.
    MakeZips();
    TUpdateServerRelease release;
    release.Folder = FOLDER;
    release.Version = "1.0.3.0";
    TUpdateServerFile c = File("c.zip", m_cZip, "./res/c.zip", 0);
    c.UpdateMethod = SUPDATE_METHOD_PACKAGE;
    release.Outer = {c};
    ASSERT_EQ(Publish(release), 1);
    ASSERT_EQ(StartOn(release, 0), 1);
    // The download goes well and the run fails at placing, when the package has nowhere to go.
    ExpectFailedWith(WaitForEnd(), SUFR_RUN);
    EXPECT_TRUE(HasLine("Failed update pak-file. failed"));
    // Without a list the package folder would be the root of the file system.
    EXPECT_FALSE(SDirIsExist("/0.spk"));
    EXPECT_EQ(TReadFileBytes("version.ini"), PAK_AT_TARGET);
}

TEST_F(SAutoUpdaterThreadsTest, ScrambledConfigurationStartsTheRun)
{
    TWriteFileBytes("version.ini", OLD_VERSION);
    ASSERT_EQ(CheckEnv(), 1);
    TUpdateServerRelease release;
    release.Folder = FOLDER;
    release.Version = "1.0.3.0";
    release.Outer = {File("a.txt", A, "./a.txt", 0)};
    ASSERT_EQ(Publish(release), 1);
    TUpdateServerBuilder builder(m_dir / "srv");
    const std::string base = BaseUrl(release);
    ASSERT_EQ(builder.WriteConfig("cfg/update.cfg",
                                  {{"UpdateDirName", "update"},
                                   {"VersionFileName", "./version.ini"},
                                   {"PakListFileName", "paklist.txt"},
                                   {"OutInnerListURL", base + "updatelist.spk"},
                                   {"OutPakFileURL", base},
                                   {"InPakFileURL", base},
                                   {"Flag", "1"}},
                                  1),
              1);
    m_updater->SetCfgScrambled(1);
    ASSERT_EQ(m_updater->StartFromCfg(m_server->Url("/cfg/update.cfg").c_str()), 1);
    // The configuration is gone as soon as the call returns, while the run is still going on; its
    // settings have been taken over by then.
    EXPECT_FALSE(SDirIsExist("update/update.cfg"));
    EXPECT_EQ(UpdaterCodes(WaitForEnd()), (Codes{SUEC_BEGUN, SUEC_DOWNLOADED, SUEC_SUCCESS}));
    EXPECT_EQ(TReadFileBytes("a.txt"), A);
    EXPECT_TRUE(HasLine("Do Ignore innerlist.. do no pak update"));
}
} // namespace
