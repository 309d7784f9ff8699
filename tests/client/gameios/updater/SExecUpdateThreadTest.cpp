/*
 * Checks how the update thread turns list files into a plan of downloads. List text is built as
 * INI lines, parsed into a SIniCtrl store and read by ReadFileInfo(), ReadOuterList() or
 * ReadInnerList(), while PkgUpdateDetail() decides whether the local files already satisfy an
 * entry. The outer list starts a new plan and the inner list appends its patch chain, so the outer
 * one has to be read first. A failed read returns 0, and the error code and the last log lines
 * tell the reasons apart.
 */
#include "client/gameios/updater/SExecUpdateThread.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/gameios/updater/SUpdateIni.h"
#include "engine/base/io/SIniCtrl.h"
#include "tests/client/gameios/updater/TUpdaterFixture.h"

namespace
{
constexpr uint32_t CHECK_CRC = 3421780262u; // CRC-32 of "123456789"

class SExecUpdateThreadTest : public TUpdaterFixture
{
protected:
    // Reads one entry section built from the default keys and `keys`.
    int32_t ReadEntry(const TEntryKeys& keys, SUpdateFileInfo& info,
                      int32_t listKind = SUPDATE_LIST_OUTER)
    {
        // The section is named "E" both here and in the read call. A key given the value MISSING
        // is left out of the section, which is how the tests take a required key away.
        SIniCtrl store;
        store.Parse(TIniText(EntryLines("E", keys)).c_str());
        return m_thread.ReadFileInfo(listKind, store, "E", info);
    }

    // An outer list with the totals and the entries.
    static std::string OuterList(const std::vector<TEntryKeys>& entries)
    {
        std::vector<std::string> lines = {"[Version]",
                                          "MajorVersion=1",
                                          "MinorVersion=0",
                                          "RevisionVersion=0",
                                          "BuildVersion=3",
                                          "[TotalInfo]",
                                          "CmdFirst=first",
                                          "CmdLast=last",
                                          "OuterPakFileNums=" + std::to_string(entries.size())};
        // Sections are numbered from 0 and the count above is taken from the same vector, so the
        // list is consistent unless a test edits the text afterwards.
        for (size_t i = 0; i < entries.size(); ++i)
            Append(lines, EntryLines("OuterPakFile" + std::to_string(i), entries[i]));
        return TIniText(lines);
    }

    // An inner list of package patches by name; other keys as in EntryLines.
    static std::string InnerList(const std::vector<std::string>& names)
    {
        std::vector<std::string> lines = {"[TotalInfo]",
                                          "InnerPakFileNums=" + std::to_string(names.size())};
        for (size_t i = 0; i < names.size(); ++i)
        {
            // Only these three keys differ from the defaults. PathURL stays the default, so each
            // patch of such a list has the same URL.
            Append(lines, EntryLines("InnerPakFile" + std::to_string(i),
                                     {{"Name", names[i]},
                                      {"PathLocal", "./pak/" + names[i]},
                                      {"UpdateMethod", "1"}}));
        }
        return TIniText(lines);
    }

    // Parses the text and builds a new plan from it; 1 on success, 0 on failure or stop.
    int32_t ReadOuter(const std::string& text)
    {
        SIniCtrl store;
        store.Parse(text.c_str());
        return m_thread.ReadOuterList(store);
    }

    // Adds to the plan that is already there. With equal local and target package versions the
    // text is not looked at, so a test that wants it read calls SetVersions() first.
    int32_t ReadInner(const std::string& text)
    {
        SIniCtrl store;
        store.Parse(text.c_str());
        return m_thread.ReadInnerList(store);
    }

    // The plan as entry names.
    std::vector<std::string> PlanNames() const
    {
        std::vector<std::string> names;
        for (const SUpdateFileInfo& info : m_thread.GetUpdateList().FileList)
            names.push_back(info.Name);
        return names;
    }

    // Sets local and target versions, application and package alike.
    void SetVersions(SVERSION local, SVERSION target)
    {
        m_info.LocalVersion = local;
        m_info.LocalPakVersion = local;
        m_info.TargetVersion = target;
        m_info.TargetPakVersion = target;
        Apply();
    }

