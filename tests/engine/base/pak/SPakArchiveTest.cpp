/*
 * Builds small zip packages on disk and checks how the archive reader indexes, opens, reads, seeks
 * and refuses them, plus the name normaliser that callers apply before a lookup. The fixture
 * writes one package of seven entries and keeps its raw bytes and local header offsets. Damage
 * tests copy those bytes, patch single zip header fields or data bytes, write the copy with Reopen
 * and open the result. Results are checked through return values, counts, positions and errno, so
 * output variables are often preset to a value the call has to overwrite.
 */
#include "engine/base/pak/SPakArchive.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zzip/zzip.h>

#include "engine/base/codec/SCrc32.h"
#include "tests/engine/base/pak/TCollidingNames.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TZipMaker.h"

namespace
{
std::string Normalize(const char* text, int32_t drop)
{
    // Room for the whole input and its terminator: normalising these texts only drops or replaces
    // bytes, so the result never outgrows the input.
    std::vector<char> out(strlen(text) + 1);
    EXPECT_EQ(SPakNormalizeName(text, out.data(), drop), 1);
    // Converts to a std::string up to the terminator, which copies the text before the vector is
    // destroyed.
    return out.data();
}

TEST(SPakNormalizeNameTest, MakesEverySpellingOneName)
{
    struct Case
    {
        const char* text;
        int32_t drop;
        const char* expected;
    };
    // One leading dot goes, then one slash if it comes next: "./a" would become "a", while "../a"
    // loses only its first dot and stays "./a". A drop of 1 removes a single trailing slash, so
    // "dir//" keeps one, and it leaves an already empty result alone. Line breaks vanish wherever
    // they stand.
    const Case cases[] = {
        {"./Scripts\\UI\\Main.lua", 0, "scripts/ui/main.lua"},
        {"scripts/ui/main.lua", 0, "scripts/ui/main.lua"},
        {".\\SCRIPTS/ui\\main.LUA", 0, "scripts/ui/main.lua"},
        {".hidden", 0, "hidden"},
        {".", 0, ""},
        {"./", 0, ""},
        {"./", 1, ""},
        {"../a", 0, "./a"},
        {"dir/", 1, "dir"},
        {"dir/", 0, "dir/"},
        {"dir//", 1, "dir/"},
        {"a\r\nb\n", 0, "ab"},
        {"\xC3\x84/X", 0, "\xC3\x84/x"}, // UTF-8 bytes pass unchanged
        {"", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Normalize(c.text, c.drop), c.expected) << c.text;
    // A null text is refused with 0 instead of being treated as an empty name.
    char out[4];
    EXPECT_EQ(SPakNormalizeName(nullptr, out, 0), 0);
}

class SPakArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_main = TSampleText(100000, 1); // several 32 KiB buffers of input
        m_path = m_dir / "test.spk";
        // The order matters to the tests. "A.txt" and "a.txt" normalise to one name and the later
        // one has to win; Main.lua comes first, so a forward search for a central record finds it;
        // empty.txt comes last, so a backward search finds that one. The last value is the zip
        // method: 0 stored, 8 deflated, 12 bzip2.
        m_offsets = TMakeZip(m_path, {
                                         {"Scripts/UI/Main.lua", m_main, 8},
                                         {"readme.txt", "stored bytes\r\n", 0},
                                         {"x.bin", "bzip2 data", 12},
                                         {"A.txt", "first", 8},
                                         {"a.txt", "second", 8},
                                         {"Dir/", "", 0},
                                         {"empty.txt", "", 8},
                                     });
        // The map is keyed by the names as written, so "A.txt" and "a.txt" count separately and
        // seven entries give seven offsets.
        ASSERT_EQ(m_offsets.size(), 7u);
        m_bytes = TReadFileBytes(m_path);
    }

    // The whole entry read in blocks of `block` bytes.
    static std::string ReadAll(SPakEntry* entry, uint32_t block)
    {
        std::string all;
        std::vector<char> buffer(block);
        uint32_t count = 0;
        // The loop ends both at the end of the entry (success with a count of 0) and at a failed
        // read. The result alone does not tell which it was, so a caller that cares compares the
        // text or reads once more.
        while (SPakEntryRead(entry, buffer.data(), block, &count) && count > 0)
            all.append(buffer.data(), count);
        return all;
    }

    std::string Reopen(const std::string& bytes)
    {
        // Each call overwrites the same file, so an archive opened from an earlier call should be
        // closed first. Nothing is opened here; the caller passes the returned path on to
        // SPakArchiveOpen.
        std::string path = m_dir / "patched.spk";
        TWriteFileBytes(path, bytes);
        return path;
    }

    TTempDir m_dir;
    std::string m_path;
    std::string m_main;
    // The undamaged package. Tests patch a copy and leave this one alone, as offsets and sizes are
    // still computed from it.
    std::string m_bytes;
    // Where the local header of each entry starts, by the name as written. The data follows 30
    // fixed header bytes and the name, which is how the tests find the bytes to damage.
    std::map<std::string, long> m_offsets;
};

