/*
 * Runs Lua snippets against the window manager's script binding and checks the returned values,
 * the error texts and the log lines, often asking the C++ manager as well to confirm that both
 * sides saw the same change. Refusals come in two forms that the tests keep apart: some calls
 * answer nil and write a log line, while exceptions from deeper in the toolkit surface as Lua
 * errors with a composed text. The script global wm stands for the manager throughout. Log
 * expectations compare whole lines, so several tests clear the log just before the step they
 * check.
 */
#include "engine/script/SToluaObjectCache.h"
#include "tests/ui/third/cegui/script/ToolkitScriptFixture.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/factory/WindowFactory.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
using CEGUI::String;
using Lines = std::vector<std::string>;

CEGUI::WindowManager& Manager()
{
    return CEGUI::WindowManager::getSingleton();
}

// A window type whose factory refuses every window with a toolkit exception naming the type
// and the window.
class TRefusingFactory : public CEGUI::WindowFactory
{
public:
    // The %d shows whether an error text is ever used as a format string: the name must come back
    // unchanged.
    TRefusingFactory() : WindowFactory("No%dSuchType") {}
    CEGUI::Window* createWindow(const String& name) override
    {
        throw CEGUI::UnknownObjectException("WindowFactoryManager::getFactory - A WindowFactory "
                                            "object for '" +
                                            d_type + "' Window objects named '" + name +
                                            "' is not registered with the system.");
    }
    // createWindow above throws on each call, so there is no window to release.
    void destroyWindow(CEGUI::Window*) override {}
};

class WindowManagerBindingTest : public ToolkitScriptFixture
{
protected:
    ~WindowManagerBindingTest() override
    {
        // The factory is a member of this fixture, so the factory manager must drop its pointer
        // before the member dies; this body runs while refusing still exists. The pointer lookup
        // allows for a manager that is already gone, and the removal also runs for tests that did
        // not add the factory.
        if (CEGUI::WindowFactoryManager* factories = CEGUI::WindowFactoryManager::getSingletonPtr())
            factories->removeFactory(&refusing);
    }

    TRefusingFactory refusing;
};

TEST_F(WindowManagerBindingTest, TheClassTableHoldsTheRowsAndTheSingletonIsAnEventSet)
{
    // The functions are compared as one alphabetical string, so binding, dropping or renaming one
    // means editing this list.
    EXPECT_EQ(Functions("CEGUI.WindowManager"),
              "cleanDeadPool copyWindow copyWindowProperties copyWindowWithChild createWindow "
              "createWindowUnique destroyWindow getDefaultResourceGroup getEventIterator "
              "getIterator getSingleton getWindow isDeadPoolEmpty isLocked isWindowPresent "
              "loadWindowLayout loadWindowLayoutUnique lock setDefaultResourceGroup unlock "
              "windowLayoutLoaded writeWindowLayoutToStream");
    EXPECT_EQ(Eval("tolua.type(wm)"), "CEGUI::WindowManager");
    // rawget skips metatables and looks at the class table alone. tolua++ keeps a class's release
    // function under this key, and Lua must not free the singleton.
    EXPECT_EQ(Eval("rawget(CEGUI.WindowManager, '.collector') == nil"), "true");
    EXPECT_TRUE(Run("wm:addEvent(901)").ok);
    EXPECT_TRUE(Manager().isEventPresent(901));
    EXPECT_EQ(Eval("(function() local n = 0 for id in wm:getEventIterator():iterator() do "
                   "n = n + 1 end return n end)()"),
              "1");
    // Calling with a dot passes nil as self, which the binding reports as a Lua error instead of
    // using it.
    EXPECT_EQ(ErrorOf("CEGUI.WindowManager.getEventIterator(nil)"),
              "run:1: invalid 'self' in function 'ceguiLua_getEventIterator'");

    EXPECT_TRUE(Run("CEGUI.WindowManager:setDefaultResourceGroup('layouts')").ok);
    EXPECT_EQ(Eval("CEGUI.WindowManager:getDefaultResourceGroup()"), "layouts");
    EXPECT_EQ(CEGUI::WindowManager::getDefaultResourceGroup(), String("layouts"));
    // The C++ getter is static, so the group is not tied to one test's manager; this replaces
    // 'layouts' before other tests run.
    EXPECT_TRUE(Run("CEGUI.WindowManager:setDefaultResourceGroup('')").ok);
}