    // Puts a file where entries can name it as "./local/" and the name. Creating the folder again
    // for a second file does no harm.
    void MakeLocalFile(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories(m_dir / "local");
        TWriteFileBytes(m_dir / ("local/" + name), bytes);
    }
};

TEST_F(SExecUpdateThreadTest, PathReplacesRunInOrderUpToTheFirstFreePair)
{
    m_info.ReplaceFrom[0] = "./res";
    m_info.ReplaceTo[0] = "/data/res";
    Apply();
    std::string out = "untouched";
    // With one pair set, the second is free and ends the run, and the text made so far is the
    // result. That is why a text without a match is still copied out with result 1.
    EXPECT_EQ(m_thread.ApplyPathReplaces("./res/x.spk", out), 1);
    EXPECT_EQ(out, "/data/res/x.spk");
    EXPECT_EQ(m_thread.ApplyPathReplaces("other/x.spk", out), 1);
    EXPECT_EQ(out, "other/x.spk");

    // Later pairs see what earlier ones made.
    m_info.ReplaceFrom[1] = "/data";
    m_info.ReplaceTo[1] = "/mnt";
    Apply();
    // Pair 0 makes /data/res/x.spk out of ./res/x.spk, and pair 1 then turns its /data into /mnt.
    EXPECT_EQ(m_thread.ApplyPathReplaces("./res/x.spk", out), 1);
    EXPECT_EQ(out, "/mnt/res/x.spk");

    // All ten pairs in use: a text no pair matches gets no result.
    for (int32_t i = 0; i < SUPDATE_REPLACE_PAIRS; ++i)
    {
        m_info.ReplaceFrom[i] = "from" + std::to_string(i);
        m_info.ReplaceTo[i] = "to" + std::to_string(i);
    }
    Apply();
    out = "untouched";
    // No free pair is met, so the copy at the end of the run does not happen: the result is 0 and
    // the output string keeps its old content.
    EXPECT_EQ(m_thread.ApplyPathReplaces("other/x.spk", out), 0);
    EXPECT_EQ(out, "untouched");
    // Only the last pair matches here, which shows that all ten are tried and that a match may lie
    // in the middle of the text.
    EXPECT_EQ(m_thread.ApplyPathReplaces("a/from9/b", out), 1);
    EXPECT_EQ(out, "a/to9/b");
}

TEST_F(SExecUpdateThreadTest, EntryReadsIntoTheRecord)
{
    SUpdateFileInfo info;
    // Several values lie beyond 32 bits on purpose: the size must survive whole, while 4294967301
    // is 2^32 + 5 and 4294967297 is 2^32 + 1, so as 32-bit fields they come out as 5 and 1.
    ASSERT_EQ(ReadEntry({{"Name", "x.spk"},
                         {"Size", "5000000000"},
                         {"PathLocal", "123456789"},
                         {"IsCompressed", "1"},
                         {"CRCBeforeDecomp", "4294967301"},
                         {"CRCAfterDecomp", "4294967295"},
                         {"CompareType", "5"},
                         {"FileVersion", "2.10.0.7"},
                         {"UpdateMethod", "1"},
                         {"IsUpdateSelf", "1"},
                         {"UpdateWeight", "-3"},
                         {"FileAttribute", "4294967297"},
                         {"IsImUpdate", "1"}},
                        info),
              1);
    EXPECT_EQ(info.ListKind, SUPDATE_LIST_OUTER);
    EXPECT_EQ(info.Name, "x.spk");
    EXPECT_EQ(info.Size, 5000000000ll);
    // The URL is the base URL of the list followed by PathURL; Name takes no part in it.
    EXPECT_EQ(info.Url, "http://127.0.0.1/outer/res/x.spk");
    EXPECT_EQ(info.PathLocal, "123456789");
    // The number in front of the name is the CRC-32 of PathLocal, here of the text "123456789".
    EXPECT_EQ(info.PathSave, m_info.DownloadDir + "/3421780262_x.spk");
    EXPECT_EQ(info.IsCompressed, 1);
    EXPECT_EQ(info.CRCBeforeDecomp, 5u); // the low 32 bits
    EXPECT_EQ(info.CRCAfterDecomp, 4294967295u);
    EXPECT_EQ(info.CompareType, 5);
    EXPECT_EQ(info.ToVersion, (SVERSION{2, 10, 0, 7}));
    EXPECT_EQ(info.UpdateMethod, 1);
    EXPECT_EQ(info.IsUpdateSelf, 1);
    EXPECT_EQ(info.UpdateWeight, -3);
    EXPECT_EQ(info.FileAttribute, 1u);
    EXPECT_EQ(info.IsImUpdate, 1);
    EXPECT_EQ(info.IsSplit, 0);
    EXPECT_TRUE(info.SplitFiles.empty());

    // Inner entries take the inner base URL; the optional keys default to 0.
    SUpdateFileInfo inner;
    // The default keys alone make a valid entry, so the empty key list is enough.
    ASSERT_EQ(ReadEntry({}, inner, SUPDATE_LIST_INNER), 1);
    EXPECT_EQ(inner.ListKind, SUPDATE_LIST_INNER);
    EXPECT_EQ(inner.Url, "http://127.0.0.1/inner/res/x.spk");
    EXPECT_EQ(inner.IsImUpdate, 0);
    EXPECT_EQ(inner.IsSplit, 0);
}

TEST_F(SExecUpdateThreadTest, SplitEntryPartsAreNumberedFromOne)
{
    SUpdateFileInfo info;
    // The keys count parts from 0 but the file suffixes from 1, so SplitFile0 belongs to ".001".
    // The last CRC is 2^32 + 33 and is read as 33.
    ASSERT_EQ(ReadEntry({{"PathLocal", "123456789"},
                         {"IsSplit", "1"},
                         {"SplitFilesNum", "3"},
                         {"SplitFile0_Size", "100"},
                         {"SplitFile0_FileCRC", "11"},
                         {"SplitFile1_Size", "200"},
                         {"SplitFile1_FileCRC", "22"},
                         {"SplitFile2_Size", "30"},
                         {"SplitFile2_FileCRC", "4294967329"}},
                        info),
              1);
    ASSERT_EQ(info.SplitFiles.size(), 3u);
    const char* suffixes[] = {".001", ".002", ".003"};
    const int64_t sizes[] = {100, 200, 30};
    const uint32_t crcs[] = {11, 22, 33};
    for (size_t k = 0; k < 3; ++k)
    {
        const SUpdateSplitFileInfo& part = info.SplitFiles[k];
        EXPECT_EQ(part.Name, std::string("x.spk") + suffixes[k]);
        // Name, URL and save path of a part are those of the whole entry with the same suffix
        // added.
        EXPECT_EQ(part.Url, std::string("http://127.0.0.1/outer/res/x.spk") + suffixes[k]);
        EXPECT_EQ(part.PathSave, m_info.DownloadDir + "/3421780262_x.spk" + suffixes[k]);
        EXPECT_EQ(part.Size, sizes[k]);
        EXPECT_EQ(part.FileCRC, crcs[k]);
    }

    // Every part needs both its keys.
    SUpdateFileInfo broken;
    // The second part has a size but no CRC, and that fails the whole entry.
    EXPECT_EQ(ReadEntry({{"IsSplit", "1"},
                         {"SplitFilesNum", "2"},
                         {"SplitFile0_Size", "1"},
                         {"SplitFile0_FileCRC", "1"},
                         {"SplitFile1_Size", "1"}},
                        broken),
              0);
    // IsSplit without SplitFilesNum is refused instead of being read as zero parts.
    EXPECT_EQ(ReadEntry({{"IsSplit", "1"}}, broken), 0);
}

TEST_F(SExecUpdateThreadTest, DownloadsOfOneNameFromTwoPlacesDiffer)
{
    SUpdateFileInfo first;
    SUpdateFileInfo second;
    // Both entries have the same name. Without the CRC of PathLocal in the save path, one download
    // would overwrite the other.
    ASSERT_EQ(ReadEntry({{"PathLocal", "./a/x.spk"}}, first), 1);
    ASSERT_EQ(ReadEntry({{"PathLocal", "./b/x.spk"}}, second), 1);
    EXPECT_NE(first.PathSave, second.PathSave);
}

TEST_F(SExecUpdateThreadTest, FileVersionMustParseOnlyForVersionCompares)
{
    struct Case
    {
        const char* compareType;
        const char* fileVersion;
        int32_t result;
    };
    // Types 0 and 1 accept text that is no version, while 2, 4 and 8 refuse it. Type 9 is 8 + 1
    // and passes with a full version of four numbers. The last case shows that the key must be
    // present even where its value is not used.
    const Case cases[] = {
        {"1", "abc", 1},
        {"0", "abc", 1},
        {"4", "abc", 0},
        {"2", "abc", 0},
        {"8", "1.0", 0},
        {"9", "7.0.0.0", 1},
        {"1", TUpdaterFixture::MISSING, 0},
    };
    for (const Case& c : cases)
    {
        SUpdateFileInfo info;
        EXPECT_EQ(ReadEntry({{"CompareType", c.compareType}, {"FileVersion", c.fileVersion}}, info),
                  c.result)
            << c.compareType << " " << c.fileVersion;
    }
}

TEST_F(SExecUpdateThreadTest, EveryRequiredKeyMustBePresent)
{
    const char* required[] = {"Name",           "Size",         "PathURL",
                              "PathLocal",      "IsCompressed", "CRCBeforeDecomp",
                              "CRCAfterDecomp", "CompareType",  "FileVersion",
                              "UpdateMethod",   "IsUpdateSelf", "UpdateWeight",
                              "FileAttribute"};
    // Leaves out one key at a time with the others at their defaults. IsImUpdate and IsSplit are
    // not in the table because a missing one reads as 0.
    for (const char* key : required)
    {
        SUpdateFileInfo info;
        EXPECT_EQ(ReadEntry({{key, TUpdaterFixture::MISSING}}, info), 0) << key;
    }
}

TEST_F(SExecUpdateThreadTest, ValuesThatDoNotFitAreRefusedNotCut)
{
    SUpdateFileInfo info;
    // The save path is the folder, a slash, up to ten CRC digits, an underscore and the name. The
    // 12 covers the slash, the digits and the underscore, so the longest name allowed here brings
    // the path to 255 characters at most.
    EXPECT_EQ(ReadEntry({{"Name", std::string(255 - m_info.DownloadDir.size() - 12, 'n')}}, info),
              1);
    // The limit is 255 characters. The PathURL case is measured with the base URL in front, which
    // gives 256 together, and the FileVersion case has 7 + 250 = 257, the padding being counted as
    // well.
    const std::string tooLong[][2] = {
        {"Name", std::string(256, 'n')},
        // Fits as a value, but not as a download path.
        {"Name", std::string(250, 'n')},
        {"PathURL", std::string(256 - std::string(OUTER_URL).size(), 'u')},
        {"PathLocal", std::string(256, 'p')},
        {"FileVersion", "1.0.0.0" + std::string(250, ' ')},
    };
    for (const auto& [key, value] : tooLong)
    {
        SUpdateFileInfo refused;
        EXPECT_EQ(ReadEntry({{key, value}}, refused), 0) << key << " " << value.size();
    }
}

TEST_F(SExecUpdateThreadTest, EntriesThatWouldWriteOutsideTheirPlaceAreRefused)
{
    // Backslashes count as separators too, and a ".." step is refused even where the path would
    // end inside its start folder, as in "./r/../s/x". A name has to be a single path element
    // without control characters.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"PathLocal", "../x"},
        {"PathLocal", "/etc/x"},
        {"PathLocal", "a/../../x"},
        {"PathLocal", "\\etc\\x"},
        {"PathLocal", "a\\..\\x"},
        {"PathLocal", "./r/../s/x"},
        {"Name", "a/b"},
        {"Name", "a\\b"},
        {"Name", ".."},
        {"Name", "."},
        {"Name", "a\x01z"},
    };
    for (const auto& [key, value] : refused)
    {
        SUpdateFileInfo info;
        EXPECT_EQ(ReadEntry({{key, value}}, info), 0) << key << "=" << value;
    }
    // Dots inside names and "." folders stay allowed.
    SUpdateFileInfo info;
    EXPECT_EQ(ReadEntry({{"Name", "..x.spk"}, {"PathLocal", "./res/./x..y"}}, info), 1);

