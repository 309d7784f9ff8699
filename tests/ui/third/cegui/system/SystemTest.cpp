/*
 * Runs the toolkit's System singleton over fakes and compares what they record with exact expected
 * text. The fixture creates a System in its constructor and destroys it in its destructor, so a
 * fixture test starts with one already running; the plain tests create their own or use none.
 * Fakes are handed over by pointer and note calls as strings, which makes both the arguments and
 * the order of calls checkable. Some settings are reached through static or free functions and are
 * not tied to one System, so tests that change them put them back before they end.
 */
#include "ui/third/cegui/system/System.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/render/FakeSoundPlayer.h"
#include "tests/ui/third/cegui/render/FakeUIEffectManager.h"
#include "tests/ui/third/cegui/script/TRecordingScriptModule.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/GlobalEventSet.h"
#include "ui/third/cegui/resource/DefaultResourceGroups.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/Config_xmlHandler.h"
#include "ui/third/cegui/system/Logger.h"
#include "ui/third/cegui/system/MouseCursor.h"
#include "ui/third/cegui/xml/RapidXMLParser.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using CEGUI::String;
using CEGUI::System;
using CEGUI::Vector2;

// Stores each event as the level's number, a blank and the message, so a test can compare whole
// lines, for example "2 " followed by the prefix and the text.
class TRecordingLogger : public CEGUI::Logger
{
public:
    void logEvent(const String& message, CEGUI::LoggingLevel level) override
    {
        lines.push_back(std::to_string(level) + " " + message.c_str());
    }
    void setLogFilename(const String& filename, bool) override
    {
        // File names go into the same list as events, so setting one would change the line counts
        // the tests check.
        lines.push_back(std::string("file ") + filename.c_str());
    }
    std::vector<std::string> lines;
};

// A full System over the fakes; destroyed with the fixture.
class SystemTest : public ::testing::Test
{
protected:
    // The members are already built when this body runs, so the pointers passed on name live
    // objects.
    SystemTest()
    {
        System::create(&renderer, &provider, nullptr, nullptr, &script, "", "", nullptr, &sound,
                       nullptr, nullptr);
    }
    // The destructor body runs before the members are destroyed, so the System goes while its
    // renderer, provider and script module still exist. A test may already have destroyed it; a
    // second destroy does nothing.
    ~SystemTest() override { System::destroy(); }

    FakeRenderer renderer;
    CEGUI::DefaultResourceProvider provider;
    TRecordingScriptModule script;
    FakeSoundPlayer sound;
    // Not passed to create: a test that wants log lines must call setLogSink first.
    TRecordingLogger sink;
};

TEST_F(SystemTest, LogsThroughTheSinkWithThePrefixAndRoutesToolkitFailures)
{
    System& system = System::getSingleton();
    // Sent before a sink is set, so it never reaches the list; counting starts with the next
    // message.
    system.logMessage("x");
    system.setLogSink(&sink);
    system.logMessage("x");
    // Position 10 lies beyond the three characters. The failure arises in String, which is given
    // no System here, and still has to arrive in the sink through the log route.
    String("abc").substr(10);
    // One line from the second logMessage and one from the failed substr.
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0], "2 Tolvek GameUI x");
    // rfind with position 0 can match only at the start, so this is a prefix test; the wording of
    // the failure is left open.
    EXPECT_EQ(sink.lines[1].rfind("2 Tolvek GameUI ", 0), 0u) << sink.lines[1];

    // The reference taken above is dead from here on; what follows uses only free functions,
    // String and the sink.
    System::destroy();
    EXPECT_EQ(CEGUI::getLogRoute(), nullptr);
    // The same failure as before, now with no route installed: it must neither crash nor add a
    // third line.
    String("abc").substr(10);
    EXPECT_EQ(sink.lines.size(), 2u);
}

