/*
 * Writes a skin as XML text, loads it with a layout that uses it, draws the result on a headless
 * device and checks the pixels. Small string helpers build the looks, and a table of mappings
 * yields the scheme and also the list of window types the sheet must hold. The fixture puts the
 * generated files in a temporary directory, then loads the schemes and the layout in that order of
 * dependence. One test counts drawn pixels in each window's box; the other saves the window tree,
 * loads it beside the first and compares the two. Both expect the recorded log to stay empty.
 */
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "ui/third/cegui/factory/FalagardWRModule.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/property/Property.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/Listbox.h"
#include "ui/third/cegui/widgets/ListboxTextItem.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The whole-skin screen of the toolkit audit: the test skin extended with a look for every widget
// type, one layout holding one window of each, loaded, stepped and drawn through the engine
// renderer on the headless device, then read back; and the same sheet written as a layout by the
// window manager, loaded again under a prefix and compared property by property.
// Named apart: the unity build may put this file beside other headless tests.
namespace audit_whole_skin
{
namespace
{
using CEGUI::String;
using CEGUI::Window;
using CEGUI::WindowManager;

// With four bytes a pixel, a frame has to be 640 * 370 * 4 = 947200 bytes. The two corner pixels
// probed by the drawing test are written for this size as well.
constexpr uint32_t WIDTH = 640;
constexpr uint32_t HEIGHT = 370;

// The skin's 32 x 32 texture as its imageset describes it: the frame ring red, "Background"
// blue, "Picture" green, "White" white, the rest transparent.
std::vector<TRGBA> SkinTexels()
{
    // Filled row by row from the top, 1024 texels in all.
    std::vector<TRGBA> texels;
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            // The order of the branches matters: the second relies on the first having taken x >=
            // 16. For instance (20, 3) is green, (5, 5) blue, (2, 5) red, (3, 20) white and (10,
            // 20) transparent.
            if (y < 16 && x >= 16)
                texels.push_back(TRGBA{0, 255, 0, 255});
            else if (y < 16)
                texels.push_back(x >= 4 && x < 12 && y >= 4 && y < 12 ? TRGBA{0, 0, 255, 255}
                                                                      : TRGBA{255, 0, 0, 255});
            else if (y < 24 && x < 8)
                texels.push_back(TRGBA{255, 255, 255, 255});
            else
                texels.push_back(TRGBA{0, 0, 0, 0});
        }
    }
    return texels;
}

// ---- The audit looks, written out as the skin's second look file -------------------------

