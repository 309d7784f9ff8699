/*
 * Checks how a package list is parsed and how downloaded zip archives are merged into numbered
 * update packages. The list tests write small files and inspect the fields that Load fills, in
 * particular where a wrong order or an over-long line ends the parse. The update tests build
 * archives in a temporary folder, run ChooseUpdatePackage or UpdatePackages, and let python read
 * the result independently. Failed merges are judged by the target's bytes, which must not change.
 */
#include "engine/base/pak/SPAK_LIST_FILE_INFO.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/base/system/SDir.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TZipMaker.h"

namespace
{
// Runs the test inside its temporary folder: package lists name their
// folders relative to the working folder.
class TWorkingDir
{
public:
    // The old folder is saved in the initialiser, before the body changes it, and the destructor
    // restores it. As a local of the test body, the object goes before the fixture and its m_dir,
    // so the process is out of the folder by then.
    explicit TWorkingDir(const std::string& path) : m_old(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~TWorkingDir() { std::filesystem::current_path(m_old); }

private:
    std::filesystem::path m_old;
};

// Uses CRLF line ends, mixed case and separators, a blank line that closes [Paks] and an indented
// number, so one list covers the normal rules for each section.
const char* const FULL_LIST = "; package list\r\n"
                              "[PakDir]\r\n"
                              "./Res/\r\n"
                              "[PakUpdateNamePerfix]\r\n"
                              "Update\r\n"
                              "[AutoDownload]\r\n"
                              "./AutoDownload\r\n"
                              "[AutoDownloadDir]\r\n"
                              "./download\\dir\r\n"
                              "[Paks]\r\n"
                              "base.spk\r\n"
                              "Extra.spk\r\n"
                              "\r\n"
                              "[Local]\r\n"
                              "  -7\r\n"
                              "[OnlyInPak]\r\n"
                              "scripts\r\n"
                              "settings\r\n";

// Gives each test its own folder. Tests that call Parse pass a full path to Load, so their PakDir
// comes back with m_dir in front.
class SPakListTest : public ::testing::Test
{
protected:
    SPAK_LIST_FILE_INFO Parse(const std::string& text)
    {
        TWriteFileBytes(m_dir / "paklist.txt", text);
        SPAK_LIST_FILE_INFO info;
        // An ASSERT cannot be used in a function that returns a value, so a failed load is
        // recorded and the fields are still returned.
        EXPECT_EQ(info.Load((m_dir / "paklist.txt").c_str()), 1);
        return info;
    }

