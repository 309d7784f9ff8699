/*
 * Exercises the editor's operations on live windows and reads the results back both through the
 * editor interface and directly from the toolkit. The fixture starts the UI manager on a small
 * display, makes the sheet "Root" and borrows the manager's editor object. Many tests then build
 * an "Editor/Panel", whose look adds automatic child windows, change it and compare exact property
 * texts or pixel rectangles. Refused operations are checked by their result, by the windows they
 * must leave alone and in places by the log. The last test runs an editor object with no UI system
 * behind it.
 */
#include "ui/gameui/manager/SUIEditorData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/ui/gameui/manager/TUIManagerFixture.h"
#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/PropertyDefinitionBase.h"
#include "ui/third/cegui/falagard/PropertyLinkDefinition.h"
#include "ui/third/cegui/property/Property.h"
#include "ui/third/cegui/scheme/SoundEffectManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

// The UI editor's data over the UI manager started on the UI test data (128 x 96, UI scale 1):
// trees, rectangles and properties of the live windows, creation, renaming, moving, scaling,
// layouts and the sound-effect table; missing windows and toolkit failures end quietly.
namespace
{
using CEGUI::String;
using CEGUI::Window;

/// A property whose reads and writes fail the way the toolkit reports errors, or with any other
/// exception.
class TFailingProperty : public CEGUI::Property
{
public:
    // The type "urect" is one that ScaleWnd rescales, so scaling does not pass this property over
    // as it does a plain number.
    TFailingProperty(const char* name, bool toolkitError)
        : CEGUI::Property(name, "fails", "urect"), m_toolkitError(toolkitError)
    {
    }
    String get(const CEGUI::PropertyReceiver*) const override
    {
        Fail();
        // Fail throws on both of its paths, so this return merely satisfies the signature.
        return String();
    }
    void set(CEGUI::PropertyReceiver*, const String&) override { Fail(); }

private:
    // The two exceptions have no common toolkit base: a handler for the toolkit's own errors does
    // not catch the `std::runtime_error`, so both kinds of handling in the editor get exercised.
    void Fail() const
    {
        if (m_toolkitError)
            throw CEGUI::InvalidRequestException("TFailingProperty: refused");
        throw std::runtime_error("refused");
    }
    // True throws the toolkit's exception, false the standard one.
    bool m_toolkitError;
};

class SUIEditorDataTest : public TUIManagerFixture
{
protected:
    /// The start-up at UI scale 1, the display size and the manager's sheet "Root".
    void SetUp() override
    {
        TUIManagerFixture::SetUp();
        ASSERT_EQ(m_ui->Init(&m_log, &m_renderer, m_state, 0, nullptr, nullptr, WIDTH, HEIGHT, "",
                             nullptr, nullptr, 0, 0, 0),
                  1)
            << ::testing::PrintToString(TakeLog());
        ASSERT_TRUE(m_ui->SetDisplaySize(WIDTH, HEIGHT, 0));
        m_ui->CreateDefaultSheet(0);
        // Borrowed from the manager and not counted, so the fixture never releases it.
        m_data = m_ui->GetUiData();
        ASSERT_NE(m_data, nullptr);
        // Discards the start-up messages; tests that expect an empty log depend on it.
        TakeLog();
    }

    static CEGUI::WindowManager& Windows() { return CEGUI::WindowManager::getSingleton(); }
    static Window* Get(const char* name)
    {
        // The toolkit throws when asked for an unknown name, so presence is tested first and a
        // missing window becomes null.
        return Windows().isWindowPresent(name) ? Windows().getWindow(name) : nullptr;
    }

    /// An "Editor/Panel" (automatic caption holding an automatic text) at `area` on the sheet.
    Window* MakePanel(const char* name, const char* area = "{{0,20},{0,10},{0,60},{0,50}}")
    {
        // A non-fatal check, because gtest's fatal ones need a function returning void; on failure
        // the caller gets null.
        EXPECT_TRUE(m_data->CreateWnd(name, "Editor/Panel", ""));
        Window* panel = Get(name);
        // The area lists the left, top, right and bottom edges, each as {scale, offset}. The
        // default therefore means 40 x 40 pixels at 20,10.
        if (panel != nullptr)
            panel->setProperty("UnifiedAreaRect", area);
        return panel;
    }

