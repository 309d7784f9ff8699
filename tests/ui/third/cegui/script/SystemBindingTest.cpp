/*
 * Drives the System singleton from Lua and checks the effect on the C++ side, and the reverse.
 * Tests inject keys, touches or time pulses, or run a chunk on `sys`, then compare getters, fired
 * events and returned text. They cover argument and self errors, copied values, shielding windows,
 * touch targets, game speed, menus and tooltips. The windows a test makes are reachable in Lua as
 * globals under their names. A derived fixture adds a real font file and font manager entry for
 * the default font calls.
 */
#include "engine/script/SToluaObjectCache.h"
#include "platform/font/SPlatformFont.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/script/ToolkitScriptFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/font/GlyphTextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using CEGUI::String;
using SystemBindingTest = ToolkitScriptFixture;

// Looks the singleton up on each call, so no test holds a reference to a System that has been
// replaced.
CEGUI::System& Sys()
{
    return CEGUI::System::getSingleton();
}

TEST_F(SystemBindingTest, TheClassTableHoldsTheRowsAndTheSingletonIsAnEventSet)
{
    // The complete name list is compared, so adding or removing a binding has to be matched here.
    // The order is by byte value, which puts getDPI before getDefaultFont.
    EXPECT_EQ(Functions("CEGUI.System"),
              "addToShieldingWindowList chgTouchTarget clearShieldingWindowList combineNumbers "
              "deleteFromShieldingWindowList executeScriptFile executeScriptGlobal "
              "executeScriptString forceUpdateGUI getCurTimeElapsed getDPI getDefaultFont "
              "getDefaultTooltip getEventIterator getGUISheet getGameSpeed "
              "getKeyboardTargetWindow getMultiClickTimeout getMultiClickToleranceAreaSize "
              "getScriptToolString getShieldingEventWindow getSingleClickTimeout getSingleton "
              "getSystemKeys getSystemScale isInShieldingWindowList isRedrawRequested "
              "isSystemKeyDown notifyDisplaySizeChanged notifyWindowDestroyed playSound "
              "positionMenu renderGUI setDPI setDefaultFont setDefaultTooltip "
              "setDoubleKeyDownEnabled setGUISheet setGameSpeed setMultiClickTimeout "
              "setMultiClickToleranceAreaSize setScriptToolStringByChar setScriptToolStringByUtf "
              "setShieldingEventWindow setSingleClickTimeout showMenu signalRedraw");
    EXPECT_EQ(Eval("tolua.type(sys)"), "CEGUI::System");
    // Two separate pushes of the System must compare equal in Lua.
    EXPECT_EQ(Eval("sys == CEGUI.System:getSingleton()"), "true");
    // With neither a collector nor a constructor in the class table, a script can neither make a
    // System nor have one freed by garbage collection.
    EXPECT_EQ(Eval("rawget(CEGUI.System, '.collector') == nil and CEGUI.System.new == nil"),
              "true");
    // The event-set methods reach the System itself.
    EXPECT_TRUE(Run("sys:addEvent(900)").ok);
    EXPECT_TRUE(Sys().isEventPresent(900));
    // The EventSet base must sit at offset zero: a handle made for a System is used as an EventSet
    // without adjusting the pointer.
    EXPECT_EQ(static_cast<void*>(static_cast<CEGUI::EventSet*>(&Sys())), static_cast<void*>(&Sys()))
        << "scripts hand the same address to the event-set methods";

    // The class table and nothing after it.
    EXPECT_EQ(
        ErrorOf("CEGUI.System.getSingleton()").rfind("run:1: error in function 'getSingleton'.", 0),
        0u);
    EXPECT_EQ(ErrorOf("CEGUI.System:getSingleton(1)")
                  .rfind("run:1: error in function 'getSingleton'.", 0),
              0u);
}