    TTempDir m_dir;
};

TEST_F(SPakListTest, ParsesEverySectionInOrder)
{
    TWorkingDir cwd(m_dir.Path());
    TWriteFileBytes("paklist.txt", FULL_LIST);
    SPAK_LIST_FILE_INFO info;
    ASSERT_EQ(info.Load("paklist.txt"), 1);
    EXPECT_EQ(info.PakDir, "res"); // normalised, trailing slash dropped
    EXPECT_EQ(info.PakUpdateNamePerfix, "Update");
    EXPECT_EQ(info.AutoDownload, "./AutoDownload"); // kept as written
    EXPECT_EQ(info.AutoDownloadDir, "./download\\dir");
    EXPECT_EQ(info.Paks, (std::vector<std::string>{"base.spk", "Extra.spk"}));
    // The two blanks in front of the number are ignored and the sign is kept.
    EXPECT_EQ(info.Local, -7);
    EXPECT_EQ(info.OnlyInPak, (std::vector<std::string>{"scripts", "settings"}));
    EXPECT_EQ(info.Loaded, 1);

    // A second load reads nothing and keeps the first result.
    TWriteFileBytes("paklist.txt", "[PakDir]\r\nother\r\n");
    // The object loads once: the changed file on disk is ignored and 0 is returned.
    EXPECT_EQ(info.Load("paklist.txt"), 0);
    EXPECT_EQ(info.PakDir, "res");
    // Unload leaves the parsed fields readable.
    info.Unload();
    EXPECT_EQ(info.PakDir, "res");
}

TEST_F(SPakListTest, PackageFolderIsRelativeToTheList)
{
    TWorkingDir cwd(m_dir.Path());
    SDirCreate("data", 0);
    const std::string list = "[PakDir]\n./Res/\n";
    TWriteFileBytes("paklist.txt", list);
    TWriteFileBytes("data/paklist.txt", list);
    struct Case
    {
        const char* listPath;
        const char* pakDir;
    };
    // The folder of the list is put in front of the package folder, so ./data/paklist.txt gives
    // ./data/res. A list in the working folder gives plain res, with or without the leading ./ in
    // its path.
    for (const Case& c : {Case{"paklist.txt", "res"}, Case{"./paklist.txt", "res"},
                          Case{"./data/paklist.txt", "./data/res"}})
    {
        // A fresh object is needed for each case, since a loaded one refuses a second Load.
        SPAK_LIST_FILE_INFO info;
        ASSERT_EQ(info.Load(c.listPath), 1);
        EXPECT_EQ(info.PakDir, c.pakDir) << c.listPath;
        EXPECT_TRUE(info.PakUpdateNamePerfix.empty());
    }
}

TEST_F(SPakListTest, SectionsOutOfOrderEndTheParse)
{
    // The four sections that come before [Paks], in the order the parser looks for them.
    const std::string head = "[PakDir]\nres\n[PakUpdateNamePerfix]\nupdate\n[AutoDownload]\nad\n"
                             "[AutoDownloadDir]\ndd\n";
    // [Local] before [Paks]: the search for [Paks] passes it, then no [Local]
    // follows.
    SPAK_LIST_FILE_INFO info = Parse(head + "[Local]\n1\n[Paks]\na.spk\n\n[OnlyInPak]\nx\n");
    EXPECT_EQ(info.Paks, (std::vector<std::string>{"a.spk"}));
    // The search runs forward through the file, so the 1 under the early [Local] is passed over
    // and the field keeps its default.
    EXPECT_EQ(info.Local, 0);
    EXPECT_TRUE(info.OnlyInPak.empty());

    // [Paks] running to the end of the file.
    info = Parse(head + "[Paks]\na.spk\nb.spk");
    // The final line counts although no line feed follows it.
    EXPECT_EQ(info.Paks, (std::vector<std::string>{"a.spk", "b.spk"}));
    EXPECT_EQ(info.Local, 0);

    // A missing section keeps what came before.
    info = Parse("[PakDir]\nres\n[AutoDownload]\nad\n");
    EXPECT_EQ(info.PakDir, m_dir / "res");
    // [AutoDownload] is in the text, but the search for the missing [PakUpdateNamePerfix] ran to
    // the end first.
    EXPECT_TRUE(info.AutoDownload.empty());
}

TEST_F(SPakListTest, LinesAreTrimmedAndLimited)
{
    const std::string head = "[PakDir]\r\nres\r\n[PakUpdateNamePerfix]\r\nup\r\n[AutoDownload]\r\n"
                             "ad\r\n[AutoDownloadDir]\r\ndd\r\n[Paks]\r\n";
    // 511 characters before the line feed (a CR among them) are a line.
    const std::string longest(511, 'p');
    // The first line is 511 characters and a line feed. The second is 510 characters and a
    // carriage return, again 511 before the line feed, so both just fit.
    SPAK_LIST_FILE_INFO info = Parse(head + longest + "\n" + longest.substr(1) + "\r\nb.spk\r\n");
    ASSERT_EQ(info.Paks.size(), 3u);
    EXPECT_EQ(info.Paks[0], longest);
    EXPECT_EQ(info.Paks[1], longest.substr(1));
    EXPECT_EQ(info.Paks[2], "b.spk");
    EXPECT_EQ(info.AutoDownloadDir, "dd");

    info = Parse(head + "a.spk\r\n" + std::string(512, 'q') + "\r\nb.spk\r\n\r\n[Local]\r\n1\r\n");
    // The over-long line stops the parse: a.spk read before it is kept, while b.spk and [Local]
    // after it are never reached.
    EXPECT_EQ(info.Paks, (std::vector<std::string>{"a.spk"}));
    EXPECT_EQ(info.Local, 0);
}

TEST_F(SPakListTest, AnOverLongValueLineSetsNothing)
{
    // The value of one section in turn is 512 characters: the parse ends
    // there, the fields before it are set and that one stays empty.
    const char* const sections[] = {"[PakDir]", "[PakUpdateNamePerfix]", "[AutoDownload]",
                                    "[AutoDownloadDir]", "[Local]"};
    // One value per entry of sections, in the same order; the two arrays are indexed together.
    const char* const values[] = {"res", "up", "ad", "dd", "3"};
    for (size_t longOne = 0; longOne < 5; ++longOne)
    {
        std::string text;
        for (size_t i = 0; i < 5; ++i)
        {
            // [Paks] has to stand between [AutoDownloadDir] and [Local], and its blank line ends
            // the list of packages.
            if (i == 4)
                text += "[Paks]\r\nbase.spk\r\n\r\n";
            text += std::string(sections[i]) + "\r\n" +
                    (i == longOne ? std::string(512, 'x') : std::string(values[i])) + "\r\n";
        }
        SPAK_LIST_FILE_INFO info = Parse(text);
        // Collecting the fields as text lets one index address the section, its value and its
        // result.
        const std::string fields[] = {info.PakDir, info.PakUpdateNamePerfix, info.AutoDownload,
                                      info.AutoDownloadDir, std::to_string(info.Local)};
        // The package folder is relative to the list's.
        EXPECT_EQ(fields[0], longOne > 0 ? m_dir / "res" : "") << sections[longOne];
        // With longOne = 2, for example, field 1 holds up while fields 2 and 3 are empty.
        for (size_t i = 1; i < 4; ++i)
            EXPECT_EQ(fields[i], i < longOne ? values[i] : "") << sections[longOne] << " " << i;
        // Zero in all five rounds: four end before [Local], and in the fifth its own value is too
        // long.
        EXPECT_EQ(info.Local, 0) << sections[longOne];
        // Packages are read just in the last round, where the four sections before them are
        // intact.
        EXPECT_EQ(info.Paks.empty(), longOne < 4) << sections[longOne];
    }
}

TEST_F(SPakListTest, MissingListLoadsDefaults)
{
    SPAK_LIST_FILE_INFO info;
    // A list that cannot be opened still counts as loaded, with every checked field at its
    // default.
    EXPECT_EQ(info.Load((m_dir / "missing.txt").c_str()), 1);
    EXPECT_EQ(info.Loaded, 1);
    EXPECT_TRUE(info.PakDir.empty());
    EXPECT_TRUE(info.Paks.empty());
    EXPECT_EQ(info.Local, 0);
    SPAK_LIST_FILE_INFO none;
    EXPECT_EQ(none.Load(nullptr), 1);
    SParsePakList(nullptr, &none); // nothing happens
}

// Sets the fields directly instead of loading a list, because the update functions need just the
// package folder and the name prefix.
class SPakUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_info.PakDir = m_dir / "res";
        m_info.PakUpdateNamePerfix = "update";
        SDirCreate(m_info.PakDir.c_str(), 0);
    }