TEST_F(SystemTest, FullFormKeepsWhatItIsGiven)
{
    System& system = System::getSingleton();
    EXPECT_EQ(&system, System::getSingletonPtr());
    EXPECT_EQ(system.getRenderer(), &renderer);
    EXPECT_EQ(system.getResourceProvider(), &provider);
    EXPECT_EQ(system.getSoundPlayer(), &sound);
    // The fixture passes a null DPI pointer, which selects 160 in both directions.
    EXPECT_EQ(system.getDPI(), Vector2(160, 160));
    EXPECT_EQ(system.getXMLParser()->getResourceProvider(), &provider);
    EXPECT_EQ(CEGUI::ScriptModule::getCurrent(), &script);
    EXPECT_NE(CEGUI::GlobalEventSet::getSingletonPtr(), nullptr);
    EXPECT_NE(CEGUI::MouseCursor::getSingletonPtr(), nullptr);
    EXPECT_DOUBLE_EQ(system.getMultiClickTimeout(), 0.33);
    EXPECT_EQ(system.getMultiClickToleranceAreaSize(), CEGUI::Size(12, 12));
    EXPECT_FLOAT_EQ(system.getMouseMoveScaling(), 1.0f);
    EXPECT_TRUE(system.isMouseClickEventGenerationEnabled());
    EXPECT_FLOAT_EQ(system.getGameSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(system.getSystemScale(), 1.0f);
    EXPECT_FLOAT_EQ(system.getCurTimeElapsed(), 0.0f);
    EXPECT_EQ(system.getUIQualityLevel(), 1u);

    const Vector2 dpi(96, 120);
    // Called while the fixture's System still exists. The singleton is fetched anew below, since
    // the earlier reference need not name the current object; the fixture's destructor then
    // destroys this one.
    System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr, nullptr,
                   nullptr, &dpi);
    EXPECT_EQ(System::getSingleton().getDPI(), dpi);
}

TEST(SystemCreateTest, SecondFormHasNoRendererAndDpi170AndDestroyClearsEverything)
{
    // Declared before create and so still alive when destroy runs, which has to withdraw it as the
    // current module.
    TRecordingScriptModule script;
    System& system = System::create(nullptr, &script);
    EXPECT_EQ(system.getRenderer(), nullptr);
    EXPECT_EQ(system.getWindowRendererModule(), nullptr);
    EXPECT_EQ(system.getSoundPlayer(), nullptr);
    // This form starts from 170, where the long form without a DPI starts from 160.
    EXPECT_EQ(system.getDPI(), Vector2(170, 170));
    // A provider of its own, wired to the parser.
    ASSERT_NE(system.getResourceProvider(), nullptr);
    EXPECT_EQ(system.getXMLParser()->getResourceProvider(), system.getResourceProvider());
    System::destroy();
    EXPECT_EQ(System::getSingletonPtr(), nullptr);
    EXPECT_EQ(CEGUI::GlobalEventSet::getSingletonPtr(), nullptr);
    EXPECT_EQ(CEGUI::MouseCursor::getSingletonPtr(), nullptr);
    EXPECT_EQ(CEGUI::ScriptModule::getCurrent(), nullptr); // the system made it current
    System::destroy();                                     // none left: nothing happens
}