    // Through the lists: the list fails with its error and line, and nothing is written.
    SetVersions(SVERSION{1, 0, 0, 0}, SVERSION{1, 0, 0, 1});
    for (const auto& [key, value] : refused)
    {
        SCOPED_TRACE(key + "=" + value);
        // The first entry is a valid default one, so this also shows that a single bad entry fails
        // the whole list.
        EXPECT_EQ(ReadOuter(OuterList({{}, {{key, value}}})), 0);
        EXPECT_EQ(m_thread.GetErrorCode(), SExecUpdateThread::ERROR_OUTER_FORMAT);
        EXPECT_EQ(LogLines().back(), " Failed generate update list.");
        // The reason is logged first and the general failure line after it, so the reason is the
        // last but one.
        EXPECT_EQ(LogLines()[LogLines().size() - 2], " Out-List file format wrong.");
    }
    // The name is a patch from the local version to the target, so it is in range and the rest of
    // the entry gets read and checked.
    std::vector<std::string> lines = {"[TotalInfo]", "InnerPakFileNums=1"};
    Append(lines, EntryLines("InnerPakFile0",
                             {{"Name", "res_1.0.0.0_1.0.0.1"}, {"PathLocal", "../../x"}}));
    EXPECT_EQ(ReadInner(TIniText(lines)), 0);
    EXPECT_EQ(m_thread.GetErrorCode(), SExecUpdateThread::ERROR_INNER_FORMAT);
    EXPECT_EQ(LogLines()[LogLines().size() - 2], " In-List file format wrong.");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
        names.push_back(entry.path().filename().string());
    // The log is the only thing in the test folder, so no download folder or file was made along
    // the way.
    EXPECT_EQ(names, std::vector<std::string>{"update.log"});
}

