/*
 * Tests the user function module through a real Lua state, with scripts held in memory and a table
 * file in a temporary folder. Each test sets the table's row count and the script texts, then
 * calls `Init` or one of the call methods and reads the outcome back from Lua globals. `Init` is
 * expected to run the preload script first and then scripts 1 to rows - 2. The call methods look
 * up `UserFunc[id]`, pass typed objects and leave the Lua stack as they found it.
 */
#include "client/logic/core/SUserFuncMgr.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "tests/client/logic/support/TClientScriptEnv.h"
#include "tests/client/logic/support/TScriptLoader.h"
#include "tests/client/logic/support/TToluaTypes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
// A fresh working folder with a package file manager without packages (the
// native function table is found as a plain file), and a "Client"
// environment whose scripts come from memory and that knows the types the
// module pushes.
class SUserFuncMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldCwd = std::filesystem::current_path();
        // The folder must change before the first file is written, because the paths used from
        // here on are relative and have to land in the temporary folder.
        std::filesystem::current_path(m_dir.Path());
        std::filesystem::create_directories("settings");
        WriteFile("paklist.txt", "[PakDir]\r\n./res\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                                 "[Paks]\r\n\r\n[Local]\r\n0\r\n");
        ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
        SPakfileMgr::SetInstance(&m_manager);
        Env()->SetScriptLoader(&m_loader);
        // Publishing the module and passing objects to scripts both need these type names
        // registered in the state; the tests with a `bare` environment show what happens without
        // them.
        TDeclareToluaTypes(L(), {"SUserFuncMgr", "SNpc", "SSkill"});
        // The default preload resets `Ran`, so each successful `Init` starts its trace anew and
        // nothing is left over from an earlier run.
        Script("preload_c", "UserFunc = {}\nRan = 'preload'");
    }

    void TearDown() override
    {
        m_manager.Shutdown();
        // The global pointer would otherwise outlive `m_manager`, which is destroyed with the
        // fixture.
        SPakfileMgr::SetInstance(nullptr);
        // Members are destroyed after `TearDown`, so the process has already left the temporary
        // folder when `m_dir` goes away.
        std::filesystem::current_path(m_oldCwd);
    }

    static void WriteFile(const std::string& path, const std::string& content)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }

    // A native function table of `rows` rows, the header included.
    static void WriteNativeFuncs(int rows)
    {
        // The header counts as row 1, so `rows` = 5 writes ids 1 to 4, and `rows` = 1 writes the
        // header alone.
        std::string text = "Id\tName\r\n";
        for (int row = 2; row <= rows; ++row)
            text += std::to_string(row - 1) + "\tfunc\r\n";
        WriteFile("settings/nativefunc.txt", text);
    }

    void Script(const std::string& name, const std::string& text)
    {
        // The key has to match the path the module asks for, character by character. Storing a
        // name again replaces its text, which lets a test swap a script between two `Init` calls.
        m_loader.Chunks["./scripts/userfunc/" + name + ".lua"] = text;
    }

    IScriptEnv* Env() { return m_env.Env(); }
    lua_State* L() { return m_env.Env()->GetLuaState(); }

    TTempDir m_dir;
    std::filesystem::path m_oldCwd;
    SPakfileMgr m_manager;
    TClientScriptEnv m_env;
    TScriptLoader m_loader;
    SUserFuncMgr m_module;
};

TEST_F(SUserFuncMgrTest, InitPublishesTheModuleAndRunsTheNumberedScripts)
{
    WriteNativeFuncs(5);
    for (int i = 1; i <= 4; ++i)
        Script(std::to_string(i) + "_c", "Ran = Ran .. '," + std::to_string(i) + "'");
    // Replaces the text the loop stored for script 2. Script 4 exists too, so its absence from
    // `Ran` shows that the row count sets the limit, not a missing script.
    Script("2_c", "error('script two fails')");

    EXPECT_EQ(m_module.Init(), 1);
    // Five rows: scripts 1 to 3; the failing one does not stop the next.
    EXPECT_EQ(m_env.Text("Ran"), "preload,1,3");
    EXPECT_NE(m_env.Printed.find("script two fails"), std::string::npos);
    EXPECT_EQ(TGlobalObject(L(), "UserFuncMgr"), &m_module);
    m_env.Run("ModType = tolua.type(UserFuncMgr)");
    EXPECT_EQ(m_env.Text("ModType"), "SUserFuncMgr");
}

TEST_F(SUserFuncMgrTest, SmallOrMissingTablesRunNoNumberedScript)
{
    Script("1_c", "Ran = Ran .. ',1'");
    // 0 stands for no file, 1 for the header alone and 2 for one data row. None of them reaches
    // script 1, as rows - 2 is at most 0.
    for (int rows : {0, 1, 2})
    {
        SCOPED_TRACE(rows);
        if (rows == 0)
            std::filesystem::remove("settings/nativefunc.txt");
        else
            WriteNativeFuncs(rows);
        EXPECT_EQ(m_module.Init(), 1);
        EXPECT_EQ(m_env.Text("Ran"), "preload");
    }
    // Three rows are the smallest table that runs a script: 3 - 2 = 1.
    WriteNativeFuncs(3);
    EXPECT_EQ(m_module.Init(), 1);
    EXPECT_EQ(m_env.Text("Ran"), "preload,1");
}

