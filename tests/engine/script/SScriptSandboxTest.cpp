/*
 * Checks which files Lua scripts can reach through the io functions, dofile and loadfile, and that
 * the calls for starting programs or making temporary files are absent. The fixture sets up a few
 * files and a script environment, and Eval runs a chunk and flattens its results or its error into
 * one string, so a test can compare plain text. The allowed folders are set through static
 * functions of SScriptSandbox and so outlast a single fixture; an empty list stands for the
 * working folder. The last test calls SScriptSandbox::Allows directly, without Lua.
 */
#include "engine/script/SScriptSandbox.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/script/ScriptTestSupport.h"

namespace
{
// Every environment the client makes, by its name: each runs its scripts in a temporary
// working folder, which is the application's folder until a test names others.
class ScriptSandboxTest : public ::testing::TestWithParam<const char*>
{
protected:
    ScriptSandboxTest() : env(SCreateScriptEnv(GetParam()))
    {
        EXPECT_NE(env.env, nullptr);
        env->SetPrinter(&printer);
        dir.Write("inside.txt", "inside\n");
        dir.Write("sub/chunk.lua", "ran = (ran or 0) + 1\n");
        // A link that lies inside the folder but leads to /etc, so a path such as 'link/hostname'
        // reads as inside while its target is not.
        std::filesystem::create_symlink("/etc", "link");
    }
    // The folder list is not part of the environment, so a test that changes it would otherwise
    // change what the following tests may open.
    ~ScriptSandboxTest() override { SScriptSandbox::SetFolders({}); }

