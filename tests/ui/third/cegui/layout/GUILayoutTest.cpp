/*
 * Drives CEGUI's WindowManager end to end: a test writes a small XML layout to a file, loads it,
 * then checks the returned root, the window registry, the recorded log messages and the script
 * subscriptions. A common fixture loads the skin first and empties the recorders, so exact
 * comparisons of the log and journal start from nothing. Failure tests take the registry size
 * before the load and compare it afterwards, which shows windows left behind even when their names
 * are generated. Windows stay registered between loads within one test, so a second load needs
 * fresh names or a prefix.
 */
#include "tests/ui/third/cegui/scheme/TSkinFixture.h"
#include "tests/ui/third/cegui/script/TRecordingScriptModule.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// Layout files over the test skin: the tree they build, events by id, long properties, the load
// scale rule, the property callback, imports with their prefixes, the failures and their
// clean-up, and a written layout read back.
namespace
{
using CEGUI::String;
using CEGUI::Window;

// Shared ground for the layout tests. The log, journal, file writing and skin loading come from
// the base class; this class adds the shorthand for loading and writing layouts and a script
// module that records subscriptions.
class GUILayoutTest : public TSkinFixture
{
protected:
    GUILayoutTest()
    {
        // The skin has to be loaded before the recorders are cleared: whatever loading it logs or
        // journals would otherwise show up in the exact comparisons the tests make.
        LoadSkin();
        journal.clear();
        log->Clear();
    }

    static CEGUI::WindowManager& Windows() { return CEGUI::WindowManager::getSingleton(); }
    /// Writes `body` inside "GUILayout" as `name` in group "temp" and loads it.
    Window* Load(const std::string& body, const std::string& name = "test.layout",
                 const char* prefix = "", CEGUI::PropertyCallback* callback = nullptr)
    {
        // The body is not checked, so a test can pass text that is not well formed to provoke a
        // parse failure. The wrapper has no attributes and no userdata is handed on; a test that
        // needs a Parent attribute or callback userdata calls WriteFile and loadWindowLayout
        // itself. Repeated calls with the default name reuse one file name.
        WriteFile(name, "<GUILayout>" + body + "</GUILayout>");
        return Windows().loadWindowLayout(name.c_str(), prefix, "temp", callback);
    }
    static std::string Written(const Window& window)
    {
        // Goes through a string stream so that two written trees can be compared as plain text.
        std::ostringstream out;
        Windows().writeWindowLayoutToStream(window, out);
        return out.str();
    }

    // The default initialiser runs after the base constructor but before this constructor's body,
    // so the module already exists when LoadSkin is called. Being a member of the derived class,
    // it is also destroyed before the base part of the fixture. Held by pointer so that a test can
    // drop it early.
    std::unique_ptr<TRecordingScriptModule> scripts = std::make_unique<TRecordingScriptModule>();
};

TEST_F(GUILayoutTest, TheSkinLayoutBuildsItsTree)
{
    Window* root = Windows().loadWindowLayout("Skin.layout", "", "layouts");
    // ASSERT leaves the test at once on failure; with EXPECT the lines below would go on to
    // dereference a null root.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "Root");
    EXPECT_EQ(root->getType(), "Look/Sheet");
    ASSERT_EQ(root->getChildCount(), 3u);
    EXPECT_EQ(root->getChildAtIdx(0)->getName(), "Root/Panel");
    EXPECT_EQ(root->getChildAtIdx(1)->getName(), "Root/Image");
    EXPECT_EQ(root->getChildAtIdx(2)->getName(), "Root/Part") << "imported with the prefix";
    EXPECT_EQ(Windows().getWindow("Root/Part/Label")->getText(), "Imported");
    EXPECT_EQ(Windows().getWindow("Root/Panel__auto_caption__")->getText(), "Caption");
    Window* text = Windows().getWindow("Root/Panel/Text");
    EXPECT_EQ(text->getParent(), Windows().getWindow("Root/Panel"));
    EXPECT_EQ(text->getText(), "first line\nsecond line");
    EXPECT_EQ(text->getAlpha(), 0.5f);
    // The size is asserted before element 0 is read, and it also shows that this layout makes
    // exactly one subscription.
    ASSERT_EQ(scripts->subscriptions.size(), 1u);
    EXPECT_EQ(scripts->subscriptions[0].target, text);
    EXPECT_EQ(scripts->subscriptions[0].eventId, 72);
    EXPECT_EQ(scripts->subscriptions[0].name, "onTextClicked");
    EXPECT_EQ(Windows().getWindow("Root/Image")->getProperty("ClickedSound"), "click");
    // The order matters here: the imported file is parsed after the parse of the file that imports
    // it has begun, and both run at scale 1.
    EXPECT_EQ(journal, (std::vector<std::string>{"parse layouts/Skin.layout scale 1.000000",
                                                 "parse layouts/Part.layout scale 1.000000"}));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log->Messages().empty()) << log->Messages().front();
}

