/*
 * Feeds look-and-feel XML to the toolkit and checks the tree of objects built from it. The fixture
 * starts a System over a fake renderer; Load puts a text into an in-memory resource provider and
 * has the WidgetLookManager parse it, after which a test walks from the look down to its
 * definitions, areas, sections and states. The recorded log is the second result: tolerated input
 * should leave it empty, and reported input should leave an exact message. Where a document must
 * stop halfway, a test calls the Falagard_xmlHandler directly instead of parsing a file.
 */
#include "ui/third/cegui/falagard/Falagard_xmlHandler.h"
#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "ui/third/cegui/falagard/AbsoluteDim.h"
#include "ui/third/cegui/falagard/FontDim.h"
#include "ui/third/cegui/falagard/ImageDim.h"
#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"
#include "ui/third/cegui/falagard/PropertyDim.h"
#include "ui/third/cegui/falagard/UnifiedDim.h"
#include "ui/third/cegui/falagard/WidgetDim.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/resource/RawDataContainer.h"
#include "ui/third/cegui/resource/ResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/xml/XMLAttributes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace CEGUI;

// Serves files from memory, each in a block of exactly its size.
class TMemoryProvider : public ResourceProvider
{
public:
    // The resource group is ignored. Looking up a name that was not stored adds an empty entry, so
    // an unknown file is served as one of size 0 and not as an error.
    void loadRawDataContainer(const String& filename, RawDataContainer& output,
                              const String&) override
    {
        const std::string& text = files[filename.c_str()];
        // One byte more is allocated than the size reported below: a text of 10 bytes gets a block
        // of 11 and a size of 10. The extra byte is not written here. The block is handed to the
        // container, and nothing in this method deletes it.
        auto* block = new uint8_t[text.size() + 1];
        std::memcpy(block, text.data(), text.size());
        output.setData(block);
        output.setSize(text.size());
    }
    void unloadRawDataContainer(RawDataContainer& data) override { data.release(); }
    size_t getResourceGroupFileNames(std::vector<String>&, const String&, const String&) override
    {
        return 0;
    }

    // Texts by file name. A second store under the same name replaces the first, which lets one
    // test load several documents in turn.
    std::map<std::string, std::string> files;
};

// A System over the fake renderer (with its look manager), an imageset "Set" with image "Img"
// (4 x 6) and the toolkit's log recorded.
class Falagard_xmlHandlerTest : public ::testing::Test
{
protected:
    // The order matters: the imageset and look managers are reached through singletons that need
    // the System, so it is created first. The recorder comes last, after the start-up calls, so
    // that tests can compare the whole log with the messages they expect.
    Falagard_xmlHandlerTest()
    {
        System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr, nullptr,
                       nullptr, nullptr);
        Imageset& set = ImagesetManager::getSingleton().create(
            "Set", renderer.createTexture(Size(16.0f, 16.0f)));
        set.defineImage("Img", Rect(0.0f, 0.0f, 4.0f, 6.0f), Point(0.0f, 0.0f));
        looks = WidgetLookManager::getSingletonPtr();
        log = std::make_unique<TRecordingLogRoute>();
    }
    ~Falagard_xmlHandlerTest() override
    {
        // The recorder goes before the System. Left to its own destructor it would outlive it,
        // because members are destroyed after this body has run; for the same reason the renderer
        // and the provider are still alive while the System shuts down.
        log.reset();
        System::destroy();
    }

    // Parses `xml` as a look file; the look named `name` afterwards, or null.
    const WidgetLookFeel* Load(const std::string& xml, const char* name = "L")
    {
        // The same file name serves every call, but the manager is not emptied in between: looks
        // from an earlier Load in the same test remain available.
        provider.files["test.looknfeel"] = xml;
        looks->parseLookNFeelSpecification("test.looknfeel");
        // Availability is asked first because getWidgetLook logs an error for a missing name,
        // which would upset the tests that compare the whole log. The pointer refers to a look
        // held by the manager, so the caller must not delete it.
        return looks->isWidgetLookAvailable(name) ? looks->getWidgetLook(String(name)) : nullptr;
    }
    // `body` inside <Falagard><WidgetLook name="L">.
    const WidgetLookFeel* LoadLook(const std::string& body)
    {
        // The name "L" has to agree with the default of Load's second parameter, or the lookup
        // after parsing would return null.
        return Load("<Falagard><WidgetLook name=\"L\">" + body + "</WidgetLook></Falagard>");
    }

    FakeRenderer renderer;
    TMemoryProvider provider;
    WidgetLookManager* looks = nullptr;
    std::unique_ptr<TRecordingLogRoute> log;
};

