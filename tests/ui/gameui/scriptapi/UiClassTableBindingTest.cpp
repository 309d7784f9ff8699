#include "engine/script/SToluaObjectCache.h"
#include "tests/engine/script/TClassTableProbe.h"
#include "tests/ui/third/cegui/script/ToolkitScriptFixture.h"
#include "ui/gameui/scriptapi/GameUIOpen.h"
#include "ui/gameui/scriptapi/layout/LayoutScriptApi.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/gameui/widgets/scene/SAnimWindow.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

// What a script reaches in the class tables of the UI's state (the toolkit's package, the game
// UI's and the layout element's, in a script environment of the project over real windows):
// every getter, setter, collector and method refuses a first argument that is not an object of
// its class, no table a script reaches maps a window's address to its handle, and a value that
// names a window gives the window's dead handle once the window is destroyed.
namespace
{
class UiClassTableBindingTest : public ToolkitScriptFixture
{
protected:
    UiClassTableBindingTest() : ToolkitScriptFixture(true)
    {
        tolua_GameUI_open(L);
        RegisterLayoutScriptApi(L);
        Make("w1", sheet);
        // The UI's packages make no buffers: bytes a script chose, as a light userdata.
        for (size_t i = 0; i < sizeof chosen; i += 4)
            std::memcpy(chosen + i, "\xef\xbe\xad\xde", 4);
        lua_pushlightuserdata(L, chosen);
        lua_setglobal(L, "Bytes");
        log.lines.clear();
    }

    unsigned char chosen[64];
};

TEST_F(UiClassTableBindingTest, EveryFunctionOfTheUisClassTablesRefusesAWrongSelf)
{
    TClassTableProbe probe(
        L,
        {"io.stdout", "Bytes", "newproxy(true)", "{['.c_instance'] = io.stdout}",
         "(function() local w = wm:createWindow('DefaultWindow', 'gone') wm:destroyWindow(w) "
         "wm:cleanDeadPool() return w end)()",
         "1", "'text'"},
        {"CEGUI.Vector2(1, 2)", "CEGUI.Rect(0, 0, 1, 1)"});
    std::string failure;
    ASSERT_TRUE(probe.Run(failure)) << failure;
    EXPECT_EQ(probe.Misanswered(), std::vector<std::string>());
    for (const char* what :
         {"CEGUI::Rect.get.right", "CEGUI::Vector2.set.x", "CEGUI::Vector2.collector",
          "CEGUI::WindowEventArgs.get.window", "CEGUI::Window.getName",
          "CEGUI::STableColumn.get.width", "SUILableInfo.set.m_Content",
          "SUITranslator::SItemType.get.Level", "CEGUI::colour.collector"})
        EXPECT_TRUE(probe.Made(what)) << what;
    Draw();
    EXPECT_EQ(Eval("w1:getName()"), "w1");
}

TEST_F(UiClassTableBindingTest, TheOneLineProbesEndInLuaErrors)
{
    struct Case
    {
        const char* code;
        const char* error;
    };
    const Case cases[] = {
        {"return rawget(CEGUI.Rect, '.get').right(CEGUI.Vector2(1, 2))",
         "invalid 'self' in accessing variable 'd_right'"},
        {"rawget(CEGUI.Vector2, '.set').x(w1, 0)", "invalid 'self' in accessing variable 'd_x'"},
        {"local v = CEGUI.Vector2(1, 2) local c = rawget(CEGUI.Vector2, '.collector') c(v) c(v)",
         "frees only the object Lua collects"},
        {"rawget(CEGUI.Vector2, '.collector')(w1)", "frees only the object Lua collects"},
    };
    for (const Case& test : cases)
        EXPECT_NE(ErrorOf(test.code).find(test.error), std::string::npos)
            << test.code << ": " << ErrorOf(test.code);
    // The window drawn next is the one it was.
    Draw();
    EXPECT_EQ(Eval("w1:getName() .. ' ' .. tolua.type(w1)"), "w1 CEGUI::Window");
}

TEST_F(UiClassTableBindingTest, AWindowIsFetchedAsItselfWhateverTheScriptRewrote)
{
    ASSERT_TRUE(
        Run("Other = CEGUI.Vector2(1, 2) Rewritten = 0 "
            "local seen = {} "
            "local function walk(t, depth) "
            "  if seen[t] or depth > 6 then return end seen[t] = true "
            "  for k, v in pairs(t) do "
            "    if rawequal(v, w1) and type(k) == 'userdata' then "
            "      rawset(t, k, Other) Rewritten = Rewritten + 1 end "
            "    if type(v) == 'table' then walk(v, depth + 1) end "
            "  end "
            "  local mt = getmetatable(t) if type(mt) == 'table' then walk(mt, depth + 1) end "
            "end "
            "walk(_G, 0) walk(getmetatable(w1), 0)")
            .ok);
    EXPECT_EQ(Eval("Rewritten"), "0");
    EXPECT_EQ(Eval("wm:getWindow('w1'):getName()"), "w1");
    EXPECT_EQ(Eval("rawequal(wm:getWindow('w1'), w1)"), "true");
}

TEST_F(UiClassTableBindingTest, EventArgumentsKeepTheirWindowThroughItsHandle)
{
    ASSERT_TRUE(Run("K = CEGUI.WindowEventArgs(w1) A = CEGUI.ActivationEventArgs(w1) "
                    "A.otherWindow = w1 M = CEGUI.MouseEventArgs(w1)")
                    .ok);
    EXPECT_EQ(Eval("rawequal(K.window, w1) and rawequal(A.otherWindow, w1) and "
                   "rawequal(M.window, w1)"),
              "true");
    ASSERT_TRUE(Run("wm:destroyWindow(w1)").ok);
    // A frame frees the window.
    Draw();
    ASSERT_EQ(Eval("wm:isDeadPoolEmpty()"), "true");
    for (const char* use : {"K.window:getName()", "A.window:getText()", "A.otherWindow:getName()",
                            "M.window:isVisible()"})
        EXPECT_NE(ErrorOf(use).find("attempt to use the destroyed CEGUI::Window 'w1'"),
                  std::string::npos)
            << use << ": " << ErrorOf(use);
    // A window stored since is the one given.
    Make("w2", sheet);
    ASSERT_TRUE(Run("K.window = w2").ok);
    EXPECT_EQ(Eval("K.window:getName()"), "w2");
    ASSERT_TRUE(Run("K.window = nil").ok);
    EXPECT_EQ(Eval("K.window"), "nil");
}
TEST_F(UiClassTableBindingTest, AGameWindowHasOneHandleWhicheverPackageNamesItsClass)
{
    // The game UI's window classes derive from the toolkit's: a window has one handle in both
    // packages, and it dies with the window.
    RegisterWindowFactories();
    ASSERT_TRUE(Run(std::string("anim = wm:createWindow('") + CEGUI::SAnimWindow::WidgetTypeName +
                    "', 'a')")
                    .ok);
    CEGUI::Window* window = CEGUI::WindowManager::getSingleton().getWindow("a");
    SToluaPushUserType(L, dynamic_cast<CEGUI::SAnimWindow*>(window), "CEGUI::SAnimWindow");
    lua_setglobal(L, "typed");
    EXPECT_EQ(Eval("rawequal(anim, typed) and tolua.type(anim)"), "CEGUI::SAnimWindow");
    ASSERT_TRUE(Run("wm:destroyWindow(anim) wm:cleanDeadPool()").ok);
    EXPECT_NE(ErrorOf("typed:getName()").find("attempt to use the destroyed"), std::string::npos)
        << ErrorOf("typed:getName()");
}
} // namespace