TEST_F(WindowManagerBindingTest, CreationRefusesTakenNamesAndUniqueCreationReusesThem)
{
    Result first = Run("return wm:createWindow('DefaultWindow', 'w')");
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.values, (Lines{"[userdata]"}));
    Result second = Run("return wm:createWindow('DefaultWindow', 'w')");
    ASSERT_TRUE(second.ok) << second.error;
    // No result and an explicit nil both count as a refusal, because a script assigning the result
    // sees nil either way.
    EXPECT_TRUE(second.values.empty() || second.values == Lines{"nil"});
    EXPECT_EQ(log.lines, (Lines{"Tolvek GameUI WindowManager::createWindow - A Window object with "
                                "the name 'w' already exists within the system."}));

    // The third-to-last value is the existing window's own type, while t merely echoes the
    // requested one, so a script has to ask the window what it really got.
    Result unique = Run("local w, t, n = wm:createWindowUnique('PushButtonType', 'w') "
                        "return w:getName(), w:getType(), t, n");
    ASSERT_TRUE(unique.ok) << unique.error;
    EXPECT_EQ(unique.values, (Lines{"w", "DefaultWindow", "PushButtonType", "w"}))
        << "the first window whatever its type, then the two texts";

    // Without a name the call returns two values, not three, so the generated name has to be read
    // from the window itself.
    Result generated = Run("local a, t = wm:createWindowUnique('DefaultWindow') "
                           "local b = wm:createWindowUnique('DefaultWindow') "
                           "return a:getName(), b:getName(), t, a ~= b, "
                           "select('#', wm:createWindowUnique('DefaultWindow'))");
    ASSERT_TRUE(generated.ok) << generated.error;
    ASSERT_EQ(generated.values.size(), 5u);
    // rfind limited to position 0 is a starts-with test; the rest of the generated name is left
    // open.
    EXPECT_EQ(generated.values[0].rfind("__cewin_uid_", 0), 0u) << generated.values[0];
    EXPECT_EQ(generated.values[1].rfind("__cewin_uid_", 0), 0u) << generated.values[1];
    EXPECT_EQ(generated.values[2], "DefaultWindow");
    EXPECT_EQ(generated.values[3], "true");
    EXPECT_EQ(generated.values[4], "2") << "the window and the type";
    EXPECT_EQ(Eval("wm:createWindow('DefaultWindow'):getName():sub(1, 12)"), "__cewin_uid_");
}

TEST_F(WindowManagerBindingTest, TheLockCountsAndRefusesCreation)
{
    // Surplus unlocks must not push the count below zero. If they did, it would stand at -2 here
    // and the next lock would bring it to -1 instead of 1.
    EXPECT_TRUE(Run("wm:unlock() wm:unlock()").ok);
    EXPECT_EQ(Eval("wm:isLocked()"), "false");
    EXPECT_TRUE(Run("wm:lock()").ok) << "the count stayed 0: one lock locks";
    EXPECT_EQ(Eval("wm:isLocked()"), "true");
    log.lines.clear();
    EXPECT_EQ(Eval("wm:createWindow('DefaultWindow', 'late')"), "nil");
    EXPECT_EQ(Eval("wm:createWindowUnique('DefaultWindow', 'late')"), "nil");
    // Two refused calls have run by now, so the first line alone is compared.
    EXPECT_EQ(log.lines.front(), "Tolvek GameUI WindowManager::createWindow - WindowManager is in "
                                 "the locked state.");
    EXPECT_TRUE(Run("wm:unlock()").ok);
    EXPECT_EQ(Eval("wm:isLocked()"), "false");
    // The refused attempts did not reserve the name, so 'late' is still free after the unlock.
    EXPECT_EQ(Eval("wm:createWindow('DefaultWindow', 'late'):getName()"), "late");
}