    // The sheet's size turns scales into pixels in the expected values: a scale of 0.25 is 32
    // pixels across and 24 down.
    static constexpr int32_t WIDTH = 128;
    static constexpr int32_t HEIGHT = 96;
    RecordingUiRenderer m_renderer;
    IUiData* m_data = nullptr;
};

// Lists the direct children alone, in their order in the tree.
std::vector<std::string> Names(const std::vector<SWndTreeNode>& nodes)
{
    std::vector<std::string> names;
    for (const SWndTreeNode& node : nodes)
        names.push_back(node.name);
    return names;
}

/// Equal records, with the first difference named.
::testing::AssertionResult SameWindow(const SCEWindow& a, const SCEWindow& b)
{
    if (a.parent != b.parent || a.name != b.name || a.type != b.type)
        return ::testing::AssertionFailure()
               << a.parent << "/" << a.name << " (" << a.type << ") vs " << b.parent << "/"
               << b.name << " (" << b.type << ")";
    // Walks the properties of `a` and looks each one up in `b`, so a property that exists in `b`
    // alone goes unnoticed here.
    for (const auto& property : a.properties)
    {
        const auto other = b.properties.find(property.first);
        if (other == b.properties.end() || other->second != property.second)
            return ::testing::AssertionFailure()
                   << a.name << "." << property.first << ": " << property.second << " vs "
                   << (other == b.properties.end() ? "(none)" : other->second);
    }
    // Equal sizes close that gap: every entry of `a` was found in `b`, so with equal counts `b`
    // can hold nothing more. The same count serves the children compared below.
    if (a.properties.size() != b.properties.size() || a.children.size() != b.children.size())
        return ::testing::AssertionFailure() << a.name << ": other properties or children";
    for (const auto& child : a.children)
    {
        const auto other = b.children.find(child.first);
        if (other == b.children.end())
            return ::testing::AssertionFailure() << child.first << " is missing";
        ::testing::AssertionResult same = SameWindow(child.second, other->second);
        // Hands the innermost difference up unchanged, so the message names the window that
        // differs and not its ancestors.
        if (!same)
            return same;
    }
    return ::testing::AssertionSuccess();
}

// The counting calls answer 0 and change nothing, so a Release must not destroy the object: the
// manager still hands out the same pointer afterwards.
TEST_F(SUIEditorDataTest, TheManagerHandsOutOneUncountedEditor)
{
    EXPECT_EQ(m_ui->GetUiData(), m_data);
    EXPECT_EQ(m_data->AddRef(), 0u);
    EXPECT_EQ(m_data->Release(), 0u);
    EXPECT_EQ(m_data->GetRefCount(), 0u);
    EXPECT_EQ(m_ui->GetUiData(), m_data);
}

TEST_F(SUIEditorDataTest, TreesListTheSheetOrANamedWindowWithTheirAutomaticParts)
{
    MakePanel("Panel");
    ASSERT_TRUE(m_data->CreateWnd("Plain", "DefaultWindow", "Panel"));

    SWndTreeNode sheet;
    // An empty name stands for the current sheet.
    m_data->GetWndTree("", sheet);
    EXPECT_EQ(sheet.name, "Root");
    EXPECT_EQ(sheet.type, "DefaultWindow");
    EXPECT_EQ(sheet.autoWindow, 0);
    ASSERT_EQ(Names(sheet.children), std::vector<std::string>{"Panel"});

    const SWndTreeNode& panel = sheet.children[0];
    EXPECT_EQ(panel.type, "Editor/Panel");
    EXPECT_EQ(panel.autoWindow, 0);
    // An automatic window is named after its owner plus a suffix, and this nests: "Panel" gives
    // "Panel__auto_caption__", which in turn gives "Panel__auto_caption____auto_text__". "Plain"
    // was created by hand, so it keeps its own name and its automatic flag is 0.
    ASSERT_EQ(Names(panel.children), (std::vector<std::string>{"Panel__auto_caption__", "Plain"}));
    const SWndTreeNode& caption = panel.children[0];
    EXPECT_EQ(caption.type, "Editor/Caption");
    EXPECT_EQ(caption.autoWindow, 1);
    ASSERT_EQ(Names(caption.children),
              std::vector<std::string>{"Panel__auto_caption____auto_text__"});
    EXPECT_EQ(caption.children[0].autoWindow, 1);
    EXPECT_EQ(panel.children[1].autoWindow, 0);

    // The same node for the named window; a node filled again loses its old children.
    SWndTreeNode named;
    // Five stale children are planted to show that filling replaces the list and does not append
    // to it.
    named.children.resize(5);
    m_data->GetWndTree("Panel", named);
    EXPECT_EQ(Names(named.children), Names(panel.children));

    SWndTreeNode untouched;
    untouched.name = "before";
    // A missing window leaves the node as it was and logs nothing, so a caller has to tell from
    // the node itself whether it was filled.
    m_data->GetWndTree("Missing", untouched);
    EXPECT_EQ(untouched.name, "before");
    EXPECT_TRUE(untouched.children.empty());
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(SUIEditorDataTest, SetWndPropertyTellsWhetherAValueWasWritten)
{
    Window* panel = MakePanel("Panel");
    ASSERT_NE(panel, nullptr);
    struct Case
    {
        const char* window;
        const char* property;
        const char* value;
        bool result;
        const char* readBack;
    };
    // The rows share one panel and build on each other: "Hello" is written by the third and
    // refused as unchanged by the fourth. The second is refused because "initial" is already the
    // value the look gave. An unknown property answers true yet reads back empty, so true alone
    // does not prove that a value is stored.
    const Case cases[] = {
        {"Panel", "NoSuchProperty", "1", true, ""},
        {"Panel", "Caption", "initial", false, "initial"},
        {"Panel", "Caption", "Hello", true, "Hello"},
        {"Panel", "Caption", "Hello", false, "Hello"},
        {"Panel", "Alpha", "0.25", true, "0.25"},
        {"Missing", "Alpha", "0.5", false, ""},
        {"", "Alpha", "0.5", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.window) + "." + c.property + " = " + c.value);
        EXPECT_EQ(m_data->SetWndProperty(c.window, c.property, c.value), c.result);
        EXPECT_EQ(m_data->GetWndProperty(c.window, c.property), c.readBack);
    }
    // Writing to an unknown name must not add a property to the window.
    EXPECT_FALSE(panel->isPropertyPresent("NoSuchProperty"));
    EXPECT_EQ(panel->getProperty("Alpha"), String("0.25"));
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(SUIEditorDataTest, SetWndPropertiesWritesTheKnownChangedEntries)
{
    Window* panel = MakePanel("Panel");
    ASSERT_NE(panel, nullptr);
    // Each entry holds type, value and help; the types are partly blank and do not hinder the
    // writing. "Alpha" already has 0.75 from the look, so "Caption" is the one value that changes.
    const SPropertyDataMap entries = {
        {"Caption", {"", "Changed", ""}},
        {"Alpha", {"float", "0.75", ""}},
        {"NoSuchProperty", {"", "x", ""}},
    };
    // The unknown entry is passed over without making the whole call fail.
    EXPECT_TRUE(m_data->SetWndProperties("Panel", entries));
    EXPECT_EQ(panel->getProperty("Caption"), String("Changed"));
    EXPECT_EQ(panel->getProperty("Alpha"), String("0.75"));
    EXPECT_FALSE(panel->isPropertyPresent("NoSuchProperty"));
    EXPECT_FALSE(m_data->SetWndProperties("Missing", entries));
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(SUIEditorDataTest, NamedPropertyListingGivesCurrentValuesOnly)
{
    MakePanel("Panel");
    ASSERT_TRUE(m_data->SetWndProperty("Panel", "Caption", "Shown"));
    SPropertyDataMap properties;
    m_data->GetWndProperties("Panel", {"Caption", "UnifiedAreaRect", "NoSuchProperty", ""},
                             properties);
    // Four names go in and three come out: the empty name is dropped, while the unknown one is
    // listed with an empty value.
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties["Caption"].value, "Shown");
    EXPECT_EQ(properties["UnifiedAreaRect"].value, "{{0,20},{0,10},{0,60},{0,50}}");
    // This listing fills in values alone; types and help come from the full listing.
    EXPECT_EQ(properties["UnifiedAreaRect"].type, "");
    EXPECT_EQ(properties["UnifiedAreaRect"].help, "");
    EXPECT_EQ(properties["NoSuchProperty"].value, "");
    EXPECT_TRUE(TakeLog().empty());

    SPropertyDataMap none;
    m_data->GetWndProperties("Missing", {"Alpha"}, none);
    EXPECT_TRUE(none.empty());
    // Unlike the tree and the property calls above, listing a missing window leaves a message in
    // the log.
    EXPECT_TRUE(Logged(TakeLog(), "SUIEditorData::GetWndProperties: pWnd is null. "));
}

TEST_F(SUIEditorDataTest, FullPropertyListingGivesTypesValuesAndHelp)
{
    Window* panel = MakePanel("Panel");
    ASSERT_NE(panel, nullptr);
    SPropertyDataMap properties;
    m_data->GetWndProperties("Panel", properties);
    ASSERT_EQ(properties.count("UnifiedXPosition"), 1u);
    const SPropertyData& x = properties.at("UnifiedXPosition");
    EXPECT_EQ(x.type, "udim");
    // One edge of the area as a single dimension: scale 0 and the panel's left offset of 20.
    EXPECT_EQ(x.value, "{0,20}");
    const CEGUI::Property* xProperty = panel->findProperty("UnifiedXPosition");
    ASSERT_NE(xProperty, nullptr);
    EXPECT_EQ(x.help, xProperty->getHelp().c_str());
    ASSERT_EQ(properties.count("Alpha"), 1u);
    EXPECT_EQ(properties.at("Alpha").type, "float");
    EXPECT_EQ(properties.at("Alpha").value, "0.75");
    // The link the look added to the window is listed; the look's own definitions are not
    // among the window's properties.
    ASSERT_EQ(properties.count("CaptionText"), 1u);
    EXPECT_EQ(properties.at("CaptionText").value, "Title");
    EXPECT_EQ(properties.count("Caption"), 0u);
    // The listing has exactly the readable properties of the window's classes, once each.
    size_t listed = 0;
    // Works out the expected number from the toolkit's own iteration, so the test needs no fixed
    // count that a new property would break.
    panel->beginPropertyIteration();
    while (const CEGUI::Property* property = panel->nextProperty())
    {
        // A property belongs in the listing when it is written to XML or declares a data type; one
        // with neither is expected to be absent.
        if (property->doesWriteXML() || !property->getDataType().empty())
        {
            ++listed;
            EXPECT_EQ(properties.count(property->getName().c_str()), 1u)
                << property->getName().c_str();
        }
    }
    // Each counted property was found above, so equal sizes prove that the listing holds nothing
    // beyond them.
    EXPECT_EQ(properties.size(), listed);
    EXPECT_TRUE(TakeLog().empty());

    SPropertyDataMap none;
    m_data->GetWndProperties("Missing", none);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(Logged(TakeLog(), "SUIEditorData::GetWndProperties: pTargetWnd is null. "));
}

TEST_F(SUIEditorDataTest, LookPropertiesComeFromInitialisersDefinitionsThenLinks)
{
    SPropertyDataMap properties;
    // An entry the look does not know shows that the call adds to the map: "Kept" and the look's
    // "Alpha", "Caption", "Accent" and "CaptionText" make five.
    properties["Kept"] = {"string", "before", ""};
    m_data->GetLookProperties("Editor/Panel", properties);
    ASSERT_EQ(properties.size(), 5u);
    EXPECT_EQ(properties["Kept"].value, "before");
    // The later of the two "Alpha" initialisers.
    EXPECT_EQ(properties["Alpha"].type, "float");
    EXPECT_EQ(properties["Alpha"].value, "0.75");
    EXPECT_EQ(properties["Alpha"].help, "");
    // The definition of "Caption" replaces the initialiser that came before it.
    EXPECT_EQ(properties["Caption"].type, "");
    EXPECT_EQ(properties["Caption"].value, "none");
    EXPECT_EQ(properties["Caption"].help, CEGUI::PropertyDefinitionBase::DefinitionHelp);
    EXPECT_EQ(properties["Accent"].type, "color");
    EXPECT_EQ(properties["Accent"].value, "FF00FF00");
    EXPECT_EQ(properties["CaptionText"].type, "string");
    EXPECT_EQ(properties["CaptionText"].value, "Title");
    EXPECT_EQ(properties["CaptionText"].help, CEGUI::PropertyLinkDefinition::LinkHelp);

    SPropertyDataMap none;
    m_data->GetLookProperties("No/Such", none);
    // An unknown look and an empty name both leave the map alone.
    m_data->GetLookProperties("", none);
    EXPECT_TRUE(none.empty());
}

TEST_F(SUIEditorDataTest, RenameCollectsTheRenamedAutomaticChildrenNestedOnesToo)
{
    MakePanel("Panel");
    ASSERT_TRUE(m_data->CreateWnd("Plain", "DefaultWindow", "Panel"));
    STextMap renamed;
    ASSERT_TRUE(m_data->RenameWnd("Panel", "Moved", renamed));
    // Key and value are both the new name, and the nested text is listed beside the caption.
    // "Plain" is missing since its name does not derive from the panel's.
    const STextMap expected = {
        {"Moved__auto_caption____auto_text__", "Moved__auto_caption____auto_text__"},
        {"Moved__auto_caption__", "Moved__auto_caption__"},
    };
    EXPECT_EQ(renamed, expected);
    EXPECT_NE(Get("Moved"), nullptr);
    EXPECT_NE(Get("Moved__auto_caption____auto_text__"), nullptr);
    EXPECT_EQ(Get("Panel"), nullptr);
    EXPECT_EQ(Get("Panel__auto_caption__"), nullptr);
    EXPECT_NE(Get("Plain"), nullptr);

    // Takes a name, so that the last of the four refusals below can run into it. The others are an
    // empty old name, an empty new one and a missing window.
    ASSERT_TRUE(m_data->CreateWnd("Other", "DefaultWindow", ""));
    STextMap none;
    EXPECT_FALSE(m_data->RenameWnd("", "X", none));
    EXPECT_FALSE(m_data->RenameWnd("Moved", "", none));
    EXPECT_FALSE(m_data->RenameWnd("Missing", "X", none));
    EXPECT_FALSE(m_data->RenameWnd("Moved", "Other", none));
    EXPECT_TRUE(none.empty());
    EXPECT_NE(Get("Moved"), nullptr);
}

TEST_F(SUIEditorDataTest, RectanglesAreOuterScreenPixels)
{
    MakePanel("Panel");
    SCEWndRect rect;
    // Three planted children must survive, because the single-window call fills the window's own
    // fields and leaves the list alone.
    rect.children.resize(3);
    m_data->GetWndRect("Panel", rect);
    EXPECT_EQ(rect.name, "Panel");
    EXPECT_EQ(rect.type, "Editor/Panel");
    EXPECT_FLOAT_EQ(rect.x, 20.0f);
    EXPECT_FLOAT_EQ(rect.y, 10.0f);
    // Width and height are differences of edges: 60 - 20 and 50 - 10.
    EXPECT_FLOAT_EQ(rect.width, 40.0f);
    EXPECT_FLOAT_EQ(rect.height, 40.0f);
    EXPECT_EQ(rect.autoWindow, 0);
    EXPECT_EQ(rect.children.size(), 3u);

    SCEWndRect root;
    // The tree version descends from the sheet and includes automatic windows, marked as such.
    m_data->GetRootWndRects(root);
    EXPECT_EQ(root.name, "Root");
    EXPECT_FLOAT_EQ(root.width, static_cast<float>(WIDTH));
    EXPECT_FLOAT_EQ(root.height, static_cast<float>(HEIGHT));
    ASSERT_EQ(root.children.size(), 1u);
    const SCEWndRect& panel = root.children[0];
    EXPECT_FLOAT_EQ(panel.x, 20.0f);
    ASSERT_EQ(panel.children.size(), 1u);
    const SCEWndRect& caption = panel.children[0];
    EXPECT_EQ(caption.name, "Panel__auto_caption__");
    EXPECT_EQ(caption.autoWindow, 1);
    // Screen coordinates, not relative to the parent: the caption sits at the panel's corner and
    // so repeats its 20,10.
    EXPECT_FLOAT_EQ(caption.x, 20.0f);
    EXPECT_FLOAT_EQ(caption.y, 10.0f);
    EXPECT_FLOAT_EQ(caption.width, 40.0f);
    EXPECT_FLOAT_EQ(caption.height, 10.0f);
    ASSERT_EQ(caption.children.size(), 1u);

    SCEWndRect tree;
    m_data->GetWndRects("Panel", tree);
    EXPECT_EQ(tree.name, "Panel");
    EXPECT_EQ(tree.children.size(), 1u);

    SCEWndRect untouched;
    untouched.name = "before";
    m_data->GetWndRect("Missing", untouched);
    // Neither the single nor the tree version touches the record of a missing window.
    m_data->GetWndRects("Missing", untouched);
    EXPECT_EQ(untouched.name, "before");
}

TEST_F(SUIEditorDataTest, SetWndRectMovesThroughOffsetsOrScales)
{
    // Mixed scales and offsets, so that a change written to the wrong part shows up. On the 128
    // pixel wide sheet the left edge is 0.25 * 128 + 4 = 36 and the right one 32 + 44 = 76, which
    // makes the width 40.
    Window* panel = MakePanel("Panel", "{{0.25,4},{0,10},{0.25,44},{0,50}}");
    ASSERT_NE(panel, nullptr);
    SCEWndRect rect;
    m_data->GetWndRect("Panel", rect);
    EXPECT_FLOAT_EQ(rect.x, 36.0f);

    // The current rectangle changes nothing.
    ASSERT_TRUE(m_data->SetWndRect("Panel", true, rect.x, rect.y, rect.width, rect.height));
    // The call works with the difference to the present rectangle, so a zero difference must leave
    // the text exactly as it was, without rounding.
    EXPECT_EQ(panel->getProperty("UnifiedAreaRect"), String("{{0.25,4},{0,10},{0.25,44},{0,50}}"));

    // 10 pixels to the right: both horizontal offsets.
    ASSERT_TRUE(m_data->SetWndRect("Panel", true, rect.x + 10, rect.y, rect.width, rect.height));
    // Moving shifts the left and right edges together, 4 to 14 and 44 to 54, which keeps the width
    // at 40.
    EXPECT_EQ(panel->getProperty("UnifiedAreaRect"), String("{{0.25,14},{0,10},{0.25,54},{0,50}}"));

    // Without offsets the change goes to the scales, against the sheet's 128 x 96: 32 pixels
    // right and 24 taller.
    m_data->GetWndRect("Panel", rect);
    ASSERT_TRUE(
        m_data->SetWndRect("Panel", false, rect.x + 32, rect.y, rect.width, rect.height + 24));
    // 32 / 128 adds 0.25 to both horizontal scales, and 24 / 96 adds 0.25 to the bottom one alone,
    // as the top edge stays.
    EXPECT_EQ(panel->getProperty("UnifiedAreaRect"),
              String("{{0.5,14},{0,10},{0.5,54},{0.25,50}}"));
    m_data->GetWndRect("Panel", rect);
    // 0.5 * 128 + 14 = 78 for the left edge; the height is 0.25 * 96 + 50 - 10 = 64.
    EXPECT_FLOAT_EQ(rect.x, 78.0f);
    EXPECT_FLOAT_EQ(rect.height, 64.0f);

    EXPECT_FALSE(m_data->SetWndRect("Missing", true, 0, 0, 1, 1));
}

TEST_F(SUIEditorDataTest, ScaleWndMultipliesPixelPartsAndTheEffectsScale)
{
    ASSERT_TRUE(m_data->CreateWnd("Blend", "CEGUI/BlendWindow", ""));
    Window* blend = Get("Blend");
    ASSERT_NE(blend, nullptr);
    blend->setProperty("UnifiedAreaRect", "{{0.5,10},{0,5},{0.5,30},{0,25}}");
    blend->setProperty("BlendBackgroundArea", "{{0,1},{0,2},{1,-3},{1,-4}}");
    blend->setProperty("TrackCenter", "x:5 y:6");
    blend->setProperty("AlphaImage", "set:a image:Logo");
    blend->setProperty("TrackXSemiaxis", "7");
    // The two effects are what ScaleWnd's result of 2 counts below.
    blend->setUIEffectNumber(2);
    // Read back instead of repeating the literal, since the toolkit may write the same image in
    // another form.
    const String image = blend->getProperty("AlphaImage");
    ASSERT_FALSE(image.empty());
    // Formatted by the toolkit's helper, so the comparison does not depend on how it prints
    // floats.
    const String center = CEGUI::PropertyHelper::pointToString(CEGUI::Point(10.0f, 12.0f));

    EXPECT_EQ(m_data->ScaleWnd("Blend", 2.0f), 2);
    // "udim" offsets (the area through its edges), "urect" and "vector2" values; an image and
    // a plain number stay.
    EXPECT_EQ(blend->getProperty("UnifiedXPosition"), String("{0.5,20}"));
    EXPECT_EQ(blend->getProperty("UnifiedAreaRect"), String("{{0.5,20},{0,10},{0.5,60},{0,50}}"));
    // Offsets double with their sign, -3 to -6 and -4 to -8, while the scales of 1 stay: they
    // already follow the parent's size.
    EXPECT_EQ(blend->getProperty("BlendBackgroundArea"), String("{{0,2},{0,4},{1,-6},{1,-8}}"));
    EXPECT_EQ(blend->getProperty("TrackCenter"), center);
    EXPECT_EQ(blend->getProperty("AlphaImage"), image);
    EXPECT_EQ(blend->getProperty("TrackXSemiaxis"), String("7"));
    for (CEGUI::uint n = 0; n < 2; ++n)
    {
        ASSERT_NE(blend->getUIEffectRecord(n), nullptr);
        EXPECT_FLOAT_EQ(blend->getUIEffectRecord(n)->scale, 2.0f);
    }

    MakePanel("Panel");
    // The result counts effects, not properties: the panel has none and gives 0 although its area
    // is halved. A missing window gives 0 as well, so 0 does not tell whether something was
    // scaled.
    EXPECT_EQ(m_data->ScaleWnd("Panel", 0.5f), 0);
    EXPECT_EQ(Get("Panel")->getProperty("UnifiedAreaRect"), String("{{0,10},{0,5},{0,30},{0,25}}"));
    EXPECT_EQ(m_data->ScaleWnd("Missing", 2.0f), 0);
}

TEST_F(SUIEditorDataTest, CreateWndPutsTheWindowUnderItsParent)
{
    ASSERT_TRUE(m_data->CreateWnd("Top", "DefaultWindow", ""));
    // An empty parent name puts the window on the sheet.
    EXPECT_EQ(Get("Top")->getParent(), CEGUI::System::getSingleton().getGUISheet());
    ASSERT_TRUE(m_data->CreateWnd("Inner", "DefaultWindow", "Top"));
    EXPECT_EQ(Get("Inner")->getParent(), Get("Top"));

    // Four refusals: no type, a missing parent, a name already taken and an unregistered type.
    EXPECT_FALSE(m_data->CreateWnd("NoType", "", ""));
    EXPECT_FALSE(m_data->CreateWnd("Orphan", "DefaultWindow", "Missing"));
    EXPECT_FALSE(m_data->CreateWnd("Top", "DefaultWindow", ""));
    EXPECT_FALSE(m_data->CreateWnd("Unknown", "No/SuchType", ""));
    EXPECT_EQ(Get("NoType"), nullptr);
    // The parent is what fails here, so no window without a parent may be left behind under this
    // name.
    EXPECT_EQ(Get("Orphan"), nullptr);
    EXPECT_EQ(Get("Unknown"), nullptr);

    // The properties are applied on top of the look's own initial values, so "Caption" and "Alpha"
    // both differ from a plain panel's.
    ASSERT_TRUE(m_data->CreateWndWithProperties("Styled", "Editor/Panel", "Top",
                                                {{"Caption", "Set"}, {"Alpha", "0.5"}}));
    EXPECT_EQ(Get("Styled")->getProperty("Caption"), String("Set"));
    EXPECT_EQ(Get("Styled")->getProperty("Alpha"), String("0.5"));
    EXPECT_FALSE(
        m_data->CreateWndWithProperties("Lost", "Editor/Panel", "Missing", {{"Alpha", "0.5"}}));
}

TEST_F(SUIEditorDataTest, CreateWndTreeMakesEachChildUnderItsParent)
{
    SCEWindow tree;
    tree.name = "Tree";
    tree.type = "Editor/Panel";
    tree.properties = {{"Caption", "Top"}, {"UnifiedAreaRect", "{{0,1},{0,2},{0,31},{0,22}}"}};
    SCEWindow& leaf = tree.children["Leaf"];
    leaf.name = "Leaf";
    leaf.type = "DefaultWindow";
    leaf.properties = {{"Alpha", "0.5"}};
    SCEWindow& deeper = leaf.children["Deeper"];
    deeper.name = "Deeper";
    deeper.type = "DefaultWindow";
    // A contradicting parent name, to show that nesting in the tree decides: "Deeper" still ends
    // up under "Leaf".
    deeper.parent = "Elsewhere";

    ASSERT_TRUE(m_data->CreateWndTree(tree));
    EXPECT_EQ(Get("Tree")->getParent(), CEGUI::System::getSingleton().getGUISheet());
    EXPECT_EQ(Get("Tree")->getProperty("Caption"), String("Top"));
    EXPECT_EQ(Get("Leaf")->getParent(), Get("Tree"));
    EXPECT_EQ(Get("Leaf")->getProperty("Alpha"), String("0.5"));
    EXPECT_EQ(Get("Deeper")->getParent(), Get("Leaf"));

    // A tree whose first window cannot be made makes nothing.
    SCEWindow taken = tree;
    // The root keeps the name "Tree", which is in use by now, while its child gets a free one. If
    // children were made regardless of the root, "Fresh" would exist afterwards.
    taken.children.begin()->second.name = "Fresh";
    EXPECT_FALSE(m_data->CreateWndTree(taken));
    EXPECT_EQ(Get("Fresh"), nullptr);
}

TEST_F(SUIEditorDataTest, DestroyAddChildAndMoveToFront)
{
    ASSERT_TRUE(m_data->CreateWnd("A", "DefaultWindow", ""));
    ASSERT_TRUE(m_data->CreateWnd("B", "DefaultWindow", ""));
    ASSERT_TRUE(m_data->CreateWnd("C", "DefaultWindow", "A"));
    Window* sheet = CEGUI::System::getSingleton().getGUISheet();

    m_data->MoveWndToFront("A");
    // The back of the draw list is drawn last, which means on top of its siblings.
    EXPECT_EQ(sheet->getDrawList().back(), Get("A"));
    m_data->MoveWndToFront("B");
    EXPECT_EQ(sheet->getDrawList().back(), Get("B"));
    m_data->MoveWndToFront("Missing");

    // The first name is the child, the second the new parent. As "C" lies in "A", the chain is now
    // A, C, B, and that makes the next request a loop.
    EXPECT_TRUE(m_data->AddChildWnd("B", "C"));
    EXPECT_EQ(Get("B")->getParent(), Get("C"));
    // Under itself or its own descendant the tree would loop: refused.
    EXPECT_FALSE(m_data->AddChildWnd("A", "B"));
    EXPECT_FALSE(m_data->AddChildWnd("A", "A"));
    // The refused calls must not have detached "A" from the sheet on the way.
    EXPECT_EQ(Get("A")->getParent(), sheet);
    EXPECT_FALSE(m_data->AddChildWnd("Missing", "A"));
    EXPECT_FALSE(m_data->AddChildWnd("A", "Missing"));

    EXPECT_TRUE(m_data->DestroyWnd("A"));
    // "B" goes too, because by now it hangs below "A" through "C".
    EXPECT_EQ(Get("A"), nullptr);
    EXPECT_EQ(Get("B"), nullptr);
    // The window is gone either way, so destroying a missing one counts as success.
    EXPECT_TRUE(m_data->DestroyWnd("Missing"));
}

TEST_F(SUIEditorDataTest, CreateRootWndReplacesEveryWindowByTheEditorsSheet)
{
    MakePanel("Panel");
    ASSERT_TRUE(m_data->CreateRootWnd());
    EXPECT_EQ(Get("Panel"), nullptr);
    Window* root = Get("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(CEGUI::System::getSingleton().getGUISheet(), root);
    // The old sheet was called "Root" as well, but had the type "DefaultWindow"; the type tells
    // the new sheet from the old.
    EXPECT_EQ(root->getType(), String("TaharezLook/Window"));
    // One window in the registry means that the panel, its automatic children and the earlier
    // sheet are all gone. Window pointers obtained before the call are therefore invalid.
    EXPECT_EQ(Windows().getRegistry().size(), 1u);
    SCEWndRect rect;
    m_data->GetWndRect("Root", rect);
    EXPECT_FLOAT_EQ(rect.x, 0.0f);
    EXPECT_FLOAT_EQ(rect.width, static_cast<float>(WIDTH));
    EXPECT_FLOAT_EQ(rect.height, static_cast<float>(HEIGHT));
    EXPECT_EQ(root->getProperty("FrameEnabled"), String("False"));
    EXPECT_EQ(root->getProperty("ClientAreaBackgroundExt"), String("set:tvk_editor_bg image:bg"));
    EXPECT_EQ(root->getProperty("VertImageFormatting"), String("CentreAligned"));
    EXPECT_EQ(root->getProperty("HorzImageFormatting"), String("CentreAligned"));
    // Again: the new sheet replaces the one made before.
    ASSERT_TRUE(m_data->CreateRootWnd());
    EXPECT_NE(Get("Root"), nullptr);
    EXPECT_EQ(Windows().getRegistry().size(), 1u);
}

TEST_F(SUIEditorDataTest, LoadLayoutAddsTheLayoutsRootToTheParent)
{
    ASSERT_TRUE(m_data->CreateWnd("Holder", "DefaultWindow", ""));
    // Cut off inside a tag, so the XML reader fails on a file that does exist; "Missing.layout"
    // covers the file that does not.
    WriteFile("ui/layouts/Bad.layout", "<GUILayout><Window Type=\"DefaultWindow\"");
    // The count is compared after the four failures, which would reveal a window left over from a
    // load that was broken off.
    const size_t windows = Windows().getRegistry().size();
    std::string rootName = "unchanged";
    EXPECT_FALSE(m_data->LoadLayout("Bad.layout", rootName, "Holder"));
    EXPECT_FALSE(m_data->LoadLayout("Missing.layout", rootName, "Holder"));
    EXPECT_FALSE(m_data->LoadLayout("", rootName, "Holder"));
    EXPECT_FALSE(m_data->LoadLayout("Editor.layout", rootName, "Missing"));
    // The output name is written on success alone, so a caller's earlier value survives a failure.
    EXPECT_EQ(rootName, "unchanged");
    EXPECT_EQ(Windows().getRegistry().size(), windows);
    EXPECT_EQ(Get("Holder")->getChildCount(), 0u);

    ASSERT_TRUE(m_data->LoadLayout("Editor.layout", rootName, "Holder"));
    EXPECT_EQ(rootName, "EditorLayout");
    EXPECT_EQ(Get("EditorLayout")->getParent(), Get("Holder"));
    EXPECT_NE(Get("EditorLayout/Note"), nullptr);
}

TEST_F(SUIEditorDataTest, LoadLayoutWithoutParentStartsOnAFreshRoot)
{
    MakePanel("Panel");
    std::string rootName;
    ASSERT_TRUE(m_data->LoadLayout("Editor.layout", rootName, ""));
    EXPECT_EQ(rootName, "EditorLayout");
    // An empty parent name does not add to what is there: the existing windows are cleared and the
    // layout goes under a new editor sheet. Pass a parent to keep them.
    EXPECT_EQ(Get("Panel"), nullptr);
    Window* root = Get("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getType(), String("TaharezLook/Window"));
    EXPECT_EQ(Get("EditorLayout")->getParent(), root);
}

TEST_F(SUIEditorDataTest, AWrittenLayoutLoadsBackEqual)
{
    // The editor's whole round: list, change, move, scale, rename, write, load back.
    MakePanel("Panel");
    // Despite its prefix this is an ordinary window, so renaming the panel leaves its name alone,
    // as the lookup of "Panel/Note" further down shows.
    ASSERT_TRUE(m_data->CreateWnd("Panel/Note", "DefaultWindow", "Panel"));
    SWndTreeNode tree;
    m_data->GetWndTree("", tree);
    ASSERT_EQ(Names(tree.children), std::vector<std::string>{"Panel"});
    ASSERT_TRUE(m_data->SetWndProperty("Panel", "Alpha", "0.5"));
    ASSERT_TRUE(m_data->SetWndProperty("Panel/Note", "Text", "note"));
    SCEWndRect rect;
    m_data->GetWndRect("Panel", rect);
    ASSERT_TRUE(m_data->SetWndRect("Panel", true, rect.x + 8, rect.y, rect.width, rect.height));
    EXPECT_EQ(m_data->ScaleWnd("Panel", 2.0f), 0);
    STextMap renamed;
    ASSERT_TRUE(m_data->RenameWnd("Panel", "Saved", renamed));
    // The caption and its nested text.
    EXPECT_EQ(renamed.size(), 2u);

    std::ostringstream layout;
    m_data->WriteWndLayout("Saved", layout);
    ASSERT_NE(layout.str().find("<GUILayout"), std::string::npos) << layout.str();
    // The text names no parent, so the layout can be loaded under a window other than the one it
    // was taken from.
    EXPECT_EQ(layout.str().find("Parent="), std::string::npos) << layout.str();
    SCEWindow before;
    m_data->GetWndData("Saved", before);
    EXPECT_EQ(before.parent, "Root");
    EXPECT_EQ(before.type, "Editor/Panel");
    EXPECT_EQ(before.properties["Alpha"], "0.5");
    // The left edge went from 20 to 28 by the move and to 56 by the scaling; the width doubled
    // from 40 to 80.
    EXPECT_EQ(before.properties["UnifiedXPosition"], "{0,56}");
    EXPECT_EQ(before.properties["UnifiedWidth"], "{0,80}");
    // The automatic caption and the note; the caption's text lies one level deeper.
    EXPECT_EQ(before.children.size(), 2u);
    EXPECT_EQ(before.children["Panel/Note"].properties["Text"], "note");

    // The names in the file must be free again before it can be loaded.
    ASSERT_TRUE(m_data->DestroyWnd("Saved"));
    WriteFile("ui/layouts/Saved.layout", layout.str());
    std::string rootName;
    // Loaded under "Root" because the parent's name is part of the comparison, and the panel was
    // there before.
    ASSERT_TRUE(m_data->LoadLayout("Saved.layout", rootName, "Root"));
    EXPECT_EQ(rootName, "Saved");
    SCEWindow after;
    m_data->GetWndData("Saved", after);
    EXPECT_TRUE(SameWindow(before, after));

    // An empty name and a missing window write nothing at all, not even an opening tag.
    std::ostringstream none;
    m_data->WriteWndLayout("", none);
    m_data->WriteWndLayout("Missing", none);
    EXPECT_TRUE(none.str().empty());
    SCEWindow untouched;
    untouched.name = "before";
    m_data->GetWndData("Missing", untouched);
    EXPECT_EQ(untouched.name, "before");
}

TEST_F(SUIEditorDataTest, SoundEffectsAreEditedAndWrittenAsTheirFile)
{
    // The fixture scheme's table, added to what the map holds.
    STextMap effects = {{"kept", "kept.wav"}};
    m_data->GetSoundEffects(effects);
    const STextMap loaded = {{"kept", "kept.wav"}, {"logo", "logo.wav"}};
    EXPECT_EQ(effects, loaded);

    m_data->SetSoundEffect("click", "click.wav");
    // Setting a known name replaces its file, so "click" ends up with "tap.wav".
    m_data->SetSoundEffect("click", "tap.wav");
    m_data->SetSoundEffect("open", "open.wav");
    // Renaming to the same name must not lose the entry, which a plain insert followed by an erase
    // would do. Renaming or removing an unknown name has no effect.
    m_data->RenameSoundEffect("open", "open");
    m_data->RenameSoundEffect("missing", "other");
    m_data->RenameSoundEffect("open", "opened");
    m_data->RemoveSoundEffect("logo");
    m_data->RemoveSoundEffect("missing");
    STextMap edited;
    m_data->GetSoundEffects(edited);
    const STextMap expected = {{"click", "tap.wav"}, {"opened", "open.wav"}};
    EXPECT_EQ(edited, expected);

    std::ostringstream out;
    m_data->WriteSoundEffects(out);
    // Compared as a whole text, so spacing, line ends and the order of the entries are all fixed
    // by this test.
    EXPECT_EQ(out.str(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
                         "<SoundEffect >\n"
                         "    <Effect Name=\"click\" FileName=\"tap.wav\" />\n"
                         "    <Effect Name=\"opened\" FileName=\"open.wav\" />\n"
                         "</SoundEffect>\n");

    // The toolkit's own reader takes the file back to the same table.
    WriteFile("ui/sounds/written.sounds", out.str());
    CEGUI::SoundEffectManager& sounds = CEGUI::SoundEffectManager::getSingleton();
    // The table is emptied first; otherwise the entries still in it would make the comparison pass
    // without the file being read.
    m_data->RemoveSoundEffect("click");
    m_data->RemoveSoundEffect("opened");
    sounds.parseSoundEffect("written.sounds", "sound_effects");
    STextMap reread;
    m_data->GetSoundEffects(reread);
    EXPECT_EQ(reread, expected);
    // An extra check that runs only where the tool is installed; elsewhere the test passes without
    // it.
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0)
    {
        const std::string check = "xmllint --noout '" + (m_dir / "ui/sounds/written.sounds") + "'";
        EXPECT_EQ(std::system(check.c_str()), 0);
    }
}

TEST_F(SUIEditorDataTest, ToolkitFailuresEndTheOperationQuietly)
{
    MakePanel("Panel");
    Window* panel = Get("Panel");
    TFailingProperty toolkit("Refused", true);
    TFailingProperty other("Broken", false);
    // The window gets pointers to these local objects, so they have to be removed before the
    // function ends. The checks in between are non-fatal for that reason: a fatal one would leave
    // the test early and the window with dangling pointers.
    panel->addProperty(&toolkit);
    panel->addProperty(&other);

    EXPECT_FALSE(m_data->SetWndProperty("Panel", "Refused", "x"));
    EXPECT_EQ(m_data->GetWndProperty("Panel", "Broken"), "");
    // Here 0 is the normal answer for a panel without effects too, so this line mainly shows that
    // the exception does not escape.
    EXPECT_EQ(m_data->ScaleWnd("Panel", 2.0f), 0);
    EXPECT_FALSE(m_data->SetWndProperties("Panel", {{"Broken", {"", "x", ""}}}));
    const std::vector<std::string> log = TakeLog();
    // The toolkit's error is logged with its own message, the other one with a general text that
    // does not contain "refused".
    EXPECT_TRUE(Logged(log, "TFailingProperty: refused")) << ::testing::PrintToString(log);
    EXPECT_TRUE(Logged(log, "other exception has been thrown."));
    panel->removeProperty("Refused");
    panel->removeProperty("Broken");
}

// Uses no fixture, so no manager, sheet or toolkit singletons have been set up by it. Each call
// has to notice that before it touches them, leave its output as it was and answer with false, 0
// or nothing.
TEST(SUIEditorDataNoUiTest, WithoutTheUiSystemEveryOperationFails)
{
    SUIEditorData data;
    SWndTreeNode node;
    node.name = "before";
    data.GetWndTree("", node);
    EXPECT_EQ(node.name, "before");
    EXPECT_FALSE(data.CreateRootWnd());
    EXPECT_FALSE(data.CreateWnd("A", "DefaultWindow", ""));
    EXPECT_FALSE(data.SetWndProperty("A", "Alpha", "1"));
    std::string root;
    EXPECT_FALSE(data.LoadLayout("Editor.layout", root, ""));
    EXPECT_EQ(data.ScaleWnd("A", 2.0f), 0);
    STextMap effects;
    data.GetSoundEffects(effects);
    EXPECT_TRUE(effects.empty());
    std::ostringstream out;
    // Without a table not even the XML header is written, so the empty output differs from that of
    // an empty table's file.
    data.WriteSoundEffects(out);
    EXPECT_TRUE(out.str().empty());
    SPropertyDataMap properties;
    data.GetWndProperties("A", properties);
    EXPECT_TRUE(properties.empty());
}
} // namespace
