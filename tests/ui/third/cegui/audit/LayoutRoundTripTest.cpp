/*
 * Builds windows from a small look written to a temporary directory, saves each one as layout XML,
 * loads that XML back and compares the copy with the original. The fixture's constructor registers
 * the factories, parses the look and adds the type mappings, and only then can a test create a
 * window by its "Audit/..." name. RoundTrip carries the window through a stream, the `written`
 * string and a file in the "audit" resource group, so a failing check can print the exact layout.
 * Original and copy are alive together, told apart by the "Copy/" prefix.
 */
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/input/TInputFixture.h"
#include "ui/third/cegui/factory/FalagardWRModule.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/widgets/ItemEntry.h"
#include "ui/third/cegui/widgets/ItemListbox.h"
#include "ui/third/cegui/widgets/TabButton.h"
#include "ui/third/cegui/widgets/TabControl.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// Widgets whose contents sit in component windows a look makes (the tab control's pages and
// buttons, the item list's items) written as a layout by the window manager and loaded back under
// a prefix; and the static renderer's flags, which start off while declaring "True".
namespace
{
using namespace CEGUI;

// An area covering the whole parent: both edges at offset 0, width and height at scale 1. The tab
// control's two panes and the item list's render area share it.
const char* const WHOLE = "<Area><Dim type=\"LeftEdge\"><AbsoluteDim value=\"0\" /></Dim>"
                          "<Dim type=\"TopEdge\"><AbsoluteDim value=\"0\" /></Dim>"
                          "<Dim type=\"Width\"><UnifiedDim scale=\"1\" type=\"Width\" /></Dim>"
                          "<Dim type=\"Height\"><UnifiedDim scale=\"1\" type=\"Height\" /></Dim>"
                          "</Area>";

class LayoutRoundTripTest : public TInputFixture
{
protected:
    LayoutRoundTripTest()
    {
        module.registerAllFactories();
        // Points the "audit" group at the temporary directory, so whatever Write puts there can be
        // loaded by its bare file name.
        provider.setResourceGroupDirectory("audit", dir.Path().c_str());
        const std::string area = WHOLE;
        // Four looks: the tab one makes the two panes by name suffix, the entry one fixes the
        // content at 50 by 20 pixels, the list one names its render area, and the plain one is
        // empty.
        const std::string looks =
            "<Falagard><WidgetLook name=\"Audit/Tabs\">"
            "<Property name=\"TabButtonType\" value=\"CEGUI/TabButton\" />"
            "<Child type=\"DefaultWindow\" nameSuffix=\"__auto_TabPane__Buttons\">" +
            area + "</Child><Child type=\"DefaultWindow\" nameSuffix=\"__auto_TabPane__\">" + area +
            "</Child></WidgetLook>"
            "<WidgetLook name=\"Audit/Entry\"><NamedArea name=\"ContentSize\"><Area>"
            "<Dim type=\"LeftEdge\"><AbsoluteDim value=\"0\" /></Dim>"
            "<Dim type=\"TopEdge\"><AbsoluteDim value=\"0\" /></Dim>"
            "<Dim type=\"Width\"><AbsoluteDim value=\"50\" /></Dim>"
            "<Dim type=\"Height\"><AbsoluteDim value=\"20\" /></Dim></Area></NamedArea>"
            "</WidgetLook><WidgetLook name=\"Audit/Items\"><NamedArea name=\"ItemRenderArea\">" +
            area + "</NamedArea></WidgetLook><WidgetLook name=\"Audit/Plain\" /></Falagard>";
        Write("audit.looknfeel", looks);
        // The parser reads the look through the resource group, so the file has to be written
        // before this call.
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("audit.looknfeel", "audit");
        WindowFactoryManager& factories = WindowFactoryManager::getSingleton();
        factories.addFalagardWindowMapping("Audit/Tabs", "CEGUI/TabControl", "Audit/Tabs",
                                           "Falagard/TabControl");
        factories.addFalagardWindowMapping("Audit/Entry", "CEGUI/ItemEntry", "Audit/Entry",
                                           "Falagard/ItemEntry");
        factories.addFalagardWindowMapping("Audit/Items", "CEGUI/ItemListbox", "Audit/Items",
                                           "Falagard/ItemListbox");
        factories.addFalagardWindowMapping("Audit/Static", "DefaultWindow", "Audit/Plain",
                                           "Falagard/Static");
    }