    // Builds the path of a numbered package, such as update0.spk inside the package folder. It
    // must match the names that UpdatePackages uses when no target is given.
    std::string Package(int number) const
    {
        return m_info.PakDir + "/update" + std::to_string(number) + ".spk";
    }

    // python's view of an archive: "name crc compressed-size method" per
    // member, after zipfile's own CRC check of every member.
    std::string Inspect(const std::string& path)
    {
        // The flag tells whether the script ran. A damaged member does not clear it but prints a
        // line starting with bad, which the callers search for.
        bool ok = false;
        std::string out =
            TRunPython(m_dir / "inspect.py",
                       "import sys, zipfile\n"
                       "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                       "    bad = z.testzip()\n"
                       "    if bad is not None:\n"
                       "        print('bad', bad)\n"
                       "    for i in z.infolist():\n"
                       "        print(i.filename, i.CRC, i.compress_size, i.compress_type)\n"
                       "        print(' ', z.read(i.filename).hex())\n",
                       {path}, &ok);
        EXPECT_TRUE(ok) << out;
        return out;
    }

    TTempDir m_dir;
    SPAK_LIST_FILE_INFO m_info;
};

TEST_F(SPakUpdateTest, ChoosesTheLastPackageUntilItIsFull)
{
    // With no packages yet the answer is 0, even for the enormous size on the next line, since
    // there is nothing to move on from.
    EXPECT_EQ(m_info.ChooseUpdatePackage(0), 0);
    EXPECT_EQ(m_info.ChooseUpdatePackage(1ull << 40), 0);
    // The largest size a package may reach: 2^27 - 1 bytes.
    const uint64_t limit = 134217727;
    const uint64_t size2 = 100000000;
    for (int number = 0; number < 3; ++number)
    {
        TWriteFileBytes(Package(number), "");
        std::filesystem::resize_file(Package(number), number == 2 ? size2 : limit); // sparse
    }
    // Number 3 is missing, so the numbering ends at 2 and this file must be ignored.
    TWriteFileBytes(Package(4), "after a gap");
    EXPECT_EQ(m_info.ChooseUpdatePackage(0), 2);
    // 100,000,000 + 34,217,727 = 134,217,727 fits exactly; one byte more on the next line moves on
    // to package 3.
    EXPECT_EQ(m_info.ChooseUpdatePackage(limit - size2), 2);
    EXPECT_EQ(m_info.ChooseUpdatePackage(limit - size2 + 1), 3);
    // Added to the package size in 64 bits, this value would wrap to 99,999,999 and seem to fit,
    // so the check must not rely on the plain sum.
    EXPECT_EQ(m_info.ChooseUpdatePackage(~0ull), 3);
}