std::string Dim(const char* type, const std::string& value)
{
    // The value is itself markup from Abs or Rel and goes in unescaped, as do the names and values
    // in the other helpers, so callers must pass text that is valid XML.
    return std::string("<Dim type=\"") + type + "\">" + value + "</Dim>";
}
std::string Abs(float value)
{
    // Numbers are written with six decimals, so 20 becomes "20.000000".
    return "<AbsoluteDim value=\"" + std::to_string(value) + "\" />";
}
std::string Rel(const char* type, float offset)
{
    // The full extent of the window plus an offset in pixels: in a window 100 wide, "RightEdge"
    // with -20 lies at 80.
    return std::string("<UnifiedDim scale=\"1\" offset=\"") + std::to_string(offset) +
           "\" type=\"" + type + "\" />";
}
/// From (left, top) to the right and bottom edges less `right` and `bottom`.
std::string Inset(float left, float top, float right, float bottom)
{
    // The right and bottom distances are passed as positive numbers and negated here. Inset(4, 20,
    // 4, 4) in a window of 100 x 80 spans (4, 20) to (96, 76).
    return "<Area>" + Dim("LeftEdge", Abs(left)) + Dim("TopEdge", Abs(top)) +
           Dim("RightEdge", Rel("RightEdge", -right)) +
           Dim("BottomEdge", Rel("BottomEdge", -bottom)) + "</Area>";
}
std::string Box(float left, float top, float width, float height)
{
    // A fixed size in pixels from the window's top left corner; unlike Inset it does not follow
    // the window when that is resized.
    return "<Area>" + Dim("LeftEdge", Abs(left)) + Dim("TopEdge", Abs(top)) +
           Dim("Width", Abs(width)) + Dim("Height", Abs(height)) + "</Area>";
}
std::string NamedArea(const char* name, const std::string& area)
{
    // The renderer finds the area by this name, so the name has to match what the widget's
    // renderer asks for.
    return std::string("<NamedArea name=\"") + name + "\">" + area + "</NamedArea>";
}
/// A section `name` filling the window with the white image in `colour`.
std::string Section(const std::string& name, const char* colour)
{
    // The image is plain white, so multiplying it by the colour yields the colour itself. Colours
    // are written as alpha, red, green, blue: "FFC0C000" is an opaque dark yellow.
    return "<ImagerySection name=\"" + name + "\"><ImageryComponent>" + Inset(0, 0, 0, 0) +
           "<Image imageset=\"Look\" image=\"White\" /><Colour colour=\"" + colour +
           "\" /><VertFormat type=\"Stretched\" /><HorzFormat type=\"Stretched\" />"
           "</ImageryComponent></ImagerySection>";
}
/// States `names`, each filling the window in `colour`.
std::string Fills(const std::vector<std::string>& names, const char* colour)
{
    // The states share one section called "fill", so a look should call this only once. With no
    // names the section would be defined but drawn by no state.
    std::string look = Section("fill", colour);
    for (const std::string& name : names)
        look += "<StateImagery name=\"" + name +
                "\"><Layer><Section section=\"fill\" /></Layer></StateImagery>";
    return look;
}
std::string Child(const char* type, const char* suffix, const char* renderer, const char* look,
                  const std::string& area, const std::string& properties = "")
{
    // The suffix is appended to the owner's name to form the child's name, and the owner finds its
    // parts that way; a changed suffix leaves the owner without that part.
    return std::string("<Child type=\"") + type + "\" nameSuffix=\"" + suffix + "\" renderer=\"" +
           renderer + "\" look=\"" + look + "\">" + area + properties + "</Child>";
}
std::string Property(const char* name, const char* value)
{
    // The same element serves inside a child, where it sets the child's property, and directly
    // inside a look, as the tab control uses it.
    return std::string("<Property name=\"") + name + "\" value=\"" + value + "\" />";
}
std::string Look(const char* name, const std::string& body)
{
    return std::string("<WidgetLook name=\"") + name + "\">" + body + "</WidgetLook>";
}
/// Scroll bars along the right (vertical) and bottom edges, `width` wide.
std::string ScrollBars(float width)
{
    // Both bars run the full length of their edge, so when both show they overlap in the corner
    // square of `width` by `width`. Only the vertical one sets a property for its direction; the
    // other relies on the default.
    return Child("CEGUI/Scrollbar", "__auto_vscrollbar__", "Falagard/Scrollbar", "Audit/Scrollbar",
                 "<Area>" + Dim("LeftEdge", Rel("RightEdge", -width)) + Dim("TopEdge", Abs(0)) +
                     Dim("Width", Abs(width)) + Dim("BottomEdge", Rel("BottomEdge", 0)) + "</Area>",
                 Property("VerticalScrollbar", "True")) +
           Child("CEGUI/Scrollbar", "__auto_hscrollbar__", "Falagard/Scrollbar", "Audit/Scrollbar",
                 "<Area>" + Dim("LeftEdge", Abs(0)) + Dim("TopEdge", Rel("BottomEdge", -width)) +
                     Dim("RightEdge", Rel("RightEdge", 0)) + Dim("Height", Abs(width)) + "</Area>");
}

