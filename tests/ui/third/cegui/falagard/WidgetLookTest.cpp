/*
 * Checks how looks read from XML are stored, found, assigned to windows, laid out, swapped and
 * drawn. The base fixture brings up a System over a fake renderer and an in-memory file provider,
 * registers a renderer factory, loads the look text and only then starts recording the log.
 * Results are read from window properties and areas, from a journal shared by the fixture, the
 * factory and its renderers, and from exact log messages. A window must have its renderer before
 * it can take a look. The derived fixture detects drawing without any images: a reference to a
 * missing section logs a fixed series of messages at each draw, and these are turned back into
 * section names.
 */
#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/factory/WindowRendererFactory.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/AbsoluteDim.h"
#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/resource/RawDataContainer.h"
#include "ui/third/cegui/resource/ResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"
#include "ui/third/cegui/window/WindowRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace CEGUI;

// Serves look files from memory, each in a block of exactly its size.
class TLookFileProvider : public ResourceProvider
{
public:
    void loadRawDataContainer(const String& filename, RawDataContainer& output,
                              const String&) override
    {
        // operator[] adds an empty entry for a name that was not registered, so an unknown file
        // loads as zero bytes instead of failing.
        const std::string& text = files[filename.c_str()];
        // The block has no terminating zero, so whoever parses it has to go by the size set below
        // and not look for an end marker.
        auto* block = new uint8_t[text.size()];
        std::memcpy(block, text.data(), text.size());
        output.setData(block);
        output.setSize(text.size());
    }
    void unloadRawDataContainer(RawDataContainer& data) override { data.release(); }
    size_t getResourceGroupFileNames(std::vector<String>&, const String&, const String&) override
    {
        // Reports no names and leaves the output vector untouched; looks are loaded by file name
        // only.
        return 0;
    }

    std::map<std::string, std::string> files;
};

// A renderer that journals the look notifications and child layouts it is given.
class TLookRenderer : public WindowRenderer
{
public:
    // Holds the journal by reference, so the vector must outlive each renderer made with it.
    explicit TLookRenderer(std::vector<std::string>& journalOut)
        : WindowRenderer("R"), journal(journalOut)
    {
    }
    void render() override {}
    /// Notes where the window's first child stood when the renderer was asked to lay out.
    void performChildWindowLayout() override
    {
        // A window without children gives null here and is noted as "-", so the layout call itself
        // still shows in the journal.
        const Window* first = d_window->getChildCount() ? d_window->getChildAtIdx(0) : nullptr;
        // std::to_string writes a float with six decimals, so an offset of 10 is noted as
        // "10.000000"; expected lines must be built with the same call.
        journal.push_back("renderer layout, first child at " +
                          (first ? std::to_string(first->getArea().d_min.d_x.d_offset) : "-"));
    }

    std::vector<std::string>& journal;

protected:
    // The two hooks record only that they were called, which is enough to show their order when
    // one look replaces another.
    void onLookNFeelAssigned() override { journal.push_back("assigned"); }
    void onLookNFeelUnassigned() override { journal.push_back("unassigned"); }
};

// Makes the renderers that setWindowRenderer("R") asks for and passes its own journal reference on
// to each, so the renderers of several windows write into one list in call order.
class TLookRendererFactory : public WindowRendererFactory
{
public:
    explicit TLookRendererFactory(std::vector<std::string>& journalOut)
        : WindowRendererFactory("R"), journal(journalOut)
    {
    }
    WindowRenderer* create() override { return new TLookRenderer(journal); }
    void destroy(WindowRenderer* renderer) override { delete renderer; }

    std::vector<std::string>& journal;
};

// Look "A" covers most cases: a colour definition, a plain one used as a control switch, a link to
// a child's text, a value initialiser, a self-default initialiser, an inner area, and one child
// with an area beside one without. "B" has a different definition and child and no inner area. "C"
// gives the linked property a look initialiser too, so the link and the initialiser compete for
// one text.
const char* const LOOKS = R"(<?xml version="1.0" ?>
<Falagard>
  <WidgetLook name="A">
    <PropertyDefinition name="ADef" initialValue="FF000000" propertyType="color" />
    <PropertyDefinition name="Ctl" initialValue="" />
    <PropertyLinkDefinition name="Caption" widget="__auto_c__" targetProperty="Text" initialValue="linked" />
    <Property name="Alpha" value="0.5" />
    <Property name="Tooltip" value="tip" SelfDefault="true" />
    <NamedArea name="inner_rect">
      <Area>
        <Dim type="LeftEdge"><AbsoluteDim value="5" /></Dim>
        <Dim type="TopEdge"><AbsoluteDim value="6" /></Dim>
        <Dim type="RightEdge"><UnifiedDim scale="1" offset="-5" type="RightEdge" /></Dim>
        <Dim type="BottomEdge"><UnifiedDim scale="1" offset="-6" type="BottomEdge" /></Dim>
      </Area>
    </NamedArea>
    <Child type="DefaultWindow" nameSuffix="__auto_c__">
      <Area>
        <Dim type="LeftEdge"><AbsoluteDim value="10" /></Dim>
        <Dim type="TopEdge"><AbsoluteDim value="20" /></Dim>
        <Dim type="Width"><AbsoluteDim value="30" /></Dim>
        <Dim type="Height"><AbsoluteDim value="40" /></Dim>
      </Area>
      <Property name="Text" value="fromChild" />
    </Child>
    <Child type="DefaultWindow" nameSuffix="__auto_free__">
      <Property name="UnifiedAreaRect" value="{{0,1},{0,2},{0,3},{0,4}}" />
    </Child>
  </WidgetLook>
  <WidgetLook name="B">
    <PropertyDefinition name="BDef" initialValue="FF00FF00" propertyType="color" />
    <Child type="DefaultWindow" nameSuffix="__auto_b__" />
  </WidgetLook>
  <WidgetLook name="C">
    <PropertyLinkDefinition name="Caption" widget="__auto_c__" targetProperty="Text" initialValue="linked" />
    <Property name="Caption" value="fromLook" />
    <Child type="DefaultWindow" nameSuffix="__auto_c__">
      <Property name="Text" value="fromChild" />
    </Child>
  </WidgetLook>
