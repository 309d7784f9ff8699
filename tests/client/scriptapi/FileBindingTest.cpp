/*
 * Drives the file, folder and package bindings from Lua and checks their effect on the real disk.
 * The usual path is that Run executes a chunk that leaves objects in globals, Eval turns an
 * expression on them into text to compare, and C++ helpers look at the files independently of the
 * bindings. Paths are relative because the fixture moves the process into a temporary folder for
 * each test. The later tests add a package, installed as the engine's manager, whose entries exist
 * nowhere on disk. A file is closed before its bytes are compared, so that everything written has
 * reached it.
 */
#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "engine/base/pak/SPakfile.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/client/scriptapi/FileBindingTestSupport.h"

TEST_F(FileBindingTest, ClassTablesAndOpenModes)
{
    EXPECT_EQ(Eval("SPAKFILE_OPEN_WRITE"), std::to_string(SPAKFILE_OPEN_WRITE));
    EXPECT_EQ(Eval("SPAKFILE_OPEN_READ"), std::to_string(SPAKFILE_OPEN_READ));
    // The joined text pins the values themselves, 1 for write and 2 for read, where the two lines
    // above only show that script and engine agree.
    EXPECT_EQ(Eval("SPAKFILE_OPEN_WRITE .. SPAKFILE_OPEN_READ"), "12");
    // Lists the functions of each class table, leaving out metamethods and the collector entry.
    // The order of pairs is unspecified, so the names are sorted before they are joined; '.call'
    // passes the filter because it starts with one dot and not with two underscores, and it sorts
    // ahead of the letters.
    Run("names = {} for _, class in ipairs({'SFile', 'SPakfile', 'SPakfileMgr'}) do "
        "  local list = {} for k, v in pairs(_G[class]) do "
        "    if type(v) == 'function' and k:sub(1, 2) ~= '__' and k ~= '.collector' then "
        "      list[#list + 1] = k end end "
        "  table.sort(list) names[class] = table.concat(list, ' ') end");
    EXPECT_EQ(Eval("names.SFile"), ".call Close Create GetFileLength GetPosition IsEOF IsOpen "
                                   "Open Read Seek Write delete new new_local");
    EXPECT_EQ(Eval("names.SPakfile"), ".call Close Create GetFilePointer GetFileSize IsEOF Open "
                                      "ReadFile SetFilePointer WriteFile delete new new_local");
    // There is no new, new_local or delete here, so a script can use the manager but can neither
    // make nor destroy one.
    EXPECT_EQ(Eval("names.SPakfileMgr"),
              "ClearURICache DownloadSupport EnableURICache IsPathExist");
}

TEST_F(FileBindingTest, CreateRespectsTheModeAndOpenNeedsAFile)
{
    TWriteFileBytes("old.txt", "old contents");
    Run("f = SFile()");
    // Without a mode, Create refuses a file that exists and leaves the object closed and the
    // contents alone. With mode 8 the same call succeeds and empties the file, hence the length 0
    // below.
    EXPECT_EQ(Eval("f:Create('old.txt')"), "0");
    EXPECT_EQ(Eval("f:IsOpen()"), "0");
    EXPECT_EQ(TReadFileBytes("old.txt"), "old contents");
    EXPECT_EQ(Eval("f:Create('old.txt', 8)"), "1");
    EXPECT_EQ(Eval("f:IsOpen()"), "1");
    EXPECT_EQ(Eval("f:GetFileLength()"), "0");
    Run("f:Close()");
    EXPECT_EQ(TReadFileBytes("old.txt"), "");

    EXPECT_EQ(Eval("f:Open('missing.txt')"), "0");
    EXPECT_EQ(Eval("f:IsOpen()"), "0");
    EXPECT_FALSE(TPathExists("missing.txt"));
    // A nil path passes the argument check and comes back as a plain failure, not as a script
    // error.
    EXPECT_EQ(Eval("f:Create(nil)"), "0");
}

