/*
 * Covers the crash report's work inside one process, without a crash: the archive's name, the
 * version, the report lines in the client log and the zip file. The fixture lays out a data folder
 * with a dump, a log and a version file, and its tests hand these to SHandleMinidumpCallback or
 * SCrashReport::ZipCrash. The report lines go into the log before the log is packed, and the dump
 * is removed only once both files are in the archive. The failure tests break one step each and
 * check that the dump stays. The last tests use SZipWriter alone.
 */
#include "client/gameios/host/SCrashReport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "client/gameios/host/SZipWriter.h"
#include "engine/base/codec/SCrc32.h"
#include "engine/base/io/SLog.h"
#include "tests/client/gameios/host/TZipRead.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
// A fixed id, so that the tests can compare whole archive names.
const char* const DUMP_ID = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";

// A file that cannot be opened reads as an empty text, so a missing file shows up in the
// comparison that follows.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

uint32_t Checksum(const std::string& text)
{
    return SToCrc32(text.data(), static_cast<int32_t>(text.size()));
}

// Only the fixed beginnings of the lines, since some of the values after them depend on the
// machine.
const char* const REPORT_LINES[] = {
    "Crash report:.......................................",
    "MODEL: ",
    "VERSION.RELEASE: ",
    "DeviceId(IMEI) = ",
    "Memory:",
    "DiskSpaceLeft:",
    "JailBreak:",
};

// The position of each report line's start in `log`, in order; npos for a missing one.
std::vector<size_t> ReportLinePositions(const std::string& log)
{
    std::vector<size_t> positions;
    size_t from = 0;
    for (const char* line : REPORT_LINES)
    {
        const size_t at = log.find(line, from);
        positions.push_back(at);
        // A missing line leaves the start where it was, so one gap does not hide the lines after
        // it.
        if (at != std::string::npos)
            from = at;
    }
    return positions;
}

// A data folder with its dump folder, a dump, a client log and a version file.
class SCrashReportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dmp = m_dir / "dmp";
        ASSERT_EQ(0, mkdir(m_dmp.c_str(), 0700));
        m_dump = m_dmp + "/" + DUMP_ID + ".dmp";
        WriteFile(m_dump, "signal SIGSEGV\n");
        m_log = m_dir / "gameclient.log";
        WriteFile(m_log, "earlier entry\n");
        WriteFile(m_dir / "version.ini", "[Version]\r\nMajorVersion=1\r\nMinorVersion=2\r\n"
                                         "RevisionVersion=3\r\nBuildVersion=4\r\n");
    }

    // The account is given in the form already made fit for a file name. The checksum is that of
    // "abc", so a test that uses this name has to pass "abc" as the device id.
    std::string ExpectedName(const char* account) const
    {
        return "1_2_3_4_" + std::to_string(Checksum("abc")) + "_" + account + "_" + DUMP_ID +
               ".dmpios";
    }

    TTempDir m_dir;
    std::string m_dmp;
    std::string m_dump;
    std::string m_log;
};
} // namespace

TEST(SCrashReportNames, AccountIsMadeSafeForFileNames)
{
    // A pair of dots becomes one "_" and a single dot stays: "a.b...c" turns into "a.b_.c", where
    // the third dot is left over. In "../../etc" two pairs and two slashes give four underscores.
    // Control characters are replaced one by one, and bytes outside ASCII are kept.
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "Unkown"}, {"", "Unkown"},       {"player1", "player1"},
        {"a/b", "a_b"},      {"..", "_"},          {"../../etc", "____etc"},
        {"a\\b:c", "a_b_c"}, {"a\nb\x7f", "a_b_"}, {"a.b...c", "a.b_.c"},
        {"名前", "名前"},
    };
    for (const auto& [account, expected] : cases)
        EXPECT_EQ(expected, SCrashReport::FileNameAccount(account))
            << (account != nullptr ? account : "(null)");
}

TEST(SCrashReportNames, CrashArchiveNameHasVersionChecksumAccountAndId)
{
    const int32_t version[4] = {1, 2, 3, 4};
    EXPECT_EQ("1_2_3_4_" + std::to_string(Checksum("abc")) + "_Unkown_" + DUMP_ID + ".dmpios",
              SCrashReport::CrashArchiveName(version, "abc", nullptr, DUMP_ID));
    EXPECT_EQ("1_2_3_4_" + std::to_string(Checksum("abc")) + "_a_b_" + DUMP_ID + ".dmpios",
              SCrashReport::CrashArchiveName(version, "abc", "a/b", DUMP_ID));
    // The checksum is printed unsigned, the version parts signed.
    const int32_t negative[4] = {-1, 0, 0, 7};
    const std::string id = "some device with a high checksum";
    EXPECT_EQ("-1_0_0_7_" + std::to_string(Checksum(id)) + "_x_d.dmpios",
              SCrashReport::CrashArchiveName(negative, id, "x", "d"));
}

