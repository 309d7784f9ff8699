/*
 * Runs the folder calls on real trees in a temporary folder and judges them by their 1 or 0 result
 * and by what is left on disk, read back through std::filesystem and the byte helpers. Links have
 * to be treated as links, joined paths that overflow the 256-byte buffer have to fail instead of
 * landing on a shortened name, and a move or copy onto itself has to change nothing. Tests that
 * switch the process's working folder put it back before the temporary folder is removed.
 */
#include "engine/base/system/SDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/system/SPath.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace fs = std::filesystem;

namespace
{
// A folder path longer than the 256-byte path buffers, and the text a
// 256-byte buffer would cut it to: that text names a sibling outside it.
struct LongTree
{
    std::string tree;
    std::string cut;
};

// Splits the length over two folder names, because a single name of that size would pass the usual
// 255-byte limit of a file system. With a 15-character test folder, the first part ends at 136
// characters and the whole tree at 337; the cut at 255 then keeps 118 of the 200 b's, which makes
// it a sibling in the same parent. This holds while the test folder's path is shorter than 133
// characters.
LongTree MakeLongTree(const TTempDir& dir)
{
    LongTree result;
    std::string first = dir / std::string(120, 'a');
    result.tree = first + "/" + std::string(200, 'b');
    result.cut = result.tree.substr(0, SPATH_SIZE - 1);
    fs::create_directories(result.tree);
    return result;
}

TEST(SDirTest, CreateMakesEveryMissingParent)
{
    TTempDir dir;
    std::string deep = dir / "x/y/z";
    EXPECT_EQ(SDirCreate(deep.c_str(), 0), 1);
    EXPECT_TRUE(fs::is_directory(deep));
    struct stat info;
    ASSERT_EQ(stat(deep.c_str(), &info), 0);
    // New folders are open to their owner alone; the mode is checked on the deepest one.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(SDirCreate(deep.c_str(), 0), 1); // exists already
    EXPECT_EQ(SDirCreate(nullptr, 0), 0);

    // A file in the way is no directory.
    std::string file = dir / "file";
    TWriteFileBytes(file, "x");
    // Even without replace an existing file gives 0, unlike an existing folder, and the file keeps
    // its content.
    EXPECT_EQ(SDirCreate(file.c_str(), 0), 0);
    EXPECT_EQ(TReadFileBytes(file), "x");
}

TEST(SDirTest, CreateWithReplaceEmptiesTheFolder)
{
    TTempDir dir;
    std::string x = dir / "x";
    fs::create_directories(x + "/y/z");
    TWriteFileBytes(x + "/y/f", "data");
    // Replace has to remove nested content too, and the folder itself must exist again afterwards.
    EXPECT_EQ(SDirCreate(x.c_str(), 1), 1);
    EXPECT_TRUE(fs::is_directory(x));
    EXPECT_TRUE(fs::is_empty(x));
}

TEST(SDirTest, DeleteRemovesATreeButNotWhatItsLinksPointAt)
{
    TTempDir dir;
    std::string outside = dir / "outside";
    fs::create_directories(outside);
    TWriteFileBytes(outside + "/keep.txt", "precious");

    std::string tree = dir / "tree";
    fs::create_directories(tree + "/sub/deeper");
    TWriteFileBytes(tree + "/sub/deeper/f", "x");
    TWriteFileBytes(tree + "/g", "y");
    // A delete that followed this link would empty the outside folder. The dangling link beside it
    // covers the opposite mistake: a check that follows links sees nothing there, skips the entry
    // and leaves the tree impossible to remove.
    fs::create_directory_symlink(outside, tree + "/link");
    fs::create_symlink(dir / "nowhere", tree + "/dangling");

    EXPECT_EQ(SDirDelete(tree.c_str()), 1);
    EXPECT_FALSE(TPathExists(tree));
    EXPECT_EQ(TReadFileBytes(outside + "/keep.txt"), "precious");

    // A link given itself is removed as a link.
    std::string link = dir / "toplink";
    fs::create_directory_symlink(outside, link);
    EXPECT_EQ(SDirDelete(link.c_str()), 1);
    EXPECT_FALSE(TPathExists(link));
    EXPECT_EQ(TReadFileBytes(outside + "/keep.txt"), "precious");

    EXPECT_EQ(SDirDelete((dir / "missing").c_str()), 0);
    EXPECT_EQ(SDirDelete(nullptr), 0);
}

TEST(SDirTest, DeleteRefusesAJoinedPathThatDoesNotFit)
{
    TTempDir dir;
    LongTree longTree = MakeLongTree(dir);
    TWriteFileBytes(longTree.tree + "/f", "inside");
    // Stands exactly where a join cut to 255 characters would point, so a delete working on the
    // shortened path would remove this file instead of failing.
    TWriteFileBytes(longTree.cut, "victim");

    EXPECT_EQ(SDirDelete(longTree.tree.c_str()), 0);
    EXPECT_EQ(TReadFileBytes(longTree.cut), "victim");
    EXPECT_EQ(TReadFileBytes(longTree.tree + "/f"), "inside");
}

TEST(SDirTest, CopyFileKeepsOrReplacesTheTarget)
{
    TTempDir dir;
    std::string from = dir / "from";
    std::string to = dir / "to";
    // The pattern steps by 7, which is odd, so it runs through all 256 byte values before
    // repeating. A copy that stops at a zero byte or treats the data as text would not match.
    std::string big(20000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    TWriteFileBytes(from, big);
    // An unusual mode, so that the check below shows the replaced target taking the source's
    // permissions and not keeping those it was created with.
    chmod(from.c_str(), 0640);

    TWriteFileBytes(to, "old");
    // Keeping an existing target counts as success: the result is 1 although nothing was copied.
    EXPECT_EQ(SDirCopy(from.c_str(), to.c_str(), 0), 1);
    EXPECT_EQ(TReadFileBytes(to), "old");

    EXPECT_EQ(SDirCopy(from.c_str(), to.c_str(), 1), 1);
    EXPECT_EQ(TReadFileBytes(to), big);
    struct stat info;
    ASSERT_EQ(stat(to.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    std::string fresh = dir / "fresh";
    EXPECT_EQ(SDirCopy(from.c_str(), fresh.c_str(), 0), 1);
    EXPECT_EQ(TReadFileBytes(fresh), big);

    EXPECT_EQ(SDirCopy((dir / "missing").c_str(), fresh.c_str(), 1), 0);
    EXPECT_EQ(SDirCopy(nullptr, fresh.c_str(), 1), 0);
    // The target cannot be made (no such folder): a failure, not a kept file.
    EXPECT_EQ(SDirCopy(from.c_str(), (dir / "no/such").c_str(), 0), 0);
}

TEST(SDirTest, CopyTree)
{
    TTempDir dir;
    std::string from = dir / "from";
    fs::create_directories(from + "/a/b");
    // A folder without files shows that the copy creates folders for their own sake and not just
    // as parents of files.
    fs::create_directories(from + "/empty");
    TWriteFileBytes(from + "/a/b/f", "deep");
    TWriteFileBytes(from + "/top", "top");
    std::string to = dir / "to";
    EXPECT_EQ(SDirCopy(from.c_str(), to.c_str(), 0), 1);
    EXPECT_EQ(TReadFileBytes(to + "/a/b/f"), "deep");
    EXPECT_EQ(TReadFileBytes(to + "/top"), "top");
    EXPECT_TRUE(fs::is_directory(to + "/empty"));
    EXPECT_EQ(TReadFileBytes(from + "/top"), "top");

    // Replace starts the target afresh.
    TWriteFileBytes(to + "/stale", "x");
    EXPECT_EQ(SDirCopy(from.c_str(), to.c_str(), 1), 1);
    EXPECT_FALSE(TPathExists(to + "/stale"));

    // An entry whose target path does not fit fails the copy.
    LongTree longTree = MakeLongTree(dir);
    // Removes the last folder but leaves its long parent, so the path's length is what stands in
    // the way. A copy to the shortened name would find that parent and succeed, which the check on
    // the cut path would reveal.
    fs::remove(longTree.tree);
    EXPECT_EQ(SDirCopy(from.c_str(), longTree.tree.c_str(), 0), 0);
    EXPECT_FALSE(TPathExists(longTree.cut));
}

TEST(SDirTest, MoveFileAndTree)
{
    TTempDir dir;
    std::string file = dir / "file";
    TWriteFileBytes(file, "f");
    std::string moved = dir / "moved";
    EXPECT_EQ(SDirMove(file.c_str(), moved.c_str(), 0), 1);
    EXPECT_EQ(TReadFileBytes(moved), "f");
    EXPECT_FALSE(TPathExists(file));
    EXPECT_EQ(SDirMove(file.c_str(), moved.c_str(), 0), 0); // gone already

    std::string outside = dir / "outside";
    fs::create_directories(outside);
    TWriteFileBytes(outside + "/keep", "k");
    std::string from = dir / "from";
    fs::create_directories(from + "/sub");
    TWriteFileBytes(from + "/sub/g", "g");
    fs::create_directory_symlink(outside, from + "/link");
    std::string to = dir / "to";
    EXPECT_EQ(SDirMove(from.c_str(), to.c_str(), 0), 1);
    EXPECT_FALSE(TPathExists(from));
    EXPECT_EQ(TReadFileBytes(to + "/sub/g"), "g");
    // The link moved as a link; the folder it points at kept its file.
    EXPECT_TRUE(fs::is_symlink(to + "/link"));
    EXPECT_EQ(TReadFileBytes(outside + "/keep"), "k");
    // Reading through the moved link shows that its target text survived the move.
    EXPECT_EQ(TReadFileBytes(to + "/link/keep"), "k");
}

TEST(SDirTest, MoveKeepsTheSourceWhenAnEntryCannotMove)
{
    TTempDir dir;
    std::string from = dir / "from";
    fs::create_directories(from);
    TWriteFileBytes(from + "/f", "only copy");
    LongTree longTree = MakeLongTree(dir);
    fs::remove(longTree.tree);

    // The target's parent exists but the joined path is too long, so the move fails part-way at
    // the earliest. The source file may be deleted only after its copy has succeeded, otherwise
    // its data would be lost here.
    EXPECT_EQ(SDirMove(from.c_str(), longTree.tree.c_str(), 0), 0);
    EXPECT_EQ(TReadFileBytes(from + "/f"), "only copy");
}

// Every path under root with what it holds: a file's bytes, a link's
// target, "/" for a folder.
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    std::map<std::string, std::string> entries;
    std::error_code error;
    // With the error_code overloads a root that cannot be read ends the walk instead of throwing.
    // The iterator does not descend into linked folders, so a link back into the tree cannot make
    // it loop.
    for (auto it = fs::recursive_directory_iterator(root, error);
         it != fs::recursive_directory_iterator(); it.increment(error))
    {
        std::string name = fs::relative(it->path(), root).string();
        // Links are tested first because is_directory follows them and would record a link to a
        // folder as a plain folder.
        if (it->is_symlink())
            entries[name] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            entries[name] = "/";
        else
            entries[name] = TReadFileBytes(it->path().string());
    }
    return entries;
}

enum class TTransfer
{
    MOVE,
    COPY,
};

// The paths are kept as written, with trailing slashes, dots or links, since the calls have to
// recognise the same place under different spellings.
struct TSelfCase
{
    TTransfer op;
    const char* from; // relative to the test folder, which is the working folder
    const char* to;
    uint32_t replace;
};

TEST(SDirTest, MovesAndCopiesOntoThemselvesChangeNothing)
{
    TTempDir dir;
    fs::create_directories(dir / "a/child/deeper");
    TWriteFileBytes(dir / "a/f", "top");
    TWriteFileBytes(dir / "a/child/g", "inner");
    // A relative link target is resolved from the link's own folder, so this leads to the a folder
    // beside it. A target such as link/new/deeper is therefore inside a, although the two texts
    // share no beginning.
    fs::create_directory_symlink("a", dir / "link");
    // A second name for the same file data: the resolved paths differ, so comparing paths cannot
    // detect it, and truncating the target before copying would wipe the source.
    fs::create_hard_link(dir / "a/f", dir / "hard");
    const TSelfCase cases[] = {
        // The same place, by any spelling.
        {TTransfer::MOVE, "a", "a", 0},
        {TTransfer::MOVE, "a", "a/", 0},
        {TTransfer::MOVE, "a", "a", 1},
        {TTransfer::MOVE, "a", "./a/child/..", 1},
        {TTransfer::COPY, "a", "a", 0},
        {TTransfer::COPY, "a", "a", 1},
        {TTransfer::COPY, "a/", "link", 1},
        {TTransfer::COPY, "a/f", "a/f", 1},
        {TTransfer::COPY, "a/f", "link/f", 1},
        {TTransfer::COPY, "a/f", "hard", 1},
        {TTransfer::MOVE, "a/f", "a/f", 0},
        // The target inside the source, existing or not.
        {TTransfer::MOVE, "a", "a/child", 0},
        {TTransfer::MOVE, "a", "a/new", 0},
        {TTransfer::MOVE, "a", "link/new/deeper", 1},
        {TTransfer::COPY, "a", "a/child", 0},
        {TTransfer::COPY, "a", "a/new", 0},
        {TTransfer::COPY, "link", "a/child/new", 0},
        // The source inside the target, which replacing deletes first.
        {TTransfer::MOVE, "a/child", "a", 1},
        {TTransfer::MOVE, "a/child/deeper", "link", 1},
        {TTransfer::COPY, "a/child", "a", 1},
        {TTransfer::COPY, "a/child", "a/child/..", 1},
    };
    fs::path previous = fs::current_path();
    fs::current_path(dir.Path());
    // One snapshot serves every case because each must leave the tree as it was; a case that does
    // change something can make the ones after it fail as well.
    const auto before = Snapshot(dir.Path());
    for (const TSelfCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.op == TTransfer::MOVE ? "move " : "copy ") + c.from + " to " +
                     c.to + (c.replace ? " replacing" : ""));
        int32_t result = c.op == TTransfer::MOVE ? SDirMove(c.from, c.to, c.replace)
                                                 : SDirCopy(c.from, c.to, c.replace);
        // Being refused is reported as 0, also for a same-place copy without replace, whereas an
        // ordinary existing target file that is kept gives 1.
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Snapshot(dir.Path()), before);
    }
    // The checks in the loop do not leave the test when they fail, so this line is still reached.
    fs::current_path(previous);
}

