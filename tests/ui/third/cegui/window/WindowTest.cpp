/*
 * Checks the behaviour of a window object in isolation: its starting state, the order of its
 * children and draw list, inherited settings, text conversion, lookup, tree dumps and teardown.
 * Windows mostly come from the fixture's Make, while a few tests build them with new or on the
 * stack to control destruction themselves. Results are read from four places: the getters, the
 * calls each TWindow records, the messages in the fixture's log and the journals of the fake
 * geometry buffers. These recordings accumulate, so tests clear them just before the step under
 * test. The tests that dump a tree first switch to a temporary folder, because the dump goes to a
 * relative file name.
 */
#include "ui/third/cegui/window/Window.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/window/TWindowFixture.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/xml/RapidXMLParser.h"
#include "ui/third/cegui/xml/XMLHandler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using CEGUI::String;
using CEGUI::Window;

using WindowTest = TWindowFixture;

// Runs a test body with a fresh temporary folder as the current directory.
class TCurrentDir
{
public:
    // Remembers the old directory before changing to the new one. Declare it after the TTempDir it
    // points into: locals are destroyed in reverse order, so the process then leaves the folder
    // before the TTempDir object ends.
    explicit TCurrentDir(const std::string& path)
    {
        char buffer[4096];
        if (getcwd(buffer, sizeof(buffer)))
            m_previous = buffer;
        EXPECT_EQ(chdir(path.c_str()), 0);
    }
    ~TCurrentDir()
    {
        // An empty string means getcwd failed in the constructor, which leaves no directory to
        // return to.
        if (!m_previous.empty())
        {
            EXPECT_EQ(chdir(m_previous.c_str()), 0);
        }
    }
    // A copy would change the directory back a second time when it is destroyed.
    TCurrentDir(const TCurrentDir&) = delete;
    TCurrentDir& operator=(const TCurrentDir&) = delete;

private:
    std::string m_previous;
};

// Reads in binary mode so that line ends compare byte for byte. A file that can't be opened gives
// an empty string, so a dump that was not written shows up as a mismatch in the caller.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST_F(WindowTest, NewWindowStartsWithTheFlagTable)
{
    // The listed bits are combined into 0x9444D816. The literal is unsigned because bit 31 doesn't
    // fit a signed int.
    uint32_t expected = 0;
    for (int bit : {1, 2, 4, 11, 12, 14, 15, 18, 22, 26, 28, 31})
        expected |= 1u << bit;
    // A plain Window is built here, so nothing that TWindow or Make adds can influence the flags
    // compared.
    EXPECT_EQ(Window(String("T"), String("plain")).getWindowFlags(), expected);
    TWindow* w = Make("plain", "T");
    EXPECT_FALSE(w->isRiseOnClickEnabled());
    EXPECT_FALSE(w->wantsMultiClickEvents());
    EXPECT_TRUE(w->inheritsAlpha());
    EXPECT_TRUE(w->inheritsDisable());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isDisabled());
    // Bit 10 is the single motion flag set at the start, so the whole value is 1024.
    EXPECT_EQ(w->getMotionFlags(), 1u << 10);
    EXPECT_FALSE(w->isAutoWindow());
    EXPECT_EQ(w->getFontSize(), 10u);
    EXPECT_EQ(w->getGlyphType(), 0u);
    EXPECT_EQ(w->getType(), String("T"));
    EXPECT_EQ(w->getClassType(), String("T"));
    EXPECT_EQ(w->getFaceProperty(), nullptr);
    EXPECT_EQ(w->getRepeatProperty(), nullptr);
    EXPECT_EQ(w->getWindowMotion(), nullptr);
    EXPECT_NE(w->getGeometryBuffer(), nullptr) << "made by the system's renderer";

    // The "__auto_" inside the name is enough to set bit 8 (0x100), which is absent from the table
    // above. The raw bit and the accessor are both checked so that they can't drift apart.
    EXPECT_TRUE(Make("x__auto_y")->getWindowFlags() & (1u << 8));
    EXPECT_TRUE(Make("x__auto_y")->isAutoWindow());
}

