/*
 * Checks how property definitions parse text into typed values kept per window, and how link
 * definitions pass reads and writes on to another window. Most tests build a definition as a
 * local, write text through set, then read it back as text, as a typed value and through the
 * window's per-type stores. A value equal to the default leaves no entry in a store, so the size
 * of the store tells a reset from a write. Other tests cover layout and redraw, initialisers and
 * the XML output.
 */
#include "tests/ui/third/cegui/window/TWindowFixture.h"
#include "ui/third/cegui/base/LoadScaleScope.h"
#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"
#include "ui/third/cegui/falagard/PropertyInitialiser.h"
#include "ui/third/cegui/falagard/PropertyLinkDefinition.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/window/WindowManager.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
using CEGUI::String;
using CEGUI::Window;

// A window that journals its child layouts, noting whether a redraw was asked for first.
class TLayoutWindow : public Window
{
public:
    explicit TLayoutWindow(const char* name) : Window(String("DefaultWindow"), String(name)) {}
    // Only records the call and does not run the base layout, so the journal holds exactly one
    // entry for each request.
    void performChildWindowLayout() override
    {
        // A content redraw flag that is already set means the redraw was asked for before this
        // layout, so the text of the entry captures the order of the two.
        journal.push_back((getRedrawReasons() & RR_CONTENT) ? "layout after redraw" : "layout");
    }
    std::vector<std::string> journal;
};

class PropertyDefinitionTest : public TWindowFixture
{
protected:
    static CEGUI::WindowManager& Windows() { return CEGUI::WindowManager::getSingleton(); }
};

TEST_F(PropertyDefinitionTest, ColourValuesAreStoredOnlyWhileTheyDifferFromTheDefault)
{
    CEGUI::PropertycolourTmpl colourDef("Tint", "FFFF0000", "color", false, false, false);
    TWindow* w = Make("w");
    struct Case
    {
        const char* value;
        bool stored;
        const char* reads;
    };
    // Values are compared after parsing, so "ffff0000" equals the default despite its case.
    // "FF0000" has no alpha digits and reads as 00FF0000, which differs from the default and is
    // stored. Text that does not parse becomes opaque black, and that is stored as well.
    const Case cases[] = {{"FFFF0000", false, "FFFF0000"},
                          {"ffff0000", false, "FFFF0000"},
                          {"FF0000", true, "00FF0000"},
                          {"not a colour", true, "FF000000"}};
    for (const Case& c : cases)
    {
        colourDef.set(w, c.value);
        // The store can be null while the window has no value of this type, and its entries are
        // keyed by the address of the definition.
        const auto* store = w->getColourValues();
        const bool stored = store && store->count(&colourDef) != 0;
        EXPECT_EQ(stored, c.stored) << c.value;
        EXPECT_EQ(colourDef.isDefault(w), !c.stored) << c.value;
        EXPECT_EQ(colourDef.get(w), String(c.reads)) << c.value;
        CEGUI::colour typed;
        // The return value says whether the window holds a value of its own, not whether a colour
        // could be read.
        EXPECT_EQ(colourDef.getTypedValue(w, typed), c.stored) << c.value;
    }
    EXPECT_EQ(colourDef.getDefault(w), String("FFFF0000"));
    // The last case left a stored value, so there is something to clear. The store itself remains,
    // with no entries in it.
    colourDef.clearValue(w);
    EXPECT_TRUE(colourDef.isDefault(w));
    EXPECT_EQ(w->getColourValues()->size(), 0u);
}

