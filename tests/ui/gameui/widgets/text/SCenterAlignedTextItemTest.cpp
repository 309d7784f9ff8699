/*
 * Exercises a list item on its own, outside any list, from measuring to the quads it draws. The
 * fixture installs `TLineFont` as the system's default font, which the items fall back on as they
 * are created without one. Heights can therefore be worked out by hand: at size 10 and glyph type
 * 0 a line is 2 x 10 + 0, and the item adds 2. The state tests rely on call order, since measuring
 * only parses the text, drawing also formats it, and a setter discards both results.
 */
#include "ui/gameui/widgets/text/SCenterAlignedTextItem.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/gameui/widgets/frame/TFrameTest.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/system/System.h"

// The centred list item over the fake renderer with a font of fixed heights (a line is 2 x size
// + glyph type high, glyphs have no extent): its size, its flags, its brush.
namespace
{
using namespace CEGUI;

class TLineFont : public Font
{
public:
    TLineFont() : Font("LineFont", "Test", "", "", false, 640.0f, 480.0f) {}
    // Adding the glyph type to the height makes a change of type visible in the item's measured
    // size.
    float getLineSpacing(uchar fontSize, uint glyphType, float) const override
    {
        return 2.0f * fontSize + static_cast<float>(glyphType);
    }
    float getFontHeight(uchar fontSize, uint glyphType, float) const override
    {
        return 2.0f * fontSize + static_cast<float>(glyphType);
    }
    float getBaseline(uchar fontSize, uint, float) const override { return fontSize; }
    float getUnderlinePosition(uchar, uint, float) const override { return 0.0f; }

protected:
    void updateFont() override {}
    void writeXMLToStream_impl(XMLSerializer&) const override {}
};

class SCenterAlignedTextItemTest : public TFrameTest
{
protected:
    SCenterAlignedTextItemTest() { System::getSingleton().setDefaultFont(&font); }
    // This body runs before the member `font` is destroyed, so the system does not keep a pointer
    // to a dead font.
    ~SCenterAlignedTextItemTest() override { System::getSingleton().setDefaultFont(nullptr); }

    // No list ever receives these items, so the unique_ptr is their sole owner, even when
    // `autoDelete` is 1.
    static std::unique_ptr<SCenterAlignedTextItem> Item(const char* text, uint32_t disabled = 0,
                                                        uint32_t autoDelete = 0)
    {
        return std::unique_ptr<SCenterAlignedTextItem>(
            SCreateCenterAlignedTextItem(text, 5, nullptr, disabled, autoDelete));
    }