    void Write(const char* name, const std::string& bytes)
    {
        // The temporary stream is destroyed at the end of the statement, which closes the file, so
        // a load on the next line finds all the bytes. Binary mode keeps line ends as they are.
        std::ofstream(dir / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static WindowManager& Windows() { return WindowManager::getSingleton(); }

    /// `window` written as a layout (kept in `written`) and loaded back under "Copy/".
    Window* RoundTrip(const Window& window)
    {
        // Each call overwrites both `written` and written.layout, so they describe the latest
        // window only. The result may be null, which is why the tests assert on it before casting.
        std::ostringstream out;
        Windows().writeWindowLayoutToStream(window, out);
        written = out.str();
        Write("written.layout", written);
        return Windows().loadWindowLayout("written.layout", "Copy/", "audit");
    }

    TTempDir dir;
    FalagardWRModule module;
    std::string written;
};

TEST_F(LayoutRoundTripTest, TabPagesComeBackAsTabsWithTheirButtons)
{
    // The reference cast throws if the mapping produced another widget class, so a wrong mapping
    // fails here and not in a later check.
    auto& tabs = dynamic_cast<TabControl&>(*Windows().createWindow("Audit/Tabs", "Tabs"));
    for (const char* page : {"Tabs/One", "Tabs/Two"})
    {
        // Each page's text is its own name, so the button comparison below would notice two pages
        // swapped.
        Window* window = Windows().createWindow("DefaultWindow", page);
        window->setText(page);
        tabs.addChildWindow(window);
    }
    // Drops anything logged while building the original; the empty-log check at the end then
    // covers only the writing and loading.
    log->Clear();

    Window* loaded = RoundTrip(tabs);
    ASSERT_NE(loaded, nullptr) << (log->Messages().empty() ? written : log->Messages().back());
    auto& copy = dynamic_cast<TabControl&>(*loaded);
    // The buttons are made again from the pages: the layout does not name them.
    EXPECT_EQ(written.find("__auto_btn"), std::string::npos) << written;
    ASSERT_EQ(copy.getTabCount(), 2u);
    // The original supplies the expected values: page "Tabs/One" has to return as "Copy/Tabs/One",
    // at the same index.
    for (size_t i = 0; i < 2; ++i)
    {
        const Window* page = copy.getTabContentsAtIndex(i);
        EXPECT_EQ(page->getName(), "Copy/" + tabs.getTabContentsAtIndex(i)->getName());
        // Pages are added to the tab control but live in its content pane, and the copy must
        // rebuild that nesting.
        EXPECT_EQ(page->getParent(), copy.getTabPane());
        const TabButton* button = copy.getButtonForTabContents(page);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getText(), tabs.getTabContentsAtIndex(i)->getText());
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log->Messages().empty()) << log->Messages().front();
}

TEST_F(LayoutRoundTripTest, ListItemsComeBackEnlisted)
{
    auto& list = dynamic_cast<ItemListbox&>(*Windows().createWindow("Audit/Items", "List"));
    for (const char* entry : {"List/A", "List/B"})
    {
        Window* item = Windows().createWindow("Audit/Entry", entry);
        item->setText(entry);
        list.addChildWindow(item);
    }
    // Checked before the round trip, so that items which never enlisted are not mistaken for items
    // lost in the layout.
    ASSERT_EQ(list.getItemCount(), 2u);
    log->Clear();

    Window* loaded = RoundTrip(list);
    ASSERT_NE(loaded, nullptr) << (log->Messages().empty() ? written : log->Messages().back());
    auto& copy = dynamic_cast<ItemListbox&>(*loaded);
    // A fatal check, because the loop below indexes two items in the copy.
    ASSERT_EQ(copy.getItemCount(), 2u) << written;
    for (size_t i = 0; i < 2; ++i)
    {
        const ItemEntry* item = copy.getItemFromIndex(i);
        EXPECT_EQ(item->getText(), list.getItemFromIndex(i)->getText());
        // An item's parent and its owner differ: it sits in the content pane while belonging to
        // the list. Both links must lead to the copy, not to the original.
        EXPECT_EQ(item->getParent(), copy.getContentPane());
        EXPECT_EQ(item->getOwnerList(), &copy);
    }
    EXPECT_TRUE(log->Messages().empty()) << log->Messages().front();
}

// The static renderer starts with its frame and background off although both properties declare
// "True": either value is written, so that both come back.
TEST_F(LayoutRoundTripTest, StaticFrameAndBackgroundComeBackOnOrOff)
{
    for (const char* value : {"True", "False"})
    {
        SCOPED_TRACE(value);
        // The value is part of the name, giving "StaticTrue" and "StaticFalse", because the first
        // pass's windows still exist during the second.
        Window& window = *Windows().createWindow("Audit/Static", String("Static") + value);
        window.setProperty("StaticFrameEnabled", value);
        window.setProperty("BackgroundEnabled", value);
        Window* copy = RoundTrip(window);
        ASSERT_NE(copy, nullptr) << written;
        // Looks at the text itself, since a copy that merely started with the right value would
        // pass the property checks below without anything having been written.
        EXPECT_NE(written.find(std::string("Name=\"StaticFrameEnabled\" Value=\"") + value),
                  std::string::npos)
            << written;
        EXPECT_EQ(copy->getProperty("StaticFrameEnabled"), value);
        EXPECT_EQ(copy->getProperty("BackgroundEnabled"), value);
    }
}
} // namespace