TEST_F(SystemBindingTest, CombineNumbersPacksTruncatedBytesWithoutMasking)
{
    // The first number lands in the highest byte: 1 x 2^24 + 2 x 2^16 + 3 x 2^8 + 4 = 16909060.
    // Fractions are cut, so 1.9 counts as 1. An argument above 255 spills into the next byte: 2 x
    // 256 and 256 make 768, where masking would leave 512. A -1 fills all 32 bits and is read back
    // as unsigned.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"1, 2, 3, 4", "16909060"},           {"0, 0, 0, -1", "4294967295"},
        {"1.9, 0, 0, 0", "16777216"},         {"0, 0, 2, 256", "768"},
        {"255, 255, 255, 255", "4294967295"},
    };
    for (const auto& [arguments, expected] : cases)
    {
        EXPECT_EQ(Eval(std::string("sys:combineNumbers(") + arguments + ")"), expected)
            << arguments;
    }
}

TEST_F(SystemBindingTest, SystemKeysAnswerAnyHeldBitAndNameTheirHelperInTheSelfError)
{
    // 12 is the Shift bit 4 and the Control bit 8 together.
    EXPECT_EQ(Eval("sys:isSystemKeyDown(12)"), "false");
    Sys().injectKeyDown(CEGUI::Key::LeftControl);
    EXPECT_EQ(Eval("sys:getSystemKeys()"), "8");
    // Only bit 8 is held, and 8 & 12 is not zero, so the answer is true; a test for all the asked
    // bits would give false.
    EXPECT_EQ(Eval("sys:isSystemKeyDown(12)"), "true") << "Shift or Control";
    EXPECT_EQ(Eval("sys:isSystemKeyDown(CEGUI.Shift)"), "false");
    EXPECT_EQ(Eval("sys:isSystemKeyDown(CEGUI.Control)"), "true");
    Sys().injectKeyUp(CEGUI::Key::LeftControl);
    EXPECT_EQ(Eval("sys:isSystemKeyDown(12)"), "false");

    // A nil self is reported under the helper's name, while a wrong argument on a valid self,
    // checked next, is reported under the name scripts call.
    EXPECT_EQ(ErrorOf("CEGUI.System.isSystemKeyDown(nil, 1)"),
              "run:1: invalid 'self' in function 'ceguiLua_System_isSystemKeyDown'");
    EXPECT_EQ(
        ErrorOf("sys:isSystemKeyDown('x')").rfind("run:1: error in function 'isSystemKeyDown'.", 0),
        0u);
    EXPECT_EQ(ErrorOf("CEGUI.System.getEventIterator(nil)"),
              "run:1: invalid 'self' in function 'ceguiLua_getEventIterator'");
    EXPECT_EQ(
        ErrorOf("sys:getEventIterator(1)").rfind("run:1: error in function 'getEventIterator'.", 0),
        0u);
}

// The System's own events, subscribed from Lua on the System.
TEST_F(SystemBindingTest, SettersFireTheSystemsEventsAndTheSheetSetterReturnsThePreviousSheet)
{
    CEGUI::Window* other = Make("other");
    // Lua gives each turn of the loop its own `id`, so the five handlers record five different
    // numbers, in the order the events fire.
    ASSERT_TRUE(Run("fired = {} "
                    "for _, id in ipairs({34, 35, 36, 37, 41}) do "
                    "  sys:subscribeEvent(id, function(e) fired[#fired + 1] = id end) "
                    "end")
                    .ok);
    // The first of two sheet changes; the second, on the next line but one, puts `sheet` back and
    // must return `other`. Together they account for the two 34s at the head of the list.
    Result previous = Run("return sys:setGUISheet(other)");
    ASSERT_TRUE(previous.ok) << previous.error;
    EXPECT_EQ(Eval("sys:setGUISheet(sheet):getName()"), "other");
    EXPECT_EQ(Sys().getGUISheet(), sheet);
    EXPECT_EQ(Eval("sys:getGUISheet():getName()"), "sheet");
    (void)other;

    // The four calls fire 35, 36, 37 and 41 in this order, which the joined list below depends on.
    ASSERT_TRUE(Run("sys:setSingleClickTimeout(0.25) sys:setMultiClickTimeout(0.5) "
                    "sys:setMultiClickToleranceAreaSize(CEGUI.Size(20, 30)) "
                    "sys:notifyDisplaySizeChanged(CEGUI.Size(800, 600))")
                    .ok);
    EXPECT_EQ(Eval("table.concat(fired, ' ')"), "34 34 35 36 37 41");
    EXPECT_EQ(Eval("sys:getSingleClickTimeout() .. ' ' .. sys:getMultiClickTimeout()"), "0.25 0.5");
    EXPECT_EQ(Sys().getMultiClickToleranceAreaSize(), CEGUI::Size(20, 30));

    // The iterator lists the events the System holds.
    EXPECT_EQ(Eval("(function() local ids = {} "
                   "for id in sys:getEventIterator():iterator() do ids[#ids + 1] = id end "
                   "return table.concat(ids, ' ') end)()"),
              "34 35 36 37 41");
}