TEST_F(PropertyDefinitionTest, EachTypeReadsItsDefaultAndUnparsableText)
{
    TWindow* w = Make("w");
    CEGUI::PropertyUVector2Tmpl point("P", "", "uvector2", false, false, false);
    EXPECT_EQ(point.get(w), String("{{0,0},{0,0}}"));
    // Reading the default must not create a store on the window.
    EXPECT_EQ(w->getUVector2Values(), nullptr);

    CEGUI::PropertyURectTmpl area("A", "{ {0.5 , 1},{0,2},{1,-3},{1,-4}}", "urect", false, false,
                                  false);
    // The default is written back from the parsed value, so the stray spaces of the original text
    // are gone.
    EXPECT_EQ(area.getDefault(w), String("{{0.5,1},{0,2},{1,-3},{1,-4}}"));
    area.set(w, "junk");
    EXPECT_EQ(area.get(w), String("{{0,0},{0,0},{0,0},{0,0}}"));
    // Unparsable text is stored as zeros. These differ from the default area, so the window still
    // counts as having its own value.
    EXPECT_FALSE(area.isDefault(w));

    CEGUI::PropertyColourRectTmpl corners("C", "tl:FF000000 tr:FF000000 bl:FF000000 br:FFFFFFFF",
                                          "colorrect", false, false, false);
    // A single colour fills all four corners. Only the bottom right then differs from the default,
    // and that is enough to store the value.
    corners.set(w, "FF000000");
    EXPECT_FALSE(corners.isDefault(w));
    EXPECT_EQ(corners.get(w), String("tl:FF000000 tr:FF000000 bl:FF000000 br:FF000000"));
    corners.set(w, "tl:ff000000 tr:FF000000 bl:FF000000 br:FFFFFFFF");
    // Writing the default again, here with one corner in lower case, removes the entry instead of
    // storing an equal one.
    EXPECT_EQ(w->getColourRectValues()->size(), 0u);

    CEGUI::PropertyStringTmpl text("S", "abc", "", false, false, false);
    // Strings are compared exactly, so "Abc" is stored although it differs from the default only
    // in case.
    text.set(w, "Abc");
    EXPECT_EQ(text.get(w), String("Abc"));
    text.set(w, "abc");
    EXPECT_TRUE(text.isDefault(w));
    EXPECT_EQ(w->getStringValues()->size(), 0u);
}

TEST_F(PropertyDefinitionTest, ImageDefaultsKeepTheHashesOfNamesThatAreNotLoaded)
{
    CEGUI::PropertyImageTmpl missing("I", "set:Missing image:Nope", "image", false, false, false);
    TWindow* w = Make("w");
    // As text the default is empty because the names are not loaded, but the hashes of both names
    // are kept and handed out below even though the call returns false.
    EXPECT_EQ(missing.getDefault(w), String(""));
    CEGUI::PropertyHelper::ImageHashId id;
    EXPECT_FALSE(missing.getTypedValue(w, id));
    EXPECT_EQ(id.first, String("Missing").hash());
    EXPECT_EQ(id.second, String("Nope").hash());

    CEGUI::Imageset& set = CEGUI::ImagesetManager::getSingleton().create(
        "Set", renderer.createTexture(CEGUI::Size(16.0f, 16.0f)));
    set.defineImage("Img", CEGUI::Rect(0.0f, 0.0f, 4.0f, 4.0f), CEGUI::Point(0.0f, 0.0f));
    missing.set(w, "set:Set image:Img");
    EXPECT_EQ(missing.get(w), String("set:Set image:Img"));
    EXPECT_TRUE(missing.getTypedValue(w, id));
    EXPECT_EQ(id.second, String("Img").hash());
    // A reference with no image part gives a pair of zeros. It differs from the default, so it is
    // stored and the call returns true.
    missing.set(w, "set:Set");
    EXPECT_TRUE(missing.getTypedValue(w, id));
    EXPECT_EQ(id, CEGUI::PropertyHelper::ImageHashId(0u, 0u));
}