TEST_F(WindowTest, DestructionGivesTheGeometryBufferBackToTheRenderer)
{
    // The count is taken relative to what the fixture already made, not to zero.
    const size_t before = renderer.buffers.size();
    {
        Window w(String("T"), String("w"));
        EXPECT_EQ(renderer.buffers.size(), before + 1);
        // The optional records and a value store are created so that the destructor runs with them
        // present, not just on a bare window.
        w.checkFaceProperty();
        w.checkRepeatProperty();
        w.checkWindowMotion();
        (*w.getStringValues(true))[nullptr] = String("kept");
    }
    EXPECT_EQ(renderer.buffers.size(), before);
}

// Draw-list layer cases: each builds a parent with children and checks the draw order.
TEST_F(WindowTest, DrawListKeepsNormalAlwaysOnTopAndSuperTopLayers)
{
    TWindow* root = Make("root");
    Sys().setGUISheet(root);
    TWindow* a = Make("a");
    TWindow* b = Make("b");
    root->addChildWindow(a);
    root->addChildWindow(b);
    // The draw list runs from back to front, and a new child enters at the back of its layer: [a]
    // becomes [b, a]. The list of children keeps the order of adding instead, so the two must not
    // be used for one another.
    EXPECT_EQ(Names(root->getDrawList()), (std::vector<std::string>{"b", "a"}))
        << "the second child is drawn behind the first";
    EXPECT_EQ(Names(root->getChildren()), (std::vector<std::string>{"a", "b"}));

    b->moveToFront();
    EXPECT_EQ(Names(root->getDrawList()), (std::vector<std::string>{"a", "b"}));

    TWindow* top = Make("top");
    TWindow* super = Make("super");
    // This flag is set before the child is added, so the insertion has to pick the layer. The flag
    // of "top" is set after adding, so there the setter has to move the child.
    super->setSuperTop(true);
    root->addChildWindow(super);
    root->addChildWindow(top);
    top->setAlwaysOnTop(true);
    // Adding "top" as a normal child gives [top, a, b, super], and the flag then lifts it over the
    // normal layer but not over "super".
    EXPECT_EQ(Names(root->getDrawList()), (std::vector<std::string>{"a", "b", "top", "super"}));
    top->moveToFront();
    EXPECT_EQ(Names(root->getDrawList()), (std::vector<std::string>{"a", "b", "top", "super"}))
        << "a super-top window stays in front of an always-on-top one";
    // b is already the frontmost normal child, so nothing moves. The next call takes a past b, and
    // it stops below "top".
    b->moveToFront();
    EXPECT_EQ(Names(root->getDrawList()), (std::vector<std::string>{"a", "b", "top", "super"}));
    a->moveToFront();
    EXPECT_EQ(Names(root->getDrawList()), (std::vector<std::string>{"b", "a", "top", "super"}));

    TWindow* top2 = Make("top2");
    root->addChildWindow(top2);
    // Earlier steps have already raised this flag, so it is lowered here to prove that
    // setAlwaysOnTop raises it by itself.
    Sys().setDrawingOrderChanged(false);
    top2->setAlwaysOnTop(true);
    EXPECT_EQ(Names(root->getDrawList()),
              (std::vector<std::string>{"b", "a", "top2", "top", "super"}))
        << "always on top sends the child to the back of the top layer";
    EXPECT_TRUE(Sys().isDrawingOrderChanged());

    // With both flags set, the window goes to the back of the super-top layer, behind "super", and
    // not into the layer of "top".
    TWindow* super2 = Make("super2");
    super2->setSuperTop(true);
    super2->setAlwaysOnTop(true);
    root->addChildWindow(super2);
    EXPECT_EQ(Names(root->getDrawList()),
              (std::vector<std::string>{"b", "a", "top2", "top", "super2", "super"}))
        << "super top counts whatever the always-on-top flag";
}