TEST_F(SExecUpdateThreadTest, WhetherAnEntryIsNeeded)
{
    MakeLocalFile("present.bin", "123456789");
    const std::string present = "./local/present.bin";
    const std::string missing = "./local/missing.bin";
    // The installed package that entries with compare type 8 are measured against; the number is
    // compared with the first number of the entry's version.
    m_info.PackageName = "pkg";
    m_info.PackageNumber = 3;
    Apply();
    struct Case
    {
        const char* name;
        int32_t compareType;
        std::string path;
        int32_t compressed;
        uint32_t crcBefore;
        uint32_t crcAfter;
        const char* entryName;
        SVERSION toVersion;
        // Expected result: 1 when the local side already satisfies the entry, 0 when it has to be
        // downloaded.
        int32_t upToDate;
    };
    const SVERSION zero{0, 0, 0, 0};
    // Type 0 asks only whether the file exists, and a CRC of 0 does the same for type 1. A
    // compressed entry is compared by the CRC after decompression, since the local file is the
    // unpacked one. For type 8 another package name means nothing to do, and number 3 against 4
    // means an update. Type 9 needs both checks to pass, so the missing file fails it although the
    // package number is equal. With no version file, type 4 takes the installed version as
    // 0.0.0.0.
    const Case cases[] = {
        {"type 0 present", 0, present, 0, 1, 1, "x", zero, 1},
        {"type 0 missing", 0, missing, 0, 0, 0, "x", zero, 0},
        {"crc 0 present", 1, present, 0, 0, 0, "x", zero, 1},
        {"crc 0 missing", 1, missing, 0, 0, 0, "x", zero, 0},
        {"crc equal", 1, present, 0, CHECK_CRC, 1, "x", zero, 1},
        {"crc differs", 1, present, 0, 1, CHECK_CRC, "x", zero, 0},
        {"compressed uses after", 1, present, 1, 1, CHECK_CRC, "x", zero, 1},
        {"compressed after differs", 1, present, 1, CHECK_CRC, 1, "x", zero, 0},
        {"compressed after 0", 1, present, 1, 1, 0, "x", zero, 1},
        {"package other name missing", 8, missing, 0, 0, 0, "other", {9, 0, 0, 0}, 1},
        {"package older number", 8, present, 0, 0, 0, "pkg", {4, 0, 0, 0}, 0},
        {"package same number", 8, missing, 0, 0, 0, "pkg", {3, 0, 0, 0}, 1},
        {"package then crc of missing", 9, missing, 0, 5, 0, "pkg", {3, 0, 0, 0}, 0},
        {"app version none zero", 4, present, 0, 0, 0, "x", zero, 1},
        {"app version none newer", 4, present, 0, 0, 0, "x", {0, 0, 0, 1}, 0},
        {"app version missing file", 4, missing, 0, 0, 0, "x", zero, 0},
    };
    for (const Case& c : cases)
    {
        SUpdateFileInfo info;
        info.CompareType = c.compareType;
        info.PathLocal = c.path;
        info.IsCompressed = c.compressed;
        info.CRCBeforeDecomp = c.crcBefore;
        info.CRCAfterDecomp = c.crcAfter;
        info.Name = c.entryName;
        info.ToVersion = c.toVersion;
        EXPECT_EQ(m_thread.PkgUpdateDetail(info), c.upToDate) << c.name;
    }
    EXPECT_EQ(LogLines()[0], "PkgUpdateDetail: Name:pkg to otherVersion:3 to9");
}