TEST_F(GUILayoutTest, TheLoadScaleReachesAllButTheFloatsThatDoNotScale)
{
    // Starts the system again with a scale of 2 in place of the fixture's 1, so the skin has to be
    // loaded a second time.
    StartSystem(2.0f);
    LoadSkin();
    struct Case
    {
        const char* property;
        const char* value;
        const char* loaded;
    };
    // With scale 2 the absolute part of a dimension doubles while the relative part stays: {0.5,6}
    // becomes {0.5,12}. Alpha is a plain float that keeps its 0.25, whereas AutoToAndFroDistance
    // goes from 2 to 4 and AbsoluteXPosition from 30 to 60.
    const std::vector<Case> cases = {
        {"UnifiedHeight", "{0.5,6}", "{0.5,12}"},
        {"Alpha", "0.25", "0.25"},
        {"AutoToAndFroDistance", "2", "4"},
        {"AbsoluteXPosition", "30", "60"},
    };
    for (const Case& c : cases)
    {
        // The window has no Name, so it gets a generated one and the four loads do not clash
        // although none of the windows is destroyed in between.
        Window* window = Load(std::string("<Window Type=\"DefaultWindow\"><Property Name=\"") +
                              c.property + "\" Value=\"" + c.value + "\"/></Window>");
        ASSERT_NE(window, nullptr) << c.property;
        EXPECT_EQ(window->getProperty(c.property), c.loaded) << c.property;
        // The scale is active only during a load; a pointer left set would double values given by
        // later setProperty calls.
        EXPECT_EQ(CEGUI::PropertyHelper::getActiveLoadScale(), nullptr);
        // Outside the load a script's value is taken as given.
        window->setProperty("UnifiedHeight", "{0,10}");
        EXPECT_EQ(window->getProperty("UnifiedHeight"), "{0,10}");
    }
    // The Window element is never closed, so the parse fails midway. The active scale must be
    // cleared on this path too, and the window created afterwards proves it by keeping 10 rather
    // than 20.
    EXPECT_EQ(Load("<Window Type=\"DefaultWindow\">", "broken.layout"), nullptr);
    EXPECT_EQ(CEGUI::PropertyHelper::getActiveLoadScale(), nullptr);
    Window* after = Windows().createWindow("DefaultWindow");
    after->setProperty("UnifiedHeight", "{0,10}");
    EXPECT_EQ(after->getProperty("UnifiedHeight"), "{0,10}");
}