TEST(SDirTest, NeighboursAndSourcesInsideTheTargetStillWork)
{
    TTempDir dir;
    std::string a = dir / "a";
    fs::create_directories(a + "/child");
    TWriteFileBytes(a + "/child/g", "inner");
    // A sibling whose name starts with the source's is not inside it.
    EXPECT_EQ(SDirCopy(a.c_str(), (dir / "ab").c_str(), 0), 1);
    EXPECT_EQ(TReadFileBytes(dir / "ab/child/g"), "inner");
    EXPECT_EQ(SDirMove((dir / "ab").c_str(), (dir / "a-moved").c_str(), 0), 1);
    EXPECT_EQ(TReadFileBytes(dir / "a-moved/child/g"), "inner");
    // Without replace, the entries of a folder may move up into its parent.
    EXPECT_EQ(SDirMove((a + "/child").c_str(), a.c_str(), 0), 1);
    EXPECT_EQ(TReadFileBytes(a + "/g"), "inner");
    // The emptied source folder has to go as well, although its parent was the target.
    EXPECT_FALSE(TPathExists(a + "/child"));
}

TEST(SDirTest, JoinedPathsFitUpTo255Bytes)
{
    // Tree walks join a folder and an entry name in a 256-byte buffer: 255
    // bytes and the terminator fit, 256 bytes do not.
    TTempDir dir;
    std::string folder = dir / "d";
    fs::create_directories(folder);
    for (size_t length : {size_t(SPATH_SIZE) - 1, size_t(SPATH_SIZE)})
    {
        SCOPED_TRACE(length);
        // Subtracts the folder and the slash to hit the wanted total. With a 17-character folder
        // the names are 237 and 238 characters long, giving 255 and 256, so the file system
        // accepts both and just the joined buffer differs.
        std::string name(length - folder.size() - 1, 'n');
        std::string child = folder + "/" + name;
        ASSERT_EQ(child.size(), length);
        TWriteFileBytes(child, "x");
        std::string copy = dir / "e";
        // Both folders need paths of equal length, so that source and target reach the limit with
        // the same entry.
        ASSERT_EQ(copy.size(), folder.size());
        int32_t fits = length < SPATH_SIZE ? 1 : 0;
        EXPECT_EQ(SDirCopy(folder.c_str(), copy.c_str(), 1), fits);
        EXPECT_EQ(TPathExists(copy + "/" + name), fits == 1);
        EXPECT_EQ(SDirDelete(folder.c_str()), fits);
        EXPECT_EQ(TPathExists(child), fits == 0);
        // At 256 bytes the refused delete leaves the folder behind, so std::filesystem clears it
        // for the next round.
        fs::remove_all(folder);
        fs::remove_all(copy);
        fs::create_directories(folder);
    }
}

