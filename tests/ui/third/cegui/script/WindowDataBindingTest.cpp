/*
 * Checks the Lua bindings for window layout data by running small scripts and comparing their
 * results as strings. The fixture swaps in a System whose resource provider counts reads, writes
 * one layout file to a temporary folder and leaves the Lua global `WDM` for the scripts. One test
 * covers loading, lookup and caching, the other the values read from the loaded points.
 */
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/script/ToolkitScriptFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
using CEGUI::String;
using Lines = std::vector<std::string>;

// A plain-file provider that counts the files it reads.
class TCountingProvider : public CEGUI::DefaultResourceProvider
{
public:
    void loadRawDataContainer(const String& filename, CEGUI::RawDataContainer& output,
                              const String& resourceGroup) override
    {
        // Counted before the base call, so an attempt that fails there is counted too.
        ++reads;
        DefaultResourceProvider::loadRawDataContainer(filename, output, resourceGroup);
    }

    int reads = 0;
};

// A System over a counting provider whose window manager's default group "layouts" holds
// "f.layout": the point Root at {0.5,10},{0.25,-3} with the effects A (scale 2) and B and the
// child point Panel. `WDM` is the window-data manager in Lua.
class WindowDataBindingTest : public ToolkitScriptFixture
{
protected:
    WindowDataBindingTest()
    {
        // System is a singleton, so the one already there has to go before another can be created
        // over `counting`.
        CEGUI::System::destroy();
        counting.setResourceGroupDirectory("layouts", dir.Path().c_str());
        // Lets the scripts pass a bare 'f.layout' with no group. The setting is static and
        // outlives the System, hence the reset in the destructor.
        CEGUI::WindowManager::setDefaultResourceGroup("layouts");
        CEGUI::System::create(&renderer, &counting, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        CEGUI::System::getSingleton().setLogSink(&log);
        CEGUI::System::getSingleton().setScriptingModule(&module);
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before a script loads it.
        std::ofstream(dir / "f.layout")
            << "<GUILayout><Window Name=\"Root\">"
               "<Property Name=\"UnifiedXPosition\" Value=\"{0.5,10}\"/>"
               "<Property Name=\"UnifiedYPosition\" Value=\"{0.25,-3}\"/>"
               "<Property Name=\"UIEffect1\" Value=\"A\"/>"
               "<Property Name=\"UIEffectScale1\" Value=\"2\"/>"
               "<Property Name=\"UIEffect2\" Value=\"B\"/>"
               "<Window Name=\"Panel\"/>"
               "</Window></GUILayout>";
        Run("WDM = CEGUI.WindowDataManager:getSingleton()");
        // Drops what setup logged, so a test sees only its own lines.
        log.lines.clear();
    }
    ~WindowDataBindingTest() override { CEGUI::WindowManager::setDefaultResourceGroup(""); }

    TTempDir dir;
    TCountingProvider counting;
};

TEST_F(WindowDataBindingTest, AFileIsReadOnceAndItsRootIsKept)
{
    // The whole list is compared, so adding or removing a bound function means updating these
    // strings.
    EXPECT_EQ(Functions("CEGUI.WindowDataManager"), "getSingleton getWindowData loadWindowLayout");
    EXPECT_EQ(Functions("CEGUI.PointInfo"),
              "getAbsXPosition getAbsYPosition getChild getChildCount getEffect getEffectScale "
              "getPosition getXPosition getYPosition");
    // A lookup does not load: before the first load it gives nil, followed by the name as a second
    // result.
    Result before = Run("return WDM:getWindowData('f.layout')");
    ASSERT_TRUE(before.ok) << before.error;
    EXPECT_EQ(before.values, (Lines{"nil", "f.layout"}));

    Result loaded = Run("local a, name = WDM:loadWindowLayout('f.layout') "
                        "local b = WDM:loadWindowLayout('f.layout') "
                        "return a == b, a == WDM:getWindowData('f.layout'), name, tolua.type(a)");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(loaded.values, (Lines{"true", "true", "f.layout", "CEGUI::PointInfo"}));
    // The count runs from construction, so two loads and two lookups together cost one read. It is
    // checked before the missing file below, whose attempt could raise it.
    EXPECT_EQ(counting.reads, 1);

    EXPECT_EQ(Eval("WDM:loadWindowLayout('')"), "nil");
    EXPECT_EQ(Eval("WDM:loadWindowLayout('missing.layout')"), "nil");
}

TEST_F(WindowDataBindingTest, PointsGiveTheirPositionsEffectsAndChildren)
{
    // `root` is a Lua global because each later Eval is a separate chunk and could not see a
    // local.
    ASSERT_TRUE(Run("root = WDM:loadWindowLayout('f.layout')").ok);
    // Scale times the given size plus offset: 0.5 * 200 + 10 = 110, and below 0.25 * 400 - 3 = 97.
    EXPECT_EQ(Eval("root:getAbsXPosition(200)"), "110");
    EXPECT_EQ(Eval("root:getAbsYPosition(400)"), "97");
    EXPECT_EQ(Eval("root:getXPosition().scale .. ' ' .. root:getYPosition().offset"), "0.5 -3");
    EXPECT_EQ(Eval("tolua.type(root:getPosition())"), "CEGUI::UVector2");
    EXPECT_EQ(Eval("root:getPosition().x.offset"), "10");
    // Script indexes start at 0 while the property names start at 1, so UIEffect1 is index 0. Past
    // the end the name is empty and the scale 1; -1 gives the first effect.
    const std::vector<std::pair<const char*, const char*>> effects = {
        {"root:getEffect(0)", "A"},      {"root:getEffect(1)", "B"},
        {"root:getEffect(5)", ""},       {"root:getEffect(-1)", "A"},
        {"root:getEffectScale(0)", "2"}, {"root:getEffectScale(5)", "1"},
    };
    for (const auto& [chunk, expected] : effects)
        EXPECT_EQ(Eval(chunk), expected) << chunk;

    EXPECT_EQ(Eval("root:getChildCount()"), "1");
    Result child = Run("local p, name = root:getChild('Panel') return p:getChildCount(), name");
    ASSERT_TRUE(child.ok) << child.error;
    EXPECT_EQ(child.values, (Lines{"0", "Panel"}));
    // An unknown child is no script error: the call succeeds with nil and still returns the name
    // asked for.
    Result missing = Run("return root:getChild('none')");
    ASSERT_TRUE(missing.ok) << missing.error;
    EXPECT_EQ(missing.values, (Lines{"nil", "none"}));
}
} // namespace