TEST_F(SystemBindingTest, ValuesAreCopiesOfTheSystemsOwnAndTheToolStringIsACopy)
{
    // Both values are taken before the setters run, so that a reference into the System would show
    // up as changed numbers.
    ASSERT_TRUE(Run("dpi = sys:getDPI() area = sys:getMultiClickToleranceAreaSize()").ok);
    ASSERT_TRUE(Run("sys:setDPI(CEGUI.Vector2(96, 72)) "
                    "sys:setMultiClickToleranceAreaSize(CEGUI.Size(4, 5))")
                    .ok);
    EXPECT_EQ(Eval("dpi.x .. ' ' .. dpi.y .. ' ' .. area.width .. ' ' .. area.height"),
              "160 160 12 12")
        << "the values when they were asked for: a copy outlives the System";
    EXPECT_EQ(Eval("sys:getDPI().y .. ' ' .. sys:getMultiClickToleranceAreaSize().height"), "72 5");
    EXPECT_EQ(Sys().getDPI(), CEGUI::Vector2(96, 72));
    EXPECT_EQ(Eval("tolua.type(dpi)"), "CEGUI::Vector2");

    // Nil is refused before anything is written, as the unchanged 96 x 72 confirms.
    EXPECT_EQ(ErrorOf("sys:setDPI(nil)"),
              "run:1: error in function 'setDPI'.\n     argument #2 is 'nil'; 'value' expected.\n");
    EXPECT_EQ(Sys().getDPI(), CEGUI::Vector2(96, 72));

    // `tool` is fetched between two sets: it must keep the 2 characters of 'ab' while the System
    // already holds the 3 of 'xyz'.
    ASSERT_TRUE(Run("sys:setScriptToolStringByChar('ab') tool = sys:getScriptToolString() "
                    "sys:setScriptToolStringByChar('xyz')")
                    .ok);
    EXPECT_EQ(Eval("tool:length() .. ' ' .. sys:getScriptToolString():length()"), "2 3");
    EXPECT_EQ(Eval("tolua.type(tool)"), "CEGUI::String");
    // Bytes one by one, or decoded from UTF-8; nil is the empty text.
    EXPECT_TRUE(Run("sys:setScriptToolStringByChar('\\228\\184\\173')").ok);
    // The three bytes E4 B8 AD become three code points here; the UTF-8 setter decodes the same
    // bytes to the single code point 4E2D.
    EXPECT_EQ(CEGUI::System::getScriptToolString().length(), 3u);
    EXPECT_TRUE(Run("sys:setScriptToolStringByUtf('\\228\\184\\173')").ok);
    // Asserted rather than expected, since the next line indexes the first code point.
    ASSERT_EQ(CEGUI::System::getScriptToolString().length(), 1u);
    EXPECT_EQ(CEGUI::System::getScriptToolString()[0], 0x4E2Du);
    EXPECT_TRUE(Run("sys:setScriptToolStringByUtf(nil)").ok);
    EXPECT_TRUE(CEGUI::System::getScriptToolString().empty());
    // A non-empty text goes in first, otherwise the nil call would have nothing to clear.
    EXPECT_TRUE(Run("sys:setScriptToolStringByChar('q') sys:setScriptToolStringByChar(nil)").ok);
    EXPECT_TRUE(CEGUI::System::getScriptToolString().empty());
}