TEST_F(SExecUpdateThreadTest, AppVersionComparesWithTheVersionFile)
{
    MakeLocalFile("app.bin", "x");
    // No Apply() follows, so the file is read when the compare needs it and not when the settings
    // are handed over.
    TWriteFileBytes(m_info.VersionFile,
                    TIniText({"[Version]", "AppVersionMajor=1", "AppVersionMinor=2",
                              "AppVersionRevision=0", "AppVersionBuild=0"}));
    struct Case
    {
        SVERSION toVersion;
        int32_t upToDate;
    };
    const Case cases[] = {
        {{1, 10, 0, 0}, 0}, // numbers, not text
        {{1, 2, 0, 0}, 1},
        {{1, 1, 99, 99}, 1},
        {{1, 2, 0, 1}, 0},
    };
    for (const Case& c : cases)
    {
        SUpdateFileInfo info;
        info.CompareType = SUPDATE_COMPARE_APP_VERSION;
        info.PathLocal = "./local/app.bin";
        info.ToVersion = c.toVersion;
        EXPECT_EQ(m_thread.PkgUpdateDetail(info), c.upToDate) << c.toVersion.Minor;
    }
}

TEST_F(SExecUpdateThreadTest, OuterListKeepsNeededEntriesSelfUpdateFirstThenByWeight)
{
    MakeLocalFile("have.bin", "123456789");
    // The order in the file is five, have, nine, self. "have" drops out because its local file is
    // already there, "self" goes to the front in spite of weight 0, and the others follow from the
    // highest weight down.
    TWriteFileBytes(
        m_dir / "outerlist.ini",
        OuterList({{{"Name", "five"}, {"UpdateWeight", "5"}, {"PathLocal", "./local/5"}},
                   {{"Name", "have"}, {"UpdateWeight", "7"}, {"PathLocal", "./local/have.bin"}},
                   {{"Name", "nine"}, {"UpdateWeight", "9"}, {"PathLocal", "./local/9"}},
                   {{"Name", "self"},
                    {"UpdateWeight", "0"},
                    {"IsUpdateSelf", "1"},
                    {"PathLocal", "./local/self"}}}));
    SIniCtrl store;
    ASSERT_EQ(ReadIni((m_dir / "outerlist.ini").c_str(), store), 1);
    ASSERT_EQ(m_thread.ReadOuterList(store), 1);
    EXPECT_EQ(PlanNames(), (std::vector<std::string>{"self", "nine", "five"}));
    EXPECT_EQ(m_thread.GetUpdateList().CmdFirst, "first");
    EXPECT_EQ(m_thread.GetUpdateList().CmdLast, "last");
    // This is the count stated in the list, not the number of entries kept, which is three.
    EXPECT_EQ(m_thread.GetUpdateList().OuterPakFileNums, 4);
    EXPECT_EQ(m_thread.GetErrorCode(), 0);

    // Each build of the plan starts anew.
    ASSERT_EQ(ReadOuter(OuterList({{{"Name", "only"}, {"PathLocal", "./local/only"}}})), 1);
    EXPECT_EQ(PlanNames(), std::vector<std::string>{"only"});
}