// The system's flag is a latch that the test lowers by hand. The cases expected to leave it down
// come first and share one reset, so a failure in an early one also fails those after it.
TEST_F(WindowTest, OnlyAShownRedrawnChildSignalsTheDrawingOrder)
{
    TWindow* root = Make("root");
    TWindow* hidden = Make("hidden");
    // Hidden before the reset, so that hiding itself can't be what the following checks see.
    hidden->hide();
    Sys().setDrawingOrderChanged(false);
    root->addChildWindow(hidden);
    EXPECT_FALSE(Sys().isDrawingOrderChanged()) << "a hidden child's insert";
    root->removeChildWindow(hidden);
    EXPECT_FALSE(Sys().isDrawingOrderChanged()) << "a hidden child's removal";

    TWindow* quiet = Make("quiet");
    // The flag is on the parent while the child is an ordinary visible window, so the parent alone
    // silences the signal.
    root->setNoRedraw(true);
    root->addChildWindow(quiet);
    EXPECT_FALSE(Sys().isDrawingOrderChanged()) << "under a no-redraw parent";
    root->setNoRedraw(false);

    TWindow* shown = Make("shown");
    root->addChildWindow(shown);
    EXPECT_TRUE(Sys().isDrawingOrderChanged());
    // Without this reset the check after the removal would pass on the signal left by the
    // insertion.
    Sys().setDrawingOrderChanged(false);
    root->removeChildWindow(shown);
    EXPECT_TRUE(Sys().isDrawingOrderChanged());
}

// Adding a child twice must not duplicate it or move it to the end, yet the parent's handler still
// runs once for the repeated call.
TEST_F(WindowTest, AddingAnExistingChildChangesNoListButStillNotifies)
{
    TWindow* root = Make("root");
    TWindow* a = Make("a");
    TWindow* b = Make("b");
    root->addChildWindow(a);
    root->addChildWindow(b);
    root->calls.clear();
    root->addChildWindow(a);
    EXPECT_EQ(Names(root->getChildren()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Names(root->getDrawList()), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(root->calls, (std::vector<std::string>{"childAdded"}));
}

TEST_F(WindowTest, AChildOfAnotherParentMovesAndToFrontGoesFirstInTheChildrenOnly)
{
    TWindow* p1 = Make("p1");
    TWindow* p2 = Make("p2");
    TWindow* a = Make("a");
    TWindow* b = Make("b");
    TWindow* c = Make("c");
    p1->addChildWindow(c);
    p2->addChildWindow(a);
    p2->addChildWindow(b);
    a->calls.clear();
    // c still belongs to p1 here. Adding it to p2 must detach it first, or both parents would list
    // it.
    p2->addChildWindow(c);
    EXPECT_EQ(c->getParent(), p2);
    EXPECT_EQ(p1->getChildCount(), 0u);
    EXPECT_TRUE(p1->getDrawList().empty());
    EXPECT_EQ(p1->calls.back(), "childRemoved");

    TWindow* d = Make("d");
    // "Front" concerns the children list, where d goes before a. In the draw list each child
    // entered at the back, so [c, b, a] becomes [d, c, b, a], and d is drawn behind its siblings.
    p2->addChildWindowToFront(d);
    EXPECT_EQ(Names(p2->getChildren()), (std::vector<std::string>{"d", "a", "b", "c"}));
    EXPECT_EQ(Names(p2->getDrawList()), (std::vector<std::string>{"d", "c", "b", "a"}))
        << "the draw list still puts it at the back";
    EXPECT_EQ(d->calls, (std::vector<std::string>{"parentSized"}));
}

// Accepting the grandparent would close the ring gp, p, c, gp, and any walk down the children
// would then never end. The refusal must leave both the child lists and the parent pointer as they
// were.
TEST_F(WindowTest, AnAncestorIsRefusedAsAChildAndUpdateEnds)
{
    TWindow* grandparent = Make("gp");
    TWindow* parent = Make("p");
    TWindow* child = Make("c");
    grandparent->addChildWindow(parent);
    parent->addChildWindow(child);
    log->Clear();

    child->addChildWindow(grandparent);
    EXPECT_EQ(grandparent->getParent(), nullptr);
    EXPECT_EQ(child->getChildCount(), 0u);
    EXPECT_TRUE(child->getDrawList().empty());
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{"Add child to this. Window name is: c"}));

    log->Clear();
    // Adding a window to itself is refused too, but unlike the ancestor case it leaves no message.
    child->addChildWindow(child);
    EXPECT_TRUE(log->Messages().empty()) << "addChildWindow drops itself silently";

    // Reaching the child and returning shows that the tree has no ring in it.
    grandparent->update(0.1f);
    EXPECT_EQ(child->calls.back(), "updateSelf");
}