// The user data must point to a vector of strings; the name is copied into it, so the pointer is
// not needed after the callback returns.
void CollectName(const char* name, void* userData)
{
    static_cast<std::vector<std::string>*>(userData)->push_back(name);
}

TEST(SDirTest, WalkListsEntriesWithSlashes)
{
    TTempDir dir;
    TWriteFileBytes(dir / "a", "");
    // On this platform a backslash is an ordinary character in a file name. The walk reports it as
    // a slash, so the name handed to the callback cannot be used to open this entry.
    TWriteFileBytes(dir / "b\\c", "");
    fs::create_directories(dir / "d");
    std::vector<std::string> names;
    EXPECT_EQ(SDirWalk(dir.Path().c_str(), &CollectName, &names), 1);
    // Directory order is unspecified, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b/c", "d"}));

    EXPECT_EQ(SDirWalk((dir / "missing").c_str(), &CollectName, &names), 0);
    EXPECT_EQ(SDirWalk(nullptr, &CollectName, &names), 0);
    EXPECT_EQ(SDirWalk(dir.Path().c_str(), nullptr, &names), 0);
}

TEST(SDirTest, TreeOperationsUseTheEntrysOwnName)
{
    // An entry named "..\x" must not reach the sibling "x" of the tree.
    TTempDir dir;
    std::string tree = dir / "tree";
    fs::create_directories(tree);
    // If the tree walk used the slash form of names, this entry would become tree/../x, which is
    // the outside file. Deleting by the stored name removes the entry itself.
    TWriteFileBytes(tree + "/..\\x", "inside");
    TWriteFileBytes(dir / "x", "outside");
    EXPECT_EQ(SDirDelete(tree.c_str()), 1);
    EXPECT_FALSE(TPathExists(tree));
    EXPECT_EQ(TReadFileBytes(dir / "x"), "outside");
}