// The definitions stand ahead of the elements that refer to them, since a reference binds just to
// what has already been read. Several things are given both a fixed value and a property source,
// such as Text and TextProperty, and the test expects both to be kept. The text starts right after
// the opening parenthesis because an XML declaration must be the very first thing in a document.
const char* const EVERY_ELEMENT = R"(<?xml version="1.0" ?>
<Falagard>
  <WidgetLook name="Test/Every">
    <PropertyDefinition name="Tint" initialValue="FF112233" propertyType="color" redrawOnWrite="true" />
    <PropertyDefinition name="Corners" initialValue="FF000000" propertyType="colorrect" layoutOnWrite="true" canScale="true" />
    <PropertyDefinition name="Pic" initialValue="set:Set image:Img" propertyType="image" />
    <PropertyDefinition name="Box" initialValue="{{0,5},{0,5},{1,-5},{1,-5}}" propertyType="urect" />
    <PropertyDefinition name="Spot" initialValue="{{0,1},{0,2}}" propertyType="uvector2" />
    <PropertyDefinition name="Fmt" initialValue="Tiled" />
    <PropertyLinkDefinition name="Caption" widget="__auto_title__" targetProperty="Text" initialValue="hi" />
    <Property name="Alpha" value="0.5" propertyType="float" SelfDefault="true" />
    <NamedArea name="Client">
      <Area>
        <Dim type="LeftEdge"><AbsoluteDim value="3" /></Dim>
        <Dim type="TopEdge"><ImageDim imageset="Set" image="Img" dimension="Height" /></Dim>
        <Dim type="Width">
          <UnifiedDim scale="1" offset="-6" type="Width">
            <DimOperator op="Subtract" />
            <WidgetDim widget="__auto_title__" dimension="Width" />
          </UnifiedDim>
        </Dim>
        <Dim type="Height"><FontDim font="Big" string="Ag" type="LineSpacing" padding="2" /></Dim>
      </Area>
    </NamedArea>
    <Child type="DefaultWindow" nameSuffix="__auto_title__" look="Other" renderer="R">
      <Area><AreaProperty name="Box" /></Area>
      <VertAlignment type="CentreAligned" />
      <HorzAlignment type="RightAligned" />
      <Property name="Text" value="t" />
    </Child>
    <ImagerySection name="frame">
      <Colours topLeft="FF000001" topRight="FF000002" bottomLeft="FF000003" bottomRight="FF000004" />
      <FrameComponent>
        <Area><Dim type="XPosition"><PropertyDim name="Spot" propertyType="UVector2" type="Width" /></Dim></Area>
        <Image type="TopLeftCorner" imageset="Set" image="Img" />
        <ImageProperty type="BottomEdge" name="Pic" />
        <Colour colour="FF00FF00" />
        <VertFormat type="Tiled" />
        <HorzFormat type="CentreAligned" />
        <ImageryRenderMode mode="Gray" />
        <ImageryRenderModeProperty name="RM" />
      </FrameComponent>
      <ImageryComponent>
        <Image imageset="Set" image="Img" />
        <ImageProperty name="Pic" />
        <ColourRectProperty name="Corners" />
        <VertFormatProperty name="Fmt" />
        <HorzFormatProperty name="Fmt" />
        <ImageryRenderMode mode="gray" />
        <UseTextShadow value="true" />
      </ImageryComponent>
      <TextComponent>
        <Text string="Hello" font="Big" />
        <TextProperty name="Text" />
        <FontProperty name="Font" />
        <ColourProperty name="Tint" />
        <VertFormat type="BottomAligned" />
        <HorzFormat type="VerticlAligned" />
        <TopColour colour="FF0000FF" />
        <TopColourProperty name="Tint" />
        <CentreColour colour="FF00FF00" />
        <CentreColourProperty name="Tint" />
        <BottomColour colour="FFFF0000" />
        <BottomColourProperty name="Tint" />
        <UsePolychromeText value="true" />
        <UsePolychromeTextProperty name="Poly" />
        <UseTextShadow value="True" />
        <UseTextShadowProperty name="Shadow" />
      </TextComponent>
    </ImagerySection>
    <ImagerySection name="tinted">
      <ColourProperty name="Tint" />
    </ImagerySection>
    <StateImagery name="Enabled" clipped="false">
      <Layer priority="2">
        <Section section="frame" controlProperty="Ctl">
          <Colour colour="80FFFFFF" />
        </Section>
      </Layer>
      <Layer>
        <Section look="Other" section="x">
          <ColourRectProperty name="Corners" />
        </Section>
      </Layer>
    </StateImagery>
  </WidgetLook>
</Falagard>
)";