// A hidden window stops the walk for everything below it, so "under" gets no update although its
// own visible flag was never cleared.
TEST_F(WindowTest, UpdateSkipsInvisibleSubtrees)
{
    TWindow* root = Make("root");
    TWindow* hidden = Make("hidden");
    TWindow* under = Make("under");
    TWindow* shown = Make("shown");
    root->addChildWindow(hidden);
    root->addChildWindow(shown);
    hidden->addChildWindow(under);
    hidden->hide();
    for (TWindow* w : {root, hidden, under, shown})
        w->calls.clear();
    root->update(0.5f);
    EXPECT_EQ(root->calls, (std::vector<std::string>{"updateSelf"}));
    EXPECT_TRUE(hidden->calls.empty());
    EXPECT_TRUE(under->calls.empty());
    EXPECT_EQ(shown->calls, (std::vector<std::string>{"updateSelf"}));
    // Called directly, not through the parent, so the window has to check its ancestors itself.
    under->update(0.5f);
    EXPECT_TRUE(under->calls.empty()) << "invisible through an ancestor";
}

// Enabling a child clears its own disabled state in both cases. Whether the event fires and
// whether the child counts as enabled depend on the parent only while the child inherits the
// disabled state.
TEST_F(WindowTest, EnablingUnderADisabledParentFollowsInheritDisable)
{
    struct Case
    {
        bool inherits;
        bool eventFired;
        bool disabled;
    };
    for (const Case& c : {Case{true, false, true}, Case{false, true, false}})
    {
        TWindow* parent = Make("parent");
        TWindow* child = Make("child");
        parent->addChildWindow(child);
        child->setInheritsDisable(c.inherits);
        // Both windows are disabled before the event is watched and the calls are cleared, so only
        // the final setEnabled(true) can be recorded.
        child->setEnabled(false);
        parent->setEnabled(false);
        child->Watch(CEGUI::EventEnabled);
        child->calls.clear();
        child->setEnabled(true);
        EXPECT_EQ(!child->calls.empty(), c.eventFired) << "inherits " << c.inherits;
        EXPECT_EQ(child->isDisabled(), c.disabled) << "inherits " << c.inherits;
        // With true, the answer covers the window's own state and leaves the parent out, so it is
        // false even where the line above expects a disabled child.
        EXPECT_FALSE(child->isDisabled(true));
    }
}

TEST_F(WindowTest, GlyphTypeAndFontSizeKeepTheirRanges)
{
    TWindow* w = Make("w", "GlyphWindow");
    // An unsupported value is refused: the old value 0 stays and one message names the window's
    // type. The valid value 2 below adds no further message.
    w->setGlyphType(7);
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{"Window::setGlyphType: GlyphWindow"}));
    EXPECT_EQ(w->getGlyphType(), 0u);
    w->setGlyphType(2);
    EXPECT_EQ(w->getGlyphType(), 2u);
    EXPECT_EQ(log->Messages().size(), 1u);
    // Only the low eight bits are kept, without clamping: 300 - 256 = 44.
    w->setFontSize(300);
    EXPECT_EQ(w->getFontSize(), 44u);
}