    TLineFont font;
};

TEST_F(SCenterAlignedTextItemTest, EachLineCountsItsHeightPlusTwo)
{
    EXPECT_EQ(Item("one")->getPixelSize().d_height, 22.0f);
    // Two lines give 2 x (20 + 2) = 44; an extra added once per item would give 42.
    EXPECT_EQ(Item("one\ntwo")->getPixelSize().d_height, 44.0f);

    // No font anywhere: nothing to measure.
    System::getSingleton().setDefaultFont(nullptr);
    const Size none = Item("one\ntwo")->getPixelSize();
    EXPECT_EQ(none.d_width, 0.0f);
    EXPECT_EQ(none.d_height, 0.0f);
}

TEST_F(SCenterAlignedTextItemTest, OnlyOneDisablesOrHandsTheItemToItsList)
{
    struct TCase
    {
        uint32_t disabled;
        uint32_t autoDelete;
        bool isDisabled;
        bool isAutoDeleted;
    };
    // Each flag is compared with exactly 1, so 2 and 0xFFFFFFFF count as off. The last two rows
    // set the flags differently, which would expose swapped arguments.
    const TCase cases[] = {{0, 0, false, false},
                           {1, 1, true, true},
                           {2, 2, false, false},
                           {1, 0, true, false},
                           {0xFFFFFFFF, 1, false, true}};
    for (const TCase& c : cases)
    {
        const auto item = Item("t", c.disabled, c.autoDelete);
        EXPECT_EQ(item->isDisabled(), c.isDisabled) << c.disabled;
        EXPECT_EQ(item->isAutoDeleted(), c.isAutoDeleted) << c.autoDelete;
        EXPECT_EQ(item->getID(), 5u);
        EXPECT_EQ(item->getText(), String("t"));
    }
    const auto item = Item("t");
    EXPECT_EQ(item->GetTextColours().d_top_left.getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(item->GetTextColours().d_bottom_right.getARGB(), 0xFFFFFFFFu);
}

TEST_F(SCenterAlignedTextItemTest, TextColoursTextAndGlyphTypeMakeTheStringAgain)
{
    const auto item = Item("abc");
    const Rect target(0.0f, 0.0f, 100.0f, 40.0f);
    // Measuring needs the parsed string but no target area, so the item is not formatted until the
    // first draw.
    item->getPixelSize();
    EXPECT_TRUE(item->IsParsed());
    EXPECT_FALSE(item->IsFormatted());
    item->draw(buffer, target, 1.0f, nullptr, 0, 1.0f);
    EXPECT_TRUE(item->IsParsed());
    EXPECT_TRUE(item->IsFormatted());

    item->SetTextColours("tl:FFFF0000 tr:FF00FF00 bl:FF0000FF br:FF000000");
    EXPECT_FALSE(item->IsParsed());
    EXPECT_FALSE(item->IsFormatted());
    EXPECT_EQ(item->GetTextColours().d_top_right.getARGB(), 0xFF00FF00u);
    // Drawing again restores both states; otherwise the checks after the text change would pass
    // without that setter doing anything.
    item->draw(buffer, target, 1.0f, nullptr, 0, 1.0f);
    item->setAnsiText("xyz");
    EXPECT_FALSE(item->IsParsed());
    EXPECT_FALSE(item->IsFormatted());
    EXPECT_EQ(item->getText(), String("xyz"));

    // Drawn in glyph type 3, the item is parsed again in it: its lines grow by 3.
    item->draw(buffer, target, 1.0f, nullptr, 0, 1.0f);
    EXPECT_EQ(item->getPixelSize().d_height, 22.0f);
    item->draw(buffer, target, 1.0f, nullptr, 3, 1.0f);
    EXPECT_TRUE(item->IsFormatted());
    // The size follows the glyph type of the last draw: 2 x 10 + 3 + 2 = 25.
    EXPECT_EQ(item->getPixelSize().d_height, 25.0f);
}

TEST_F(SCenterAlignedTextItemTest, TheBrushIsCentredVerticallyAcrossTheWholeItem)
{
    const Image* brush = DefineImage("Brush", 8.0f, 20.0f);
    // With empty text, any quad recorded must come from the brush.
    const auto item = Item("");
    item->setSelectionBrushImage(brush);
    item->setSelectionColours(colour(0xFF00FF00u));

    // Not selected: no brush.
    item->draw(buffer, Rect(10.0f, 100.0f, 110.0f, 140.0f), 0.5f, nullptr, 0, 1.0f);
    EXPECT_TRUE(Quads().empty());

    item->setSelected(true);
    // The clip ends at y = 20, above the target, yet the quad is still expected with its full
    // rectangle.
    const Rect clip(0.0f, 0.0f, 20.0f, 20.0f);
    item->draw(buffer, Rect(10.0f, 100.0f, 110.0f, 140.0f), 0.5f, &clip, 0, 1.0f);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    // The 8 pixel wide brush is stretched over the target's whole width, but keeps its height of
    // 20: the 40 pixel target leaves 20 spare, half above, so it spans 110 to 130.
    EXPECT_EQ(quads[0].rect.d_left, 10.0f);
    EXPECT_EQ(quads[0].rect.d_right, 110.0f);
    EXPECT_EQ(quads[0].rect.d_top, 110.0f);
    EXPECT_EQ(quads[0].rect.d_bottom, 130.0f);
    // Opaque alpha times 0.5 is 127.5, cut down to 0x7F; the green stays at full strength.
    EXPECT_EQ(quads[0].colours[0].getARGB(), 0x7F00FF00u) << "the selection colours by alpha";
}
} // namespace
