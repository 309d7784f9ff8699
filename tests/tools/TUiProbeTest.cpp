/*
 * Exercises the UI probe's entry points by comparing what they write to string streams with exact
 * expected text. The configuration tests load a SUIConfigMgr first and hand it to the print and
 * load functions, while the start, tree and write tests pass a data folder and a screen size and
 * let the probe bring the UI up itself. Success is the returned bool and the streams carry the
 * result or the reason for failure, so several assertions stream that text into their own message.
 * One test works on the probe's Lua environment directly.
 */
#include "tools/TUiProbe.h"

#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/script/IScriptEnv.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "ui/gameui/config/SUIConfigMgr.h"

namespace
{
TEST(TUiProbeTest, PrintsTheUiTestDataConfiguration)
{
    SUIConfigMgr config;
    ASSERT_TRUE(config.Load(TOLVEK_UI_TEST_DATA "/ui/configs/uiconfigs.cfg"));
    std::ostringstream out;
    TUiProbePrintConfig(config, out);
    EXPECT_EQ(out.str(), "resolutions:\n"
                         "  1024 x 768 -> 1.5\n"
                         "  1136 x 640 -> 1.00005\n"
                         "groups:\n"
                         "  imagesets: FileDir=ui/imagesets/ ResourceGroup=imagesets\n"
                         "  images: FileDir=ui/images/\n"
                         "  schemes: FileDir=ui/schemes/ FileName=fixture.scheme "
                         "ResourceGroup=schemes\n"
                         "  fonts: FileDir=ui/fonts/ ResourceGroup=fonts\n"
                         "  layouts: FileDir=ui/layouts/\n"
                         "  looknfeels: FileDir=ui/looknfeel/\n"
                         "  lua_scripts: FileDir=ui/scripts/ ResourceGroup=lua_scripts\n"
                         "  sound_effects: FileDir=ui/sounds/\n"
                         "alternative fonts: 0\n");
}

TEST(TUiProbeTest, LoadsThroughTheGroupFolders)
{
    TTempDir dir;
    // The explicit length 4 keeps the zero byte and what follows it; built from the literal alone,
    // the string would end after "AB". The byte ff also shows that the dump prints two hex digits
    // for a byte above 7f.
    TWriteFileBytesIn(dir / "ui/fonts/a.font", std::string("AB\0\xff", 4));
    // FileDir has no trailing slash here, unlike the folders of the test data, so the load has to
    // join folder and file name correctly in both forms. The path starts at the temporary folder,
    // not at the configured UI data.
    TWriteFileBytes(dir / "cfg.xml", "<C><G FileIdentifyName=\"fonts\">"
                                     "<K Name=\"FileDir\" Value=\"" +
                                         dir.Path() + "/ui/fonts\"/></G></C>");
    SUIConfigMgr config;
    ASSERT_TRUE(config.Load((dir / "cfg.xml").c_str()));
    std::ostringstream out;
    ASSERT_TRUE(TUiProbePrintLoad(config, "fonts", "a.font", out));
    EXPECT_EQ(out.str(), "size: 4\nfirst bytes: 41 42 00 ff\n");
    EXPECT_FALSE(TUiProbePrintLoad(config, "fonts", "missing.font", out));
}
} // namespace