TEST_F(SPakArchiveTest, ReadsStoredAndDeflatedEntriesByNormalisedName)
{
    SPakArchive* archive = nullptr;
    ASSERT_EQ(SPakArchiveOpen(m_path.c_str(), &archive), 1);
    EXPECT_EQ(SPakArchiveHasEntry(archive, "scripts/ui/main.lua"), 1);
    // The reader takes names as given: callers normalise them first.
    EXPECT_EQ(SPakArchiveHasEntry(archive, "Scripts/UI/Main.lua"), 0);
    // The entry was written as "Dir/": the index holds it in lower case and keeps the trailing
    // slash.
    EXPECT_EQ(SPakArchiveHasEntry(archive, "dir/"), 1);
    EXPECT_EQ(SPakArchiveHasEntry(archive, "missing.txt"), 0);

    struct Case
    {
        const char* name;
        std::string data;
    };
    const Case cases[] = {{"scripts/ui/main.lua", m_main},
                          {"readme.txt", "stored bytes\r\n"},
                          {"a.txt", "second"}, // the later of two records of one key
                          {"empty.txt", ""}};
    for (const Case& c : cases)
    {
        // Single bytes, a block that needs many calls for the large entry, and one twice as large
        // as that entry, so that a single call can take it all.
        for (uint32_t block : {1u, 4096u, 200000u})
        {
            SPakEntry* entry = nullptr;
            ASSERT_EQ(SPakEntryOpen(archive, c.name, &entry), 1) << c.name;
            EXPECT_EQ(SPakEntryGetSize(entry), c.data.size());
            uint32_t crc = 0;
            EXPECT_EQ(SPakEntryGetCrc(entry, &crc), 1);
            // The reported checksum is that of the unpacked data, so for a deflated entry it can
            // be compared with the original text.
            EXPECT_EQ(crc, SToCrc32(c.data.data(), static_cast<int32_t>(c.data.size())));
            EXPECT_EQ(ReadAll(entry, block), c.data) << c.name << " " << block;
            // At the end a read succeeds with nothing.
            char byte;
            // Preset to a value other than 0, so the check below proves that the call wrote the
            // count.
            uint32_t count = 7;
            EXPECT_EQ(SPakEntryRead(entry, &byte, 1, &count), 1);
            EXPECT_EQ(count, 0u);
            EXPECT_EQ(SPakEntryTell(entry), c.data.size());
            SPakEntryClose(entry);
        }
    }
    SPakArchiveClose(archive);
}

TEST_F(SPakArchiveTest, RefusesOtherMethodsAndMissingNames)
{
    SPakArchive* archive = nullptr;
    ASSERT_EQ(SPakArchiveOpen(m_path.c_str(), &archive), 1);
    // An entry with an unsupported method is still indexed; it is only refused when it is opened.
    EXPECT_EQ(SPakArchiveHasEntry(archive, "x.bin"), 1);
    SPakEntry* entry = nullptr;
    // Cleared so that a value left by an earlier call cannot satisfy the check of errno.
    errno = 0;
    EXPECT_EQ(SPakEntryOpen(archive, "x.bin", &entry), 0);
    EXPECT_EQ(errno, zzip_errno(ZZIP_UNSUPP_COMPR));
    EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(SPakEntryOpen(archive, "missing.txt", &entry), 0);
    EXPECT_EQ(SPakEntryOpen(nullptr, "a.txt", &entry), 0);
    EXPECT_EQ(entry, nullptr);
    SPakArchiveClose(archive);

    // Null entries.
    uint32_t count = 9;
    // A read without an entry fails and still sets the count to 0, while closing null counts as
    // success, so cleanup code need not test its pointers.
    char byte;
    EXPECT_EQ(SPakEntryRead(nullptr, &byte, 1, &count), 0);
    EXPECT_EQ(count, 0u);
    uint32_t crc;
    EXPECT_EQ(SPakEntryGetCrc(nullptr, &crc), 0);
    EXPECT_EQ(SPakEntryGetSize(nullptr), 0u);
    EXPECT_EQ(SPakEntryTell(nullptr), 0u);
    EXPECT_EQ(SPakEntrySeek(nullptr, 5, 0), 0);
    EXPECT_EQ(SPakEntryClose(nullptr), 1);
    EXPECT_EQ(SPakArchiveClose(nullptr), 1);
    EXPECT_EQ(SPakArchiveHasEntry(nullptr, "a.txt"), 0);
}

TEST_F(SPakArchiveTest, DamagedLocalHeaderFailsThatEntryOnly)
{
    std::string bytes = m_bytes;
    // Changes the third byte of the local header's signature "PK\3\4". The central directory is
    // untouched, so the archive opens and the damage shows only when this entry is opened.
    bytes[m_offsets["readme.txt"] + 2] = 9; // "PK\9\4"
    SPakArchive* archive = nullptr;
    ASSERT_EQ(SPakArchiveOpen(Reopen(bytes).c_str(), &archive), 1);
    SPakEntry* entry = nullptr;
    errno = 0;
    EXPECT_EQ(SPakEntryOpen(archive, "readme.txt", &entry), 0);
    EXPECT_EQ(errno, zzip_errno(ZZIP_CORRUPTED));
    // The failed open must not disturb the archive: another entry opened through the same handle
    // still reads in full.
    ASSERT_EQ(SPakEntryOpen(archive, "a.txt", &entry), 1);
    EXPECT_EQ(ReadAll(entry, 64), "second");
    SPakEntryClose(entry);
    SPakArchiveClose(archive);
}