TEST_F(SPakUpdateTest, ReplacesAndAddsEntriesAsStored)
{
    const std::string target = Package(0);
    // Each member is a name, its contents and a method, 0 for stored and 8 for deflated; a fourth
    // number, where given, is the compression level.
    ASSERT_FALSE(TMakeZip(target, {{"keep.txt", "kept", 0}, {"same.txt", "old bytes", 8}}).empty());
    const std::string big = TSampleText(50000, 3);
    const std::string listed = m_dir / "download.zip";
    ASSERT_FALSE(TMakeZip(listed, {{"same.txt", big, 8, 9},
                                   {"new.txt", "added", 0},
                                   {"Keep.txt", "another case", 8}})
                     .empty());
    const std::string source = Inspect(listed);

    EXPECT_EQ(m_info.UpdatePackages({listed}, nullptr), 1);
    const std::string result = Inspect(target);
    EXPECT_EQ(result.find("bad"), std::string::npos) << result;
    // Each copied member keeps the listed archive's CRC, compressed size,
    // method and bytes; "Keep.txt" is another name than "keep.txt".
    std::istringstream lines(source);
    std::string line;
    // The line feed is put back so that a line cannot match the beginning of a longer one.
    while (std::getline(lines, line))
        EXPECT_NE(result.find(line + "\n"), std::string::npos) << line << "\n" << result;
    EXPECT_NE(result.find("keep.txt " + std::to_string(crc32(0, (const Bytef*)"kept", 4))),
              std::string::npos)
        << result;
    // The old contents must be gone, which shows that same.txt was replaced and not added a second
    // time.
    EXPECT_EQ(result.find(THex("old bytes")), std::string::npos);
    EXPECT_NE(result.find(THex(big)), std::string::npos);
}