</Falagard>
)";

// A System over the fake renderer and in-memory look files, with the renderer "R" and the
// looks above loaded; the toolkit's log is recorded from then on.
class WidgetLookTest : public ::testing::Test
{
protected:
    // The journal is declared before the factory, so it already exists when the factory binds to
    // it and is destroyed after it.
    WidgetLookTest() : renderers(journal)
    {
        System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr, nullptr,
                       nullptr, nullptr);
        WindowRendererManager::getSingleton().addFactory(&renderers);
        provider.files["looks.looknfeel"] = LOOKS;
        Looks().parseLookNFeelSpecification("looks.looknfeel");
        // Created after the looks are parsed, so messages from start-up and loading do not appear
        // and a test can compare the whole list.
        log = std::make_unique<TRecordingLogRoute>();
    }
    ~WidgetLookTest() override
    {
        // Recording stops before the System is torn down. The renderer, provider and factory are
        // members, so they are still alive while System::destroy runs and go only after this body.
        log.reset();
        System::destroy();
    }

    static WidgetLookManager& Looks() { return WidgetLookManager::getSingleton(); }
    static WindowManager& Windows() { return WindowManager::getSingleton(); }

    /// A manager window of `name` with the renderer "R", 200 x 100 at (100, 50).
    Window* MakeWindow(const char* name)
    {
        Window* window = Windows().createWindow("DefaultWindow", name);
        // Comes before any look is assigned, since setLookNFeel refuses a window that has no
        // renderer.
        window->setWindowRenderer("R");
        window->setArea(
            URect(UDim(0.0f, 100.0f), UDim(0.0f, 50.0f), UDim(0.0f, 300.0f), UDim(0.0f, 150.0f)));
        return window;
    }
    std::vector<std::string> Messages() const { return log->Messages(); }
    // Areas are compared as text in the form {{scale,offset},...} for left, top, right and bottom,
    // which makes a failed comparison readable.
    static String Text(const URect& area) { return PropertyHelper::urectToString(area); }
    static bool HasMessageStartingWith(const std::vector<std::string>& lines, const char* start)
    {
        // rfind with position 0 can match only at the very start, so this is a prefix test that
        // does not search the rest of the line.
        for (const std::string& line : lines)
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    }

    FakeRenderer renderer;
    TLookFileProvider provider;
    std::vector<std::string> journal;
    TLookRendererFactory renderers;
    std::unique_ptr<TRecordingLogRoute> log;
};

// Two looks under one hash must stay separate entries. The name decides a lookup by String, while
// a lookup by bare hash can return only one of them.
TEST_F(WidgetLookTest, LooksWhoseNamesShareAHashAreKeptApartAndFoundByName)
{
    // "Aa" and "BB" hash alike (h = h * 31 + byte).
    const String first("Aa");
    const String second("BB");
    // 65 * 31 + 97 and 66 * 31 + 66 both come to 2112. The test means nothing unless the hashes
    // agree and the names differ, so both are asserted first.
    ASSERT_EQ(first.hash(), second.hash());
    ASSERT_NE(first, second);
    Looks().addWidgetLook(WidgetLookFeel(first));
    // The hash is already taken by "Aa" here, so a lookup that compared hashes alone would wrongly
    // find a look.
    EXPECT_FALSE(Looks().isWidgetLookAvailable(second));
    EXPECT_EQ(Looks().getWidgetLook(second), nullptr);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"WidgetLookManager::getWidgetLook - Widget "
                                       "look and feel '" +
                                       std::to_string(second.hash()) + "' does not exist."});

    Looks().addWidgetLook(WidgetLookFeel(second));
    // Counted with both looks in place, so the replacement further down can be shown to add no
    // entry.
    const size_t count = Looks().getWidgetLookCount();
    WidgetLookFeel* lookFirst = Looks().getWidgetLook(first);
    WidgetLookFeel* lookSecond = Looks().getWidgetLook(second);
    ASSERT_TRUE(lookFirst && lookSecond);
    EXPECT_EQ(lookFirst->getName(), first);
    EXPECT_EQ(lookSecond->getName(), second);
    // The hash form answers with the look first stored under the hash.
    EXPECT_EQ(Looks().getWidgetLook(first.hash()), lookFirst);

    // A look of the same name replaces the earlier one in place, silently.
    WidgetLookFeel again(second);
    // The named area marks the new version: finding it through the old pointer shows that the
    // contents changed while the address stayed.
    again.addNamedArea(NamedArea("Area"));
    log->Clear();
    Looks().addWidgetLook(again);
    EXPECT_EQ(Looks().getWidgetLook(second), lookSecond);
    EXPECT_TRUE(lookSecond->isNamedAreaDefined("Area"));
    EXPECT_EQ(Looks().getWidgetLookCount(), count);
    EXPECT_TRUE(Messages().empty());
}

