#include "client/logic/core/SStartScript.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/pak/SPakfileMgr.h"
#include "engine/script/SLuaLibraryGuard.h"
#include "tests/client/logic/support/TClientScriptEnv.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
// A fresh working folder with a package file manager without packages, so that the scripts are
// plain files, and the logic's environment, whose printer keeps what it is given.
class SStartScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        std::filesystem::create_directories("scripts");
        TWriteFileBytes("paklist.txt", "[PakDir]\r\n./res\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                                       "[Paks]\r\n\r\n[Local]\r\n0\r\n");
        ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
        SPakfileMgr::SetInstance(&m_manager);
    }

    void TearDown() override
    {
        m_manager.Shutdown();
        SPakfileMgr::SetInstance(nullptr);
        std::filesystem::current_path(m_oldCwd);
    }

    // Runs the chunk `path` as a start runs it; its fault.
    std::string Run(const char* path)
    {
        SStartScript script(m_env.Env(), path);
        if (script.CanRun())
            m_env.Env()->DoFile(path);
        return script.Fault();
    }

    TTempDir m_dir;
    std::filesystem::path m_oldCwd;
    SPakfileMgr m_manager;
    TClientScriptEnv m_env;
};

TEST_F(SStartScriptTest, AScriptThatRanHasNoFaultAndItsPrintsGoWhereTheyWent)
{
    TWriteFileBytes("scripts/main.lua", "print('hello', 1)\nStarted = 1\n");
    EXPECT_EQ(Run("./scripts/main.lua"), "");
    EXPECT_EQ(m_env.Text("Started"), "1");
    EXPECT_EQ(m_env.Printed, "hello\t1\n");
    // The printer is the one before the run again.
    m_env.Run("print('after')");
    EXPECT_EQ(m_env.Printed, "hello\t1\nafter\n");
}

// Each way a start script cannot start: the cause as one line, the Lua error's own message
// without the handler's head and stack trace.
TEST_F(SStartScriptTest, AScriptThatDidNotRunIsToldInOneLine)
{
    struct Case
    {
        const char* bytes;
        bool folder;
        std::string fault;
    };
    const Case cases[] = {
        {"Started = (1\n", false,
         "./scripts/main.lua:2: ')' expected (to close '(' at line 1) near '<eof>'"},
        {"print('first')\nlocal t = nil\nt.x = 1\n", false,
         "./scripts/main.lua:3: attempt to index local 't' (a nil value)"},
        {"error('line one\\nline two')\n", false, "./scripts/main.lua:1: line one"},
        {"\x1bLua", false, "./scripts/main.lua: " + std::string(SLuaLibraryGuard::CHUNK_REFUSED)},
        {"", false, "is empty"},
        {nullptr, true, "is a folder, not a file"},
        {nullptr, false, "is missing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        std::filesystem::remove_all("scripts/main.lua");
        if (c.folder)
            std::filesystem::create_directory("scripts/main.lua");
        else if (c.bytes != nullptr)
            TWriteFileBytes("scripts/main.lua", c.bytes);
        m_env.Env()->ClearLoaded();
        EXPECT_EQ(Run("./scripts/main.lua"), c.fault);
    }
}

TEST_F(SStartScriptTest, TheErrorLineIsTheMessageWithoutHeadOrControls)
{
    EXPECT_EQ(SStartScript::ErrorLine("[Client] Error:\nx.lua:1: boom\nStackTrace:\nx.lua Line:1"),
              "x.lua:1: boom");
    EXPECT_EQ(SStartScript::ErrorLine("x.lua:2: near '\x01\t'\nmore"), "x.lua:2: near ''");
    EXPECT_EQ(SStartScript::ErrorLine(""), "");
}

// An empty file would run without error and start nothing: it is not run.
TEST_F(SStartScriptTest, AnEmptyScriptIsNotRun)
{
    TWriteFileBytes("scripts/main.lua", "");
    SStartScript script(m_env.Env(), "./scripts/main.lua");
    EXPECT_FALSE(script.CanRun());
    EXPECT_EQ(script.Fault(), "is empty");
}
} // namespace
