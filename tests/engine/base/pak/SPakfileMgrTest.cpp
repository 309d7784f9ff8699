/*
 * Exercises the package manager on a small game layout: lookups through update and base packages,
 * the first noted fault, name keys, piece and descriptor files, and the table classes that load by
 * path. The fixture supplies m_manager already initialised with the layout in the current folder,
 * so tests write relative paths and compare bytes. A test that changes a package or the list calls
 * Init again before it expects the change to show. Pieces and descriptors are plain files found at
 * the call, so they need no new Init.
 */
#include "engine/base/pak/SPakfileMgr.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/pak/SIniFile.h"
#include "engine/base/pak/SPakArchive.h"
#include "engine/base/pak/SPieceFile.h"
#include "engine/base/pak/STabFile.h"
#include "engine/base/pak/STabRFile.h"
#include "engine/base/system/SDir.h"
#include "tests/engine/base/pak/TGameData.h"

namespace
{
class SPakfileMgrTest : public TGameData
{
protected:
    // The entry's bytes as FindEntry opens it, or "<none>".
    std::string Find(const char* path, const char* pakName = nullptr)
    {
        SPakEntry* entry = nullptr;
        // An entry without bytes would give "", so an absent name stays distinct from an empty
        // one.
        if (!m_manager.FindEntry(path, pakName, &entry))
            return "<none>";
        std::string all;
        char buffer[4096];
        uint32_t count = 0;
        // Zero bytes read marks the end. A failing read ends the loop too, so damaged data shows
        // up as a shortened text, not as an error.
        while (SPakEntryRead(entry, buffer, sizeof(buffer), &count) && count > 0)
            all.append(buffer, count);
        // An opened entry has to be handed back. The check that follows passes no entry pointer,
        // so it leaves nothing to close.
        m_manager.CloseEntry(entry);
        // Presence alone agrees with opening.
        EXPECT_EQ(m_manager.FindEntry(path, pakName, nullptr), 1) << path;
        return all;
    }
};

TEST_F(SPakfileMgrTest, SearchesUpdatesFromTheHighestThenBasesInOrder)
{
    // update0, update1 and update3 exist: numbering ends at the gap.
    EXPECT_EQ(Find("./Scripts/Both.lua"), "update1 both");
    // The search goes on down to update0 when update1 lacks the name.
    EXPECT_EQ(Find("scripts/only0.lua"), "only in 0");
    // update2 is the gap, so update3 is not consulted although its file is there.
    EXPECT_EQ(Find("scripts/only3.lua"), "<none>");
    EXPECT_EQ(m_manager.FindEntry("scripts/only3.lua", nullptr, nullptr), 0);
    // Among base packages the earlier in the list wins.
    EXPECT_EQ(Find("shared.txt"), "base");
    // Backslashes, capitals and a leading ".\" make no difference to a package lookup.
    EXPECT_EQ(Find(".\\EXTRA\\Only.TXT"), "only extra");
    EXPECT_EQ(Find("./Scripts/UI/Main.lua"), m_main);
    EXPECT_EQ(Find("nowhere.txt"), "<none>");
    EXPECT_EQ(m_manager.FindEntry(nullptr, nullptr, nullptr), 0);
}

TEST_F(SPakfileMgrTest, ANamedBasePackageRestrictsOnlyTheBaseSearch)
{
    // An update package overrides even a named base package.
    EXPECT_EQ(Find("settings/override.txt", "res/base.spk"), "from update0");
    // The name is normalised and compared with "PakDir/name".
    EXPECT_EQ(Find("shared.txt", ".\\Res/Extra.spk"), "extra");
    EXPECT_EQ(Find("shared.txt", "res/base.spk"), "base");
    EXPECT_EQ(Find("extra/only.txt", "res/base.spk"), "<none>");
    // A named package that is not there gives no result. The search does not widen to the other
    // base packages, although base and extra both hold shared.txt.
    EXPECT_EQ(Find("shared.txt", "res/missing.spk"), "<none>");
    // The folder is part of the compared name, so a bare "base.spk" does not match "res/base.spk".
    EXPECT_EQ(Find("shared.txt", "base.spk"), "<none>");
}

TEST_F(SPakfileMgrTest, AnEntryThatDoesNotOpenPassesToTheNextPackage)
{
    // The manager lets go of its packages before one is rewritten; the Init below then reads the
    // changed bytes.
    m_manager.Shutdown();
    std::string bytes = TReadFileBytes("res/update1.spk");
    // The offset is that of the entry's local header, whose signature begins with 'P'. The central
    // directory stays intact, so the package still opens and still lists the name; the damage
    // shows when the entry itself is opened.
    bytes[m_offsets["res/update1.spk"]["scripts/both.lua"]] = 'X';
    TWriteFileBytes("res/update1.spk", bytes);
    ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
    EXPECT_EQ(Find("scripts/both.lua"), "update0 both");
}

// The first game file that could not be used, as the start's failure line names it: the list
// itself, a listed package that does not open, an entry that does not open or read. What the
// lookups pass over is noted; the lookups answer as before.
TEST_F(SPakfileMgrTest, TheFirstFileThatCannotBeUsedIsNoted)
{
    // The layout lists a package that is not there.
    EXPECT_EQ(m_manager.GetFirstFault().File, "res/missing.spk");
    EXPECT_EQ(m_manager.GetFirstFault().What, "is missing");

    // Unlike the fixture's list, this one names no missing package, so a sound layout starts
    // without a fault and each case below shows its own.
    const std::string list = "[PakDir]\r\nres\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                             "[AutoDownload]\r\nautodownload\r\n[AutoDownloadDir]\r\ndownload\r\n"
                             "[Paks]\r\nbase.spk\r\nextra.spk\r\n\r\n[Local]\r\n0\r\n";
    // Undamaged copies, from which each case and the later damage are built.
    const std::string base = TReadFileBytes("res/base.spk");
    const std::string update1 = TReadFileBytes("res/update1.spk");
    struct Case
    {
        const char* what;
        std::string listBytes; // the package list, or "<folder>" for a folder in its place
        std::string baseBytes;
        std::string update1Bytes;
        const char* file;
        const char* fault;
    };
    // Empty file and fault mean that nothing is noted. Cutting a package removes the end of the
    // zip, where its directory is, so it cannot be opened at all. The noise list gives its length,
    // 14, because its bytes are raw rather than text.
    const Case cases[] = {
        {"a sound layout", list, base, update1, "", ""},
        {"an empty list", "", base, update1, "paklist.txt", "is empty"},
        {"a list of noise", std::string("\x93\x01\xfe[Pak\r\nres\r\n", 14), base, update1,
         "paklist.txt", "is not a package list: it names no package folder ([PakDir])"},
        {"a folder for a list", "<folder>", base, update1, "paklist.txt",
         "is a folder, not a file"},
        {"a base package cut short", list, base.substr(0, base.size() / 2), update1, "res/base.spk",
         "is not a package: cut short or damaged"},
        {"an empty base package", list, "", update1, "res/base.spk", "is empty"},
        {"an update package cut short", list, base, update1.substr(0, 100), "res/update1.spk",
         "is not a package: cut short or damaged"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The folder case leaves a folder of this name, and the next case has to write a file
        // there. remove_all clears either kind and accepts that nothing is there.
        std::filesystem::remove_all("paklist.txt");
        if (c.listBytes == "<folder>")
            std::filesystem::create_directory("paklist.txt");
        else
            TWriteFileBytes("paklist.txt", c.listBytes);
        TWriteFileBytes("res/base.spk", c.baseBytes);
        TWriteFileBytes("res/update1.spk", c.update1Bytes);
        // Init answers 1 even when the list or a package is unusable; the trouble is told only by
        // GetFirstFault. Calling it again without Shutdown starts afresh: the sound case finds no
        // trace of the missing package noted before.
        ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
        EXPECT_EQ(m_manager.GetFirstFault().File, c.file);
        EXPECT_EQ(m_manager.GetFirstFault().What, c.fault);
    }

    // Entries, met by the lookups: the first one kept, later ones not.
    std::string damaged = update1;
    // Breaks the signature of one local header, leaving the package itself able to open.
    damaged[m_offsets["res/update1.spk"]["scripts/both.lua"]] = 'X';
    TWriteFileBytes("res/update1.spk", damaged);
    std::string sized = base;
    // The signature of a central-directory record. The explicit length keeps the literal's bytes
    // exact.
    const std::string record("PK\x01\x02", 4);
    // Walks the directory records; stepping 4 bytes past each signature lets the search move on.
    // The name starts 46 bytes into a record, and bytes 20 to 27 hold the compressed and
    // uncompressed sizes, so the replacement sets both to 0xFFFFFFFF for shared.txt alone.
    for (size_t at = sized.find(record); at != std::string::npos; at = sized.find(record, at + 4))
        if (sized.compare(at + 46, 10, "shared.txt") == 0)
            sized.replace(at + 20, 8, 8, '\xff');
    TWriteFileBytes("res/base.spk", sized);
    ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
    // Both packages now hold a bad entry, yet Init notes nothing: an entry's damage is found when
    // a lookup meets it.
    EXPECT_EQ(m_manager.GetFirstFault().File, "");
    EXPECT_EQ(Find("scripts/both.lua"), "update0 both");
    EXPECT_EQ(m_manager.GetFirstFault().File, "res/update1.spk");
    EXPECT_EQ(m_manager.GetFirstFault().What, "its entry scripts/both.lua is damaged");
    EXPECT_EQ(Find("shared.txt"), "extra");
    // base.spk's bad entry was passed over in favour of extra.spk, but the fault noted earlier
    // stays.
    EXPECT_EQ(m_manager.GetFirstFault().File, "res/update1.spk");
    // A new Init clears the noted fault, so the same lookup now becomes the first to meet damage.
    ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
    EXPECT_EQ(Find("shared.txt"), "extra");
    EXPECT_EQ(m_manager.GetFirstFault().File, "res/base.spk");
    EXPECT_EQ(m_manager.GetFirstFault().What, "its entry shared.txt is damaged");

    // What other modules note, and why a game file cannot be read.
    ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
    // An empty answer means that the file can be read.
    EXPECT_EQ(m_manager.GetReadFault("settings/items.txt"), "");
    EXPECT_EQ(m_manager.GetReadFault("nowhere.txt"), "is missing");
    std::filesystem::create_directory("folder.ini");
    EXPECT_EQ(m_manager.GetReadFault("./folder.ini"), "is a folder, not a file");
    // Both calls report a fault after a clean Init; the first is kept and the second is dropped.
    m_manager.NoteFileFault("settings/items.txt", "is not a table");
    m_manager.NoteFault("later.txt", "not kept");
    EXPECT_EQ(m_manager.GetFirstFault().File, "settings/items.txt");
    EXPECT_EQ(m_manager.GetFirstFault().What, "is not a table");
}

TEST_F(SPakfileMgrTest, InitAndShutdown)
{
    // A manager of its own, not yet initialised, beside the fixture's.
    SPakfileMgr other;
    EXPECT_EQ(other.Init(nullptr, 0, nullptr), 0);
    EXPECT_EQ(other.Init("missing/paklist.txt", 0, nullptr), 0);
    // After a failed Init lookups answer 0 instead of failing harder.
    EXPECT_EQ(other.FindEntry("shared.txt", nullptr, nullptr), 0);
    // A list whose packages do not exist still initialises.
    SDirCreate("empty", 0);
    TWriteFileBytes("empty/paklist.txt", "[PakDir]\r\nres\r\n");
    EXPECT_EQ(other.Init("empty/paklist.txt", 0, nullptr), 1);
    EXPECT_EQ(other.FindEntry("shared.txt", nullptr, nullptr), 0);
    other.Shutdown();
    // Shutdown may be repeated on a manager that is already down.
    other.Shutdown();

    // A shut-down manager finds nothing, and can be initialised again.
    m_manager.Shutdown();
    EXPECT_EQ(m_manager.FindEntry("shared.txt", nullptr, nullptr), 0);
    ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
    EXPECT_EQ(Find("shared.txt"), "base");
    EXPECT_EQ(m_manager.IsLocalFirst(), 0);
    Reinit(1);
    EXPECT_EQ(m_manager.IsLocalFirst(), 1);
}

TEST_F(SPakfileMgrTest, NamesKeysPiecesAndDescriptors)
{
    // Filled with nines so that the zeros expected in the last two numbers must have been written
    // by the call.
    uint32_t key[3] = {9, 9, 9};
    ASSERT_EQ(m_manager.GetNameKey("./Scripts/UI/Main.lua", key), 1);
    EXPECT_EQ(key[0], 967793622u);
    EXPECT_EQ(key[1], 0u);
    EXPECT_EQ(key[2], 0u);
    uint32_t same[3];
    // The key ignores case and the kind of slash, so any spelling of a name leads to the same
    // number.
    ASSERT_EQ(SMakeNameKey(".\\SCRIPTS/ui\\main.LUA", same), 1);
    EXPECT_EQ(same[0], key[0]);
    EXPECT_EQ(m_manager.GetNameKey("", key), 0);
    EXPECT_EQ(m_manager.GetNameKey(nullptr, key), 0);

    // A piece name joins the three key numbers with '_'. Its folder comes from the path as
    // spelled, so the capital in "Scripts" survives although the key ignores case.
    EXPECT_EQ(PiecePath("./Scripts/UI/Main.lua"), "./Scripts/967793622_0_0.ssk");
    // A descriptor uses just the first key number and lies in the [AutoDownload] folder, whatever
    // folder the path names.
    EXPECT_EQ(ShadowPath("./Scripts/UI/Main.lua"), "./autodownload/967793622.shw");

    struct Case
    {
        const char* path;
        uint32_t capacity;
        const char* folder;
    };
    // The walk copies characters, dropping each '.' with the one after it, then cuts at the last
    // separator and puts "./" in front. So "./scripts/a.lua" loses its leading "./", becomes
    // "scripts/aua" and ends as "./scripts". "file.lua" has no separator, so what is left,
    // "fileua", stands as the folder. With capacity 5 the walk copies 5 - 3 = 2 characters, "ab";
    // with 3 it copies none.
    const Case cases[] = {
        {"scripts/a.lua", 256, "./scripts"},
        {"./scripts/a.lua", 256, "./scripts"},
        {".\\Scripts\\a.lua", 256, "./Scripts"},
        {"a.b/c", 256, "./a"},    // a '.' goes with the character after it
        {"name.", 256, "./name"}, // a last '.' ends the walk
        {"file.lua", 256, "./fileua"},
        {"", 256, "./"},
        {"abcdef/x", 5, "./ab"}, // the walk stops at the capacity less 3
        {"abcdef/x", 3, "./"},
    };
    for (const Case& c : cases)
    {
        char folder[256];
        ASSERT_EQ(m_manager.GetPieceFolder(c.path, folder, c.capacity), 1) << c.path;
        EXPECT_STREQ(folder, c.folder) << c.path;
    }
    char small[2] = {'x', 'x'};
    // Even "./" needs three bytes with its terminator, so a capacity of 2 is refused and the
    // buffer is emptied.
    EXPECT_EQ(m_manager.GetPieceFolder("abc", small, 2), 0);
    EXPECT_EQ(small[0], '\0');

    // Names that do not fit are refused, not cut.
    char cut[20] = "old";
    // The descriptor path is 28 characters long and the piece path 27; neither fits 20 bytes. The
    // buffer is cleared on refusal, so the earlier "old" cannot pass for a result.
    EXPECT_EQ(m_manager.GetShadowFilePath("./Scripts/UI/Main.lua", cut, sizeof(cut)), 0);
    EXPECT_STREQ(cut, "");
    EXPECT_EQ(m_manager.GetPieceFilePath("./Scripts/UI/Main.lua", cut, sizeof(cut)), 0);
    const std::string longFolder(252, 'f');
    char piece[256];
    // "./" and the 252-character folder make 254, which leaves a 256-byte buffer no room for the
    // slash, the file name and the terminator.
    EXPECT_EQ(m_manager.GetPieceFilePath((longFolder + "/x").c_str(), piece, sizeof(piece)), 0);
}

TEST_F(SPakfileMgrTest, PiecesOpenOnlyWhenValid)
{
    const char* path = "./scripts/piece.lua";
    EXPECT_EQ(m_manager.IsPieceExist(path), 0);
    SPieceFile* piece = nullptr;
    EXPECT_EQ(m_manager.OpenPiece(path, &piece), 0);

    TWriteFileBytes(PiecePath(path), "too short");
    EXPECT_EQ(m_manager.IsPieceExist(path), 1); // present, content unchecked
    // Too short to hold a trailer, so the file exists as a piece but does not open as one.
    EXPECT_EQ(m_manager.OpenPiece(path, &piece), 0);

    TWriteFileBytes(PiecePath(path), PieceBytes("piece!", Crc("piece!")));
    // The key would be the same, but the folder keeps its spelling: "./Scripts" is not "./scripts"
    // where file names are case-sensitive.
    ASSERT_EQ(m_manager.OpenPiece(".\\Scripts/Piece.LUA", &piece), 0); // another folder
    ASSERT_EQ(m_manager.OpenPiece(path, &piece), 1);
    // The size is that of the content, without the trailer.
    EXPECT_EQ(SPieceFile::GetSize(piece), 6u);
    m_manager.ClosePiece(piece);
    m_manager.ClosePiece(nullptr);
}

TEST_F(SPakfileMgrTest, NeedDownloadFollowsTheDescriptor)
{
    const std::string content = "downloaded content";
    const uint32_t crc = Crc(content);
    // Writes a one-line descriptor with four tab-separated cells. Cell 2 is the expected CRC in
    // decimal, the value NeedDownload compares.
    auto writeShadow = [&](const char* path, uint32_t expected)
    {
        TWriteFileBytes(ShadowPath(path),
                        "server.lzma\t" + std::to_string(expected) + "\tunused\tfolder/sub\r\n");
    };

    // No descriptor: never downloaded, even when the file is nowhere.
    EXPECT_EQ(m_manager.NeedDownload("./scripts/nowhere.lua"), 0);
    // Described, nowhere: download.
    writeShadow("./scripts/nowhere.lua", crc);
    EXPECT_EQ(m_manager.NeedDownload("./scripts/nowhere.lua"), 1);
    // The descriptor is found through the key, so the other slashes reach the same one.
    EXPECT_EQ(m_manager.NeedDownload(".\\scripts\\nowhere.lua"), 1);
    // A plain file is enough.
    TWriteFileBytes("scripts/nowhere.lua", "plain");
    // The content "plain" does not have the described CRC; for a plain file, being there is
    // enough.
    EXPECT_EQ(m_manager.NeedDownload("./scripts/nowhere.lua"), 0);

    // A piece whose trailer CRC is cell 2: no; another CRC: the packages
    // decide.
    writeShadow("./scripts/piece.lua", crc);
    TWriteFileBytes(PiecePath("./scripts/piece.lua"), PieceBytes(content, crc));
    EXPECT_EQ(m_manager.NeedDownload("./scripts/piece.lua"), 0);
    TWriteFileBytes(PiecePath("./scripts/piece.lua"), PieceBytes(content, crc + 1));
    // No package holds this name either, so the piece with the wrong CRC leaves the download
    // needed.
    EXPECT_EQ(m_manager.NeedDownload("./scripts/piece.lua"), 1);

    // A package entry: its central-directory CRC against cell 2.
    writeShadow("./shared.txt", Crc("base"));
    // There is no piece here, and the entry from base.spk, whose content is "base", matches.
    EXPECT_EQ(m_manager.NeedDownload("./shared.txt"), 0);
    writeShadow("./shared.txt", Crc("other"));
    EXPECT_EQ(m_manager.NeedDownload("./shared.txt"), 1);
    // CRCs above 2^31 are read as unsigned numbers.
    writeShadow("./settings/big.txt", 0xFFFFFFF0u);
    // The content "x" does not have this CRC. The answer below therefore rests on the trailer's
    // field, not on a checksum of the content. 0xFFFFFFF0 is 4294967280 in the descriptor, beyond
    // a signed 32-bit number.
    TWriteFileBytes(PiecePath("./settings/big.txt"), PieceBytes("x", 0xFFFFFFF0u));
    EXPECT_EQ(m_manager.NeedDownload("./settings/big.txt"), 0);
    EXPECT_EQ(m_manager.NeedDownload(nullptr), 0);
}

TEST_F(SPakfileMgrTest, ShadowInfoGivesCellsOneAndFour)
{
    // GetShadowInfo is told no sizes, so callers must bring 256-byte buffers: a 255-character cell
    // with its terminator is the longest accepted.
    char name[256] = "old";
    char folder[256] = "old";
    EXPECT_EQ(m_manager.GetShadowInfo("./scripts/a.lua", name, folder), 0);
    TWriteFileBytes(ShadowPath("./scripts/a.lua"),
                    "Main.lua.lzma\t123\tx\tscripts/ui\r\nignored\r\n");
    // Only the first line counts; cells 2 and 3 are passed over.
    ASSERT_EQ(m_manager.GetShadowInfo("./scripts/a.lua", name, folder), 1);
    EXPECT_STREQ(name, "Main.lua.lzma");
    EXPECT_STREQ(folder, "scripts/ui");

    TWriteFileBytes(ShadowPath("./scripts/b.lua"), "only\r\n");
    // A missing fourth cell gives an empty folder, which also replaces what the buffer held
    // before.
    ASSERT_EQ(m_manager.GetShadowInfo("./scripts/b.lua", name, folder), 1);
    EXPECT_STREQ(name, "only");
    EXPECT_STREQ(folder, "");

    // A cell that would have to be cut is refused.
    TWriteFileBytes(ShadowPath("./scripts/c.lua"), std::string(256, 'n') + "\t1\tx\tf\r\n");
    EXPECT_EQ(m_manager.GetShadowInfo("./scripts/c.lua", name, folder), 0);
    TWriteFileBytes(ShadowPath("./scripts/c.lua"), std::string(255, 'n') + "\t1\tx\tf\r\n");
    EXPECT_EQ(m_manager.GetShadowInfo("./scripts/c.lua", name, folder), 1);
}

TEST_F(SPakfileMgrTest, InstallPieceReplacesThePieceInOneStep)
{
    const char* path = "./scripts/piece.lua";
    // The two pieces differ in length and content, so a read through the old handle shows clearly
    // which file it sees.
    const std::string oldPiece = PieceBytes("old piece content", Crc("old piece content"));
    const std::string newPiece = PieceBytes("new", Crc("new"));
    TWriteFileBytes(PiecePath(path), oldPiece);
    TWriteFileBytes("download.bin", newPiece);

    // A reader of the old piece keeps reading the old bytes.
    SPieceFile* reader = nullptr;
    ASSERT_EQ(m_manager.OpenPiece(path, &reader), 1);
    // Installed while the old piece is open. Writing over it in place would change the bytes under
    // the reader.
    ASSERT_EQ(m_manager.InstallPiece(path, "download.bin"), 1);
    char buffer[64];
    uint32_t count = 0;
    ASSERT_EQ(SPieceFile::Read(reader, buffer, sizeof(buffer), &count), 1);
    EXPECT_EQ(std::string(buffer, count), "old piece content");
    m_manager.ClosePiece(reader);

    EXPECT_EQ(TReadFileBytes(PiecePath(path)), newPiece);
    EXPECT_EQ(TReadFileBytes("download.bin"), newPiece); // copied, not moved
    // Nothing is left beside the piece.
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator("scripts"))
        names.push_back(item.path().filename().string());
    // substr(10) drops "./scripts/" and leaves the bare file name. A leftover temporary file would
    // make the list longer.
    EXPECT_EQ(names, (std::vector<std::string>{PiecePath(path).substr(10)}));

    // A source that cannot be read must leave the installed piece as it was.
    EXPECT_EQ(m_manager.InstallPiece(path, "missing.bin"), 0);
    EXPECT_EQ(TReadFileBytes(PiecePath(path)), newPiece);
    EXPECT_EQ(m_manager.InstallPiece(path, "scripts"), 0); // a folder
    // The piece folder is made by the downloader, not here.
    EXPECT_EQ(m_manager.InstallPiece("./nofolder/x.lua", "download.bin"), 0);
    EXPECT_EQ(m_manager.InstallPiece(path, nullptr), 0);
}

TEST_F(SPakfileMgrTest, PathsExistAnywhere)
{
    EXPECT_EQ(m_manager.IsPathExist("./Scripts/UI/Main.lua"), 1);
    EXPECT_EQ(m_manager.IsPathExist("paklist.txt"), 1);
    EXPECT_EQ(m_manager.IsPathExist("nowhere.txt"), 0);
    EXPECT_EQ(m_manager.IsPathExist(""), 0);
    EXPECT_EQ(m_manager.IsPathExist(nullptr), 0);
    // Not a valid piece, but presence is all that is asked here, as with IsPieceExist.
    TWriteFileBytes(PiecePath("./scripts/piece.lua"), "present");
    EXPECT_EQ(m_manager.IsPathExist("./scripts/piece.lua"), 1);
    // Local first changes which copy is preferred, not whether a path exists.
    Reinit(1);
    EXPECT_EQ(m_manager.IsPathExist("./scripts/piece.lua"), 1);
    EXPECT_EQ(m_manager.IsPathExist("shared.txt"), 1);
    EXPECT_EQ(m_manager.IsPathExist("nowhere.txt"), 0);
    // An overlong path counts as absent.
    EXPECT_EQ(m_manager.IsPathExist(std::string(300, 'p').c_str()), 0);
}

TEST_F(SPakfileMgrTest, NoDownloaderNoDownloads)
{
    EXPECT_EQ(m_manager.DownloadSupport(), 0);
    EXPECT_EQ(m_manager.AddDownloadTask("./scripts/a.lua", 1), 0);
    // Cancelling a task that was not accepted must be harmless.
    m_manager.CancelDownload("./scripts/a.lua");
    // A URL does not make a downloader here.
    Reinit(0);
    ASSERT_EQ(m_manager.Init("paklist.txt", 0, "http://127.0.0.1:1/res"), 1);
    EXPECT_EQ(m_manager.DownloadSupport(), 0);
}

TEST_F(SPakfileMgrTest, TablesLoadFromPackageEntries)
{
    SIniFile ini;
    // The table classes are given a path and no manager, yet their data comes from a package.
    ASSERT_EQ(ini.Load("./settings/game.ini"), 1);
    EXPECT_STREQ(ini.GetStr("[Main]", "Name", ""), "packaged");
    EXPECT_EQ(ini.GetInt("[Main]", "Level", 0), 7);

    STabFile tab;
    ASSERT_EQ(tab.Load(".\\Settings\\Items.txt"), 1);
    EXPECT_EQ(tab.GetHeight(), 3);
    // Rows and columns count from 1: row 3 is the last of a height of 3.
    EXPECT_STREQ(tab.GetStr(3, 2), "shield");

    STabRFile readOnly;
    ASSERT_EQ(readOnly.Load("settings/items.txt"), 1);
    char cell[32];
    // STabRFile copies the cell into the caller's buffer, where STabFile returns a pointer.
    EXPECT_EQ(readOnly.GetStr(2, 2, "", cell, sizeof(cell)), 1);
    EXPECT_STREQ(cell, "sword");

    // Saving writes a plain file, which a local-first list then prefers.
    ASSERT_EQ(ini.WriteVal("[Main]", "Name", "saved"), 1);
    ASSERT_EQ(ini.Save("./settings/game.ini"), 1);
    // The changed value keeps its place, and the rest of the section is written back with it.
    EXPECT_EQ(TReadFileBytes("settings/game.ini"), "[Main]\r\nName=saved\r\nLevel=7\r\n");
    SIniFile packaged;
    // Without local first the package entry still wins over the file just saved, so the saved name
    // stays hidden until Reinit(1).
    ASSERT_EQ(packaged.Load("./settings/game.ini"), 1);
    EXPECT_STREQ(packaged.GetStr("[Main]", "Name", ""), "packaged");
    Reinit(1);
    SIniFile local;
    ASSERT_EQ(local.Load("./settings/game.ini"), 1);
    EXPECT_STREQ(local.GetStr("[Main]", "Name", ""), "saved");
}
} // namespace