// Looks named "Look/" are used here but belong to the test skin, which therefore has to be loaded
// before this text. Most looks are a flat fill in a colour of their own, enough to leave pixels in
// the window's box.
std::string AuditLooks()
{
    // The pair of states shared by the looks whose renderer distinguishes nothing more.
    const std::vector<std::string> enabled = {"Enabled", "Disabled"};
    // Five states for the unselected toggle and the same five for the selected one; check box and
    // radio button share them.
    const std::vector<std::string> toggle = {
        "Normal",          "Hover",          "Pushed",
        "PushedOff",       "Disabled",       "SelectedNormal",
        "SelectedHover",   "SelectedPushed", "SelectedPushedOff",
        "SelectedDisabled"};
    // Three activity states, two title states and two border states combine to 12 names, from
    // "ActiveWithTitleWithFrame" to "DisabledNoTitleNoFrame".
    std::vector<std::string> frame;
    for (const char* state : {"Active", "Inactive", "Disabled"})
        for (const char* title : {"WithTitle", "NoTitle"})
            for (const char* border : {"WithFrame", "NoFrame"})
                frame.push_back(std::string(state) + title + border);
    // Used by the scroll bar look; the slider has a larger thumb of its own, freed to move
    // horizontally.
    const std::string thumb =
        Child("CEGUI/Thumb", "__auto_thumb__", "Falagard/Button", "Look/Button", Box(0, 0, 12, 12));
    // Insets and child boxes have to agree. Scroll bars are 10 wide, so an item area inset by 2
    // goes to 12 on the side where a bar shows. Title bar and tab strip are 20 high, so the client
    // area and the tab pane start at 20, and the title bar stops 20 short of the right edge to
    // leave room for the close button. Spinner and combo box are covered by their children, for
    // example 80 + 20 wide in the spinner, so their two states are declared but left empty.
    return "<Falagard>" + Look("Audit/Fill", Fills(enabled, "FFC0C000")) +
           Look("Audit/Toggle", Fills(toggle, "FF00C0C0")) +
           Look("Audit/TabButton", Fills({"Normal", "Hover", "Pushed", "Selected", "Disabled",
                                          "TopNormal", "TopSelected", "BottomNormal"},
                                         "FFC000C0")) +
           Look("Audit/Scrollbar", NamedArea("ThumbTrackArea", Inset(0, 0, 0, 0)) + thumb +
                                       Fills(enabled, "FF606000")) +
           Look("Audit/Slider",
                NamedArea("ThumbTrackArea", Inset(0, 0, 0, 0)) +
                    Child("CEGUI/Thumb", "__auto_thumb__", "Falagard/Button", "Look/Button",
                          Box(10, 0, 20, 20), Property("HorzFree", "True")) +
                    Fills(enabled, "FF606060")) +
           Look("Audit/Spinner",
                Child("CEGUI/Editbox", "__auto_editbox__", "Falagard/Editbox", "Look/Editbox",
                      Box(0, 0, 80, 20)) +
                    Child("CEGUI/PushButton", "__auto_incbtn__", "Falagard/Button", "Look/Button",
                          Box(80, 0, 20, 10)) +
                    Child("CEGUI/PushButton", "__auto_decbtn__", "Falagard/Button", "Look/Button",
                          Box(80, 10, 20, 10)) +
                    "<StateImagery name=\"Enabled\" /><StateImagery name=\"Disabled\" />") +
           Look("Audit/Combobox",
                Child("CEGUI/Editbox", "__auto_editbox__", "Falagard/Editbox", "Look/Editbox",
                      Box(0, 0, 100, 20)) +
                    Child("CEGUI/ComboDropList", "__auto_droplist__", "Falagard/Listbox",
                          "Look/Listbox", Box(0, 20, 120, 60)) +
                    Child("CEGUI/PushButton", "__auto_button__", "Falagard/Button", "Look/Button",
                          Box(100, 0, 20, 20)) +
                    "<StateImagery name=\"Enabled\" /><StateImagery name=\"Disabled\" />") +
           Look("Audit/MultiLineEditbox",
                NamedArea("TextArea", Inset(4, 4, 4, 4)) +
                    "<PropertyDefinition name=\"NormalTextColour\" initialValue=\"FFFFFFFF\" />"
                    "<PropertyDefinition name=\"SelectedTextColour\" initialValue=\"FF000000\" />"
                    "<PropertyDefinition name=\"ActiveSelectionColour\" "
                    "initialValue=\"FF00FF00\" />"
                    "<PropertyDefinition name=\"InactiveSelectionColour\" "
                    "initialValue=\"FF008000\" />" +
                    Fills({"Enabled", "ReadOnly", "Disabled"}, "FF404080") +
                    Section("Carat", "FFFF0000")) +
           Look("Audit/Tree", NamedArea("ItemRenderingArea", Inset(2, 2, 2, 2)) +
                                  NamedArea("ItemRenderingAreaVScroll", Inset(2, 2, 12, 2)) +
                                  NamedArea("ItemRenderingAreaHScroll", Inset(2, 2, 2, 12)) +
                                  NamedArea("ItemRenderingAreaHVScroll", Inset(2, 2, 12, 12)) +
                                  ScrollBars(10) + Fills(enabled, "FF008040") +
                                  Section("OpenTreeButton", "FFFFFF00") +
                                  Section("CloseTreeButton", "FFFF8000")) +
           Look("Audit/Titlebar", Fills({"Active", "Inactive", "Disabled"}, "FF8080FF")) +
           Look("Audit/FrameWindow",
                NamedArea("ClientWithTitleWithFrame", Inset(4, 20, 4, 4)) +
                    NamedArea("ClientNoTitleWithFrame", Inset(4, 4, 4, 4)) +
                    NamedArea("ClientWithTitleNoFrame", Inset(0, 20, 0, 0)) +
                    NamedArea("ClientNoTitleNoFrame", Inset(0, 0, 0, 0)) +
                    Child("CEGUI/Titlebar", "__auto_titlebar__", "Falagard/Titlebar",
                          "Audit/Titlebar",
                          "<Area>" + Dim("LeftEdge", Abs(0)) + Dim("TopEdge", Abs(0)) +
                              Dim("RightEdge", Rel("RightEdge", -20)) + Dim("Height", Abs(20)) +
                              "</Area>",
                          Property("NonClient", "True")) +
                    Child("CEGUI/PushButton", "__auto_closebutton__", "Falagard/Button",
                          "Look/Button",
                          "<Area>" + Dim("LeftEdge", Rel("RightEdge", -20)) +
                              Dim("TopEdge", Abs(0)) + Dim("Width", Abs(20)) +
                              Dim("Height", Abs(20)) + "</Area>",
                          Property("NonClient", "True")) +
                    Fills(frame, "FF804000")) +
           Look("Audit/TabControl",
                Property("TabButtonType", "Audit/TabButton") +
                    "<Child type=\"DefaultWindow\" nameSuffix=\"__auto_TabPane__Buttons\">" +
                    "<Area>" + Dim("LeftEdge", Abs(0)) + Dim("TopEdge", Abs(0)) +
                    Dim("RightEdge", Rel("RightEdge", 0)) + Dim("Height", Abs(20)) +
                    "</Area></Child><Child type=\"DefaultWindow\" "
                    "nameSuffix=\"__auto_TabPane__\">" +
                    Inset(0, 20, 0, 0) + "</Child>" + Fills(enabled, "FF0000A0")) +
           Look("Audit/ScrollablePane", NamedArea("ViewableArea", Inset(0, 0, 0, 0)) +
                                            NamedArea("ViewableAreaVScroll", Inset(0, 0, 10, 0)) +
                                            NamedArea("ViewableAreaHScroll", Inset(0, 0, 0, 10)) +
                                            NamedArea("ViewableAreaHVScroll", Inset(0, 0, 10, 10)) +
                                            ScrollBars(10) + Fills(enabled, "FF00A0A0")) +
           Look("Audit/ItemEntry",
                NamedArea("ContentSize", Box(0, 0, 60, 20)) +
                    Fills({"Enabled", "Disabled", "SelectedEnabled", "SelectedDisabled"},
                          "FFA0A000")) +
           Look("Audit/ItemListbox", NamedArea("ItemRenderArea", Inset(2, 2, 2, 2)) +
                                         NamedArea("ItemRenderAreaVScroll", Inset(2, 2, 12, 2)) +
                                         NamedArea("ItemRenderAreaHScroll", Inset(2, 2, 2, 12)) +
                                         NamedArea("ItemRenderAreaHVScroll", Inset(2, 2, 12, 12)) +
                                         ScrollBars(10) + Fills(enabled, "FF400040")) +
           Look("Audit/Menubar",
                NamedArea("ItemRenderArea", Inset(2, 2, 2, 2)) + Fills(enabled, "FF4000C0")) +
           Look("Audit/MenuItem", NamedArea("ContentSize", Box(0, 0, 40, 20)) +
                                      NamedArea("HasPopupContentSize", Box(0, 0, 50, 20)) +
                                      Fills({"EnabledNormal", "EnabledHover", "EnabledPushed",
                                             "DisabledNormal", "Enabled", "Disabled"},
                                            "FFFF00FF")) +
           Look("Audit/PopupMenu",
                NamedArea("ItemRenderArea", Inset(2, 2, 2, 2)) + Fills(enabled, "FFFF80FF")) +
           Look("Audit/Tooltip",
                NamedArea("TextArea", Inset(4, 4, 4, 4)) + Fills(enabled, "FFFFFFC0")) +
           "</Falagard>";
}