// Both looks get a section with the same name, "frame", so only the resolved owner can tell the
// two sections apart.
TEST_F(WidgetLookTest, ASectionReferenceFindsItsOwnerLookByNameNotByASharedHash)
{
    // "Aa" is stored first under the hash "BB" shares; a reference to a section of "BB" must
    // not land on "Aa".
    WidgetLookFeel first("Aa");
    first.addImagerySection(ImagerySection("frame"));
    Looks().addWidgetLook(first);
    WidgetLookFeel second("BB");
    second.addImagerySection(ImagerySection("frame"));
    Looks().addWidgetLook(second);

    const SectionReference reference("BB", "frame", "");
    ASSERT_NE(reference.getWidgetLookFeel(), nullptr);
    // Pointers are compared, not names, because a section taken from "Aa" would carry the same
    // name and pass a name check.
    EXPECT_EQ(reference.getWidgetLookFeel(), Looks().getWidgetLook(String("BB")));
    EXPECT_EQ(reference.getImagerySection(),
              Looks().getWidgetLook(String("BB"))->getImagerySection(String("frame")));
}

// The linked text shows the order of the steps, as each one overwrites the last: the child's
// initialiser writes "fromChild", the link writes "linked", and a look initialiser, where there is
// one, writes last.
TEST_F(WidgetLookTest, AssigningALookCreatesChildrenThenAttachesDefinitionsLinksAndInitialisers)
{
    Window* w = MakeWindow("W");
    // Drops whatever creating and placing the window may have noted, so the journal holds only
    // what the assignment causes.
    journal.clear();
    w->setLookNFeel("A");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(w->getLookNFeel(), String("A"));
    ASSERT_TRUE(Windows().isWindowPresent("W__auto_c__"));
    Window* child = Windows().getWindow("W__auto_c__");
    EXPECT_EQ(child->getParent(), w);
    EXPECT_TRUE(child->isAutoWindow());
    // The child's own initialiser ran first; the link then set the child to its initial value.
    EXPECT_EQ(child->getText(), String("linked"));
    EXPECT_EQ(w->getProperty("Caption"), String("linked"));
    // The look's definition table is the window's reference table; no default was written.
    EXPECT_EQ(w->getPropertyReference(),
              &Looks().getWidgetLook(String("A"))->getPropertyDefinitions());
    // Read through the reference table: the window has no colour values of its own, as the null
    // map below shows, so the definition's initial value answers.
    EXPECT_EQ(w->getProperty("ADef"), String("FF000000"));
    EXPECT_EQ(w->getColourValues(), nullptr);
    // Written by the look's Alpha initialiser.
    EXPECT_EQ(w->getAlpha(), 0.5f);
    // The renderer hears of the look once it is in place; nothing is laid out yet.
    EXPECT_EQ(journal, std::vector<std::string>{"assigned"});

    // Look initialisers come after the links: they win.
    Window* v = MakeWindow("V");
    v->setLookNFeel("C");
    EXPECT_EQ(Windows().getWindow("V__auto_c__")->getText(), String("fromLook"));
}

// A window must not depend on the current contents of its look for links it already holds, neither
// while setting a property nor while changing to another look.
TEST_F(WidgetLookTest, WindowsKeepWorkingLinksWhenTheirLookIsReloaded)
{
    // A look file read again replaces its looks in place; the windows that use them still hold
    // the link properties of the earlier version, whatever the new version links.
    const char* const reloads[] = {
        R"(<Falagard><WidgetLook name="A">
             <PropertyLinkDefinition name="Caption" widget="__auto_c__" targetProperty="Text" initialValue="again" />
             <PropertyLinkDefinition name="Second" widget="__auto_c__" targetProperty="Text" />
             <PropertyLinkDefinition name="Third" widget="__auto_c__" targetProperty="Text" />
             <PropertyLinkDefinition name="Fourth" widget="__auto_c__" targetProperty="Text" />
             <Child type="DefaultWindow" nameSuffix="__auto_c__" />
           </WidgetLook></Falagard>)",
        R"(<Falagard><WidgetLook name="A"><Child type="DefaultWindow" nameSuffix="__auto_c__" />
           </WidgetLook></Falagard>)",
    };
    // The first reload gives Caption another initial value and adds three links; the second has no
    // links at all. The window was set up from the earlier version in both passes.
    for (const char* reload : reloads)
    {
        // Puts the first version of "A" back, because the previous pass left its reloaded version
        // in the manager.
        Looks().parseLookNFeelSpecification("looks.looknfeel");
        Window* w = MakeWindow("W");
        w->setLookNFeel("A");
        provider.files["reload.looknfeel"] = reload;
        Looks().parseLookNFeelSpecification("reload.looknfeel");

        w->setProperty("Caption", "set after the reload");
        EXPECT_EQ(w->getProperty("Caption"), String("set after the reload"));
        EXPECT_EQ(Windows().getWindow("W__auto_c__")->getText(), String("set after the reload"));
        // Leaving "A" takes the old links off the window at a time when the stored look no longer
        // matches what was attached.
        w->setLookNFeel("B");
        // Destroys the window and empties the dead pool, so the next pass can create a new "W"
        // with the same child names.
        Windows().destroyWindow(w);
        Windows().cleanDeadPool();
    }
}