TEST_F(WindowManagerBindingTest, LookupsAndLayoutsAnswerNilWithTheirLogLines)
{
    Make("present");
    EXPECT_EQ(Eval("wm:getWindow('present'):getName()"), "present");
    EXPECT_EQ(Eval("wm:isWindowPresent('present') and not wm:isWindowPresent('none')"), "true");
    log.lines.clear();
    EXPECT_EQ(Eval("wm:getWindow('none')"), "nil");
    EXPECT_EQ(log.lines, (Lines{"Tolvek GameUI WindowManager::getWindow - A Window object with the "
                                "name 'none' does not exist within the system"}));
    log.lines.clear();
    EXPECT_EQ(Eval("wm:loadWindowLayout('')"), "nil");
    EXPECT_EQ(Eval("wm:loadWindowLayoutUnique('')"), "nil");
    // Both loaders report under the name loadWindowLayout, so the two calls leave two identical
    // lines.
    EXPECT_EQ(log.lines, (Lines{"Tolvek GameUI WindowManager::loadWindowLayout - Filename supplied "
                                "for gui-layout loading must be valid.",
                                "Tolvek GameUI WindowManager::loadWindowLayout - Filename supplied "
                                "for gui-layout loading must be valid."}));
    EXPECT_EQ(Eval("wm:loadWindowLayout('missing.layout')"), "nil");
    // Nothing records a loaded layout yet.
    EXPECT_EQ(Eval("wm:windowLayoutLoaded('missing.layout')"), "false");
}