// Pointers fetched early, such as img, tint, box and fmt, are compared again further down. This
// proves that a reference leads to the very same object and not to an equal copy.
TEST_F(Falagard_xmlHandlerTest, AFileUsingEveryElementLoadsIntoTheLookTree)
{
    const WidgetLookFeel* look = Load(EVERY_ELEMENT, "Test/Every");
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(log->Messages().empty());
    const Image* img = ImagesetManager::getSingleton().get("Set").getImage("Img");

    // Definitions, typed by "propertyType".
    auto* tint = dynamic_cast<PropertycolourTmpl*>(look->findPropertyDefinition("Tint"));
    auto* corners = dynamic_cast<PropertyColourRectTmpl*>(look->findPropertyDefinition("Corners"));
    auto* pic = dynamic_cast<PropertyImageTmpl*>(look->findPropertyDefinition("Pic"));
    auto* box = dynamic_cast<PropertyURectTmpl*>(look->findPropertyDefinition("Box"));
    auto* spot = dynamic_cast<PropertyUVector2Tmpl*>(look->findPropertyDefinition("Spot"));
    auto* fmt = dynamic_cast<PropertyStringTmpl*>(look->findPropertyDefinition("Fmt"));
    // A fatal check, because the lines below dereference these pointers.
    ASSERT_TRUE(tint && corners && pic && box && spot && fmt);
    // Six, although seven definition elements are in the text: the link "Caption" is kept in a
    // list of its own, so findPropertyDefinition does not find it either.
    EXPECT_EQ(look->getPropertyDefinitions().size(), 6u);
    // The text "FF112233" is read as hexadecimal in the order alpha, red, green, blue. The flags
    // that an element leaves out, such as layoutOnWrite here, come out false.
    EXPECT_EQ(tint->getTypedDefault().getARGB(), 0xFF112233u);
    EXPECT_TRUE(tint->isRedrawOnWrite());
    EXPECT_FALSE(tint->isLayoutOnWrite());
    EXPECT_TRUE(corners->isLayoutOnWrite());
    EXPECT_TRUE(corners->isScaleOnLoad());
    EXPECT_EQ(corners->getDataType(), String("colorrect"));
    EXPECT_EQ(pic->getDefault(nullptr), String("set:Set image:Img"));
    EXPECT_EQ(fmt->getDataType(), String(""));
    EXPECT_EQ(fmt->getDefault(nullptr), String("Tiled"));
    EXPECT_EQ(look->findPropertyDefinition("Caption"), nullptr);

    ASSERT_EQ(look->getPropertyLinkDefinitions().size(), 1u);
    const PropertyLinkDefinition& link = look->getPropertyLinkDefinitions()[0];
    EXPECT_EQ(link.getName(), String("Caption"));
    EXPECT_EQ(link.getWidgetNameSuffix(), String("__auto_title__"));
    EXPECT_EQ(link.getTargetPropertyName(), String("Text"));
    EXPECT_EQ(link.getDefault(nullptr), String("hi"));

    // One initialiser, though the text has two Property elements: the one inside Child belongs to
    // the child widget and is checked there.
    ASSERT_EQ(look->getPropertyInitialisers().size(), 1u);
    const PropertyInitialiser& alpha = look->getPropertyInitialisers()[0];
    EXPECT_EQ(alpha.getTargetPropertyName(), String("Alpha"));
    EXPECT_EQ(alpha.getInitialiserValue(), String("0.5"));
    EXPECT_EQ(alpha.getPropertyType(), String("float"));
    EXPECT_TRUE(alpha.isSelfDefault());

    // The named area's four dimensions, with the operator and its operand.
    ASSERT_TRUE(look->isNamedAreaDefined("Client"));
    const ComponentArea& client = look->getNamedArea("Client").getArea();
    auto* left = dynamic_cast<const AbsoluteDim*>(client.d_left.getBaseDimension());
    ASSERT_NE(left, nullptr);
    EXPECT_FLOAT_EQ(left->getValue(), 3.0f);
    // The type of the Dim element is the edge being set and is stored apart from the dimension
    // that gives the value. The top edge below shows the difference: it takes its value from the
    // height of an image.
    EXPECT_EQ(client.d_left.getDimensionType(), DT_LEFT_EDGE);
    auto* top = dynamic_cast<const ImageDim*>(client.d_top.getBaseDimension());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getImagesetName(), String("Set"));
    EXPECT_EQ(top->getImageName(), String("Img"));
    EXPECT_EQ(top->getSourceDimension(), DT_HEIGHT);
    // One member holds either the right edge or the width, and the dimension type tells which.
    // Code reading this area has to look at the type before using the value.
    auto* width = dynamic_cast<const UnifiedDim*>(client.d_right_or_width.getBaseDimension());
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(client.d_right_or_width.getDimensionType(), DT_WIDTH);
    EXPECT_FLOAT_EQ(width->getBaseValue().d_scale, 1.0f);
    EXPECT_FLOAT_EQ(width->getBaseValue().d_offset, -6.0f);
    // The operator and its operand belong to the dimension that encloses them in the XML. Here
    // that is scale 1 and offset -6, from which the width of the title widget is to be subtracted.
    EXPECT_EQ(width->getDimensionOperator(), DOP_SUBTRACT);
    auto* operand = dynamic_cast<const WidgetDim*>(width->getOperand());
    ASSERT_NE(operand, nullptr);
    EXPECT_EQ(operand->getWidgetNameSuffix(), String("__auto_title__"));
    EXPECT_EQ(operand->getSourceDimension(), DT_WIDTH);
    auto* height = dynamic_cast<const FontDim*>(client.d_bottom_or_height.getBaseDimension());
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->getFontName(), String("Big"));
    EXPECT_EQ(height->getText(), String("Ag"));
    // The element has no widget attribute, and the suffix is then empty.
    EXPECT_EQ(height->getWidgetNameSuffix(), String(""));
    EXPECT_EQ(height->getMetric(), FMT_LINE_SPACING);
    EXPECT_FLOAT_EQ(height->getPadding(), 2.0f);
    EXPECT_FALSE(client.isAreaFetchedFromProperty());

    // The child widget.
    ASSERT_EQ(look->getWidgetComponents().size(), 1u);
    const WidgetComponent& child = look->getWidgetComponents()[0];
    // Compares addresses: the lookup by suffix has to return the element of the list itself.
    EXPECT_EQ(look->findWidgetComponent("__auto_title__"), &child);
    EXPECT_EQ(child.getBaseWidgetType(), String("DefaultWindow"));
    EXPECT_EQ(child.getWidgetLookName(), String("Other"));
    EXPECT_EQ(child.getWindowRendererType(), String("R"));
    EXPECT_FALSE(child.hasNoArea());
    // The area comes from a property here, so the child holds a pointer to the "Box" definition in
    // place of four dimensions. It still counts as having an area.
    EXPECT_EQ(child.getComponentArea().getAreaPropertySource(), box);
    EXPECT_EQ(child.getVerticalWidgetAlignment(), VA_CENTRE);
    EXPECT_EQ(child.getHorizontalWidgetAlignment(), HA_RIGHT);
    ASSERT_EQ(child.getPropertyInitialisers().size(), 1u);
    EXPECT_EQ(child.getPropertyInitialisers()[0].getTargetPropertyName(), String("Text"));
    EXPECT_FALSE(child.getPropertyInitialisers()[0].isSelfDefault());

    // The imagery section and its three components.
    const ImagerySection* section = look->getImagerySection(String("frame"));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->getMasterColours().d_top_left.getARGB(), 0xFF000001u);
    EXPECT_EQ(section->getMasterColours().d_bottom_right.getARGB(), 0xFF000004u);
    EXPECT_EQ(section->getMasterColoursPropertySource(), nullptr);
    ASSERT_EQ(section->getFrameComponents().size(), 1u);
    const FrameComponent& frame = section->getFrameComponents()[0];
    // The Dim was given as "XPosition" but is found in d_left, so that member serves both the left
    // edge and the x position.
    auto* framePos =
        dynamic_cast<const PropertyDim*>(frame.getComponentArea().d_left.getBaseDimension());
    ASSERT_NE(framePos, nullptr);
    EXPECT_EQ(framePos->getPropertyDefinition(), spot);
    EXPECT_EQ(framePos->getValueType(), PDT_UVECTOR2);
    EXPECT_EQ(framePos->getSourceDimension(), DT_WIDTH);
    // Images are kept per frame part. A part the file does not mention, like the background, has a
    // null image, while the bottom edge has a property source.
    EXPECT_EQ(frame.getImage(FIC_TOP_LEFT_CORNER), img);
    EXPECT_EQ(frame.getImage(FIC_BACKGROUND), nullptr);
    EXPECT_EQ(frame.getImagePropertySource(FIC_BOTTOM_EDGE), pic);
    // A single Colour element fills all four corners; the bottom left one is looked at as a
    // sample.
    EXPECT_EQ(frame.getColours().d_bottom_left.getARGB(), 0xFF00FF00u);
    EXPECT_EQ(frame.getBackgroundVerticalFormatting(), VF_TILED);
    EXPECT_EQ(frame.getBackgroundHorizontalFormatting(), HF_CENTRE_ALIGNED);
    EXPECT_EQ(frame.getRenderMode(), IRM_GRAY);
    // This source is kept as a name, whereas the image source above is resolved to its definition.
    // "RM" is defined nowhere in the look, and the log still stays empty.
    EXPECT_EQ(frame.getRenderModePropertySource(), String("RM"));

    ASSERT_EQ(section->getImageryComponents().size(), 1u);
    const ImageryComponent& image = section->getImageryComponents()[0];
    EXPECT_EQ(image.getImage(), img);
    EXPECT_EQ(image.getImagePropertySource(), pic);
    EXPECT_EQ(image.getColoursPropertySource(), corners);
    // ColourProperty and ColourRectProperty share one source pointer, so this flag is what tells a
    // reader whether the property holds one colour or four. The text component further down has
    // the other case.
    EXPECT_TRUE(image.isColoursPropertyColourRect());
    EXPECT_EQ(image.getVertFormattingPropertySource(), fmt);
    EXPECT_EQ(image.getHorzFormattingPropertySource(), fmt);
    // The file says "gray" in lower case, which is not the accepted "Gray", so the component keeps
    // the normal mode without a log message.
    EXPECT_EQ(image.getRenderMode(), IRM_NORMAL);

    ASSERT_EQ(section->getTextComponents().size(), 1u);
    const TextComponent& text = section->getTextComponents()[0];
    EXPECT_EQ(text.getText(), String("Hello"));
    EXPECT_EQ(text.getFont(), String("Big"));
    // Text and font sources are names too. The colour sources below are pointers to the "Tint"
    // definition.
    EXPECT_EQ(text.getTextPropertySource(), String("Text"));
    EXPECT_EQ(text.getFontPropertySource(), String("Font"));
    EXPECT_EQ(text.getColoursPropertySource(), tint);
    EXPECT_FALSE(text.isColoursPropertyColourRect());
    EXPECT_EQ(text.getVerticalFormatting(), VTF_BOTTOM_ALIGNED);
    EXPECT_EQ(text.getHorizontalFormatting(), HTF_VERTICL_ALIGNED);
    EXPECT_EQ(text.getTopColour().getARGB(), 0xFF0000FFu);
    EXPECT_EQ(text.getCentreColour().getARGB(), 0xFF00FF00u);
    EXPECT_EQ(text.getBottomColour().getARGB(), 0xFFFF0000u);
    EXPECT_EQ(text.getTopColourPropertySource(), tint);
    EXPECT_EQ(text.getCentreColourPropertySource(), tint);
    EXPECT_EQ(text.getBottomColourPropertySource(), tint);
    // The file writes "true" for this switch and "True" for the shadow, and both spellings switch
    // it on.
    EXPECT_TRUE(text.getUsePolychromeText());
    EXPECT_EQ(text.getUsePolychromeTextPropertySource(), String("Poly"));
    EXPECT_TRUE(text.getUseTextShadow());
    EXPECT_EQ(text.getUseTextShadowPropertySource(), String("Shadow"));

    // Looks the section up by the hash of its name, where the sections above were found by the
    // name itself.
    const ImagerySection* tinted = look->getImagerySection(String("tinted").hash());
    ASSERT_NE(tinted, nullptr);
    EXPECT_EQ(tinted->getMasterColoursPropertySource(), tint);
    EXPECT_FALSE(tinted->isMasterColoursPropertyColourRect());

    // The state: layers by priority, the sections with their override colours.
    ASSERT_TRUE(look->isStateImageryPresent("Enabled"));
    const StateImagery& state = look->getStateImagery("Enabled");
    // The stored flag is the reverse of the attribute: clipped="false" makes it true.
    EXPECT_TRUE(state.isClippedToDisplay());
    ASSERT_EQ(state.getLayers().size(), 2u);
    // Layers are ordered by priority and not by their place in the file. The layer without a
    // priority gets 0 and comes first, although it is written after the one with priority 2.
    const ImageryLayer& low = *state.getLayers().begin();
    const ImageryLayer& high = *std::next(state.getLayers().begin());
    EXPECT_EQ(low.getLayerPriority(), 0u);
    EXPECT_EQ(high.getLayerPriority(), 2u);
    ASSERT_EQ(high.getSectionReferences().size(), 1u);
    const SectionReference& own = high.getSectionReferences()[0];
    // A Section without a look attribute refers to the look that contains it. Both parts of the
    // reference are stored as hashes.
    EXPECT_EQ(own.getOwnerWidgetLookHash(), String("Test/Every").hash());
    EXPECT_EQ(own.getSectionNameHash(), String("frame").hash());
    EXPECT_EQ(own.getRenderControlPropertySource(), String("Ctl"));
    EXPECT_TRUE(own.isUsingOverrideColours());
    EXPECT_EQ(own.getOverrideColours().d_top_right.getARGB(), 0x80FFFFFFu);
    ASSERT_EQ(low.getSectionReferences().size(), 1u);
    const SectionReference& other = low.getSectionReferences()[0];
    // No look called "Other" has been loaded. The reference still loads without a message, because
    // it records the hash of the name.
    EXPECT_EQ(other.getOwnerWidgetLookHash(), String("Other").hash());
    EXPECT_EQ(other.getOverrideColoursPropertySource(), corners);
    EXPECT_TRUE(other.isOverrideColoursPropertyColourRect());
    EXPECT_TRUE(other.isUsingOverrideColours());
}