namespace
{
TEST(TUiProbeTest, StartsTheUiOfTheTestDataAndPrintsTheTree)
{
    std::ostringstream out;
    ASSERT_TRUE(TUiProbeStart(TOLVEK_UI_TEST_DATA, 800, 480, out)) << out.str();
    // Each level of the tree indents by two more spaces, and a window that is not shown gets the
    // suffix "hidden". The bare "log:" at the end requires a start that logged nothing.
    EXPECT_EQ(out.str(), "start: ok\n"
                         "tree:\n"
                         "  Root (DefaultWindow)\n"
                         "    slogo (DefaultWindow)\n"
                         "      slogo_durnwicklogo (Fixture/StaticImage)\n"
                         "      slogo_companylogo (Fixture/StaticImage) hidden\n"
                         "log:\n");
}

TEST(TUiProbeTest, TheUisScriptsRunInTheClientsScriptEnvironment)
{
    // The client's libraries: no os, package or debug, io without popen, files inside the
    // application's folders (the working folder here) only.
    IScriptEnv* env = TUiProbeScriptEnv();
    ASSERT_NE(env, nullptr);
    lua_State* L = env->GetLuaState();
    // If io.open raises an error, pcall yields false and the message, and select(2, ...) keeps
    // just the message. If it returned nil and a message instead, select would pass both on and
    // the chunk would return six values, not five.
    const char* chunk = "return os == nil, package == nil, debug == nil, io.popen == nil, "
                        "select(2, pcall(io.open, '/etc/hostname'))";
    ASSERT_EQ(luaL_loadstring(L, chunk), 0);
    ASSERT_EQ(lua_pcall(L, 0, LUA_MULTRET, 0), 0) << lua_tostring(L, -1);
    // Counts from the bottom of the stack, so it also relies on the environment handing out a
    // state with an empty stack.
    ASSERT_EQ(lua_gettop(L), 5);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(lua_toboolean(L, i)) << i;
    EXPECT_STREQ(lua_tostring(L, 5),
                 "io.open: '/etc/hostname' is outside the application's folders");
    // Comes after the last read, because the text from lua_tostring belongs to the Lua state.
    env->Release();
}

TEST(TUiProbeTest, AFolderWithoutTheUiFailsWithTheLog)
{
    TTempDir dir;
    std::ostringstream out;
    // An existing but empty folder gets as far as loading the configuration, so the output has a
    // log section. The folder that does not exist, below, stops earlier with a single line and no
    // log.
    EXPECT_FALSE(TUiProbeStart(dir.Path(), 800, 480, out));
    EXPECT_EQ(out.str(), "start: failed\nlog:\n  Load config file failed.\n");
    std::ostringstream missing;
    EXPECT_FALSE(TUiProbeStart(dir / "none", 800, 480, missing));
    EXPECT_EQ(missing.str(), "start: cannot enter " + (dir / "none") + "\n");
}
TEST(TUiProbeTest, PrintsTheTreeTheEditorLists)
{
    std::ostringstream out;
    ASSERT_TRUE(TUiProbeTree(TOLVEK_UI_TEST_DATA, 800, 480, out)) << out.str();
    // Unlike the output of TUiProbeStart, the list has no headings, begins Root at column zero and
    // does not mark slogo_companylogo as hidden.
    EXPECT_EQ(out.str(), "Root (DefaultWindow)\n"
                         "  slogo (DefaultWindow)\n"
                         "    slogo_durnwicklogo (Fixture/StaticImage)\n"
                         "    slogo_companylogo (Fixture/StaticImage)\n");
    TTempDir dir;
    std::ostringstream failed;
    EXPECT_FALSE(TUiProbeTree(dir.Path(), 800, 480, failed));
    EXPECT_EQ(failed.str(), "start: failed\nlog:\n  Load config file failed.\n");
}

TEST(TUiProbeTest, WritesAWindowAsTheEditorDoes)
{
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_TRUE(TUiProbeWrite(TOLVEK_UI_TEST_DATA, "slogo", 800, 480, out, err)) << err.str();
    EXPECT_TRUE(err.str().empty()) << err.str();
    const std::string layout = out.str();
    // Searching backwards from position 0 can match only at the very start, so nothing may precede
    // the XML declaration.
    EXPECT_EQ(layout.rfind("<?xml", 0), 0u) << layout;
    EXPECT_NE(layout.find("<GUILayout"), std::string::npos) << layout;
    EXPECT_NE(layout.find("Name=\"slogo\""), std::string::npos) << layout;
    EXPECT_NE(layout.find("Name=\"slogo_companylogo\""), std::string::npos) << layout;
    // The window is written with its children but without its parent: slogo_companylogo is in the
    // layout, Root is not.
    EXPECT_EQ(layout.find("Name=\"Root\""), std::string::npos) << layout;

    std::ostringstream none;
    std::ostringstream why;
    EXPECT_FALSE(TUiProbeWrite(TOLVEK_UI_TEST_DATA, "Missing", 800, 480, none, why));
    EXPECT_TRUE(none.str().empty());
    EXPECT_EQ(why.str(), "no window Missing\n");
}
} // namespace
