#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/pak/SPakfileMgr.h"
#include "engine/script/SScriptSandbox.h"
#include "tests/client/scriptapi/ClientScriptTestSupport.h"
#include "tests/client/scriptapi/FileBindingTestSupport.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
namespace fs = std::filesystem;

// Every file below `folder` by its path relative to it, with its bytes ("<folder>" for a
// folder, "-> target" for a link).
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(folder);
         it != fs::recursive_directory_iterator(); ++it)
    {
        const std::string name = fs::relative(it->path(), folder).string();
        if (it->is_symlink())
            files[name] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            files[name] = "<folder>";
        else
            files[name] = TReadFileBytes(it->path().string());
    }
    return files;
}

// The Client environment with client_all, its working folder the application's only folder
// ("app" in a fresh folder), an "outside" folder beside it with files and a folder of its own,
// and links inside the application's folder that lead out. A package manager that finds plain
// files stands behind GPakfileMgr.
class FileBindingConfinementTest : public ClientScriptTest
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_root.Path().empty());
        m_app = m_root / "app";
        m_outside = m_root / "outside";
        fs::create_directories(m_outside + "/victim");
        TWriteFileBytes(m_outside + "/secret.txt", "secret");
        TWriteFileBytes(m_outside + "/secret.ini", "[S]\r\nk=secret\r\n");
        TWriteFileBytes(m_outside + "/secret.tab", "Id\tName\r\n1\tsecret\r\n");
        TWriteFileBytes(m_outside + "/victim/keep.txt", "keep");

        fs::create_directories(m_app);
        m_oldCwd = fs::current_path();
        fs::current_path(m_app);
        SScriptSandbox::SetFolders({m_app});
        for (const char* folder : {"inner", "gone", "movable", "tree", "merge", "mergeok"})
            fs::create_directories(folder);
        TWriteFileBytes("data.txt", "inside");
        TWriteFileBytes("trunc.txt", "to be emptied");
        TWriteFileBytes("inner/a.txt", "a");
        TWriteFileBytesIn("inner/sub/f.txt", "f");
        TWriteFileBytes("movable/m.txt", "m");
        TWriteFileBytes("conf.ini", "[S]\r\nk=inside\r\n");
        TWriteFileBytes("tab.txt", "Id\tName\r\n1\tinside\r\n");
        fs::create_directory_symlink("../outside", "out");
        fs::create_symlink(m_outside + "/secret.txt", "outfile");
        fs::create_symlink("../outside/new.txt", "dangling");
        fs::create_directory_symlink("../../outside", "tree/leak");
        fs::create_directory_symlink("../../outside/victim", "merge/sub");
        fs::create_directory_symlink("inner", "inlink");
        fs::create_symlink("inner/new.txt", "newlink");

        TInstallPakfileMgr(&m_manager, "[PakDir]\r\n./res\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                                       "[Paks]\r\n\r\n[Local]\r\n0\r\n");
    }

    void TearDown() override
    {
        TRemovePakfileMgr(&env, &m_manager);
        SScriptSandbox::SetFolders({});
        fs::current_path(m_oldCwd);
    }

    TTempDir m_root;
    std::string m_app;
    std::string m_outside;
    fs::path m_oldCwd;
    SPakfileMgr m_manager;
};

// One binding tried on a name outside, and the same binding on a name inside.
struct STry
{
    std::string outside;  // the call that must be refused
    std::string refused;  // its error: "<binding>: '<path>'"
    std::string inside;   // the same binding inside the folders
    std::string expected; // what that gives, as before
};