TEST_F(PropertyDefinitionTest, DefaultsConvertUnderTheLoadScaleInForceWhenBuilt)
{
    const float scale = 2.0f;
    // The scope takes the address of the scale, and it has to be open before the definitions are
    // built, because their defaults are converted in the constructors.
    CEGUI::LoadScaleScope loading(&scale);
    CEGUI::PropertyURectTmpl area("A", "{{0,5},{0,5},{1,-5},{1,-5}}", "urect", false, false, false);
    CEGUI::PropertyUVector2Tmpl point("P", "{{0.5,3},{0,-1}}", "uvector2", false, false, false);
    // Only pixel offsets are multiplied: 5 becomes 10 and -5 becomes -10, while the relative part
    // stays 1. In the same way 3 and -1 become 6 and -2 in the point below.
    EXPECT_FLOAT_EQ(area.getTypedDefault().d_min.d_x.d_offset, 10.0f);
    EXPECT_FLOAT_EQ(area.getTypedDefault().d_max.d_y.d_offset, -10.0f);
    EXPECT_FLOAT_EQ(area.getTypedDefault().d_max.d_y.d_scale, 1.0f);
    EXPECT_EQ(point.getDefault(nullptr), String("{{0.5,6},{0,-2}}"));
}

TEST_F(PropertyDefinitionTest, WritesLayOutChildrenBeforeTheRedraw)
{
    TLayoutWindow w("w");
    // The first two flags ask for a redraw and a layout on each write. The entry "layout", without
    // "after redraw", proves that the layout ran first.
    CEGUI::PropertyStringTmpl both("S", "", "", true, true, false);
    both.set(&w, "x");
    EXPECT_EQ(w.journal, std::vector<std::string>{"layout"});
    EXPECT_TRUE(w.getRedrawReasons() & Window::RR_CONTENT);

    // A second window is needed because the redraw flag of the first one is still set.
    TLayoutWindow quiet("quiet");
    CEGUI::PropertyStringTmpl plain("S", "", "", false, false, false);
    plain.set(&quiet, "x");
    EXPECT_TRUE(quiet.journal.empty());
    EXPECT_EQ(quiet.getRedrawReasons() & Window::RR_CONTENT, 0u);
}

TEST_F(PropertyDefinitionTest, NullWindowsStoreNothingAndReadTheDefault)
{
    // Redraw and layout are both switched on, so the write to a null window also has to skip those
    // two steps.
    CEGUI::PropertyStringTmpl text("S", "abc", "", true, true, false);
    text.set(nullptr, "x");
    text.clearValue(nullptr);
    EXPECT_EQ(text.get(nullptr), String("abc"));
    EXPECT_TRUE(text.isDefault(nullptr));
    String out;
    // The result is false because no window holds a value, but the output is still filled with the
    // default.
    EXPECT_FALSE(text.getTypedValue(nullptr, out));
    EXPECT_EQ(out, String("abc"));
}

TEST_F(PropertyDefinitionTest, WindowsSharingADefinitionKeepTheirOwnValuesUntilCopied)
{
    CEGUI::PropertycolourTmpl tint("Tint", "FFFFFFFF", "color", false, false, false);
    Window* a = Windows().createWindow("DefaultWindow", "a");
    Window* b = Windows().createWindow("DefaultWindow", "b");
    tint.set(a, "FF00FF00");
    EXPECT_EQ(tint.get(a), String("FF00FF00"));
    EXPECT_EQ(tint.get(b), String("FFFFFFFF"));
    // The copy carries over values held by definitions, which are not registered on either window
    // here.
    Windows().copyWindowProperties(a, b);
    EXPECT_EQ(tint.get(b), String("FF00FF00"));
    // The copy is the target's own: changing the source leaves it.
    tint.set(a, "FFFFFFFF");
    EXPECT_EQ(tint.get(b), String("FF00FF00"));
    // Writing the default dropped the entry of the source, and the copy above was not affected.
    EXPECT_TRUE(tint.isDefault(a));
}