TEST_F(SPakArchiveTest, LocalHeaderBeyondTheFileIsAReadFailure)
{
    // Point the central record of the last entry past the end of the file.
    std::string bytes = m_bytes;
    // The last central record belongs to empty.txt, the last entry written by SetUp.
    size_t record = bytes.rfind(std::string("PK\x01\x02", 4));
    ASSERT_NE(record, std::string::npos);
    // The field at 42 of a central record holds the offset of the local header. Only 10 bytes
    // follow the new offset, fewer than the 30 fixed bytes of a local header, so the header cannot
    // be read whole. That gives a read error, not the corruption error of a bad signature.
    TPut32(bytes, record + 42, static_cast<unsigned long>(bytes.size() - 10));
    SPakArchive* archive = nullptr;
    ASSERT_EQ(SPakArchiveOpen(Reopen(bytes).c_str(), &archive), 1);
    SPakEntry* entry = nullptr;
    errno = 0;
    EXPECT_EQ(SPakEntryOpen(archive, "empty.txt", &entry), 0);
    EXPECT_EQ(errno, zzip_errno(ZZIP_DIR_READ));
    SPakArchiveClose(archive);
}

TEST_F(SPakArchiveTest, EndRecordAndDirectorySizeDecideWhatIsIndexed)
{
    const size_t end = TFindEndRecord(m_bytes);
    ASSERT_NE(end, std::string::npos);
    // A central record has 46 fixed bytes before its name, here 46 + 19 = 65. This holds as long
    // as the zip maker writes no extra field or comment into the record.
    const size_t firstRecord = 46 + strlen("Scripts/UI/Main.lua");

    // No entries: opens with an empty index.
    std::string none = m_bytes;
    // In the end record the fields at 8 and 10 are the entry counts, 12 is the size of the
    // directory and 16 its offset.
    TPut16(none, end + 8, 0);
    TPut16(none, end + 10, 0);
    SPakArchive* archive = nullptr;
    ASSERT_EQ(SPakArchiveOpen(Reopen(none).c_str(), &archive), 1);
    EXPECT_EQ(SPakArchiveHasEntry(archive, "scripts/ui/main.lua"), 0);
    SPakArchiveClose(archive);

    // A size that cuts record 2: only record 1 is indexed.
    std::string cut = m_bytes;
    // 65 + 5 = 70 bytes: the first record whole and five bytes of the second. The open succeeds
    // and the index just ends early.
    TPut32(cut, end + 12, static_cast<unsigned long>(firstRecord + 5));
    ASSERT_EQ(SPakArchiveOpen(Reopen(cut).c_str(), &archive), 1);
    EXPECT_EQ(SPakArchiveHasEntry(archive, "scripts/ui/main.lua"), 1);
    EXPECT_EQ(SPakArchiveHasEntry(archive, "readme.txt"), 0);
    SPakArchiveClose(archive);

    // A size that cuts record 1 already: nothing is indexed.
    TPut32(cut, end + 12, static_cast<unsigned long>(firstRecord - 1));
    ASSERT_EQ(SPakArchiveOpen(Reopen(cut).c_str(), &archive), 1);
    EXPECT_EQ(SPakArchiveHasEntry(archive, "scripts/ui/main.lua"), 0);
    SPakArchiveClose(archive);

    // A directory that starts beyond the file cannot be read.
    std::string far = m_bytes;
    TPut32(far, end + 16, static_cast<unsigned long>(m_bytes.size() + 100));
    EXPECT_EQ(SPakArchiveOpen(Reopen(far).c_str(), &archive), 0);

    // A record that runs past the end of the file cannot be read.
    std::string past = m_bytes;
    size_t last = past.rfind(std::string("PK\x01\x02", 4));
    // The field at 28 is the name length. With 60000 the record claims far more bytes than follow
    // it in the file, and this fails the whole open, unlike a directory size that is merely too
    // small.
    TPut16(past, last + 28, 60000);
    EXPECT_EQ(SPakArchiveOpen(Reopen(past).c_str(), &archive), 0);

    // More records counted than there are: the walk stops at the bytes that
    // are no record (the end record itself).
    std::string many = m_bytes;
    TPut16(many, end + 8, 200);
    TPut16(many, end + 10, 200);
    // The stated size has to grow as well, or it would end the walk before the inflated count
    // could matter.
    TPut32(many, end + 12, 0xFFFFFF);
    ASSERT_EQ(SPakArchiveOpen(Reopen(many).c_str(), &archive), 1);
    EXPECT_EQ(SPakArchiveHasEntry(archive, "empty.txt"), 1);
    SPakArchiveClose(archive);
}