TEST(SystemCreateTest, SetsTheNumericLocaleToC)
{
    // A null locale only queries. The name is copied into a string because later setlocale calls
    // may overwrite the buffer returned here.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // The second name is tried only if the first fails. A failed setlocale leaves the locale as it
    // was, so the skip has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale installed";
    System::create(nullptr, nullptr);
    // Both candidate locales write a decimal comma, so a point here can only come from create.
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    System::destroy();
    // The locale belongs to the whole process; left changed, it would affect tests that run later.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST_F(SystemTest, EffectForwardersWithoutAndWithAManager)
{
    System& system = System::getSingleton();
    // With no manager, creation yields -1, the same number getInvalidUIEffectHandle reports.
    EXPECT_EQ(system.createUIEffect("spark", true, 1, 2, false), -1);
    EXPECT_FALSE(system.removeUIEffect(0));
    system.destroyUIEffect(0);
    EXPECT_EQ(system.getInvalidUIEffectHandle(), -1);
    // Without a manager the answer is false even for a handle that was never given out, so false
    // does not prove that an effect exists.
    EXPECT_FALSE(system.isUIEffectGone(0));
    // These three calls return nothing to check; the point is that they get through without a
    // manager.
    system.showUIEffect(0, true);
    system.setUIEffectScale(0, 2);
    system.attachUIEffect(0, true, nullptr, 1, 2);

    FakeUIEffectManager effects;
    system.setUIEffectManager(&effects);
    // The handles 0 and 1 come from the fake manager, and the System passes them back unchanged.
    EXPECT_EQ(system.createUIEffect("spark", true, 1.5f, 2, false), 0);
    EXPECT_EQ(system.createUIEffect("glow", false, 0, 0, true), 1);
    EXPECT_TRUE(system.removeUIEffect(0));
    // Reaches the manager as a removal too: the journal shows "remove 1", in the same form as for
    // removeUIEffect. The difference is that this call returns nothing.
    system.destroyUIEffect(1);
    EXPECT_TRUE(system.isUIEffectGone(1));
    system.showUIEffect(1, false);
    system.setUIEffectScale(1, -1);
    system.attachUIEffect(1, false, nullptr, 3, 4);
    // Seven entries in call order. The isUIEffectGone query leaves none, and the negative scale
    // arrives as given, without clamping.
    const std::vector<std::string> expected = {"create spark true 1.5 2 false",
                                               "create glow false 0 0 true",
                                               "remove 0",
                                               "remove 1",
                                               "show 1 false",
                                               "scale 1 -1",
                                               "attach 1 false null 3 4"};
    EXPECT_EQ(effects.journal, expected);
    // The manager is a local and dies at the end of this body, before the fixture destroys the
    // System, so the pointer is withdrawn first.
    system.setUIEffectManager(nullptr);
}

TEST_F(SystemTest, ServicesStoreWhatTheyAreGiven)
{
    System& system = System::getSingleton();
    // The first number lands in the highest byte and the last in the lowest.
    EXPECT_EQ(System::combineNumbers(1, 2, 3, 4), 0x01020304u);
    // 0x1FF shifted by 24 bits loses its ninth bit off the top of the 32-bit result, which leaves
    // 0xFF000000.
    EXPECT_EQ(System::combineNumbers(0x1FF, 0, 0, 0), 0xFF000000u);
    // The parts are not masked to a byte: 0x1FF in the second place becomes 0x01FF0000, so its
    // ninth bit spills into the highest byte.
    EXPECT_EQ(System::combineNumbers(0, 0x1FF, 0, 0xFF), 0x01FF00FFu);

    system.setAlternativeFontPath("");
    system.setAlternativeFontPath("a");
    // Despite its name the setter appends, and a repeated path is kept: "a" given twice is listed
    // twice.
    system.setAlternativeFontPath("a");
    EXPECT_EQ(system.getAlternativeFontPaths(), (std::vector<String>{"a", "a"}));

    // The two bytes are the UTF-8 form of one character. ByChar takes each byte as a character and
    // gives length 2; ByUtf decodes them and gives length 1.
    System::setScriptToolStringByChar("\xC3\xA9");
    EXPECT_EQ(System::getScriptToolString().length(), 2u);
    System::setScriptToolStringByUtf("\xC3\xA9");
    EXPECT_EQ(System::getScriptToolString().length(), 1u);
    // Set through static functions, so the text is not tied to the fixture's System and is put
    // back by hand.
    System::setScriptToolStringByChar("");

    system.setCodePage("GBK");
    // Read back through a free function: the code page is toolkit-wide state, hence the reset that
    // follows.
    EXPECT_EQ(CEGUI::getCodePageName(), "GBK");
    system.setCodePage("");

    EXPECT_FALSE(system.isRedrawRequested());
    system.signalRedraw();
    EXPECT_TRUE(system.isRedrawRequested());
    system.forceUpdateGUI();
    EXPECT_TRUE(system.isForceUpdateRequested());
    system.setDrawingOrderChanged(true);
    EXPECT_TRUE(system.isDrawingOrderChanged());
    system.setUIQualityLevel(4);
    EXPECT_EQ(system.getUIQualityLevel(), 4u);
    // A level above 4 is not clamped to 4 but falls back to 1, the level a new System starts with.
    system.setUIQualityLevel(5);
    EXPECT_EQ(system.getUIQualityLevel(), 1u);
    system.setDoubleKeyDownEnabled(30, true);
    EXPECT_TRUE(system.isDoubleKeyDownEnabled(30));
    system.setDoubleKeyDownEnabled(300, true); // outside the trackers: ignored
    EXPECT_FALSE(system.isDoubleKeyDownEnabled(300));
    EXPECT_FALSE(system.updateWindowContainingMouse());
}

TEST_F(SystemTest, CheckRangeLogsOnlyOutsideTheOpenRange)
{
    System& system = System::getSingleton();
    system.setLogSink(&sink);
    // The result is true when the value is outside, so false is the good case here, and it logs
    // nothing.
    EXPECT_FALSE(system.checkRange(0, 10, 5, "m"));
    EXPECT_TRUE(sink.lines.empty());
    // The bounds themselves count as outside: with the range 0 to 10, both 10 and 0 return true
    // and log the given text.
    EXPECT_TRUE(system.checkRange(0, 10, 10, "m"));
    EXPECT_TRUE(system.checkRange(0, 10, 0, "low"));
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"2 Tolvek GameUI m", "2 Tolvek GameUI low"}));
}