TEST_F(FileBindingTest, ClosedObjectAnswersAsNoFile)
{
    Run("f = SFile:new_local()");
    // 4294967295 is the largest unsigned 32-bit value. A closed object gives it for both position
    // and length, so a script must not take it for a real size.
    EXPECT_EQ(Eval("f:GetPosition()"), "4294967295");
    EXPECT_EQ(Eval("f:GetFileLength()"), "4294967295");
    EXPECT_EQ(Eval("f:IsEOF()"), "1");
    EXPECT_EQ(Eval("f:IsOpen()"), "0");
    Run("p = Buffer('abc', 8)");
    // The third argument is the count's starting value and comes back as the second result. A call
    // on a closed object does not touch it: 7 goes in and 7 comes out, and Write below keeps its 5
    // the same way.
    Run("ok, count = f:Read(p:GetPtr(), 3, 7)");
    EXPECT_EQ(Eval("ok .. ' ' .. count"), "0 7");
    Run("ok, count = f:Write(p:GetPtr(), 3, 5)");
    EXPECT_EQ(Eval("ok .. ' ' .. count"), "0 5");
    // Seek on a closed object and a second Close are both accepted, and the object simply stays
    // closed.
    Run("f:Seek(0, 1) f:Close() f:Close()");
    EXPECT_EQ(Eval("f:IsOpen()"), "0");
}

TEST_F(FileBindingTest, WriteSeekAndReadBack)
{
    Run("f = SFile() p = Buffer('hello, file') out = Buffer('', 32)");
    EXPECT_EQ(Eval("f:Create('data.bin')"), "1");
    Run("ok, count = f:Write(p:GetPtr(), 11, 0)");
    EXPECT_EQ(Eval("ok .. ' ' .. count"), "1 11");
    EXPECT_EQ(Eval("f:GetPosition() .. ' ' .. f:GetFileLength()"), "11 11");
    EXPECT_EQ(Eval("f:IsEOF()"), "1");

    // Create opens read-write: the same object reads what it wrote.
    Run("f:Seek(0, 7)");
    // Offset 7 from the start skips 'hello, ' and leaves the four bytes of 'file'. The read below
    // asks for 32 and still succeeds with a count of 4, so a short read is no failure.
    EXPECT_EQ(Eval("f:IsEOF()"), "0");
    Run("ok, count = f:Read(out:GetPtr(), 32, 0)");
    EXPECT_EQ(Eval("ok .. ' ' .. count .. ' ' .. Text(out:GetPtr(), count)"), "1 4 file");
    // A nil address is refused before the count is touched, so 4 comes back. The next read has a
    // good address but stands at the end of the file: it also gives 0, yet its count changes from
    // 9 to 0.
    Run("ok, count = f:Read(nil, 32, 4)");
    EXPECT_EQ(Eval("ok .. ' ' .. count"), "0 4");
    Run("ok, count = f:Read(out:GetPtr(), 32, 9)");
    EXPECT_EQ(Eval("ok .. ' ' .. count"), "0 0");

    // Origin 2 counts from the end. Lua's 'and' gives its second operand when the first is true,
    // so the expected 1 is the result of IsEOF and needs both conditions to hold.
    Run("f:Seek(2, 0)");
    EXPECT_EQ(Eval("f:GetPosition() == f:GetFileLength() and f:IsEOF()"), "1");
    // A target before the start stops at position 0 and does not wrap to a huge unsigned value.
    Run("f:Seek(0, -10)");
    EXPECT_EQ(Eval("f:GetPosition()"), "0");
    // Origin 1 counts from the current position, so the two moves add up: 0 + 5 + 2 = 7.
    Run("f:Seek(1, 5) f:Seek(1, 2)");
    EXPECT_EQ(Eval("f:GetPosition()"), "7");
    Run("f:Close()");
    EXPECT_EQ(TReadFileBytes("data.bin"), "hello, file");

    // Open is read only.
    EXPECT_EQ(Eval("f:Open('data.bin')"), "1");
    // The count goes in as 0 and so cannot show a refusal by itself; the first result and the
    // unchanged bytes at the end of the test do.
    Run("ok, count = f:Write(p:GetPtr(), 5, 0)");
    EXPECT_EQ(Eval("ok .. ' ' .. count"), "0 0");
    Run("ok, count = f:Read(out:GetPtr(), 5, 0)");
    EXPECT_EQ(Eval("Text(out:GetPtr(), count)"), "hello");
    Run("f:Close()");
    EXPECT_EQ(TReadFileBytes("data.bin"), "hello, file");
}