// Only a child component with an area of its own is moved by a layout. The other keeps the area
// its property initialiser gave it.
TEST_F(WidgetLookTest, ChildLayoutPlacesChildrenWithAreasAndLeavesTheOthersAlone)
{
    Window* w = MakeWindow("W");
    w->setLookNFeel("A");
    Window* placed = Windows().getWindow("W__auto_c__");
    Window* free = Windows().getWindow("W__auto_free__");
    const String freeArea = Text(free->getArea());
    // Assigning the look lays nothing out: the child keeps the default area.
    EXPECT_EQ(Text(placed->getArea()), String("{{0,0},{0,0},{1,0},{1,0}}"));
    journal.clear();

    w->performChildWindowLayout();
    // Width and height turn into edges: left 10 plus width 30 gives right 40, and top 20 plus
    // height 40 gives bottom 60.
    EXPECT_EQ(Text(placed->getArea()), String("{{0,10},{0,20},{0,40},{0,60}}"));
    EXPECT_EQ(placed->getPixelSize(), Size(30.0f, 40.0f));
    EXPECT_EQ(Text(free->getArea()), freeArea);
    EXPECT_EQ(freeArea, String("{{0,1},{0,2},{0,3},{0,4}}"));
    // The look lays out first, then the renderer.
    EXPECT_EQ(journal,
              std::vector<std::string>{"renderer layout, first child at " + std::to_string(10.0f)});
    EXPECT_TRUE(Messages().empty());

    // A child that is gone is reported at each layout.
    Windows().destroyWindow("W__auto_c__");
    // One message is expected although the look has two children: the one without an area is still
    // present and would not be placed anyway.
    w->performChildWindowLayout();
    EXPECT_EQ(Messages(), std::vector<std::string>{"WidgetComponent::layout: wnd is null. "});
}

// Changing looks must remove the definitions, links, own values and auto children of the old look
// before those of the new one count, and the pointer to the old definition must stay usable
// afterwards.
TEST_F(WidgetLookTest, ASecondLookReplacesTheFirstLooksDefinitionsAndChildren)
{
    Window* w = MakeWindow("W");
    w->setLookNFeel("A");
    PropertyDefinitionBase* aDef =
        Looks().getWidgetLook(String("A"))->findPropertyDefinition("ADef");
    ASSERT_NE(aDef, nullptr);
    w->setProperty("ADef", "FF123456");
    // The window keeps its own value in a map keyed by the definition's address, so the entry can
    // be checked again after the change.
    ASSERT_EQ(w->getColourValues()->count(aDef), 1u);
    journal.clear();

    w->setLookNFeel("B");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(journal, (std::vector<std::string>{"unassigned", "assigned"}));
    EXPECT_EQ(w->getLookNFeel(), String("B"));
    EXPECT_TRUE(w->isPropertyPresent("BDef"));
    EXPECT_EQ(w->getProperty("BDef"), String("FF00FF00"));
    EXPECT_FALSE(w->isPropertyPresent("ADef"));
    EXPECT_FALSE(w->isPropertyPresent("Caption"));
    // The map is still there, but the entry for the old definition is gone, so "FF123456" does not
    // come back if "A" is assigned again.
    EXPECT_EQ(w->getColourValues()->count(aDef), 0u);
    EXPECT_FALSE(Windows().isWindowPresent("W__auto_c__"));
    EXPECT_TRUE(Windows().isWindowPresent("W__auto_b__"));
    // The first look's definitions stay alive for whatever still points at them.
    EXPECT_EQ(aDef->getDefault(w), String("FF000000"));
    EXPECT_TRUE(aDef->isDefault(w));

    // Back again: A attaches its own table once more.
    w->setLookNFeel("A");
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(w->isPropertyPresent("ADef"));
    EXPECT_FALSE(w->isPropertyPresent("BDef"));
}

// A refused assignment must have no side effects: the checks come before the old look is taken
// off, so the window keeps its name, definitions and children.
TEST_F(WidgetLookTest, LookAssignmentRefusalsAreLoggedAndKeepTheOldLook)
{
    Window* bare = Windows().createWindow("DefaultWindow", "Bare");
    bare->setLookNFeel("A");
    bare->setSecondLookNFeel("A");
    const std::string noRenderer = "Window::setLookNFeel: There must be a window renderer "
                                   "assigned to the window 'Bare' to set its look'n'feel";
    // Both setters log the same text, so a message about the second look also names setLookNFeel.
    EXPECT_EQ(Messages(), (std::vector<std::string>{noRenderer, noRenderer}));
    EXPECT_TRUE(bare->getLookNFeel().empty());
    log->Clear();

    Window* w = MakeWindow("W");
    w->setLookNFeel("A");
    w->setLookNFeel("Nope");
    w->setSecondLookNFeel("Nope");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Widget look \"Nope\" not available. ",
                                                    "Widget look \"Nope\" not available. "}));
    EXPECT_EQ(w->getLookNFeel(), String("A"));
    EXPECT_TRUE(w->getSecondLookNFeel().empty());
    EXPECT_TRUE(w->isPropertyPresent("ADef"));
    log->Clear();

    // An empty name is accepted for the second look without a message, unlike the unknown name
    // above.
    w->setSecondLookNFeel("");
    w->setSecondLookNFeel("B");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(w->getSecondLookNFeel(), String("B"));
    // Only the first look is applied.
    EXPECT_FALSE(w->isPropertyPresent("BDef"));

    // Cleaning up a window that has another look is refused.
    Looks().getWidgetLook(String("B"))->cleanUpWidget(*w);
    // "B" is this window's second look, yet the clean-up is refused: the check goes by the first
    // look, which is "A".
    EXPECT_EQ(Messages(), std::vector<std::string>{"WidgetLookFeel::cleanUpWidget - The window "
                                                   "'W' does not have this look'n'feel "
                                                   "assigned"});
    EXPECT_TRUE(w->isPropertyPresent("ADef"));
}

