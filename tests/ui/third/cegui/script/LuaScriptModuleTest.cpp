/*
 * Drives the toolkit's Lua script module against a live Lua state: installing and swapping
 * modules, running strings, files and global functions, and routing events to handlers named in
 * script. Each test prepares script through the fixture, calls the module, then compares script
 * globals and the lines captured in `log`. A failed call does not throw here; it shows as a log
 * line beside a neutral result, so the log texts are the main evidence. Each test ends by checking
 * that the Lua stack is empty, since a leftover value would pile up with every call.
 */
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/script/TRecordingScriptModule.h"
#include "tests/ui/third/cegui/script/UiScriptFixture.h"
#include "ui/third/cegui/event/EventArgs.h"
#include "ui/third/cegui/event/EventSet.h"

#include <fstream>
#include <string>

namespace
{
using LuaScriptModuleTest = UiScriptFixture;

// A second module that records when the System asks it for its bindings.
class BindingsProbe : public TRecordingScriptModule
{
public:
    // Neither override touches the Lua state, so a package that is gone while this module is
    // current was removed by the module before it.
    void createBindings() override { calls.push_back("create"); }
    void destroyBindings() override { calls.push_back("destroy"); }
};

// The log line of the System for `text`.
std::string Logged(const std::string& text)
{
    return std::string(CEGUI::System::LogPrefix) + text;
}
} // namespace