TEST_F(SUserFuncMgrTest, InitFailsWithoutPreloadTypeOrEnvironment)
{
    WriteNativeFuncs(3);
    Script("1_c", "NumberedRan = true");
    Script("preload_c", "error('preload fails')");
    // A failing preload ends `Init` before the numbered scripts, although the table would allow
    // script 1.
    EXPECT_EQ(m_module.Init(), 0);
    EXPECT_EQ(m_env.Text("NumberedRan"), "<nil>");

    // A state without the type cannot publish the module.
    TClientScriptEnv bare;
    bare.Env()->SetScriptLoader(&m_loader);
    // The preload works again, so the failure below can only come from the type. That it does not
    // run shows that publishing comes before the preload.
    Script("preload_c", "PreloadRan = true");
    EXPECT_EQ(m_module.Init(), 0);
    EXPECT_EQ(bare.Text("UserFuncMgr"), "<nil>");
    EXPECT_EQ(bare.Text("PreloadRan"), "<nil>");
    EXPECT_EQ(bare.Env()->GetTop(), 0);

    SSetClientScriptEnv(nullptr);
    EXPECT_EQ(m_module.Init(), 0);
}

TEST_F(SUserFuncMgrTest, DumpMemoryWritesNameAndSize)
{
    SStrOutput text;
    EXPECT_EQ(m_module.DumpMemory(&text), 8u);
    EXPECT_EQ(text.GetString(), "SUserFuncMgr:8\n");
    // The output is optional; the size is returned without it.
    EXPECT_EQ(m_module.DumpMemory(nullptr), 8u);
}

TEST_F(SUserFuncMgrTest, CallUserFuncPassesTypedObjects)
{
    // Only the addresses matter: they are compared as identities, so the module must hand them on
    // without reading through them.
    int npcObject = 0, skillObject = 0, targetObject = 0;
    SNpc* npc = reinterpret_cast<SNpc*>(&npcObject);
    SSkill* skill = reinterpret_cast<SSkill*>(&skillObject);
    SNpc* target = reinterpret_cast<SNpc*>(&targetObject);
    m_env.Run("UserFunc = {}\n"
              "UserFunc[7] = function(npc, ...)\n"
              "    One, OneCount, OneType = npc, select('#', ...) + 1, tolua.type(npc)\n"
              "end\n"
              "UserFunc[8] = function(npc, skill, target, ...)\n"
              "    A, B, C = npc, skill, target\n"
              "    Types = tolua.type(npc) .. ',' .. tolua.type(skill) .. ',' ..\n"
              "        tolua.type(target) .. ',' .. (select('#', ...) + 3)\n"
              "    return 1, 2, 3\n"
              "end");
    // A call that popped too much would remove this value, and one that left results behind would
    // raise the top.
    Env()->PushInt(99); // something of the caller's on the stack
    int32_t top = Env()->GetTop();

    m_module.CallUserFunc(7, npc);
    EXPECT_EQ(TGlobalObject(L(), "One"), &npcObject);
    EXPECT_EQ(m_env.Text("OneType"), "SNpc");
    EXPECT_EQ(m_env.Text("OneCount"), "1");
    EXPECT_EQ(Env()->GetTop(), top);

    // The function returns three values that nobody asked for, and the unchanged top shows that
    // they are dropped.
    m_module.CallUserFunc3(8, npc, skill, target);
    EXPECT_EQ(TGlobalObject(L(), "A"), &npcObject);
    EXPECT_EQ(TGlobalObject(L(), "B"), &skillObject);
    EXPECT_EQ(TGlobalObject(L(), "C"), &targetObject);
    EXPECT_EQ(m_env.Text("Types"), "SNpc,SSkill,SNpc,3");
    EXPECT_EQ(Env()->GetTop(), top);
}

TEST_F(SUserFuncMgrTest, CallUserFuncWithoutAFunctionDoesNothing)
{
    int npcObject = 0;
    SNpc* npc = reinterpret_cast<SNpc*>(&npcObject);
    int32_t top = Env()->GetTop();
    // Each setup breaks the path at a different step: finding the table, finding the entry, or
    // running it.
    const char* setups[] = {
        "UserFunc = nil",    // no table
        "UserFunc = 5",      // not a table
        "UserFunc = 'text'", // indexable, not a table
        "UserFunc = {}",     // no entry
        "UserFunc = setmetatable({}, {__index = function() error('x') end})", // failing lookup
        "UserFunc = { [3] = 'not callable' }",                                // call fails
        "UserFunc = { [3] = function() error('user func fails') end }",       // function fails
    };
    for (const char* setup : setups)
    {
        SCOPED_TRACE(setup);
        m_env.Run(setup);
        m_module.CallUserFunc(3, npc);
        m_module.CallUserFunc3(3, npc, nullptr, npc);
        EXPECT_EQ(Env()->GetTop(), top);
    }
    // An error raised inside a function is reported, not swallowed, even though the caller gets no
    // result to check.
    EXPECT_NE(m_env.Printed.find("user func fails"), std::string::npos);

    // A metatable lookup that works is followed.
    m_env.Run("UserFunc = setmetatable({}, {__index = function(t, id)\n"
              "    return function(npc) Looked = id end end})");
    m_module.CallUserFunc(4, npc);
    EXPECT_EQ(m_env.Text("Looked"), "4");

    // With no current environment the call must simply return.
    SSetClientScriptEnv(nullptr);
    m_module.CallUserFunc(4, npc);
}

TEST_F(SUserFuncMgrTest, CallUserFuncSkipsTheCallWhenATypeIsUnknown)
{
    TClientScriptEnv bare; // knows no SNpc
    bare.Run("UserFunc = { [1] = function() Called = true end }");
    int npcObject = 0;
    // The object cannot be pushed with its type, so the function must not run at all, and the
    // half-prepared call must be cleared from the stack.
    m_module.CallUserFunc(1, reinterpret_cast<SNpc*>(&npcObject));
    EXPECT_EQ(bare.Text("Called"), "<nil>");
    EXPECT_EQ(bare.Env()->GetTop(), 0);
}
} // namespace