TEST_F(SPakUpdateTest, EveryEntryKeepsItsMethodAndItsBytes)
{
    // Stored entries large enough that libzip would deflate them, added and replacing, and a
    // deflated entry at a level libzip would not choose.
    const std::string target = Package(0);
    ASSERT_FALSE(TMakeZip(target, {{"runs.txt", "old", 8}}).empty());
    const std::string listed = m_dir / "download.zip";
    // Deflating 3,000 equal letters would shrink them greatly, so an entry that is compressed
    // again on the way cannot pass unnoticed.
    ASSERT_FALSE(TMakeZip(listed, {{"text.txt", TSampleText(20000, 5), 0},
                                   {"runs.txt", std::string(3000, 'a'), 0},
                                   {"packed.txt", TSampleText(50000, 6), 8, 1}})
                     .empty());
    const std::string source = Inspect(listed);
    EXPECT_EQ(m_info.UpdatePackages({listed}, nullptr), 1);
    const std::string result = Inspect(target);
    EXPECT_EQ(result.find("bad"), std::string::npos) << result;
    std::istringstream lines(source);
    std::string line;
    while (std::getline(lines, line))
        EXPECT_NE(result.find(line + "\n"), std::string::npos) << line << "\n" << result;
    // Stored means stored: the compressed size is the size.
    EXPECT_NE(result.find(" 20000 0\n"), std::string::npos) << result;
    // Compressed size 3,000 with method 0 shows that the replacement took over the new entry's
    // method and not that of the deflated one it replaced.
    EXPECT_NE(result.find(" 3000 0\n"), std::string::npos) << result;
}

TEST_F(SPakUpdateTest, WritesOneTargetFromSeveralArchives)
{
    const std::string first = m_dir / "first.zip";
    const std::string second = m_dir / "second.zip";
    ASSERT_FALSE(TMakeZip(first, {{"a.txt", "from first", 8}, {"b.txt", "b", 8}}).empty());
    // Both archives hold a.txt; the one listed later has to win, while b.txt from the first
    // survives.
    ASSERT_FALSE(TMakeZip(second, {{"a.txt", "from second", 8}}).empty());
    const std::string target = m_dir / "chosen.spk";
    EXPECT_EQ(m_info.UpdatePackages({first, second}, target.c_str()), 1);
    const std::string result = Inspect(target);
    EXPECT_NE(result.find(THex("from second")), std::string::npos) << result;
    EXPECT_EQ(result.find(THex("from first")), std::string::npos) << result;
    EXPECT_NE(result.find("b.txt"), std::string::npos);
    // With an explicit target the numbered packages stay untouched and none is created.
    EXPECT_FALSE(SDirIsExist(Package(0).c_str()));
    // An empty list of archives is a success with nothing to do.
    EXPECT_EQ(m_info.UpdatePackages({}, target.c_str()), 1);
}

TEST_F(SPakUpdateTest, FailedRunsLeaveTheTargetAsItWas)
{
    const std::string target = Package(0);
    ASSERT_FALSE(TMakeZip(target, {{"keep.txt", "kept", 8}}).empty());
    const std::string before = TReadFileBytes(target);
    const std::string good = m_dir / "good.zip";
    ASSERT_FALSE(TMakeZip(good, {{"new.txt", "new", 8}}).empty());
    TWriteFileBytes(m_dir / "empty.zip", "");
    TWriteFileBytes(m_dir / "text.zip", "not an archive");

    // Each list starts with a good archive, so the run fails after it has already accepted
    // new.txt. The target must still not receive that entry.
    const std::vector<std::vector<std::string>> failing = {
        {good, m_dir / "missing.zip"},
        {good, m_dir / "empty.zip"},
        {good, m_dir / "text.zip"},
    };
    for (const auto& files : failing)
    {
        // With a null target the run picks package 0 itself; the second call names the same file,
        // so both ways in are covered.
        EXPECT_EQ(m_info.UpdatePackages(files, nullptr), 0) << files.back();
        EXPECT_EQ(TReadFileBytes(target), before) << files.back();
        EXPECT_EQ(m_info.UpdatePackages(files, target.c_str()), 0) << files.back();
        EXPECT_EQ(TReadFileBytes(target), before) << files.back();
    }
    // A package that cannot be written fails the run.
    const std::string nowhere = m_dir / "no/such/folder/x.spk";
    EXPECT_EQ(m_info.UpdatePackages({good}, nowhere.c_str()), 0);
    EXPECT_EQ(m_info.UpdatePackages({good}, m_dir.Path().c_str()), 0); // a folder
}