// Every widget type of the audit skin: window type, class, renderer and look.
struct Mapping
{
    // The name layouts use, and the one getType returns for such a window, which the drawing test
    // looks for on the sheet.
    const char* type;
    // The window class behind the type, by the name of its registered factory.
    const char* target;
    // Must be a renderer that the Falagard module registers, so its factories have to be
    // registered before the scheme is used.
    const char* renderer;
    // Either a "Look/" name from the test skin or an "Audit/" name written by AuditLooks.
    const char* look;
};
// Adding a row also calls for a window of that type in the layout, or the drawing test fails;
// "Audit/Sheet" is exempt because it is the root itself. The list is built on the first call and
// lives until the program ends, so the reference stays valid.
const std::vector<Mapping>& Mappings()
{
    static const std::vector<Mapping> mappings = {
        {"Audit/Sheet", "DefaultWindow", "Falagard/Default", "Look/Sheet"},
        {"Audit/Default", "DefaultWindow", "Falagard/Default", "Audit/Fill"},
        {"Audit/Button", "CEGUI/PushButton", "Falagard/Button", "Look/Button"},
        {"Audit/SystemButton", "CEGUI/PushButton", "Falagard/SystemButton", "Look/Button"},
        {"Audit/Checkbox", "CEGUI/Checkbox", "Falagard/ToggleButton", "Audit/Toggle"},
        {"Audit/RadioButton", "CEGUI/RadioButton", "Falagard/ToggleButton", "Audit/Toggle"},
        {"Audit/Thumb", "CEGUI/Thumb", "Falagard/Button", "Look/Button"},
        {"Audit/TabButton", "CEGUI/TabButton", "Falagard/TabButton", "Audit/TabButton"},
        {"Audit/Static", "DefaultWindow", "Falagard/Static", "Look/Static"},
        {"Audit/StaticImage", "DefaultWindow", "Falagard/StaticImage", "Look/StaticImage"},
        {"Audit/StaticText", "DefaultWindow", "Falagard/StaticText", "Look/StaticText"},
        {"Audit/Editbox", "CEGUI/Editbox", "Falagard/Editbox", "Look/Editbox"},
        {"Audit/ProgressBar", "CEGUI/ProgressBar", "Falagard/ProgressBar", "Look/ProgressBar"},
        {"Audit/Scrollbar", "CEGUI/Scrollbar", "Falagard/Scrollbar", "Audit/Scrollbar"},
        {"Audit/Slider", "CEGUI/Slider", "Falagard/Slider", "Audit/Slider"},
        {"Audit/Spinner", "CEGUI/Spinner", "Falagard/Default", "Audit/Spinner"},
        {"Audit/Listbox", "CEGUI/Listbox", "Falagard/Listbox", "Look/Listbox"},
        {"Audit/ComboDropList", "CEGUI/ComboDropList", "Falagard/Listbox", "Look/Listbox"},
        {"Audit/Combobox", "CEGUI/Combobox", "Falagard/Default", "Audit/Combobox"},
        {"Audit/MultiLineEditbox", "CEGUI/MultiLineEditbox", "Falagard/MultiLineEditbox",
         "Audit/MultiLineEditbox"},
        {"Audit/Tree", "CEGUI/Tree", "Falagard/Tree", "Audit/Tree"},
        {"Audit/FrameWindow", "CEGUI/FrameWindow", "Falagard/FrameWindow", "Audit/FrameWindow"},
        {"Audit/Titlebar", "CEGUI/Titlebar", "Falagard/Titlebar", "Audit/Titlebar"},
        {"Audit/TabControl", "CEGUI/TabControl", "Falagard/TabControl", "Audit/TabControl"},
        {"Audit/ScrollablePane", "CEGUI/ScrollablePane", "Falagard/ScrollablePane",
         "Audit/ScrollablePane"},
        {"Audit/DragContainer", "DragContainer", "Falagard/Default", "Audit/Fill"},
        {"Audit/ItemEntry", "CEGUI/ItemEntry", "Falagard/ItemEntry", "Audit/ItemEntry"},
        {"Audit/ItemListbox", "CEGUI/ItemListbox", "Falagard/ItemListbox", "Audit/ItemListbox"},
        {"Audit/Menubar", "CEGUI/Menubar", "Falagard/Menubar", "Audit/Menubar"},
        {"Audit/MenuItem", "CEGUI/MenuItem", "Falagard/MenuItem", "Audit/MenuItem"},
        {"Audit/PopupMenu", "CEGUI/PopupMenu", "Falagard/PopupMenu", "Audit/PopupMenu"},
        {"Audit/Tooltip", "CEGUI/Tooltip", "Falagard/Tooltip", "Audit/Tooltip"},
    };
    return mappings;
}