TEST_F(SExecUpdateThreadTest, OuterListFailures)
{
    const std::string noCount = TIniText({"[TotalInfo]", "CmdFirst=a", "CmdLast=b"});
    EXPECT_EQ(ReadOuter(noCount), 0);
    EXPECT_EQ(m_thread.GetErrorCode(), SExecUpdateThread::ERROR_OUTER_TOTAL_INFO);
    EXPECT_EQ(LogLines().back(), " Failed read info from out-list file.");

    // CmdLast is missing here. The count and both commands are required, even for a list of zero
    // entries.
    const std::string noCmd = TIniText({"[TotalInfo]", "CmdFirst=a", "OuterPakFileNums=0"});
    EXPECT_EQ(ReadOuter(noCmd), 0);
    EXPECT_EQ(m_thread.GetErrorCode(), SExecUpdateThread::ERROR_OUTER_TOTAL_INFO);

    // More entries counted than listed.
    std::string text = OuterList({{}});
    // 18 is the length of the text replaced. The reader then looks for an OuterPakFile1 section
    // that does not exist, which is a format error and not an error in the totals.
    text.replace(text.find("OuterPakFileNums=1"), 18, "OuterPakFileNums=2");
    EXPECT_EQ(ReadOuter(text), 0);
    EXPECT_EQ(m_thread.GetErrorCode(), SExecUpdateThread::ERROR_OUTER_FORMAT);
    const std::vector<std::string> lines = LogLines();
    EXPECT_EQ(lines[lines.size() - 2], " Out-List file format wrong.");
    EXPECT_EQ(lines.back(), " Failed generate update list.");
}

