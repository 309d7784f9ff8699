/*
 * Checks the unpacking of 7z archives, both whole into a destination folder and as one expected
 * file to a chosen path. Each test builds an archive in its own temporary folder, by the writer or
 * by hand, runs the extraction and then compares the result code, the reported names and what is
 * on disk. Many cases are refusals, where what stays behind matters as much as the code returned.
 * SExtract7z keeps the files finished before a failure, while SExtract7zSingle leaves nothing at
 * the output path when it fails.
 */
#include "engine/base/codec/SExtract7z.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/system/SPlatform.h"
#include "tests/engine/base/codec/T7zHandMade.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tools/T7zMaker.h"

namespace
{
using Strings = std::vector<std::string>;

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Every path under root, relative to it, sorted.
Strings Tree(const std::string& root)
{
    Strings paths;
    std::error_code error;
    // The error code overload turns a root that cannot be opened into an empty list instead of an
    // exception. Paths are made relative by resolving links, so a link under root would be listed
    // by its target; tests about links ask is_symlink instead.
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        paths.push_back(std::filesystem::relative(it->path(), root).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The fixture does not create the destination. Tests that need it beforehand, such as those with
// something already in the way, make it themselves, and the others rely on the extraction to make
// it.
class SExtract7zTest : public ::testing::Test
{
protected:
    std::string Archive() const { return m_dir / "in.7z"; }
    // The slash at the end lets tests append an entry's name directly; it also counts towards the
    // path length in the 255-byte test.
    std::string Dest() const { return m_dir / "x/"; }

    TTempDir m_dir;
};

TEST_F(SExtract7zTest, ExtractsFilesAndFoldersIntoTheDestination)
{
    ASSERT_TRUE(TWrite7z(Archive(), {{"a/b/c.txt", "hello"}, {"d", "", 1}}));
    Strings names;
    ASSERT_EQ(SExtract7z(Archive().c_str(), names, 1, Dest().c_str()), 1);
    // Folder entries are created but not reported, so "d" is on disk and missing from the names.
    EXPECT_EQ(names, Strings{"a/b/c.txt"});
    EXPECT_EQ(TReadFileBytes(Dest() + "a/b/c.txt"), "hello");
    EXPECT_TRUE(IsFolder(Dest() + "d"));
    EXPECT_EQ(Tree(Dest()), (Strings{"a", "a/b", "a/b/c.txt", "d"}));
}

TEST_F(SExtract7zTest, RelativeDestinationAsCallersPassIt)
{
    ASSERT_TRUE(TWrite7z(Archive(), {{"a/b/c.txt", "hello"}, {"d", "", 1}}));
    std::string previous = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
    Strings names;
    int32_t result = SExtract7z("in.7z", names, 1, "./x/");
    // The working directory belongs to the whole process, so it is put back before the result is
    // checked: a failing assertion above this line would leave later tests running in a folder
    // that is about to be deleted.
    ASSERT_EQ(chdir(previous.c_str()), 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(TReadFileBytes(m_dir / "x/a/b/c.txt"), "hello");
    EXPECT_TRUE(IsFolder(m_dir / "x/d"));
}

TEST_F(SExtract7zTest, NamesComeInArchiveOrderAndFilesAreReplaced)
{
    std::string big(200000, 'z');
    ASSERT_TRUE(
        TWrite7z(Archive(),
                 {{"one.txt", "1"}, {"sub/two.bin", big}, {"three.txt", "3"}, {"empty.txt", ""}}));
    ASSERT_TRUE(std::filesystem::create_directories(Dest()));
    // The old text is longer than the new content "1", so a file opened without being cut to zero
    // length would keep a tail and fail the comparison.
    std::ofstream(Dest() + "one.txt") << "an older and longer text";
    Strings names;
    ASSERT_EQ(SExtract7z(Archive().c_str(), names, 1, Dest().c_str()), 1);
    EXPECT_EQ(names, (Strings{"one.txt", "sub/two.bin", "three.txt", "empty.txt"}));
    EXPECT_EQ(TReadFileBytes(Dest() + "one.txt"), "1");
    EXPECT_EQ(TReadFileBytes(Dest() + "sub/two.bin"), big);
    EXPECT_EQ(TReadFileBytes(Dest() + "empty.txt"), "");
    // Names are appended to what the caller had.
    ASSERT_EQ(SExtract7z(Archive().c_str(), names, 1, Dest().c_str()), 1);
    // Four names from the first run and the same four again make 8; a caller that wants one
    // archive's names must clear the list itself.
    EXPECT_EQ(names.size(), 8u);
}

TEST_F(SExtract7zTest, NonAsciiNamesKeepTheirUtf8Bytes)
{
    // The name mixes two-byte and three-byte UTF-8 sequences and has one of them in a folder's
    // name, so both the folder and the file go through the conversion from the archive's own name
    // encoding.
    const std::string name = "caf\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC.txt";
    ASSERT_TRUE(TWrite7z(Archive(), {{name, "x"}}));
    Strings names;
    ASSERT_EQ(SExtract7z(Archive().c_str(), names, 1, Dest().c_str()), 1);
    EXPECT_EQ(names, Strings{name});
    EXPECT_EQ(TReadFileBytes(Dest() + name), "x");
}

TEST_F(SExtract7zTest, NamesLeavingTheDestinationAreRefused)
{
    // The names climb out directly, climb out after entering a folder, start at the root, or, like
    // "a/..", resolve to the destination itself and so name no file in it.
    const char* evil[] = {"../evil", "a/../../evil", "..", "/tmp/evil-abs", "a/..", "../"};
    for (const char* name : evil)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(TWrite7z(Archive(), {{"good.txt", "ok"}, {name, "bad"}}));
        Strings names;
        EXPECT_EQ(SExtract7z(Archive().c_str(), names, 1, Dest().c_str()), 0);
        // What came before stays; nothing was written outside x/.
        EXPECT_EQ(names, Strings{"good.txt"});
        EXPECT_EQ(Tree(m_dir.Path()), (Strings{"in.7z", "x", "x/good.txt"}));
        // The next round expects exactly one file under x/, so the leftovers of this one must go.
        std::filesystem::remove_all(Dest());
    }
    // Dots inside names are ordinary characters.
    ASSERT_TRUE(TWrite7z(Archive(), {{"a/..b/.c/./d..", "fine"}}));
    Strings names;
    EXPECT_EQ(SExtract7z(Archive().c_str(), names, 1, Dest().c_str()), 1);
    // The "." component drops out of the path, while "..b" and "d.." stay as they are, since the
    // check concerns whole components and not the dots in them.
    EXPECT_EQ(TReadFileBytes(Dest() + "a/..b/.c/d.."), "fine");
}

TEST_F(SExtract7zTest, LinkEntriesNeverBecomeLinks)
{
    std::string outside = m_dir / "outside";
    ASSERT_TRUE(std::filesystem::create_directories(outside));
    // The first entry is a link to the outside folder and the second a file beneath it. Had the
    // link been created, writing "l/evil" would have followed it and put the file into that
    // folder.
    ASSERT_TRUE(TWrite7z(Archive(), {{"l", "", 0, outside}, {"l/evil", "evil"}}));
    Strings names;
    EXPECT_EQ(SExtract7z(Archive().c_str(), names, 1, Dest().c_str()), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(Dest() + "l"));
    EXPECT_TRUE(Tree(outside).empty());
}

TEST_F(SExtract7zTest, LongNamesAndPathsAreRefusedNotCut)
{
    const std::string dest = Dest();
    // Destination plus name of exactly 255 bytes fits.
    std::string fits(255 - dest.size(), 'f');
    ASSERT_TRUE(TWrite7z(Archive(), {{fits, "1"}}));
    Strings names;
    EXPECT_EQ(SExtract7z(Archive().c_str(), names, 1, dest.c_str()), 1);
    EXPECT_EQ(TReadFileBytes(dest + fits), "1");
    // One more byte does not, and no shorter file appears in its place.
    std::string over = fits + "g";
    ASSERT_TRUE(TWrite7z(Archive(), {{over, "2"}}));
    // The list is emptied because names are appended, though the checks that follow look at the
    // folder: it must still hold the 255-byte file and no other.
    names.clear();
    EXPECT_EQ(SExtract7z(Archive().c_str(), names, 1, dest.c_str()), 0);
    EXPECT_EQ(Tree(dest), Strings{fits});
    // A name of 256 bytes is refused whatever the destination.
    std::string longName = std::string(200, 'a') + "/" + std::string(55, 'b');
    // 200 letters, a slash and 55 letters make 256 bytes, while each component alone stays within
    // the usual limit of 255 for a file name. The refusal therefore comes from the length of the
    // whole name.
    ASSERT_EQ(longName.size(), 256u);
    ASSERT_TRUE(TWrite7z(Archive(), {{longName, "3"}}));
    std::string previous = std::filesystem::current_path().string();
    // The destination passed below is null, so the working directory is moved into the folder that
    // is compared afterwards, where a file written relative to it would show up.
    ASSERT_EQ(chdir(dest.c_str()), 0);
    names.clear();
    int32_t result = SExtract7z(Archive().c_str(), names, 1, nullptr);
    ASSERT_EQ(chdir(previous.c_str()), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Tree(dest), Strings{fits});
}

TEST_F(SExtract7zTest, WithoutFullPathsFilesLandFlat)
{
    ASSERT_TRUE(TWrite7z(Archive(), {{"a/b/c.txt", "c"}, {"d", "", 1}, {"e.txt", "e"}}));
    ASSERT_TRUE(std::filesystem::create_directories(Dest()));
    Strings names;
    ASSERT_EQ(SExtract7z(Archive().c_str(), names, 0, Dest().c_str()), 1);
    // The names keep their archive paths although the files land without them: "a/b/c.txt" is
    // reported and c.txt is on disk. The folder entry "d" creates nothing in this mode.
    EXPECT_EQ(names, (Strings{"a/b/c.txt", "e.txt"}));
    EXPECT_EQ(Tree(Dest()), (Strings{"c.txt", "e.txt"}));
}

TEST_F(SExtract7zTest, UnreadableArchivesFail)
{
    Strings names;
    EXPECT_EQ(SExtract7z((m_dir / "missing.7z").c_str(), names, 1, Dest().c_str()), 0);
    EXPECT_EQ(SExtract7z(nullptr, names, 1, Dest().c_str()), 0);
    std::ofstream(m_dir / "junk.7z") << "this is not an archive";
    EXPECT_EQ(SExtract7z((m_dir / "junk.7z").c_str(), names, 1, Dest().c_str()), 0);
    // A damaged data block: the entry's data cannot be decoded.
    std::string data(50000, '\0');
    // The slowly drifting pattern keeps the data from packing down to almost nothing, so that the
    // byte changed below falls into packed data.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + i / 13);
    ASSERT_TRUE(TWrite7z(Archive(), {{"f.bin", data}}));
    std::string bytes = TReadFileBytes(Archive());
    // A 7z file opens with a start header of 32 bytes, followed by the packed data, so offset 100
    // damages the content and leaves the start header intact.
    bytes[100] ^= 0x5A;
    std::ofstream(m_dir / "bad.7z", std::ios::binary) << bytes;
    EXPECT_EQ(SExtract7z((m_dir / "bad.7z").c_str(), names, 1, Dest().c_str()), 0);
    // Cut short.
    std::ofstream(m_dir / "cut.7z", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    // A 7z archive keeps its list of entries at the end, so half a file has lost it and cannot
    // even be listed.
    EXPECT_EQ(SExtract7z((m_dir / "cut.7z").c_str(), names, 1, Dest().c_str()), 0);
}

TEST_F(SExtract7zTest, EntryOverAnExistingFolderFails)
{
    ASSERT_TRUE(TWrite7z(Archive(), {{"a", "file where a folder is"}}));
    ASSERT_TRUE(std::filesystem::create_directories(Dest() + "a"));
    Strings names;
    EXPECT_EQ(SExtract7z(Archive().c_str(), names, 1, Dest().c_str()), 0);
    // The name is reported although the file could not be made: a name is added once it is
    // accepted, before its file is opened. A name that is refused, as in the test of names leaving
    // the destination, is not added.
    EXPECT_EQ(names, Strings{"a"});
}
TEST_F(SExtract7zTest, OutputIsBoundedAcrossEntries)
{
    EXPECT_EQ(SEXTRACT7Z_OUTPUT_LIMIT, 4294967294ull);
    // Zeros pack into a few hundred bytes: the archive is small, its output
    // is not.
    const std::string first(150000, '\0');
    const std::string second(150000, '\0');
    ASSERT_TRUE(TWrite7z(Archive(), {{"one.bin", first}, {"sub/two.bin", second}}));
    // Confirms that the archive's own size gives no hint of the 300000 bytes it unpacks to, so a
    // bound on the input would not do.
    ASSERT_LT(TReadFileBytes(Archive()).size(), 5000u);
    struct Case
    {
        uint64_t limit;
        int32_t result;
        Strings tree; // what is on disk afterwards
    };
    // The limit covers the sum and may be reached exactly. With 300000 both files fit; with 299999
    // the first leaves 149999, one less than the second needs, and not even its folder "sub" is
    // made; with 149999 the first file is already refused.
    const Case cases[] = {
        {300000, 1, {"one.bin", "sub", "sub/two.bin"}},
        // One byte short: the second file is refused before anything of it
        // is made.
        {299999, 0, {"one.bin"}},
        {150000, 0, {"one.bin"}},
        {149999, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.limit);
        std::filesystem::remove_all(Dest());
        ASSERT_TRUE(std::filesystem::create_directories(Dest()));
        Strings names;
        EXPECT_EQ(SExtract7z(Archive().c_str(), names, 1, Dest().c_str(), c.limit), c.result);
        EXPECT_EQ(Tree(Dest()), c.tree);
        if (c.result)
        {
            EXPECT_EQ(TReadFileBytes(Dest() + "sub/two.bin"), second);
        }
    }
}

TEST_F(SExtract7zTest, HeadersThatAskForTooMuchAreRefusedBeforeTheReaderSeesThem)
{
    using namespace T7zHandMade;
    // An archive made by hand, with a dictionary of 64 KiB, extracts.
    TWriteFileBytes(Archive(), LzmaArchive("f.txt", "hello"));
    Strings names;
    ASSERT_EQ(SExtract7z(Archive().c_str(), names, 1, Dest().c_str()), 1);
    EXPECT_EQ(names, Strings{"f.txt"});
    EXPECT_EQ(TReadFileBytes(Dest() + "f.txt"), "hello");
    // The good archive has just created the destination; without removing it, the check that a
    // refused archive creates none would fail.
    std::filesystem::remove_all(Dest());
    const struct Case
    {
        const char* what;
        std::string archive;
    } cases[] = {
        // What a fuzzer found: the reader takes the header's stated size for what the file holds
        // and allocated the properties' 100 TB (the start header's CRC-32 put right here).
        {"coder properties of 100 TB in a header said to be 4 PB long",
         WithHeaderSize(
             TMake7zRaw("x", PlainHeader(Streams(0, 1, {Coder(LZMA, "", 0x5d050101b3ffull)}, {1}),
                                         Files(1, "f"))),
             0x000e00000000004eull)},
        // The reader's decoder allocated the dictionary for five bytes.
        {"a dictionary of 4 GiB", LzmaArchive("f.txt", "hello", 0xFFFFFFFFu)},
    };
    for (const Case& c : cases)
    {
        TWriteFileBytes(Archive(), c.archive);
        names.clear();
        EXPECT_EQ(SExtract7z(Archive().c_str(), names, 1, Dest().c_str()), 0) << c.what;
        // No name and no destination folder means the refusal came before the first entry was
        // handled, unlike a failure in the middle, which leaves earlier names and files.
        EXPECT_TRUE(names.empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(Dest())) << c.what;
    }
    // The single extraction tells the two refusals apart: a header that does not hold together
    // counts as unreadable, while a well-formed one that asks for too much memory counts as too
    // large.
    TWriteFileBytes(Archive(), cases[0].archive);
    const std::string out = m_dir / "out";
    EXPECT_EQ(SExtract7zSingle(Archive().c_str(), "f", out.c_str(), 0),
              SEXTRACT7Z_SINGLE_UNREADABLE);
    TWriteFileBytes(Archive(), cases[1].archive);
    EXPECT_EQ(SExtract7zSingle(Archive().c_str(), "f.txt", out.c_str(), 0),
              SEXTRACT7Z_SINGLE_TOO_LARGE);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(SExtract7zTest, AFileThatFailsIsRemoved)
{
    // A damaged block: the file is created, then its data cannot be decoded.
    std::string data(50000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + i / 13);
    ASSERT_TRUE(TWrite7z(Archive(), {{"f.bin", data}}));
    std::string bytes = TReadFileBytes(Archive());
    bytes[100] ^= 0x5A;
    std::ofstream(Archive(), std::ios::binary | std::ios::trunc) << bytes;
    ASSERT_TRUE(std::filesystem::create_directories(Dest()));
    Strings names;
    EXPECT_EQ(SExtract7z(Archive().c_str(), names, 1, Dest().c_str()), 0);
    // The file being written when the data fails is deleted, so a partly written file is not left
    // to be taken for a whole one.
    EXPECT_TRUE(Tree(Dest()).empty());
}

// The calling thread's error number after an extraction tells a full disk from a damaged
// archive: a file that takes no bytes (a link to /dev/full stands in the destination, as a full
// disk answers ENOSPC) gives the system's reason, a damaged or refused archive none.
TEST_F(SExtract7zTest, AFullDiskIsToldApartFromADamagedArchive)
{
    ASSERT_TRUE(TWrite7z(Archive(), {{"a.txt", "first"}, {"b.txt", std::string(70000, 'b')}}));
    ASSERT_TRUE(std::filesystem::create_directories(Dest()));
    // Extraction into a folder opens what already stands at the name, so the write goes through
    // the link to the device, which can be opened but answers each write with ENOSPC. The 70000
    // bytes of "b.txt" make sure there is something to write.
    std::filesystem::create_symlink("/dev/full", Dest() + "b.txt");
    Strings names;
    errno = 0;
    EXPECT_EQ(SExtract7z(Archive().c_str(), names, 1, Dest().c_str()), 0);
    EXPECT_EQ(SGetLastError(), ENOSPC);
    EXPECT_EQ(TReadFileBytes(Dest() + "a.txt"), "first");

    std::filesystem::remove(Dest() + "b.txt");
    // A stale error number is planted before each of the following calls. Reading 0 afterwards
    // proves that the extraction resets it, so a caller can rely on a value other than 0 as the
    // reason of this very run.
    errno = EIO;
    EXPECT_EQ(SExtract7z(Archive().c_str(), names, 1, Dest().c_str()), 1);
    EXPECT_EQ(SGetLastError(), 0);
    std::string bytes = TReadFileBytes(Archive());
    std::ofstream(m_dir / "cut.7z", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    errno = ENOSPC;
    EXPECT_EQ(SExtract7z((m_dir / "cut.7z").c_str(), names, 1, Dest().c_str()), 0);
    EXPECT_EQ(SGetLastError(), 0);
    errno = ENOSPC;
    // With a limit of 10, "first" uses 5 bytes and the 70000 of the second file do not fit. The
    // refusal is the extractor's own decision, so no system error is reported.
    EXPECT_EQ(SExtract7z(Archive().c_str(), names, 1, Dest().c_str(), 10), 0);
    EXPECT_EQ(SGetLastError(), 0);
}

// The one file of an archive taken to a path of the caller's choice.
class SExtract7zSingleTest : public SExtract7zTest
{
protected:
    std::string Out() const { return m_dir / "out.cfg"; }

    // A checksum of 0 stands for no check, and a null name accepts a file of any name. The default
    // limit is the one used for whole archives.
    int32_t Single(const char* name, uint32_t crc = 0,
                   uint64_t limit = SEXTRACT7Z_OUTPUT_LIMIT) const
    {
        return SExtract7zSingle(Archive().c_str(), name, Out().c_str(), crc, limit);
    }
};

TEST_F(SExtract7zSingleTest, TheOneFileComesOutWholeAndChecked)
{
    const std::string list = "servers\r\nmore servers";
    ASSERT_TRUE(TWrite7z(Archive(), {{"serverlist.cfg", list}}));
    const uint32_t crc = SToCrc32(list.data(), int32_t(list.size()));
    TWriteFileBytes(Out(), "an older file at the path");
    // The limit equals the file's size, which is still allowed; one byte less is among the refused
    // cases below.
    EXPECT_EQ(Single("serverlist.cfg", crc, list.size()), 1);
    EXPECT_EQ(TReadFileBytes(Out()), list);
    EXPECT_EQ(Single("serverlist.cfg"), 1);
    EXPECT_EQ(TReadFileBytes(Out()), list);
    // Any name, folders passed over.
    ASSERT_TRUE(TWrite7z(Archive(), {{"d", "", 1}, {"d/a.txt", "a"}, {"e", "", 1}}));
    // The folders before and after do not count as entries beside the file, and the file's own
    // folder "d" is ignored: its content goes straight to the output path.
    EXPECT_EQ(Single(nullptr), 1);
    EXPECT_EQ(TReadFileBytes(Out()), "a");
}

TEST_F(SExtract7zSingleTest, AnythingButTheOneFileIsRefusedAndLeavesNothing)
{
    const std::string list = "servers";
    const uint32_t crc = SToCrc32(list.data(), int32_t(list.size()));
    struct Case
    {
        const char* what;
        std::vector<T7zEntry> entries;
        const char* name;
        uint32_t crc;
        uint64_t limit;
        int32_t result;
    };
    // The checksum is right in the cases with extra entries, so a correct file does not make up
    // for company, whether it comes before or after. The last two cases have the right entry and
    // fail on content: 8 bytes against the checksum of 7, and 7 bytes against a limit of 6.
    const Case cases[] = {
        {"more files after",
         {{"serverlist.cfg", list}, {"version.ini", "[Version]"}},
         "serverlist.cfg",
         crc,
         SEXTRACT7Z_OUTPUT_LIMIT,
         SEXTRACT7Z_SINGLE_WRONG_ENTRIES},
        {"a file before",
         {{"launcher.cfg", "BaseUrl=x"}, {"serverlist.cfg", list}},
         "serverlist.cfg",
         crc,
         SEXTRACT7Z_OUTPUT_LIMIT,
         SEXTRACT7Z_SINGLE_WRONG_ENTRIES},
        {"a refused name after",
         {{"serverlist.cfg", list}, {"../evil", "evil"}},
         "serverlist.cfg",
         crc,
         SEXTRACT7Z_OUTPUT_LIMIT,
         SEXTRACT7Z_SINGLE_WRONG_ENTRIES},
        {"the name in a folder",
         {{"x/serverlist.cfg", list}},
         "serverlist.cfg",
         crc,
         SEXTRACT7Z_OUTPUT_LIMIT,
         SEXTRACT7Z_SINGLE_WRONG_ENTRIES},
        {"a folder of the name",
         {{"serverlist.cfg", "", 1}},
         "serverlist.cfg",
         0,
         SEXTRACT7Z_OUTPUT_LIMIT,
         SEXTRACT7Z_SINGLE_WRONG_ENTRIES},
        {"a link of the name",
         {{"serverlist.cfg", "", 0, "/etc/passwd"}},
         "serverlist.cfg",
         0,
         SEXTRACT7Z_OUTPUT_LIMIT,
         SEXTRACT7Z_SINGLE_WRONG_ENTRIES},
        {"nothing",
         {},
         "serverlist.cfg",
         0,
         SEXTRACT7Z_OUTPUT_LIMIT,
         SEXTRACT7Z_SINGLE_WRONG_ENTRIES},
        {"two files of any name",
         {{"a", "a"}, {"b", "b"}},
         nullptr,
         0,
         SEXTRACT7Z_OUTPUT_LIMIT,
         SEXTRACT7Z_SINGLE_WRONG_ENTRIES},
        {"a name leaving its folder",
         {{"../a", "a"}},
         nullptr,
         0,
         SEXTRACT7Z_OUTPUT_LIMIT,
         SEXTRACT7Z_SINGLE_WRONG_ENTRIES},
        {"other bytes than the checksum's",
         {{"serverlist.cfg", "servers!"}},
         "serverlist.cfg",
         crc,
         SEXTRACT7Z_OUTPUT_LIMIT,
         SEXTRACT7Z_SINGLE_CRC_MISMATCH},
        {"one byte over the limit",
         {{"serverlist.cfg", list}},
         "serverlist.cfg",
         crc,
         list.size() - 1,
         SEXTRACT7Z_SINGLE_TOO_LARGE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(TWrite7z(Archive(), c.entries));
        // A file from earlier stands at the path each time, so its absence afterwards shows that a
        // failure also removes old content. A caller that needs the previous file must extract to
        // another path.
        TWriteFileBytes(Out(), "left before");
        EXPECT_EQ(Single(c.name, c.crc, c.limit), c.result);
        // symlink_status looks at the path itself, so a link whose target is missing would still
        // count as something left behind.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Out())));
    }
}

TEST_F(SExtract7zSingleTest, DamagedOrCutDataLeavesNothing)
{
    std::string data(50000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + i / 13);
    ASSERT_TRUE(TWrite7z(Archive(), {{"f.bin", data}}));
    const std::string bytes = TReadFileBytes(Archive());
    std::string damaged = bytes;
    damaged[100] ^= 0x5A;
    // The first archive fails while its data is decoded, the second before its entries can be
    // listed; both must give the same code and leave no file.
    for (const std::string& archive : {damaged, bytes.substr(0, bytes.size() / 2)})
    {
        std::ofstream(Archive(), std::ios::binary | std::ios::trunc) << archive;
        EXPECT_EQ(Single("f.bin"), SEXTRACT7Z_SINGLE_UNREADABLE);
        EXPECT_FALSE(std::filesystem::exists(Out()));
    }
    EXPECT_EQ(SExtract7zSingle((m_dir / "missing.7z").c_str(), "f.bin", Out().c_str(), 0),
              SEXTRACT7Z_SINGLE_UNREADABLE);
    EXPECT_EQ(SExtract7zSingle(nullptr, "f.bin", Out().c_str(), 0), SEXTRACT7Z_SINGLE_UNREADABLE);
}

TEST_F(SExtract7zSingleTest, ALinkAtTheOutputPathIsReplacedNotWrittenThrough)
{
    TWriteFileBytes(m_dir / "outside", "kept");
    // Unlike extraction into a folder, which writes through a link at the name, the single
    // extraction puts a new regular file in the link's place. Written through, "outside" would
    // read "new".
    ASSERT_EQ(symlink((m_dir / "outside").c_str(), Out().c_str()), 0);
    ASSERT_TRUE(TWrite7z(Archive(), {{"f", "new"}}));
    EXPECT_EQ(Single("f"), 1);
    EXPECT_EQ(TReadFileBytes(m_dir / "outside"), "kept");
    EXPECT_FALSE(std::filesystem::is_symlink(Out()));
    EXPECT_EQ(TReadFileBytes(Out()), "new");
}
} // namespace