TEST(SDirTest, ExistenceAndWorkingDirectory)
{
    TTempDir dir;
    std::string file = dir / "file";
    TWriteFileBytes(file, "x");
    EXPECT_EQ(SDirIsExist(file.c_str()), 1);
    EXPECT_EQ(SDirIsDirectory(file.c_str()), 0);
    EXPECT_EQ(SDirIsExist(dir.Path().c_str()), 1);
    EXPECT_EQ(SDirIsDirectory(dir.Path().c_str()), 1);
    EXPECT_EQ(SDirIsExist((dir / "missing").c_str()), 0);
    EXPECT_EQ(SDirIsExist(nullptr), 0);
    EXPECT_EQ(SDirIsDirectory(nullptr), 0);

    fs::path old = fs::current_path();
    EXPECT_EQ(SDirChange(dir.Path().c_str()), 1);
    // The system reports the working folder with links resolved, so the expected path is resolved
    // too; the temporary folder may itself lie behind a link.
    EXPECT_EQ(fs::current_path(), fs::canonical(dir.Path()));
    EXPECT_EQ(SDirChange((dir / "missing").c_str()), 0);
    EXPECT_EQ(SDirChange(nullptr), 0);
    // The working folder belongs to the whole process, and the current one is about to be removed.
    fs::current_path(old);
}
} // namespace