// Turns each mapping into one element, so the table is the only place where a type is added. The
// look file is fetched through the "audit" resource group, which has to point at the directory
// holding it before the scheme is created.
std::string AuditScheme()
{
    std::string scheme = "<GUIScheme Name=\"Audit\">"
                         "<LookNFeel Filename=\"Audit.looknfeel\" ResourceGroup=\"audit\" />";
    for (const Mapping& m : Mappings())
        scheme += std::string("<FalagardMapping WindowType=\"") + m.type + "\" TargetType=\"" +
                  m.target + "\" Renderer=\"" + m.renderer + "\" LookNFeel=\"" + m.look + "\" />";
    return scheme + "</GUIScheme>";
}

/// Properties a layout does not bring back, as the stock widgets have it: the classes that hide
/// themselves when made while "Visible" declares "True" (their owners show them), and the spinner's
/// own text, which follows typing into its edit box but not its value.
bool NotCarried(const Window& window, const std::string& property)
{
    // Class names are tested without the "CEGUI/" prefix that the factory names carry. So
    // "Visible" is skipped on a popup menu but compared on a list box, and "Text" is skipped on a
    // spinner alone.
    if (property == "Visible")
        return window.testClassName("ComboDropList") || window.testClassName("PopupMenu") ||
               window.testClassName("Tooltip");
    return property == "Text" && window.testClassName("Spinner");
}

