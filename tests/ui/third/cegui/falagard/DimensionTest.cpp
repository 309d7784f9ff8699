/*
 * Evaluates falagard dimensions against real windows and compares the resulting pixel values. Each
 * kind of dimension draws its number from a different source, such as a constant, a window's size,
 * a child, an image, a font or a property, and may combine it with an operand; a component area
 * turns four of them, or one rectangle property, into a pixel rectangle. Most expected numbers
 * follow from the 200 x 100 owner window that the fixture creates. The tests also fix what a
 * missing source gives, and which of these cases are logged and which stay silent.
 */
#include "ui/third/cegui/falagard/Dimension.h"
#include "tests/ui/third/cegui/window/TWindowFixture.h"
#include "ui/third/cegui/falagard/AbsoluteDim.h"
#include "ui/third/cegui/falagard/ComponentArea.h"
#include "ui/third/cegui/falagard/FontDim.h"
#include "ui/third/cegui/falagard/ImageDim.h"
#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"
#include "ui/third/cegui/falagard/PropertyDim.h"
#include "ui/third/cegui/falagard/UnifiedDim.h"
#include "ui/third/cegui/falagard/WidgetDim.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace CEGUI;

// A font whose measures tell which size and glyph type they were asked for: line spacing
// 2 x size + type, baseline size + type.
class TSizeFont : public Font
{
public:
    TSizeFont() : Font("SizeFont", "Test", "", "", false, 640.0f, 480.0f) {}
    // Each measure has its own formula, so a result shows which one was read and with what. Size
    // 16 and type 1 give a line spacing of 2 x 16 + 1 = 33 and a baseline of 16 + 1 = 17. The last
    // argument is ignored.
    float getLineSpacing(uchar fontSize, uint glyphType, float) const override
    {
        return 2.0f * fontSize + static_cast<float>(glyphType);
    }
    float getFontHeight(uchar fontSize, uint, float) const override { return fontSize; }
    float getBaseline(uchar fontSize, uint glyphType, float) const override
    {
        return static_cast<float>(fontSize) + static_cast<float>(glyphType);
    }
    float getUnderlinePosition(uchar, uint, float) const override { return 0.0f; }

protected:
    void updateFont() override {}
    void writeXMLToStream_impl(XMLSerializer&) const override {}
};

// Windows of the window manager (so that suffixes find children), the owner 200 x 100.
class DimensionTest : public TWindowFixture
{
protected:
    // The base fixture's constructor runs first, and this body relies on the window manager
    // singleton being there by then.
    DimensionTest()
    {
        owner = Windows().createWindow("DefaultWindow", "Owner");
        SetPixelSize(*owner, 200.0f, 100.0f);
    }

    static WindowManager& Windows() { return WindowManager::getSingleton(); }
    static void SetPixelSize(Window& wnd, float width, float height)
    {
        // All scale parts are zero, so the size is in plain pixels and does not depend on a
        // parent.
        wnd.setArea(
            URect(UDim(0.0f, 0.0f), UDim(0.0f, 0.0f), UDim(0.0f, width), UDim(0.0f, height)));
    }
    size_t CountMessages(const std::string& text) const
    {
        size_t count = 0;
        for (const std::string& line : log->Messages())
            count += line == text ? 1 : 0;
        return count;
    }

    Window* owner = nullptr;
};