TEST_F(WindowTest, TextsInUtf8AndInTheCodePage)
{
    // The code page is read and set through free functions, so it is not tied to this window. The
    // name is kept here to be put back on the last line.
    const String previous = CEGUI::getCodePageName();
    TWindow* w = Make("w");
    w->Watch(CEGUI::EventTextChanged);
    // Two UTF-8 bytes form one character: the low five bits of C3 and the low six of A9 give 0xC0
    // + 0x29 = 0xE9.
    w->setText("\xC3\xA9");
    EXPECT_EQ(w->getText().length(), 1u);
    EXPECT_EQ(w->getText()[0], 0xE9u);
    EXPECT_EQ(w->calls, (std::vector<std::string>{"event 2"}));

    // From here the narrow texts are read as GBK, where the bytes D6 D0 are the single character
    // U+4E2D. Reading the text back has to give the same two bytes.
    Sys().setCodePage(String("GBK"));
    w->setAnsiText("\xD6\xD0");
    ASSERT_EQ(w->getText().length(), 1u);
    EXPECT_EQ(w->getText()[0], 0x4E2Du);
    EXPECT_STREQ(w->getAnsiText(), "\xD6\xD0");

    // Null pointers are ignored: the text stays, no third event is recorded, and the tooltip call
    // doesn't create the face record. The cast in the next line picks the const char* overload.
    w->setAnsiText(nullptr);
    w->setText(static_cast<const char*>(nullptr));
    w->setAnsiTooltipText(nullptr);
    EXPECT_EQ(w->getText()[0], 0x4E2Du);
    EXPECT_EQ(w->calls.size(), 2u);
    EXPECT_EQ(w->getFaceProperty(), nullptr);
    CEGUI::setCodePageName(previous);
}

TEST_F(WindowTest, GetChildByNameOrIdLogsWhenMissing)
{
    TWindow* root = Make("root");
    TWindow* a = Make("a");
    a->setID(0x1A);
    root->addChildWindow(a);
    EXPECT_EQ(root->getChild(String("a")), a);
    EXPECT_EQ(root->getChild(0x1Au), a);
    EXPECT_TRUE(log->Messages().empty());

    // A failed lookup returns null and writes one message. The ID appears in upper-case
    // hexadecimal without a prefix, so 0x2B is logged as '2B'.
    EXPECT_EQ(root->getChild(String("missing")), nullptr);
    EXPECT_EQ(root->getChild(0x2Bu), nullptr);
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "Window::getChild - The Window object named 'missing' is not attached to "
                  "Window 'root'.",
                  "Window::getChild: A Window with ID: '2B' is not attached to Window 'root'."}));
    EXPECT_EQ(root->getUserString(String("undefined")), String(""));
}

// Collects the element names in the order the parser meets them. Attributes and end tags are
// ignored, so it shows that a document parses and how many elements it has, not how they are
// nested.
class TTreeCheck : public CEGUI::XMLHandler
{
public:
    void elementStart(const String& element, const CEGUI::XMLAttributes& attributes) override
    {
        (void)attributes;
        elements.emplace_back(element.c_str());
    }
    void elementEnd(const String&) override {}
    std::vector<std::string> elements;
};

// The dump goes to "WindowTree.xml" in the current directory. Each level is indented by one tab, a
// window with children gets an opening and a closing tag, and one without gets a single
// self-closed tag.
TEST_F(WindowTest, WindowTreeDumpIsTheSameOnEveryCallFromTheSheet)
{
    TTempDir dir;
    TCurrentDir cwd(dir.Path());
    TWindow* root = Make("root");
    Sys().setGUISheet(root);
    root->addChildWindow(Make("a", "T"));
    const std::string expected = "<Window Name=\"root\" Type=\"DefaultWindow\" ChildCount=\"1\">\n"
                                 "\t<Window Name=\"a\" Type=\"T\" ChildCount=\"0\" />\n"
                                 "</Window>\n";
    root->GetWindowTree(0);
    EXPECT_EQ(ReadFile(dir / "WindowTree.xml"), expected);
    // The second dump must replace the first. If it appended, or kept state from the first run,
    // the text read back would differ.
    root->GetWindowTree(0);
    EXPECT_EQ(ReadFile(dir / "WindowTree.xml"), expected);
}