TEST_F(LuaScriptModuleTest, InstallingOpensThePackageAndReinstallingRebuildsIt)
{
    EXPECT_EQ(CEGUI::System::getSingleton().getScriptingModule(), &module);
    EXPECT_EQ(CEGUI::ScriptModule::getCurrent(), &module);
    EXPECT_EQ(Eval("CEGUI.EventUser"), "175");

    // Another module: this one removes its bindings first.
    BindingsProbe other;
    // A marker the package does not define itself: it survives if the old table is reused and
    // vanishes if the table is built anew, which the check for nil below relies on.
    Run("CEGUI.Mine = 1");
    CEGUI::System::getSingleton().setScriptingModule(&other);
    EXPECT_EQ(Eval("CEGUI"), "nil");
    EXPECT_EQ(other.calls, std::vector<std::string>{"create"});
    EXPECT_EQ(CEGUI::ScriptModule::getCurrent(), &other);

    // `module` has to be current again before `other` leaves its scope, as the System is handed
    // the bare address of a local.
    CEGUI::System::getSingleton().setScriptingModule(&module);
    EXPECT_EQ(other.calls, (std::vector<std::string>{"create", "destroy"}));
    EXPECT_EQ(Eval("CEGUI.Key.RightWindow"), "220");
    EXPECT_EQ(Eval("CEGUI.Mine"), "nil");

    module.destroyBindings();
    EXPECT_EQ(Eval("CEGUI"), "nil");
    // Twice in a row: opening over a package that is already there must still leave a usable table
    // and nothing on the stack.
    module.createBindings();
    module.createBindings();
    EXPECT_EQ(Eval("CEGUI.CURVE_QuadEaseInOut1"), "41");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaScriptModuleTest, StringsRunAndFailuresAreLoggedWithTheLuaError)
{
    module.executeString("shown = 'yes'");
    EXPECT_EQ(Eval("shown"), "yes");
    EXPECT_TRUE(log.lines.empty());

    // Level 0 keeps Lua from putting the position in front of the message, so the logged text ends
    // in exactly 'bad'.
    module.executeString("error('bad', 0)");
    module.executeString("x = = 1");
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0],
              Logged("Unable to execute Lua script string: 'error('bad', 0)'\n\nbad"));
    // Searching backwards from index 0 can only match at the start, so this tests a prefix. The
    // rest is Lua's own wording of the syntax error, which is not pinned but printed on failure.
    EXPECT_EQ(log.lines[1].rfind(Logged("Unable to execute Lua script string: 'x = = 1'\n\n"), 0),
              0u)
        << log.lines[1];
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaScriptModuleTest, GlobalsGiveTheirNumberOrZeroWithTheReason)
{
    Run("function Seven() return 7.9 end function Text() return 'x' end "
        "function Fails() error('down', 0) end NotAFunction = 3");
    // The number is cut, not rounded: 7.9 gives 7.
    EXPECT_EQ(module.executeScriptGlobal("Seven"), 7);
    // These four give the same 0 as a function that really returned it; only the log tells them
    // apart, one line per call in call order.
    EXPECT_EQ(module.executeScriptGlobal("NotAFunction"), 0);
    EXPECT_EQ(module.executeScriptGlobal("Missing"), 0);
    EXPECT_EQ(module.executeScriptGlobal("Fails"), 0);
    EXPECT_EQ(module.executeScriptGlobal("Text"), 0);
    const std::vector<std::string> expected = {
        Logged("Unable to get Lua global: 'NotAFunction' as name not represent a global Lua "
               "function"),
        Logged("Unable to get Lua global: 'Missing' as name not represent a global Lua function"),
        Logged("Unable to evaluate Lua global: 'Fails'\n\ndown"),
        Logged("Unable to get Lua global : 'Text' return value as it's not a number"),
    };
    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaScriptModuleTest, ScriptFilesRunFromTheResourceProvider)
{
    TTempDir dir;
    {
        // Each stream is a temporary that closes at the end of its statement, so the text is on
        // disk before the module reads it.
        std::ofstream(dir.Path() + "/good.lua") << "fromFile = 42\n";
        std::ofstream(dir.Path() + "/bad.lua") << "error('file says no', 0)\n";
    }
    provider.setResourceGroupDirectory("scripts", dir.Path().c_str());
    module.executeScriptFile("good.lua", "scripts");
    EXPECT_EQ(Eval("fromFile"), "42");
    EXPECT_TRUE(log.lines.empty());

    module.setDefaultResourceGroup("scripts");
    // The empty group name falls back to the default group set just above.
    module.executeScriptFile("bad.lua", "");
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(),
              Logged("Unable to execute Lua script file: 'bad.lua'\n\nfile says no"));

    log.lines.clear();
    module.executeScriptFile("missing.lua", "scripts");
    ASSERT_FALSE(log.lines.empty());
    // The text stops at the file name: no chunk ran, so there is no Lua error to append.
    EXPECT_EQ(log.lines.back(), Logged("Unable to execute Lua script file: 'missing.lua'"));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaScriptModuleTest, ScriptedSubscribersAreLookedUpWhenTheEventFires)
{
    CEGUI::EventSet set;
    Run("calls = 0 function OnAny(e) calls = calls + 1 return true end "
        "Dialog = {Inner = {}} function Dialog.Inner.OnClose(e) calls = calls + 10 return false "
        "end "
        "function Broken(e) error('handler broke', 0) end");
    module.subscribeEvent(&set, 7, "OnAny");
    module.subscribeEvent(&set, 8, "Dialog.Inner.OnClose");
    module.subscribeEvent(&set, 9, "Broken");
    module.subscribeEvent(&set, 10, "Dialog.Missing.OnClose");
    module.subscribeEvent(&set, 11, "Nowhere.OnClose");
    module.subscribeEvent(&set, 12, "Dialog.Inner");
    // Subscribed through the System's current module, by name.
    set.subscribeScriptedEvent(13, "OnAny");

    // A failing call counts as handled, a name that leads nowhere as not.
    const int handled[] = {1, 0, 1, 0, 0, 0, 1};
    for (int id = 7; id <= 13; ++id)
    {
        CEGUI::EventArgs args;
        set.fireEvent(id, args);
        EXPECT_EQ(static_cast<int>(args.handled), handled[id - 7]) << id;
    }
    // OnAny runs for events 7 and 13 and OnClose for event 8: 1 + 1 + 10 = 12.
    EXPECT_EQ(Eval("calls"), "12");
    // The failure of event 9 comes before those of 10 to 12, although all were subscribed earlier:
    // names are resolved on firing. Parts of a dotted name count from 1, so Missing is #2.
    const std::vector<std::string> expected = {
        Logged("Unable to call Lua event handler:\n\nhandler broke\n"),
        Logged("Unable to get the Lua event handler: 'Dialog.Missing.OnClose' as part #2 "
               "(Missing) is not a table"),
        Logged("Unable to get the Lua event handler: 'Nowhere.OnClose' as first part is not a "
               "table"),
        Logged("The Lua event handler: 'Dialog.Inner' does not represent a Lua function"),
    };
    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(lua_gettop(L), 0);
}