TEST_F(DimensionTest, UsedBytesFollowTheKindsAndAddTheOperand)
{
    PropertyStringTmpl definition("Def", "", "", false, false, false);
    AbsoluteDim withOperand(1.0f);
    withOperand.setOperand(AbsoluteDim(2.0f));
    const String abc("abc");
    const String twelve("twelve chars");
    struct Case
    {
        const char* what;
        size_t bytes;
        size_t expected;
    };
    // The fixed part of each total is a literal and not a sizeof, while strings and definitions
    // add what they report themselves. An operand is counted in full, hence 28 + 28 = 56, and
    // FontDim counts `abc` twice because two of its three strings hold it.
    const Case cases[] = {
        {"AbsoluteDim", AbsoluteDim(1.0f).GetUsedBytes(), 28},
        {"AbsoluteDim with an AbsoluteDim operand", withOperand.GetUsedBytes(), 56},
        {"ImageDim", ImageDim(abc, twelve, DT_WIDTH).GetUsedBytes(),
         28 + abc.GetUsedBytes() + twelve.GetUsedBytes()},
        {"WidgetDim", WidgetDim(abc, DT_WIDTH).GetUsedBytes(), 28 + abc.GetUsedBytes()},
        {"FontDim", FontDim(abc, twelve, abc, FMT_BASELINE).GetUsedBytes(),
         32 + 2 * abc.GetUsedBytes() + twelve.GetUsedBytes()},
        {"PropertyDim without definition", PropertyDim(abc, nullptr, DT_WIDTH).GetUsedBytes(),
         32 + abc.GetUsedBytes()},
        {"PropertyDim with definition", PropertyDim(abc, &definition, DT_WIDTH).GetUsedBytes(),
         32 + abc.GetUsedBytes() + definition.GetUsedBytes()},
        {"UnifiedDim", UnifiedDim(UDim(1.0f, 2.0f), DT_WIDTH).GetUsedBytes(), 32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, c.expected) << c.what;
}

TEST_F(DimensionTest, OperatorsCombineTheOperandAndADivisionByZeroKeepsTheValue)
{
    struct Case
    {
        DimensionOperator op;
        float expected;
    };
    // With 12 and 3 every operator gives a different result, so a mix-up of two of them shows.
    // DOP_NOOP leaves 12 although an operand is set.
    const Case cases[] = {{DOP_NOOP, 12.0f},
                          {DOP_ADD, 15.0f},
                          {DOP_SUBTRACT, 9.0f},
                          {DOP_MULTIPLY, 36.0f},
                          {DOP_DIVIDE, 4.0f}};
    for (const Case& c : cases)
    {
        AbsoluteDim dim(12.0f);
        dim.setDimensionOperator(c.op);
        dim.setOperand(AbsoluteDim(3.0f));
        EXPECT_EQ(dim.getValue(*owner), c.expected) << c.op;
    }
    AbsoluteDim divided(12.0f);
    divided.setDimensionOperator(DOP_DIVIDE);
    divided.setOperand(AbsoluteDim(0.0f));
    // A zero divisor leaves the value as it was, so no infinity gets into the layout.
    EXPECT_EQ(divided.getValue(*owner), 12.0f);

    // Operands chain, and a copy owns a clone of the chain.
    AbsoluteDim inner(2.0f);
    // The operand is evaluated as a whole before it is combined: 2 x 5 = 10, then 1 + 10 = 11.
    // Working from left to right would give (1 + 2) x 5 = 15.
    inner.setDimensionOperator(DOP_MULTIPLY);
    inner.setOperand(AbsoluteDim(5.0f));
    AbsoluteDim outer(1.0f);
    outer.setDimensionOperator(DOP_ADD);
    outer.setOperand(inner);
    const Dimension copy(Dimension(outer, DT_WIDTH));
    EXPECT_EQ(copy.getBaseDimension()->getValue(*owner), 11.0f);
    // Different addresses show that the chain was cloned and is not shared, so later changes to
    // `outer` do not reach the copy.
    EXPECT_NE(copy.getBaseDimension()->getOperand(), outer.getOperand());
}

TEST_F(DimensionTest, UnifiedDimsUseTheWindowOrTheContainerSizeOfTheirAxis)
{
    // Measures 50 x 20, and its corner lies away from the origin to show that only its size counts
    // here. On the x axis 0.5 x 50 + 10 = 35, with no 10 added for the left edge; against the
    // window it is 0.5 x 200 + 10 = 110.
    const Rect container(10.0f, 20.0f, 60.0f, 40.0f);
    struct Case
    {
        DimensionType type;
        float window;
        float inContainer;
    };
    // {0.5, 10}: 200 x 100 window, 50 x 20 container.
    const Case cases[] = {{DT_LEFT_EDGE, 110.0f, 35.0f},  {DT_X_POSITION, 110.0f, 35.0f},
                          {DT_RIGHT_EDGE, 110.0f, 35.0f}, {DT_WIDTH, 110.0f, 35.0f},
                          {DT_X_OFFSET, 110.0f, 35.0f},   {DT_TOP_EDGE, 60.0f, 20.0f},
                          {DT_Y_POSITION, 60.0f, 20.0f},  {DT_BOTTOM_EDGE, 60.0f, 20.0f},
                          {DT_HEIGHT, 60.0f, 20.0f},      {DT_Y_OFFSET, 60.0f, 20.0f}};
    for (const Case& c : cases)
    {
        const UnifiedDim dim(UDim(0.5f, 10.0f), c.type);
        EXPECT_EQ(dim.getValue(*owner), c.window) << c.type;
        EXPECT_EQ(dim.getValue(*owner, container), c.inContainer) << c.type;
    }
    // Confirms that the supported types log nothing, so the message compared below can only come
    // from DT_INVALID.
    EXPECT_TRUE(log->Messages().empty());
    EXPECT_EQ(UnifiedDim(UDim(0.5f, 10.0f), DT_INVALID).getValue(*owner), 0.0f);
    EXPECT_EQ(log->Messages(),
              std::vector<std::string>{
                  "UnifiedDim::getValue - unknown or unsupported DimensionType encountered."});
}

TEST_F(DimensionTest, WidgetDimsMeasureTheChildOfTheSuffixAndLogAMissingOneEachTime)
{
    // The name is the owner's name followed by the suffix, which is how a WidgetDim with that
    // suffix finds this child.
    Window* child = Windows().createWindow("DefaultWindow", "Owner__auto_c__");
    owner->addChildWindow(child);
    // Within the 200 x 100 owner the left edge is 0.25 x 200 + 5 = 55, the right 0.5 x 200 = 100,
    // the top 7 and the bottom 100 - 3 = 97. Width and height follow as 100 - 55 = 45 and 97 - 7 =
    // 90. The window has no offsets, so those two types give 0.
    child->setArea(URect(UDim(0.25f, 5.0f), UDim(0.0f, 7.0f), UDim(0.5f, 0.0f), UDim(1.0f, -3.0f)));
    struct Case
    {
        DimensionType type;
        float expected;
    };
    const Case cases[] = {{DT_LEFT_EDGE, 55.0f}, {DT_X_POSITION, 55.0f},  {DT_TOP_EDGE, 7.0f},
                          {DT_Y_POSITION, 7.0f}, {DT_RIGHT_EDGE, 100.0f}, {DT_BOTTOM_EDGE, 97.0f},
                          {DT_WIDTH, 45.0f},     {DT_HEIGHT, 90.0f},      {DT_X_OFFSET, 0.0f},
                          {DT_Y_OFFSET, 0.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(WidgetDim("__auto_c__", c.type).getValue(*owner), c.expected) << c.type;
    EXPECT_EQ(WidgetDim("", DT_WIDTH).getValue(*owner), 200.0f);
    EXPECT_TRUE(log->Messages().empty());

    const WidgetDim missing("__auto_none__", DT_WIDTH);
    EXPECT_EQ(missing.getValue(*owner), 0.0f);
    // Passing a container does not help when the widget is missing: this form gives 0 as well and
    // logs the message a second time.
    EXPECT_EQ(missing.getValue(*owner, Rect(1.0f, 1.0f, 2.0f, 2.0f)), 0.0f);
    // Two copies of the same line, one for each evaluation; a message logged just once per
    // dimension would fail here.
    const std::vector<std::string> expected(
        2, "WidgetDim::getValue_impl(const Window& wnd) const: widget is null. ");
    EXPECT_EQ(log->Messages(), expected);
    log->Clear();
    EXPECT_EQ(WidgetDim("", DT_INVALID).getValue(*owner), 0.0f);
    EXPECT_EQ(log->Messages(),
              std::vector<std::string>{
                  "WidgetDim::getValue - unknown or unsupported DimensionType encountered."});
}

TEST_F(DimensionTest, ImageDimsReadTheImageAndLogAnUnknownType)
{
    Imageset& set =
        ImagesetManager::getSingleton().create("Set", renderer.createTexture(Size(64.0f, 64.0f)));
    // The edges are read as they stand in the image's rectangle, the size is their difference, 13
    // - 3 = 10 by 24 - 4 = 20, and the point supplies the two offsets.
    set.defineImage("Img", Rect(3.0f, 4.0f, 13.0f, 24.0f), Point(1.0f, 2.0f));
    struct Case
    {
        DimensionType type;
        float expected;
    };
    const Case cases[] = {{DT_LEFT_EDGE, 3.0f},  {DT_X_POSITION, 3.0f},  {DT_TOP_EDGE, 4.0f},
                          {DT_Y_POSITION, 4.0f}, {DT_RIGHT_EDGE, 13.0f}, {DT_BOTTOM_EDGE, 24.0f},
                          {DT_WIDTH, 10.0f},     {DT_HEIGHT, 20.0f},     {DT_X_OFFSET, 1.0f},
                          {DT_Y_OFFSET, 2.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(ImageDim("Set", "Img", c.type).getValue(*owner), c.expected) << c.type;
    // An unknown image gives 0 without a message; only the unsupported type further down is
    // logged.
    EXPECT_EQ(ImageDim("Set", "None", DT_WIDTH).getValue(*owner), 0.0f);
    EXPECT_TRUE(log->Messages().empty());
    EXPECT_EQ(ImageDim("Set", "Img", DT_INVALID).getValue(*owner), 0.0f);
    EXPECT_EQ(log->Messages(),
              std::vector<std::string>{
                  "ImageDim::getValue - unknown or unsupported DimensionType encountered."});
}

TEST_F(DimensionTest, FontDimsMeasureAtTheEvaluatedWindowsSizeAndGlyphType)
{
    TSizeFont font;
    Window* child = Windows().createWindow("DefaultWindow", "Owner__auto_c__");
    owner->addChildWindow(child);
    child->setFont(&font);
    // Differs from the owner's size, so measuring at the child's size instead of the owner's would
    // show in the results.
    child->setFontSize(24);
    owner->setFontSize(16);
    owner->setGlyphType(1);

    // The child gives the font; the owner's size 16 and type 1 measure.
    EXPECT_EQ(FontDim("__auto_c__", "", "", FMT_LINE_SPACING, 2.0f).getValue(*owner), 35.0f);
    // No padding is passed, so this is the bare baseline, 16 + 1 = 17. The line spacing above adds
    // its padding of 2: 2 x 16 + 1 + 2 = 35.
    EXPECT_EQ(FontDim("__auto_c__", "", "", FMT_BASELINE).getValue(*owner), 17.0f);
    owner->setFontSize(24);
    // Follows the owner's new size at once, 2 x 24 + 1 + 2 = 51, while the child that supplies the
    // font is unchanged.
    EXPECT_EQ(FontDim("__auto_c__", "", "", FMT_LINE_SPACING, 2.0f).getValue(*owner), 51.0f);
    // No font at all: the padding.
    EXPECT_EQ(FontDim("", "", "", FMT_LINE_SPACING, 4.0f).getValue(*owner), 4.0f);
    // A font name that cannot be found counts as no font: the padding remains and nothing is
    // logged.
    EXPECT_EQ(FontDim("", "NoSuchFont", "", FMT_BASELINE, 3.0f).getValue(*owner), 3.0f);
    EXPECT_TRUE(log->Messages().empty());

    // A missing source window is handled differently from a missing font: the result is 0 and a
    // message is logged.
    EXPECT_EQ(FontDim("__auto_none__", "", "", FMT_BASELINE).getValue(*owner), 0.0f);
    // The cast makes a value that is none of the supported metrics, to reach the branch for
    // unknown ones.
    EXPECT_EQ(FontDim("__auto_c__", "", "", static_cast<FontMetricType>(7)).getValue(*owner), 0.0f);
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "FontDim::getValue_impl(const Window& wnd) const: sourceWindow is null. ",
                  "FontDim::getValue - unknown or unsupported FontMetricType encountered."}));
}

TEST_F(DimensionTest, PropertyDimsReadTypedDefinitionsOfTheSourceWindow)
{
    PropertyStringTmpl udim("Size", "{0.5,10}", "", false, false, false);
    PropertyStringTmpl number("Number", "12.5", "", false, false, false);
    PropertyUVector2Tmpl point("Point", "{{0.5,1},{0.25,2}}", "uvector2", false, false, false);

    // The definition's text is read as a scale and an offset, and the dimension type picks the
    // axis: 0.5 x 200 + 10 = 110 for the width and 0.5 x 100 + 10 = 60 for the height.
    EXPECT_EQ(PropertyDim("", &udim, DT_WIDTH).getValue(*owner), 110.0f);
    EXPECT_EQ(PropertyDim("", &udim, DT_HEIGHT).getValue(*owner), 60.0f);
    // With DT_INVALID the text is read as a plain number, so no axis or window size is involved.
    EXPECT_EQ(PropertyDim("", &number, DT_INVALID).getValue(*owner), 12.5f);
    // The window's own value wins over the definition's initial one.
    udim.set(owner, "{0,7}");
    // 0 x 200 + 7 = 7, read from the value just set on the owner.
    EXPECT_EQ(PropertyDim("", &udim, DT_WIDTH).getValue(*owner), 7.0f);
    // UVector2: width reads only x, height only y.
    EXPECT_EQ(PropertyDim("", &point, DT_WIDTH, PDT_UVECTOR2).getValue(*owner), 101.0f);
    // The y part against the owner's height is 0.25 x 100 + 2 = 27; the x part above is 0.5 x 200
    // + 1 = 101.
    EXPECT_EQ(PropertyDim("", &point, DT_HEIGHT, PDT_UVECTOR2).getValue(*owner), 27.0f);
    // A name that was no definition of the look left the dimension without one: 0.
    EXPECT_EQ(PropertyDim("", nullptr, DT_WIDTH).getValue(*owner), 0.0f);
    EXPECT_EQ(PropertyDim("", nullptr, DT_INVALID).getValue(*owner), 0.0f);
    EXPECT_EQ(PropertyDim("", nullptr, DT_HEIGHT, PDT_UVECTOR2).getValue(*owner), 0.0f);
    // A definition of another type reads as the zero point.
    EXPECT_EQ(PropertyDim("", &udim, DT_WIDTH, PDT_UVECTOR2).getValue(*owner), 0.0f);
    // None of the cases so far is logged, not even a missing definition or one of the wrong type.
    // The four messages compared below therefore belong to the four calls that follow, in their
    // order.
    EXPECT_TRUE(log->Messages().empty());

    EXPECT_EQ(PropertyDim("__auto_none__", &udim, DT_WIDTH).getValue(*owner), 0.0f);
    EXPECT_EQ(PropertyDim("__auto_none__", &point, DT_WIDTH, PDT_UVECTOR2).getValue(*owner), 0.0f);
    // When a property is read along an axis, only width and height name one. An edge or an offset
    // gives 0 and a message, for both property kinds.
    EXPECT_EQ(PropertyDim("", &udim, DT_LEFT_EDGE).getValue(*owner), 0.0f);
    EXPECT_EQ(PropertyDim("", &point, DT_X_OFFSET, PDT_UVECTOR2).getValue(*owner), 0.0f);
    const char* const unknown =
        "PropertyDim::getValue - unknown or unsupported DimensionType encountered.";
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "PropertyDim::getUDimValue(const Window& wnd) const: sourceWindow is null. ",
                  "PropertyDim::getUVector2Value(const Window& wnd): sourceWindow is null. ",
                  unknown, unknown}));
}