TEST_F(PropertyDefinitionTest, LinksForwardToTheChildOfTheSuffixOrLogOnEveryCall)
{
    // The target is found by joining the window's name and the suffix, so "Frame" and "Title" lead
    // to "FrameTitle". The fourth argument is the link's default.
    CEGUI::PropertyLinkDefinition link("Caption", "Title", "Text", "hello", "", false, false,
                                       false);
    Window* owner = Windows().createWindow("DefaultWindow", "Frame");
    const std::string missing = "PropertyLinkDefinition::get(const PropertyReceiver* receiver) "
                                "const: targetWindow is null. The name of the window is: Frame. "
                                "The widget name suffix is: Title";
    // Two calls give two messages, so a failed lookup is reported each time and not just once.
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(link.get(owner), String(""));
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{missing, missing}));
    log->Clear();
    link.set(owner, "x");
    EXPECT_EQ(log->Messages(),
              std::vector<std::string>{
                  "PropertyLinkDefinition::set(PropertyReceiver* receiver, const String& value): "
                  "targetWindow is null. The name of the window is: Frame. The widget name "
                  "suffix is: Title"});
    log->Clear();
    link.get(nullptr);
    link.set(nullptr, "x");
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{"PropertyLinkDefinition::get: receiver is null. ",
                                        "PropertyLinkDefinition::set: receiver is null. "}));
    log->Clear();

    // The same link now finds the window that was missing before, so the earlier failures were not
    // remembered. The window is not attached to the owner here; its name is enough.
    Window* title = Windows().createWindow("DefaultWindow", "FrameTitle");
    link.set(owner, "hello");
    EXPECT_EQ(title->getText(), String("hello"));
    EXPECT_EQ(link.get(owner), String("hello"));
    // The link compares the target's current text with its own default, and both are "hello".
    EXPECT_TRUE(link.isDefault(owner));
    EXPECT_EQ(link.getDefault(owner), String("hello"));
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(PropertyDefinitionTest, LinksWithoutSuffixOrTargetUseTheWindowAndTheirOwnName)
{
    // With no suffix the link acts on the window itself, and with no target property it uses its
    // own name, "Text".
    CEGUI::PropertyLinkDefinition self("Text", "", "", "", "", false, false, false);
    Window* w = Windows().createWindow("DefaultWindow", "w");
    self.set(w, "mine");
    EXPECT_EQ(w->getText(), String("mine"));
    EXPECT_EQ(self.get(w), String("mine"));
}

TEST_F(PropertyDefinitionTest, InitialisersSetKnownPropertiesAndSkipOthersQuietly)
{
    const CEGUI::PropertyInitialiser text("Text", "x", "string", true);
    EXPECT_EQ(text.getTargetPropertyName(), String("Text"));
    EXPECT_EQ(text.getInitialiserValue(), String("x"));
    EXPECT_EQ(text.getPropertyType(), String("string"));
    EXPECT_TRUE(text.isSelfDefault());
    TWindow* w = Make("w");
    text.apply(*w);
    EXPECT_EQ(w->getText(), String("x"));
    // The window has no such property, so nothing is set and, as the check below shows, nothing is
    // logged.
    CEGUI::PropertyInitialiser("NoSuchProperty", "1").apply(*w);
    EXPECT_TRUE(log->Messages().empty());
}
TEST_F(PropertyDefinitionTest, DefinitionsWriteTheirElementWithTheAttributesThatAreSet)
{
    std::ostringstream out;
    {
        // The inner block ends the serializer's life before the stream is read.
        CEGUI::XMLSerializer xml(out, 0);
        CEGUI::PropertyLinkDefinition("L", "__auto_x__", "Text", "", "", true, false, false)
            .writeXMLToStream(xml);
        CEGUI::PropertyStringTmpl("S", "v", "", false, true, false).writeXMLToStream(xml);
    }
    const std::string text = out.str();
    // The search ignores whatever surrounds the element, but the order and spacing of the
    // attributes must match exactly. Empty texts and false flags are left out, so the link shows
    // neither an initial value nor a layout attribute.
    EXPECT_NE(text.find("<PropertyLinkDefinition name=\"L\" redrawOnWrite=\"true\" "
                        "widget=\"__auto_x__\" targetProperty=\"Text\" />"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<PropertyDefinition name=\"S\" initialValue=\"v\" "
                        "layoutOnWrite=\"true\" />"),
              std::string::npos)
        << text;
}
} // namespace