/// The windows of the sheet's layout that draw nothing of their own and hold nothing that draws:
/// the renderers emptied on purpose. Every other window of the sheet shows in its box.
const std::vector<std::string>& EmptiedWindows()
{
    // These are window names, not types, although they are spelled alike. The drawing test uses
    // the list both ways: a listed window must show no pixel at all, and one that is not listed
    // must show at least one.
    static const std::vector<std::string> names = {
        "Audit/TabButton", "Audit/PopupMenu", "Audit/Tooltip", "Audit/MenuItem", "Audit/Titlebar"};
    return names;
}

// Alpha is ignored, so opaque black counts as clear too; a widget drawn purely in black would seem
// to show nothing.
bool IsClear(TRGBA p)
{
    return p.r == 0 && p.g == 0 && p.b == 0;
}

// Brings up the interface with both skins and the sheet for each test, and owns the window trees
// it loads until DestroyWindows releases them.
class WholeSkinScreenTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        // A fatal failure inside a helper only leaves that helper; the wrapper makes SetUp stop as
        // well, before it uses an interface that did not start.
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, true));
        ASSERT_NO_FATAL_FAILURE(UseTestSkin(TOLVEK_UI_TEST_DATA "/ui/", SkinTexels(), dir.Path()));
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the scheme reads it. Binary mode keeps the text exactly as built.
        std::ofstream(dir / "Audit.looknfeel", std::ios::binary) << AuditLooks();
        std::ofstream(dir / "Audit.scheme", std::ios::binary) << AuditScheme();
        // The generated files are found through this group, and the second test reads its written
        // layout back through it.
        provider.setResourceGroupDirectory("audit", dir.Path().c_str());
        provider.setResourceGroupDirectory("audit_layouts", TOLVEK_AUDIT_DATA);
        // Comes before the audit scheme, whose mappings refer to these renderers by name.
        module.registerAllFactories();
        // Created before the schemes and the layout are loaded, so that complaints raised by
        // loading them reach the tests.
        log = std::make_unique<TRecordingLogRoute>();
        // The test skin goes first, because the audit mappings and looks refer to its "Look/"
        // looks.
        CEGUI::SchemeManager::getSingleton().create("Look.scheme", "schemes");
        CEGUI::SchemeManager::getSingleton().create("Audit.scheme", "audit");
        // The empty prefix leaves the window names as the layout has them; the tests look windows
        // up by those names.
        root =
            WindowManager::getSingleton().loadWindowLayout("WholeSkin.layout", "", "audit_layouts");
        ASSERT_NE(root, nullptr);
        // Only windows attached under the active sheet are drawn.
        sheet->addChildWindow(root);
    }

    void DestroyWindows() override
    {
        // Either pointer may be null: the copy exists only in the second test, and the root is
        // missing when SetUp stopped early. The loop works on copies of the pointers, so the
        // members are cleared separately below.
        for (Window* tree : {copy, root})
        {
            if (tree)
                Windows().destroyWindow(tree);
        }
        // Clearing both makes a repeated call harmless.
        root = copy = nullptr;
        // Released last, so the route is still there while the windows are being destroyed.
        log.reset();
    }

    static WindowManager& Windows() { return WindowManager::getSingleton(); }

    // Advances the interface by 16 ms, about one frame at 60 Hz, then has it draw and returns the
    // finished picture. The pulse comes first so that windows update before they are drawn.
    std::vector<uint8_t> Frame()
    {
        CEGUI::System::getSingleton().injectTimePulse(0.016f);
        CEGUI::System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }

    /// How many pixels of `window`'s box on the screen are not the clear colour.
    int Shown(const std::vector<uint8_t>& frame, const Window& window) const
    {
        // The unclipped box is used, so parts hidden by a parent count as area too. Edges are cut
        // to whole pixels and the right and bottom ones are exclusive: 10.6 to 20.4 covers columns
        // 10 to 19. The box has to lie on the screen, since its edges become unsigned coordinates.
        // Pixels are counted whoever drew them, so a neighbour overlapping the box would be
        // counted as well.
        const CEGUI::Rect box = window.getUnclippedOuterRect();
        int shown = 0;
        for (auto y = static_cast<uint32_t>(box.d_top); y < static_cast<uint32_t>(box.d_bottom);
             ++y)
            for (auto x = static_cast<uint32_t>(box.d_left); x < static_cast<uint32_t>(box.d_right);
                 ++x)
                shown += IsClear(screen->Pixel(frame, x, y)) ? 0 : 1;
        return shown;
    }

    /// The windows of the tree under `window`, parents first.
    static void Tree(Window& window, std::vector<Window*>& out)
    {
        // Appends without clearing, so callers pass an empty list. Children follow in index order,
        // which lets two trees of the same shape be compared position by position.
        out.push_back(&window);
        for (size_t i = 0; i < window.getChildCount(); ++i)
            Tree(*window.getChildAtIdx(i), out);
    }

    // Holds the generated look, scheme and layout files, and has to exist for as long as they are
    // being loaded.
    TTempDir dir;
    CEGUI::FalagardWRModule module;
    std::unique_ptr<TRecordingLogRoute> log;
    // Plain pointers into the window manager's windows: DestroyWindows destroys both trees through
    // it, and they stay null until loaded.
    Window* root = nullptr;
    Window* copy = nullptr;
};