TEST_F(SPakArchiveTest, RefusesFilesThatAreNoArchives)
{
    SPakArchive* archive = nullptr;
    EXPECT_EQ(SPakArchiveOpen((m_dir / "missing.spk").c_str(), &archive), 0);
    TWriteFileBytes(m_dir / "text.spk", "just text, no end record");
    EXPECT_EQ(SPakArchiveOpen((m_dir / "text.spk").c_str(), &archive), 0);
    TWriteFileBytes(m_dir / "empty.spk", "");
    EXPECT_EQ(SPakArchiveOpen((m_dir / "empty.spk").c_str(), &archive), 0);
    EXPECT_EQ(SPakArchiveOpen(m_dir.Path().c_str(), &archive), 0); // a folder
    EXPECT_EQ(SPakArchiveOpen(nullptr, &archive), 0);
    // None of the failed opens above may have stored a handle.
    EXPECT_EQ(archive, nullptr);

    // The path is kept whole or the archive does not open.
    std::string longPath = m_dir.Path() + "/" + std::string(254 - m_dir.Path().size(), 'p');
    ASSERT_EQ(longPath.size(), SPAK_MAX_NAME);
    TWriteFileBytes(longPath, m_bytes);
    ASSERT_EQ(SPakArchiveOpen(longPath.c_str(), &archive), 1);
    SPakArchiveClose(archive);
    // Closing takes the pointer by value and leaves the old address here, so it is reset for the
    // null check below to mean something.
    archive = nullptr;
    EXPECT_EQ(SPakArchiveOpen((longPath + "q").c_str(), &archive), 0);
    EXPECT_EQ(archive, nullptr);
}

TEST_F(SPakArchiveTest, NamesOver255BytesAreNotIndexed)
{
    // The two lengths sit on either side of the limit: 255 bytes is the longest name that is
    // indexed, 256 the shortest that is left out.
    const std::string longest(255, 'n');
    const std::string tooLong(256, 'm');
    std::string path = m_dir / "names.spk";
    ASSERT_EQ(TMakeZip(path, {{longest, "kept", 0}, {tooLong, "dropped", 0}}).size(), 2u);
    SPakArchive* archive = nullptr;
    ASSERT_EQ(SPakArchiveOpen(path.c_str(), &archive), 1);
    EXPECT_EQ(SPakArchiveHasEntry(archive, longest.c_str()), 1);
    EXPECT_EQ(SPakArchiveHasEntry(archive, tooLong.c_str()), 0);
    // The long name must not be indexed in a shortened form either, where its first 255 bytes
    // would find it.
    EXPECT_EQ(SPakArchiveHasEntry(archive, tooLong.substr(0, 255).c_str()), 0);
    SPakArchiveClose(archive);
}

TEST_F(SPakArchiveTest, NamesOfOneCrcEachFindTheirOwnEntry)
{
    const std::string first = TCollidingFirstData();
    const std::string second = TCollidingSecondData();
    // The whole test rests on these two different names having one CRC-32. If the constants change
    // and no longer collide, it stops here instead of passing without testing anything.
    ASSERT_EQ(SToCrc32(TCOLLIDING_FIRST, static_cast<int32_t>(strlen(TCOLLIDING_FIRST))),
              SToCrc32(TCOLLIDING_SECOND, static_cast<int32_t>(strlen(TCOLLIDING_SECOND))));
    struct Case
    {
        const char* label;
        std::vector<TZipEntry> entries;
        std::string firstData;  // "<none>" when the name is not found
        std::string secondData; // likewise
    };
    // Both write orders are covered, since the entry found must not depend on which name was
    // indexed first. With only one of the names stored, asking for the other must find nothing,
    // although the checksums match.
    const Case cases[] = {
        {"first written first",
         {{TCOLLIDING_FIRST, first, 8}, {TCOLLIDING_SECOND, second, 0}},
         first,
         second},
        {"second written first",
         {{TCOLLIDING_SECOND, second, 8}, {TCOLLIDING_FIRST, first, 8}},
         first,
         second},
        {"only the first", {{TCOLLIDING_FIRST, first, 8}}, first, "<none>"},
        {"only the second", {{TCOLLIDING_SECOND, second, 0}}, "<none>", second},
        // One name stored twice in two spellings: the later record wins and
        // the other name of the key stays reachable.
        {"first twice",
         {{TCOLLIDING_FIRST, "old", 8},
          {TCOLLIDING_SECOND, second, 8},
          {"Textures/Zone36/TO_03516.dds", first, 8}},
         first,
         second},
    };
    for (const Case& c : cases)
    {
        std::string path = m_dir / "collide.spk";
        ASSERT_EQ(TMakeZip(path, c.entries).size(), c.entries.size()) << c.label;
        SPakArchive* archive = nullptr;
        ASSERT_EQ(SPakArchiveOpen(path.c_str(), &archive), 1) << c.label;
        // The constants are passed to the lookup as they are, so they have to be in normalised
        // form already.
        for (const auto& [name, data] :
             {std::pair(TCOLLIDING_FIRST, c.firstData), std::pair(TCOLLIDING_SECOND, c.secondData)})
        {
            const bool present = data != "<none>";
            EXPECT_EQ(SPakArchiveHasEntry(archive, name), present ? 1 : 0) << c.label << name;
            SPakEntry* entry = nullptr;
            // A failed assertion ends the test, so the code below runs with a valid entry only.
            ASSERT_EQ(SPakEntryOpen(archive, name, &entry), present ? 1 : 0) << c.label << name;
            if (!present)
                continue;
            EXPECT_EQ(SPakEntryGetSize(entry), data.size()) << c.label << name;
            uint32_t crc = 0;
            EXPECT_EQ(SPakEntryGetCrc(entry, &crc), 1);
            EXPECT_EQ(crc, SToCrc32(data.data(), static_cast<int32_t>(data.size())));
            EXPECT_EQ(ReadAll(entry, 4096), data) << c.label << name;
            SPakEntryClose(entry);
        }
        SPakArchiveClose(archive);
    }
}