TEST_F(GUILayoutTest, AMissingParentIsLoggedAndTheWindowsStayUnattached)
{
    // B sits inside A to show that a missing parent affects the root's attachment only, not the
    // links within the loaded tree.
    WriteFile("parent.layout", "<GUILayout Parent=\"P\"><Window Type=\"DefaultWindow\" Name=\"A\">"
                               "<Window Type=\"DefaultWindow\" Name=\"B\"/></Window></GUILayout>");
    Window* root = Windows().loadWindowLayout("parent.layout", "", "temp");
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "GUILayout_xmlHandler::startElement - layout loading has been aborted since the "
                  "specified parent Window ('P') does not exist."}));
    // Despite the word "aborted" in the message, the load still answers the root, merely without a
    // parent.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(Windows().getWindow("B")->getParent(), root);

    // With the parent present the root joins it at the end.
    Window* parent = Windows().createWindow("DefaultWindow", "P");
    // The first A and B are still registered, so the second load uses the prefix Q to get QA and
    // QB. The prefix is not applied to the Parent attribute: the root joins the window named
    // plainly P.
    root = Windows().loadWindowLayout("parent.layout", "Q", "temp");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), parent);
}

TEST_F(GUILayoutTest, AFailedWindowDestroysTheWindowsOfTheLoadAndALaterRootIsAnswered)
{
    Windows().createWindow("DefaultWindow", "Taken");
    // Counted after Taken is created, so the window that was there before the load is part of the
    // number that must remain.
    const size_t before = Windows().getRegistry().size();
    // The clash occurs two levels down, with A and A/B already built. Inner, inside the failed
    // window, and Sibling, after it, must both be skipped without a message of their own, which
    // the exact list of two messages below confirms.
    Window* answer = Load("<Window Type=\"Look/Panel\" Name=\"A\">"
                          "<Window Type=\"DefaultWindow\" Name=\"A/B\">"
                          "<Window Type=\"DefaultWindow\" Name=\"Taken\">"
                          "<Window Type=\"DefaultWindow\" Name=\"Inner\"/></Window>"
                          "<Window Type=\"DefaultWindow\" Name=\"Sibling\"/></Window></Window>");
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "WindowManager::createWindow - A Window object with the name 'Taken' already "
                  "exists within the system.",
                  "GUILayout_xmlHandler::elementWindowStart(const XMLAttributes& attributes): wnd "
                  "is null. "}));
    EXPECT_EQ(Windows().getRegistry().size(), before) << "the panel's caption went too";
    // The clean-up must go by the windows this load created, not by the names in the file, or it
    // would take the existing Taken with it.
    EXPECT_TRUE(Windows().isWindowPresent("Taken"));

    // The parse goes on: a later top-level window is a new root.
    log->Clear();
    // The failure now hits a top-level window. X/Child is skipped along with X, and Y can still
    // become the root because no root had been accepted before it.
    answer = Load("<Window Type=\"NoSuchType\" Name=\"X\"><Window Type=\"DefaultWindow\" "
                  "Name=\"X/Child\"/></Window><Window Type=\"DefaultWindow\" Name=\"Y\"/>");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->getName(), "Y");
    EXPECT_FALSE(Windows().isWindowPresent("X/Child"));
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "WindowFactoryManager::getFactory - A WindowFactory object, an alias, or mapping "
                  "for 'NoSuchType' Window objects is not registered with the system.",
                  "GUILayout_xmlHandler::elementWindowStart(const XMLAttributes& attributes): wnd "
                  "is null. "}));
}