TEST_F(SystemTest, WindowMapsKeepEntriesForTheLazyWalk)
{
    System& system = System::getSingleton();
    // Made-up addresses that serve only as map keys and must never be dereferenced. They are still
    // in the maps when the fixture destroys the System, so teardown must not follow them either.
    auto* a = reinterpret_cast<CEGUI::Window*>(0x10);
    auto* b = reinterpret_cast<CEGUI::Window*>(0x20);
    system.registerTimerWindow(a);
    // Unregistering clears the flag and leaves the entry in place, so a walk over the map is not
    // upset by an erase.
    system.unregisterTimerWindow(a);
    system.registerTimerWindow(b);
    // A window that was never registered gains no entry, not even one set to false.
    system.unregisterTimerWindow(reinterpret_cast<CEGUI::Window*>(0x30)); // never entered
    EXPECT_EQ(system.getTimerWindows(), (std::map<CEGUI::Window*, bool>{{a, false}, {b, true}}));
    // Registering again turns the kept entry from false back to true.
    system.registerTimerWindow(a);
    EXPECT_TRUE(system.getTimerWindows().at(a));

    // The second argument is a set of bits that adds up per window: 0x1 and 0x4 give 0x5, and
    // taking 0x1 away leaves 0x4. For b the last bit goes, yet its entry stays with 0.
    system.addAnimatedWindow(a, 0x1);
    system.addAnimatedWindow(a, 0x4);
    system.removeAnimatedWindow(a, 0x1);
    system.addAnimatedWindow(b, 0x2);
    system.removeAnimatedWindow(b, 0x2);
    EXPECT_EQ(system.getAnimatedWindows(),
              (std::map<CEGUI::Window*, CEGUI::uint32>{{a, 0x4u}, {b, 0u}}));
}