TEST_F(DimensionTest, AreasFromDimensionsTakeEdgesOrSizesAndMoveWithTheContainer)
{
    ComponentArea area;
    area.d_left = Dimension(AbsoluteDim(5.0f), DT_LEFT_EDGE);
    area.d_top = Dimension(UnifiedDim(UDim(0.1f, 0.0f), DT_Y_POSITION), DT_Y_POSITION);
    // The type decides how the value is used: DT_WIDTH makes it a size that is added to the left
    // edge, while DT_BOTTOM_EDGE below makes its value the edge itself.
    area.d_right_or_width = Dimension(AbsoluteDim(30.0f), DT_WIDTH);
    area.d_bottom_or_height =
        Dimension(UnifiedDim(UDim(1.0f, -5.0f), DT_BOTTOM_EDGE), DT_BOTTOM_EDGE);
    // Right is 5 + 30 = 35, top 0.1 x 100 = 10 and bottom 100 - 5 = 95. In the 50 x 50 container
    // of the next check the top is 0.1 x 50 = 5 and the bottom 50 - 5 = 45; the corner (10, 20) is
    // then added to every edge, which gives 15, 25, 45 and 65.
    EXPECT_EQ(area.getPixelRect(*owner), Rect(5.0f, 10.0f, 35.0f, 95.0f));
    // The container's size for unified values, then its corner.
    EXPECT_EQ(area.getPixelRect(*owner, Rect(10.0f, 20.0f, 60.0f, 70.0f)),
              Rect(15.0f, 25.0f, 45.0f, 65.0f));

    // A missing edge or one of a kind foreign to its role is 0.
    ComponentArea odd;
    // A top edge in the left slot does not fit, so left becomes 0. The right edge fits its slot
    // and is taken as 30, and the two slots left unset give 0.
    odd.d_left = Dimension(AbsoluteDim(5.0f), DT_TOP_EDGE);
    odd.d_right_or_width = Dimension(AbsoluteDim(30.0f), DT_RIGHT_EDGE);
    EXPECT_EQ(odd.getPixelRect(*owner), Rect(0.0f, 0.0f, 30.0f, 0.0f));
}