TEST_F(GUILayoutTest, ASecondTopLevelTreeIsPassedOverAndTheFirstRootIsAnswered)
{
    const size_t before = Windows().getRegistry().size();
    // Two roots of one name, a root of a generated name and an import outside any window.
    Window* root = Load("<Window Type=\"DefaultWindow\" Name=\"R1\"/>"
                        "<Window Type=\"DefaultWindow\" Name=\"R1\"/>"
                        "<Window Type=\"DefaultWindow\"><Window Type=\"DefaultWindow\" "
                        "Name=\"Inner\"/></Window>"
                        "<LayoutImport Filename=\"Part.layout\" Prefix=\"I/\"/>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "R1");
    EXPECT_EQ(root->getChildCount(), 0u);
    // The second R1 gives the "passed over" message and no name clash, so the check for an
    // existing root comes before any attempt to create the window. The third message names the
    // window '' because the file gives it no name.
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "GUILayout_xmlHandler::startElement - the layout has its root Window already; "
                  "the top-level Window named 'R1' and what it holds are passed over.",
                  "GUILayout_xmlHandler::startElement - the layout has its root Window already; "
                  "the top-level Window named '' and what it holds are passed over.",
                  "GUILayout_xmlHandler::startElement - the layout 'Part.layout' imported outside "
                  "any Window has no window to join; its windows are destroyed."}));
    // The import states no ResourceGroup and is looked up in "layouts", although the importing
    // file came from "temp". That is why other tests give ResourceGroup="temp" for files they
    // write.
    EXPECT_EQ(journal.back(), "parse layouts/Part.layout scale 1.000000") << "imported first";
    // Only R1 is added: the windows of the import were created and destroyed again, and those of
    // the other two roots do not remain.
    EXPECT_EQ(Windows().getRegistry().size(), before + 1);
    Windows().destroyWindow(root);
    EXPECT_EQ(Windows().getRegistry().size(), before);

    // With the import alone the load answers null and leaves nothing behind.
    log->Clear();
    // The import itself succeeds here, but its windows cannot serve as the root, so null is
    // answered with one message and no abort of the load.
    EXPECT_EQ(Load("<LayoutImport Filename=\"Part.layout\" Prefix=\"J/\"/>"), nullptr);
    EXPECT_EQ(Windows().getRegistry().size(), before);
    EXPECT_EQ(log->Messages().size(), 1u);
}

TEST_F(GUILayoutTest, TheCleanUpTakesTheWindowsThatDoNotGoWithTheirParent)
{
    const size_t before = Windows().getRegistry().size();
    // A window with this property set to False outlives its parent, so destroying the root alone
    // would leave it in the registry.
    const std::string kept = "<Property Name=\"DestroyedByParent\" Value=\"False\"/>";
    // A is left open on purpose; each failure body below closes it at a different point. Both A/B
    // and A/B/C carry the property, so neither would go when the window above it is destroyed.
    const std::string tree = "<Window Type=\"DefaultWindow\" Name=\"A\"><Window "
                             "Type=\"DefaultWindow\" Name=\"A/B\">" +
                             kept + "<Window Type=\"DefaultWindow\" Name=\"A/B/C\">" + kept +
                             "</Window></Window>";
    // A failure inside the root's tree, and one after the root's tree has ended.
    const std::string failures[] = {
        tree + "<Window Type=\"NoSuchType\"/></Window>",
        tree + "</Window><LayoutImport Filename=\"missing.layout\" ResourceGroup=\"temp\"/>",
    };
    // Both bodies use the same window names, so anything left over from the first round would also
    // disturb the second.
    for (const std::string& body : failures)
    {
        EXPECT_EQ(Load(body), nullptr) << body;
        EXPECT_FALSE(Windows().isWindowPresent("A/B")) << body;
        EXPECT_FALSE(Windows().isWindowPresent("A/B/C")) << body;
        EXPECT_EQ(Windows().getRegistry().size(), before) << body;
    }
}

TEST_F(GUILayoutTest, AutoWindowsAreIgnoredAtTheTopAndAMissingOneAbortsTheTree)
{
    // The AutoWindow has no enclosing window whose name its suffix could extend. It is ignored
    // together with its property, without a message, and P becomes the root.
    Window* root = Load("<AutoWindow NameSuffix=\"x\"><Property Name=\"Text\" Value=\"t\"/>"
                        "</AutoWindow><Window Type=\"Look/Panel\" Name=\"P\"/>");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(log->Messages().empty());

    const size_t before = Windows().getRegistry().size();
    // The auto window's name is the parent's name followed by the suffix: Q and __auto_none__ give
    // Q__auto_none__. No such window exists, so the whole tree is abandoned, including Q and its
    // own auto windows.
    root = Load("<Window Type=\"Look/Panel\" Name=\"Q\"><AutoWindow NameSuffix=\"__auto_none__\">"
                "<Window Type=\"DefaultWindow\" Name=\"Q/Lost\"/></AutoWindow></Window>");
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{
                                   "GUILayout_xmlHandler::startElement - layout loading has been "
                                   "aborted since no auto window named 'Q__auto_none__' exists."}));
    EXPECT_EQ(Windows().getRegistry().size(), before);
}

