/*
 * Exercises the SPakfile handle, which opens a path as a package entry or a plain file and then
 * reads, seeks, writes and reports sizes through one interface. Package names are resolved by the
 * current manager, set through SPakfileMgr::SetInstance; whether a plain file or an entry wins
 * depends on its local-first setting. A handle holds one file at a time and has to be closed
 * before Open or Create can succeed again. Entries refuse writing, and 64-bit sizes and positions
 * are split into a low result and an optional high word.
 */
#include "engine/base/pak/SPakfile.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/system/SDir.h"
#include "tests/engine/base/pak/TCollidingNames.h"
#include "tests/engine/base/pak/TGameData.h"

namespace
{
// The whole file through the handle.
std::string ReadAll(SPakfile& file)
{
    std::string all;
    char buffer[3000];
    uint32_t count = 0;
    // Success with zero bytes is the end of the file. A failure stops the loop as well, so the
    // caller sees a shortened text.
    while (file.ReadFile(buffer, sizeof(buffer), &count) && count > 0)
        all.append(buffer, count);
    return all;
}

std::string OpenAndRead(const char* path, const char* pakName = nullptr)
{
    SPakfile file;
    if (!file.Open(path, pakName))
        return "<none>";
    return ReadAll(file);
}

class SPakfileTest : public TGameData
{
};

TEST_F(SPakfileTest, OpensPackageEntriesUnderAnySpelling)
{
    for (const char* spelling :
         {"./Scripts/UI/Main.lua", "scripts/ui/main.lua", ".\\SCRIPTS/ui\\main.LUA"})
    {
        SPakfile file;
        ASSERT_EQ(file.Open(spelling), 1) << spelling;
        EXPECT_EQ(file.GetKind(), SPakfile::KIND_ENTRY);
        // Starts at 9 so that the 0 expected below must have been written.
        uint32_t high = 9;
        EXPECT_EQ(file.GetFileSize(&high), m_main.size());
        EXPECT_EQ(high, 0u);
        EXPECT_EQ(ReadAll(file), m_main);
        EXPECT_EQ(file.IsEOF(), 1);
    }
    EXPECT_EQ(OpenAndRead("./Scripts/Both.lua"), "update1 both");
    EXPECT_EQ(OpenAndRead("settings/override.txt", "res/base.spk"), "from update0");
    EXPECT_EQ(OpenAndRead("shared.txt", "res/extra.spk"), "extra");
    EXPECT_EQ(OpenAndRead("nowhere.txt"), "<none>");
}

TEST_F(SPakfileTest, EntriesMoveAndRefuseWrites)
{
    SPakfile file;
    // Asking for write access does not stop an entry from opening; it is WriteFile that refuses.
    ASSERT_EQ(file.Open("./Scripts/UI/Main.lua", nullptr, SPAKFILE_OPEN_WRITE), 1);
    char buffer[16];
    uint32_t count = 5;
    EXPECT_EQ(file.WriteFile("x", 1, &count), 0);
    // A refused write sets the count to 0, so the earlier 5 cannot be taken for bytes written.
    EXPECT_EQ(count, 0u);
    int32_t high = 77;
    EXPECT_EQ(file.SetFilePointer(60000, &high, SPAKFILE_BEGIN), 60000u);
    EXPECT_EQ(high, 77); // untouched for entries
    EXPECT_EQ(file.SetFilePointer(5, nullptr, SPAKFILE_CURRENT), 60005u);
    ASSERT_EQ(file.ReadFile(buffer, sizeof(buffer), &count), 1);
    // The two moves add up, 60000 + 5, and the read takes 16 bytes from there, which leaves the
    // position at 60021.
    EXPECT_EQ(std::string(buffer, count), m_main.substr(60005, 16));
    EXPECT_EQ(file.SetFilePointer(3, nullptr, SPAKFILE_BEGIN), 3u); // backwards
    ASSERT_EQ(file.ReadFile(buffer, 4, &count), 1);
    EXPECT_EQ(std::string(buffer, count), m_main.substr(3, 4));
    uint32_t position = 0;
    // 3 from the move plus the 4 bytes read gives 7; the high word comes back through the pointer.
    EXPECT_EQ(file.GetFilePointer(&position), 7u);
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(file.IsEOF(), 0);
    EXPECT_EQ(file.SetFilePointer(0, nullptr, SPAKFILE_END), m_main.size());
    EXPECT_EQ(file.IsEOF(), 1);
    // At the end a read succeeds with no bytes, unlike the failure of a damaged entry, so callers
    // can tell the two apart.
    EXPECT_EQ(file.ReadFile(buffer, 4, &count), 1);
    EXPECT_EQ(count, 0u);
    // An entry cannot be moved past its end; 0xFFFFFFFF marks the refusal.
    EXPECT_EQ(file.SetFilePointer(1, nullptr, SPAKFILE_END), 0xFFFFFFFFu);
}

TEST_F(SPakfileTest, LocalDecidesBetweenPlainFilesAndEntries)
{
    TWriteFileBytes("shared.txt", "plain shared");
    // The package entry wins here even though a plain file of that name now exists.
    EXPECT_EQ(OpenAndRead("shared.txt"), "base");
    EXPECT_EQ(OpenAndRead("paklist.txt").substr(0, 8), "[PakDir]"); // only on disk
    Reinit(1);
    EXPECT_EQ(OpenAndRead("shared.txt"), "plain shared");
    // When no plain file exists, local first still goes on to the packages.
    EXPECT_EQ(OpenAndRead("extra/only.txt"), "only extra");
    EXPECT_EQ(OpenAndRead("nowhere.txt"), "<none>");
    // Local first does not fall back to the plain file once it was absent.
    EXPECT_EQ(OpenAndRead(".\\nowhere.txt"), "<none>");
}

TEST_F(SPakfileTest, PiecesNeedADownloader)
{
    const char* path = "./scripts/both.lua";
    // The piece is valid, with a matching CRC, so its content is not the reason that it is passed
    // over.
    TWriteFileBytes(PiecePath(path), PieceBytes("from the piece", Crc("from the piece")));
    // Without a package downloader the piece is passed over for the entry.
    EXPECT_EQ(OpenAndRead(path), "update1 both");
    const char* only = "./scripts/pieceonly.lua";
    TWriteFileBytes(PiecePath(only), PieceBytes("piece only", Crc("piece only")));
    EXPECT_EQ(OpenAndRead(only), "<none>");
    // The path exists as a piece and still does not open: without a downloader a positive
    // IsPathExist is no promise that Open succeeds.
    EXPECT_EQ(m_manager.IsPathExist(only), 1);
}

TEST_F(SPakfileTest, PlainFilesHaveSixtyFourBitSizes)
{
    const std::string big = "big.bin";
    TWriteFileBytes(big, "");
    // 2^32 + 5 bytes, so the size splits into a high word of 1 and a low word of 5.
    std::filesystem::resize_file(big, (1ull << 32) + 5); // sparse
    SPakfile file;
    ASSERT_EQ(file.Open(big.c_str()), 1);
    EXPECT_EQ(file.GetKind(), SPakfile::KIND_PLAIN);
    uint32_t high = 0;
    EXPECT_EQ(file.GetFileSize(&high), 5u);
    EXPECT_EQ(high, 1u);
    int32_t seekHigh = 1;
    // The target is 1 * 2^32 + 2; the low word is returned and the high word goes back through the
    // same variable.
    EXPECT_EQ(file.SetFilePointer(2, &seekHigh, SPAKFILE_BEGIN), 2u);
    EXPECT_EQ(seekHigh, 1);
    uint32_t positionHigh = 0;
    EXPECT_EQ(file.GetFilePointer(&positionHigh), 2u);
    EXPECT_EQ(positionHigh, 1u);
    // A high word of -1 moves backwards.
    seekHigh = -1;
    // High word -1 with low word 0xFFFFFFFD is the 64-bit offset -3. From the end, 2^32 + 5 - 3 =
    // 2^32 + 2, hence low 2 and high 1.
    EXPECT_EQ(file.SetFilePointer(0xFFFFFFFDu, &seekHigh, SPAKFILE_END), 2u);
    EXPECT_EQ(seekHigh, 1);
    EXPECT_EQ(file.IsEOF(), 0);
    // Without a high word the offset is unsigned.
    EXPECT_EQ(file.SetFilePointer(7, nullptr, SPAKFILE_BEGIN), 7u);
    EXPECT_EQ(file.GetFilePointer(nullptr), 7u);
}

TEST_F(SPakfileTest, ModesOfPlainFiles)
{
    TWriteFileBytes("settings/plain.txt", "abcdef");
    uint32_t count = 0;
    {
        SPakfile file;
        ASSERT_EQ(file.Open("settings/plain.txt"), 1);
        // Without the write flag a plain file is open for reading only.
        EXPECT_EQ(file.WriteFile("X", 1, &count), 0);
    }
    {
        // Reading and writing, neither created nor truncated.
        SPakfile file;
        ASSERT_EQ(file.Open("settings/plain.txt", nullptr, SPAKFILE_OPEN_WRITE), 1);
        EXPECT_EQ(file.WriteFile("XY", 2, &count), 1);
        EXPECT_EQ(count, 2u);
        char rest[8];
        // Reading and writing share one position: after the 2 bytes written, the read goes on at
        // "cdef".
        EXPECT_EQ(file.ReadFile(rest, sizeof(rest), &count), 1);
        EXPECT_EQ(std::string(rest, count), "cdef");
    }
    EXPECT_EQ(TReadFileBytes("settings/plain.txt"), "XYcdef");
    SPakfile file;
    // Write access needs an existing file; a failed open must not leave a new one behind.
    EXPECT_EQ(file.Open("settings/new.txt", nullptr, SPAKFILE_OPEN_WRITE), 0);
    EXPECT_FALSE(SDirIsExist("settings/new.txt"));
    // The additional bit 8 neither prevents the opening nor empties the file.
    EXPECT_EQ(file.Open("settings/plain.txt", nullptr, SPAKFILE_OPEN_WRITE | 8), 1);
    file.Close();
    EXPECT_EQ(TReadFileBytes("settings/plain.txt"), "XYcdef");
}

TEST_F(SPakfileTest, CreateMakesPlainFiles)
{
    SPakfile file;
    ASSERT_EQ(file.Create("saved/deep/a.txt", 0), 1);
    EXPECT_EQ(file.GetKind(), SPakfile::KIND_PLAIN);
    uint32_t count = 0;
    EXPECT_EQ(file.WriteFile("hello", 5, &count), 1);
    // The handle still holds a.txt, so Create is refused although its second argument allows
    // replacing.
    EXPECT_EQ(file.Create("other.txt", 1), 0); // already open
    file.Close();
    EXPECT_EQ(TReadFileBytes("saved/deep/a.txt"), "hello");
    // With 0 an existing file is refused and keeps its content.
    EXPECT_EQ(file.Create("saved/deep/a.txt", 0), 0);
    EXPECT_EQ(TReadFileBytes("saved/deep/a.txt"), "hello");
    // With 1 an existing file is replaced, which leaves it empty; backslashes in the path lead to
    // the same file.
    ASSERT_EQ(file.Create("saved\\deep\\a.txt", 1), 1);
    file.Close();
    EXPECT_EQ(TReadFileBytes("saved/deep/a.txt"), "");
    EXPECT_EQ(file.Create(nullptr, 1), 0);
}

TEST_F(SPakfileTest, HandlesThatAreNotOpen)
{
    SPakfile file;
    char buffer[4];
    // The variables start with odd values so that the reset of the count below is visible.
    uint32_t count = 3;
    uint32_t high = 4;
    int32_t seekHigh = 5;
    EXPECT_EQ(file.IsOpen(), 0);
    EXPECT_EQ(file.ReadFile(buffer, 4, &count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(file.WriteFile(buffer, 4, &count), 0);
    EXPECT_EQ(file.GetFileSize(&high), 0xFFFFFFFFu);
    EXPECT_EQ(file.GetFilePointer(&high), 0xFFFFFFFFu);
    EXPECT_EQ(file.SetFilePointer(0, &seekHigh, SPAKFILE_BEGIN), 0xFFFFFFFFu);
    // A handle that is not open reports its end, so a loop that waits for IsEOF stops.
    EXPECT_EQ(file.IsEOF(), 1);
    // Closing a handle that is not open is allowed.
    file.Close();

    // An open handle refuses another Open and keeps what it holds.
    ASSERT_EQ(file.Open("shared.txt"), 1);
    EXPECT_EQ(file.Open("paklist.txt"), 0);
    // The refused Open has not moved or replaced the entry held, so it still reads from its start.
    EXPECT_EQ(ReadAll(file), "base");
    file.Close();
    EXPECT_EQ(file.GetKind(), SPakfile::KIND_NONE);
    // After Close the same handle can take a file of another kind.
    ASSERT_EQ(file.Open("paklist.txt"), 1);
    EXPECT_EQ(file.GetKind(), SPakfile::KIND_PLAIN);
    EXPECT_EQ(file.Open(nullptr), 0);
}

TEST_F(SPakfileTest, LongPathsFailRatherThanOpenAnotherFile)
{
    // A plain file whose path is 255 characters long.
    std::string folder = std::string(120, 'd') + "/" + std::string(120, 'e');
    SDirCreate(folder.c_str(), 0);
    // The two folders and their slash make 241 characters; one more slash and 255 - 241 - 1 = 13
    // letters bring the path to 255. No single name comes near that length, so the whole path is
    // what is tried.
    std::string path = folder + "/" + std::string(255 - folder.size() - 1, 'f');
    ASSERT_EQ(path.size(), 255u);
    TWriteFileBytes(path, "the 255-character file");
    EXPECT_EQ(OpenAndRead(path.c_str()), "the 255-character file");
    // One more character would be cut to that file's path.
    EXPECT_EQ(OpenAndRead((path + "g").c_str()), "<none>");
    SPakfile file;
    // Replacing is allowed here, so a path cut to 255 characters would have emptied the file
    // written above.
    EXPECT_EQ(file.Create((path + "g").c_str(), 1), 0);
}

TEST_F(SPakfileTest, NamesOfOneCrcOpenTheirOwnEntriesAcrossPackages)
{
    // The update package holds one name of the key, a base package both: the
    // other name passes the update package and is found in the base.
    const std::string first = TCollidingFirstData();
    const std::string second = TCollidingSecondData();
    m_manager.Shutdown();
    // The base package's copy of the first name has data of its own, "base first"; reading it
    // would mean that the update package had been skipped.
    ASSERT_EQ(TMakeZips({{"res/update1.spk",
                          {{"scripts/both.lua", "update1 both", 8}, {TCOLLIDING_FIRST, first, 8}}},
                         {"res/extra.spk",
                          {{"shared.txt", "extra", 8},
                           {TCOLLIDING_FIRST, "base first", 8},
                           {TCOLLIDING_SECOND, second, 0}}}})
                  .size(),
              2u);
    ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);

    struct Case
    {
        const char* path;
        // Refers to the strings above, which outlive the table.
        const std::string& data;
    };
    const Case cases[] = {{TCOLLIDING_FIRST, first},
                          {"./Textures/Zone09/Facing_30969.dds", second},
                          {TCOLLIDING_SECOND, second}};
    for (const Case& c : cases)
    {
        SPakfile file;
        ASSERT_EQ(file.Open(c.path), 1) << c.path;
        EXPECT_EQ(file.GetKind(), SPakfile::KIND_ENTRY);
        // The size has to come from the same entry as the data, not from the other name under that
        // key.
        EXPECT_EQ(file.GetFileSize(nullptr), c.data.size()) << c.path;
        EXPECT_EQ(ReadAll(file), c.data) << c.path;
        EXPECT_EQ(m_manager.IsPathExist(c.path), 1) << c.path;
    }
    // Restricted to the base package, the update package still overrides
    // its own name only.
    EXPECT_EQ(OpenAndRead(TCOLLIDING_FIRST, "res/extra.spk"), first);
    EXPECT_EQ(OpenAndRead(TCOLLIDING_SECOND, "res/extra.spk"), second);
    // update1 holds an entry with this key but another name, and base.spk has neither, so a match
    // of the key alone must not open anything.
    EXPECT_EQ(OpenAndRead(TCOLLIDING_SECOND, "res/base.spk"), "<none>");

    // Without the base package the other name exists nowhere.
    m_manager.Shutdown();
    std::filesystem::remove("res/extra.spk");
    // The list still names extra.spk; a listed package that is missing does not stop Init.
    ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
    EXPECT_EQ(OpenAndRead(TCOLLIDING_FIRST), first);
    EXPECT_EQ(OpenAndRead(TCOLLIDING_SECOND), "<none>");
    // The presence check has to compare names too, or the first name's entry would answer for the
    // second.
    EXPECT_EQ(m_manager.IsPathExist(TCOLLIDING_SECOND), 0);
}

TEST_F(SPakfileTest, WithoutAManagerOnlyPlainFilesOpen)
{
    // m_manager still exists with its packages, but the handle works through the current instance,
    // and now there is none.
    SPakfileMgr::SetInstance(nullptr);
    EXPECT_EQ(OpenAndRead("shared.txt"), "<none>");
    TWriteFileBytes("shared.txt", "plain shared");
    EXPECT_EQ(OpenAndRead("shared.txt"), "plain shared");
    EXPECT_EQ(OpenAndRead(".\\shared.txt"), "plain shared");
}
} // namespace

namespace
{
// An entry whose data does not read is a damaged package: the file system notes the package
// and the entry, for the start's failure line.
TEST_F(SPakfileTest, AnEntryWhoseDataDoesNotReadIsNotedAsTheFault)
{
    std::string package = TReadFileBytes("res/base.spk");
    // The entry's data starts behind the local header: 30 fixed bytes, then the name.
    const long data =
        m_offsets["res/base.spk"][MAIN_LUA] + 30 + static_cast<long>(strlen(MAIN_LUA));
    // Only data bytes are overwritten. The header and the directory stay intact, so the entry
    // opens and the damage appears at the first read.
    for (long i = 0; i < 64; ++i)
        package[static_cast<size_t>(data + i)] = '\xff';
    TWriteFileBytes("res/base.spk", package);
    // Lists base.spk alone, so that a missing package does not take the place of the first fault.
    TWriteFileBytes("paklist.txt",
                    "[PakDir]\r\nres\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                    "[AutoDownload]\r\nautodownload\r\n[AutoDownloadDir]\r\ndownload\r\n"
                    "[Paks]\r\nbase.spk\r\n\r\n[Local]\r\n0\r\n");
    ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
    ASSERT_EQ(m_manager.GetFirstFault().File, "");
    SPakfile file;
    ASSERT_EQ(file.Open(MAIN_LUA), 1);
    char buffer[3000];
    uint32_t count = 7;
    // A failure with a count of 0, where the plain end of a file would be a success with 0.
    EXPECT_EQ(file.ReadFile(buffer, sizeof(buffer), &count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(m_manager.GetFirstFault().File, "res/base.spk");
    // "the data of" sets this apart from the message for an entry that does not open at all.
    EXPECT_EQ(m_manager.GetFirstFault().What,
              "the data of its entry scripts/ui/main.lua is damaged");
}
} // namespace