// Checks first that the layout holds every mapped type, then that each window leaves pixels, or
// none if emptied. The rows are added before the frame is drawn so that they are part of it.
TEST_F(WholeSkinScreenTest, EveryWidgetOfTheSkinDrawsInItsBox)
{
    // List items are no windows: the lists get one each here.
    for (const char* list : {"Audit/Listbox", "Audit/ComboDropList"})
        dynamic_cast<CEGUI::Listbox&>(*Windows().getWindow(list))
            .addItem(CEGUI::createListboxTextItem("Row"));
    const std::vector<uint8_t> frame = Frame();
    // Fatal, because the pixel reads below rely on a frame of the full size.
    ASSERT_EQ(frame.size(), size_t(WIDTH) * HEIGHT * 4);
    // One window of every type of the skin on the sheet.
    std::vector<std::string> types;
    // Only direct children are gathered, so a type present merely as a part inside another widget
    // does not count.
    for (size_t i = 0; i < root->getChildCount(); ++i)
        types.emplace_back(root->getChildAtIdx(i)->getType().c_str());
    for (const Mapping& m : Mappings())
    {
        // The root has this type and is not among its own children.
        const bool isSheet = std::string(m.type) == "Audit/Sheet";
        EXPECT_TRUE(isSheet || std::find(types.begin(), types.end(), m.type) != types.end())
            << m.type;
    }
    // Checked apart because this type comes straight from a standard factory and has no row in the
    // mappings.
    EXPECT_NE(std::find(types.begin(), types.end(), "ScrolledContainer"), types.end());

    const std::vector<std::string>& emptied = EmptiedWindows();
    for (size_t i = 0; i < root->getChildCount(); ++i)
    {
        const Window& window = *root->getChildAtIdx(i);
        const std::string name = window.getName().c_str();
        const bool drawsNothing = std::find(emptied.begin(), emptied.end(), name) != emptied.end();
        const int shown = Shown(frame, window);
        // Compares two truths, so it fails in both directions: a tooltip with 3 pixels gives true
        // against false, and a button with none gives false against true.
        EXPECT_EQ(shown > 0, !drawsNothing)
            << name << (drawsNothing ? " draws although emptied" : " shows nothing in its box");
    }
    // Outside every box the sheet shows nothing.
    EXPECT_TRUE(IsClear(screen->Pixel(frame, 5, 5)));
    // Together with the pixel above, this probes five pixels in from two opposite corners; the
    // layout has to keep both spots free.
    EXPECT_TRUE(IsClear(screen->Pixel(frame, 635, 365)));
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(log->Messages().empty()) << log->Messages().front();
}