TEST_F(SPakArchiveTest, EveryEntryOfALargePackageReadsAsPythonWroteIt)
{
    // 50,000 texture names, among them the colliding pair, with small stored
    // or deflated contents; python lists each name and writes all contents
    // one after the other for the comparison.
    const std::string path = m_dir / "large.spk";
    const std::string blobPath = m_dir / "large.bin";
    // The fixed seed makes the names and sizes repeatable. A slice can be empty, when its random
    // end is not beyond its start, and is never longer than 399 bytes. Every tenth entry is stored
    // and the rest are deflated. The names are written in lower case with forward slashes, so they
    // need no normalising, and 50,000 entries still fit the 16-bit count of the end record.
    const std::string source =
        "import random, sys, zipfile\n"
        "rng = random.Random(95)\n"
        "words = ['to', 'facing', 'wall', 'roof', 'grass', 'stone']\n"
        "names = ['" +
        std::string(TCOLLIDING_FIRST) + "', '" + TCOLLIDING_SECOND +
        "']\n"
        "seen = set(names)\n"
        "while len(names) < 50000:\n"
        "    name = 'textures/zone%02d/%s_%05d.dds' % (rng.randrange(60),\n"
        "        rng.choice(words), rng.randrange(100000))\n"
        "    if name not in seen:\n"
        "        seen.add(name)\n"
        "        names.append(name)\n"
        "rng.shuffle(names)\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as archive, open(sys.argv[2], 'wb') as blob:\n"
        "    for index, name in enumerate(names):\n"
        "        data = (name.encode() * 12)[index % 7:rng.randrange(400)]\n"
        "        info = zipfile.ZipInfo(name, date_time=(2020, 1, 2, 3, 4, 6))\n"
        "        info.compress_type = zipfile.ZIP_STORED if index % 10 == 0 else "
        "zipfile.ZIP_DEFLATED\n"
        "        archive.writestr(info, data)\n"
        "        blob.write(data)\n"
        "        print(name, len(data))\n";
    bool ok = false;
    const std::string listing = TRunPython(m_dir / "large.py", source, {path, blobPath}, &ok);
    // Without the package and its listing there is nothing to compare, so a failed script ends the
    // test.
    ASSERT_TRUE(ok);
    const std::string blob = TReadFileBytes(blobPath);

    SPakArchive* archive = nullptr;
    ASSERT_EQ(SPakArchiveOpen(path.c_str(), &archive), 1);
    std::istringstream lines(listing);
    std::string name;
    size_t size = 0;
    size_t at = 0;
    int entries = 0;
    int wrong = 0;
    // Larger than the 399 bytes an entry can have, so one read must deliver each entry whole.
    std::vector<char> buffer(512);
    // Each line is a name and a size parted by a blank; the names contain no blanks, so plain
    // stream extraction is enough.
    while (lines >> name >> size)
    {
        SPakEntry* entry = nullptr;
        uint32_t count = 0;
        // The conditions run in order and stop at the first failure, so the entry is read only
        // after it opened with the right size. If the open fails, the entry stays null, which the
        // close below accepts.
        bool same =
            SPakEntryOpen(archive, name.c_str(), &entry) == 1 && SPakEntryGetSize(entry) == size &&
            SPakEntryRead(entry, buffer.data(), static_cast<uint32_t>(buffer.size()), &count) ==
                1 &&
            count == size && blob.compare(at, size, buffer.data(), count) == 0;
        SPakEntryClose(entry);
        // Only the first five mismatches are reported by name, so that a general failure does not
        // flood the output; all of them are counted.
        if (!same && ++wrong <= 5)
            ADD_FAILURE() << name << " does not read as written";
        // Advances by the listed size even after a mismatch, so one bad entry does not shift the
        // comparison of those after it.
        at += size;
        ++entries;
    }
    // Together with the size check below, this proves that the loop went through the full listing
    // and did not stop early on a line it could not parse.
    EXPECT_EQ(entries, 50000);
    EXPECT_EQ(at, blob.size());
    EXPECT_EQ(wrong, 0);
    SPakArchiveClose(archive);
}