TEST(SCrashReportNames, VersionComesFromVersionIniOrIsZero)
{
    TTempDir dir;
    // Starting from 9 shows that ReadVersion writes all four parts, even when there is no file.
    int32_t version[4] = {9, 9, 9, 9};
    SCrashReport::ReadVersion(dir.Path(), version);
    EXPECT_EQ(0, version[0] | version[1] | version[2] | version[3]);
    // Only the first and the last part have a key here; the two in between read as 0.
    WriteFile(dir / "version.ini", "[Version]\r\nMajorVersion=5\r\nBuildVersion=77\r\n");
    SCrashReport::ReadVersion(dir.Path(), version);
    EXPECT_EQ(5, version[0]);
    EXPECT_EQ(0, version[1]);
    EXPECT_EQ(0, version[2]);
    EXPECT_EQ(77, version[3]);
}

TEST(SCrashReportLines, SevenEntriesWithSixtyFourBitFigures)
{
    TTempDir dir;
    SCrashReport::Facts facts;
    facts.Model = "iPhone7,2";
    facts.SystemName = "Linux";
    facts.SystemVersion = "9.0";
    facts.DeviceId = "abc";
    facts.FreeMemoryKiB = 5ull * 1024 * 1024; // 5 GiB: past any 32-bit byte count
    // The figures are in KiB: 5 * 1024 * 1024 is 5242880 and 16 * 1024 * 1024 is 16777216, the two
    // numbers of the expected Memory line. The disk figure below exceeds 32 bits even in KiB.
    facts.PhysicalMemoryKiB = 16ull * 1024 * 1024;
    facts.DiskSpaceLeftKiB = 123456789012;
    {
        // The scope ends the log before the file is read, so nothing the log may still hold is
        // missing from the text.
        SLog log((dir / "a.log").c_str(), 1);
        SCrashReport::WriteReportLines(log, facts);
        facts.IsJb = 1;
        SCrashReport::WriteReportLines(log, facts);
    }
    const std::string text = ReadFile(dir / "a.log");
    const char* const expected[] = {
        "Crash report:.......................................\n",
        "MODEL: iPhone7,2\n",
        "VERSION.RELEASE: Linux 9.0\n",
        "DeviceId(IMEI) = abc\n",
        "Memory:5242880K/16777216K\n",
        "DiskSpaceLeft:123456789012K\n",
        "JailBreak:Not yet\n",
    };
    size_t from = 0;
    for (const char* line : expected)
    {
        const size_t at = text.find(line, from);
        ASSERT_NE(std::string::npos, at) << line;
        from = at;
    }
    // The search goes on from the first report's last line, so this one must come from the second
    // report, written with IsJb set.
    EXPECT_NE(std::string::npos, text.find("JailBreak:Yes\n", from));
    // One entry per line: fourteen entries, fourteen line ends.
    EXPECT_EQ(14, std::count(text.begin(), text.end(), '\n'));
}

TEST_F(SCrashReportFixture, CrashArchiveHoldsDumpAndLogAndReplacesTheDump)
{
    // The order matters: account, model, system version, device id. The first and the last also go
    // into the archive's name.
    const char* const texts[] = {"a/b", "iPhone7,2", "9.0", "abc"};
    EXPECT_EQ(1, SHandleMinidumpCallback(m_dmp.c_str(), DUMP_ID, texts, 4));

    const std::string name = ExpectedName("a_b");
    // The archive is the only file left, so the dump has been removed.
    ASSERT_EQ(std::vector<std::string>{name + ".zip"}, FolderNames(m_dmp));
    const std::string log = ReadFile(m_log);
    EXPECT_EQ(0u, log.find("earlier entry\n"));
    for (size_t at : ReportLinePositions(log))
        EXPECT_NE(std::string::npos, at);
    EXPECT_NE(std::string::npos, log.find("MODEL: iPhone7,2\n"));
    EXPECT_NE(std::string::npos, log.find("DeviceId(IMEI) = abc\n"));
    EXPECT_NE(std::string::npos, log.find(" 9.0\n"));

    const auto entries = ReadZip(m_dmp + "/" + name + ".zip");
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(name + ".dmp", entries[0].first);
    EXPECT_EQ("signal SIGSEGV\n", entries[0].second);
    EXPECT_EQ(name + ".log", entries[1].first);
    // The packed log equals the log as it stands after the call. The report lines were therefore
    // written before packing, and nothing was added afterwards.
    EXPECT_EQ(log, entries[1].second);
}

TEST_F(SCrashReportFixture, WithoutReportTextsTheAccountIsUnknown)
{
    EXPECT_EQ(1, SHandleMinidumpCallback(m_dmp.c_str(), DUMP_ID, nullptr, 0));
    // Without texts the checksum part of the name is 0 and the account takes its fallback.
    const std::string name = "1_2_3_4_0_Unkown_" + std::string(DUMP_ID) + ".dmpios";
    EXPECT_EQ(std::vector<std::string>{name + ".zip"}, FolderNames(m_dmp));
}