// Three sources can decide the default: a value in the look, the property itself, or the parent
// look's entry for an auto child.
TEST_F(WidgetLookTest, LookInitialisersDecideWhetherAPropertyIsAtItsDefault)
{
    Window* w = MakeWindow("W");
    w->setLookNFeel("A");
    const Property* alpha = w->findProperty("Alpha");
    const Property* tooltip = w->findProperty("Tooltip");
    ASSERT_TRUE(alpha && tooltip);
    // A value initialiser: at default while the value equals it.
    EXPECT_TRUE(w->isPropertyAtDefault(alpha));
    w->setAlpha(0.75f);
    // The look's value is 0.5, so 0.75 is no longer the default even though it is a valid alpha.
    EXPECT_FALSE(w->isPropertyAtDefault(alpha));
    // A self-default initialiser: the property's own test.
    EXPECT_EQ(w->getProperty("Tooltip"), String("tip"));
    // With SelfDefault the look's "tip" is an ordinary value and not the default, so the property
    // counts as changed right after the assignment.
    EXPECT_FALSE(w->isPropertyAtDefault(tooltip));
    w->setProperty("Tooltip", "");
    EXPECT_TRUE(w->isPropertyAtDefault(tooltip));

    // An auto child: the parent look's component initialiser decides.
    Window* child = Windows().getWindow("W__auto_free__");
    child->setWindowRenderer("R");
    // The child now has a look of its own that says nothing about its area, so the answer has to
    // come from the component in look "A" that created it.
    child->setLookNFeel("B");
    const Property* area = child->findProperty("UnifiedAreaRect");
    EXPECT_TRUE(child->isPropertyAtDefault(area));
    child->setArea(URect(UDim(0.0f, 9.0f), UDim(0.0f, 2.0f), UDim(0.0f, 3.0f), UDim(0.0f, 4.0f)));
    // Only the left offset differs, 9 instead of 1, and that is enough.
    EXPECT_FALSE(child->isPropertyAtDefault(area));
    EXPECT_TRUE(Messages().empty());
}

// States and areas are returned by reference, so a miss gives an empty object that callers can use
// without a check. Sections are returned by pointer, so a miss gives null and has to be checked.
TEST_F(WidgetLookTest, MissingStatesSectionsAndAreasAreLoggedWithTheirFallbacks)
{
    const WidgetLookFeel* look = Looks().getWidgetLook(String("A"));
    const StateImagery& state = look->getStateImagery("X");
    EXPECT_TRUE(state.getLayers().empty());
    const NamedArea& area = look->getNamedArea("Y");
    EXPECT_TRUE(area.getName().empty());
    EXPECT_EQ(look->getImagerySection(String("Z")), nullptr);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "WidgetLookFeel::getStateImagery - unknown state 'X' in look 'A'.",
                              "WidgetLookFeel::getNamedArea - unknown named area: 'Y' in look 'A'.",
                              "WidgetLookFeel::getImagerySection - unknown imagery section '" +
                                  std::to_string(String("Z").hash()) + "' in look 'A'."}));
    log->Clear();
    Window* w = MakeWindow("W");
    // The fallback state has no layers, so drawing it does nothing and logs nothing.
    state.render(*w, nullptr, nullptr, 1.0f);
    EXPECT_TRUE(Messages().empty());
}

// The same collision as between looks, now inside one look. This look is not added to the manager,
// so each answer comes from its own tables.
TEST_F(WidgetLookTest, ALookFindsStatesSectionsAndAreasByNameNotByHashAlone)
{
    // "Aa" and "BB" hash alike.
    WidgetLookFeel look("L");
    look.addStateSpecification(StateImagery("Aa"));
    look.addImagerySection(ImagerySection("Aa"));
    look.addNamedArea(NamedArea("Aa"));
    EXPECT_TRUE(look.isStateImageryPresent("Aa"));
    EXPECT_TRUE(look.isNamedAreaDefined("Aa"));
    EXPECT_EQ(look.getStateImagery("Aa").getName(), String("Aa"));
    EXPECT_EQ(look.getNamedArea("Aa").getName(), String("Aa"));
    ASSERT_NE(look.getImagerySection(String("Aa")), nullptr);
    EXPECT_TRUE(Messages().empty());

    // The presence checks answer false without logging; only the three getters below leave a
    // message.
    EXPECT_FALSE(look.isStateImageryPresent("BB"));
    EXPECT_FALSE(look.isNamedAreaDefined("BB"));
    EXPECT_TRUE(look.getStateImagery("BB").getName().empty());
    EXPECT_TRUE(look.getNamedArea("BB").getName().empty());
    EXPECT_EQ(look.getImagerySection(String("BB")), nullptr);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "WidgetLookFeel::getStateImagery - unknown state 'BB' in look 'L'.",
                  "WidgetLookFeel::getNamedArea - unknown named area: 'BB' in look 'L'.",
                  "WidgetLookFeel::getImagerySection - unknown imagery section '" +
                      std::to_string(String("BB").hash()) + "' in look 'L'."}));
}