    /// The results of the chunk as text joined by "|", or its error ("error: " first).
    std::string Eval(const std::string& chunk)
    {
        lua_State* L = env->GetLuaState();
        const int top = lua_gettop(L);
        // The "=" makes Lua use "run" as the chunk name as it stands, which gives errors their
        // "run:1:" start. The || skips the call when loading fails; either way the message is on
        // top of the stack.
        if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=run") != 0 ||
            lua_pcall(L, 0, LUA_MULTRET, 0) != 0)
        {
            std::string error = std::string("error: ") + lua_tostring(L, -1);
            lua_settop(L, top);
            return error;
        }
        std::string joined;
        // The loop can read the top afresh on each pass because its body is balanced: function and
        // argument are pushed, the call leaves one string, and the pop removes it.
        for (int i = top + 1; i <= lua_gettop(L); ++i)
        {
            lua_getglobal(L, "tostring");
            lua_pushvalue(L, i);
            lua_call(L, 1, 1);
            joined += (i == top + 1 ? "" : "|") + std::string(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_settop(L, top);
        return joined;
    }

    // Members are built in this order and destroyed in reverse: the files and the printer are
    // there before the environment, and the environment goes before the printer whose address it
    // was given.
    TempWorkDir dir;
    RecordingPrinter printer;
    EnvHolder env;
};

TEST_P(ScriptSandboxTest, NoOtherProgramCanBeStarted)
{
    // The "file" at the end shows that the io library itself is still present, so the nil for
    // popen is not just a missing library.
    EXPECT_EQ(Eval("return io.popen, os, io.type(io.stdout)"), "nil|nil|file");
    EXPECT_EQ(Eval("return io.popen('touch started')"),
              "error: run:1: attempt to call field 'popen' (a nil value)");
    EXPECT_FALSE(std::filesystem::exists("started"));
}

TEST_P(ScriptSandboxTest, NoTemporaryFileOutsideTheFolders)
{
    // tmpfile() makes its file in the system's temporary folder.
    EXPECT_EQ(Eval("return io.tmpfile"), "nil");
    EXPECT_EQ(Eval("return io.tmpfile()"),
              "error: run:1: attempt to call field 'tmpfile' (a nil value)");
}

TEST_P(ScriptSandboxTest, FilesInsideTheFoldersOpenAsBefore)
{
    EXPECT_EQ(Eval("local f = io.open('inside.txt') local t = f:read('*l') f:close() return t"),
              "inside");
    EXPECT_EQ(Eval("local n = 0 for line in io.lines('./sub/../inside.txt') do n = n + 1 end "
                   "return n"),
              "1");
    // A failing io.open returns nil, a message and the error number, which Eval joins into three
    // parts. A missing parent folder inside the allowed one is thus an ordinary failure, not a
    // raised refusal.
    EXPECT_EQ(Eval("local f = io.open('sub/new.txt', 'w') f:write('x') f:close() "
                   "return io.open('missing/x.txt', 'w')"),
              "nil|missing/x.txt: No such file or directory|2")
        << "a file that cannot be made fails as before";
    EXPECT_TRUE(std::filesystem::exists("sub/new.txt"));
    // io.close() closes the default output, so stdout is set again before anything else uses it;
    // stdin is restored likewise. Both calls pass a file handle, not a path, and must stay
    // allowed.
    EXPECT_EQ(Eval("io.output('out.txt') io.write('o') io.close() io.output(io.stdout) "
                   "io.input('inside.txt') local t = io.read('*l') io.input(io.stdin) "
                   "return t"),
              "inside");
    // Each run of the chunk adds one to the global ran: two dofile calls and one call of the
    // loaded function give 3.
    EXPECT_EQ(Eval("dofile('sub/chunk.lua') dofile('./sub/chunk.lua') "
                   "local f = loadfile('sub/chunk.lua') f() return ran"),
              "3");
    const std::string absolute = std::filesystem::current_path().string() + "/inside.txt";
    EXPECT_EQ(Eval("local f = io.open('" + absolute +
                   "') local t = f:read('*l') f:close() "
                   "return t"),
              "inside");
}

TEST_P(ScriptSandboxTest, FilesOutsideAreRefusedWithTheirPath)
{
    // The message quotes the path as the script wrote it, not as resolved. In the row with '\\0'
    // Lua receives a NUL inside the path, so the quoted text ends at 'inside.txt' although the
    // string goes on.
    const std::pair<std::string, std::string> refused[] = {
        {"io.open('/etc/hostname')", "io.open: '/etc/hostname'"},
        {"io.open('../outside.txt', 'w')", "io.open: '../outside.txt'"},
        {"io.open('sub/../../outside.txt', 'w')", "io.open: 'sub/../../outside.txt'"},
        {"io.open('link/hostname')", "io.open: 'link/hostname'"},
        {"io.open('inside.txt\\0/../../../etc/hostname')", "io.open: 'inside.txt'"},
        {"io.lines('/etc/hostname')", "io.lines: '/etc/hostname'"},
        {"io.input('/etc/hostname')", "io.input: '/etc/hostname'"},
        {"io.output('/tmp/out.txt')", "io.output: '/tmp/out.txt'"},
        {"dofile('/etc/hostname')", "dofile: '/etc/hostname'"},
        {"loadfile('../sub/chunk.lua')", "loadfile: '../sub/chunk.lua'"},
        {"Tolvek.Dofile('link/passwd')", "dofile: 'link/passwd'"},
    };
    for (const auto& c : refused)
        EXPECT_EQ(Eval("return " + c.first),
                  "error: run:1: " + c.second + " is outside the application's folders")
            << c.first;
    // The refusal has to come before the file is opened, since opening for writing would already
    // have made it.
    EXPECT_FALSE(std::filesystem::exists("../outside.txt"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/out.txt"));
}

TEST_P(ScriptSandboxTest, LinksLeadingOutAreRefusedAlsoToFilesNotMadeYet)
{
    // Links inside the folder whose targets lie outside and do not exist yet: a file opened for
    // writing through one of them would be made at its target.
    TTempDir outside;
    std::filesystem::create_symlink(outside / "made.txt", "dangling");
    // Reaches the outside in two steps, hop to dangling to made.txt, so looking only at the first
    // target would find a name inside the folder.
    std::filesystem::create_symlink("dangling", "hop");
    // Here the folder of the target is missing as well, so the target cannot be judged by
    // resolving its parent on disk.
    std::filesystem::create_symlink(outside / "missing/deeper.txt", "deep");
    std::filesystem::create_directory_symlink(outside.Path(), "outdir");
    std::filesystem::create_symlink("sub/later.txt", "later");
    // These two links point at each other and never reach a file; the check must end and refuse
    // rather than follow them forever.
    std::filesystem::create_symlink("loop-b", "loop-a");
    std::filesystem::create_symlink("loop-a", "loop-b");
    const std::pair<std::string, std::string> refused[] = {
        {"io.open('dangling', 'w')", "io.open: 'dangling'"},
        {"io.open('hop', 'a')", "io.open: 'hop'"},
        {"io.open('./sub/../dangling', 'w')", "io.open: './sub/../dangling'"},
        {"io.open('deep', 'w')", "io.open: 'deep'"},
        {"io.open('outdir/new.txt', 'w')", "io.open: 'outdir/new.txt'"},
        {"io.output('dangling')", "io.output: 'dangling'"},
        {"io.open('loop-a', 'w')", "io.open: 'loop-a'"},
    };
    for (const auto& c : refused)
        EXPECT_EQ(Eval("return " + c.first),
                  "error: run:1: " + c.second + " is outside the application's folders")
            << c.first;
    EXPECT_FALSE(std::filesystem::exists(outside / "made.txt"));
    EXPECT_FALSE(std::filesystem::exists(outside / "new.txt"));
    // A link whose target lies inside makes its target, as before.
    EXPECT_EQ(Eval("local f = io.open('later', 'w') f:write('l') f:close() "
                   "return io.lines('sub/later.txt')()"),
              "l");
}

TEST_P(ScriptSandboxTest, TheFoldersTheHostNamesAreTheOnesAllowed)
{
    TTempDir other;
    std::ofstream(other / "data.txt") << "other\n";
    // The empty entry is dropped, and the relative one is made absolute against the working folder
    // although nothing of that name exists yet.
    SScriptSandbox::SetFolders({other.Path(), "", "relative-later"});
    EXPECT_EQ(SScriptSandbox::GetFolders(),
              (std::vector<std::string>{other.Path(), std::filesystem::current_path().string() +
                                                          "/relative-later"}));
    EXPECT_EQ(Eval("local f = io.open('" + (other / "data.txt") +
                   "') local t = f:read('*l') "
                   "f:close() return t"),
              "other");
    EXPECT_EQ(Eval("return io.open('inside.txt')"),
              "error: run:1: io.open: 'inside.txt' is outside the application's folders")
        << "the working folder is no longer one of them";
    // A folder made after it was named counts once it exists.
    std::filesystem::create_directory("relative-later");
    std::ofstream("relative-later/late.txt") << "late\n";
    EXPECT_EQ(Eval("return io.lines('relative-later/late.txt')()"), "late");
}

// Runs each TEST_P above once per name; the name reaches SCreateScriptEnv through GetParam().
INSTANTIATE_TEST_SUITE_P(EveryEnvironment, ScriptSandboxTest,
                         ::testing::Values("Client", "CfgToolEnv", "SPush"));

TEST(ScriptSandbox, PathsAreCheckedWhole)
{
    // No fixture is used here, so the checks count on the folder list being empty, which makes
    // this temporary folder the allowed one.
    TempWorkDir dir;
    EXPECT_EQ(SScriptSandbox::Allows("inside.txt", 10), 1);
    // Only the first 6 characters are looked at, which is the path "inside"; nothing of that name
    // has to exist.
    EXPECT_EQ(SScriptSandbox::Allows("inside.txt", 6), 1) << "the length given counts";
    EXPECT_EQ(SScriptSandbox::Allows("a\0b", 3), 0) << "a NUL inside";
    EXPECT_EQ(SScriptSandbox::Allows("", 0), 0);
    EXPECT_EQ(SScriptSandbox::Allows(nullptr, 0), 0);
    EXPECT_EQ(SScriptSandbox::Allows("/", 1), 0);
    EXPECT_EQ(SScriptSandbox::Allows(".", 1), 1);
    EXPECT_EQ(SScriptSandbox::Allows("scripts/ui/not-on-disk.lua", 26), 1)
        << "what is not on disk is taken as it reads";
    // One ".." cancels "scripts" and the second leaves the working folder, so the path is refused
    // even though "scripts" is not on disk.
    EXPECT_EQ(SScriptSandbox::Allows("scripts/../../x.lua", 19), 0);
    // The engine's path functions read a backslash as '/' as well.
    EXPECT_EQ(SScriptSandbox::Allows("scripts\\..\\..\\x.lua", 19), 0);
    EXPECT_EQ(SScriptSandbox::Allows("scripts\\ui\\x.lua", 16), 1);
}
} // namespace