TEST_F(SystemBindingTest, TooltipsByTypeOrObject)
{
    CEGUI::Window* tip = Make("tip", nullptr, "CEGUI/Tooltip");
    // The conversion looks at the real window type and gives nil for a plain window rather than a
    // wrongly typed handle.
    EXPECT_EQ(Eval("CEGUI.toTooltip(wm:createWindow('DefaultWindow', 'plain'))"), "nil")
        << "only a tooltip window is one";
    EXPECT_TRUE(Run("sys:setDefaultTooltip(CEGUI.toTooltip(tip))").ok);
    EXPECT_EQ(Sys().getDefaultTooltip(), tip) << "the object form";
    EXPECT_EQ(Eval("tolua.type(sys:getDefaultTooltip())"), "CEGUI::Tooltip");
    EXPECT_EQ(Eval("sys:getDefaultTooltip():getName()"), "tip");
    // A string selects the overload that takes a type name. The unknown type leaves no tooltip at
    // all, not the earlier `tip`.
    EXPECT_TRUE(Run("sys:setDefaultTooltip('TooltipType')").ok);
    EXPECT_EQ(Sys().getDefaultTooltip(), nullptr) << "the type form: no tooltip type exists";
    EXPECT_EQ(Eval("sys:getDefaultTooltip()"), "nil");
    // `tip` is installed again first, so that the null result proves the nil call removed it.
    EXPECT_TRUE(Run("sys:setDefaultTooltip(CEGUI.toTooltip(tip)) sys:setDefaultTooltip(nil)").ok);
    EXPECT_EQ(Sys().getDefaultTooltip(), nullptr) << "nil passes the string test";
}

TEST_F(SystemBindingTest, PlaySoundGivesItsNameBackAndScriptsRunInThisState)
{
    // The name comes back even for a sound nobody has defined.
    EXPECT_EQ(Eval("sys:playSound('unknown')"), "unknown");
    // The global set by the executed string is visible to the next Eval, which shows that both use
    // one Lua state.
    EXPECT_TRUE(Run("sys:executeScriptString('fromScript = 5')").ok);
    EXPECT_EQ(Eval("fromScript"), "5");
    EXPECT_TRUE(Run("function seven() return 7 end").ok);
    EXPECT_EQ(Eval("sys:executeScriptGlobal('seven')"), "7");
    // A function that does not exist yields 0 and raises no error in the calling script.
    EXPECT_EQ(Eval("sys:executeScriptGlobal('missing')"), "0");
    EXPECT_TRUE(Run("sys:forceUpdateGUI() sys:signalRedraw()").ok);
    EXPECT_TRUE(Sys().isForceUpdateRequested());
    EXPECT_EQ(Eval("sys:isRedrawRequested()"), "true");
}