TEST_F(Falagard_xmlHandlerTest, ReferencesBindOnlyToDefinitionsReadEarlierInTheLook)
{
    // The text is read once from top to bottom, and the order of these elements is the subject of
    // the test. "before" names C too early and is not filled in later, while "after" gets the
    // pointer. A link definition and a name the look does not define leave the source null as
    // well.
    const WidgetLookFeel* look = LoadLook(R"(
        <ImagerySection name="before"><ColourProperty name="C" /></ImagerySection>
        <PropertyDefinition name="C" initialValue="FF0000FF" propertyType="color" />
        <PropertyDefinition name="Twice" initialValue="first" />
        <PropertyDefinition name="Twice" initialValue="second" />
        <PropertyLinkDefinition name="Link" />
        <ImagerySection name="after"><ColourProperty name="C" /></ImagerySection>
        <ImagerySection name="link"><ColourProperty name="Link" /></ImagerySection>
        <ImagerySection name="plain"><ColourProperty name="Text" /></ImagerySection>
        <PropertyDefinition name="Aa" propertyType="color" />
        <ImagerySection name="alias"><ColourProperty name="BB" /></ImagerySection>)");
    ASSERT_NE(look, nullptr);
    PropertyDefinitionBase* c = look->findPropertyDefinition("C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(look->getImagerySection(String("before"))->getMasterColoursPropertySource(), nullptr);
    EXPECT_EQ(look->getImagerySection(String("after"))->getMasterColoursPropertySource(), c);
    EXPECT_EQ(look->getImagerySection(String("link"))->getMasterColoursPropertySource(), nullptr);
    EXPECT_EQ(look->getImagerySection(String("plain"))->getMasterColoursPropertySource(), nullptr);
    // "BB" shares the hash of "Aa" but names no definition.
    ASSERT_EQ(String("BB").hash(), String("Aa").hash());
    EXPECT_EQ(look->getImagerySection(String("alias"))->getMasterColoursPropertySource(), nullptr);
    // A repeated name replaces the earlier definition silently. A pointer to the first one would
    // not refer to this object.
    EXPECT_EQ(look->findPropertyDefinition("Twice")->getDefault(nullptr), String("second"));
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(Falagard_xmlHandlerTest, ReferencesDoNotReachIntoAnotherLook)
{
    // Look A is complete when L is read, so "C" has already been seen in the file. The null source
    // below shows that names are resolved within the current look.
    Load(R"(<Falagard>
        <WidgetLook name="A"><PropertyDefinition name="C" propertyType="color" /></WidgetLook>
        <WidgetLook name="L"><ImagerySection name="s"><ColourProperty name="C" /></ImagerySection>
        </WidgetLook></Falagard>)");
    const WidgetLookFeel* look = looks->getWidgetLook(String("L"));
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->getImagerySection(String("s"))->getMasterColoursPropertySource(), nullptr);
}

TEST_F(Falagard_xmlHandlerTest, PropertyTypeNamesAreExact)
{
    const WidgetLookFeel* look = LoadLook(R"(
        <PropertyDefinition name="a" propertyType="Color" initialValue="FF000000" />
        <PropertyDefinition name="b" propertyType="colour" />
        <PropertyDefinition name="c" propertyType="URect" />
        <PropertyDefinition name="d" propertyType="float" />
        <PropertyDefinition name="e" propertyType="color" />)");
    ASSERT_NE(look, nullptr);
    // A type name that does not match, be it through a capital letter, another spelling or a type
    // without a class of its own, gives a string definition. Its default is then kept as raw text,
    // as the check of "a" shows.
    for (const char* name : {"a", "b", "c", "d"})
        EXPECT_NE(dynamic_cast<PropertyStringTmpl*>(look->findPropertyDefinition(name)), nullptr)
            << name;
    EXPECT_EQ(look->findPropertyDefinition("a")->getDefault(nullptr), String("FF000000"));
    EXPECT_NE(dynamic_cast<PropertycolourTmpl*>(look->findPropertyDefinition("e")), nullptr);
}

TEST_F(Falagard_xmlHandlerTest, AddedSwitchesCompareTheirTextsExactly)
{
    // The accepted texts are narrow: "1" and "TRUE" both leave a switch off, though "true" and
    // "True" turn it on elsewhere. The SelfDefault attribute is read by other rules and does
    // accept "1".
    const WidgetLookFeel* look = LoadLook(R"(
        <ImagerySection name="s">
          <ImageryComponent><ImageryRenderMode mode="gray" /></ImageryComponent>
          <FrameComponent><ImageryRenderMode mode="Grey" /></FrameComponent>
          <TextComponent>
            <UseTextShadow value="1" /><UsePolychromeText value="TRUE" />
          </TextComponent>
        </ImagerySection>)");
    ASSERT_NE(look, nullptr);
    const ImagerySection* section = look->getImagerySection(String("s"));
    EXPECT_EQ(section->getImageryComponents()[0].getRenderMode(), IRM_NORMAL);
    EXPECT_EQ(section->getFrameComponents()[0].getRenderMode(), IRM_NORMAL);
    EXPECT_FALSE(section->getTextComponents()[0].getUseTextShadow());
    EXPECT_FALSE(section->getTextComponents()[0].getUsePolychromeText());
}

TEST_F(Falagard_xmlHandlerTest, PropertyDimensionsTakeTheirFormAndType)
{
    // The two propertyType attributes have different vocabularies. A PropertyDefinition wants
    // "uvector2" and a PropertyDim wants "UVector2", so the lower-case form on the second
    // PropertyDim falls back to a plain UDim. That element also has no type, which leaves its
    // source dimension invalid.
    const WidgetLookFeel* look = LoadLook(R"(
        <PropertyDefinition name="V" propertyType="uvector2" />
        <NamedArea name="n"><Area>
          <Dim type="LeftEdge"><PropertyDim name="V" propertyType="UVector2" type="Height" widget="x" /></Dim>
          <Dim type="TopEdge"><PropertyDim name="V" propertyType="uvector2" /></Dim>
        </Area></NamedArea>)");
    ASSERT_NE(look, nullptr);
    const ComponentArea& area = look->getNamedArea("n").getArea();
    auto* uv = dynamic_cast<const PropertyDim*>(area.d_left.getBaseDimension());
    auto* plain = dynamic_cast<const PropertyDim*>(area.d_top.getBaseDimension());
    ASSERT_TRUE(uv && plain);
    EXPECT_EQ(uv->getValueType(), PDT_UVECTOR2);
    EXPECT_EQ(uv->getSourceDimension(), DT_HEIGHT);
    EXPECT_EQ(uv->getWidgetNameSuffix(), String("x"));
    EXPECT_EQ(uv->getPropertyDefinition(), look->findPropertyDefinition("V"));
    EXPECT_EQ(plain->getValueType(), PDT_UDIM);
    EXPECT_EQ(plain->getSourceDimension(), DT_INVALID);
}

TEST_F(Falagard_xmlHandlerTest, NestedDimensionsBecomeOperandsAndInvalidTypesKeepTheEdge)
{
    // Operands nest to any depth written in the file: the left edge reads as the unified value
    // plus (2 times 3). Each inner dimension becomes the operand of the one around it, and the
    // operator is stored on the outer of the two.
    const WidgetLookFeel* look = LoadLook(R"(
        <NamedArea name="n"><Area>
          <Dim type="LeftEdge">
            <UnifiedDim scale="0.5" offset="1" type="Width">
              <DimOperator op="Add" />
              <AbsoluteDim value="2"><DimOperator op="Multiply" /><AbsoluteDim value="3" /></AbsoluteDim>
            </UnifiedDim>
          </Dim>
          <Dim type="XOffset"><AbsoluteDim value="9" /></Dim>
        </Area></NamedArea>)");
    ASSERT_NE(look, nullptr);
    // XOffset is a valid dimension name but not an edge of an area. The dimension is dropped with
    // this one message, and the left edge read before it is unaffected.
    EXPECT_EQ(log->Messages(),
              std::vector<std::string>{"Falagard::xmlHandler::assignAreaDimension - Invalid "
                                       "DimensionType specified for area component."});
    const ComponentArea& area = look->getNamedArea("n").getArea();
    auto* unified = dynamic_cast<const UnifiedDim*>(area.d_left.getBaseDimension());
    ASSERT_NE(unified, nullptr);
    EXPECT_EQ(area.d_left.getDimensionType(), DT_LEFT_EDGE);
    EXPECT_EQ(unified->getDimensionOperator(), DOP_ADD);
    auto* two = dynamic_cast<const AbsoluteDim*>(unified->getOperand());
    ASSERT_NE(two, nullptr);
    EXPECT_FLOAT_EQ(two->getValue(), 2.0f);
    EXPECT_EQ(two->getDimensionOperator(), DOP_MULTIPLY);
    auto* three = dynamic_cast<const AbsoluteDim*>(two->getOperand());
    ASSERT_NE(three, nullptr);
    EXPECT_FLOAT_EQ(three->getValue(), 3.0f);
    EXPECT_EQ(three->getOperand(), nullptr);
    // The XOffset dimension went nowhere; the other edges were never given.
    EXPECT_EQ(area.d_top.getBaseDimension(), nullptr);
    EXPECT_EQ(area.d_right_or_width.getBaseDimension(), nullptr);
}

TEST_F(Falagard_xmlHandlerTest, UnknownElementsAreSkippedSilentlyWithTheirChildrenRead)
{
    // Elements with unknown names surround the look and also stand inside it. They neither close
    // what is open nor hide their contents, so the definition still reaches the look.
    const WidgetLookFeel* look = Load(R"(<Falagard><Wrapper><WidgetLook name="L">
        <Extra a="1"><PropertyDefinition name="P" /></Extra></WidgetLook></Wrapper></Falagard>)");
    ASSERT_NE(look, nullptr);
    EXPECT_NE(look->findPropertyDefinition("P"), nullptr);
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(Falagard_xmlHandlerTest, BooleanAttributesTakeTheirDefaultOnOtherText)
{
    const WidgetLookFeel* look = LoadLook(R"(<StateImagery name="S" clipped="yes" />
        <Property name="Text" value="x" SelfDefault="1" />)");
    ASSERT_NE(look, nullptr);
    // The text "yes" cannot be converted, so clipped takes its default of true, and the stored
    // flag, being its reverse, is false.
    EXPECT_FALSE(look->getStateImagery("S").isClippedToDisplay());
    EXPECT_TRUE(look->getPropertyInitialisers()[0].isSelfDefault());
    // One message for two unusual values: "1" converts to true and is not reported.
    EXPECT_EQ(log->Messages(),
              std::vector<std::string>{"XMLAttributes::getValueAsInteger - failed to convert "
                                       "attribute 'clipped' with value 'yes' to bool."});
}

TEST_F(Falagard_xmlHandlerTest, DefinitionDefaultsAreConvertedUnderTheSystemScale)
{
    // Must come before the load, since the default is converted while the file is read. With a
    // scale of 2 the offsets 5 and -5 become 10 and -10, while the relative part stays at 1.
    System::getSingleton().setSystemScale(2.0f);
    const WidgetLookFeel* look = LoadLook(R"(<PropertyDefinition name="R" propertyType="urect"
                        initialValue="{{0,5},{0,5},{1,-5},{1,-5}}" />)");
    ASSERT_NE(look, nullptr);
    auto* area = dynamic_cast<PropertyURectTmpl*>(look->findPropertyDefinition("R"));
    ASSERT_NE(area, nullptr);
    EXPECT_FLOAT_EQ(area->getTypedDefault().d_min.d_x.d_offset, 10.0f);
    EXPECT_FLOAT_EQ(area->getTypedDefault().d_max.d_x.d_offset, -10.0f);
    EXPECT_FLOAT_EQ(area->getTypedDefault().d_max.d_x.d_scale, 1.0f);
    // The load scale is state shared beyond this look. If it stayed set after parsing, later
    // conversions would be scaled as well.
    EXPECT_EQ(PropertyHelper::getActiveLoadScale(), nullptr);
}

TEST_F(Falagard_xmlHandlerTest, ElementsWithoutTheirTargetDoNothing)
{
    // Each of the first four elements needs an enclosing object that is not open here, so it is
    // ignored. The section "inner" is ignored too and does not disturb the open "s", which still
    // receives the component after it. The Section directly under StateImagery has no layer to go
    // into.
    const WidgetLookFeel* look = LoadLook(R"(
        <Area><Dim type="LeftEdge"><AbsoluteDim value="1" /></Dim></Area>
        <Layer priority="1"><Section section="s" /></Layer>
        <Text string="lost" />
        <VertAlignment type="BottomAligned" />
        <ImagerySection name="s">
          <ImagerySection name="inner" />
          <ImageryComponent><Area><AreaProperty name="none" /></Area></ImageryComponent>
        </ImagerySection>
        <StateImagery name="st"><Section section="s" /></StateImagery>)");
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->getImagerySections().size(), 1u);
    const ImagerySection* section = look->getImagerySection(String("s"));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->getImageryComponents().size(), 1u);
    EXPECT_TRUE(look->getStateImagery("st").getLayers().empty());
    EXPECT_TRUE(log->Messages().empty());
}