TEST_F(FileBindingConfinementTest, NamesOutsideAreRefusedAndTheSameCallsInsideWorkAsBefore)
{
    const std::string out = m_outside;
    const STry tries[] = {
        // Reading a file's text.
        {"SFile():Open('" + out + "/secret.txt')", "SFile:Open: '" + out + "/secret.txt'",
         "SFile():Open('data.txt')", "1"},
        {"SFile():Open('../outside/secret.txt')", "SFile:Open: '../outside/secret.txt'",
         "SFile():Open('./inner/../data.txt')", "1"},
        {"SFile():Open('outfile')", "SFile:Open: 'outfile'", "SFile():Open('inlink/a.txt')", "1"},
        {"SPakfile():Open('..\\\\outside\\\\secret.txt')",
         "SPakfile:Open: '..\\outside\\secret.txt'", "SPakfile():Open('inner\\\\a.txt')", "1"},
        {"SIniFile():Load('" + out + "/secret.ini')", "SIniFile:Load: '" + out + "/secret.ini'",
         "SIniFile():Load('conf.ini')", "1"},
        {"STabFile():Load('out/secret.tab')", "STabFile:Load: 'out/secret.tab'",
         "STabFile():Load('tab.txt')", "1"},
        {"SFileGetFileLength('../outside/secret.txt')",
         "SFileGetFileLength: '../outside/secret.txt'", "SFileGetFileLength('data.txt')", "6"},
        {"SDirIsExist('" + out + "/secret.txt')", "SDirIsExist: '" + out + "/secret.txt'",
         "SDirIsExist('data.txt')", "1"},
        {"SDirIsDirectory('out')", "SDirIsDirectory: 'out'", "SDirIsDirectory('inlink')", "1"},
        {"GPakfileMgr:IsPathExist('../outside/secret.txt')",
         "SPakfileMgr:IsPathExist: '../outside/secret.txt'", "GPakfileMgr:IsPathExist('data.txt')",
         "1"},
        // Creating files and folders.
        {"SFile():Create('../outside/made.txt')", "SFile:Create: '../outside/made.txt'",
         "SFile():Create('made.txt')", "1"},
        {"SFile():Create('dangling', 8)", "SFile:Create: 'dangling'",
         "SFile():Create('newlink', 8)", "1"},
        {"SPakfile():Create('../outside/pak.txt')", "SPakfile:Create: '../outside/pak.txt'",
         "SPakfile():Create('pak/pak.txt')", "1"},
        {"ini:Save('../outside/saved.ini')", "SIniFile:Save: '../outside/saved.ini'",
         "ini:Save('saved.ini')", "1"},
        {"tab:Save('out/saved.tab')", "STabFile:Save: 'out/saved.tab'", "tab:Save('saved.tab')",
         "1"},
        {"SDirCreate('../outside/made')", "SDirCreate: '../outside/made'", "SDirCreate('made/x/y')",
         "1"},
        {"SDirCreate('out/made')", "SDirCreate: 'out/made'", "SDirCreate('inlink/made')", "1"},
        {"GPakfileMgr:EnableURICache('../outside/cache')",
         "SPakfileMgr:EnableURICache: '../outside/cache'", "GPakfileMgr:EnableURICache('cache')",
         "0"},
        // Truncating a file.
        {"SFile():Create('out/secret.txt', 8)", "SFile:Create: 'out/secret.txt'",
         "SFile():Create('trunc.txt', 8)", "1"},
        // Moving a folder out and in, copying one out, in, or through a link below it.
        {"SDirMove('movable', '../outside/moved')", "SDirMove: '../outside/moved'",
         "SDirMove('movable', 'moved')", "1"},
        {"SDirMove('" + out + "/victim', 'stolen')", "SDirMove: '" + out + "/victim'",
         "SDirMove('moved', 'movable')", "1"},
        {"SDirCopy('inner', 'out/copy')", "SDirCopy: 'out/copy'", "SDirCopy('inner', 'copy')", "1"},
        {"SDirCopy('out/victim', 'copy2')", "SDirCopy: 'out/victim'", "SDirCopy('copy', 'copy2')",
         "1"},
        {"SDirCopy('tree', 'copy3')", "SDirCopy: 'tree'", "SDirCopy('inlink', 'copy3')", "1"},
        {"SDirCopy('inner', 'merge', 0)", "SDirCopy: 'merge'", "SDirCopy('inner', 'mergeok', 0)",
         "1"},
        // Deleting a folder.
        {"SDirDelete('../outside/victim')", "SDirDelete: '../outside/victim'", "SDirDelete('gone')",
         "1"},
        {"SDirDelete('" + out + "/victim')", "SDirDelete: '" + out + "/victim'",
         "SDirDelete('copy3')", "1"},
        {"SDirDelete('out/victim/keep.txt')", "SDirDelete: 'out/victim/keep.txt'",
         "SDirDelete('inlink/made')", "1"},
    };
    // A table and a file of settings loaded inside, to be saved.
    Run("ini = SIniFile() ini:Load('conf.ini') tab = STabFile() tab:Load('tab.txt')");
    const auto before = Snapshot(m_outside);
    for (const STry& each : tries)
        EXPECT_NE(ErrorOf("return " + each.outside)
                      .find(each.refused + " is outside the application's folders"),
                  std::string::npos)
            << each.outside << "\n"
            << ErrorOf("return " + each.outside);
    EXPECT_EQ(Snapshot(m_outside), before) << "nothing outside was made, changed or removed";
    for (const char* name : {"stolen", "copy2", "copy3", "inner/new.txt"})
        EXPECT_FALSE(TPathExists(name)) << name;

    for (const STry& each : tries)
        EXPECT_EQ(Eval(each.inside), each.expected) << each.inside;
    EXPECT_EQ(Snapshot(m_outside), before);
    EXPECT_EQ(TReadFileBytes("trunc.txt"), "");
    EXPECT_EQ(TReadFileBytes("inner/new.txt"), "") << "made through the link that leads inside";
    EXPECT_EQ(TReadFileBytes("copy2/a.txt"), "a");
    EXPECT_EQ(TReadFileBytes("mergeok/sub/f.txt"), "f");
    EXPECT_EQ(Eval("SIniFile():Load('saved.ini')"), "1");
    EXPECT_FALSE(fs::exists("gone"));
}
} // namespace