// A valid archive with one stored member of `size` zero bytes, written as a
// sparse file.
void MakeSparseZip(const std::string& path, const std::string& name, uint32_t size)
{
    // The checksum is built from blocks of 1 MiB, so the full contents never have to be in memory
    // at once.
    std::vector<unsigned char> zeros(1 << 20, 0);
    uLong crc = crc32(0, nullptr, 0);
    // The last block may be shorter: 134,217,727 bytes are 127 full blocks and one of 1,048,575.
    for (uint32_t done = 0; done < size; done += static_cast<uint32_t>(zeros.size()))
        crc = crc32(crc, zeros.data(), std::min<uint32_t>(size - done, zeros.size()));
    // Fields that are not set stay zero, which among others selects method 0, stored.
    std::string local(30, '\0');
    TPut32(local, 0, 0x04034b50);
    TPut16(local, 4, 10);
    TPut32(local, 14, crc);
    // A stored member has equal compressed and plain sizes, so the same number is written twice.
    TPut32(local, 18, size);
    TPut32(local, 22, size);
    TPut16(local, 26, static_cast<unsigned>(name.size()));
    local += name;
    // The offset of the local header also stays zero, which is right because that header starts
    // the file.
    std::string central(46, '\0');
    TPut32(central, 0, 0x02014b50);
    TPut16(central, 4, 20);
    TPut16(central, 6, 10);
    TPut32(central, 16, crc);
    TPut32(central, 20, size);
    TPut32(central, 24, size);
    TPut16(central, 28, static_cast<unsigned>(name.size()));
    central += name;
    std::string end(22, '\0');
    TPut32(end, 0, 0x06054b50);
    TPut16(end, 8, 1);
    TPut16(end, 10, 1);
    TPut32(end, 12, static_cast<unsigned long>(central.size()));
    // The central directory begins after the local header, the name and the data.
    TPut32(end, 16, static_cast<unsigned long>(local.size() + size));
    TWriteFileBytes(path, local);
    // Growing the file fills it with zeros, and those are the member's data.
    std::filesystem::resize_file(path, local.size() + size);
    // Append mode keeps the header and data already in the file and puts the directory after them.
    std::ofstream(path, std::ios::binary | std::ios::app) << central << end;
}

TEST_F(SPakUpdateTest, AnEarlierPackageThatCannotBeWrittenFailsTheRun)
{
    // Package 0 lists a member whose data runs past the end of the file:
    // libzip cannot copy it when it writes the package.
    ASSERT_FALSE(TMakeZip(Package(0), {{"old.txt", "old", 8}}).empty());
    std::string damaged = TReadFileBytes(Package(0));
    // Offset 20 in the central directory entry is the compressed size. Setting it to 5,000 makes
    // the member reach beyond this tiny file while the archive can still be opened.
    TPut32(damaged, damaged.rfind(std::string("PK\x01\x02", 4)) + 20, 5000);
    TWriteFileBytes(Package(0), damaged);
    const std::string small = m_dir / "small.zip";
    ASSERT_FALSE(TMakeZip(small, {{"small.txt", "small", 8}}).empty());
    // Too big for package 0: the run moves on to package 1 and writes 0.
    const std::string big = m_dir / "big.zip";
    // The member alone is as large as a package may be, so together with what package 0 already
    // holds it goes over the limit.
    MakeSparseZip(big, "big.bin", 134217727);

    EXPECT_EQ(m_info.UpdatePackages({small, big}, nullptr), 0);
    EXPECT_EQ(TReadFileBytes(Package(0)), damaged);
    // The failure on package 0 ends the run before package 1 appears, so no half of the update is
    // left on disk.
    EXPECT_FALSE(SDirIsExist(Package(1).c_str()));
}
} // namespace