TEST_F(SCrashReportFixture, DumpStaysWhenTheArchiveCannotBeCreated)
{
    // A folder where the archive would go.
    const char* const texts[] = {"acc", "m", "9.0", "abc"};
    const std::string name = ExpectedName("acc");
    ASSERT_EQ(0, mkdir((m_dmp + "/" + name + ".zip").c_str(), 0700));
    // The callback returns 1 although no archive was made, so its result does not tell whether the
    // dump was packed.
    EXPECT_EQ(1, SHandleMinidumpCallback(m_dmp.c_str(), DUMP_ID, texts, 4));
    EXPECT_EQ("signal SIGSEGV\n", ReadFile(m_dump));
    // The report lines still went into the log.
    EXPECT_NE(std::string::npos, ReportLinePositions(ReadFile(m_log)).back());
}

TEST_F(SCrashReportFixture, DumpStaysAndAPartialArchiveIsLeftWhenAddingTheDumpFails)
{
    // A dump that cannot be read: a folder in its place.
    const std::string otherId = "unreadable";
    ASSERT_EQ(0, mkdir((m_dmp + "/" + otherId + ".dmp").c_str(), 0700));
    const std::string name = "partial.dmpios";
    EXPECT_EQ(0u, SCrashReport::ZipCrash(m_dmp, otherId.c_str(), m_log, name));
    EXPECT_TRUE(std::filesystem::is_directory(m_dmp + "/" + otherId + ".dmp"));
    EXPECT_TRUE(std::filesystem::exists(m_dmp + "/" + name + ".zip"));
    // The log is added after the dump, so a failure at the dump must leave no log entry.
    for (const auto& entry : ReadZip(m_dmp + "/" + name + ".zip"))
        EXPECT_NE(name + ".log", entry.first);
}

TEST_F(SCrashReportFixture, DumpStaysWhenAddingTheLogFails)
{
    const std::string name = "nolog.dmpios";
    // The dump is already in the archive when the missing log stops the work. The archive keeps
    // that one entry, and the dump file is not removed because ZipCrash did not finish.
    EXPECT_EQ(0u, SCrashReport::ZipCrash(m_dmp, DUMP_ID, m_dir / "missing.log", name));
    EXPECT_EQ("signal SIGSEGV\n", ReadFile(m_dump));
    const auto entries = ReadZip(m_dmp + "/" + name + ".zip");
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(name + ".dmp", entries[0].first);
}

TEST(SZipWriter, CopiesFilesWholeAcrossChunkBoundaries)
{
    TTempDir dir;
    // Sizes around the copy chunk (64 KiB) and an empty file.
    const size_t sizes[] = {0, 1, 65535, 65536, 65537, 200000};
    std::map<std::string, std::string> files;
    SZipWriter zip;
    ASSERT_EQ(1u, zip.Create((dir / "a.zip").c_str()));
    EXPECT_EQ(0u, zip.Create((dir / "b.zip").c_str())); // one archive at a time
    for (size_t size : sizes)
    {
        std::string bytes(size, '\0');
        // The shifted part makes neighbouring chunks differ, so a chunk copied twice in a row
        // would show. The byte at 0 is 0, while at 65536 the product ends in a zero byte and the
        // shift gives 128.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 131) ^ (i >> 9));
        const std::string name = "f" + std::to_string(size);
        WriteFile(dir / name, bytes);
        ASSERT_EQ(1u, zip.AddFile((dir / name).c_str(), ("in/" + name).c_str()));
        files["in/" + name] = bytes;
    }
    // A missing source adds no entry and does not spoil the archive: Close still succeeds, and the
    // count below includes only the files that were added.
    EXPECT_EQ(0u, zip.AddFile((dir / "missing").c_str(), "missing"));
    ASSERT_EQ(1u, zip.Close());
    // Once closed, the writer has no archive, so a second Close and a late AddFile both return 0.
    EXPECT_EQ(0u, zip.Close());
    EXPECT_EQ(0u, zip.AddFile((dir / "f1").c_str(), "late"));

    const auto entries = ReadZip(dir / "a.zip");
    ASSERT_EQ(std::size(sizes), entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ("in/f" + std::to_string(sizes[i]), entries[i].first);
        // Compared inside EXPECT_TRUE, so a mismatch prints the entry's name and not up to 200000
        // bytes.
        EXPECT_TRUE(files[entries[i].first] == entries[i].second) << entries[i].first;
    }
}

TEST(SZipWriter, DroppedArchiveKeepsWhatWasAdded)
{
    TTempDir dir;
    WriteFile(dir / "x", "xyz");
    {
        // Close is not called here; the destructor has to finish the archive so that it can be
        // read below.
        SZipWriter zip;
        ASSERT_EQ(1u, zip.Create((dir / "a.zip").c_str()));
        ASSERT_EQ(1u, zip.AddFile((dir / "x").c_str(), "x"));
    }
    const auto entries = ReadZip(dir / "a.zip");
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("xyz", entries[0].second);
    // Without an archive AddFile returns 0, and Create does not make the folders missing from its
    // path.
    SZipWriter none;
    EXPECT_EQ(0u, none.AddFile((dir / "x").c_str(), "x"));
    EXPECT_EQ(0u, none.Create((dir / "no/such/folder.zip").c_str()));
}