TEST_F(FileBindingConfinementTest, AMoveThatWouldTakeALinkOutIsRefused)
{
    // Relative links inside the data that lead inside where they are, and outside once a move
    // puts them elsewhere: a link moves as it is, so its target is read from its new place.
    fs::create_directories("a/b/c");
    fs::create_directories("a/b/chain");
    fs::create_directories("a/b/deep/er");
    fs::create_directories("cache");
    TWriteFileBytes("a/b/c/f.txt", "f");
    fs::create_directory_symlink("../../../outside/victim", "a/b/c/up");
    fs::create_symlink("../../outside/secret.txt", "a/b/single");
    // Harmless alone at either place: `s` leads to the folder above; `t` goes through it.
    fs::create_directory_symlink("..", "a/b/chain/s");
    fs::create_directory_symlink("s/../../outside/victim", "a/b/chain/t");
    fs::create_directory_symlink("../../../../outside/victim", "a/b/deep/er/up");
    const std::pair<const char*, const char*> refused[] = {
        {"SDirMove('a/b/c', 'cache/c')", "SDirMove: 'a/b/c' moved to 'cache/c'"},
        {"SDirMove('a/b/c', 'cache/c', 0)", "SDirMove: 'a/b/c' moved to 'cache/c'"},
        {"SDirMove('a/b/single', 'single')", "SDirMove: 'a/b/single' moved to 'single'"},
        {"SDirMove('a/b/chain', 'cache/chain')", "SDirMove: 'a/b/chain' moved to 'cache/chain'"},
        {"SDirMove('a/b/deep', 'cache/deep')", "SDirMove: 'a/b/deep' moved to 'cache/deep'"},
        // Into a folder through a link inside: the entries land where the link leads.
        {"SDirMove('a/b/c', 'inlink', 0)", "SDirMove: 'a/b/c' moved to 'inlink'"},
    };
    const auto before = Snapshot(m_outside);
    const auto data = Snapshot("a");
    for (const auto& [call, named] : refused)
        EXPECT_NE(ErrorOf("return " + std::string(call))
                      .find(std::string(named) +
                            " would hold a link that leads outside the application's folders"),
                  std::string::npos)
            << call << "\n"
            << ErrorOf("return " + std::string(call));
    EXPECT_EQ(Snapshot("a"), data) << "nothing moved";
    EXPECT_EQ(Snapshot("cache"), (std::map<std::string, std::string>{}));
    EXPECT_EQ(Snapshot(m_outside), before);
    EXPECT_FALSE(TPathExists("single"));

    // The same trees moved where their links still lead inside, and a tree without links, move
    // as before.
    fs::create_directories("m/n");
    EXPECT_EQ(Eval("SDirMove('a/b/c', 'm/n/c')"), "1");
    EXPECT_EQ(fs::read_symlink("m/n/c/up"), "../../../outside/victim");
    EXPECT_EQ(Eval("SDirMove('a/b/single', 'm/n/single')"), "1");
    EXPECT_EQ(Eval("SDirMove('a/b/chain', 'm/n/chain')"), "1");
    EXPECT_EQ(Eval("SDirMove('inner', 'cache/inner')"), "1");
    EXPECT_EQ(TReadFileBytes("cache/inner/sub/f.txt"), "f");
    EXPECT_EQ(Snapshot(m_outside), before);
}