TEST_F(GUILayoutTest, EventsSubscribeByIdOnlyAndPropertiesTakeLongValues)
{
    // Covers both ways to give a property value, as an attribute and as element text; the text
    // form keeps its line break. The unknown property stands before Alpha so that Alpha shows
    // whether loading continued.
    Window* root = Load("<Window Type=\"DefaultWindow\" Name=\"W\">"
                        "<Event Name=\"Clicked\" EventId=\"72\" Function=\"f\"/>"
                        "<Event Name=\"Clicked\" Function=\"g\"/>"
                        "<Property Name=\"Text\">a\nb</Property>"
                        "<Property Name=\"Tooltip\" Value=\"short\"/>"
                        "<Property Name=\"NoSuchProperty\" Value=\"1\"/>"
                        "<Property Name=\"Alpha\" Value=\"0.5\"/></Window>"
                        "<Event EventId=\"8\" Function=\"outside\"/>");
    ASSERT_NE(root, nullptr);
    // Three Event elements are read but two subscriptions result, since the last one stands after
    // the window has closed.
    ASSERT_EQ(scripts->subscriptions.size(), 2u) << "none outside a window";
    EXPECT_EQ(scripts->subscriptions[0].eventId, 72);
    EXPECT_EQ(scripts->subscriptions[0].name, "f");
    EXPECT_EQ(scripts->subscriptions[1].eventId, 0) << "a name alone subscribes id 0";
    EXPECT_EQ(root->getText(), "a\nb");
    EXPECT_EQ(root->getProperty("Tooltip"), "short");
    EXPECT_EQ(root->getAlpha(), 0.5f) << "loading goes on after an unknown property";
    ASSERT_EQ(log->Messages().size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test; the
    // rest of the message is left open.
    EXPECT_EQ(log->Messages()[0].rfind("There is no Property named 'NoSuchProperty'", 0), 0u)
        << log->Messages()[0];
}

TEST_F(GUILayoutTest, AScriptModuleThatRefusesAnEventLeavesTheLoadGoingOn)
{
    // Destroys the recording module before the load, so the Event is met without it. The Text
    // property follows the Event in the file, so its value shows that loading went past that
    // point.
    scripts.reset();
    Window* root = Load("<Window Type=\"DefaultWindow\" Name=\"W\">"
                        "<Event EventId=\"72\" Function=\"f\"/>"
                        "<Property Name=\"Text\" Value=\"after\"/></Window>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getText(), "after");
}

bool RefuseText(Window*, String& name, String& value, void* userdata)
{
    // The userdata must point to an int. The count goes up before the decision, so refused
    // properties are counted as well.
    ++*static_cast<int*>(userdata);
    if (name == "Alpha")
        value = "0.75";
    // Answering false keeps the property from being set; a changed value takes effect only when
    // the answer is true.
    return name != "Text";
}

TEST_F(GUILayoutTest, ThePropertyCallbackVetoesOrChangesEachProperty)
{
    int calls = 0;
    // Text is given once as an attribute and once as element text, because both forms have to pass
    // through the callback.
    WriteFile("callback.layout",
              "<GUILayout><Window Type=\"DefaultWindow\" Name=\"W\">"
              "<Property Name=\"Text\" Value=\"t\"/><Property Name=\"Text\">long</Property>"
              "<Property Name=\"Alpha\" Value=\"0.5\"/>"
              "<Property Name=\"Tooltip\" Value=\"tip\"/></Window></GUILayout>");
    Window* root = Windows().loadWindowLayout("callback.layout", "", "temp", &RefuseText, &calls);
    ASSERT_NE(root, nullptr);
    // Both Text values were refused, so the window keeps its empty text.
    EXPECT_EQ(root->getText(), "");
    EXPECT_EQ(root->getAlpha(), 0.75f);
    EXPECT_EQ(root->getProperty("Tooltip"), "tip");
    // Two Text properties, one Alpha and one Tooltip make four calls.
    EXPECT_EQ(calls, 4);
}

// Whatever a callback does to the names it is given, every property comes to it, and is set,
// under the name the file gives it: the names a file repeats are one string each.
bool RenameToAlpha(Window*, String& name, String& value, void* userdata)
{
    // The name is recorded before it is overwritten below, since the parameter is a reference. The
    // userdata must point to a vector of std::string.
    static_cast<std::vector<std::string>*>(userdata)->push_back(name.c_str());
    name = "Alpha";
    value = "0.25";
    return true;
}

TEST_F(GUILayoutTest, APropertyCallbackChangesOnlyTheNameItWasGiven)
{
    std::vector<std::string> names;
    // Text appears twice in one window and once more in its child, so a rename that leaked into a
    // shared name would show up as "Alpha" in the recorded list.
    WriteFile("names.layout",
              "<GUILayout><Window Type=\"DefaultWindow\" Name=\"W\">"
              "<Property Name=\"Text\" Value=\"t\"/><Property Name=\"Text\" Value=\"u\"/>"
              "<Window Type=\"DefaultWindow\" Name=\"W/C\"><Property Name=\"Text\" Value=\"v\"/>"
              "<Property Name=\"Tooltip\" Value=\"tip\"/></Window></Window></GUILayout>");
    Window* root = Windows().loadWindowLayout("names.layout", "", "temp", &RenameToAlpha, &names);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(names, (std::vector<std::string>{"Text", "Text", "Text", "Tooltip"}));
    EXPECT_EQ(root->getAlpha(), 0.25f);
    // The callback sent the value to Alpha instead, so Text was never set under its original name.
    EXPECT_EQ(root->getText(), "");
}

TEST_F(GUILayoutTest, ImportsChainTheirPrefixesAndAFailedImportAbortsTheTree)
{
    WriteFile("inner.layout", "<GUILayout><Window Type=\"DefaultWindow\" Name=\"In\">"
                              "<Window Type=\"DefaultWindow\" Name=\"In/Deep\"/></Window>"
                              "</GUILayout>");
    // The prefixes add up from the outside in: P/ from the load and A/ from the import turn In
    // into P/A/In. The import sits in Top/Mid rather than in the root to show that it joins the
    // window that encloses it.
    Window* root =
        Load("<Window Type=\"DefaultWindow\" Name=\"Top\">"
             "<Window Type=\"DefaultWindow\" Name=\"Top/Mid\">"
             "<LayoutImport Filename=\"inner.layout\" Prefix=\"A/\" ResourceGroup=\"temp\"/>"
             "</Window></Window>",
             "outer.layout", "P/");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "P/Top");
    Window* imported = Windows().getWindow("P/A/In");
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->getParent(), Windows().getWindow("P/Top/Mid"));
    EXPECT_TRUE(Windows().isWindowPresent("P/A/In/Deep"));

    const size_t before = Windows().getRegistry().size();
    // F/After follows the failed import and must not remain either; the registry count below
    // covers it together with F.
    root = Load("<Window Type=\"DefaultWindow\" Name=\"F\">"
                "<LayoutImport Filename=\"missing.layout\" ResourceGroup=\"temp\"/>"
                "<Window Type=\"DefaultWindow\" Name=\"F/After\"/></Window>",
                "failing.layout");
    EXPECT_EQ(root, nullptr);
    ASSERT_FALSE(log->Messages().empty());
    // Only the last message is compared, because the failed import logs its own errors ahead of
    // it.
    EXPECT_EQ(log->Messages().back(),
              "GUILayout_xmlHandler::startElement - layout loading aborted due to imported layout "
              "load failure (see error(s) above).");
    EXPECT_EQ(Windows().getRegistry().size(), before);
}