TEST_F(SExecUpdateThreadTest, StopFlagEndsTheListsWithoutAnErrorCode)
{
    SetVersions(SVERSION{1, 0, 0, 0}, SVERSION{1, 0, 0, 1});
    m_thread.SetStop();
    // Both lists are valid and the versions differ, so the stop flag alone causes the 0. The error
    // code staying 0 lets a caller tell a stop from a failure.
    EXPECT_EQ(ReadOuter(OuterList({{}})), 0);
    EXPECT_EQ(ReadInner(InnerList({"res_1.0.0.0_1.0.0.1"})), 0);
    EXPECT_EQ(m_thread.GetErrorCode(), 0);
    EXPECT_TRUE(m_thread.GetUpdateList().FileList.empty());
}

TEST_F(SExecUpdateThreadTest, InnerListAddsTheFirstPatchChainAfterTheOuterEntries)
{
    SetVersions(SVERSION{1, 0, 0, 0}, SVERSION{1, 0, 0, 3});
    // Read first because an outer list empties the plan; the inner entries are then appended
    // behind it.
    ASSERT_EQ(ReadOuter(OuterList({{{"Name", "outer"}, {"PathLocal", "./local/o"}}})), 1);
    const std::string list =
        InnerList({"res_1.0.0.0_1.0.0.1", "res_1.0.0.1_1.0.0.2", "res_1.0.0.2_1.0.0.3",
                   "res_1.0.0.0_1.0.0.2", "readme.txt", "res_0.9.0.0_1.0.0.1"});
    ASSERT_EQ(ReadInner(list), 1);
    EXPECT_EQ(PlanNames(),
              (std::vector<std::string>{"outer", "res_1.0.0.0_1.0.0.2", "res_1.0.0.2_1.0.0.3"}));
    const SUpdateFileInfo& first = m_thread.GetUpdateList().FileList[1];
    EXPECT_EQ(first.ListKind, SUPDATE_LIST_INNER);
    EXPECT_EQ(first.FromVersion, (SVERSION{1, 0, 0, 0}));
    EXPECT_EQ(first.ToVersion, (SVERSION{1, 0, 0, 2}));
    EXPECT_EQ(first.Url, "http://127.0.0.1/inner/res/x.spk");
    // All six listed entries are counted, including those that were passed over or not chosen.
    EXPECT_EQ(m_thread.GetUpdateList().InnerPakFileNums, 6);
}

