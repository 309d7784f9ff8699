/*
 * Calls the fake renderer's measuring methods with values at and around their limits, then checks
 * the entries those calls left behind.
 */
#include "tests/ui/gameui/layout/TFixedMetricsRender.h"

#include "tests/ui/gameui/layout/TLayoutText.h"

#include <gtest/gtest.h>

namespace
{
using tlayout::TFixedMetricsRender;
using tlayout::Utf16;

TEST(TFixedMetricsRenderTest, MetricsAreFixedAndEveryCallIsRecorded)
{
    TFixedMetricsRender render;
    render.AddImage(u"img", 30, 40);
    // Four visible characters of 10 each; the newline adds none.
    EXPECT_EQ(render.GetTextWidth(Utf16(u"ab\ncd").data(), "f", 10, 0), 40);
    EXPECT_EQ(render.GetFontHeight("f", 64, 0), 20);
    EXPECT_EQ(render.GetFontHeight("f", 65, 0), 0);
    EXPECT_EQ(render.GetGlyphRect(u'\t', "f", 10, 0).w, 0);
    EXPECT_EQ(render.GetGlyphRect(u'x', "f", 10, 0).h, 20);
    const auto text = Utf16(u"abcde");
    // At pixel 0 the given start comes back unchanged.
    EXPECT_EQ(render.GetCharAtPixel(text.data(), 3, 0, "f", 10, 0), 3u);
    EXPECT_EQ(render.GetCharAtPixel(text.data(), 0, 29, "f", 10, 0), 2u);
    EXPECT_EQ(render.GetCharAtPixel(text.data(), 0, 500, "f", 10, 0), 5u);
    EXPECT_EQ(render.GetImageSize(Utf16(u"img").data()).w, 30);
    EXPECT_EQ(render.GetImageSize(Utf16(u"none").data()).h, 0);
    // One entry for each of the ten measuring calls above. AddImage is not recorded, so the first
    // entry is GetTextWidth.
    ASSERT_EQ(render.Calls().size(), 10u);
    EXPECT_EQ(render.Calls()[0].op, "GetTextWidth");
    EXPECT_EQ(render.Calls()[0].text, u"ab\ncd");
    EXPECT_EQ(render.CallsOf("GetCharAtPixel")[1].pixel, 29);
}
} // namespace