TEST_F(WindowManagerBindingTest, CopiesTakePropertiesAndChildrenAndRefuseOtherTypes)
{
    // Parent and first child get different alphas, so the copies show whether each window received
    // its own source's properties.
    CEGUI::Window* w = Make("w", sheet);
    Make("c1", w)->setAlpha(0.5f);
    Make("c2", w);
    w->setAlpha(0.25f);
    // The prefix goes in front of each copied name, so 'p' turns w into pw and c1 into pc1, and
    // the children keep their order. The second result echoes the prefix.
    Result copy = Run("local c, prefix = wm:copyWindowWithChild(w, 'p') "
                      "return c:getName(), prefix, c:getChildCount(), "
                      "c:getChildAtIdx(0):getName(), c:getChildAtIdx(1):getName()");
    ASSERT_TRUE(copy.ok) << copy.error;
    EXPECT_EQ(copy.values, (Lines{"pw", "p", "2", "pc1", "pc2"}));
    EXPECT_FLOAT_EQ(Manager().getWindow("pw")->getAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(Manager().getWindow("pc1")->getAlpha(), 0.5f);

    Make("src")->setAlpha(0.75f);
    CEGUI::Window* x = Make("x", nullptr, "CEGUI/PushButton");
    log.lines.clear();
    // The target name is taken by a window of another type. The call still hands back x, so its
    // result does not tell a refusal from a copy; the log line and the untouched alpha do.
    Result wrong = Run("local c, name = wm:copyWindow(src, 'x') return c:getName(), name");
    ASSERT_TRUE(wrong.ok) << wrong.error;
    EXPECT_EQ(wrong.values, (Lines{"x", "x"}));
    EXPECT_FLOAT_EQ(x->getAlpha(), 1.0f) << "unchanged";
    EXPECT_EQ(log.lines,
              (Lines{"Tolvek GameUI Copy poperty to wrong type window! Src: src Dst: x"}));

    // An unused target name creates a window of the source's type before the properties are
    // copied.
    Result made = Run("local c, name = wm:copyWindow(src, 'fresh') return c:getType(), name");
    ASSERT_TRUE(made.ok) << made.error;
    EXPECT_EQ(made.values, (Lines{"DefaultWindow", "fresh"}));
    EXPECT_FLOAT_EQ(Manager().getWindow("fresh")->getAlpha(), 0.75f);

    Result none = Run("return wm:copyWindow(nil, 'n')");
    ASSERT_TRUE(none.ok) << none.error;
    EXPECT_EQ(none.values, (Lines{"nil", "n"}));
    // A nil at either end is accepted without a Lua error.
    EXPECT_TRUE(Run("wm:copyWindowProperties(nil, src) wm:copyWindowProperties(src, nil)").ok);
}

TEST_F(WindowManagerBindingTest, GuardsRaiseTheComposedTextLiterallyAndCutIt)
{
    // The type must be registered first, so that creation reaches the factory's throw; the
    // fixture's destructor takes it out again.
    CEGUI::WindowFactoryManager::getSingleton().addFactory(&refusing);
    // The factory throws an UnknownObjectException, yet the text names CEGUI::Exception. It
    // carries no 'run:1:' position, unlike the error for a nil self.
    EXPECT_EQ(ErrorOf("wm:createWindowUnique('No%dSuchType', 'w')"),
              "Exception of type 'CEGUI::Exception' was thrown by function "
              "'createWindowUnique'\nMessage: WindowFactoryManager::getFactory - A WindowFactory "
              "object for 'No%dSuchType' Window objects named 'w' is not registered with the "
              "system.");
    // The generated window name cannot be predicted, so only the start of the text is compared.
    EXPECT_EQ(ErrorOf("wm:createWindowUnique('No%dSuchType')")
                  .rfind("Exception of type 'CEGUI::Exception' was thrown by function "
                         "'createWindowUnique'\nMessage: ",
                         0),
              0u);
    // The 2000-letter name overruns the limit of 1023 characters. The text still ends in n, so the
    // cut falls inside the name and the rest of the sentence is dropped.
    const std::string longText = ErrorOf("wm:createWindowUnique('No%dSuchType', "
                                         "string.rep('n', 2000))");
    EXPECT_EQ(longText.size(), 1023u);
    EXPECT_EQ(longText.substr(longText.size() - 3), "nnn");
    // createWindow catches only its own refusals: anything else is unknown to it.
    EXPECT_EQ(ErrorOf("wm:createWindow('No%dSuchType', 'w')"),
              "Unknown exception thrown by function 'createWindow'");
    // The name was requested through both creation calls, and neither failure left a window
    // registered.
    EXPECT_FALSE(Manager().isWindowPresent("w"));
}

TEST_F(WindowManagerBindingTest, LayoutsAreWrittenOnlyToTheGivenStream)
{
    Make("child", Make("parent", sheet));
    std::ostringstream out;
    // The userdata refers to the stream by address under a type name, so the pointer is first
    // converted to the std::ostream base. The stream is a local and has to outlive the scripts
    // that use it.
    SToluaPushUserType(L, static_cast<std::ostream*>(&out), "CEGUI::OutStream");
    lua_setglobal(L, "out");
    ASSERT_TRUE(Run("wm:writeWindowLayoutToStream(child, out, true)").ok);
    EXPECT_NE(out.str().find("<GUILayout Parent=\"parent\""), std::string::npos) << out.str();
    // Emptying the buffer makes the next search see only the next layout.
    out.str("");
    ASSERT_TRUE(Run("wm:writeWindowLayoutToStream(parent, out)").ok);
    EXPECT_EQ(out.str().find("Parent="), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Name=\"child\""), std::string::npos) << "with the children";
    out.str("");
    // The window may also be given by name.
    ASSERT_TRUE(Run("wm:writeWindowLayoutToStream('child', out, false)").ok);
    EXPECT_NE(out.str().find("<GUILayout"), std::string::npos);
    out.str("");
    // An unknown name or a nil window writes nothing and raises no error, whereas a nil stream,
    // checked below, is an error.
    ASSERT_TRUE(Run("wm:writeWindowLayoutToStream('none', out) "
                    "wm:writeWindowLayoutToStream(nil, out)")
                    .ok);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(ErrorOf("wm:writeWindowLayoutToStream(child, nil)")
                  .find("error in function 'writeWindowLayoutToStream'."),
              std::string::npos);
}

TEST_F(WindowManagerBindingTest, DestroyedWindowsWaitInTheDeadPool)
{
    Make("doomed", sheet);
    // A nil window is accepted and puts nothing into the pool.
    EXPECT_TRUE(Run("wm:destroyWindow(nil)").ok);
    EXPECT_EQ(Eval("wm:isDeadPoolEmpty()"), "true");
    EXPECT_TRUE(Run("wm:destroyWindow(doomed)").ok);
    EXPECT_EQ(Eval("wm:isDeadPoolEmpty()"), "false");
    // The name is given up at once, although the window itself stays in the pool until it is
    // cleaned.
    EXPECT_EQ(Eval("wm:isWindowPresent('doomed')"), "false");
    // The global is cleared first, so no script variable still refers to the window when the pool
    // is emptied.
    EXPECT_TRUE(Run("doomed = nil wm:cleanDeadPool()").ok);
    EXPECT_EQ(Eval("wm:isDeadPoolEmpty()"), "true");
    EXPECT_EQ(Eval("(function() local names = {} for name in wm:getIterator():iterator() do "
                   "names[#names + 1] = name end return table.concat(names, ' ') end)()"),
              "sheet");
}
} // namespace