TEST_F(SystemTest, ScriptExceptionsAreLoggedAndSwallowed)
{
    System& system = System::getSingleton();
    system.setLogSink(&sink);
    script.globalResult = 7;
    // Without an exception the module's own result comes back and nothing is logged.
    EXPECT_EQ(system.executeScriptGlobal("f"), 7);
    script.throwing = true;
    system.executeScriptFile("a.lua");
    // The exception turns the result into 0, although the fake is still set to answer 7.
    EXPECT_EQ(system.executeScriptGlobal("f"), 0);
    system.executeScriptString("x = 1");
    const std::vector<std::string> expected = {
        "2 Tolvek GameUI System::executeScriptFile - An exception was thrown during the execution "
        "of the script file.",
        "2 Tolvek GameUI System::executeScriptGlobal - An exception was thrown during execution of "
        "the scripted function.",
        "2 Tolvek GameUI System::executeScriptString - An exception was thrown during execution of "
        "the script code."};
    EXPECT_EQ(sink.lines, expected);
    // The calls that threw are listed as well, so each request did reach the module.
    EXPECT_EQ(script.calls,
              (std::vector<std::string>{"global f", "file a.lua", "global f", "string x = 1"}));
}

TEST(SystemConfigTest, ReadsTheConfigurationAndRunsItsScripts)
{
    TTempDir dir;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before create reads it.
    std::ofstream(dir / "config.xml")
        << "<CEGUIConfig>"
           "<Logging filename=\"ignored.log\"/>"
           "<ResourceDirectory group=\"layouts\" directory=\""
        << dir.Path()
        << "/layouts\"/>"
           "<DefaultResourceGroup type=\"Layout\" group=\"layouts\"/>"
           "<AutoLoad type=\"Foo\" group=\"g\" pattern=\"*.foo\"/>"
           "<Scripting initScript=\"init.lua\" terminateScript=\"end.lua\"/>"
           "</CEGUIConfig>";
    CEGUI::DefaultResourceProvider provider;
    provider.setResourceGroupDirectory("", dir.Path()); // the default group
    TRecordingScriptModule script;
    // Its messages are not checked here; the handler test below covers the report for the "Foo"
    // type.
    TRecordingLogRoute log;
    System::create(nullptr, &provider, nullptr, nullptr, &script, "config.xml", "x.log", nullptr,
                   nullptr, nullptr, nullptr);
    // The configuration gives the directory without a final slash; it is stored with one.
    EXPECT_EQ(provider.getResourceGroupDirectory("layouts"), dir.Path() + "/layouts/");
    // The configuration's "Layout" type sets the default group of the WindowManager entry.
    EXPECT_EQ(CEGUI::DefaultResourceGroups::get(CEGUI::DefaultResourceGroups::WindowManager),
              "layouts");
    // Only the init script has run by now; the terminate script waits for destroy, so the module
    // must outlive the System.
    EXPECT_EQ(script.calls, (std::vector<std::string>{"file init.lua"}));
    System::destroy();
    EXPECT_EQ(script.calls, (std::vector<std::string>{"file init.lua", "file end.lua"}));
    // The default groups are static and would carry "layouts" over into later tests.
    CEGUI::DefaultResourceGroups::set(CEGUI::DefaultResourceGroups::WindowManager, "");
}

TEST(ConfigXmlHandlerTest, UnsupportedAutoLoadTypeIsLogged)
{
    TTempDir dir;
    std::ofstream(dir / "config.xml")
        << "<CEGUIConfig><AutoLoad type=\"Foo\" group=\"g\" pattern=\"*.foo\"/></CEGUIConfig>";
    CEGUI::DefaultResourceProvider provider;
    provider.setResourceGroupDirectory("cfg", dir.Path());
    CEGUI::RapidXMLParser parser;
    // The parser finds files through its provider, so this has to precede load.
    parser.setResourceProvider(&provider);
    CEGUI::Config_xmlHandler config;
    config.load(parser, "config.xml", "cfg");
    // Installed after load, so the single message expected below must come from loadAutoResources:
    // parsing stores the AutoLoad entry, and acting on it is a separate step.
    TRecordingLogRoute log;
    config.loadAutoResources();
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0],
              "Config_xmlHandler::loadAutoResources: AutoLoad of resource type 'Foo' is not "
              "currently supported.  Pattern was: *.foo group was: g");
}
} // namespace