TEST_F(FileBindingTest, ReusedObjectsDeleteAndCollectionCloseDescriptors)
{
    TWriteFileBytes("one.txt", "1");
    TWriteFileBytes("two.txt", "22");
    // The helper also counts directory entries that are not files, and the descriptor it opens for
    // itself, so only differences from this baseline mean anything. It gives -1 when the listing
    // cannot be opened, which the assertion below rules out.
    int before = OpenDescriptors();
    ASSERT_GT(before, 0);
    Run("f = SFile()");
    EXPECT_EQ(Eval("f:Open('one.txt')"), "1");
    // Opening again on an open object lets go of the first file: the total is one above the
    // baseline, not two, and the length 2 belongs to 'two.txt'. Create replaces the held file in
    // the same way.
    EXPECT_EQ(Eval("f:Open('two.txt')"), "1");
    EXPECT_EQ(OpenDescriptors(), before + 1);
    EXPECT_EQ(Eval("f:GetFileLength()"), "2");
    EXPECT_EQ(Eval("f:Create('three.txt')"), "1");
    EXPECT_EQ(OpenDescriptors(), before + 1);
    // A failed open leaves the object closed and closes what it held.
    EXPECT_EQ(Eval("f:Open('missing.txt')"), "0");
    EXPECT_EQ(OpenDescriptors(), before);

    // Two lifetimes side by side: g comes from new and is ended by delete, while h comes from the
    // plain call and is left to the garbage collector.
    Run("g = SFile:new() g:Open('one.txt') h = SFile() h:Open('two.txt')");
    EXPECT_EQ(OpenDescriptors(), before + 2);
    // delete closes the file at once, with no collection needed.
    Run("g:delete() g = nil");
    EXPECT_EQ(OpenDescriptors(), before + 1);
    // Dropping the references closes nothing until the collector runs. By now f holds no file, so
    // the one descriptor that goes is h's.
    Run("h = nil f = nil");
    env->CollectGarbage(-1);
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(FileBindingTest, ArgumentErrors)
{
    Run("f = SFile()");
    // Surplus, wrongly typed and missing arguments all raise an error naming the function. Create
    // takes a path and an optional mode, so the third value here is one too many.
    ExpectError("f:Create('x', 0, 1)", "error in function 'Create'.");
    ExpectError("f:Open(f)", "error in function 'Open'.");
    ExpectError("f:Read(true, 1, 0)", "error in function 'Read'.");
    ExpectError("f:Seek(0)", "error in function 'Seek'.");
    // Calling with a dot passes nil as the object, which gets a message of its own, different from
    // the one for bad arguments.
    ExpectError("SFile.Open(nil, 'x')", "invalid 'self' in function 'Open'");
    ExpectError("SFile.IsOpen(nil)", "invalid 'self' in function 'IsOpen'");
    // Leaving the argument out is an error, whereas an explicit nil is accepted and answered with
    // 4294967295.
    ExpectError("SFileGetFileLength()", "error in function 'SFileGetFileLength'.");
    // The check comes before any work, so the folder 'a' must not appear although the first
    // argument is valid.
    ExpectError("SDirCreate('a', 1, 2)", "error in function 'SDirCreate'.");
    EXPECT_FALSE(TPathExists("a"));
}

TEST_F(FileBindingTest, FileLengthOfAPath)
{
    TWriteFileBytes("five.txt", "12345");
    EXPECT_EQ(Eval("SFileGetFileLength('five.txt')"), "5");
    EXPECT_EQ(Eval("SFileGetFileLength('missing.txt')"), "4294967295");
    EXPECT_EQ(Eval("SFileGetFileLength(nil)"), "4294967295");
}

TEST_F(FileBindingTest, DirCreateMakesParentsAndReplaces)
{
    std::filesystem::create_directory("a");
    EXPECT_EQ(Eval("SDirCreate('a/b/c')"), "1");
    EXPECT_EQ(Eval("SDirIsDirectory('a/b') .. SDirIsDirectory('a/b/c')"), "11");
    TWriteFileBytes("a/b/c/kept.txt", "x");
    // Creating a folder that exists succeeds and keeps its contents. With 1 as the second argument
    // it is emptied as well, so kept.txt disappears but the folder remains.
    EXPECT_EQ(Eval("SDirCreate('a/b/c')"), "1");
    EXPECT_TRUE(TPathExists("a/b/c/kept.txt"));
    EXPECT_EQ(Eval("SDirCreate('a/b/c', 1)"), "1");
    EXPECT_FALSE(TPathExists("a/b/c/kept.txt"));
    EXPECT_EQ(Eval("SDirIsDirectory('a/b/c')"), "1");

    EXPECT_EQ(Eval("SDirIsExist('a/b') .. SDirIsExist('nothing') .. SDirIsExist(nil)"), "100");
    TWriteFileBytes("plain.txt", "x");
    // A plain file counts as existing but not as a directory, which gives 1 and 0 joined as '10'.
    EXPECT_EQ(Eval("SDirIsExist('plain.txt') .. SDirIsDirectory('plain.txt')"), "10");
    // Lua evaluates the operands from left to right, so the existence check runs after the delete.
    // SDirDelete takes a plain file as well as a whole tree.
    EXPECT_EQ(Eval("SDirDelete('plain.txt') .. SDirIsExist('plain.txt')"), "10");
    EXPECT_EQ(Eval("SDirDelete('a') .. SDirIsExist('a')"), "10");
    EXPECT_EQ(Eval("SDirDelete(nil)"), "0");
}

TEST_F(FileBindingTest, DirCopyAndMoveReplaceByDefault)
{
    std::filesystem::create_directories("from/sub");
    TWriteFileBytes("from/sub/f.txt", "new");
    TWriteFileBytes("from/g.txt", "g");
    std::filesystem::create_directories("merged/sub");
    TWriteFileBytes("merged/sub/f.txt", "old");
    TWriteFileBytes("merged/extra.txt", "extra");
    std::filesystem::create_directories("replaced/sub");
    TWriteFileBytes("replaced/sub/f.txt", "old");
    TWriteFileBytes("replaced/extra.txt", "extra");

    // With 0 the trees merge and files already in the target stay.
    EXPECT_EQ(Eval("SDirCopy('from', 'merged', 0)"), "1");
    EXPECT_EQ(TReadFileBytes("merged/sub/f.txt"), "old");
    EXPECT_EQ(TReadFileBytes("merged/g.txt"), "g");
    EXPECT_TRUE(TPathExists("merged/extra.txt"));
    // Without the third argument the target is replaced.
    EXPECT_EQ(Eval("SDirCopy('from', 'replaced')"), "1");
    EXPECT_EQ(TReadFileBytes("replaced/sub/f.txt"), "new");
    EXPECT_FALSE(TPathExists("replaced/extra.txt"));
    EXPECT_TRUE(TPathExists("from/sub/f.txt"));

    EXPECT_EQ(Eval("SDirMove('from', 'replaced')"), "1");
    EXPECT_FALSE(TPathExists("from"));
    EXPECT_EQ(TReadFileBytes("replaced/g.txt"), "g");
    // Unlike the copy with 0, which left 'old' in place, a move with 0 overwrites a file of the
    // same name, while files found only in the target still stay.
    EXPECT_EQ(Eval("SDirMove('replaced', 'merged', 0)"), "1");
    EXPECT_TRUE(TPathExists("merged/extra.txt"));
    EXPECT_EQ(TReadFileBytes("merged/sub/f.txt"), "new");
}

TEST_F(FileBindingTest, DirDeleteRemovesLinksNotWhatTheyReach)
{
    std::filesystem::create_directories("outside/inner");
    TWriteFileBytes("outside/inner/keep.txt", "keep");
    std::filesystem::create_directories("tree/sub");
    // The target is built from the test's folder because a relative link would be resolved from
    // tree/sub, where there is no 'outside'.
    std::filesystem::create_directory_symlink(m_dir / "outside", "tree/sub/link");
    EXPECT_EQ(Eval("SDirDelete('tree')"), "1");
    EXPECT_FALSE(TPathExists("tree"));
    EXPECT_EQ(TReadFileBytes("outside/inner/keep.txt"), "keep");
}

TEST_F(PakfileBindingTest, OpenFindsPackageEntries)
{
    // With no such file on disk, the Open below can only succeed through the package.
    EXPECT_FALSE(TPathExists("pak/only.txt"));
    Run("h = SPakfile:new() out = Buffer('', 64)");
    EXPECT_EQ(Eval("h:Open('pak/only.txt')"), "1");
    EXPECT_EQ(Eval("h:GetFileSize(0)"), "14");
    EXPECT_EQ(Eval("h:IsEOF()"), "0");
    Run("ok, read = h:ReadFile(out:GetPtr(), 64, 0)");
    EXPECT_EQ(Eval("ok .. ' ' .. read .. ' ' .. Text(out:GetPtr(), read)"), "1 14 packaged bytes");
    EXPECT_EQ(Eval("h:IsEOF()"), "1");
    // The argument is the starting value of the high half: -1 goes in and 0 comes back, while the
    // low half stands at 14, just past the last byte.
    Run("low, high = h:GetFilePointer(-1)");
    EXPECT_EQ(Eval("low .. ' ' .. high"), "14 0");

    // Entries are read only: the script's count comes back unchanged.
    Run("ok, written = h:WriteFile(out:GetPtr(), 4, 3)");
    EXPECT_EQ(Eval("ok .. ' ' .. written"), "0 3");

    // An open handle does not open another file.
    TWriteFileBytes("plain.txt", "plain");
    // This differs from SFile, where a second Open replaces the held file. Here the call fails and
    // the handle stays on its 14-byte entry until Close.
    EXPECT_EQ(Eval("h:Open('plain.txt')"), "0");
    EXPECT_EQ(Eval("h:GetFileSize(0)"), "14");
    Run("h:Close()");
    EXPECT_EQ(Eval("h:IsEOF()"), "1");
    EXPECT_EQ(Eval("h:GetFileSize(0)"), "4294967295");
    // C++ and then Lua each halve the backslashes, so the binding receives one, and the name still
    // finds the entry stored as a/b.txt.
    EXPECT_EQ(Eval("h:Open('a\\\\b.txt')"), "1");
    Run("ok, read = h:ReadFile(out:GetPtr(), 64, 0)");
    EXPECT_EQ(Eval("Text(out:GetPtr(), read)"), "entry");
    Run("h:delete()");
    EXPECT_EQ(Eval("SPakfile():Open('pak/missing.txt')"), "0");
}

TEST_F(PakfileBindingTest, CreateWritesPlainFiles)
{
    Run("h = SPakfile() p = Buffer('written') out = Buffer('', 16)");
    // Nothing made the folder 'made' beforehand; Create makes the missing parent itself.
    EXPECT_EQ(Eval("h:Create('made/new.txt')"), "1");
    Run("ok, written = h:WriteFile(p:GetPtr(), 7, 0)");
    EXPECT_EQ(Eval("ok .. ' ' .. written"), "1 7");
    EXPECT_EQ(Eval("h:Create('other.txt')"), "0");
    Run("h:Close()");
    EXPECT_EQ(TReadFileBytes("made/new.txt"), "written");

    // A second argument of 0 protects a file that exists. Left out, the file is replaced by an
    // empty one.
    EXPECT_EQ(Eval("h:Create('made/new.txt', 0)"), "0");
    EXPECT_EQ(TReadFileBytes("made/new.txt"), "written");
    EXPECT_EQ(Eval("h:Create('made/new.txt')"), "1");
    EXPECT_EQ(Eval("h:GetFileSize(5)"), "0");
    Run("h:Close()");
    EXPECT_EQ(TReadFileBytes("made/new.txt"), "");

    TWriteFileBytes("plain.txt", "0123456789");
    EXPECT_EQ(Eval("h:Open('plain.txt')"), "1");
    Run("size, high = h:GetFileSize(7)");
    EXPECT_EQ(Eval("size .. ' ' .. high"), "10 0");
    // On a plain file the refused write sets the count to 0, though 2 went in; on a package entry
    // the count came back unchanged.
    Run("ok, written = h:WriteFile(p:GetPtr(), 7, 2)");
    EXPECT_EQ(Eval("ok .. ' ' .. written"), "0 0");
    Run("h:Close()");
    EXPECT_EQ(TReadFileBytes("plain.txt"), "0123456789");
}

TEST_F(PakfileBindingTest, SetFilePointerTakesOnlyItsOriginType)
{
    TWriteFileBytes("plain.txt", "0123456789");
    Run("h = SPakfile() h:Open('plain.txt')");
    // The origin must be an object of its own type, so a number, a numeric string and a missing
    // argument all fail alike.
    ExpectError("h:SetFilePointer(0, 0, 5)", "error in function 'SetFilePointer'.");
    ExpectError("h:SetFilePointer(0, 0, '0')", "error in function 'SetFilePointer'.");
    ExpectError("h:SetFilePointer(0, 0)", "error in function 'SetFilePointer'.");
    // nil passes the check but holds no origin: nothing moves.
    Run("low, high = h:SetFilePointer(4, 0, nil)");
    EXPECT_EQ(Eval("low .. ' ' .. high"), "4294967295 0");
    Run("low, high = h:GetFilePointer(3)");
    EXPECT_EQ(Eval("low .. ' ' .. high"), "0 0");
    ExpectError("SPakfile.Close(nil)", "invalid 'self' in function 'Close'");
    ExpectError("h:Create()", "error in function 'Create'.");
}

TEST_F(PakfileBindingTest, IsPathExistLooksEverywhere)
{
    TWriteFileBytes("plain.txt", "x");
    const std::pair<const char*, const char*> cases[] = {
        {"GPakfileMgr:IsPathExist('')", "0"},
        {"GPakfileMgr:IsPathExist(nil)", "0"},
        {"GPakfileMgr:IsPathExist('a/b.txt')", "1"},
        {"GPakfileMgr:IsPathExist('a\\\\b.txt')", "1"},
        {"GPakfileMgr:IsPathExist('plain.txt')", "1"},
        {"GPakfileMgr:IsPathExist('a/c.txt')", "0"},
        {"GPakfileMgr:DownloadSupport()", "0"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Eval(c.first), c.second) << c.first;
    }
}

TEST_F(PakfileBindingTest, GPakfileMgrKeepsTheEngineManager)
{
    EXPECT_EQ(Eval("rawequal(GPakfileMgr, GPakfileMgr)"), "true");
    EXPECT_EQ(Eval("tolua.type(GPakfileMgr)"), "SPakfileMgr");
    // Assigning to this global passes through a type check: numbers and objects of other classes
    // are refused, and the engine keeps its manager.
    ExpectError("GPakfileMgr = 5", "invalid type in variable assignment.");
    ExpectError("GPakfileMgr = SFile()", "invalid type in variable assignment.");
    EXPECT_EQ(SPakfileMgr::GetInstance(), &m_manager);
    // nil raises no error but does not uninstall the manager either.
    Run("GPakfileMgr = nil");
    EXPECT_EQ(SPakfileMgr::GetInstance(), &m_manager);
    EXPECT_EQ(Eval("GPakfileMgr:IsPathExist('a/b.txt')"), "1");
    EXPECT_EQ(Eval("SPakfileMgr.new"), "nil");
    EXPECT_EQ(Eval("SPakfileMgr.delete"), "nil");

    // Another manager object replaces the engine's.
    SPakfileMgr other;
    SToluaPushUserType(L, &other, "SPakfileMgr");
    lua_setglobal(L, "other");
    Run("GPakfileMgr = other");
    // The assignment reaches the engine's own instance. The new manager was never started on a
    // package list, so it does not find a/b.txt.
    EXPECT_EQ(SPakfileMgr::GetInstance(), &other);
    EXPECT_EQ(Eval("rawequal(GPakfileMgr, other)"), "true");
    EXPECT_EQ(Eval("GPakfileMgr:IsPathExist('a/b.txt')"), "0");
    SPakfileMgr::SetInstance(&m_manager);

    // With no manager installed the global reads as nil. This also leaves the engine without a
    // pointer to 'other', which ends with this test.
    SPakfileMgr::SetInstance(nullptr);
    EXPECT_EQ(Eval("GPakfileMgr"), "nil");
}

TEST_F(PakfileBindingTest, BindingsRunInsideCoroutines)
{
    inCoroutine = true;
    // The outcome goes into a global because locals end with the chunk, while globals can be read
    // from the main state afterwards. The text '1331' is write success 1, count 3, file length 3
    // and path found 1.
    Run("local f = SFile() local p = Buffer('abc') f:Create('co.txt') "
        "local ok, count = f:Write(p:GetPtr(), 3, 0) f:Close() "
        "result = ok .. count .. SFileGetFileLength('co.txt') .. "
        "GPakfileMgr:IsPathExist('co.txt')");
    lua_getglobal(L, "result");
    EXPECT_STREQ(lua_tostring(L, -1), "1331");
    lua_pop(L, 1);
}