TEST_F(DimensionTest, AreasFromAURectDefinitionAreAbsoluteAndMoveWithTheContainerToo)
{
    PropertyURectTmpl box("Box", "{{0,5},{0,5},{1,-5},{0.5,0}}", "urect", false, false, false);
    ComponentArea area;
    // With a property source set, the rectangle comes from the property and not from the four
    // dimensions, which are left unset here.
    area.setAreaPropertySource(&box);
    // Right is 1 x 200 - 5 = 195 and bottom 0.5 x 100 = 50, both measured against the owner.
    EXPECT_EQ(area.getPixelRect(*owner), Rect(5.0f, 5.0f, 195.0f, 50.0f));
    // Only the container's corner matters here. Its 20 x 10 size is not used, so the scaled edges
    // still come from the owner and are then shifted: 195 + 10 = 205 and 50 + 20 = 70.
    EXPECT_EQ(area.getPixelRect(*owner, Rect(10.0f, 20.0f, 30.0f, 30.0f)),
              Rect(15.0f, 25.0f, 205.0f, 70.0f));
    box.set(owner, "{{0,1},{0,2},{0,3},{0,4}}");
    // The property is read anew at each evaluation, so the value just set on the owner applies
    // without setting the source again.
    EXPECT_EQ(area.getPixelRect(*owner), Rect(1.0f, 2.0f, 3.0f, 4.0f));

    PropertyStringTmpl text("Text", "{{0,5},{0,5},{1,-5},{0.5,0}}", "", false, false, false);
    // The text is the same as in `box`, but the definition holds a string and not a URect. It is
    // not parsed, and the area comes out as a zero rectangle.
    area.setAreaPropertySource(&text);
    EXPECT_EQ(area.getPixelRect(*owner), Rect(0.0f, 0.0f, 0.0f, 0.0f));
}
} // namespace