// The tree is p with children c1 and c2, and g1 below c1. Walking it depth first gives p, c1, g1,
// c2, behind the `x` that is already listed.
TEST_F(SystemBindingTest, TheShieldingListHoldsEachNameOnceAndAddsChildrenDepthFirst)
{
    CEGUI::Window* p = Make("p", sheet);
    CEGUI::Window* c1 = Make("c1", p);
    Make("g1", c1);
    Make("c2", p);
    // Adding a name twice leaves one entry, so a single delete is enough to remove it.
    ASSERT_TRUE(Run("sys:addToShieldingWindowList('x') sys:addToShieldingWindowList('x')").ok);
    EXPECT_EQ(Sys().getShieldingWindowNames(), (std::vector<String>{"x"}));
    ASSERT_TRUE(Run("sys:addToShieldingWindowList('p', true)").ok);
    EXPECT_EQ(Sys().getShieldingWindowNames(), (std::vector<String>{"x", "p", "c1", "g1", "c2"}));
    EXPECT_EQ(Eval("sys:isInShieldingWindowList('g1')"), "true");
    // Names are compared with case.
    EXPECT_EQ(Eval("sys:isInShieldingWindowList('G1')"), "false");
    // Deleting an unlisted name does nothing. Deleting `p` without the flag leaves its descendants
    // in the list.
    ASSERT_TRUE(Run("sys:deleteFromShieldingWindowList('none') "
                    "sys:deleteFromShieldingWindowList('p')")
                    .ok);
    EXPECT_EQ(Sys().getShieldingWindowNames(), (std::vector<String>{"x", "c1", "g1", "c2"}))
        << "without children by default";
    // `p` is put back alone, then removed with the flag: the window's descendants c1, g1 and c2
    // leave with it, and `x`, which is outside the tree, stays.
    ASSERT_TRUE(Run("sys:addToShieldingWindowList('p') "
                    "sys:deleteFromShieldingWindowList('p', true)")
                    .ok);
    EXPECT_EQ(Sys().getShieldingWindowNames(), (std::vector<String>{"x"}));
    ASSERT_TRUE(Run("sys:clearShieldingWindowList()").ok);
    EXPECT_TRUE(Sys().getShieldingWindowNames().empty());
}

// `shield` at (600, 100) and `listed` at (100, 100), 100 x 50 each.
TEST_F(SystemBindingTest, TouchReleasesTellTheShieldingEventWindowUntilItIsCleared)
{
    Make("shield", sheet)->setArea(Box(600, 100, 100, 50));
    Make("listed", sheet)->setArea(Box(100, 100, 100, 50));
    Draw();
    std::vector<int> told;
    // Both events are recorded, so a tap that fired the wrong one, or both, would fail the
    // comparison with a one-element list.
    for (int id : {CEGUI::EventNotClickedShieldingWindow, CEGUI::EventClickedShieldingWindow})
    {
        CEGUI::WindowManager::getSingleton().getWindow("shield")->subscribeEvent(
            id, CEGUI::Event::Subscriber(
                    [&told, id](const CEGUI::EventArgs&)
                    {
                        told.push_back(id);
                        return false;
                    }));
    }
    // `shield` receives the events but is not itself in the list; only `listed` is.
    ASSERT_TRUE(
        Run("sys:setShieldingEventWindow(shield) sys:addToShieldingWindowList('listed')").ok);
    EXPECT_EQ(Eval("sys:getShieldingEventWindow():getName()"), "shield");
    // The first tap falls inside `listed`, the second inside `shield` itself, which counts as
    // clicked although it is unlisted, and the third outside both.
    const std::vector<std::tuple<float, float, int>> taps = {
        {150, 120, CEGUI::EventClickedShieldingWindow},
        {650, 120, CEGUI::EventClickedShieldingWindow},
        {400, 400, CEGUI::EventNotClickedShieldingWindow},
    };
    for (const auto& [x, y, expected] : taps)
    {
        // Emptied for each tap, so that the result belongs to one press and release.
        told.clear();
        Sys().injectTouchDown(1, x, y);
        Sys().injectTouchUp(1, x, y);
        EXPECT_EQ(told, std::vector<int>{expected}) << x << ", " << y;
    }
    ASSERT_TRUE(Run("sys:setShieldingEventWindow(nil)").ok);
    EXPECT_EQ(Eval("sys:getShieldingEventWindow()"), "nil");
    // One tap inside `listed` and one outside both windows: without an event window neither is
    // reported.
    told.clear();
    Sys().injectTouchDown(1, 150, 120);
    Sys().injectTouchUp(1, 150, 120);
    Sys().injectTouchDown(1, 400, 400);
    Sys().injectTouchUp(1, 400, 400);
    EXPECT_TRUE(told.empty());

    // A destroyed window is forgotten as the shielding event window.
    ASSERT_TRUE(Run("sys:setShieldingEventWindow(listed) sys:notifyWindowDestroyed(listed)").ok);
    // The notice also removes the window's name from the shielding list, as the next check shows.
    EXPECT_EQ(Sys().getShieldingEventWindow(), nullptr);
    EXPECT_FALSE(Sys().isInShieldingWindowList("listed"));
}