// The caller gets null only: the log names the file by its path and says what the parser met.
TEST_F(GUILayoutTest, ALayoutThatDoesNotParseIsLoggedWithItsPath)
{
    const size_t before = Windows().getRegistry().size();
    // The text ends before the closing bracket of the Window tag. It is 50 characters long, 11 for
    // the GUILayout tag and 39 for the rest, so the parser reports offset 50, the very end of the
    // input.
    WriteFile("cut.layout", "<GUILayout><Window Type=\"DefaultWindow\" Name=\"Cut\"");
    EXPECT_EQ(Windows().loadWindowLayout("cut.layout", "", "temp"), nullptr);
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{
                                   "WindowManager::loadWindowLayout - " + (dir / "cut.layout") +
                                   " did not load: RapidXMLParser::parseXMLFile - RapidXML "
                                   "error in 'cut.layout' at offset 50: expected >"}));
    EXPECT_EQ(Windows().getRegistry().size(), before);
}

TEST_F(GUILayoutTest, AWrittenLayoutReadsBackWithTheSameProperties)
{
    Window* root = Windows().loadWindowLayout("Skin.layout", "", "layouts");
    ASSERT_NE(root, nullptr);
    const std::string first = Written(*root);
    WriteFile("written.layout", first);
    // The original tree is still alive, so the copy needs the prefix to avoid clashing with its
    // names.
    Window* copy = Windows().loadWindowLayout("written.layout", "Q/", "temp");
    ASSERT_NE(copy, nullptr);
    // The same text but for the window names, which carry the prefix.
    const std::string expected =
        std::regex_replace(first, std::regex("(<Window Type=\"[^\"]*\" Name=\")"), "$1Q/");
    // The pattern captures everything up to the opening quote of a window's name and puts Q/ after
    // it, so Name="Root/Panel" becomes Name="Q/Root/Panel". Names of properties are not touched,
    // and any other difference between the two texts fails the comparison.
    EXPECT_EQ(Written(*copy), expected);
    // Guards against a comparison that passes because too little was written: the caption text set
    // in the layout has to be in the output.
    EXPECT_NE(first.find("Caption"), std::string::npos) << first;
    EXPECT_TRUE(log->Messages().empty()) << log->Messages().front();
}
} // namespace