TEST_F(WindowTest, WindowTreeEscapesQuotesAmpersandsAndLessThan)
{
    TTempDir dir;
    TCurrentDir cwd(dir.Path());
    TWindow* root = Make("root");
    Sys().setGUISheet(root);
    // The name holds a quote, an ampersand and a less-than sign, which must be escaped inside an
    // attribute. The greater-than sign in the type is legal there and stays as it is.
    root->addChildWindow(Make("a\"&<b", "T>"));
    root->GetWindowTree(0);
    const std::string text = ReadFile(dir / "WindowTree.xml");
    EXPECT_NE(text.find("<Window Name=\"a&quot;&amp;&lt;b\" Type=\"T>\" ChildCount=\"0\" />"),
              std::string::npos)
        << text;

    // The real parser reads the dump back to show that it is well formed. The provider maps the
    // group "tree" to the temporary folder, and being declared first it outlives the parser that
    // gets its address.
    CEGUI::DefaultResourceProvider files;
    files.setResourceGroupDirectory(String("tree"), String(dir.Path().c_str()));
    CEGUI::RapidXMLParser parser;
    parser.setResourceProvider(&files);
    TTreeCheck handler;
    log->Clear();
    parser.parseXMLFile(handler, String("WindowTree.xml"), String(), String("tree"));
    EXPECT_EQ(handler.elements, (std::vector<std::string>{"Window", "Window"}));
}

TEST_F(WindowTest, DescendantCountAndRemovingAllChildren)
{
    TWindow* root = Make("root");
    TWindow* a = Make("a");
    TWindow* b = Make("b");
    TWindow* c = Make("c");
    root->addChildWindow(a);
    a->addChildWindow(b);
    a->addChildWindow(c);
    // The count covers all descendants without the window itself: a, b and c for the root, but
    // just b and c for a.
    EXPECT_EQ(root->GetChildWndCount(), 3u);
    EXPECT_EQ(a->GetChildWndCount(), 2u);
    a->calls.clear();
    // Bulk removal detaches the children without destroying them, so b and c can still be asked
    // for their parent. Unlike removeChildWindow, it doesn't notify the parent.
    a->removeAllChildWindow();
    EXPECT_EQ(a->getChildCount(), 0u);
    EXPECT_TRUE(a->getDrawList().empty());
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_TRUE(a->calls.empty()) << "no onChildRemoved";
}

// Removing a window must reach the buffers of its descendants too, exactly once each, while the
// parent that stays behind is left alone.
TEST_F(WindowTest, RemovalTellsEveryBufferOfTheSubtree)
{
    TWindow* root = Make("root");
    TWindow* a = Make("a");
    TWindow* b = Make("b");
    root->addChildWindow(a);
    a->addChildWindow(b);
    // The casts are unchecked and hold because the fixture's renderer makes fake buffers.
    auto* rootBuffer = static_cast<FakeGeometryBuffer*>(root->getGeometryBuffer());
    auto* aBuffer = static_cast<FakeGeometryBuffer*>(a->getGeometryBuffer());
    auto* bBuffer = static_cast<FakeGeometryBuffer*>(b->getGeometryBuffer());
    for (FakeGeometryBuffer* buffer : {rootBuffer, aBuffer, bBuffer})
        buffer->journal.clear();
    root->removeChildWindow(a);
    EXPECT_EQ(aBuffer->journal, (std::vector<std::string>{"reservedSlot30"}));
    EXPECT_EQ(bBuffer->journal, (std::vector<std::string>{"reservedSlot30"}));
    EXPECT_TRUE(rootBuffer->journal.empty());
}