TEST_F(SPakArchiveTest, SeeksInDeflatedData)
{
    SPakArchive* archive = nullptr;
    ASSERT_EQ(SPakArchiveOpen(m_path.c_str(), &archive), 1);
    SPakEntry* entry = nullptr;
    ASSERT_EQ(SPakEntryOpen(archive, "scripts/ui/main.lua", &entry), 1);
    std::vector<char> buffer(1000);
    uint32_t count = 0;
    // Captures the entry variable by reference, so the same helper serves the stored entry opened
    // into it later. It returns only the bytes delivered, which may be fewer than asked for.
    auto readAt = [&](uint32_t size)
    {
        EXPECT_EQ(SPakEntryRead(entry, buffer.data(), size, &count), 1);
        return std::string(buffer.data(), count);
    };

    EXPECT_EQ(SPakEntrySeek(entry, 70000, 0), 70000); // forwards across buffers
    EXPECT_EQ(readAt(100), m_main.substr(70000, 100));
    EXPECT_EQ(SPakEntrySeek(entry, 10, 0), 10); // backwards: restarts
    EXPECT_EQ(SPakEntryTell(entry), 10u);
    EXPECT_EQ(readAt(100), m_main.substr(10, 100));
    // Origin 1 counts from the current position: 10 plus the 100 bytes just read is 110, and 500
    // more is 610.
    EXPECT_EQ(SPakEntrySeek(entry, 500, 1), 610);
    EXPECT_EQ(readAt(50), m_main.substr(610, 50));
    // From the end: the offset counts onwards, so only 0 stays inside.
    EXPECT_EQ(SPakEntrySeek(entry, 0, 2), static_cast<int64_t>(m_main.size()));
    EXPECT_EQ(readAt(10), "");
    EXPECT_EQ(SPakEntrySeek(entry, 1, 2), -1);
    // The refused seek left the position where it was, at the end.
    EXPECT_EQ(SPakEntryTell(entry), m_main.size());
    // The offset is unsigned, so this is a huge step forwards and not one back. Added to 100000 in
    // 32 bits it would wrap round to 99999 and look valid, so the sum must not be allowed to wrap.
    EXPECT_EQ(SPakEntrySeek(entry, 0xFFFFFFFFu, 1), -1);
    // The origins are 0, 1 and 2; another value is refused.
    EXPECT_EQ(SPakEntrySeek(entry, 0, 3), -1);
    EXPECT_EQ(SPakEntrySeek(entry, 99990, 0), 99990);
    // Only 10 bytes remain after 99990, so a request for 1000 is cut to those.
    EXPECT_EQ(readAt(1000), m_main.substr(99990));
    SPakEntryClose(entry);

    // A stored entry moves without reading.
    ASSERT_EQ(SPakEntryOpen(archive, "readme.txt", &entry), 1);
    EXPECT_EQ(SPakEntrySeek(entry, 7, 0), 7);
    EXPECT_EQ(readAt(100), "bytes\r\n");
    EXPECT_EQ(SPakEntrySeek(entry, 0, 0), 0);
    EXPECT_EQ(readAt(6), "stored");
    SPakEntryClose(entry);
    SPakArchiveClose(archive);
}

// The offset of the central directory record of `name`.
size_t CentralRecord(const std::string& bytes, const std::string& name)
{
    // Walks from one central record signature to the next and returns npos when no record fits.
    // The search continues just behind the four signature bytes.
    for (size_t at = bytes.find(std::string("PK\x01\x02", 4)); at != std::string::npos;
         at = bytes.find(std::string("PK\x01\x02", 4), at + 4))
    {
        // The name starts 46 bytes into the record. It is compared as written, case included, and
        // only over its own length, so a record whose name merely begins with it would match too.
        if (bytes.compare(at + 46, name.size(), name) == 0)
            return at;
    }
    return std::string::npos;
}

TEST_F(SPakArchiveTest, StoredDataCutShortFailsTheRead)
{
    // The file is cut while the stored entry is open (another program truncates the package):
    // the read ends where the file ends, then fails. It used to report a read of 4,294,967,295
    // bytes and move the position back by one.
    const std::string path = Reopen(m_bytes);
    SPakArchive* archive = nullptr;
    ASSERT_EQ(SPakArchiveOpen(path.c_str(), &archive), 1);
    SPakEntry* entry = nullptr;
    ASSERT_EQ(SPakEntryOpen(archive, "readme.txt", &entry), 1);
    // The first data byte of the stored entry: its local header offset, the 30 fixed header bytes
    // and the name.
    const uint32_t data =
        static_cast<uint32_t>(m_offsets["readme.txt"] + 30 + strlen("readme.txt"));
    const uint32_t left = 5;
    // The cut has to come after the entry was opened, because an entry whose data runs past the
    // end of the file is refused at opening.
    ASSERT_EQ(0, truncate(path.c_str(), data + left));
    const uint32_t stated = SPakEntryGetSize(entry);
    // The entry must promise more than is left, 14 bytes against 5, or the read below would not
    // meet the end of the file.
    ASSERT_GT(stated, left);
    std::vector<char> buffer(stated);
    uint32_t count = 0;
    EXPECT_EQ(SPakEntryRead(entry, buffer.data(), stated, &count), 1);
    EXPECT_EQ(count, left);
    EXPECT_EQ(std::string(buffer.data(), left), "store");
    // The failure must repeat for small and large requests alike, with the count set to 0 and the
    // position kept at the 5 bytes delivered.
    for (uint32_t block : {1u, 4096u})
    {
        count = 5;
        EXPECT_EQ(SPakEntryRead(entry, buffer.data(), block, &count), 0);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(SPakEntryTell(entry), left);
    }
    SPakEntryClose(entry);
    SPakArchiveClose(archive);
}