// The windows of the looks a broken file leaves out have nothing to draw: the log names the file
// and the parser's cause, or the file that gave no look at all.
TEST_F(Falagard_xmlHandlerTest, AMalformedFileKeepsEarlierLooksAndIsLogged)
{
    Load(R"(<Falagard><WidgetLook name="Done"><PropertyDefinition name="P" /></WidgetLook>
            </Falagard>)");
    EXPECT_TRUE(log->Messages().empty());
    // Set before the broken load so that the check for a null load scale below also covers the way
    // out after a parse error.
    System::getSingleton().setSystemScale(2.0f);
    Load(R"(<Falagard><WidgetLook name="Half"><PropertyDefinition name="Q" /></WidgetLook>
            <WidgetLook name="Half2"><ImagerySection name="s">)");
    EXPECT_TRUE(looks->isWidgetLookAvailable("Done"));
    // "Half" is closed correctly ahead of the break and is still missing: a fault anywhere in the
    // file keeps its looks out. "Done" stays because it came from an earlier load.
    EXPECT_FALSE(looks->isWidgetLookAvailable("Half"));
    ASSERT_EQ(log->Messages().size(), 1u);
    // rfind with position 0 can match just at the start, so the result 0 means the message begins
    // with this text. The offset that follows is left open.
    EXPECT_EQ(log->Messages()[0].rfind("WidgetLookManager::parseLookNFeelSpecification - " +
                                           std::string("test.looknfeel") +
                                           " did not load whole (the looks before the fault "
                                           "stay): RapidXMLParser::parseXMLFile - RapidXML error "
                                           "in 'test.looknfeel' at offset ",
                                       0),
              0u)
        << log->Messages()[0];
    EXPECT_EQ(PropertyHelper::getActiveLoadScale(), nullptr);
    log->Clear();
    // An empty text is not a parse error but still gives one message, because the file yields no
    // look.
    Load("");
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{"WidgetLookManager::parseLookNFeelSpecification - " +
                                        std::string("test.looknfeel") + " holds no widget look"}));
}