TEST_F(SExecUpdateThreadTest, InnerListWithoutAChainFails)
{
    SetVersions(SVERSION{1, 0, 0, 0}, SVERSION{1, 0, 0, 3});
    EXPECT_EQ(
        ReadInner(InnerList({"res_1.0.0.0_1.0.0.1", "res_1.0.0.1_1.0.0.2", "res_1.0.0.0_1.0.0.2"})),
        0);
    EXPECT_EQ(m_thread.GetErrorCode(), SExecUpdateThread::ERROR_NO_PATCH_CHAIN);
    const std::vector<std::string> lines = LogLines();
    EXPECT_EQ(lines[lines.size() - 2], " Failed generate optimal list to update pak-files.");
    EXPECT_EQ(lines.back(), " Failed generate update list.");
    EXPECT_TRUE(m_thread.GetUpdateList().FileList.empty());
}

TEST_F(SExecUpdateThreadTest, InnerListCasesWithoutPatches)
{
    // Equal package versions: nothing is read, even from a broken list.
    SetVersions(SVERSION{1, 0, 0, 3}, SVERSION{1, 0, 0, 3});
    // The list promises five entries and has none, which would fail if it were read.
    EXPECT_EQ(ReadInner(TIniText({"[TotalInfo]", "InnerPakFileNums=5"})), 1);
    EXPECT_TRUE(m_thread.GetUpdateList().FileList.empty());

    SetVersions(SVERSION{1, 0, 0, 0}, SVERSION{1, 0, 0, 1});
    EXPECT_EQ(ReadInner(TIniText({"[TotalInfo]"})), 0);
    EXPECT_EQ(m_thread.GetErrorCode(), SExecUpdateThread::ERROR_INNER_TOTAL_INFO);
    EXPECT_EQ(LogLines().back(), " Failed read info from in-list file.");

    // A section without a name fails the list, without a code of its own.
    SExecUpdateThread fresh;
    // A new object is needed because m_thread still holds the error code of the failure above,
    // which would hide that this one sets none.
    fresh.SetInfo(m_log.get(), m_info);
    SIniCtrl store;
    store.Parse(
        TIniText({"[TotalInfo]", "InnerPakFileNums=1", "[InnerPakFile0]", "Size=1"}).c_str());
    EXPECT_EQ(fresh.ReadInnerList(store), 0);
    EXPECT_EQ(fresh.GetErrorCode(), 0);

    // A patch in range with a broken entry fails with error 12.
    std::vector<std::string> lines = {"[TotalInfo]", "InnerPakFileNums=1"};
    // The name is in range for the versions set above, so the entry is read in full and the
    // missing Size is noticed.
    Append(lines, EntryLines("InnerPakFile0", {{"Name", "res_1.0.0.0_1.0.0.1"},
                                               {"Size", TUpdaterFixture::MISSING}}));
    EXPECT_EQ(ReadInner(TIniText(lines)), 0);
    EXPECT_EQ(m_thread.GetErrorCode(), SExecUpdateThread::ERROR_INNER_FORMAT);
}
} // namespace