TEST_F(SPakArchiveTest, PackedDataPastTheEndFailsThatEntryOnly)
{
    // The directory's sizes size the readers' buffers: an entry whose packed data would run past
    // the end of the file does not open; the other entries do.
    struct Case
    {
        const char* what;
        const char* name;
        uint32_t packed;
        uint32_t unpacked;
    };
    // The last case takes the smallest packed size that is too large: if the file had 1000 bytes
    // and the data began at 400, 600 would just fit and 601 is used.
    const Case cases[] = {
        {"both sizes 0xffffffff", "readme.txt", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"packed data past the end", "Scripts/UI/Main.lua", static_cast<uint32_t>(m_bytes.size()),
         static_cast<uint32_t>(m_main.size())},
        {"one byte past the end", "readme.txt",
         static_cast<uint32_t>(m_bytes.size() -
                               (m_offsets["readme.txt"] + 30 + strlen("readme.txt")) + 1),
         14},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string bytes = m_bytes;
        const size_t record = CentralRecord(bytes, c.name);
        // The fields at 20 and 24 of a central record are the packed and the unpacked size.
        TPut32(bytes, record + 20, c.packed);
        TPut32(bytes, record + 24, c.unpacked);
        SPakArchive* archive = nullptr;
        ASSERT_EQ(SPakArchiveOpen(Reopen(bytes).c_str(), &archive), 1);
        // The cases use the names as written, which is what CentralRecord needs, while the lookup
        // needs the normalised form. The buffer has room for the terminator and is then cut back
        // to the text.
        std::string normalised(strlen(c.name) + 1, '\0');
        SPakNormalizeName(c.name, normalised.data(), 0);
        normalised.resize(strlen(normalised.c_str()));
        SPakEntry* entry = nullptr;
        EXPECT_EQ(SPakEntryOpen(archive, normalised.c_str(), &entry), 0);
        EXPECT_EQ(entry, nullptr);
        ASSERT_EQ(SPakEntryOpen(archive, "a.txt", &entry), 1);
        EXPECT_EQ(ReadAll(entry, 4096), "second");
        SPakEntryClose(entry);
        SPakArchiveClose(archive);
    }
}

TEST_F(SPakArchiveTest, DamagedDeflateDataFailsTheRead)
{
    // Garbage in place of the compressed bytes of the big entry.
    std::string bytes = m_bytes;
    size_t data = m_offsets["Scripts/UI/Main.lua"] + 30 + strlen("Scripts/UI/Main.lua");
    // With all bits set, the first block header names the reserved block type 3, which deflate
    // does not allow, so unpacking fails before it yields a byte.
    for (size_t i = 0; i < 64; ++i)
        bytes[data + i] = static_cast<char>(0xFF);
    SPakArchive* archive = nullptr;
    ASSERT_EQ(SPakArchiveOpen(Reopen(bytes).c_str(), &archive), 1);
    SPakEntry* entry = nullptr;
    ASSERT_EQ(SPakEntryOpen(archive, "scripts/ui/main.lua", &entry), 1);
    std::vector<char> buffer(m_main.size());
    uint32_t count = 5;
    EXPECT_EQ(SPakEntryRead(entry, buffer.data(), static_cast<uint32_t>(buffer.size()), &count), 0);
    EXPECT_EQ(count, 0u);
    // Moving within deflated data means unpacking up to the target, so the same damage makes the
    // seek fail.
    EXPECT_EQ(SPakEntrySeek(entry, 5000, 0), -1);
    SPakEntryClose(entry);
    SPakArchiveClose(archive);

    // A stated size beyond the compressed data: the read ends where the data
    // ends, then fails.
    std::string grown = m_bytes;
    size_t record = grown.find(std::string("PK\x01\x02", 4));
    // The directory now promises 100010 bytes while the compressed stream still ends after 100000.
    TPut32(grown, record + 24, static_cast<unsigned long>(m_main.size() + 10));
    ASSERT_EQ(SPakArchiveOpen(Reopen(grown).c_str(), &archive), 1);
    ASSERT_EQ(SPakEntryOpen(archive, "scripts/ui/main.lua", &entry), 1);
    std::vector<char> all(m_main.size() + 10);
    EXPECT_EQ(SPakEntryRead(entry, all.data(), static_cast<uint32_t>(all.size()), &count), 1);
    EXPECT_EQ(std::string(all.data(), count), m_main);
    EXPECT_EQ(SPakEntryRead(entry, all.data(), 10, &count), 0);
    SPakEntryClose(entry);
    SPakArchiveClose(archive);
}