// A child's name is the base name followed by the component's suffix, so "W__auto_c__" becomes
// "N__auto_c__".
TEST_F(WidgetLookTest, RenamingChildrenMovesEachPresentChildToTheNewBaseName)
{
    Window* w = MakeWindow("W");
    w->setLookNFeel("A");
    // With one child gone, the renaming has to skip it quietly and still reach the other.
    Windows().destroyWindow("W__auto_free__");
    Looks().getWidgetLook(String("A"))->renameChildren(*w, "N");
    EXPECT_TRUE(Windows().isWindowPresent("N__auto_c__"));
    EXPECT_FALSE(Windows().isWindowPresent("W__auto_c__"));
    EXPECT_FALSE(Windows().isWindowPresent("N__auto_free__"));
    EXPECT_TRUE(Messages().empty());
}

// The inner area is resolved against the window's size and then moved to its screen position.
TEST_F(WidgetLookTest, TheInnerRectangleComesFromTheLooksInnerRectArea)
{
    Window* w = MakeWindow("W");
    const WindowRenderer* renderer = w->getWindowRenderer();
    EXPECT_EQ(renderer->getUnclippedInnerRect(), Rect(100.0f, 50.0f, 300.0f, 150.0f));
    w->setLookNFeel("A");
    // In a 200 x 100 window the edges are 5, 6, 200 - 5 = 195 and 100 - 6 = 94; adding the origin
    // (100, 50) gives 105, 56, 295 and 144.
    EXPECT_EQ(renderer->getUnclippedInnerRect(), Rect(105.0f, 56.0f, 295.0f, 144.0f));
    w->setLookNFeel("B");
    // "B" defines no inner area, so the whole window is used again, as it was before any look was
    // set.
    EXPECT_EQ(renderer->getUnclippedInnerRect(), Rect(100.0f, 50.0f, 300.0f, 150.0f));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(WidgetLookTest, ChildComponentsReportWindowsTheyCannotMakeOrFind)
{
    Window* w = MakeWindow("W");
    const WidgetComponent unknownType("NoSuchType", "", "__auto_x__", "");
    unknownType.create(*w);
    // Only the start of the message is compared, so this check does not depend on the text that
    // follows it.
    EXPECT_TRUE(HasMessageStartingWith(Messages(), "WidgetComponent::create: widget is null. "));
    EXPECT_TRUE(w->getChildren().empty());
    log->Clear();

    WidgetComponent placed("DefaultWindow", "", "__auto_y__", "");
    // Without an area the layout returns before it looks for the window, so the missing child is
    // not reported.
    placed.layout(*w);
    EXPECT_TRUE(Messages().empty());
    ComponentArea area;
    area.d_left = Dimension(AbsoluteDim(1.0f), DT_LEFT_EDGE);
    // Setting one edge is enough for the component to count as having an area. Layout then looks
    // for "W__auto_y__", which was not created.
    placed.setComponentArea(area);
    EXPECT_FALSE(placed.hasNoArea());
    placed.layout(*w);
    EXPECT_EQ(Messages(), std::vector<std::string>{"WidgetComponent::layout: wnd is null. "});
}

// Sections of look "A" whose imagery sections are missing report each draw, which shows which
// sections were drawn and in what order.
class SectionRenderTest : public WidgetLookTest
{
protected:
    // The base constructor has already loaded the looks and opened the log, so the window can take
    // "A" here; the clear leaves the test an empty log.
    SectionRenderTest()
    {
        window = MakeWindow("W");
        window->setLookNFeel("A");
        log->Clear();
    }

    /// The names (of `names`) of the sections drawn, in order, read from the miss messages.
    std::vector<std::string> DrawnSections(const std::vector<std::string>& names) const
    {
        // The message ends in the hash of the section name, so each candidate is hashed and
        // compared with the whole line. Sections not listed in names are left out, and a section
        // drawn twice appears twice.
        const std::string prefix = "SectionSpecification::getImagerySection: d_section is null. "
                                   "The name of imagery section is: ";
        std::vector<std::string> drawn;
        for (const std::string& line : Messages())
        {
            if (line.rfind(prefix, 0) != 0)
                continue;
            for (const std::string& name : names)
                if (line == prefix + std::to_string(String(name.c_str()).hash()))
                    drawn.push_back(name);
        }
        return drawn;
    }
    static SectionReference Section(const char* name, const char* control = "")
    {
        // The owner is fixed to "A", so lookups reach an existing look and fail only at the
        // section.
        return SectionReference("A", name, control);
    }

    /// The four corners as packed colours.
    static std::vector<argb_t> Argb(const ColourRect& cr)
    {
        return {cr.d_top_left.getARGB(), cr.d_top_right.getARGB(), cr.d_bottom_left.getARGB(),
                cr.d_bottom_right.getARGB()};
    }

    Window* window = nullptr;
};

// Layers are added as 2, 0, 1, 1 and must come out as 0, 1, 1, 2, with "one-a" before "one-b"
// because it was added first.
TEST_F(SectionRenderTest, LayersDrawByPriorityAndEqualPrioritiesInTheOrderAdded)
{
    StateImagery state("S");
    const char* const names[] = {"two", "zero", "one-a", "one-b"};
    const uint priorities[] = {2, 0, 1, 1};
    for (size_t i = 0; i < 4; ++i)
    {
        ImageryLayer layer(priorities[i]);
        layer.addSectionReference(Section(names[i]));
        // The local layer ends with each pass, yet the draw after the loop shows it, so the state
        // does not rely on this object staying alive.
        state.addLayer(layer);
    }
    state.render(*window, nullptr, nullptr, 1.0f);
    const std::vector<std::string> all(std::begin(names), std::end(names));
    EXPECT_EQ(DrawnSections(all), (std::vector<std::string>{"zero", "one-a", "one-b", "two"}));
    // Each draw looks again (a miss is not kept) and says why nothing was drawn.
    log->Clear();
    // The overload with a base rectangle must follow the same order.
    state.render(*window, Rect(0.0f, 0.0f, 5.0f, 5.0f), nullptr, nullptr, 1.0f);
    EXPECT_EQ(DrawnSections(all), (std::vector<std::string>{"zero", "one-a", "one-b", "two"}));
    // Four sections with three messages each: the look's miss, the reference's miss with the
    // section name, and the refusal to draw. Indices 0 and 2 therefore belong to "zero".
    EXPECT_EQ(Messages().size(), 12u);
    EXPECT_EQ(Messages()[0], "WidgetLookFeel::getImagerySection - unknown imagery section '" +
                                 std::to_string(String("zero").hash()) + "' in look 'A'.");
    EXPECT_EQ(Messages()[2], "SectionSpecification::render: section is null. ");
}

// A draw shows as one miss message for "ctl", and a draw held back by the control property leaves
// none. With a base rectangle the property is not consulted, so each value draws.
TEST_F(SectionRenderTest, TheControlPropertyMustReadTrueUnlessABaseRectangleIsGiven)
{
    const SectionReference section = Section("ctl", "Ctl");
    const Rect base(0.0f, 0.0f, 10.0f, 10.0f);
    struct Case
    {
        const char* value;
        bool drawn;
    };
    // Only "True" and "true" switch the section on; "1" and the all-capitals form count as false.
    const Case cases[] = {{"", false},    {"1", false},   {"TRUE", false},
                          {"True", true}, {"true", true}, {"False", false}};
    for (const Case& c : cases)
    {
        window->setProperty("Ctl", c.value);
        log->Clear();
        section.render(*window, nullptr, nullptr, false, 1.0f);
        EXPECT_EQ(DrawnSections({"ctl"}).size(), c.drawn ? 1u : 0u) << c.value;
        log->Clear();
        section.render(*window, base, nullptr, nullptr, false, 1.0f);
        EXPECT_EQ(DrawnSections({"ctl"}).size(), 1u) << c.value;
    }
}

// One failed lookup is reported by each level it passes on the way up: manager, owner, section and
// render. The list is compared whole, so the order of the messages matters too.
TEST_F(SectionRenderTest, AMissingOwnerLookIsLoggedAtEachStep)
{
    const SectionReference section("NoLook", "x", "");
    section.render(*window, nullptr, nullptr, false, 1.0f);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "WidgetLookManager::getWidgetLook - Widget look and feel '" +
                                  std::to_string(String("NoLook").hash()) + "' does not exist.",
                              "SectionSpecification::getWidgetLookFeel: d_owner is null. ",
                              "SectionSpecification::getImagerySection: owner is null. ",
                              "SectionSpecification::render: section is null. "}));
    // A section that exists draws without a message.
    Looks().getWidgetLook(String("A"))->addImagerySection(ImagerySection("here"));
    log->Clear();
    Section("here").render(*window, nullptr, nullptr, false, 1.0f);
    EXPECT_TRUE(Messages().empty());
}