// The touch is ended by the call alone: no release is injected, yet the target gets its touch-up
// event and the System forgets it.
TEST_F(SystemBindingTest, ChangingTheTouchTargetEndsItsTouchAtOnce)
{
    CEGUI::Window* target = Make("target", sheet);
    target->setArea(Box(100, 100, 100, 50));
    Draw();
    int ups = 0;
    target->subscribeEvent(CEGUI::EventTouchUp, CEGUI::Event::Subscriber(
                                                    [&ups](const CEGUI::EventArgs&)
                                                    {
                                                        ++ups;
                                                        return false;
                                                    }));
    EXPECT_TRUE(Run("sys:chgTouchTarget()").ok) << "no touch target: nothing";
    EXPECT_EQ(ups, 0);
    Sys().injectTouchDown(0, 150, 120);
    // The press at (150, 120) must have reached `target`, or the checks after it would prove
    // nothing.
    ASSERT_EQ(Sys().getTouchTarget(), target);
    EXPECT_TRUE(Run("sys:chgTouchTarget()").ok);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(Sys().getTouchTarget(), nullptr);
}

// A window fading its alpha from 1 to 0 over one second.
TEST_F(SystemBindingTest, GameSpeedSlowsWindowUpdatesButNotTheUiClock)
{
    CEGUI::Window* fading = Make("fading", sheet);
    ASSERT_TRUE(Run("sys:setGameSpeed(0.5)").ok);
    EXPECT_EQ(Eval("sys:getGameSpeed()"), "0.5");
    fading->startAlphaFading(0.0f, 1.0f);
    // The clock is measured from here, so its value at the start of the test does not matter.
    const float start = Sys().getCurTimeElapsed();
    // 20 pulses of 0.05 make one second on the UI clock but half a second for the window at speed
    // 0.5, so the alpha has gone from 1 to 0.5.
    for (int i = 0; i < 20; ++i)
        Sys().injectTimePulse(0.05f);
    EXPECT_TRUE(fading->isAlphaFading()) << "one second of pulses is half of the fade";
    EXPECT_NEAR(fading->getAlpha(), 0.5f, 0.01f);
    EXPECT_NEAR(std::stof(Eval("sys:getCurTimeElapsed()")) - start, 1.0f, 1e-4f);
    // 21 pulses, not 20: at half speed the 41 in total give the window 1.025 seconds, just past
    // the end of the fade even with float rounding. The clock shows 41 x 0.05 = 2.05.
    for (int i = 0; i < 21; ++i)
        Sys().injectTimePulse(0.05f);
    EXPECT_FALSE(fading->isAlphaFading());
    EXPECT_FLOAT_EQ(fading->getAlpha(), 0.0f);
    EXPECT_NEAR(Sys().getCurTimeElapsed() - start, 2.05f, 1e-4f);
}

TEST_F(SystemBindingTest, DoubleKeysBeyondTheKeyTableAreIgnored)
{
    // 254 is the highest key code accepted. The calls with 255, 300 and 1e12 still succeed in Lua
    // but set nothing.
    EXPECT_TRUE(Run("sys:setDoubleKeyDownEnabled(254, true)").ok);
    EXPECT_TRUE(Sys().isDoubleKeyDownEnabled(254));
    EXPECT_TRUE(Run("sys:setDoubleKeyDownEnabled(255, true) sys:setDoubleKeyDownEnabled(300, true) "
                    "sys:setDoubleKeyDownEnabled(1e12, true)")
                    .ok);
    EXPECT_FALSE(Sys().isDoubleKeyDownEnabled(255));
    EXPECT_FALSE(Sys().isDoubleKeyDownEnabled(300));
}