// A round trip: write the live tree, read it back under another prefix, then compare names, types
// and property values window by window.
TEST_F(WholeSkinScreenTest, TheSheetWrittenAsALayoutLoadsBackEqual)
{
    // The picture is not needed; the call lets the windows update and draw once, so the state
    // written is that of a running sheet.
    Frame();
    std::ostringstream layout;
    Windows().writeWindowLayoutToStream(*root, layout);
    std::ofstream(dir / "Written.layout", std::ios::binary) << layout.str();
    // The prefix keeps the names apart, since the original windows still exist and window names
    // must be unique.
    copy = Windows().loadWindowLayout("Written.layout", "Copy/", "audit");
    // On failure this prints the latest log message or, if there is none, the whole written
    // layout.
    ASSERT_NE(copy, nullptr) << (log->Messages().empty() ? layout.str() : log->Messages().back());
    // Puts the copy under the same parent as the original, so that values depending on the parent
    // are compared on equal terms.
    sheet->addChildWindow(copy);

    std::vector<Window*> first;
    std::vector<Window*> second;
    Tree(*root, first);
    Tree(*copy, second);
    // Fatal, because the loop indexes the second list by the size of the first.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
    {
        Window& original = *first[i];
        Window& loaded = *second[i];
        SCOPED_TRACE(original.getName().c_str());
        // The prefix leads the full name, so "Audit/Listbox" must come back as
        // "Copy/Audit/Listbox", and parts made by a widget follow the same rule.
        EXPECT_EQ(loaded.getName(), "Copy/" + original.getName());
        EXPECT_EQ(loaded.getType(), original.getType());
        // Every property a layout carries holds the same value in both trees.
        std::vector<std::string> names;
        // The window itself keeps the position of this iteration, so the names are collected to
        // the end before any value is read.
        loaded.beginPropertyIteration();
        while (const CEGUI::Property* property = loaded.nextProperty())
        {
            // Properties that are not written to a layout have nothing to bring back and are left
            // out.
            if (property->doesWriteXML())
                names.emplace_back(property->getName().c_str());
        }
        for (const std::string& name : names)
        {
            if (NotCarried(original, name))
                continue;
            // Values are compared as text with no tolerance, so a number must survive writing and
            // reading exactly as it is printed.
            EXPECT_EQ(std::string(loaded.getProperty(name.c_str()).c_str()),
                      std::string(original.getProperty(name.c_str()).c_str()))
                << name;
        }
    }
    // Covers the whole test: loading the schemes, the first layout, writing it and loading the
    // copy.
    EXPECT_TRUE(log->Messages().empty()) << log->Messages().front();
}
} // namespace
} // namespace audit_whole_skin