TEST_F(WindowTest, DestroyedWindowIsForgottenByTheSystem)
{
    TWindow* root = Make("root");
    TWindow* shield = Make("shield");
    TWindow* touched = Make("touched");
    TWindow* other = Make("other");
    root->addChildWindow(shield);
    shield->addChildWindow(other);
    Sys().setShieldingEventWindow(shield);
    Sys().setTouchTarget(touched);
    Sys().addToShieldingWindowList(String("shield"));
    Sys().addToShieldingWindowList(String("other"));
    Sys().registerTimerWindow(shield);
    Sys().addAnimatedWindow(touched, 4);
    Sys().registerTimerWindow(other);

    // The notices are sent by hand while the windows still exist, so the pointers used as keys
    // below remain valid. Each registration of the two windows has to go, whether it is kept by
    // pointer or by name.
    Sys().notifyWindowDestroyed(shield);
    Sys().notifyWindowDestroyed(touched);
    EXPECT_EQ(Sys().getShieldingEventWindow(), nullptr);
    EXPECT_EQ(Sys().getTouchTarget(), nullptr);
    ASSERT_EQ(Sys().getShieldingWindowNames().size(), 1u) << "a child's name stays";
    EXPECT_EQ(Sys().getShieldingWindowNames()[0], String("other"));
    EXPECT_EQ(Sys().getTimerWindows().count(shield), 0u);
    EXPECT_EQ(Sys().getAnimatedWindows().count(touched), 0u);
    // The system forgets only the window it is told about. Its child "other" keeps its timer entry
    // and its name in the list.
    EXPECT_EQ(Sys().getTimerWindows().count(other), 1u);
}

TEST_F(WindowTest, DeletingTheSheetClearsTheSystemsPointer)
{
    // Made with new instead of Make, because the test has to delete it. destroy() comes before
    // delete, and the system must not keep a pointer to the freed sheet.
    auto* sheet = new Window(String("DefaultWindow"), String("sheet"));
    Sys().setGUISheet(sheet);
    sheet->destroy();
    delete sheet;
    EXPECT_EQ(Sys().getGUISheet(), nullptr);
}

// Tooltip and repeat settings live in optional records that are created on the first write.
// Reading must give the defaults without creating them, which is why the null checks follow the
// getters.
TEST_F(WindowTest, RecordsAnswerTheirDefaultsUntilMade)
{
    TWindow* parent = Make("parent");
    TWindow* w = Make("w");
    parent->addChildWindow(w);
    EXPECT_EQ(w->getTooltipText(), String(""));
    EXPECT_TRUE(w->inheritsTooltipText());
    EXPECT_FLOAT_EQ(w->getAutoRepeatDelay(), 0.3f);
    EXPECT_FLOAT_EQ(w->getAutoRepeatRate(), 0.06f);
    EXPECT_FALSE(w->isMouseAutoRepeatEnabled());
    EXPECT_EQ(w->getMouseCursor(false), nullptr);
    EXPECT_EQ(w->getFaceProperty(), nullptr);
    EXPECT_EQ(w->getRepeatProperty(), nullptr);

    parent->setTooltipText(String("from parent"));
    EXPECT_EQ(w->getTooltipText(), String("from parent"));
    // Reading the inherited text took it from the parent and still made no record here.
    EXPECT_EQ(w->getFaceProperty(), nullptr);
    w->setTooltipText(String("own"));
    ASSERT_NE(w->getFaceProperty(), nullptr);
    EXPECT_EQ(w->getTooltipText(), String("own"));
    // With an empty own text and inheritance off, the parent's "from parent" must no longer show
    // through.
    w->setTooltipText(String(""));
    w->setInheritsTooltipText(false);
    EXPECT_EQ(w->getTooltipText(), String(""));

    // Writing one value creates the whole record, so the rate next to it has to start at the same
    // 0.06 that was answered without a record.
    w->setAutoRepeatDelay(0.5f);
    ASSERT_NE(w->getRepeatProperty(), nullptr);
    EXPECT_FLOAT_EQ(w->getAutoRepeatDelay(), 0.5f);
    EXPECT_FLOAT_EQ(w->getAutoRepeatRate(), 0.06f);

    w->checkWindowMotion();
    ASSERT_NE(w->getWindowMotion(), nullptr);
    EXPECT_FLOAT_EQ(w->getWindowMotion()->blowUpScale, 2.0f);
    EXPECT_EQ(w->getWindowMotion()->shakeCycles, 360u);
}