// getFinalColours multiplies the source colours by the window's alpha and the modulation, while
// initColourRectForOverride only fetches the source colours.
TEST_F(SectionRenderTest, OverrideColoursComeFromTheirSourceTimesAlphaAndModulation)
{
    window->setAlpha(0.5f);
    PropertycolourTmpl tint("Tint", "80FFFFFF", "color", false, false, false);
    PropertyColourRectTmpl corners("Corners", "tl:FF000000 tr:FF0000FF bl:FF00FF00 br:FFFF0000",
                                   "colorrect", false, false, false);

    SectionReference plain = Section("p");
    ColourRect cr = plain.getFinalColours(*window, nullptr);
    EXPECT_TRUE(cr.isMonochromatic());
    // Without override colours the base is opaque white, so only the window's alpha of 0.5 shows.
    EXPECT_EQ(cr.d_top_left, colour(1.0f, 1.0f, 1.0f, 0.5f));

    SectionReference fromColour = Section("c");
    fromColour.setUsingOverrideColours(true);
    fromColour.setOverrideColoursPropertySource(&tint);
    cr = fromColour.getFinalColours(*window, nullptr);
    EXPECT_TRUE(cr.isMonochromatic());
    // The definition's alpha 0x80 is 128 / 255, and times the window's 0.5 it comes to about
    // 0.251.
    EXPECT_FLOAT_EQ(cr.d_bottom_right.getAlpha(), 128.0f / 255.0f * 0.5f);
    EXPECT_EQ(cr.d_bottom_right.getRed(), 1.0f);
    // The window's own value replaces the default.
    tint.set(window, "FF336699");
    fromColour.initColourRectForOverride(*window, cr);
    // The alpha stays FF although the window is at 0.5, since no window alpha is applied at this
    // step.
    EXPECT_EQ(Argb(cr), Argb(ColourRect(colour(0xFF336699))));

    SectionReference fromRect = Section("r");
    fromRect.setUsingOverrideColours(true);
    fromRect.setOverrideColoursPropertySource(&corners);
    // Tells the reference to read the property as four corners; the colour source above leaves
    // this unset and fills all corners with one colour.
    fromRect.setOverrideColoursPropertyIsColourRect(true);
    fromRect.initColourRectForOverride(*window, cr);
    EXPECT_EQ(Argb(cr), Argb(ColourRect(colour(0xFF000000), colour(0xFF0000FF), colour(0xFF00FF00),
                                        colour(0xFFFF0000))));

    SectionReference fixed = Section("f");
    fixed.setUsingOverrideColours(true);
    fixed.setOverrideColours(ColourRect(colour(0xFF00FF00)));
    const ColourRect modulation(colour(1.0f, 1.0f, 0.5f, 0.5f));
    cr = fixed.getFinalColours(*window, &modulation);
    // Opaque green times the modulation keeps green at 1, and the alpha becomes 1 * 0.5 * 0.5 =
    // 0.25. The halved blue does not show because the source has none.
    EXPECT_EQ(cr.d_top_left, colour(0.0f, 1.0f, 0.0f, 0.25f));
}