TEST_F(Falagard_xmlHandlerTest, ALaterLookOfTheSameNameReplacesTheEarlierOne)
{
    Load(R"(<Falagard><WidgetLook name="L"><PropertyDefinition name="A" /></WidgetLook>
            <WidgetLook name="L"><PropertyDefinition name="B" /></WidgetLook></Falagard>)");
    // The later look replaces the earlier one as a whole. Their definitions are not merged, so "A"
    // is gone and the count stays at one.
    EXPECT_EQ(looks->getWidgetLookCount(), 1u);
    const WidgetLookFeel* look = looks->getWidgetLook(String("L"));
    EXPECT_EQ(look->findPropertyDefinition("A"), nullptr);
    EXPECT_NE(look->findPropertyDefinition("B"), nullptr);
}

TEST_F(Falagard_xmlHandlerTest, WorkingObjectsStillOpenWhenReadingStopsAreDiscarded)
{
    {
        // The inner block ends the handler's life before the checks, so its destructor has run
        // with the objects still open.
        Falagard_xmlHandler handler(*looks);
        XMLAttributes named;
        named.add("name", "Open");
        handler.elementStart("WidgetLook", named);
        handler.elementStart("PropertyDefinition", named);
        handler.elementEnd("PropertyDefinition");
        handler.elementStart("ImagerySection", named);
        handler.elementStart("FrameComponent", XMLAttributes());
        handler.elementStart("Area", XMLAttributes());
        handler.elementStart("UnifiedDim", XMLAttributes());
        handler.elementStart("AbsoluteDim", XMLAttributes());
        // This dimension is closed while the UnifiedDim around it is still open, so a finished
        // object is left hanging on an unfinished one when the handler goes.
        handler.elementEnd("AbsoluteDim");
        // The reading stops here, with the look, section, frame, area and a dimension open.
    }
    // A look reaches the manager when its own element ends. That call was not made, so neither the
    // name nor the count shows it.
    EXPECT_FALSE(looks->isWidgetLookAvailable("Open"));
    EXPECT_EQ(looks->getWidgetLookCount(), 0u);
}

TEST_F(Falagard_xmlHandlerTest, ManagerLookupsOfMissingNamesLog)
{
    // An empty file name is refused with a message of its own, before the lookup below adds the
    // second one. The log is compared in the order of the calls.
    looks->parseLookNFeelSpecification("");
    EXPECT_EQ(looks->getWidgetLook(String("None")), nullptr);
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "WidgetLookManager::parseLookNFeelSpecification - Filename supplied for look & "
                  "feel file must be valid",
                  "WidgetLookManager::getWidgetLook - Widget look and feel '" +
                      std::to_string(String("None").hash()) + "' does not exist."}));
}
} // namespace