TEST_F(SPakArchiveTest, CrcCheckFailsTheReadThatCompletesDamagedData)
{
    // The directory's CRC-32 of the big deflated entry and of the empty one
    // made wrong, and a byte of the stored entry's data changed.
    std::string bytes = m_bytes;
    const size_t crcField = 16;
    size_t main = CentralRecord(bytes, "Scripts/UI/Main.lua");
    size_t empty = CentralRecord(bytes, "empty.txt");
    ASSERT_NE(main, std::string::npos);
    ASSERT_NE(empty, std::string::npos);
    // Flipping one bit of the right checksum makes sure that the stored value is wrong whatever
    // the sample text is.
    TPut32(bytes, main + crcField, SToCrc32(m_main.data(), int32_t(m_main.size())) ^ 1u);
    // The CRC-32 of no data is 0, so any other value is wrong for the empty entry.
    TPut32(bytes, empty + crcField, 7);
    // Here the checksum stays right and the first data byte changes, from "s" to "S".
    bytes[m_offsets["readme.txt"] + 30 + strlen("readme.txt")] = 'S';
    const std::string path = Reopen(bytes);

    SPakArchive* archive = nullptr;
    ASSERT_EQ(SPakArchiveOpen(path.c_str(), &archive), 1);
    // Off by default: the damage goes unnoticed.
    SPakEntry* entry = nullptr;
    ASSERT_EQ(SPakEntryOpen(archive, "scripts/ui/main.lua", &entry), 1);
    EXPECT_EQ(ReadAll(entry, 4096), m_main);
    SPakEntryClose(entry);
    ASSERT_EQ(SPakEntryOpen(archive, "readme.txt", &entry), 1);
    EXPECT_EQ(ReadAll(entry, 64), "Stored bytes\r\n");
    SPakEntryClose(entry);

    SPakArchiveSetCheckCrc(archive, 1);
    ASSERT_EQ(SPakEntryOpen(archive, "scripts/ui/main.lua", &entry), 1);
    // Every read before the last one delivers; the one reaching the end fails
    // and leaves the position before its bytes.
    std::vector<char> buffer(40000);
    uint32_t count = 0;
    EXPECT_EQ(SPakEntryRead(entry, buffer.data(), 40000, &count), 1);
    EXPECT_EQ(SPakEntryRead(entry, buffer.data(), 40000, &count), 1);
    // Two reads delivered 80000 bytes; this one would take the last 20000 and complete the entry,
    // so the checksum is compared here and none of its bytes are handed over.
    EXPECT_EQ(SPakEntryRead(entry, buffer.data(), 40000, &count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(SPakEntryTell(entry), 80000u);
    EXPECT_EQ(SPakEntryRead(entry, buffer.data(), 40000, &count), 0);
    // Read again from the start, it is checked again.
    EXPECT_EQ(SPakEntrySeek(entry, 0, 0), 0);
    EXPECT_EQ(SPakEntryRead(entry, buffer.data(), 40000, &count), 1);
    EXPECT_EQ(SPakEntrySeek(entry, 99999, 0), 99999); // skips through the data
    // The seek unpacked the skipped bytes and they count towards the checksum, so reading the one
    // remaining byte completes the check and fails.
    EXPECT_EQ(SPakEntryRead(entry, buffer.data(), 10, &count), 0);
    SPakEntryClose(entry);

    const char* damaged[] = {"readme.txt", "empty.txt"};
    for (const char* name : damaged)
    {
        ASSERT_EQ(SPakEntryOpen(archive, name, &entry), 1) << name;
        count = 5;
        // The request covers the whole entry, so the first read already reaches the end and fails.
        // This holds for the empty entry too, where a read would otherwise succeed with a count of
        // 0.
        EXPECT_EQ(SPakEntryRead(entry, buffer.data(), 64, &count), 0) << name;
        EXPECT_EQ(count, 0u) << name;
        SPakEntryClose(entry);
    }
    // A stored entry entered by a seek is not checked: its start was not read.
    ASSERT_EQ(SPakEntryOpen(archive, "readme.txt", &entry), 1);
    EXPECT_EQ(SPakEntrySeek(entry, 7, 0), 7);
    EXPECT_EQ(ReadAll(entry, 64), "bytes\r\n");
    SPakEntryClose(entry);
    SPakArchiveClose(archive);
}

TEST_F(SPakArchiveTest, CrcCheckPassesSoundEntries)
{
    SPakArchive* archive = nullptr;
    ASSERT_EQ(SPakArchiveOpen(m_path.c_str(), &archive), 1);
    SPakArchiveSetCheckCrc(archive, 1);
    const std::pair<const char*, std::string> entries[] = {
        {"scripts/ui/main.lua", m_main},
        {"readme.txt", "stored bytes\r\n"},
        {"a.txt", "second"},
        {"empty.txt", ""},
    };
    // Twice each, so pooled inflaters serve the second round.
    for (int round = 0; round < 2; ++round)
    {
        for (const auto& [name, expected] : entries)
        {
            SPakEntry* entry = nullptr;
            ASSERT_EQ(SPakEntryOpen(archive, name, &entry), 1) << name;
            EXPECT_EQ(ReadAll(entry, 1000), expected) << name;
            char end[4];
            uint32_t count = 5;
            // A further read at the end still succeeds with nothing, so passing the check does not
            // change how the end is reported.
            EXPECT_EQ(SPakEntryRead(entry, end, 4, &count), 1) << name;
            EXPECT_EQ(count, 0u) << name;
            SPakEntryClose(entry);
        }
    }
    // Several entries open at once each have their own inflater.
    SPakEntry* first = nullptr;
    SPakEntry* second = nullptr;
    ASSERT_EQ(SPakEntryOpen(archive, "scripts/ui/main.lua", &first), 1);
    ASSERT_EQ(SPakEntryOpen(archive, "scripts/ui/main.lua", &second), 1);
    std::string one;
    std::string two;
    std::vector<char> buffer(3000);
    uint32_t count = 0;
    // The two entries advance at different speeds: 3000 bytes a turn finish after 34 turns, 1700
    // after 59. In between, the first entry is read at its end again and again, which has to keep
    // succeeding with a count of 0.
    while (one.size() < m_main.size() || two.size() < m_main.size())
    {
        ASSERT_EQ(SPakEntryRead(first, buffer.data(), 3000, &count), 1);
        one.append(buffer.data(), count);
        ASSERT_EQ(SPakEntryRead(second, buffer.data(), 1700, &count), 1);
        two.append(buffer.data(), count);
    }
    EXPECT_EQ(one, m_main);
    EXPECT_EQ(two, m_main);
    SPakEntryClose(first);
    SPakEntryClose(second);
    // A null archive has to be accepted here; the call gives no result to check, so getting past
    // it is the test.
    SPakArchiveSetCheckCrc(nullptr, 1);
    SPakArchiveClose(archive);
}
} // namespace