TEST_F(SystemBindingTest, MenusArePlacedOnTheScreen)
{
    CEGUI::Window* menu = Make("menu", sheet);
    menu->setArea(Box(0, 0, 100, 50));
    ASSERT_TRUE(Run("sys:positionMenu(menu, 1000, 740)").ok);
    // The menu ends 5 short of the given point on both axes: 1000 - 100 - 5 = 895 and 740 - 50 - 5
    // = 685.
    EXPECT_EQ(menu->getUnclippedOuterRect().getPosition(), CEGUI::Vector2(895, 685));
    // showMenu puts the menu exactly at the point given, and a nil menu leaves the one already
    // shown in place.
    ASSERT_TRUE(Run("sys:showMenu(menu, 10, 20) sys:showMenu(nil, 1, 1)").ok);
    EXPECT_EQ(Sys().getShownMenu(), menu);
    EXPECT_EQ(menu->getUnclippedOuterRect().getPosition(), CEGUI::Vector2(10, 20));
    EXPECT_EQ(Eval("sys:getKeyboardTargetWindow() ~= nil"), "true");
}

// DejaVu Sans as "Sans".
class SystemFontBindingTest : public SystemBindingTest
{
protected:
    SystemFontBindingTest()
    {
        const std::filesystem::path system(PLATFORM_SYSTEM_FONT_PATH);
        std::error_code ignored;
        // The error_code overload keeps a failed link from throwing out of the constructor.
        std::filesystem::create_symlink(system, dir / "DejaVuSans.ttf", ignored);
        // The provider must know the directory before the font is created, because the font is
        // asked for by bare file name.
        provider.setResourceGroupDirectory("files", dir.Path().c_str());
        provider.setDefaultResourceGroup("files");
        new CEGUI::GlyphTextureCache("files");
        // The manager returns a reference to the font, and `font` is just a pointer to it; the
        // fixture does not delete it.
        font = &CEGUI::FontManager::getSingleton().createFreeTypeFont("Sans", true,
                                                                      "DejaVuSans.ttf", {});
        SToluaPushUserType(L, font, "CEGUI::Font");
        lua_setglobal(L, "font");
        // The cast picks the overload taking a font object instead of the one taking a name. It
        // clears the default, so the test starts with none.
        Sys().setDefaultFont(static_cast<CEGUI::Font*>(nullptr));
    }

    TTempDir dir;
    CEGUI::Font* font = nullptr;
};

TEST_F(SystemFontBindingTest, DefaultFontByObjectNameOrNil)
{
    EXPECT_EQ(Eval("sys:getDefaultFont()"), "nil");
    EXPECT_TRUE(Run("sys:setDefaultFont(font)").ok);
    EXPECT_EQ(Sys().getDefaultFont(), font);
    EXPECT_TRUE(Run("sys:setDefaultFont(nil)").ok) << "the object form, with none";
    EXPECT_EQ(Sys().getDefaultFont(), nullptr);
    // A string is looked up by name and must lead to the same object as the handle did.
    EXPECT_TRUE(Run("sys:setDefaultFont('Sans')").ok);
    EXPECT_EQ(Sys().getDefaultFont(), font);
    EXPECT_EQ(Eval("tolua.type(sys:getDefaultFont())"), "CEGUI::Font");
    // The %s in the name has to come out unchanged, which shows that the message is not used as a
    // format string on its way to Lua. This error carries no "run:1:" position.
    EXPECT_EQ(ErrorOf("sys:setDefaultFont('No%sFont')"),
              "Exception of type 'CEGUI::UnknownObjectException' was thrown by function "
              "'setDefaultFont'\nMessage: NamedXMLResourceManager::get: No object of type 'Font' "
              "named 'No%sFont' is present in the collection.");
    // A failed lookup leaves the previous default font in force.
    EXPECT_EQ(Sys().getDefaultFont(), font) << "kept";
}
} // namespace