TEST_F(WindowTest, ValueStoresCopyOverEntriesOfTheSameDefinition)
{
    TWindow* source = Make("source");
    TWindow* target = Make("target");
    // The stores use property pointers as keys. Two distinct addresses of fixture members serve
    // here, and they must not be dereferenced, since no Property lives there.
    CEGUI::Property* const first = reinterpret_cast<CEGUI::Property*>(&renderer);
    CEGUI::Property* const second = reinterpret_cast<CEGUI::Property*>(&provider);
    (*source->getStringValues(true))[first] = String("new");
    (*target->getStringValues(true))[first] = String("old");
    (*target->getStringValues(true))[second] = String("kept");
    (*source->getColourRectValues(true))[first] = CEGUI::ColourRect();
    target->copyValueStoresFrom(source);
    target->copyValueStoresFrom(nullptr);
    // The copy overwrites "old", which has the same key, and keeps the entry that the source
    // lacks. A store missing in the target is created only when the source has it: the colours
    // appear, the URect store stays null.
    EXPECT_EQ((*target->getStringValues(false))[first], String("new"));
    EXPECT_EQ((*target->getStringValues(false))[second], String("kept"));
    EXPECT_EQ(target->getColourRectValues(false)->size(), 1u);
    EXPECT_EQ(target->getURectValues(false), nullptr);
}

TEST_F(WindowTest, MoveToBackLeavesTheSheetAlone)
{
    TWindow* root = Make("root");
    Sys().setGUISheet(root);
    TWindow* a = Make("a");
    TWindow* b = Make("b");
    TWindow* inner = Make("inner");
    root->addChildWindow(a);
    root->addChildWindow(b);
    // a is already last in [b, a], so the order doesn't change. The call matters for the active
    // state checked below.
    a->moveToFront();
    a->addChildWindow(inner);
    EXPECT_EQ(Names(root->getDrawList()), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(a->isActive());
    // Moving inner back also moves its parent a behind b. The walk ends at the sheet, which has no
    // parent to be reordered in and stays active.
    inner->moveToBack();
    EXPECT_EQ(Names(root->getDrawList()), (std::vector<std::string>{"a", "b"}))
        << "the ancestry goes back as well";
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_TRUE(root->isActive()) << "the sheet is not deactivated";
}

TEST_F(WindowTest, ThousandWindowTreeIsMadeDumpedAndDestroyed)
{
    TTempDir dir;
    TCurrentDir cwd(dir.Path());
    const size_t before = renderer.buffers.size();
    // Built with new so that one destroy and one delete can be shown to release the whole tree.
    // Names such as "b0" and "leaf" repeat throughout it.
    auto* root = new Window(String("DefaultWindow"), String("root"));
    Sys().setGUISheet(root);
    int made = 1;
    for (int i = 0; i < 9; ++i)
    {
        auto* a = new Window(String("T"), String(("a" + std::to_string(i)).c_str()));
        root->addChildWindow(a);
        ++made;
        for (int j = 0; j < 10; ++j)
        {
            auto* b = new Window(String("T"), String(("b" + std::to_string(j)).c_str()));
            a->addChildWindow(b);
            ++made;
            for (int k = 0; k < 10; ++k, ++made)
                b->addChildWindow(new Window(String("T"), String("leaf")));
        }
    }
    EXPECT_EQ(made, 1 + 9 + 90 + 900);
    EXPECT_EQ(root->GetChildWndCount(), 999u);
    root->GetWindowTree(0);
    const std::string text = ReadFile(dir / "WindowTree.xml");
    // The 100 windows with children (1 + 9 + 90) take two lines each and the 900 leaves one, 1100
    // in all.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100 * 2 + 900);
    // The closing tag and its line end are 10 characters long, so the last one has to finish the
    // file.
    EXPECT_EQ(text.rfind("</Window>\n"), text.size() - 10);

    root->destroy();
    delete root;
    // Only the root was deleted here, so the buffer count returns to its start only if all 999
    // descendants were released with it.
    EXPECT_EQ(renderer.buffers.size(), before);
    EXPECT_EQ(Sys().getGUISheet(), nullptr);
}
} // namespace