namespace
{
TEST_F(GUILayoutTest, ALayoutImportingItselfFailsInsteadOfRecursing)
{
    const size_t before = Windows().getRegistry().size();
    // The file imports itself under the prefix L/, so each level would ask for a new name: Loop,
    // L/Loop, L/L/Loop. A name clash could therefore not end the recursion; the load has to
    // recognise the file it is already reading.
    Window* root =
        Load("<Window Type=\"DefaultWindow\" Name=\"Loop\">"
             "<LayoutImport Filename=\"loop.layout\" Prefix=\"L/\" ResourceGroup=\"temp\"/>"
             "</Window>",
             "loop.layout");
    EXPECT_EQ(root, nullptr);
    // The inner load reports the loop and fails, then the outer one treats that like any other
    // failed import and abandons its tree.
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "WindowManager::loadWindowLayout - the layout 'loop.layout' imports itself.",
                  "GUILayout_xmlHandler::startElement - layout loading aborted due to imported "
                  "layout load failure (see error(s) above)."}));
    EXPECT_EQ(Windows().getRegistry().size(), before);
    // The same file read again afterwards is no loop.
    WriteFile("plain.layout",
              "<GUILayout><Window Type=\"DefaultWindow\" Name=\"Plain\"/></GUILayout>");
    EXPECT_NE(Windows().loadWindowLayout("plain.layout", "", "temp"), nullptr);
    // The first Plain is still registered, so the prefix makes this one 2Plain. Two loads in
    // succession must both work, since only a file read within its own load counts as a loop.
    EXPECT_NE(Windows().loadWindowLayout("plain.layout", "2", "temp"), nullptr);
}
} // namespace