// The union starts from an empty rectangle at (0, 0), so a section's bounds reach back to the
// origin even when its components lie away from it.
TEST_F(SectionRenderTest, TheBoundingRectangleAlwaysHoldsTheOrigin)
{
    ImagerySection section("caret");
    EXPECT_EQ(section.getBoundingRect(*window), Rect(0.0f, 0.0f, 0.0f, 0.0f));
    ComponentArea area;
    area.d_left = Dimension(AbsoluteDim(5.0f), DT_LEFT_EDGE);
    area.d_top = Dimension(AbsoluteDim(1.0f), DT_TOP_EDGE);
    area.d_right_or_width = Dimension(AbsoluteDim(2.0f), DT_WIDTH);
    area.d_bottom_or_height = Dimension(AbsoluteDim(3.0f), DT_HEIGHT);
    ImageryComponent image;
    image.setComponentArea(area);
    section.addImageryComponent(image);
    const Rect bounds = section.getBoundingRect(*window);
    // The image covers 5 to 5 + 2 = 7 across and 1 to 1 + 3 = 4 down. Joined with the origin, the
    // width is 7 and not the image's own 2.
    EXPECT_EQ(bounds, Rect(0.0f, 0.0f, 7.0f, 4.0f));
    EXPECT_EQ(bounds.getWidth(), 7.0f);

    area.d_left = Dimension(AbsoluteDim(-4.0f), DT_LEFT_EDGE);
    FrameComponent frame;
    frame.setComponentArea(area);
    section.addFrameComponent(frame);
    // The frame runs from -4 to -2, so it moves only the left edge; the right and bottom edges
    // still come from the image.
    EXPECT_EQ(section.getBoundingRect(*window), Rect(-4.0f, 0.0f, 7.0f, 4.0f));
    // With the base at (10, 10) the image ends at 17 and 14 and the frame starts at 6. The origin
    // is not moved along with the base, so the left and top stay 0.
    EXPECT_EQ(section.getBoundingRect(*window, Rect(10.0f, 10.0f, 20.0f, 20.0f)),
              Rect(0.0f, 0.0f, 17.0f, 14.0f));
}

// Three sources in rising precedence: opaque white when nothing is set, the fixed colours, and
// then the property definition.
TEST_F(SectionRenderTest, MasterColoursComeFromTheirDefinitionWhenOneIsSet)
{
    ImagerySection section("s");
    ColourRect cr;
    section.initMasterColourRect(*window, cr);
    EXPECT_EQ(Argb(cr), Argb(ColourRect(colour(0xFFFFFFFF))));
    section.setMasterColours(ColourRect(colour(0xFF102030)));
    section.initMasterColourRect(*window, cr);
    EXPECT_EQ(Argb(cr), Argb(ColourRect(colour(0xFF102030))));

    PropertycolourTmpl tint("Tint", "80FFFFFF", "color", false, false, false);
    // The fixed colours set earlier remain in the section but no longer count once a definition is
    // named.
    section.setMasterColoursPropertySource(&tint);
    tint.set(window, "FF445566");
    section.initMasterColourRect(*window, cr);
    // The window's own value is used instead of the definition's default, and its alpha stays FF
    // although look "A" sets the window to 0.5.
    EXPECT_EQ(Argb(cr), Argb(ColourRect(colour(0xFF445566))));
}
} // namespace
